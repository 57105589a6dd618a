#pragma once
// A clickable zone of a location, built only by the location file. It starts disabled;
// the scripts enable it. Its sprite belongs to the location's sprite list; its highlight
// (with the highlight's own atlas copy) belongs to the object.
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/video/sprite.h"
#include "game/world/cursor_kind.h"

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class ActiveObject {
public:
    static constexpr float kHighlightSeconds = 0.25f;

    ActiveObject(const char* name, const PixelRect& rectangle, EffectSprite* sprite, uint32_t cursorKind);
    ~ActiveObject();
    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;

    // Bounds included; the enabled flag is the callers' test.
    bool hit(float x, float y) const;
    bool isHighlighted() const;
    void setHighlight(bool flag);
    void stopHighlight();
    void update(float dt);
    // Takes ownership of highlight (and of its atlas), deleting the one held before.
    void replaceHighlight(EffectSprite* highlight);

    uint8_t enabled = 0;
    PixelRect rectangle;
    EffectSprite* sprite = nullptr;
    EffectSprite* highlight = nullptr;
    uint32_t cursorKind = kCursorNormal;
    FixedString<32> name;
};

// An effect sprite over a copy of atlas that the sprite's deleter releases with it.
EffectSprite* NewSpriteWithOwnAtlas(const zephra::video::TextureAtlas& atlas, const SpriteDesc& desc);
void DeleteSpriteWithOwnAtlas(EffectSprite* sprite);
