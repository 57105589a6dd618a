#include "engine/gui/gui_media.h"

#include <cmath>
#include <limits>

#include "engine/gui/ctrl.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"

namespace gui {

int32_t toPixel(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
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

// Text objects are not available in this build yet: text controls are created without
// them and draw nothing.

BitmapFont* findFont(const char*) { return nullptr; }
TextObject* createTextObject(BitmapFont*) { return nullptr; }
void releaseTextObject(TextObject*& text) { text = nullptr; }
void setTextFont(TextObject*, BitmapFont*) {}
void setTextText(TextObject*, const char16_t*) {}
const char16_t* getTextText(const TextObject*) { return nullptr; }
void setTextColour(TextObject*, uint32_t) {}
void setTextAlignment(TextObject*, uint32_t) {}
void setTextLineMode(TextObject*, uint32_t) {}
void setTextOffset(TextObject*, float, float) {}
void setTextBox(TextObject*, float, float, float, float) {}
void layoutText(TextObject*) {}
void drawText(TextObject*) {}

}  // namespace gui
