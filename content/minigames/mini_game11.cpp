/*
 * Plays a colour sequence in which the zone index is also the answer: zone 0 must be pressed first
 * and zone 5 last. update turns a click into pressZone, which starts a timer; when the timer has
 * nearly run out, endPress compares the pressed zone with step and moves the sequence on or back.
 * Because the verdict comes only at the end of a press, pressedZone has to stay unchanged until
 * then. The lamp blends separately from lampStart to lampTarget, and the puzzle completes once
 * step reaches kZones with no press running.
 */
#include "content/minigames/mini_game11.h"

#include <algorithm>

#include "content/minigames/mini_game_context.h"
#include "engine/core/color_math.h"
#include "engine/platform/mouse.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

struct Place {
    uint32_t frame;
    int32_t x, y;
};
const Place kBackground{0, 0, 0};
const Place kSolved{1, 132, 84};
const Place kLamp{2, 109, 165};
const Place kPressGlow{9, 382, 67};
const Place kPressColour{20, 165, 86};
const Place kWrong{31, 212, 215};
// The order of this table is the order of the solution and must match kGlowPlaces and
// kZoneColours, as one index serves all three.
const Place kZonePlaces[nl::MiniGame11::kZones] = {{8, 471, 46}, {7, 400, 41}, {4, 82, 47},
                                                   {5, 180, 33}, {3, 350, 17}, {6, 261, 30}};
const Place kGlowPlaces[nl::MiniGame11::kZones] = {{37, 466, 41}, {36, 395, 36}, {33, 77, 42},
                                                   {34, 174, 28}, {32, 344, 12}, {35, 255, 25}};

std::unique_ptr<BoardSprite> make(const TextureAtlas* atlas, const Place& p) {
    auto s = std::make_unique<BoardSprite>(atlas, p.frame);
    s->placeAt(p.x, p.y);
    return s;
}

void show(EffectSprite& s, uint32_t mode, float seconds) {
    s.startEffect(mode, false, seconds, 0.0f);
}

// Restarts a fade only when the sprite is not already fading that way.
void fadeUnlessAlready(EffectSprite& s, uint32_t mode, float seconds) {
    // update asks for a fade on every frame, and restarting it each time would keep it from
    // getting anywhere.
    if (s.effectMode != mode) show(s, mode, seconds);
}

// The tables hold board positions, so the origin is added anew each frame and the sprites follow a
// moved board.
void stand(BoardSprite& s, const Place& p, int32_t ox, int32_t oy, float dt) {
    s.placeAt(p.x + ox, p.y + oy);
    s.EffectSprite::update(dt);
}

// A press runs 1.0 s; from 0.8 s left the light steps through ten frames, and it ends
// once less than 2/15 s is left (or the time is gone in one large step).
constexpr uint32_t kLastOffset = 11;

}  // namespace

namespace nl {

const uint32_t MiniGame11::kZoneColours[kZones] = {0xFFEAFF00, 0xFFD800FF, 0xFF0CFF00,
                                                   0xFFFFAE00, 0xFF000CFF, 0xFFFF0000};

MiniGame11::MiniGame11() : MiniGame("minigame11", false) {}

MiniGame11::~MiniGame11() {
    unload();
}

void MiniGame11::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame11"));
    const TextureAtlas* a = atlas.get();
    background = make(a, kBackground);
    solvedPicture = make(a, kSolved);
    lamp = make(a, kLamp);
    lamp->alphaFactor = 0.3f;
    pressGlow = make(a, kPressGlow);
    pressColour = make(a, kPressColour);
    wrongSign = make(a, kWrong);
    for (int i = 0; i < kZones; ++i) {
        zones[i] = make(a, kZonePlaces[i]);
        zoneGlows[i] = make(a, kGlowPlaces[i]);
    }
    originX = originY = 0;
}

void MiniGame11::unload() {
    if (!finished) finish();
    for (int i = 0; i < kZones; ++i) {
        zoneGlows[i].reset();
        zones[i].reset();
    }
    wrongSign.reset();
    pressColour.reset();
    pressGlow.reset();
    lamp.reset();
    solvedPicture.reset();
    background.reset();
}

void MiniGame11::start() {
    step = 0;
    pressedZone = 0;
    MiniGame::start();
    showDescription();
    // Fades of zero seconds put every sprite in its first state without a visible change. The
    // sprites exist only after load.
    if (background) {
        show(*solvedPicture, EffectSprite::kDisappear, 0.0f);
        show(*pressGlow, EffectSprite::kDisappear, 0.0f);
        show(*pressColour, EffectSprite::kDisappear, 0.0f);
        for (auto& g : zoneGlows) show(*g, EffectSprite::kDisappear, 0.0f);
        show(*wrongSign, EffectSprite::kDisappear, 0.0f);
        for (auto& z : zones) show(*z, EffectSprite::kAppear, 0.0f);
        lamp->colour = kZoneColours[0];
    }
    // Equal ends and a finished blend keep the lamp steady on the first colour until a press ends.
    lampStart = lampTarget = kZoneColours[0];
    blend = 1.0f;
    pressTimer = 0.0f;
    wrongTimer = 0.0f;
}

