/*
 * Keeps the objects of a close-up attached to its window's frame control and draws them in that
 * part of the screen. An update turns the control's position into pixels, moves the objects by its
 * distance from the stored origin, and only then runs the base update, so that step works with the
 * new positions. Rendering builds its viewport from the same origin and sets the 1024 by 768
 * screen again afterwards.
 */
#include "game/world/close_up.h"

#include "engine/core/scalar_math.h"
#include "engine/gui/gui_media.h"
#include "engine/gui/gui_window.h"
#include "engine/video/device.h"
#include "game/app/game_globals.h"

namespace nl {

namespace {

CCtrl* frameOf(CGuiWindow* window) {
    return window ? window->findControl("frame") : nullptr;
}

// Positions read from the location file may sit at the ends of the int32 range, and a frame
// control far off the screen puts the origin there too: every sum saturates at those ends.
int32_t shifted(int32_t value, int64_t by) {
    return SaturatedInt32(int64_t{value} + by);
}

void shift(int32_t& value, int64_t by) {
    value = shifted(value, by);
}

}  // namespace

CCtrl* CloseUP::frameControl() {
    return frameOf(GameGlobals::closeUpWindow);
}

CCtrl* CloseUPMini::frameControl() {
    return frameOf(GameGlobals::miniCloseUpWindow);
}

void CloseUP::unload() {
    // Positions from the next load are relative to the picture again, so the origin must restart
    // at 0 or they would be shifted only by the difference from the old place.
    originX = 0;
    originY = 0;
    Location::unload();
}

void CloseUP::update(float dt) {
    if (const CCtrl* frame = frameControl()) {
        const Vec2 at = frame->getAbsolutePosition();
        // The picture sits 16 and 23 pixels inside the frame control's corner.
        const int32_t x = shifted(gui::toPixel(1024.0f * at.x), 16);
        const int32_t y = shifted(gui::toPixel(768.0f * at.y), 23);
        if (x != originX || y != originY) {
            // From origin 0 to 216 the objects move by 216, and on to 226 by 10 more; the
            // difference is 64-bit because two int32 values can lie further apart than an int32
            // holds.
            moveObjects(int64_t{x} - originX, int64_t{y} - originY);
            originX = x;
            originY = y;
        }
    }
    Location::update(dt);
}

void CloseUP::moveObjects(int64_t dx, int64_t dy) {
    for (HiddenObject* object : hiddenObjects)
        object->setPosition(shifted(object->sprite.x, dx), shifted(object->sprite.y, dy));
    for (EffectSprite* sprite : sprites) {
        shift(sprite->x, dx);
        shift(sprite->y, dy);
    }
    for (ActiveObject* object : activeObjects) {
        shift(object->rectangle.left, dx);
        shift(object->rectangle.right, dx);
        shift(object->rectangle.top, dy);
        shift(object->rectangle.bottom, dy);
        // Highlights are not in the sprite list, so the loop above has not moved them.
        if (object->highlight) {
            shift(object->highlight->x, dx);
            shift(object->highlight->y, dy);
        }
    }
}

void CloseUP::render() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    const ViewSize size = viewSize();
    if (device) {
        const zephra::video::DeviceRect frame{originX, originY, shifted(originX, size.width),
                                              shifted(originY, size.height)};
        device->setViewport(&frame);
        device->clear(zephra::video::kClearDepth, 0, 1.0f, 0);
    }
    Location::render();
    if (device) {
        const zephra::video::DeviceRect screen{0, 0, 1024, 768};
        device->setViewport(&screen);
    }
}

}  // namespace nl
