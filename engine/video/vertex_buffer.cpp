#include "engine/video/vertex_buffer.h"

#include <cstddef>

namespace zephra::video {

VertexBuffer::VertexBuffer(uint32_t count, uint32_t stride, uint32_t vertexFormat, bool dynamic)
    : count_(count), stride_(stride), vertexFormat_(vertexFormat), dynamic_(dynamic ? 1 : 0),
      data_(new uint8_t[static_cast<size_t>(count) * stride]()),
      layout_(VertexLayoutOf(vertexFormat)) {}

VertexBuffer::~VertexBuffer() {
    delete[] data_;
}

uint8_t* VertexBuffer::lock(uint32_t count) {
    if (count == 0 || count > count_) count = count_;
    lockPointer_ = data_;
    lockSize_ = stride_ * count;
    touch(0, static_cast<int32_t>(count));
    return data_;
}

void VertexBuffer::unlock() {
    lockPointer_ = nullptr;
    lockSize_ = 0;
}

}  // namespace zephra::video
