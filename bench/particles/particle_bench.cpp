// Four emitters of 512 particles updated and built into vertices once per frame, against the
// same work written as one plain loop over a particle array. The ratio printed last is per
// live particle, from interleaved rounds on this thread's CPU clock.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/interleaved_rounds.h"
#include "engine/core/random.h"
#include "engine/core/scalar_math.h"
#include "engine/particles/particle_emitter.h"
#include "tests/fixtures/emitter_writer.h"
#include "tests/fixtures/registered_files.h"

namespace {

// Two versions of the same particle work are set up alike and timed: EmitterSet drives
// CParticleEmitter objects, and PlainSet drives the handwritten PlainEmitter. Both constructors
// seed the random generator and simulate four seconds, so that measuring starts in the steady
// state. After that, step() advances a set by one frame and adds its live counts to a running
// total. The registered benchmarks build sets of their own, while main() builds another pair,
// counts one frame's particles and divides them out of the timing ratio.
constexpr int kEmitters = 4;
constexpr uint32_t kParticles = 512;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kLifetime = 2.0f;
constexpr float kGravity = 0.5f;

fixtures::EmitterSpec smoke() {
    fixtures::EmitterSpec spec;
    spec.width = spec.height = spec.depth = 1.0f;
    spec.maxLifetime = kLifetime;
    spec.maxSpeed = 10.0f;
    spec.startSpeedFrom = 0.5f;
    spec.startSpeedTo = 1.5f;
    spec.startRadiusFrom = 0.2f;
    spec.startRadiusTo = 0.4f;
    spec.maxParticles = kParticles;
    spec.controllers = {fixtures::gravityCtrl(kGravity), fixtures::alphaCtrl(0, 255, 0, 0.5f, 0.5f)};
    return spec;
}

Mat4 camera() {
    Mat4 m;  // looking along +z from (0, 1, -10)
    m(3, 1) = 1.0f;
    m(3, 2) = -10.0f;
    return m;
}

struct EmitterSet {
    // Declared before the emitters, so it is constructed before them and destroyed after them.
    fixtures::RegisteredFiles provider;
    std::vector<CParticleEmitter> emitters = std::vector<CParticleEmitter>(kEmitters);
    Mat4 cam = camera();
    uint64_t particles = 0;

    EmitterSet() {
        // The name has to be registered before the loop below loads it.
        provider.add("smoke.emt", fixtures::emitterBinary(smoke()));
        setRandomSeed(1);
        for (int i = 0; i < kEmitters; ++i) {
            emitters[i].Load("smoke.emt");
            emitters[i].setPosition({static_cast<float>(i) * 3.0f, 0.0f, 0.0f});
            emitters[i].setActive(true);
            // 240 steps of 1/60 s make 4 s, two full lifetimes, so the first particles have died
            // and been replaced before anything is timed.
            for (int k = 0; k < 240; ++k) emitters[i].update(kDt, cam);
        }
    }
    bool step() {
        for (CParticleEmitter& e : emitters) {
            e.update(kDt, cam);
            particles += e.liveCount();
        }
        benchmark::DoNotOptimize(emitters[0].vertices());
        return emitters[0].liveCount() > 0;
    }
};

void EmitterUpdate(benchmark::State& state) {
    EmitterSet set;
    for (auto _ : state) set.step();
    // The set's total grows over all iterations, so dividing by them gives the average live
    // particles per frame.
    state.counters["particles"] = static_cast<double>(set.particles) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(set.particles));
}

// The baseline: one array per emitter, the same spawning, controllers, movement and quads
// written inline. Its parameters are data, as the emitter's are, so that neither side gets
// divisions folded into constants.
struct PlainParams {
    float lifetime, maxSpeed, gravity;
    float speedFrom, speedTo, radiusFrom, radiusTo;
    float alphaBirth, alphaPeak, alphaDeath, peakTime, peakDuration;
};

PlainParams plainParams() {
    fixtures::EmitterSpec spec = smoke();
    // Most values are read back from smoke(), but the last five repeat by hand the numbers it
    // passes to alphaCtrl. A change to one has to be made in the other.
    PlainParams p{spec.maxLifetime, spec.maxSpeed, kGravity, spec.startSpeedFrom, spec.startSpeedTo,
                  spec.startRadiusFrom, spec.startRadiusTo, 0.0f, 255.0f, 0.0f, 0.5f, 0.5f};
    // Makes the values opaque to the optimiser, which could otherwise trace them back to the
    // constants above.
    benchmark::DoNotOptimize(p);
    return p;
}