// Starting the timer makes isPressRunning true at once, so the zones still to come in update's
// loop take no click and fade their glow.
bool MiniGame11::pressZone(int zone) {
    pressedZone = static_cast<uint32_t>(zone);
    show(*zones[zone], EffectSprite::kDisappear, 0.2f);
    show(*pressGlow, EffectSprite::kAppear, 0.2f);
    show(*pressColour, EffectSprite::kAppear, 0.2f);
    pressColour->setFrameOffset(0);
    pressColour->colour = kZoneColours[zone];
    pressTimer = kPressSeconds;
    return raiseSoundEvent("");
}

void MiniGame11::endPress() {
    pressTimer = 0.0f;
    show(*pressGlow, EffectSprite::kDisappear, 0.2f);
    show(*pressColour, EffectSprite::kDisappear, 0.0f);
    show(*zones[pressedZone], EffectSprite::kAppear, 0.2f);
    // The blend starts from the colour now shown, so a lamp still changing from the last press
    // does not jump.
    lampStart = lamp->colour;
    blend = 0.0f;
    // Zones are compared by index. With step at 2, pressing zone 2 moves it to 3, while pressing
    // zone 0 sends it to 0 and not to 1.
    if (pressedZone == step) {
        ++step;
        // After the sixth press step is 6, one past the colour table, so the lamp turns white
        // instead of reading a seventh colour.
        if (step < kZones) {
            lampTarget = kZoneColours[step];
        } else {
            lampTarget = 0xFFFFFFFF;
            show(*solvedPicture, EffectSprite::kAppear, 1.0f);
        }
    } else {
        lampTarget = kZoneColours[0];
        step = 0;
        show(*wrongSign, EffectSprite::kAppear, 0.2f);
        wrongTimer = kWrongSeconds;
    }
}

void MiniGame11::update(float dt) {
    if (!beginFrame(dt)) return;
    if (!background) {
        updateWon(dt);
        return;
    }
    takeBoardOrigin();
    const int32_t ox = originX, oy = originY;
    const POINT cursor = MiniGameCursorPosition();
    for (int i = 0; i < kZones; ++i) {
        EffectSprite& glow = *zoneGlows[i];
        if (won == 0 && !isPressRunning() &&
            zones[i]->hitTest(static_cast<float>(cursor.x), static_cast<float>(cursor.y))) {
            if (mouse::hasEvent(kMouseLeftDown)) {
                mouse::consumeEvent(kMouseLeftDown);
                // False means the scene was switched, so the rest of the frame is dropped.
                if (!pressZone(i)) return;
                fadeUnlessAlready(glow, EffectSprite::kDisappear, 0.1f);
            } else {
                fadeUnlessAlready(glow, EffectSprite::kAppear, 0.5f);
            }
        } else {
            fadeUnlessAlready(glow, EffectSprite::kDisappear, 0.2f);
        }
        stand(*zones[i], kZonePlaces[i], ox, oy, dt);
        stand(*zoneGlows[i], kGlowPlaces[i], ox, oy, dt);
    }
    stand(*background, kBackground, ox, oy, dt);
    stand(*solvedPicture, kSolved, ox, oy, dt);

    if (wrongTimer > 0.0f) {
        wrongTimer -= dt;
        if (wrongTimer > 0.0f) show(*wrongSign, EffectSprite::kDisappear, 0.2f);
    }
    stand(*wrongSign, kWrong, ox, oy, dt);

    if (isPressRunning()) {
        pressTimer -= dt;
        const float t = pressTimer;
        if (t <= 0.8f) {
            // Time left becomes a frame offset: 0.7 s gives 12 - 10 = 2, 0.5 s gives 12 - 7 = 5,
            // and 0.1 s gives 11, which ends the press. Zero or less is handled apart, as a
            // negative float must not be cast to unsigned.
            const uint32_t offset = t > 0.0f ? 12u - static_cast<uint32_t>(15.0f * t) : kLastOffset;
            if (offset < kLastOffset) {
                pressGlow->setFrameOffset(offset);
                pressColour->setFrameOffset(offset);
            } else {
                endPress();
            }
        }
    }
    stand(*pressGlow, kPressGlow, ox, oy, dt);
    stand(*pressColour, kPressColour, ox, oy, dt);

    // The blend takes one second and stops at 1, where the lamp holds its target colour.
    blend = std::min(blend + dt, 1.0f);
    lamp->colour = ColorLerp(lampStart, lampTarget, blend);
    stand(*lamp, kLamp, ox, oy, dt);

    // endPress clears the timer, so this can complete the puzzle in the same frame in which the
    // last press ends.
    if (won == 0 && step == kZones && !isPressRunning()) complete(true);
    updateWon(dt);
}

void MiniGame11::render() {
    if (background) {
        background->draw();
        for (int i = 0; i < kZones; ++i) {
            zones[i]->draw();
            zoneGlows[i]->draw();
        }
        lamp->draw();
        pressGlow->draw();
        pressColour->draw();
        wrongSign->draw();
        // Drawn last of the board's sprites, so the solved picture covers the zones and the lamp
        // as it fades in.
        solvedPicture->draw();
    }
    MiniGame::render();
}

}  // namespace nl
