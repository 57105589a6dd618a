/*
 * Runs a slider whose value is the position of the thumb's centre along the track, from 0 at the
 * left end to 1 at the right. The track and thumb rectangles are fractions of the control, so they
 * are scaled by w and h and added to its absolute position. update tests the mouse against the
 * thumb as it was last placed, sets value and look, and only then moves the thumb and passes both
 * rectangles to the sprites. It returns true in each frame the slider is hot or dragged, whether
 * or not value changed.
 */
#include "engine/gui/slider_ctrl.h"

#include "engine/gui/gui_media.h"
#include "engine/platform/mouse.h"

namespace mouse = zephra::input::mouse;

namespace {

// Holds value at the end of the track when the mouse or a step goes past it: 0.95 plus a step of
// 0.1 gives 1.
float clampUnit(float v) {
    if (v <= 0.0f) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    return v;
}

}  // namespace

CSliderCtrl::CSliderCtrl() {
    type = kCtrlSlider;
    placeThumb();
}

CSliderCtrl::~CSliderCtrl() {
    gui::destroySprite(trackSprite);
    gui::destroySprite(thumbSprite);
}

void CSliderCtrl::render() {
    if (!beginRender()) return;
    gui::drawSprite(trackSprite);
    gui::drawSprite(thumbSprite);
}

bool CSliderCtrl::load(zephra::filesystem::BoundedReader& reader) {
    CCtrl::load(reader);
    char atlas[kCtrlNameSize];
    reader.readText(atlas, kCtrlNameSize);
    normalColour = reader.u32();
    hoverColour = reader.u32();
    pressedColour = reader.u32();
    disabledColour = reader.u32();
    trackFrame = reader.u32();
    normalThumbFrame = reader.u32();
    hoverThumbFrame = reader.u32();
    pressedThumbFrame = reader.u32();
    disabledThumbFrame = reader.u32();
    value = reader.f32();
    step = reader.f32();
    track.x = reader.f32();
    track.y = reader.f32();
    track.w = reader.f32();
    track.h = reader.f32();
    thumb.w = reader.f32();
    thumb.h = reader.f32();
    uint8_t spriteFlags = reader.u8();
    reader.skip(3);
    if (!reader.ok()) return false;
    gui::destroySprite(trackSprite);
    gui::destroySprite(thumbSprite);
    // Track and thumb come from the same atlas but need a sprite each, as they show different
    // frames in different rectangles.
    trackSprite = gui::createSprite(atlas, spriteFlags);
    thumbSprite = gui::createSprite(atlas, spriteFlags);
    show(normalColour, normalThumbFrame);
    gui::setSpriteFrame(trackSprite, trackFrame);
    gui::setSpriteFrame(thumbSprite, normalThumbFrame);
    gui::setSpriteColour(trackSprite, normalColour);
    gui::setSpriteColour(thumbSprite, normalColour);
    placeThumb();
    return true;
}

void CSliderCtrl::placeThumb() {
    // Half the thumb's width is taken off so that its centre marks the value: value 0.5 on a track
    // at 0.1 of width 0.8, with a thumb 0.1 wide, gives x 0.45 and a centre at 0.5.
    thumb.x = value * track.w + track.x - thumb.w / 2.0f;
    thumb.y = track.y + (track.h - thumb.h) / 2.0f;
}

bool CSliderCtrl::update(float dt) {
    bool released = mouse::hasEvent(gui::kLeftRelease);
    Vec2 m = gui::mousePosition();
    Vec2 a = getAbsolutePosition();
    GuiRect t{a.x + w * thumb.x, a.y + h * thumb.y, w * thumb.w, h * thumb.h};
    // Height is left out on purpose of this test: a release straight above or below the thumb is
    // not a step to either side.
    bool overThumbX = t.x < m.x && m.x < t.x + t.w;

    // A drag starts from the button being held, not from a press event, so moving onto the thumb
    // with the button already down picks it up as well.
    if (released)
        dragging = 0;
    else if (!dragging)
        dragging = (mouse::isLeftHeld() && overThumbX && t.y < m.y && m.y < t.y + t.h) ? 1 : 0;

    // Dragging is tested before hot, so the thumb goes on following a mouse that has left the
    // control.
    if (isDisabled()) {
        show(disabledColour, disabledThumbFrame);
    } else if (dragging) {
        // A slider or track without width has no position to map the mouse to.
        if (w != 0.0f && track.w != 0.0f) value = clampUnit(((m.x - a.x) / w - track.x) / track.w);
        show(pressedColour, pressedThumbFrame);
    } else if (hot) {
        if (released && !overThumbX) {
            // The mouse is known to be outside the thumb's span here, so comparing it with the
            // left edge is enough to tell the side.
            value = clampUnit(m.x > t.x ? value + step : value - step);
            show(pressedColour, pressedThumbFrame);
        } else if (!released) {
            show(hoverColour, hoverThumbFrame);
        }
    } else {
        show(normalColour, normalThumbFrame);
    }

    // Repeated after value may have changed, so the thumb sprite shows the new value in this same
    // frame.
    placeThumb();
    if (trackSprite) {
        gui::placeSprite(trackSprite, a.x + w * track.x, a.y + h * track.y, w * track.w, h * track.h);
        gui::setSpriteFrame(trackSprite, trackFrame);
        gui::setSpriteColour(trackSprite, currentColour);
        gui::updateSprite(trackSprite, dt);
    }
    if (thumbSprite) {
        gui::placeSprite(thumbSprite, a.x + w * thumb.x, a.y + h * thumb.y, w * thumb.w, h * thumb.h);
        gui::setSpriteFrame(thumbSprite, currentThumbFrame);
        gui::setSpriteColour(thumbSprite, currentColour);
        gui::updateSprite(thumbSprite, dt);
    }
    return hot || dragging;
}