struct PlainParticle {
    Vec3 position, direction;
    float radius, speed, age;
    uint32_t colour;
};

// Live particles fill particles[0] to particles[live - 1]; slots past that hold stale data. Each
// live particle owns six vertices, so only the first live * 6 entries are current after update().
struct PlainEmitter {
    PlainParams params;
    PlainParticle particles[kParticles];
    uint32_t live = 0;
    float timer = 0.0f;
    Vec3 origin;
    ParticleVertex vertices[kParticles * 6];
    Vec3 lo, hi;

    // Does not check for room: the caller must make sure that live is below kParticles.
    void spawn() {
        PlainParticle& p = particles[live++];
        // Separate declarators fix the order of the draws: the first goes to z and the third to x.
        // Radius and speed take two more, five draws a particle.
        float a = randomFloat(), b = randomFloat(), c = randomFloat();
        p.position = origin + Vec3{c - 0.5f, b - 0.5f, a - 0.5f};
        p.direction = {0.0f, 1.0f, 0.0f};
        p.radius = params.radiusFrom + randomFloat() * (params.radiusTo - params.radiusFrom);
        p.speed = params.speedFrom + randomFloat() * (params.speedTo - params.speedFrom);
        p.age = 0.0f;
        p.colour = 0xFFFFFFFFu;
    }

    void update(float dt, const Mat4& cam) {
        const PlainParams k = params;
        // With a 2 s lifetime this is 2 / 513, about 0.0039 s, or roughly 4.3 spawns per 1/60 s
        // frame. The loop below subtracts whole intervals, so the fraction left over carries into
        // the next frame.
        const float interval = k.lifetime / static_cast<float>(kParticles + 1);
        timer += dt;
        while (timer > interval && live < kParticles) {
            spawn();
            timer -= interval;
        }
        // Drops the time gathered while full; otherwise it would build up and be released as a
        // burst once particles die.
        if (live >= kParticles) timer = 0.0f;
        const float a = k.peakTime - k.peakDuration * 0.5f, b = k.peakTime + k.peakDuration * 0.5f;
        // Runs backwards because a dead particle is overwritten by the last live one. That one has
        // a higher index and has already been updated this frame, so it is neither skipped nor
        // aged twice. If the dead particle is itself the last, it is copied onto itself and
        // dropped by the count.
        for (uint32_t i = live; i-- > 0;) {
            PlainParticle& p = particles[i];
            p.age += dt;
            if (p.age >= k.lifetime) {
                p = particles[--live];
                continue;
            }
            p.direction.y -= k.gravity * dt;
            float t = p.age / k.lifetime;
            // Alpha ramps up, holds and ramps down. Here a is 0.25 and b is 0.75, so t = 0.125
            // gives 255 * 0.125 / 0.25 = 127.5, and t = 0.875 gives the same on the way down.
            float alpha = t < a    ? k.alphaBirth + (k.alphaPeak - k.alphaBirth) * t / a
                          : t <= b ? k.alphaPeak
                                   : k.alphaPeak + (k.alphaDeath - k.alphaPeak) * (t - b) / (1.0f - b);
            // Clamped before the cast, since converting a negative float to an unsigned integer is
            // undefined. The fraction is cut off, so 127.5 becomes 127.
            uint32_t byte = alpha > 0.0f ? (alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha)) : 0u;
            p.colour = (p.colour & 0x00FFFFFFu) | (byte << 24);
            Vec3 move = p.direction * (p.speed * dt);
            float length = FastSqrt(Vec3Dot(move, move));
            // The length exceeds a positive limit whenever this divides, so it cannot be zero.
            if (length > k.maxSpeed * dt) move = move * (k.maxSpeed * dt / length);
            p.position = p.position + move;
        }
        Vec3 right{cam.m[0], cam.m[1], cam.m[2]}, up{cam.m[4], cam.m[5], cam.m[6]};
        // Inverted bounds, so the first particle replaces both; with none alive they stay
        // inverted.
        lo = {1e30f, 1e30f, 1e30f};
        hi = {-1e30f, -1e30f, -1e30f};
        ParticleVertex* out = vertices;
        for (uint32_t i = 0; i < live; ++i) {
            const PlainParticle& p = particles[i];
            Vec3 r = right * (p.radius * 0.5f), u = up * (p.radius * 0.5f);
            // c0 and c1 lie on the left edge, c2 and c3 on the right. The triangles c0 c1 c2 and
            // c2 c1 c3 share the diagonal from c1 to c2, whose ends also feed the bounds.
            Vec3 c0 = p.position + u - r, c1 = p.position - u - r, c2 = p.position + u + r, c3 = p.position + r - u;
            lo = {std::min({lo.x, c1.x, c2.x}), std::min({lo.y, c1.y, c2.y}), std::min({lo.z, c1.z, c2.z})};
            hi = {std::max({hi.x, c1.x, c2.x}), std::max({hi.y, c1.y, c2.y}), std::max({hi.z, c1.z, c2.z})};
            out[0] = {c0.x, c0.y, c0.z, p.colour, 0, 0};
            out[1] = {c1.x, c1.y, c1.z, p.colour, 0, 0};
            out[2] = {c2.x, c2.y, c2.z, p.colour, 0, 0};
            out[3] = out[2];
            out[4] = out[1];
            out[5] = {c3.x, c3.y, c3.z, p.colour, 0, 0};
            out += 6;
        }
    }
};

