/*
 * Keeps a location's objects aligned with a window control that can move. update turns the frame's
 * fractional position into a pixel origin, and moveObjects shifts objects by the difference from
 * the stored origin, so coordinates and origin have to change together. render builds its viewport
 * from the same origin.
 */
#include "game/world/close_up.h"

#include "engine/gui/gui_window.h"
#include "engine/video/device.h"
#include "game/app/game_globals.h"

namespace nl {

namespace {

CCtrl* frameOf(CGuiWindow* window) {
    return window ? window->findControl("frame") : nullptr;
}

}  // namespace

CCtrl* CloseUP::frameControl() {
    return frameOf(GameGlobals::closeUpWindow);
}

CCtrl* CloseUPMini::frameControl() {
    return frameOf(GameGlobals::miniCloseUpWindow);
}

// The next load places its objects relative to the picture again, so the origin goes back to zero
// with them. If the old origin stayed, an unmoved frame would give no difference and the new
// objects would not be shifted to the screen.
void CloseUP::unload() {
    originX = 0;
    originY = 0;
    Location::unload();
}

void CloseUP::update(float dt) {
    if (const CCtrl* frame = frameControl()) {
        const Vec2 at = frame->getAbsolutePosition();
        // The picture sits 16 and 23 pixels inside the frame control's corner.
        const int32_t x = static_cast<int32_t>(1024.0f * at.x) + 16;
        const int32_t y = static_cast<int32_t>(768.0f * at.y) + 23;
        // A frame at (0.25, 0.25) gives x = 256 + 16 = 272 and y = 192 + 23 = 215, so the first
        // update after a load moves by (272, 215) and later ones by nothing until the frame moves.
        if (x != originX || y != originY) {
            moveObjects(x - originX, y - originY);
            originX = x;
            originY = y;
        }
    }
    Location::update(dt);
}

void CloseUP::moveObjects(int32_t dx, int32_t dy) {
    for (HiddenObject* object : hiddenObjects) object->setPosition(object->sprite.x + dx, object->sprite.y + dy);
    for (EffectSprite* sprite : sprites) {
        sprite->x += dx;
        sprite->y += dy;
    }
    for (ActiveObject* object : activeObjects) {
        object->rectangle.left += dx;
        object->rectangle.right += dx;
        object->rectangle.top += dy;
        object->rectangle.bottom += dy;
        if (object->highlight) {
            object->highlight->x += dx;
            object->highlight->y += dy;
        }
    }
}

void CloseUP::render() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    const ViewSize size = viewSize();
    if (device) {
        const zephra::video::DeviceRect frame{originX, originY, originX + size.width, originY + size.height};
        device->setViewport(&frame);
        device->clear(zephra::video::kClearDepth, 0, 1.0f, 0);
    }
    Location::render();
    if (device) {
        // Puts back the full screen, so that whatever draws next is not confined to the close-up.
        const zephra::video::DeviceRect screen{0, 0, 1024, 768};
        device->setViewport(&screen);
    }
}

}  // namespace nl
