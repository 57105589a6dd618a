#include "engine/scene3d/skeleton.h"

#include <cstring>

namespace {

Mat4 ZeroMatrix() {
    Mat4 m;
    std::memset(m.m, 0, sizeof m.m);
    return m;
}

}  // namespace

Bone::Bone()
    : scale{0, 0, 0}, rotation{0, 0, 0, 0}, translation{0, 0, 0}, matrix(ZeroMatrix()), world(ZeroMatrix()),
      inverseBind(ZeroMatrix()), nameHash(0), parent(-1) {
    std::memset(name, 0, sizeof name);
}

Skeleton::Skeleton(uint32_t boneCount, uint32_t rootCount)
    : bones_(boneCount), rootCount_(rootCount < boneCount ? rootCount : boneCount) {}

bool Skeleton::isRoot(uint32_t i) const {
    // A parent index that does not come before the bone can't be followed in one pass; such
    // a bone is placed as a root when animated (the reader loads those files with a report).
    return i < rootCount_ || bones_[i].parent < 0 || static_cast<uint32_t>(bones_[i].parent) >= i;
}

void Skeleton::updateMatrices() {
    const uint32_t n = boneCount();
    for (uint32_t i = 0; i < n; ++i) {
        Bone& b = bones_[i];
        Mat4 m = Mat4FromQuat(b.rotation);
        const float s[3] = {b.scale.x, b.scale.y, b.scale.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m(r, c) *= s[c];
        m(3, 0) = b.translation.x;
        m(3, 1) = b.translation.y;
        m(3, 2) = b.translation.z;
        b.matrix = m;
        b.world = isRoot(i) ? m : Mat4Multiply(m, bones_[static_cast<uint32_t>(b.parent)].world);
    }
}

void Skeleton::resetToBindPose() {
    const uint32_t n = boneCount();
    for (uint32_t i = 0; i < n; ++i) {
        Bone& b = bones_[i];
        Mat4 local = Mat4Inverse(b.inverseBind);
        if (!isRoot(i)) local = Mat4Multiply(local, bones_[static_cast<uint32_t>(b.parent)].inverseBind);
        b.scale = {1, 1, 1};
        b.rotation = QuatNormalize(QuatFromMat4(local));
        b.translation = {local(3, 0), local(3, 1), local(3, 2)};
    }
}
