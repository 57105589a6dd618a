/*
 * Puts null checks and pixel conversion between the controls and the engine's sprites and text
 * objects. A sprite is made on an atlas loaded just for it, placed from screen fractions through
 * toPixel, then updated and drawn until destroySprite frees both. Text objects go through similar
 * thin calls, with fonts looked up by name. No state is kept here between calls; the callers hold
 * the pointers.
 */
#include "engine/gui/gui_media.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gui/ctrl.h"
#include "engine/video/bitmap_font.h"
#include "engine/video/sprite.h"
#include "engine/video/text_object.h"
#include "engine/video/texture_atlas.h"

namespace gui {

// The range is tested before the cast because casting NaN or a float outside int32_t is undefined.
// Floats just below 2^31 lie 128 apart, so 2147483520 is the largest that would still fit; it too
// is held at the maximum.
int32_t toPixel(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// For example, 3e9 first becomes 2147483647 and is then held at 1073741824.
int32_t toPlacePixel(float value) {
    return std::clamp(toPixel(value), -kFarthestPlace, kFarthestPlace);
}

// Each sprite keeps its own atlas copy, deleted with it.
zephra::video::Sprite* createSprite(const char* atlasName, uint32_t spriteFlags) {
    if (!atlasName || !atlasName[0]) return nullptr;
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::load(atlasName);
    if (!atlas) return nullptr;
    auto* sprite = new zephra::video::Sprite(atlas);
    sprite->flags = spriteFlags;
    return sprite;
}

void destroySprite(zephra::video::Sprite*& sprite) {
    if (!sprite) return;
    // The atlas pointer is read through the sprite, so the atlas has to go first.
    delete sprite->atlas;
    delete sprite;
    sprite = nullptr;
}

void setSpriteFrame(zephra::video::Sprite* sprite, uint32_t frame) {
    if (sprite) sprite->setFrame(frame);
}

void setSpriteColour(zephra::video::Sprite* sprite, uint32_t colour) {
    if (sprite) sprite->colour = colour;
}

void placeSprite(zephra::video::Sprite* sprite, float x, float y, float w, float h) {
    if (!sprite) return;
    Vec2 size = backBufferSize();
    // On a 1280 by 720 back buffer, x 0.25 and w 0.5 give pixel 320 and width 640.
    sprite->x = toPixel(size.x * x);
    sprite->y = toPixel(size.y * y);
    sprite->width = toPixel(size.x * w);
    sprite->height = toPixel(size.y * h);
}

void updateSprite(zephra::video::Sprite* sprite, float dt) {
    if (sprite) sprite->update(dt);
}

void drawSprite(zephra::video::Sprite* sprite) {
    if (sprite) sprite->draw();
}

BitmapFont* findFont(const char* name, const char* user) {
    return (name && name[0]) ? getFontFor(name, user) : nullptr;
}

TextObject* createTextObject(BitmapFont* font) { return new TextObject(font); }

void releaseTextObject(TextObject*& text) {
    if (!text) return;
    text->release();
    text = nullptr;
}

void setTextFont(TextObject* text, BitmapFont* font) {
    if (text) text->setFont(font);
}

void setTextText(TextObject* text, const char16_t* value) {
    // Null clears the text instead of reaching the text object.
    if (text) text->setText(value ? value : u"");
}

const char16_t* getTextText(const TextObject* text) { return text ? text->text() : nullptr; }

void setTextColour(TextObject* text, uint32_t colour) {
    if (text) text->setColour(colour);
}

void setTextAlignment(TextObject* text, uint32_t alignment) {
    if (text) text->setAlignment(alignment);
}

void setTextLineMode(TextObject* text, uint32_t lineMode) {
    if (text) text->setLineMode(lineMode);
}

void setTextOffset(TextObject* text, float x, float y) {
    if (text) text->setOffset(x, y);
}

void setTextBox(TextObject* text, float x, float y, float w, float h) {
    if (!text) return;
    text->setPosition(x, y);
    text->setSize(w, h);
}

void layoutText(TextObject* text) {
    if (text) text->layout();
}

void drawText(TextObject* text) {
    if (text) text->draw();
}

}  // namespace gui
