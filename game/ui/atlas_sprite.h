#pragma once
// A sprite over its own copy of an atlas: the copy shares the texture and keeps it alive
// for as long as the sprite needs it. Without a source atlas the sprite has none and
// draws nothing.
#include <cstdint>
#include <memory>

#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"

struct AtlasSprite {
    AtlasSprite() = default;
    explicit AtlasSprite(const zephra::video::TextureAtlas* source) { reset(source); }
    AtlasSprite(const AtlasSprite&) = delete;
    AtlasSprite& operator=(const AtlasSprite&) = delete;

    // A new copy of the source (none for null) under sprite defaults.
    void reset(const zephra::video::TextureAtlas* source);
    // The frame, when the atlas has it, and the sprite sized to the frame it shows.
    void showFrame(uint32_t index);
    int32_t frameWidth() const;
    int32_t frameHeight() const;

    std::unique_ptr<zephra::video::TextureAtlas> atlas;
    zephra::video::Sprite sprite;
};

// White with the given alpha, which is cut towards zero and kept in 0..255.
uint32_t WhiteWithAlpha(float alpha255);
