#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/vector_math.h"
#include "engine/scene3d/bounding_box.h"
#include "engine/video/render_pass.h"

namespace zephra::filesystem {
class File;
}
namespace zephra::video {
class VertexBuffer;
}
class MeshGeometry;
class Skeleton;
class CMaterial;

// One drawable use of a cached mesh: a material per part, its own copy of the skeleton and,
// for a skinned mesh, its own vertex buffer that update skins on the CPU. Its bounds are
// the world-space box of the last update.
class CMeshInstance : public zephra::video::RenderingObject {
public:
    static constexpr uint32_t kKind = zephra::video::RenderingObject::kMeshInstance;

    // Takes over one cache reference to geometry.
    explicit CMeshInstance(MeshGeometry* geometry);
    CMeshInstance(const CMeshInstance&) = delete;
    CMeshInstance& operator=(const CMeshInstance&) = delete;
    ~CMeshInstance() override;
    // The box placed by the owner's world matrix, and the skin when there is one.
    virtual void update(float dt);

    // The instance file, binary or XML by its first byte; null (reported) on failure.
    static CMeshInstance* load(const char* fileName);
    static CMeshInstance* Load_Bin(zephra::filesystem::File* file);
    static CMeshInstance* Load_Xml(zephra::filesystem::File* file);
    // The same forms over bytes already in memory (the fuzz targets and Load_Xml).
    static CMeshInstance* parseBin(const uint8_t* data, uint32_t size, const char* name);
    static CMeshInstance* parseXml(const uint8_t* data, uint32_t size, const char* name);

    // Sets the skin or mesh vertex buffer and the index buffer and draws one part.
    void drawPart(uint32_t part) const;
    // The skin buffer from the source vertices and the skeleton's `matrix` of each bone.
    void skin();

    MeshGeometry* mesh() const { return mesh_; }
    Skeleton* skeleton() const { return skeleton_; }
    zephra::video::VertexBuffer* skinBuffer() const { return skinBuffer_; }
    uint32_t partCount() const;
    CMaterial* material(uint32_t part) const { return part < materials_.size() ? materials_[part] : nullptr; }
    // Owns material from here on; a part beyond the count drops it.
    void setMaterial(uint32_t part, CMaterial* material);
    // A part goes to the blended queue when its material blends without the high alpha
    // reference; a part without a material is not drawn at all.
    bool partIsBlended(uint32_t part) const;

    // The owner (an actor) and the world matrix it places the instance with; null for none.
    void setOwner(void* object, const Mat4* world) {
        owner = object;
        ownerWorld_ = world;
    }
    const Mat4* ownerWorld() const { return ownerWorld_; }
    void setOwnerWorld(const Mat4* world) { ownerWorld_ = world; }
    BoundingBox box() const { return BoundingBox{boundsMin, boundsMax}; }
    zephra::filesystem::File* sourceFile() const { return sourceFile_; }

private:
    const Mat4* ownerWorld_ = nullptr;
    zephra::filesystem::File* sourceFile_ = nullptr;
    MeshGeometry* mesh_ = nullptr;
    Skeleton* skeleton_ = nullptr;
    std::vector<CMaterial*> materials_;
    zephra::video::VertexBuffer* skinBuffer_ = nullptr;
};
