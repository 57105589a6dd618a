#pragma once
// The light label that names the item under a resting cursor: a text over a bubble of a
// left cap, a stretched middle and a mirrored right cap, kept inside the screen.
#include <cstdint>

#include "game/ui/atlas_sprite.h"

class TextObject;

class ItemTooltip {
public:
    static constexpr const char* kFont = "font_franklin_gothic_medium_24";
    static constexpr int32_t kCapReach = 12;  // the part of a cap right of its pivot

    ItemTooltip() = default;
    ItemTooltip(const ItemTooltip&) = delete;
    ItemTooltip& operator=(const ItemTooltip&) = delete;
    ~ItemTooltip();

    void init(const zephra::video::TextureAtlas* interfaceAtlas);
    // Null hides the bubble; the same text again changes nothing.
    void setText(const char16_t* text);
    void setPosition(int32_t px, int32_t py);
    void update(float dt);
    void render();

    int32_t middleWidth() const { return middle.sprite.width; }
    // Where the bubble's left cap stands after the clamp to the screen.
    int32_t placedX() const { return leftCap.sprite.x; }

    int32_t x = INT32_MIN, y = INT32_MIN;
    TextObject* text = nullptr;
    AtlasSprite leftCap, middle, rightCap;

private:
    void place();
};
