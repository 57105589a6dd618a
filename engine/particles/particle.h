#pragma once
#include <cstdint>

#include "engine/core/vector_math.h"

class CParticleEmitter;

// One particle record of an emitter. Records are reused in ring order, so init sets every
// field.
struct Particle {
    CParticleEmitter* emitter = nullptr;
    uint32_t flags = 0;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t frame = 0;
    Vec3 startPosition;
    Vec3 position;
    Vec3 direction;
    float radius = 0.0f;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float startRadius = 0.0f;
    float age = 0.0f;
    float rotation = 0.0f;
    float speed = 0.0f;
    float startSpeed = 0.0f;
    float animationTime = 0.0f;

    // Takes two draws of the shared generator: the radius first, then the speed.
    void init(CParticleEmitter* owner, uint32_t spawnFlags, Vec3 spawnPosition, Vec3 spawnDirection);
    // Ages, applies the emitter's controllers and moves; false once the lifetime is over.
    bool step(float dt);
    // The quad's corners in world space, facing the camera whose world matrix is given
    // (rows right, up, forward, position). Upright quads (0x004) turn towards the global
    // camera instead, whose world matrix is the second argument.
    void buildCorners(const Mat4& cameraWorld, const Mat4& globalCameraWorld, Vec3 corners[4]) const;
};
