/*
 * Allocates the index array, zero-filled, and frees it together with the buffer.
 */
#include "engine/video/index_buffer.h"

namespace zephra::video {

IndexBuffer::IndexBuffer(uint32_t count, bool dynamic)
    : count_(count), dynamic_(dynamic ? 1 : 0), data_(new uint16_t[count]()) {}

IndexBuffer::~IndexBuffer() {
    delete[] data_;
}

}  // namespace zephra::video
