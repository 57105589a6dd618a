/*
 * Moves a control with the mouse while dragging is set, and joins that movement to the look and
 * clicks of an image button.
 */
#include "engine/gui/drag_ctrl.h"

bool CDragCtrl::update(float) {
    if (dragging) {
        Vec2 p = grabOffset + gui::mousePosition();
        x = p.x;
        y = p.y;
    }
    return false;
}

CDragBtnCtrl::CDragBtnCtrl() {
    type = kCtrlDragBtn;
    flags &= static_cast<uint8_t>(~kCtrlInputTransparent);
}

void CDragBtnCtrl::render() { CImageBtnCtrl::render(); }

bool CDragBtnCtrl::load(zephra::filesystem::BoundedReader& reader) { return CImageBtnCtrl::load(reader); }

bool CDragBtnCtrl::update(float dt) {
    // The move comes first, so the button's update places the sprite at this frame's position.
    CDragCtrl::update(dt);
    return CImageBtnCtrl::update(dt);
}
