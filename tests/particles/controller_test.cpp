/*
 * Applies particle controllers to hand-made particles and compares the changed fields with values
 * worked out by hand. Most kinds go through one table, whose rows each make a controller, prepare
 * a particle, apply the controller a number of times and check the result. The particle points at
 * an emitter that lives 1 s, which gives the life fraction and, for the animator, the frames
 * holder. Further tests cover what a row cannot show: the course of several steps, the use of the
 * shared random generator, a holder replaced between two steps, and the defaults the factory hands
 * out. The random test must seed the generator just before it applies the controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/random.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/core/scalar_math.h"
#include "engine/particles/particle_ctrl.h"
#include "engine/particles/particle_emitter.h"
#include "tests/particles/particle_test_support.h"

using namespace particles_test;

namespace {

// An emitter whose particles live 1 s, so that a particle's life fraction is its age.
struct OneSecondEmitter {
    // Declared before the emitter, so the emitter is destroyed first, while the files it was
    // loaded from still exist.
    EmitterFiles files;
    CParticleEmitter emitter;
    OneSecondEmitter() {
        fixtures::EmitterSpec spec;
        spec.maxLifetime = 1.0f;
        files.loadBinary(emitter, spec);
    }
};

template <class T>
std::function<CParticleCtrl*()> make(std::function<void(T&)> set) {
    // The setter is captured by value, because the returned function runs long after make() has
    // returned. Each call allocates a new controller that belongs to the caller.
    return [set] {
        T* c = new T;
        set(*c);
        return c;
    };
}

// One row of the table. The fields are used in their order: make the controller, set up the
// particle, apply with dt as often as steps says, check. Functions are stored instead of objects
// so that nothing is allocated before its row runs.
struct CtrlCase {
    const char* name;
    std::function<CParticleCtrl*()> controller;
    std::function<void(Particle&)> setup;
    float dt;
    int steps;
    std::function<void(const Particle&)> check;
};

// The particle the rows start from: it points straight up with length 1, and its speed and radius
// equal their start values. Alpha is 0x80 and not opaque, so that a controller which should leave
// alpha alone is caught if it writes 0xFF. The emitter is borrowed and has to outlive the
// particle.
Particle baseParticle(CParticleEmitter* emitter) {
    Particle p;
    p.emitter = emitter;
    p.direction = {0.0f, 1.0f, 0.0f};
    p.speed = p.startSpeed = 2.0f;
    p.radius = p.startRadius = 2.0f;
    p.colour = 0x80FFFFFFu;
    return p;
}

uint32_t rgb(const Particle& p) {
    return p.colour & 0x00FFFFFFu;
}
// The colour is packed as 0xAARRGGBB, so the unsigned shift leaves just the alpha byte.
uint32_t alphaOf(const Particle& p) {
    return p.colour >> 24;
}

}  // namespace

// Each controller kind: (controller, particle, dt x steps) -> the particle's change.
TEST(ParticleCtrl, EffectOfEachKind) {
    OneSecondEmitter base;
    auto* holder = new CFramesHolder;
    // The rectangles stay zero because the rows look at frame numbers and not at what is drawn.
    FramesHolderFrame frames[4] = {};
    holder->setFrames(frames, 4);
    // Positions 0 and 3 hold each other's number, so a controller that wrote the position 3
    // instead of the frame found there would not give the expected 0.
    const uint16_t run[] = {3, 1, 2, 0};
    holder->addAnimation("run", run, 4);
    // An animation that exists but has no frames: its count cannot serve as the divisor of a
    // modulo, so the animator has to stop before that.
    holder->addAnimation("empty", nullptr, 0);
    // The holder is handed over to the emitter, hence no delete in this test. The animator rows
    // find it through the particle's emitter pointer.
    base.emitter.adoptFramesHolder(holder, 0);

    const float half = 0.5f;
    const CtrlCase cases[] = {
        {"gravity pulls the direction down, speed unchanged",
         make<CParticleCtrlGravity>([](auto& c) { c.gravity = 4.0f; }), [](Particle&) {}, 0.1f, 3,
         [](const Particle& p) {
             // Each step takes 4 x 0.1 = 0.4 from y: 1, 0.6, 0.2, -0.2. The direction is not
             // brought back to length 1, or the value would differ.
             EXPECT_NEAR(p.direction.y, -0.2f, 1e-6f);
             EXPECT_EQ(p.speed, 2.0f);
         }},
        {"whirl puts a particle at its start on the circle at period x dt",
         make<CParticleCtrlWhirl>([](auto& c) {
             c.radius = 2.0f;
             c.period = 1.0f;
         }),
         [](Particle& p) { p.position = p.startPosition = {1.0f, 3.0f, 1.0f}; }, half, 1,
         [](const Particle& p) {
             // With no offset from the start there is no direction to measure, and the angle
             // counts as 0. One step adds 1 x 0.5, giving x = 1 + 2 cos 0.5, about 2.76, and z = 1
             // + 2 sin 0.5, about 1.96.
             EXPECT_NEAR(p.position.x, 1.0f + 2.0f * std::cos(0.5f), 1e-5f);
             EXPECT_NEAR(p.position.z, 1.0f + 2.0f * std::sin(0.5f), 1e-5f);
             EXPECT_EQ(p.position.y, 3.0f);
         }},
        {"whirl turns an offset particle onwards at the given radius",
         make<CParticleCtrlWhirl>([](auto& c) {
             c.radius = 2.0f;
             c.period = 1.0f;
         }),
         [](Particle& p) {
             p.startPosition = {1.0f, 0.0f, 1.0f};
             p.position = {1.0f, 5.0f, 4.0f};
         },
         half, 1,
         [](const Particle& p) {
             // The offset from the start is 0 in x and 3 in z, an angle of pi/2. The turn adds
             // 0.5, and the distance of 3 gives way to the radius 2. The height stays at 5, not at
             // the start's 0.
             float angle = kPi / 2 + 0.5f;
             EXPECT_NEAR(p.position.x, 1.0f + 2.0f * std::cos(angle), 1e-5f);
             EXPECT_NEAR(p.position.z, 1.0f + 2.0f * std::sin(angle), 1e-5f);
             EXPECT_EQ(p.position.y, 5.0f);
         }},
        {"speeder blends the start speed from birth to death",
         make<CParticleCtrlSpeeder>([](auto& c) {
             c.birth = 2.0f;
             c.death = 0.5f;
         }),
         [](Particle& p) {
             p.startSpeed = 4.0f;
             // A quarter of the life gives 0.75 x 2 + 0.25 x 0.5 = 1.625, so the speed becomes 4 x
             // 1.625 = 6.5. The factor applies to the start speed and not to the current 2.
             p.age = 0.25f;
         },
         0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.speed, 4.0f * (0.75f * 2.0f + 0.25f * 0.5f)); }},
        {"sizer defaults: nothing at birth", make<CParticleCtrlSizer>([](auto&) {}), [](Particle& p) { p.age = 0.0f; },
         0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.radius, 0.0f); }},
        {"sizer defaults: half way to the peak", make<CParticleCtrlSizer>([](auto&) {}),
         [](Particle& p) { p.age = 0.25f; }, 0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.radius, 1.0f); }},
        {"sizer defaults: the start radius at the peak", make<CParticleCtrlSizer>([](auto&) {}),
         [](Particle& p) { p.age = 0.5f; }, 0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.radius, 2.0f); }},
        {"sizer defaults: shrinking after the peak", make<CParticleCtrlSizer>([](auto&) {}),
         [](Particle& p) { p.age = 0.875f; }, 0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.radius, 0.5f); }},
        {"sizer blink: nothing well before the peak", make<CParticleCtrlSizer>([](auto& c) { c.blink = true; }),
         [](Particle& p) { p.age = 0.3f; }, 0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.radius, 0.0f); }},
        {"sizer blink: f reshaped as 16.16 f^2 near the peak", make<CParticleCtrlSizer>([](auto& c) { c.blink = true; }),
         [](Particle& p) { p.age = 0.45f; }, 0.1f, 1,
         [](const Particle& p) {
             // Here f is the distance to the peak as a share of the way there: 0.05 / 0.5 = 0.1.
             // Reshaped it is 1.01 x 0.4 x 0.4 = 0.1616, so the radius is 2 x 0.8384, about 1.68.
             // Past an f of about 0.249 the reshaped value exceeds 1 and the radius stays 0, as
             // the row at age 0.3 shows with f = 0.4.
             float f = (0.5f - 0.45f) / 0.5f;
             f = 1.01f * (4 * f) * (4 * f);
             EXPECT_NEAR(p.radius, 2.0f * (1.0f - f), 1e-5f);
         }},
        {"sizer blink: nothing again well after the peak", make<CParticleCtrlSizer>([](auto& c) { c.blink = true; }),
         [](Particle& p) { p.age = 0.7f; }, 0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.radius, 0.0f); }},
        {"rotator turns by period x dt", make<CParticleCtrlRotator>([](auto& c) { c.period = 2.0f; }),
         [](Particle& p) { p.rotation = 0.1f; }, 0.25f, 1,
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.rotation, 0.6f); }},
        {"colorer before the peak: weight 128 between birth and peak",
         make<CParticleCtrlColorer>([](auto& c) {
             c.birth = 0xFF0000FFu;
             c.peak = 0xFFFF0000u;
         }),
         [](Particle& p) { p.age = 0.25f; }, 0.1f, 1,
         [](const Particle& p) {
             // Age 0.25 is half way to the peak at 0.5. Half of 255 is 127.5, cut to 0x7F, in blue
             // from the birth colour and in red from the peak.
             EXPECT_EQ(rgb(p), 0x7F007Fu);
             // Both colours of the controller carry alpha 0xFF, yet the particle keeps its own
             // 0x80.
             EXPECT_EQ(alphaOf(p), 0x80u);
         }},
        {"colorer after the peak: weight 128 between peak and death",
         make<CParticleCtrlColorer>([](auto& c) {
             // These colours have alpha 0, the other extreme, and the expected result still has
             // the particle's 0x80.
             c.peak = 0x00FF0000u;
             c.death = 0x0000FF00u;
         }),
         [](Particle& p) { p.age = 0.75f; }, 0.1f, 1, [](const Particle& p) { EXPECT_EQ(p.colour, 0x807F7F00u); }},
        {"alpha defaults: fading in", make<CParticleCtrlAlpha>([](auto&) {}), [](Particle& p) { p.age = 0.1f; }, 0.1f, 1,
         [](const Particle& p) {
             EXPECT_EQ(alphaOf(p), 102u);  // 255 x 0.1 / 0.25
             EXPECT_EQ(rgb(p), 0xFFFFFFu);
         }},
        {"alpha defaults: opaque in the middle", make<CParticleCtrlAlpha>([](auto&) {}),
         [](Particle& p) { p.age = 0.6f; }, 0.1f, 1, [](const Particle& p) { EXPECT_EQ(alphaOf(p), 255u); }},
        {"alpha defaults: fading out towards a smaller value", make<CParticleCtrlAlpha>([](auto&) {}),
         [](Particle& p) { p.age = 0.875f; }, 0.1f, 1,
         [](const Particle& p) { EXPECT_EQ(alphaOf(p), 127u); }},  // 255 - 255 x 0.125 / 0.25
        {"alpha from opaque birth down to a clear peak",
         make<CParticleCtrlAlpha>([](auto& c) {
             // The first fade lasts until 0.25, so age 0.125 is half way down from 255 to 0:
             // 127.5, cut to 127. The death value differs from both and must not show yet. Going
             // down matters because a difference taken as unsigned would wrap.
             c.birth = 255;
             c.peak = 0;
             c.death = 200;
         }),
         [](Particle& p) { p.age = 0.125f; }, 0.1f, 1, [](const Particle& p) { EXPECT_EQ(alphaOf(p), 127u); }},
        {"animator shows trunc(fps x age) mod n of the animation",
         make<CParticleCtrlAnimator>([](auto& c) { c.name.assign("run"); }), [](Particle& p) { p.age = 0.26f; }, 0.1f,
         1, [](const Particle& p) { EXPECT_EQ(p.frame, 1u); }},  // trunc(5.2) mod 4 = 1 -> run[1]
        {"animator loops from the particle's birth",
         make<CParticleCtrlAnimator>([](auto& c) { c.name.assign("run"); }), [](Particle& p) { p.age = 0.17f; }, 0.1f,
         1, [](const Particle& p) { EXPECT_EQ(p.frame, 0u); }},  // trunc(3.4) = 3 -> run[3]
        {"animator without such an animation leaves the frame",
         make<CParticleCtrlAnimator>([](auto& c) { c.name.assign("walk"); }),
         [](Particle& p) {
             p.age = 0.26f;
             // The frame starts at 2 and not 0, so that a reset to the first frame would be
             // noticed.
             p.frame = 2;
         },
         0.1f, 2, [](const Particle& p) { EXPECT_EQ(p.frame, 2u); }},
        {"animator over an animation of no frames does nothing",
         make<CParticleCtrlAnimator>([](auto& c) { c.name.assign("empty"); }),
         [](Particle& p) {
             p.age = 0.26f;
             p.frame = 2;
         },
         0.1f, 1, [](const Particle& p) { EXPECT_EQ(p.frame, 2u); }},
        {"bouncer reflects a falling particle below the altitude and damps it",
         make<CParticleCtrlBouncer>([](auto& c) { c.force = 0.5f; }),
         [](Particle& p) {
             // With force 0.5 the falling y turns from -1 to 0.5 and x shrinks from 0.2 to 0.1.
             // The altitude keeps its default, which lies between this row's height of -0.1 and
             // the next row's 0.1.
             p.direction = {0.2f, -1.0f, 0.0f};
             p.position.y = -0.1f;
         },
         0.1f, 1,
         [](const Particle& p) {
             EXPECT_FLOAT_EQ(p.direction.x, 0.1f);
             EXPECT_FLOAT_EQ(p.direction.y, 0.5f);
         }},
        {"bouncer ignores a falling particle above the altitude",
         make<CParticleCtrlBouncer>([](auto& c) { c.force = 0.5f; }),
         [](Particle& p) {
             p.direction = {0.0f, -1.0f, 0.0f};
             p.position.y = 0.1f;
         },
         0.1f, 1, [](const Particle& p) { EXPECT_FLOAT_EQ(p.direction.y, -1.0f); }},
        {"bouncer ignores a rising particle below the altitude",
         make<CParticleCtrlBouncer>([](auto& c) { c.force = -0.5f; }),
         [](Particle& p) { p.position.y = -3.0f; }, 0.1f, 1,
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.direction.y, 1.0f); }},
    };
    for (const CtrlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row hands over a new controller, and the unique_ptr frees it even when a check
        // fails.
        std::unique_ptr<CParticleCtrl> controller(c.controller());
        // A new particle for each row, so that no change carries over to the next. The emitter is
        // shared.
        Particle p = baseParticle(&base.emitter);
        c.setup(p);
        // The loop does not age the particle: a row that depends on the life fraction sees the age
        // its setup gave it.
        for (int i = 0; i < c.steps; ++i) controller->apply(p, c.dt);
        c.check(p);
    }
}

TEST(ParticleCtrl, GravityMakesARisingParticleFall) {
    OneSecondEmitter base;
    CParticleCtrlGravity gravity;
    gravity.gravity = 4.0f;
    Particle p = baseParticle(&base.emitter);
    // Unlike the table's row, this checks y after each step of 0.4, including the step where it
    // passes through 0 and the one after.
    const float expected[] = {0.6f, 0.2f, -0.2f, -0.6f};
    for (float y : expected) {
        gravity.apply(p, 0.1f);
        EXPECT_NEAR(p.direction.y, y, 1e-6f);
    }
}

TEST(ParticleCtrl, ChaoticTakesThreeDrawsInReverseAxisOrder) {
    OneSecondEmitter base;
    CParticleCtrlChaotic chaotic;
    chaotic.force = 2.0f;
    Particle p = baseParticle(&base.emitter);
    setRandomSeed(4242);
    // A second generator started from the same seed foretells the numbers apply() takes from the
    // shared one.
    Draws draws{4242};
    chaotic.apply(p, 0.5f);  // k = 1
    // The declarators run from left to right, so a is the first number drawn. It belongs to z, b
    // to y and c to x.
    float a = draws.next(), b = draws.next(), c = draws.next();
    EXPECT_FLOAT_EQ(p.direction.x, c - 0.5f);
    // The draw is centred by taking off 0.5 and added to the old direction, whose y was 1; x and z
    // started at 0.
    EXPECT_FLOAT_EQ(p.direction.y, 1.0f + (b - 0.5f));
    EXPECT_FLOAT_EQ(p.direction.z, a - 0.5f);
    // Equal seeds at the end show that exactly three numbers were used. One more or less would
    // shift each later random value.
    EXPECT_EQ(randomSeed(), draws.seed);
}

TEST(ParticleCtrl, AnimatorForgetsItsAnimationWhenTheHolderIsReplaced) {
    OneSecondEmitter base;
    // Makes a holder whose "run" starts at the given frame, so the frame number tells which holder
    // was used. With eight frames, first may be at most 6.
    auto makeHolder = [](uint16_t first) {
        auto* holder = new CFramesHolder;
        FramesHolderFrame frames[8] = {};
        holder->setFrames(frames, 8);
        // The sum is an int, and braces do not allow it to narrow to uint16_t without the cast.
        const uint16_t seq[] = {first, static_cast<uint16_t>(first + 1)};
        holder->addAnimation("run", seq, 2);
        return holder;
    };
    fixtures::EmitterSpec spec;
    // The animator has to belong to the emitter: a local one would not be reached when the emitter
    // changes its holder.
    spec.controllers = {fixtures::animatorCtrl(20, "run")};
    ASSERT_TRUE(base.files.loadBinary(base.emitter, spec));
    base.emitter.adoptFramesHolder(makeHolder(2), 0);
    auto* animator = dynamic_cast<CParticleCtrlAnimator*>(base.emitter.controller(0));
    ASSERT_NE(animator, nullptr);
    Particle p = baseParticle(&base.emitter);
    animator->apply(p, 0.1f);
    // The particle's age is still 0, so the first entry of the sequence is shown.
    EXPECT_EQ(p.frame, 2u);
    base.emitter.adoptFramesHolder(makeHolder(5), 0);
    // The pointer is cleared by the replacement itself, before the next apply(). Kept, it would
    // still lead to the old holder's sequence and give frame 2 again.
    EXPECT_EQ(animator->animation, nullptr);
    animator->apply(p, 0.1f);
    EXPECT_EQ(p.frame, 5u);
}

// An animation index beyond the holder's frames keeps its place in the sequence: the choice
// stays trunc(fps x age) mod the file's count, and only the drawn rectangle is clamped.
TEST(ParticleCtrl, AnimatorCountsEveryIndexOfTheFileAlsoThoseBeyondTheFrames) {
    OneSecondEmitter base;
    fixtures::FramesDescriptionSpec description;
    // Two frames, 0 at x 0 and 1 at x 8. The 9 in the sequence below has no frame of its own.
    description.frames = {{0, 0, 8, 8}, {8, 0, 8, 8}};
    description.animations = {{"blink", {0, 9, 1}}};
    const std::string bytes = fixtures::framesDescription(description);
    auto* holder = new CFramesHolder;
    // The reader gets a pointer and a length, so the bytes are kept in a named string for as long
    // as it reads.
    zephra::filesystem::BoundedReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(holder->readDescription(reader, "fx.dat"));
    base.emitter.adoptFramesHolder(holder, 0);
    CParticleCtrlAnimator animator;
    // At one frame per second the position is simply the whole part of the age.
    animator.fps = 1;
    animator.name.assign("blink");
    const struct {
        float age;
        uint32_t frame;
        uint16_t drawnX;
    } steps[] = {{0.5f, 0, 0}, {1.5f, 9, 8}, {2.5f, 1, 8}, {3.5f, 0, 0}, {4.5f, 9, 8}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.age);
        Particle p = baseParticle(&base.emitter);
        p.age = step.age;
        // A dt of 0 shows that the choice depends on the age and not on the length of the step.
        animator.apply(p, 0.0f);
        EXPECT_EQ(p.frame, step.frame);
        EXPECT_EQ(holder->frame(p.frame).x, step.drawnX);
    }
}

TEST(ParticleCtrl, FactoryMakesTheTenKindsWithTheirDefaults) {
    for (uint32_t type = 1; type <= 10; ++type) {
        std::unique_ptr<CParticleCtrl> c(CParticleCtrl::create(type));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, type);
    }
    // The numbers on either side of the valid range 1 to 10 give null.
    EXPECT_EQ(CParticleCtrl::create(0), nullptr);
    EXPECT_EQ(CParticleCtrl::create(11), nullptr);
    std::unique_ptr<CParticleCtrl> alpha(CParticleCtrl::create(kCtrlAlpha));
    // The cast checks the class itself; the loop above compared just the type number.
    auto* a = dynamic_cast<CParticleCtrlAlpha*>(alpha.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->peak, 255u);
    // The table's alpha rows rest on this default: a peak lasting half the life leaves a quarter
    // on each side, from 0 to 0.25 and from 0.75 to 1.
    EXPECT_EQ(a->peakDuration, 0.5f);
    std::unique_ptr<CParticleCtrl> sizer(CParticleCtrl::create(kCtrlSizer));
    auto* s = dynamic_cast<CParticleCtrlSizer*>(sizer.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->peak, 1.0f);
    // The sizer rows take their half way points, ages 0.25 and 0.75, from this default.
    EXPECT_EQ(s->peakTime, 0.5f);
    EXPECT_FALSE(s->blink);
    std::unique_ptr<CParticleCtrl> animator(CParticleCtrl::create(kCtrlAnimator));
    // The animator rows count with this rate: 20 x 0.26 = 5.2.
    EXPECT_EQ(dynamic_cast<CParticleCtrlAnimator*>(animator.get())->fps, 20u);
}
