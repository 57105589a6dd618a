#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/vector_math.h"

// One joint. In a mesh's own skeleton `matrix` holds the bind-pose world matrix; in an
// animated copy it holds the local matrix after Skeleton::updateMatrices and then the
// skinning matrix (inverseBind times world) that the instance skins with.
struct Bone {
    Bone();

    Vec3 scale;
    Quat rotation;
    Vec3 translation;
    Mat4 matrix;
    Mat4 world;
    Mat4 inverseBind;
    char name[32];
    uint32_t nameHash;
    int32_t parent;
};

// The roots are the first rootCount bones; every other bone's parent comes before it.
class Skeleton {
public:
    Skeleton() = default;
    Skeleton(uint32_t boneCount, uint32_t rootCount);

    uint32_t boneCount() const { return static_cast<uint32_t>(bones_.size()); }
    uint32_t rootCount() const { return rootCount_; }
    Bone* bones() { return bones_.data(); }
    const Bone* bones() const { return bones_.data(); }
    Bone& bone(uint32_t i) { return bones_[i]; }
    const Bone& bone(uint32_t i) const { return bones_[i]; }
    bool isRoot(uint32_t i) const;

    // The local matrices from scale, rotation and translation, then the world matrices
    // down the hierarchy in bone order.
    void updateMatrices();
    // Scale, rotation and translation of every bone back to the bind pose that
    // inverseBind records.
    void resetToBindPose();

private:
    std::vector<Bone> bones_;
    uint32_t rootCount_ = 0;
};
