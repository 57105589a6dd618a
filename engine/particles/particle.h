#pragma once
#include <cstdint>

#include "engine/core/scalar_math.h"
#include "engine/core/vector_math.h"

class CParticleEmitter;

// Emitter flag bits; a particle keeps the emitter's flags of its spawn.
constexpr uint32_t kEmitterBurst = 0x001;
constexpr uint32_t kEmitterFlat = 0x002;
constexpr uint32_t kEmitterUpright = 0x004;
constexpr uint32_t kEmitterLocal = 0x008;
constexpr uint32_t kEmitterRandomRotation = 0x010;
constexpr uint32_t kEmitterAdditive = 0x020;
constexpr uint32_t kEmitterPrewarm = 0x040;
constexpr uint32_t kEmitterStretched = 0x080;
constexpr uint32_t kEmitterLimitedRun = 0x100;
constexpr uint32_t kEmitterRandomFrame = 0x200;

// One particle record of an emitter. Records are reused in ring order, so init sets every
// field.
struct alignas(64) Particle {
    // The fields that every step and every vertex build read come first and fill one cache
    // line; the rest are read by a few controllers only.
    CParticleEmitter* emitter = nullptr;
    uint32_t flags = 0;
    uint32_t colour = 0xFFFFFFFFu;
    Vec3 position;
    Vec3 direction;
    float radius = 0.0f;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float age = 0.0f;
    float rotation = 0.0f;
    float speed = 0.0f;
    uint32_t frame = 0;
    Vec3 startPosition;
    float startRadius = 0.0f;
    float startSpeed = 0.0f;
    float animationTime = 0.0f;

    // Takes two draws of the shared generator: the radius first, then the speed.
    void init(CParticleEmitter* owner, uint32_t spawnFlags, Vec3 spawnPosition, Vec3 spawnDirection);
    // Ages, applies the emitter's controllers and moves; false once the lifetime is over.
    // Defined with the emitter.
    inline bool step(float dt);
    // The quad's corners in world space, facing the camera whose world matrix is given
    // (rows right, up, forward, position). Upright quads (0x004) turn towards the global
    // camera instead, whose world matrix is the second argument.
    // Inline: the vertex build calls it for every particle of every frame.
    __attribute__((always_inline)) inline void buildCorners(const Mat4& cameraWorld, const Mat4& globalCameraWorld,
                                                            Vec3 corners[4]) const;
};

// Whether the particle is in local space and its emitter has an owner; the owner's matrix.
const Mat4* ParticleOwnerTransform(const Particle& particle);

namespace particle_detail {

inline Vec3 row(const Mat4& m, int r) {
    return {m.m[r * 4], m.m[r * 4 + 1], m.m[r * 4 + 2]};
}

// Below this squared sine the direction counts as parallel to the camera's up: the cross
// products that span a stretched quad would be too short to normalise.
constexpr float kParallelSine2 = 1e-8f;

}  // namespace particle_detail

inline void Particle::buildCorners(const Mat4& cameraWorld, const Mat4& globalCameraWorld, Vec3 corners[4]) const {
    using particle_detail::row;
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
            if (Vec3Dot(cross, cross) > particle_detail::kParallelSine2) {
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
    Vec3 c0 = u - r, c1 = -u - r, c2 = u + r, c3 = r - u;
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
        c0 = Vec3TransformNormal(c0, m);
        c1 = Vec3TransformNormal(c1, m);
        c2 = Vec3TransformNormal(c2, m);
        c3 = Vec3TransformNormal(c3, m);
    }
    c0 = c0 + position;
    c1 = c1 + position;
    c2 = c2 + position;
    c3 = c3 + position;
    if (flags & kEmitterLocal) {
        if (const Mat4* owner = ParticleOwnerTransform(*this)) {
            c0 = Vec3TransformCoord(c0, *owner);
            c1 = Vec3TransformCoord(c1, *owner);
            c2 = Vec3TransformCoord(c2, *owner);
            c3 = Vec3TransformCoord(c3, *owner);
        }
    }
    corners[0] = c0;
    corners[1] = c1;
    corners[2] = c2;
    corners[3] = c3;
}