struct PlainSet {
    std::vector<PlainEmitter> emitters = std::vector<PlainEmitter>(kEmitters);
    Mat4 cam = camera();
    uint64_t particles = 0;

    PlainSet() {
        // Restarts the shared generator, so the warm-up does not depend on draws made earlier by
        // another set.
        setRandomSeed(1);
        for (int i = 0; i < kEmitters; ++i) {
            emitters[i].params = plainParams();
            emitters[i].origin = {static_cast<float>(i) * 3.0f, 0.0f, 0.0f};
            for (int k = 0; k < 240; ++k) emitters[i].update(kDt, cam);
        }
    }
    bool step() {
        for (PlainEmitter& e : emitters) {
            e.update(kDt, cam);
            particles += e.live;
        }
        benchmark::DoNotOptimize(emitters[0].vertices);
        return emitters[0].live > 0;
    }
};

void PlainLoop(benchmark::State& state) {
    PlainSet set;
    for (auto _ : state) set.step();
    state.counters["particles"] = static_cast<double>(set.particles) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(set.particles));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("PlainLoop", PlainLoop)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EmitterUpdate", EmitterUpdate)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Shared pointers let the step lambdas be copied without copying the emitters, so each side
    // keeps one continuing simulation.
    auto engine = std::make_shared<EmitterSet>();
    auto plain = std::make_shared<PlainSet>();
    // Frames in the steady state: every emitter full, spawning as many as die.
    uint64_t e0 = engine->particles, p0 = plain->particles;
    engine->step();
    plain->step();
    const double perFrameEngine = static_cast<double>(engine->particles - e0);
    const double perFramePlain = static_cast<double>(plain->particles - p0);
    benchrounds::Verdict verdict;
    // A side without particles has no cost per particle, and the engine's count is a divisor
    // below.
    if (perFrameEngine <= 0 || perFramePlain <= 0) verdict.fail("no particles alive");
    auto r = benchrounds::Rounds::run({{"emitters", [engine] { return engine->step(); }},
                                       {"plain loop", [plain] { return plain->step(); }}});
    verdict.measured(r);
    // Turns a ratio of frame times into one of times per particle. If the engine took 1.2 times as
    // long for 2000 particles as the plain loop for 2040, the result would be 1.2 * 2040 / 2000 =
    // 1.224.
    const double perParticle = r.ratio(0, 1) * perFramePlain / perFrameEngine;
    std::printf("per frame: emitters %.1f us for %.0f particles, plain loop %.1f us for %.0f\n", r.seconds(0) * 1e6,
                perFrameEngine, r.seconds(1) * 1e6, perFramePlain);
    verdict.ratio("emitter update / plain loop, per particle", perParticle, 1.5);
    return verdict.exitCode();
}
