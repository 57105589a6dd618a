/*
 * Runs a timed effect on a fixed set of sprites. Each of the show methods picks the frames and
 * visible parts, lets begin restart the timer and the trail, then calls update with no time
 * passed, so that the sprites have their first scale and alpha before a draw. After that update
 * must run each frame to count the timer down and restyle the sprites, and draw only shows the
 * result. Both do nothing once the timer is below zero.
 */
#include "game/ui/hint_display.h"

#include <memory>

#include "engine/core/scalar_math.h"

namespace {

constexpr uint32_t kGlowFrame = 40;  // also the trail of walk, glass and two-point hints
constexpr uint32_t kGlassFrame = 41;
constexpr uint32_t kOnePointTrailFrame = 42;
constexpr uint32_t kWalkFrame = 43;
constexpr uint32_t kTwoPointFrame = 44;
constexpr float kTrailTurnRate = 1.1780973f;  // 3 pi / 8 radians a second
constexpr float kTrailSlowdownAge = 3.0f;
constexpr float kGlowTurnRate = 1.5707964f;

// Integer division cuts downwards: a frame 65 wide with divisor 2 gives width 32 and pivot 16,
// still the middle of the shrunken sprite.
void centreOnFrame(AtlasSprite& s, uint32_t frame, int32_t divisor) {
    s.showFrame(frame);
    s.sprite.width = s.frameWidth() / divisor;
    s.sprite.height = s.frameHeight() / divisor;
    s.sprite.pivotX = s.frameWidth() / (2 * divisor);
    s.sprite.pivotY = s.frameHeight() / (2 * divisor);
}

void place(zephra::video::Sprite& s, POINT p) {
    s.x = static_cast<int32_t>(p.x);
    s.y = static_cast<int32_t>(p.y);
}

// Frames are set only where the atlas has them; a sprite without keeps its own.
void setFrame(AtlasSprite& s, uint32_t frame) {
    if (s.atlas && frame < s.atlas->frameCount()) s.sprite.setFrame(frame);
}

}  // namespace

HintDisplay::HintDisplay() {
    std::unique_ptr<zephra::video::TextureAtlas> atlas(zephra::video::TextureAtlas::load("nl_interface"));
    for (AtlasSprite& s : trail) {
        s.reset(atlas.get());
        centreOnFrame(s, kOnePointTrailFrame, 1);
    }
    centre.reset(atlas.get());
    centreOnFrame(centre, kTwoPointFrame, 1);
    glow.reset(atlas.get());
    centreOnFrame(glow, kGlowFrame, 2);
    // The scale curve runs over the time since the hint began, the alpha curve over each trail
    // sprite's own age.
    const float scaleX[4] = {0.0f, 2.0f, 3.4f, 4.0f}, scaleY[4] = {0.1f, 1.0f, 1.0f, 0.5f};
    const float alphaX[4] = {0.0f, 1.5f, 2.7f, 3.0f}, alphaY[4] = {0.1f, 0.2f, 0.1f, 0.0f};
    scaleCurve.build(4, scaleX, scaleY);
    trailAlphaCurve.build(4, alphaX, alphaY);
}

HintDisplay::~HintDisplay() = default;

void HintDisplay::begin(POINT at, uint32_t trailFrame) {
    point = at;
    timer = kHintSeconds;
    for (int i = 0; i < kTrailCount; ++i) {
        setFrame(trail[i], trailFrame);
        place(trail[i].sprite, at);
        // Ages are staggered up to half a second below zero: sprite 0 starts at 0, sprite 24 at
        // -0.48. The angles lag likewise, down to about -0.75 radians, so sprites sharing one
        // position fan out by rotation alone.
        trailAge[i] = -0.5f * static_cast<float>(i) / kTrailCount;
        trailAngle[i] = -(kPi / 4.0f) * static_cast<float>(i) / kTrailCount;
    }
}

void HintDisplay::show(POINT at, const POINT* second) {
    centreShown = glowShown = second != nullptr;
    begin(at, second ? kGlowFrame : kOnePointTrailFrame);
    if (second) {
        setFrame(centre, kTwoPointFrame);
        centre.sprite.rotation = 0.0f;
        place(centre.sprite, at);
        place(glow.sprite, *second);
    }
    update(0.0f);
}

void HintDisplay::showGlass(POINT at) {
    centreShown = true;
    glowShown = false;
    begin(at, kGlowFrame);
    setFrame(centre, kGlassFrame);
    centre.sprite.rotation = 0.0f;
    place(centre.sprite, at);
    update(0.0f);
}

void HintDisplay::showWalk(POINT at) {
    centreShown = true;
    glowShown = false;
    begin(at, kGlowFrame);
    setFrame(centre, kWalkFrame);
    // The symbol points from the screen centre (512, 384) towards the hint: at (1012, 384) the
    // angle is 0.
    centre.sprite.rotation = Atan2(static_cast<float>(at.y) - 384.0f, static_cast<float>(at.x) - 512.0f);
    place(centre.sprite, at);
    update(0.0f);
}

void HintDisplay::update(float dt) {
    timer -= dt;
    // A timer of exactly 0 still gets a last pass, matching isRunning.
    if (timer < 0.0f) return;
    const float s = scaleCurve.evaluate(kHintSeconds - timer);
    for (int i = 0; i < kTrailCount; ++i) {
        trailAge[i] += dt;
        // The turn slows linearly with age: full rate up to age 0, half at 1.5, none from 3 on.
        // The clamp keeps negative ages from turning faster than the full rate.
        float slow = 1.0f - trailAge[i] / kTrailSlowdownAge;
        slow = slow < 0.0f ? 0.0f : slow > 1.0f ? 1.0f : slow;
        trailAngle[i] += slow * kTrailTurnRate * dt;
        zephra::video::Sprite& t = trail[i].sprite;
        // Past its curve the trail would fade up again on the extended last segment.
        const float alpha = trailAge[i] > kTrailSlowdownAge ? 0.0f : trailAlphaCurve.evaluate(trailAge[i]);
        t.colour = WhiteWithAlpha(alpha * s * 255.0f);
        t.scaleX = t.scaleY = s;
        t.rotation = trailAngle[i];
        t.update(dt);
    }
    if (glowShown) {
        glow.sprite.colour = WhiteWithAlpha(s * 255.0f);
        glow.sprite.scaleX = glow.sprite.scaleY = s;
        // Driven by the time left, the angle falls from 2 pi at the start to 0 at the end, one
        // full turn in four seconds.
        glow.sprite.rotation = timer * kGlowTurnRate;
        glow.sprite.update(dt);
    }
    if (centreShown) {
        centre.sprite.colour = WhiteWithAlpha(s * 192.0f);
        centre.sprite.scaleX = centre.sprite.scaleY = s;
        centre.sprite.update(dt);
    }
}

void HintDisplay::draw() {
    if (timer < 0.0f) return;
    // The centre symbol comes last so that it lies over the trail and the glow.
    for (AtlasSprite& t : trail) t.sprite.draw();
    if (glowShown) glow.sprite.draw();
    if (centreShown) centre.sprite.draw();
}
