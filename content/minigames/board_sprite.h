#pragma once
// An effect sprite over its own copy of a game's atlas, so the atlas it was made from may
// be released at once. Without a source atlas the sprite has none and draws nothing; a
// missing atlas is never copied.
#include <cstdint>
#include <memory>

#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"

struct AtlasCopy {
    explicit AtlasCopy(const zephra::video::TextureAtlas* source)
        : atlasCopy(source ? new zephra::video::TextureAtlas(*source) : nullptr) {}
    std::unique_ptr<zephra::video::TextureAtlas> atlasCopy;
};

// The plain board sprite of the mini-games: frame n at (0, 0), depth 1, alpha factor 1.
inline SpriteDesc BoardSpriteDesc(uint32_t frame) {
    return SpriteDesc{frame, 0, 0, 1.0f, 1.0f, 0, nullptr};
}

struct BoardSprite : AtlasCopy, EffectSprite {
    BoardSprite(const zephra::video::TextureAtlas* source, uint32_t frame)
        : AtlasCopy(source), EffectSprite(atlasCopy.get(), BoardSpriteDesc(frame)) {}
    BoardSprite(const BoardSprite&) = delete;
    BoardSprite& operator=(const BoardSprite&) = delete;

    void placeAt(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
};
