/*
 * Gives a reused particle record its birth state from the emitter's parameters, and finds the
 * owner's matrix for a particle in local space. That lookup goes by the flags copied at spawn, not
 * by the emitter's present ones.
 */
#include "engine/particles/particle.h"

#include "engine/core/random.h"
#include "engine/core/scalar_math.h"
#include "engine/particles/particle_emitter.h"

void Particle::init(CParticleEmitter* owner, uint32_t spawnFlags, Vec3 spawnPosition, Vec3 spawnDirection) {
    const EmitterParams& p = owner->params();
    emitter = owner;
    flags = spawnFlags;
    colour = 0xFFFFFFFFu;
    frame = 0;
    startPosition = spawnPosition;
    position = spawnPosition;
    direction = spawnDirection;
    float g = randomFloat();
    radius = p.startRadiusFrom + g * (p.startRadiusTo - p.startRadiusFrom);
    float h = randomFloat();
    speed = p.startSpeedFrom + h * (p.startSpeedTo - p.startSpeedFrom);
    // Controllers scale these birth values afresh at each step, so their factors do not pile up.
    startRadius = radius;
    startSpeed = speed;
    widthScale = p.widthScale;
    heightScale = p.heightScale;
    age = 0.0f;
    rotation = 0.0f;
    animationTime = 0.0f;
}


const Mat4* ParticleOwnerTransform(const Particle& particle) {
    return (particle.flags & kEmitterLocal) && particle.emitter ? particle.emitter->ownerMatrix() : nullptr;
}
