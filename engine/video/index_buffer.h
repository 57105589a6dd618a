#pragma once
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/video/dirty_range.h"

namespace zephra::video {

// 16-bit indices kept in system memory; the device copies the dirty range when the buffer is set.
class IndexBuffer : public Unknown {
public:
    IndexBuffer(uint32_t count, bool dynamic);
    ~IndexBuffer() override;

    uint32_t count() const { return count_; }
    bool dynamic() const { return dynamic_ != 0; }
    uint16_t* data() { return data_; }
    const uint16_t* data() const { return data_; }
    DirtyRange& dirtyRange() { return dirty_; }
    void touch(int32_t first, int32_t last) { dirty_.widen(first, last); }

    // The first count indices for writing, marked for upload; 0 or more than the buffer
    // holds means all of them.
    uint16_t* lock(uint32_t count);
    void unlock();
    uint16_t* lockPointer() const { return lockPointer_; }
    uint32_t lockSize() const { return lockSize_; }

private:
    uint32_t count_;
    uint8_t dynamic_;
    DirtyRange dirty_;
    uint16_t* data_;
    uint16_t* lockPointer_ = nullptr;
    uint32_t lockSize_ = 0;
};

}  // namespace zephra::video
