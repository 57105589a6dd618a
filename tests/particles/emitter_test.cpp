/*
 * Checks the running emitter: spawning, ageing, movement, colours, vertices, run modes and the
 * corners a Particle builds for each orientation. Most tests load a small EmitterSpec, call
 * setActive(true), step with update() and read back live particles and vertices. Where random
 * values matter, a Draws object replays the same seed, so the expected numbers depend on the order
 * in which a spawn takes its draws. Specs that set neither lifetime nor particle count get 1 s and
 * ten particles, a spawn interval of 1/11 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scalar_math.h"
#include "engine/particles/particle_emitter.h"
#include "engine/video/textures_manager.h"
#include "tests/particles/particle_test_support.h"

using namespace particles_test;
using fixtures::EmitterSpec;

namespace {

void expectVec(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

Vec3 corner(const ParticleVertex& v) {
    return {v.x, v.y, v.z};
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Two particles of a box emitter followed through two updates, against the spawn and step
// formulas applied by hand to the generator's draws.
TEST(ParticleEmitter, TwoParticlesFollowTheSpawnAndStepFormulas) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.width = 2.0f;
    spec.height = 4.0f;
    spec.depth = 6.0f;
    spec.maxLifetime = 1.1f;
    spec.maxParticles = 10;
    spec.startSpeedFrom = 1.0f;
    spec.startSpeedTo = 3.0f;
    spec.startRadiusFrom = 0.5f;
    spec.startRadiusTo = 1.5f;
    spec.widthScale = 2.0f;
    spec.heightScale = 1.0f;
    spec.controllers = {fixtures::colorerCtrl(0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0.5f)};
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setPosition({10.0f, 20.0f, 30.0f});
    setRandomSeed(12345);
    // Replays the generator from the same seed. Expected values match only if the test takes its
    // draws in the emitter's order.
    Draws draws{12345};
    emitter.setActive(true);

    struct Expected {
        Vec3 position;
        float radius, speed;
    };
    auto spawn = [&] {
        // A spawn draws depth first, then height, then width, so the first draw lands in z and the
        // third in x. A third draw of 0.75 gives x = 10 + 0.25 * 2 = 10.5. Radius and speed
        // follow, one draw each. Separate declarations fix the draw order, which operands of a
        // single expression would not.
        float a = draws.next(), b = draws.next(), c = draws.next();
        Expected e;
        e.position = {10.0f + (c - 0.5f) * 2.0f, 20.0f + (b - 0.5f) * 4.0f, 30.0f + (a - 0.5f) * 6.0f};
        e.radius = 0.5f + draws.next() * 1.0f;
        e.speed = 1.0f + draws.next() * 2.0f;
        return e;
    };

    // The interval is 1.1 / 11 = 0.1 s: 0.15 s spawns one and leaves 0.05 s.
    emitter.update(0.15f, kIdentityCamera);
    Expected first = spawn();
    // A new particle moves for the whole step it is born in, 0.15 s, not only for the time since
    // its interval ran out.
    first.position.y += first.speed * 0.15f;
    ASSERT_EQ(emitter.liveCount(), 1u);
    EXPECT_NEAR(emitter.spawnTimer(), 0.05f, 1e-6f);
    expectVec(emitter.liveParticle(0)->position, first.position);

    emitter.update(0.1f, kIdentityCamera);
    Expected second = spawn();
    first.position.y += first.speed * 0.1f;
    second.position.y += second.speed * 0.1f;
    ASSERT_EQ(emitter.liveCount(), 2u);
    // Equal seeds mean that exactly ten draws were made, five per particle, and that moving and
    // colouring drew nothing.
    EXPECT_EQ(randomSeed(), draws.seed);
    const Particle& p1 = *emitter.liveParticle(0);
    const Particle& p2 = *emitter.liveParticle(1);
    expectVec(p1.position, first.position);
    expectVec(p2.position, second.position);
    EXPECT_FLOAT_EQ(p1.radius, first.radius);
    EXPECT_FLOAT_EQ(p2.speed, second.speed);

    // Colour blend weights: w = trunc(256 (0.5 - t) / 0.5) with t = age / 1.1, towards birth.
    auto blended = [](float age) {
        // Holds only for the first half of a life, t up to 0.5. For age 0.25: t = 0.227, w = 139,
        // red = (117 * 255) >> 8 = 116 and blue = (139 * 255) >> 8 = 138, so the colour is
        // 0xFF74008A.
        float t = age / 1.1f;
        uint32_t w = static_cast<uint32_t>(256.0f * (0.5f - t) / 0.5f);
        uint32_t red = ((256 - w) * 255) >> 8, blue = (w * 255) >> 8;
        return 0xFF000000u | (red << 16) | blue;
    };
    EXPECT_EQ(p1.colour, blended(0.25f));
    EXPECT_EQ(p2.colour, blended(0.1f));

    // Facing the identity camera: R = (hw, 0, 0), U = (0, hh, 0); the quads are 2 r wide, r high.
    const ParticleVertex* v = emitter.vertices();
    // The scales give full sizes in units of the radius, so the half sizes are r * 2 / 2 and r * 1
    // / 2.
    float hw = first.radius, hh = first.radius * 0.5f;
    expectVec(corner(v[0]), first.position + Vec3{-hw, hh, 0.0f});
    expectVec(corner(v[1]), first.position + Vec3{-hw, -hh, 0.0f});
    expectVec(corner(v[2]), first.position + Vec3{hw, hh, 0.0f});
    expectVec(corner(v[5]), first.position + Vec3{hw, -hh, 0.0f});
    EXPECT_EQ(v[3].x, v[2].x);
    EXPECT_EQ(v[4].y, v[1].y);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i].colour, p1.colour);
    EXPECT_EQ(v[6].colour, p2.colour);
    // Without a frames holder every texture coordinate is 0.
    EXPECT_EQ(v[2].u, 0.0f);
    EXPECT_EQ(v[5].v, 0.0f);
    // The box holds the second and third corner of each quad.
    float hw2 = second.radius;
    EXPECT_FLOAT_EQ(emitter.boundsMin.x, std::min(first.position.x - hw, second.position.x - hw2));
    EXPECT_FLOAT_EQ(emitter.boundsMax.x, std::max(first.position.x + hw, second.position.x + hw2));
}

TEST(ParticleEmitter, SpawnTimerTakesOneIntervalPerParticle) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.maxParticles = 10;
    spec.maxLifetime = 1.1f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    EXPECT_NEAR(emitter.spawnInterval(), 0.1f, 1e-7f);
    emitter.setActive(true);
    emitter.update(0.35f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 3u);
    EXPECT_NEAR(emitter.spawnTimer(), 0.05f, 1e-6f);
    // A large step spawns up to the limit and then empties the timer.
    emitter.update(5.0f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 0u);  // all ten spawned and aged past their lifetime
    // The timer held 5.05 s, enough for 50 intervals, but only seven records were free. Emptying
    // it keeps that backlog from spawning in later frames.
    EXPECT_EQ(emitter.spawnTimer(), 0.0f);
}

TEST(ParticleEmitter, InactiveEmitterLetsItsParticlesDieOut) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.maxLifetime = 1.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    emitter.update(0.5f, kIdentityCamera);
    uint32_t alive = emitter.liveCount();
    ASSERT_GT(alive, 0u);
    emitter.setActive(false);
    emitter.update(0.3f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), alive);
    emitter.update(0.3f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 0u);
}

// A burst waits for a step longer than zero: the update by 0 spawns nothing and leaves the emitter
// active. The next one fills all 64 records, although 0.01 s is shorter than the normal interval
// of 2 / 65 s, and switches the emitter off.
TEST(ParticleEmitter, BurstFillsEveryParticleOnceAndSwitchesOff) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.flags = kEmitterBurst;
    spec.maxParticles = 64;
    spec.maxLifetime = 2.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    emitter.update(0.0f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 0u);
    EXPECT_TRUE(emitter.active());
    emitter.update(0.01f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 64u);
    EXPECT_FALSE(emitter.active());
    emitter.update(2.0f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 0u);
}

TEST(ParticleEmitter, LimitedRunStopsAfterTwiceTheLifetime) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.flags = kEmitterLimitedRun;
    spec.maxLifetime = 2.0f;
    spec.maxParticles = 20;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    // 0.25 has an exact binary form, so 16 steps add up to exactly 4.0 and the strict comparison
    // with twice the lifetime is tested at its edge.
    for (int i = 0; i < 16; ++i) emitter.update(0.25f, kIdentityCamera);
    EXPECT_TRUE(emitter.active());  // 4.0 s have not exceeded 4.0 s
    emitter.update(0.25f, kIdentityCamera);
    EXPECT_FALSE(emitter.active());
    // Switching off resets the run time but keeps the live particles, which are gone after one
    // more lifetime, eight steps.
    EXPECT_EQ(emitter.runTime(), 0.0f);
    EXPECT_GT(emitter.liveCount(), 0u);
    for (int i = 0; i < 8; ++i) emitter.update(0.25f, kIdentityCamera);
    EXPECT_EQ(emitter.liveCount(), 0u);
}

TEST(ParticleEmitter, PrewarmRuns256StepsOverTwiceTheLifetime) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.flags = kEmitterPrewarm | kEmitterLimitedRun;
    spec.maxLifetime = 1.0f;
    spec.maxParticles = 10;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    // setActive(true) itself runs the warm-up, before any update(). Each step is 2 * 1.0 / 256 =
    // 0.0078125 s, and the steps count towards the limited run.
    emitter.setActive(true);
    // 256 x 0.0078125 = 2.0 exactly: the run time reached the limit without passing it.
    EXPECT_TRUE(emitter.active());
    EXPECT_EQ(emitter.runTime(), 2.0f);
    // Every particle has aged by whole steps and is younger than its lifetime.
    ASSERT_GT(emitter.liveCount(), 0u);
    for (uint32_t i = 0; i < emitter.liveCount(); ++i) {
        float steps = emitter.liveParticle(i)->age / 0.0078125f;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f);
        EXPECT_LT(emitter.liveParticle(i)->age, 1.0f);
    }
    emitter.update(0.001f, kIdentityCamera);
    EXPECT_FALSE(emitter.active());

    // Switching off never pre-warms.
    CParticleEmitter quiet;
    ASSERT_TRUE(files.loadBinary(quiet, spec));
    quiet.setActive(false);
    EXPECT_EQ(quiet.liveCount(), 0u);
}

TEST(ParticleEmitter, ZeroStepOnlyRebuildsTheVertices) {
    EmitterFiles files;
    EmitterSpec spec;
    // Gravity would change the direction if the zero step ran the controllers.
    spec.controllers = {fixtures::gravityCtrl(3.0f)};
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    emitter.update(0.25f, kIdentityCamera);
    ASSERT_GT(emitter.liveCount(), 0u);
    // Copied by value, because update() changes the record in place.
    Particle before = *emitter.liveParticle(0);
    uint32_t seed = randomSeed();
    // A camera turned half a turn about y: its right row is -x.
    Mat4 turned;
    turned(0, 0) = -1.0f;
    turned(2, 2) = -1.0f;
    emitter.update(0.0f, turned);
    const Particle& after = *emitter.liveParticle(0);
    EXPECT_EQ(after.age, before.age);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.direction, before.direction);
    EXPECT_EQ(randomSeed(), seed);
    // Vertex 0 is the left corner, centre minus right times half the width. With right = -x it
    // lands on the +x side, which shows the vertices were rebuilt for the new camera.
    EXPECT_FLOAT_EQ(emitter.vertices()[0].x, before.position.x + before.radius * 0.5f);
}

TEST(ParticleEmitter, MovementIsCappedByMaxSpeedThroughTheFastRoot) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.startSpeedFrom = spec.startSpeedTo = 10.0f;
    spec.maxSpeed = 5.0f;
    spec.maxLifetime = 10.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    emitter.update(1.0f, kIdentityCamera);
    ASSERT_GT(emitter.liveCount(), 0u);
    emitter.setActive(false);
    Particle& p = *emitter.liveParticle(0);
    Vec3 start = p.position;
    // At speed 10 the particle would move 1.0 in 0.1 s; the cap of 5 allows 0.5. The tolerance of
    // 0.01 leaves room for the approximate root.
    emitter.update(0.1f, kIdentityCamera);
    float moved = p.position.y - start.y;
    EXPECT_NEAR(moved, 0.5f, 0.01f);
}

TEST(ParticleEmitter, SpawnFollowsTheOwnerUnlessLocal) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.maxLifetime = 10.0f;
    spec.startSpeedFrom = spec.startSpeedTo = 0.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    Mat4 owner;  // z axis pointing along +x, placed at (5, 6, 7)
    owner(2, 0) = 1.0f;
    owner(2, 2) = 0.0f;
    owner(3, 0) = 5.0f;
    owner(3, 1) = 6.0f;
    owner(3, 2) = 7.0f;
    emitter.owner = &owner;
    emitter.setPosition({1.0f, 1.0f, 1.0f});
    emitter.setActive(true);
    emitter.update(1.0f, kIdentityCamera);
    ASSERT_GT(emitter.liveCount(), 0u);
    // The owner's translation is added to the emitter position without turning it: (5, 6, 7) + (1,
    // 1, 1). The direction is the owner's z axis.
    expectVec(emitter.liveParticle(0)->position, {6.0f, 7.0f, 8.0f});
    expectVec(emitter.liveParticle(0)->direction, {1.0f, 0.0f, 0.0f});

    spec.flags = kEmitterLocal;
    CParticleEmitter local;
    ASSERT_TRUE(files.loadBinary(local, spec));
    local.owner = &owner;
    local.setPosition({1.0f, 1.0f, 1.0f});
    local.setActive(true);
    local.update(1.0f, kIdentityCamera);
    ASSERT_GT(local.liveCount(), 0u);
    // A local particle is stored in the owner's space: it starts at the origin, without the
    // emitter position, and points along +y.
    expectVec(local.liveParticle(0)->position, {0.0f, 0.0f, 0.0f});
    expectVec(local.liveParticle(0)->direction, {0.0f, 1.0f, 0.0f});
    // Local quads are carried by the owner when built: centre (0,0,0) lands on (5,6,7).
    const ParticleVertex* v = local.vertices();
    // Vertices 1 and 2 are opposite corners, so their midpoint is the quad's centre whatever its
    // size.
    EXPECT_NEAR((v[1].x + v[2].x) * 0.5f, 5.0f, 1e-5f);
    EXPECT_NEAR((v[1].y + v[2].y) * 0.5f, 6.0f, 1e-5f);
    EXPECT_NEAR((v[1].z + v[2].z) * 0.5f, 7.0f, 1e-5f);
}

TEST(ParticleEmitter, StartAngleRotatesTheDirectionWithThreeMoreDraws) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.startDirAngle = 0.5f;
    spec.flags = kEmitterRandomRotation;
    spec.startSpeedFrom = spec.startSpeedTo = 0.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    setRandomSeed(777);
    Draws draws{777};
    emitter.setActive(true);
    emitter.update(0.1f, kIdentityCamera);  // interval 1/11 s: one particle
    ASSERT_EQ(emitter.liveCount(), 1u);
    // The order is three draws for the position, three for the axis, one each for radius and
    // speed, and last the spin. Speed takes its draw even though its range is a single value, so
    // it has to be skipped here too.
    for (int i = 0; i < 3; ++i) draws.next();
    float d = draws.next(), e = draws.next(), f = draws.next();
    draws.next();
    draws.next();
    float spin = draws.next();
    // The axis draws fill z, y and x in turn, each mapped from 0..1 to -1..1: a draw of 0.75 gives
    // 0.5.
    Vec3 expected = Vec3TransformCoord({0, 1, 0}, Mat4RotationAxis({2 * f - 1, 2 * e - 1, 2 * d - 1}, 0.5f));
    const Particle& p = *emitter.liveParticle(0);
    expectVec(p.direction, expected);
    EXPECT_FLOAT_EQ(p.rotation, spin * 2.0f * kPi);
    EXPECT_EQ(randomSeed(), draws.seed);
}

TEST(ParticleEmitter, RecordsAreReusedWithoutTouchingLiveParticles) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.maxParticles = 4;
    spec.maxLifetime = 1.0f;
    spec.startSpeedFrom = spec.startSpeedTo = 1.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    for (int frame = 0; frame < 200; ++frame) {
        // 0.037 divides neither the 0.2 s interval nor the 1 s lifetime, so births and deaths fall
        // at varying points. The 200 frames cover 7.4 s, enough to reuse the four records several
        // times.
        emitter.update(0.037f, kIdentityCamera);
        ASSERT_LE(emitter.liveCount(), 4u);
        for (uint32_t i = 0; i < emitter.liveCount(); ++i) {
            const Particle* p = emitter.liveParticle(i);
            for (uint32_t k = i + 1; k < emitter.liveCount(); ++k) ASSERT_NE(p, emitter.liveParticle(k));
            // A particle's height is its age times its speed: a reused record would break it.
            ASSERT_NEAR(p->position.y, p->age, 1e-4f);
        }
    }
}

// Corners for each orientation, against the axis table worked out by hand.
TEST(ParticleCorners, OrientationModes) {
    // buildCorners() is called directly, with no file, update or vertex buffer. Corners are 0 top
    // left, 1 bottom left, 2 top right and 3 bottom right, the last being index 5 in the vertex
    // list.
    CParticleEmitter emitter;
    Particle p;
    p.emitter = &emitter;
    p.radius = 2.0f;
    p.widthScale = 1.0f;
    p.heightScale = 2.0f;  // hw 1, hh 2
    p.position = {10.0f, 0.0f, 0.0f};
    Vec3 c[4];
    Mat4 camera;  // identity: right x, up y, forward z

    p.flags = 0;
    p.buildCorners(camera, camera, c);
    expectVec(c[0], {9.0f, 2.0f, 0.0f});
    expectVec(c[3], {11.0f, -2.0f, 0.0f});

    p.flags = kEmitterFlat;
    p.buildCorners(camera, camera, c);
    expectVec(c[0], {9.0f, 0.0f, 2.0f});
    expectVec(c[1], {9.0f, 0.0f, -2.0f});
    // A quarter turn in the XZ plane: (x, z) -> (x cos + z sin, -x sin + z cos).
    p.rotation = kPi / 2;
    p.buildCorners(camera, camera, c);
    // Corner 0 has the offset (-1, 2) in x and z, which the quarter turn takes to (2, 1).
    expectVec(c[0], {10.0f + 2.0f, 0.0f, 1.0f});
    // The cases below share this particle, so the rotation must be taken off again.
    p.rotation = 0.0f;

    // Upright quads turn with the global camera, not the one given.
    Mat4 global;
    global(0, 0) = 0.0f;
    global(0, 2) = -2.0f;  // right (0, 0, -2) normalised to (0, 0, -1)
    global(2, 0) = 1.0f;
    global(2, 2) = 0.0f;
    p.flags = kEmitterUpright;
    p.buildCorners(camera, global, c);
    // Corner 0 is centre - right + 2 up: (10, 0, 0) + (0, 0, 1) + (0, 2, 0). Turned with the
    // camera argument instead, it would be (9, 2, 0).
    expectVec(c[0], {10.0f, 2.0f, 1.0f});
    expectVec(c[2], {10.0f, 2.0f, -1.0f});

    // Stretched along +x: R = hh x direction, U = hw x t with t = (0, 1, 0).
    p.flags = kEmitterStretched;
    // The height runs along the direction, so hh = 2 puts corner 0 at x = 10 - 2, and hw = 1 gives
    // its y.
    p.direction = {3.0f, 0.0f, 0.0f};
    p.buildCorners(camera, camera, c);
    // The direction's length 3 goes through the fast root: close, not exact.
    expectVec(c[0], {10.0f - 2.0f, 1.0f, 0.0f}, 1e-3f);
    expectVec(c[2], {10.0f + 2.0f, 1.0f, 0.0f}, 1e-3f);
}

// Rain falls along the camera's up axis (either way): the cross products vanish, and the
// quad falls back to facing the camera instead of producing NaN corners.
TEST(ParticleCorners, StretchedAlongCameraUpFallsBackWithoutNaN) {
    CParticleEmitter emitter;
    Particle p;
    p.emitter = &emitter;
    p.radius = 1.0f;
    p.flags = kEmitterStretched;
    Mat4 camera;
    Vec3 billboard[4];
    p.flags = 0;
    p.buildCorners(camera, camera, billboard);
    p.flags = kEmitterStretched;
    // Both ways along up, one longer than a unit, one almost parallel, and no direction at all.
    // Each must give the plain quad built above.
    const Vec3 directions[] = {{0, -1, 0}, {0, 1, 0}, {0, -5, 0}, {1e-7f, -1, 0}, {0, 0, 0}};
    for (Vec3 d : directions) {
        p.direction = d;
        Vec3 c[4];
        p.buildCorners(camera, camera, c);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(finite(c[i])) << d.x << " " << d.y;
            expectVec(c[i], billboard[i]);
        }
    }
    // A slanted drop still stretches.
    p.direction = {0.1f, -1.0f, 0.0f};
    Vec3 c[4];
    p.buildCorners(camera, camera, c);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(finite(c[i]));
    EXPECT_GT(std::fabs(c[0].y - c[1].y), 0.0f);
}

TEST(ParticleEmitter, TextureCoordinatesComeFromTheFrameAndClampToTheLast) {
    EmitterFiles files;
    TgaReader reader;
    fixtures::FramesDescriptionSpec frames;
    frames.frames = {{0, 0, 32, 32}, {32, 16, 64, 48}};
    // The spec names only sparks.tga; the frame rectangles are provided under the same base name
    // with a .dat ending.
    files.provider.add("sparks.dat", fixtures::framesDescription(frames));
    files.provider.add("sparks.tga", solidTgaBytes(128, 64, 0xFFFFFFFFu));
    EmitterSpec spec;
    spec.maxLifetime = 10.0f;
    spec.framesHolder = "sparks.tga";
    spec.frame = 1;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    ASSERT_NE(emitter.framesHolder(), nullptr);
    ASSERT_NE(emitter.framesHolder()->texture, nullptr);
    EXPECT_EQ(emitter.params().frame, 1u);
    emitter.setActive(true);
    emitter.update(1.0f, kIdentityCamera);  // the interval is 10 / 11 s
    ASSERT_EQ(emitter.liveCount(), 1u);
    const ParticleVertex* v = emitter.vertices();
    // Frame 1 is x 32, y 16, width 64, height 48 in a 128 by 64 texture: u runs from 32 to 32 + 64
    // = 96 texels, v from 16 to 16 + 48 = 64.
    EXPECT_FLOAT_EQ(v[0].u, 32.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[0].v, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[5].u, 96.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);
    EXPECT_FLOAT_EQ(v[1].v, 1.0f);
    EXPECT_FLOAT_EQ(v[2].u, 96.0f / 128.0f);

    // Index 9 of a two-frame holder shows frame 1.
    emitter.liveParticle(0)->frame = 9;
    // The zero step rebuilds the texture coordinates without ageing the particle; v, taken
    // earlier, is read again and so relies on the vertices staying in place.
    emitter.update(0.0f, kIdentityCamera);
    EXPECT_FLOAT_EQ(v[0].u, 32.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);

    // The holder's texture reference goes with the emitter's content.
    EXPECT_EQ(zephra::video::texturesmanager::referenceCount("sparks.tga"), 1);
    emitter.clear();
    EXPECT_EQ(zephra::video::texturesmanager::referenceCount("sparks.tga"), 0);
}

TEST(ParticleEmitter, RandomFrameDrawsFromTheIntegerGenerator) {
    EmitterFiles files;
    EmitterSpec spec;
    spec.flags = kEmitterRandomFrame;
    spec.maxLifetime = 10.0f;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    auto* holder = new CFramesHolder;
    FramesHolderFrame frames[5] = {};
    holder->setFrames(frames, 5);
    emitter.adoptFramesHolder(holder, 0);
    setRandomSeed(99);
    Draws draws{99};
    emitter.setActive(true);
    emitter.update(1.0f, kIdentityCamera);
    ASSERT_EQ(emitter.liveCount(), 1u);
    // Five draws for position, radius and speed come first. The frame then takes one more
    // generator step and uses the bits above the low 16: a value of 7 there gives frame 7 % 5 = 2.
    for (int i = 0; i < 5; ++i) draws.next();
    uint32_t seed = randomStep(draws.seed);
    EXPECT_EQ(emitter.liveParticle(0)->frame, (seed >> 16) % 5);
    EXPECT_EQ(randomSeed(), seed);
}
