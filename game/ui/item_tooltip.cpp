/*
 * Draws a bubble around a text on a 1024 by 768 screen. init makes the text object and the three
 * sprites and leaves the bubble hidden, so it comes before the other calls. setText measures the
 * text and sizes the middle, setPosition stores the wanted place, and both end in place, which
 * clamps the bubble and moves text and sprites together.
 */
#include "game/ui/item_tooltip.h"

#include <algorithm>
#include <cstring>

#include "engine/gui/gui_media.h"
#include "engine/video/text_object.h"

namespace {

constexpr uint32_t kTextColour = 0xFFD1FEFFu;
constexpr uint32_t kCapFrame = 20;
constexpr uint32_t kMiddleFrame = 21;
constexpr int32_t kCapPivotY = 6;

bool sameText(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

ItemTooltip::~ItemTooltip() {
    gui::releaseTextObject(text);
}

void ItemTooltip::init(const zephra::video::TextureAtlas* interfaceAtlas) {
    text = gui::createTextObject(gui::findFont(kFont, "ItemTooltip"));
    gui::setTextBox(text, 0.0f, 0.0f, 1.0f, 1.0f);
    gui::setTextAlignment(text, TextObject::kLeft);
    gui::setTextOffset(text, -3.0f, -8.0f);
    gui::setTextColour(text, kTextColour);

    leftCap.reset(interfaceAtlas);
    leftCap.showFrame(kCapFrame);
    leftCap.sprite.pivotX = leftCap.sprite.width - kCapReach;
    leftCap.sprite.pivotY = kCapPivotY;
    middle.reset(interfaceAtlas);
    middle.showFrame(kMiddleFrame);
    middle.sprite.pivotY = kCapPivotY;
    rightCap.reset(interfaceAtlas);
    rightCap.showFrame(kCapFrame);
    rightCap.sprite.flags |= zephra::video::kSpriteFlipX;
    // The right cap shares the middle's x; the negative pivot pushes it right by the middle's
    // width, so it must be set again whenever that width changes.
    rightCap.sprite.pivotX = -middle.sprite.width;
    rightCap.sprite.pivotY = kCapPivotY;
    setText(nullptr);
}

void ItemTooltip::setText(const char16_t* value) {
    if (!value) {
        static const char16_t kEmpty[] = u"";
        gui::setTextText(text, kEmpty);
        leftCap.sprite.colour = middle.sprite.colour = rightCap.sprite.colour = 0;
        return;
    }
    const char16_t* current = gui::getTextText(text);
    if (current && sameText(current, value)) return;
    gui::setTextText(text, value);
    gui::layoutText(text);
    int32_t textWidth = 0;
    if (text && text->glyphCount() > 0) textWidth = gui::toPixel((text->bounds()[2] - text->bounds()[0]) * 1024.0f);
    // Each cap covers 12 pixels of the text: a text 124 wide needs a middle of 100. A short text,
    // or one without glyphs, still gets 1.
    middle.sprite.width = std::max(1, textWidth - 2 * kCapReach);
    rightCap.sprite.pivotX = -middle.sprite.width;
    leftCap.sprite.colour = middle.sprite.colour = rightCap.sprite.colour = 0xFFFFFFFFu;
    // The bubble's width changed under a resting cursor: the clamp to the screen's right
    // edge must be worked out again for it.
    place();
}

void ItemTooltip::setPosition(int32_t px, int32_t py) {
    if (px == x && py == y) return;
    x = px;
    y = py;
    place();
}

void ItemTooltip::place() {
    // No position was set yet. x and y keep the wanted place unclamped, so a narrower text can
    // later move back towards it.
    if (x == INT32_MIN) return;
    int32_t px = x;
    const int32_t lp = leftCap.sprite.pivotX;
    const int32_t m = middle.sprite.width, rw = rightCap.sprite.width;
    // With a middle of 100 and a right cap of 20, x is at most 1024 - 12 - 100 - 20 = 892.
    if (px - lp < 0) px = lp;
    else if (px + kCapReach + m + rw >= 1024) px = 1024 - kCapReach - m - rw;
    gui::setTextBox(text, static_cast<float>(px) / 1024.0f, static_cast<float>(y) / 768.0f, 1.0f, 1.0f);
    leftCap.sprite.x = px;
    leftCap.sprite.y = y;
    middle.sprite.x = rightCap.sprite.x = px + kCapReach;
    middle.sprite.y = rightCap.sprite.y = y;
}

void ItemTooltip::update(float dt) {
    leftCap.sprite.update(dt);
    middle.sprite.update(dt);
    rightCap.sprite.update(dt);
    gui::layoutText(text);
}

void ItemTooltip::render() {
    leftCap.sprite.draw();
    middle.sprite.draw();
    rightCap.sprite.draw();
    gui::drawText(text);
}
