/*
 * Frees what a geometry holds and derives its cache key from its source file.
 */
#include "engine/scene3d/mesh_geometry.h"

#include "engine/filesystem/file.h"
#include "engine/video/device.h"
#include "engine/video/index_buffer.h"
#include "engine/video/vertex_buffer.h"

MeshGeometry::~MeshGeometry() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (vertexBuffer) {
        // The device is told first, while this object's reference still keeps the buffer alive;
        // after release it may be gone.
        if (device && device->isVertexBufferRegistered(vertexBuffer)) device->unregisterVertexBuffer(vertexBuffer);
        vertexBuffer->release();
    }
    if (indexBuffer) {
        if (device && device->isIndexBufferRegistered(indexBuffer)) device->unregisterIndexBuffer(indexBuffer);
        indexBuffer->release();
    }
    delete skeleton;
}

void MeshGeometry::setSource(zephra::filesystem::File* file) {
    // The pointer is kept but not owned: the destructor doesn't touch the file.
    sourceFile = file;
    sourceName.assign(file ? file->name().PathFileName() : "");
}
