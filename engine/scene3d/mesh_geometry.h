#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/fixed_string.h"
#include "engine/scene3d/bounding_box.h"
#include "engine/scene3d/skeleton.h"

namespace zephra::filesystem {
class File;
}
namespace zephra::video {
class VertexBuffer;
class IndexBuffer;
}

struct MeshPart {
    uint8_t strip = 0;
    uint32_t minIndex = 0;
    uint32_t vertexCount = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
};

// One mesh file's vertices, indices, parts, box and bind-pose skeleton, shared by every
// instance of it through the mesh cache.
class MeshGeometry {
public:
    MeshGeometry() = default;
    MeshGeometry(const MeshGeometry&) = delete;
    MeshGeometry& operator=(const MeshGeometry&) = delete;
    // Unregisters the buffers from the current device when they are registered and drops
    // this object's references to them.
    ~MeshGeometry();

    uint32_t partCount() const { return static_cast<uint32_t>(parts.size()); }
    // The cache key: the file name without folders (PathFileName of the source file).
    const char* key() const { return sourceName.c_str(); }
    void setSource(zephra::filesystem::File* file);

    zephra::filesystem::File* sourceFile = nullptr;
    FixedString<260> sourceName;
    zephra::video::VertexBuffer* vertexBuffer = nullptr;
    zephra::video::IndexBuffer* indexBuffer = nullptr;
    Skeleton* skeleton = nullptr;
    std::vector<MeshPart> parts;
    BoundingBox box;
};
