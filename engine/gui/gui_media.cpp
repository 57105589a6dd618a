#include "engine/gui/gui_media.h"

#include <cmath>
#include <limits>

namespace gui {

int32_t toPixel(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Sprites and text objects are not available in this build yet: controls are created
// without them and draw nothing.
zephra::video::Sprite* createSprite(const char*, uint32_t) { return nullptr; }
void destroySprite(zephra::video::Sprite*& sprite) { sprite = nullptr; }
void setSpriteFrame(zephra::video::Sprite*, uint32_t) {}
void setSpriteColour(zephra::video::Sprite*, uint32_t) {}
void placeSprite(zephra::video::Sprite*, float, float, float, float) {}
void updateSprite(zephra::video::Sprite*, float) {}
void drawSprite(zephra::video::Sprite*) {}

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
