#pragma once
// One findable object of a location, built only by the location file. It draws from its
// own copy of the location's atlas, so the atlas it was read from may be released.
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"

class HiddenObject {
public:
    enum State : uint32_t { kIdle = 0, kTaken = 1, kGone = 2 };
    static constexpr float kFadeSeconds = 0.5f;

    // frame must be a frame of atlas (the location file checks it); an absent alias or ""
    // makes the name the alias.
    HiddenObject(const zephra::video::TextureAtlas& atlas, uint32_t frame, int32_t x, int32_t y, float depth,
                 const char* name, const char* alias, bool autoadd);
    ~HiddenObject();
    HiddenObject(const HiddenObject&) = delete;
    HiddenObject& operator=(const HiddenObject&) = delete;

    void update(float dt);
    // Only an idle, visible, unlocked object can be taken.
    bool canBeTaken() const { return visible && !locked && state == kIdle; }
    // Starts the fade and plays "take.wav" when the object can be taken.
    void take();
    // Visible, unlocked, idle and inside the frame rectangle (transparent texels count).
    bool hit(float x, float y) const;

    void setVisible(bool flag) { visible = flag ? 1 : 0; }
    void setLocked(bool flag) { locked = flag ? 1 : 0; }
    void setPosition(int32_t px, int32_t py);

    zephra::video::Sprite sprite;
    float depth = 0.0f;
    FixedString<32> name;
    FixedString<32> alias;
    uint32_t state = kIdle;
    float fadeTime = kFadeSeconds;
    uint8_t visible = 1;
    uint8_t locked = 0;
    uint8_t autoadd = 0;
};
