/*
 * Shows an atlas frame as a sprite and builds a clickable button on top of it. frame and colour
 * hold the look to show; update copies them to the sprite along with the control's current place,
 * and render draws what the last update left there. The button chooses among four looks by writing
 * frame and colour through show and then runs the picture's update, so the choice is visible in
 * the same frame. Mouse presses count only while the window has marked the button hot.
 */
#include "engine/gui/image_ctrl.h"

#include "engine/gui/gui_media.h"
#include "engine/platform/mouse.h"

namespace mouse = zephra::input::mouse;

CImageCtrl::CImageCtrl() {
    type = kCtrlImage;
    flags |= kCtrlInputTransparent;
}

CImageCtrl::~CImageCtrl() { gui::destroySprite(sprite); }

void CImageCtrl::render() {
    if (!beginRender()) return;
    gui::drawSprite(sprite);
}

bool CImageCtrl::load(zephra::filesystem::BoundedReader& reader) {
    CCtrl::load(reader);
    char atlas[kCtrlNameSize];
    reader.readText(atlas, kCtrlNameSize);
    uint8_t spriteFlags = reader.u8();
    reader.skip(3);
    frame = reader.u32();
    colour = reader.u32();
    // Tested before the old sprite is destroyed, so a record cut short leaves the earlier sprite
    // in place.
    if (!reader.ok()) return false;
    gui::destroySprite(sprite);
    sprite = gui::createSprite(atlas, spriteFlags);
    return true;
}

bool CImageCtrl::update(float dt) {
    if (!sprite) return false;
    Vec2 a = getAbsolutePosition();
    gui::setSpriteFrame(sprite, frame);
    gui::setSpriteColour(sprite, colour);
    gui::placeSprite(sprite, a.x, a.y, w, h);
    gui::updateSprite(sprite, dt);
    return false;
}

void CImageCtrl::setFrame(uint32_t newFrame) { frame = newFrame; }
void CImageCtrl::setColour(uint32_t newColour) { colour = newColour; }

CImageBtnCtrl::CImageBtnCtrl() {
    type = kCtrlImageBtn;
    flags &= static_cast<uint8_t>(~kCtrlInputTransparent);
}

bool CImageBtnCtrl::load(zephra::filesystem::BoundedReader& reader) {
    CImageCtrl::load(reader);
    // The picture's part of the record doubles as the normal look. It needs its own copy because
    // update keeps overwriting frame and colour.
    normalFrame = frame;
    normalColour = colour;
    hoverFrame = reader.u32();
    hoverColour = reader.u32();
    pressedFrame = reader.u32();
    pressedColour = reader.u32();
    disabledFrame = reader.u32();
    disabledColour = reader.u32();
    show(normalFrame, normalColour);
    return reader.ok();
}

bool CImageBtnCtrl::update(float dt) {
    show(normalFrame, normalColour);
    if (isDisabled()) {
        show(disabledFrame, disabledColour);
        CImageCtrl::update(dt);
        // The timer also runs while the button is disabled but fires nothing, so a click requested
        // from code is lost if its time runs out before the button is enabled again.
        if (clickTimer > 0.0f) clickTimer -= dt;
        return false;
    }
    if (hot) {
        if (mouse::hasEvent(gui::kLeftPress)) {
            pressed = 1;
            mouse::consumeEvent(gui::kLeftPress);
        }
        if (pressed)
            show(pressedFrame, pressedColour);
        else
            show(hoverFrame, hoverColour);
    } else {
        // Leaving the button cancels the press: releasing elsewhere fires nothing, and coming back
        // shows the hover look.
        pressed = 0;
    }
    bool timerFired = false;
    if (clickTimer > 0.0f) {
        clickTimer -= dt;
        show(pressedFrame, pressedColour);
        // A timer of 0.05 with a dt of 0.02 goes to 0.03, 0.01 and then below zero, so the click
        // fires in the third update.
        if (clickTimer <= 0.0f) {
            // CGuiWindow::update ignores a control that fires without being hot, and a click from
            // code can come while the mouse is elsewhere. The window sets hot anew in its next
            // update.
            hot = 1;
            timerFired = true;
        }
    }
    CImageCtrl::update(dt);
    if (timerFired) return true;
    if (pressed && mouse::hasEvent(gui::kLeftRelease)) {
        mouse::consumeEvent(gui::kLeftRelease);
        pressed = 0;
        return true;
    }
    return false;
}

void CImageBtnCtrl::setFrame(uint32_t newFrame) {
    // Changing frame alone would not last, since the next update starts from the normal look
    // again.
    normalFrame = newFrame;
    frame = newFrame;
}

void CImageBtnCtrl::setColour(uint32_t newColour) {
    normalColour = newColour;
    colour = newColour;
}

uint32_t CImageBtnCtrl::getState() const {
    // Looks are compared in a fixed order, so where two states share frame and colour the earlier
    // one is reported: a hover look equal to the normal one gives kNormal.
    if (isDisabled()) return kDisabled;
    if (frame == normalFrame && colour == normalColour) return kNormal;
    if (frame == hoverFrame && colour == hoverColour) return kHover;
    if (frame == pressedFrame && colour == pressedColour) return kPressed;
    return kDisabled;
}
