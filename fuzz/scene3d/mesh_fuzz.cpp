// The mesh reader over any bytes; what it accepts is skinned once, so every index, part
// and bone it let through is used.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/index_buffer.h"
#include "engine/video/vertex_buffer.h"

namespace {

void Quiet(const char*, const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetReportObserver(&Quiet);
    zephra::filesystem::BoundedReader in(data, size);
    MeshGeometry* geometry = CMshReader::parse(in, "fuzz.msh");
    if (!geometry) return 0;
    uint32_t sum = 0;
    if (geometry->indexBuffer)
        for (uint32_t i = 0; i < geometry->indexBuffer->count(); ++i) sum += geometry->indexBuffer->data()[i];
    volatile uint32_t sink = sum;  // every index is read
    (void)sink;
    // Every part the reader lets through draws inside its buffers.
    const uint64_t vertices = geometry->vertexBuffer->count();
    for (const MeshPart& part : geometry->parts) {
        const uint64_t used = part.primitiveCount == 0 ? 0
                              : part.strip          ? uint64_t{part.primitiveCount} + 2
                                                    : uint64_t{part.primitiveCount} * 3;
        if (geometry->indexBuffer) {
            if (part.startIndex + used > geometry->indexBuffer->count()) std::abort();
            if (part.minIndex + uint64_t{part.vertexCount} > vertices) std::abort();
        } else if (part.minIndex + used > vertices) {
            std::abort();
        }
    }
    // The instance takes over the geometry; without the cache entry its release is a no-op,
    // so the geometry is deleted here afterwards.
    {
        CMeshInstance instance(geometry);
        if (Skeleton* s = instance.skeleton()) {
            s->resetToBindPose();
            s->updateMatrices();
        }
        instance.update(0.0f);
    }
    delete geometry;
    return 0;
}
