#pragma once
// The hint effect: a ring of 25 glowing sprites turns around the hinted point for four
// seconds, with a centre symbol and, for two-point hints, a turning glow on the second
// point. It starts idle: nothing is drawn before the first show.
#include <cstdint>

#include "engine/core/float_curve.h"
#include "game/ui/atlas_sprite.h"
#include "port/win32/windows.h"

class HintDisplay {
public:
    static constexpr int kTrailCount = 25;
    static constexpr float kHintSeconds = 4.0f;

    HintDisplay();
    HintDisplay(const HintDisplay&) = delete;
    HintDisplay& operator=(const HintDisplay&) = delete;
    virtual ~HintDisplay();

    // One point (second null) or two.
    void show(POINT point, const POINT* second);
    void showGlass(POINT point);
    void showWalk(POINT point);
    // A dt beyond the time left ends the hint at once. Virtual, as the frame's own calls are
    // what a recorder of the frame's order stands in for.
    virtual void update(float dt);
    virtual void draw();

    bool isRunning() const { return timer >= 0.0f; }

    AtlasSprite trail[kTrailCount];
    float trailAngle[kTrailCount] = {};
    float trailAge[kTrailCount] = {};
    AtlasSprite centre, glow;
    FloatCurve scaleCurve, trailAlphaCurve;
    float timer = -1.0f;
    POINT point{0, 0};
    bool centreShown = false, glowShown = false;

private:
    void begin(POINT at, uint32_t trailFrame);
};
