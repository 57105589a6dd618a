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
    startRadius = radius;
    startSpeed = speed;
    widthScale = p.widthScale;
    heightScale = p.heightScale;
    age = 0.0f;
    rotation = 0.0f;
    animationTime = 0.0f;
}

bool Particle::step(float dt) {
    const EmitterParams& p = emitter->params();
    age += dt;
    if (age >= p.maxLifetime) return false;
    uint32_t n = emitter->controllerCount();
    for (uint32_t i = 0; i < n; ++i) emitter->controller(i)->apply(*this, dt);
    Vec3 movement = direction * (speed * dt);
    float length = FastSqrt(Vec3Dot(movement, movement));
    float most = p.maxSpeed * dt;
    if (length > most) movement = movement * (most / length);
    position = position + movement;
    return true;
}

namespace {

Vec3 row(const Mat4& m, int r) {
    return {m.m[r * 4], m.m[r * 4 + 1], m.m[r * 4 + 2]};
}

// Below this squared sine the direction counts as parallel to the camera's up: the cross
// products that span a stretched quad would be too short to normalise.
constexpr float kParallelSine2 = 1e-8f;

}  // namespace

void Particle::buildCorners(const Mat4& cameraWorld, const Mat4& globalCameraWorld, Vec3 corners[4]) const {
    float hw = radius * widthScale * 0.5f;
    float hh = radius * heightScale * 0.5f;
    Vec3 r, u, axis;
    bool flatAxis = false;
    if (flags & kEmitterFlat) {
        r = {hw, 0.0f, 0.0f};
        u = {0.0f, 0.0f, hh};
        flatAxis = true;
    } else if (flags & kEmitterUpright) {
        Vec3 right = row(globalCameraWorld, 0);
        Vec3 forward = row(globalCameraWorld, 2);
        r = Vec3Normalize({right.x, 0.0f, right.z}) * hw;
        u = {0.0f, hh, 0.0f};
        axis = Vec3Normalize({forward.x, 0.0f, forward.z});
    } else {
        Vec3 up = row(cameraWorld, 1);
        axis = row(cameraWorld, 2);
        bool stretched = false;
        if (flags & kEmitterStretched) {
            Vec3 d = Vec3Normalize(direction);
            Vec3 cross = Vec3Cross(d, Vec3Normalize(up));
            if (Vec3Dot(cross, cross) > kParallelSine2) {
                Vec3 s = Vec3Normalize(cross);
                Vec3 t = Vec3Normalize(Vec3Cross(s, d));
                r = Vec3Cross(t, s) * hh;
                u = t * hw;
                stretched = true;
            }
        }
        if (!stretched) {
            r = row(cameraWorld, 0) * hw;
            u = up * hh;
        }
    }
    corners[0] = u - r;
    corners[1] = -u - r;
    corners[2] = u + r;
    corners[3] = r - u;
    if (rotation != 0.0f) {
        Mat4 m;
        if (flatAxis) {
            float s, c;
            SinCos(rotation, &s, &c);
            m(0, 0) = c;
            m(2, 2) = c;
            m(0, 2) = -s;
            m(2, 0) = s;
        } else {
            m = Mat4RotationAxis(axis, rotation);
        }
        for (int i = 0; i < 4; ++i) corners[i] = Vec3TransformNormal(corners[i], m);
    }
    bool local = (flags & kEmitterLocal) && emitter && emitter->owner;
    for (int i = 0; i < 4; ++i) {
        corners[i] = corners[i] + position;
        if (local) corners[i] = Vec3TransformCoord(corners[i], *emitter->owner);
    }
}
