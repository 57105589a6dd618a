#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/core/vector_math.h"
#include "engine/video/texture_atlas.h"

namespace zephra::video {

// Sprite flags.
constexpr uint32_t kSpriteFlipX = 1;
constexpr uint32_t kSpriteFlipY = 2;
constexpr uint32_t kSpriteAdditive = 4;
constexpr uint32_t kSpriteMultiply = 8;
constexpr uint32_t kSpriteMultiply2 = 16;

// Blend modes.
constexpr uint32_t kBlendNormal = 0;
constexpr uint32_t kBlendAdditive = 1;
constexpr uint32_t kBlendMultiply = 2;

// The pre-transformed vertex a sprite quad is drawn from (vertex format 43).
struct SpriteVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 28);

// A rectangle of an atlas on the 1024 x 768 screen. Plain value; the atlas is not owned
// and must outlive the sprite.
struct Sprite {
    explicit Sprite(TextureAtlas* atlas = nullptr);

    bool setFrame(uint32_t index);
    bool playAnimation(const char* name, float framesPerSecond, bool loop);
    bool playAnimation(const TextureAtlasAnimation* animation, float framesPerSecond, bool loop);
    // True exactly when a one-shot animation ended in this call.
    bool update(float dt);

    Mat3 getTransform() const;
    void screenToLocal(float x, float y, int32_t* localX, int32_t* localY) const;
    bool hitTest(float x, float y) const;
    void screenToTexel(float x, float y, float* texelX, float* texelY) const;

    void draw() const;
    void drawAtDepth(float z) const;
    // Only the part from the top-left corner to the fraction (p, q), texture cut alike.
    void drawScaled(float p, float q) const;
    // Only the part between the fraction points (p0, p1) and (q0, q1).
    void drawScaledEx(float p0, float p1, float q0, float q1) const;

    // The four vertices draw would send, without drawing (false when nothing shows).
    bool buildQuad(float z, SpriteVertex out[4]) const;

    TextureAtlas* atlas;
    uint32_t flags = 0;
    uint32_t blendMode = kBlendNormal;
    uint32_t colour = 0xFFFFFFFF;
    int32_t width = 0, height = 0;
    int32_t pivotX = 0, pivotY = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    float rotation = 0.0f;
    int32_t x = 0, y = 0;
    float uScroll = 0.0f, vScroll = 0.0f;
    uint32_t frame = 0;
    const TextureAtlasAnimation* animation = nullptr;
    float elapsed = 0.0f;
    float duration = 0.0f;
    uint8_t loop = 0;
    const TextureAtlasAnimation* finishedAnimation = nullptr;

private:
    struct TexRect {
        float uLeft, vTop, uRight, vBottom;
    };
    bool prepare(TexRect* rect) const;
    void submit(const SpriteVertex quad[4], bool depth) const;
};

// The texture stages and render states of every sprite draw.
void SetSpriteTextureStages();
void SetSpriteRenderStates(const Sprite& sprite, bool depth);

}  // namespace zephra::video

// A row of the game's static sprite tables.
struct SpriteDesc {
    uint32_t frame;
    int32_t x;
    int32_t y;
    float depth;        // 1.0 or more: no depth; below: drawn at that depth
    float alphaFactor;
    uint32_t flags;
    const char* name;
};

// A sprite with a depth, appear, disappear and pulse effects on its alpha and scrolling
// texture coordinates.
struct EffectSprite : zephra::video::Sprite {
    enum Mode : uint32_t { kAppear = 0, kDisappear = 1, kPulse = 2, kBackPulse = 3 };

    EffectSprite(zephra::video::TextureAtlas* atlas, const SpriteDesc& desc);

    void update(float dt);
    void startEffect(uint32_t mode, bool loop, float duration, float amplitude);
    void setFrameOffset(uint32_t offset);
    void draw() const;

    uint32_t frameOffset = 0;
    float depth = 1.0f;
    FixedString<32> name;
    uint32_t effectMode = kAppear;
    float effectDuration = 0.1f;
    float effectTime = 0.1f;
    uint8_t effectLoop = 0;
    float amplitude = 0.0f;
    float alphaFactor = 1.0f;
    float uSpeed = 0.0f, vSpeed = 0.0f;
    float uOffset = 0.0f, vOffset = 0.0f;
};
