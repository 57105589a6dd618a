#pragma once
// The board's clip for games that must not draw outside their 640 x 480 board: the
// viewport goes to the board while the board draws and back to the whole screen before
// the shared window draws over it.
#include <cstdint>

#include "engine/video/device.h"

// Clips drawing to the board from the origin for as long as it lives.
class BoardViewport {
public:
    BoardViewport(int32_t originX, int32_t originY) : device_(zephra::video::CurrentDevice) {
        const zephra::video::DeviceRect board{originX, originY, originX + 640, originY + 480};
        if (device_) device_->setViewport(&board);
    }
    ~BoardViewport() {
        const zephra::video::DeviceRect screen{0, 0, 1024, 768};
        if (device_) device_->setViewport(&screen);
    }
    BoardViewport(const BoardViewport&) = delete;
    BoardViewport& operator=(const BoardViewport&) = delete;

private:
    zephra::video::IDevice* device_;
};
