#pragma once
#include <cstdint>

#include "engine/core/vector_math.h"

namespace zephra::video {

class Light {
public:
    static constexpr uint32_t kOmni = 0;
    static constexpr uint32_t kDirectional = 1;

    virtual ~Light();

    uint32_t type = kOmni;
    uint32_t colour = 0xFFFFFF;  // 0xRRGGBB

protected:
    explicit Light(uint32_t lightType) : type(lightType) {}
};

class OmniLight : public Light {
public:
    OmniLight() : Light(kOmni) {}

    Vec3 position;
    float unused0 = 0.0f;
    float unused1 = 0.0f;
    float range = 0.0f;
};

class DirectionalLight : public Light {
public:
    DirectionalLight() : Light(kDirectional) { direction.x = 1.0f; }

    // Stores v scaled to unit length by the engine's approximate square root; a zero
    // vector is stored as it is rather than as a direction of NaNs.
    void setDirection(const Vec3& v);

    Vec3 direction;
    float unused0 = 0.0f;
    float unused1 = 1.0f;
};

}  // namespace zephra::video
