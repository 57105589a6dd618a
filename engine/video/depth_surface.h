#pragma once
#include <cstdint>

#include "engine/core/unknown.h"

namespace zephra::video {

// A depth buffer the device can create on request; nothing in the game registers one.
class DepthSurface : public Unknown {
public:
    DepthSurface(uint32_t width, uint32_t height, uint32_t pixelFormat)
        : width_(width), height_(height), pixelFormat_(pixelFormat) {}

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t pixelFormat() const { return pixelFormat_; }

private:
    uint32_t width_;
    uint32_t height_;
    uint32_t pixelFormat_;
};

}  // namespace zephra::video
