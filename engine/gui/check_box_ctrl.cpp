/*
 * Loads a toggling box and its label from a window record, then turns the checked, hover and
 * disabled states into one frame and one colour shared by box and label. Both load and update
 * choose that look first and then call place, which hands it to the sprite and text object; render
 * only draws what place last set. The control owns both objects and gives them up when destroyed.
 */
#include "engine/gui/check_box_ctrl.h"

#include "engine/gui/gui_media.h"
#include "engine/gui/text_ctrl.h"
#include "engine/platform/mouse.h"

namespace mouse = zephra::input::mouse;

CCheckBoxCtrl::CCheckBoxCtrl() { type = kCtrlCheckBox; }

CCheckBoxCtrl::~CCheckBoxCtrl() {
    gui::destroySprite(sprite);
    gui::releaseTextObject(textObject);
}

void CCheckBoxCtrl::render() {
    if (!beginRender()) return;
    gui::drawSprite(sprite);
    gui::drawText(textObject);
}

// The fields are read in the record's order, so each read or skip must stay where it is.
bool CCheckBoxCtrl::load(zephra::filesystem::BoundedReader& reader) {
    CCtrl::load(reader);
    char atlas[kCtrlNameSize];
    reader.readText(atlas, kCtrlNameSize);
    uncheckedFrame = reader.u32();
    checkedFrame = reader.u32();
    disabledFrame = reader.u32();
    uncheckedColour = reader.u32();
    hoverColour = reader.u32();
    checkedColour = reader.u32();
    disabledColour = reader.u32();
    checked = reader.u8() != 0 ? 1 : 0;
    box.x = reader.f32();
    box.y = reader.f32();
    box.w = reader.f32();
    box.h = reader.f32();
    label.x = reader.f32();
    label.y = reader.f32();
    label.w = reader.f32();
    label.h = reader.f32();
    uint8_t spriteFlags = reader.u8();
    reader.skip(3);

    // Names and labels longer than their buffers keep what fits; the rest is skipped.
    uint32_t fontLength = reader.u32();
    char fontName[kFontNameMax + 1] = {};
    // At most 127 bytes are kept, leaving room for the terminator: a length of 130 keeps 127 and
    // skips 3, so the label length is read from the right place.
    uint32_t keptFont = fontLength < kFontNameMax ? fontLength : kFontNameMax;
    if (reader.checkCount(fontLength, 1)) {
        reader.readBytes(fontName, keptFont);
        reader.skip(fontLength - keptFont);
    }
    fontName[keptFont] = 0;
    uint32_t labelLength = reader.u32();
    char16_t labelText[kGuiTextMax + 1];
    gui::readUtf16(reader, labelLength, labelText, kGuiTextMax + 1);
    uint32_t alignment = reader.u32();
    uint32_t lineMode = reader.u32();
    float offsetX = reader.f32();
    float offsetY = reader.f32();
    // Checked before the sprite and text object are touched, so a short record leaves those as
    // they were, although the plain fields above have already been overwritten.
    if (!reader.ok()) return false;

    gui::destroySprite(sprite);
    sprite = gui::createSprite(atlas, spriteFlags);
    BitmapFont* font = gui::findFont(fontName, reader.fileName());
    // Loading again makes a new sprite but reuses the text object, which is why the font is set
    // separately below.
    if (!textObject) textObject = gui::createTextObject(font);
    gui::setTextFont(textObject, font);
    gui::setTextText(textObject, labelText);
    gui::setTextAlignment(textObject, alignment);
    gui::setTextLineMode(textObject, lineMode);
    gui::setTextOffset(textObject, offsetX, offsetY);
    showCheckedState();
    // A zero time step gives the sprite and label their place and look before the first update,
    // without advancing time.
    place(0.0f);
    return true;
}

void CCheckBoxCtrl::showCheckedState() {
    shownFrame = checked ? checkedFrame : uncheckedFrame;
    boxColour = labelColour = checked ? checkedColour : uncheckedColour;
}

bool CCheckBoxCtrl::update(float dt) {
    bool released = mouse::hasEvent(gui::kLeftRelease);
    if (isDisabled()) {
        shownFrame = disabledFrame;
        boxColour = labelColour = disabledColour;
    } else {
        // The toggle comes before the look is chosen, so a click shows its new state in the same
        // frame.
        if (hot && released) checked = checked ? 0 : 1;
        showCheckedState();
        // Hovering replaces only the colour; the frame still tells checked from unchecked.
        if (hot) boxColour = labelColour = hoverColour;
    }
    place(dt);
    return hot && released;
}

// Scales the fractions by the control's size: at x 0.5 with width 0.2, a label at 0.25 starts at
// 0.55.
void CCheckBoxCtrl::place(float dt) {
    Vec2 a = getAbsolutePosition();
    if (sprite) {
        gui::placeSprite(sprite, a.x + w * box.x, a.y + h * box.y, w * box.w, h * box.h);
        gui::setSpriteFrame(sprite, shownFrame);
        gui::setSpriteColour(sprite, boxColour);
        gui::updateSprite(sprite, dt);
    }
    if (textObject) {
        gui::setTextBox(textObject, a.x + w * label.x, a.y + h * label.y, w * label.w, h * label.h);
        gui::setTextColour(textObject, labelColour);
        // Laid out last, once the box it has to fit is known.
        gui::layoutText(textObject);
    }
}
