/*
 * Owns a zero-filled block of count times stride bytes, multiplied as size_t, from construction
 * until the destructor frees it.
 */
#include "engine/video/vertex_buffer.h"

#include <cstddef>

namespace zephra::video {

VertexBuffer::VertexBuffer(uint32_t count, uint32_t stride, uint32_t vertexFormat, bool dynamic)
    : count_(count), stride_(stride), vertexFormat_(vertexFormat), dynamic_(dynamic ? 1 : 0),
      data_(new uint8_t[static_cast<size_t>(count) * stride]()) {}

VertexBuffer::~VertexBuffer() {
    delete[] data_;
}

}  // namespace zephra::video
