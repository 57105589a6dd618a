/*
 * Loads, lays out and draws a text control, and a button variant that recolours itself by mouse
 * state. Loading reads the fields in file order, then hands them to a text object. Each update
 * passes on position, size and colour before laying the text out, and render draws the result. The
 * button picks its colour before running that shared update, and its return value reports the
 * click.
 */
#include "engine/gui/text_ctrl.h"

#include "engine/gui/gui_media.h"
#include "engine/platform/mouse.h"

namespace mouse = zephra::input::mouse;

namespace gui {

// Capacity must be at least 1, since capacity - 1 would wrap at 0. With count 5 and capacity 4,
// three units are kept, out[3] ends them and 4 bytes are skipped.
bool readUtf16(zephra::filesystem::BoundedReader& reader, uint32_t count, char16_t* out, uint32_t capacity) {
    out[0] = 0;
    uint32_t kept = count < capacity - 1 ? count : capacity - 1;
    if (!reader.checkCount(count, 2)) return false;
    for (uint32_t i = 0; i < kept; ++i) out[i] = static_cast<char16_t>(reader.u16());
    out[kept] = 0;
    reader.skip((count - kept) * 2);
    if (!reader.ok()) out[0] = 0;
    return reader.ok();
}

}  // namespace gui

CTextCtrl::CTextCtrl() {
    type = kCtrlText;
    flags |= kCtrlInputTransparent;
    textObject = gui::createTextObject(nullptr);
}

CTextCtrl::~CTextCtrl() { gui::releaseTextObject(textObject); }

void CTextCtrl::render() {
    if (!beginRender()) return;
    gui::drawText(textObject);
}

bool CTextCtrl::load(zephra::filesystem::BoundedReader& reader) {
    CCtrl::load(reader);
    char fontName[kCtrlNameSize];
    reader.readText(fontName, kCtrlNameSize);
    uint32_t n = reader.u32();
    // n counts the terminator; one unit more than the text object takes leaves room for it.
    char16_t text[kGuiTextMax + 2];
    gui::readUtf16(reader, n, text, kGuiTextMax + 2);
    // Ends the text at its counted terminator: n = 6 writes text[5]. Above 2048 this is skipped
    // and the next line cuts after 2047 units.
    if (n > 0 && n <= kGuiTextMax + 1) text[n - 1] = 0;
    text[kGuiTextMax] = 0;
    colour = reader.u32();
    uint32_t alignment = reader.u32();
    uint32_t lineMode = reader.u32();
    float offsetX = reader.f32();
    float offsetY = reader.f32();
    // A failed read stops here with font and text untouched, though colour is already stored.
    if (!reader.ok()) return false;
    applyFont(fontName, reader.fileName());
    if (n != 0) setText(text);
    gui::setTextAlignment(textObject, alignment);
    gui::setTextLineMode(textObject, lineMode);
    gui::setTextOffset(textObject, offsetX, offsetY);
    return true;
}

bool CTextCtrl::update(float) {
    if (!textObject) return false;
    Vec2 a = getAbsolutePosition();
    gui::setTextBox(textObject, a.x, a.y, w, h);
    gui::setTextColour(textObject, colour);
    gui::layoutText(textObject);
    return false;
}

void CTextCtrl::setText(const char16_t* text) {
    if (!textObject) textObject = gui::createTextObject(font);
    gui::setTextText(textObject, text ? text : u"");
}

const char16_t* CTextCtrl::getText() const { return textObject ? gui::getTextText(textObject) : nullptr; }

void CTextCtrl::setFont(const char* fontName) { applyFont(fontName, name); }

void CTextCtrl::applyFont(const char* fontName, const char* user) {
    // An empty name or a failed load gives null, which replaces the previous font too.
    font = gui::findFont(fontName, user);
    if (!textObject) textObject = gui::createTextObject(font);
    gui::setTextFont(textObject, font);
}

CTextBtnCtrl::CTextBtnCtrl() {
    type = kCtrlTextBtn;
    flags &= static_cast<uint8_t>(~kCtrlInputTransparent);
}

bool CTextBtnCtrl::load(zephra::filesystem::BoundedReader& reader) {
    CTextCtrl::load(reader);
    normalColour = colour;
    hoverColour = reader.u32();
    pressedColour = reader.u32();
    disabledColour = reader.u32();
    return reader.ok();
}

bool CTextBtnCtrl::update(float dt) {
    // Chosen afresh each frame, so a colour written directly lasts only until the next update;
    // change normalColour instead.
    colour = normalColour;
    if (isDisabled())
        colour = disabledColour;
    else if (hot)
        colour = mouse::isLeftHeld() ? pressedColour : hoverColour;
    CTextCtrl::update(dt);
    return hot && mouse::hasEvent(gui::kLeftRelease);
}
