#include "engine/video/index_buffer.h"

namespace zephra::video {

IndexBuffer::IndexBuffer(uint32_t count, bool dynamic)
    : count_(count), dynamic_(dynamic ? 1 : 0), data_(new uint16_t[count]()) {}

IndexBuffer::~IndexBuffer() {
    delete[] data_;
}

uint16_t* IndexBuffer::lock(uint32_t count) {
    if (count == 0 || count > count_) count = count_;
    lockPointer_ = data_;
    lockSize_ = count * 2;
    touch(0, static_cast<int32_t>(count));
    return data_;
}

void IndexBuffer::unlock() {
    lockPointer_ = nullptr;
    lockSize_ = 0;
}

}  // namespace zephra::video
