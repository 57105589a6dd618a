#pragma once
#include <cstdint>

#include "engine/core/vector_math.h"

namespace zephra::video {
struct Sprite;
}
class TextObject;
struct BitmapFont;

// What the controls draw with: sprites over rectangles in screen fractions and text
// objects. Every call accepts null and then does nothing.
namespace gui {

// A new sprite on the named atlas with the given sprite flags; null for an empty name or
// an atlas that can't be loaded.
zephra::video::Sprite* createSprite(const char* atlasName, uint32_t spriteFlags);
void destroySprite(zephra::video::Sprite*& sprite);
// Applied only when the frame is below the atlas's frame count.
void setSpriteFrame(zephra::video::Sprite* sprite, uint32_t frame);
void setSpriteColour(zephra::video::Sprite* sprite, uint32_t colour);
// Position (W*x, H*y) and size (W*w, H*h) in back-buffer pixels, each cut to a whole pixel.
void placeSprite(zephra::video::Sprite* sprite, float x, float y, float w, float h);
void updateSprite(zephra::video::Sprite* sprite, float dt);
void drawSprite(zephra::video::Sprite* sprite);

// A float cut towards zero to a whole pixel; values beyond the int range are held at
// its ends and NaN gives 0.
int32_t toPixel(float value);

// The same for a place that offsets are added to (a board's or a row's origin taken from a
// window file): held within 2^30 of the screen's corner. A place that far is off every
// screen either way, and the offsets added to it then stay in the int range.
constexpr int32_t kFarthestPlace = 1 << 30;
int32_t toPlacePixel(float value);

// The font of that name from the font table, loaded on first use; null for an empty name
// or a font that can't be loaded, which is reported with the user that asked for it (the
// window file of a control), once per font name.
BitmapFont* findFont(const char* name, const char* user);

TextObject* createTextObject(BitmapFont* font);
void releaseTextObject(TextObject*& text);
void setTextFont(TextObject* text, BitmapFont* font);
// At most 2047 units are taken; the rest is dropped.
void setTextText(TextObject* text, const char16_t* value);
const char16_t* getTextText(const TextObject* text);
void setTextColour(TextObject* text, uint32_t colour);
void setTextAlignment(TextObject* text, uint32_t alignment);
void setTextLineMode(TextObject* text, uint32_t lineMode);
void setTextOffset(TextObject* text, float x, float y);
void setTextBox(TextObject* text, float x, float y, float w, float h);
void layoutText(TextObject* text);
void drawText(TextObject* text);

}  // namespace gui
