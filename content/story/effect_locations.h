#pragma once
// Views with an effect of their own on top of the location's frame: the pulsing spirits of
// "loc04", the fog of "loc07", the jittering noise of "loc10" and the growing medallion of
// "loc16". Each is read by its scene like a plain location.
#include <cstdint>

#include "game/world/location.h"

namespace nl {

// The opacity of a pulse from b at the clip's start to a at its middle and back, at time t
// of a clip of length duration; b for a clip without length.
uint8_t PulseAlpha(float t, float duration, int a, int b);

class Location04 : public Location {
public:
    explicit Location04(Scene* owner) : Location("loc04", owner) {}
    void update(float dt) override;
};

class Location07 : public Location {
public:
    static constexpr float kFogStart = 15.0f;
    static constexpr float kFogEnd = 34.0f;
    static constexpr uint32_t kFogColour = 0xFFC7C2C7u;

    explicit Location07(Scene* owner) : Location("loc07", owner) {}
    void applyLighting(RenderQueueEntry& item) override;
};

class Location10 : public Location {
public:
    static constexpr int kNoisePairs = 10;

    explicit Location10(Scene* owner) : Location("loc10", owner) {}
    void update(float dt) override;
};

class Location16 : public Location {
public:
    // The medallion's time at which it reaches its full size.
    static constexpr float kGrowSeconds = 4.66f;

    explicit Location16(Scene* owner) : Location("loc16", owner) {}
    void start() override;
    void update(float dt) override;

    float medallionTime = 0.0f;
};

}  // namespace nl
