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

private:
    uint32_t count_;
    uint8_t dynamic_;
    DirtyRange dirty_;
    uint16_t* data_;
};

}  // namespace zephra::video
