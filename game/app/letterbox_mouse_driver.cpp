/*
 * Converts the pointer between back-buffer pixels and the 1024 x 768 picture, using the position
 * and size of GameGlobals::letterboxSprite; without that sprite, points pass through unchanged.
 */
#include "game/app/letterbox_mouse_driver.h"

#include "engine/video/sprite.h"
#include "game/app/game_globals.h"

namespace {

constexpr int kLogicalWidth = 1024;
constexpr int kLogicalHeight = 768;

int clampTo(int value, int limit) {
    return value < 0 ? 0 : value > limit - 1 ? limit - 1 : value;
}

}  // namespace

POINT LetterboxMouseDriver::toPicture(POINT p) {
    const zephra::video::Sprite* picture = GameGlobals::letterboxSprite;
    if (!picture || picture->width <= 0 || picture->height <= 0) return p;
    // The offset comes off first, then the scale, in 64 bits so the product can't overflow. With a
    // picture 768 wide at x = 128, pointer 512 gives 384 * 1024 / 768 = 512, and pointer 100 gives
    // -37, which is held at 0.
    int64_t x = static_cast<int64_t>(p.x - picture->x) * kLogicalWidth / picture->width;
    int64_t y = static_cast<int64_t>(p.y - picture->y) * kLogicalHeight / picture->height;
    return POINT{clampTo(static_cast<int>(x), kLogicalWidth), clampTo(static_cast<int>(y), kLogicalHeight)};
}

POINT LetterboxMouseDriver::toBackBuffer(POINT p) {
    const zephra::video::Sprite* picture = GameGlobals::letterboxSprite;
    if (!picture) return p;
    return POINT{picture->x + static_cast<int>(static_cast<int64_t>(p.x) * picture->width / kLogicalWidth),
                 picture->y + static_cast<int>(static_cast<int64_t>(p.y) * picture->height / kLogicalHeight)};
}

void LetterboxMouseDriver::position(float) {
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(window_, &p);
    zephra::input::mouse::updatePosition(toPicture(p));
}

void LetterboxMouseDriver::setCursorPos(POINT point) {
    DriverWin32::setCursorPos(toBackBuffer(point));
}
