#pragma once
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/video/dirty_range.h"

namespace zephra::video {

// Vertices kept in system memory; the device copies the dirty range when the buffer is set.
class VertexBuffer : public Unknown {
public:
    VertexBuffer(uint32_t count, uint32_t stride, uint32_t vertexFormat, bool dynamic);
    ~VertexBuffer() override;

    uint32_t count() const { return count_; }
    uint32_t stride() const { return stride_; }
    uint32_t vertexFormat() const { return vertexFormat_; }
    bool dynamic() const { return dynamic_ != 0; }
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    DirtyRange& dirtyRange() { return dirty_; }
    // Marks vertices [first, last) for the next upload.
    void touch(int32_t first, int32_t last) { dirty_.widen(first, last); }

private:
    uint32_t count_;
    uint32_t stride_;
    uint32_t vertexFormat_;
    uint8_t dynamic_;
    DirtyRange dirty_;
    uint8_t* data_;
};

}  // namespace zephra::video
