// The views with effects of their own: emitters mounted and run ahead on load, a full
// emitter table, the spirits' pulse, the fog set on every item, the noise jitter and the
// growing medallion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/story/effect_locations.h"
#include "content/story/emitter_locations.h"
#include "engine/core/random.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene3d/animation_player.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/world/actor.h"
#include "game/world/scene.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/mesh_writer.h"
#include "engine/video/render_pass.h"
#include "engine/video/sprite.h"
#include "tests/fixtures/emitter_writer.h"
#include "tests/story/story_test_support.h"

namespace {

using storytest::StoryTest;

// Both the name and the script attribute come from the one name, so "loc02" asks for loc02.lua.
// The children are pasted in as they are and must already be well-formed XML.
std::string locationXml(const char* name, const std::string& children = "") {
    return std::string("<location name=\"") + name + "\" script=\"" + name + ".lua\">" + children + "</location>";
}

// A steady emitter whose particles outlive the ten seconds of the pre-run.
std::string steadyEmitter() {
    fixtures::EmitterSpec spec;
    spec.maxLifetime = 30.0f;
    spec.maxParticles = 200;
    return fixtures::emitterBinary(spec);
}

class LocationVariantTest : public StoryTest {
protected:
    // The base class comes first because it prepares the files the loop adds to. Every name gets
    // the same bytes, which lets one reference emitter stand for any of the six files when live
    // counts are compared.
    void SetUp() override {
        StoryTest::SetUp();
        for (const char* file : {"loc01_smoke.emt", "loc01_smoke2.emt", "loc01_cofe_smoke.emt", "loc02_smoke.emt",
                                 "loc02_sands.emt", "loc12_rain.emt"})
            files.add(file, steadyEmitter());
    }
    // An emitter of the same file run the ten seconds by hand.
    static std::unique_ptr<CParticleEmitter> reference(const nl::Location& view) {
        // The tests compare the spawn timer as well as the live count, so the step matters as much
        // as the total: 100 updates of 0.1 s, with the emitter made active before the first. The
        // file is read through the fixture's files, so SetUp must have run.
        auto emitter = std::make_unique<CParticleEmitter>();
        emitter->Load("loc01_smoke.emt");
        emitter->setActive(true);
        for (int i = 0; i < 100; ++i) emitter->update(0.1f, view.camera);
        return emitter;
    }
    // The sprite is handed to the view's list and the caller keeps a plain pointer to look at it.
    // The views pick their sprites by name, so a name passed here must match the view's spelling
    // letter for letter, "_ovelay" and "medalion" included.
    static EffectSprite* addSprite(nl::Location& view, const char* name, int x, int y) {
        auto* sprite = new EffectSprite(nullptr, SpriteDesc{0, x, y, 1.0f, 1.0f, 0, name});
        sprite->name.assign(name);
        view.sprites.add(sprite);
        return sprite;
    }
};

TEST_F(LocationVariantTest, TheEmitterViewsHoldTheirEmittersInTransformOrderTenSecondsIn) {
    files.add("loc01.xml", locationXml("loc01"));
    nl::Location01 view(nullptr);
    view.onLoad();
    ASSERT_EQ(view.emitters.count(), 4);
    auto expected = reference(view);
    // Without a live particle in the reference, the equal counts below would also hold for
    // emitters that never ran.
    ASSERT_GT(expected->liveCount(), 0u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CParticleEmitter* emitter = view.emitters[i].emitter;
        // The address is compared, not the matrix values: emitter i follows entry i of the view's
        // own array, so a later change to that transform reaches the emitter.
        EXPECT_EQ(emitter->ownerMatrix(), &view.transforms[i]);
        EXPECT_TRUE(emitter->active());
        EXPECT_EQ(emitter->liveCount(), expected->liveCount());
        EXPECT_FLOAT_EQ(emitter->spawnTimer(), expected->spawnTimer());
        EXPECT_EQ(view.emitters[i].actor, nullptr);
    }

    // Unload deletes them; a load mounts and runs them again.
    view.unload();
    // The emitter pointers taken in the loop above are dead from here on. The second load must
    // give four emitters again, not eight, each ten seconds in and not twenty.
    EXPECT_EQ(view.emitters.count(), 0);
    view.onLoad();
    ASSERT_EQ(view.emitters.count(), 4);
    EXPECT_EQ(view.emitters[0].emitter->liveCount(), expected->liveCount());
}

// Every emitter of the four emitter views: its file, in table order, and the transform it is
// mounted on (the rotation of its angles, its position in the translation row), or for the
// sand the point it stands at without one.
TEST_F(LocationVariantTest, EachEmitterViewMountsItsFilesWhereTheyBelong) {
    // With owned false the angles are not looked at, and the point is compared with the emitter's
    // own position instead of a matrix row.
    struct Mount {
        const char* file;
        bool owned;
        Vec3 angles;
        Vec3 at;
    };
    // The views are of different types, so each case carries a function that makes its own. The
    // xml text serves as the location's name, the stem of its file and the trace label.
    struct ViewCase {
        const char* xml;
        std::function<std::unique_ptr<nl::Location>()> make;
        std::vector<Mount> mounts;
    };
    // Angles are in radians: -0.2617994 is -pi/12, or 15 degrees. Four of the mounts below share
    // this rotation.
    const Vec3 smoke{0.7f, -0.2617994f, 0.0f};
    const ViewCase cases[] = {
        {"loc01",
         [] { return std::make_unique<nl::Location01>(nullptr); },
         {{"loc01_smoke.emt", true, smoke, {-1.07f, 2.25f, -0.72f}},
          {"loc01_smoke.emt", true, smoke, {-0.89f, 1.77f, -0.52f}},
          {"loc01_smoke2.emt", true, {0.7f, -0.4363323f, 0.0f}, {3.65f, 1.8f, 1.13f}},
          {"loc01_cofe_smoke.emt", true, smoke, {1.3f, 0.9f, -0.84f}}}},
        {"loc01_closeup",
         [] { return std::make_unique<nl::Location01_CloseUP>(nullptr); },
         {{"loc01_cofe_smoke.emt", true, smoke, {1.4f, 0.87f, -0.84f}}}},
        {"loc02",
         [] { return std::make_unique<nl::Location02>(nullptr); },
         {{"loc02_smoke.emt", true, {0.9f, 0.0f, 0.0f}, {-0.58f, 2.81f, 3.38f}},
          {"loc02_sands.emt", false, {}, {3.59f, 1.34f, 4.61f}}}},
        {"loc12",
         [] { return std::make_unique<nl::Location12>(nullptr); },
         {{"loc12_rain.emt", true, {0.0f, 0.0f, -0.7853982f}, {-3.64f, 4.05f, 0.2f}}}},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.xml);
        // The view reads its file in onLoad, so the file has to be there before that call.
        files.add(std::string(c.xml) + ".xml", locationXml(c.xml));
        std::unique_ptr<nl::Location> view = c.make();
        view->onLoad();
        // A wrong count ends the test here, before the loop can index past the emitters that
        // exist.
        ASSERT_EQ(view->emitters.count(), static_cast<int>(c.mounts.size()));
        for (size_t i = 0; i < c.mounts.size(); ++i) {
            SCOPED_TRACE(i);
            const Mount& mount = c.mounts[i];
            const CParticleEmitter* emitter = view->emitters[static_cast<int>(i)].emitter;
            EXPECT_STREQ(emitter->getFileName(), mount.file);
            EXPECT_TRUE(emitter->active());
            const Mat4* owner = emitter->ownerMatrix();
            // An emitter without an owner has no matrix to read, so this branch leaves the
            // iteration before the dereferences below.
            if (!mount.owned) {
                EXPECT_EQ(owner, nullptr);
                EXPECT_FLOAT_EQ(emitter->position().x, mount.at.x);
                EXPECT_FLOAT_EQ(emitter->position().y, mount.at.y);
                EXPECT_FLOAT_EQ(emitter->position().z, mount.at.z);
                continue;
            }
            ASSERT_NE(owner, nullptr);
            const Mat4 rotation = Mat4FromQuat(QuatFromEuler(mount.angles.x, mount.angles.y, mount.angles.z));
            // Elements 0 to 11 are the three rotation rows with their fourth column; 12 to 14 hold
            // the translation and 15 the closing 1. Together the checks cover the whole matrix.
            for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(owner->m[k], rotation.m[k]) << k;
            EXPECT_FLOAT_EQ(owner->m[12], mount.at.x);
            EXPECT_FLOAT_EQ(owner->m[13], mount.at.y);
            EXPECT_FLOAT_EQ(owner->m[14], mount.at.z);
            EXPECT_FLOAT_EQ(owner->m[15], 1.0f);
        }
    }
}

TEST_F(LocationVariantTest, TheSandStandsAtItsPointWithoutAnOwner) {
    files.add("loc02.xml", locationXml("loc02"));
    nl::Location02 view(nullptr);
    view.onLoad();
    ASSERT_EQ(view.emitters.count(), 2);
    // This view mounts its smoke on a single transform, where the first location has an array of
    // them.
    EXPECT_EQ(view.emitters[0].emitter->ownerMatrix(), &view.transform);
    EXPECT_EQ(view.emitters[1].emitter->ownerMatrix(), nullptr);
    EXPECT_TRUE(view.emitters[1].emitter->active());
    // Live particles show that the run on load also reaches an emitter that has no owner.
    EXPECT_GT(view.emitters[1].emitter->liveCount(), 0u);
}

TEST_F(LocationVariantTest, AFullEmitterTableDropsTheEmittersThatFindNoRoom) {
    std::string children;
    // The emitters from the file enter the table before the view's own. They fill slots 0 to
    // kMaxEmitters - 2, which leaves one slot for the four the view brings, so three of those are
    // dropped.
    for (int i = 0; i < nl::Location::kMaxEmitters - 1; ++i) children += "<particles filename=\"loc12_rain.emt\"/>";
    files.add("loc01.xml", locationXml("loc01", children));
    nl::Location01 view(nullptr);
    view.onLoad();
    ASSERT_EQ(view.emitters.count(), nl::Location::kMaxEmitters);
    // The one that found room is the first of the view's own.
    EXPECT_EQ(view.emitters[nl::Location::kMaxEmitters - 1].emitter->ownerMatrix(), &view.transforms[0]);
}

// The figures fit rest + (peak - rest) x (1 - |cos(pi x fraction)|), truncated. At a quarter the
// last factor is about 0.293: 51 x 0.293 gives 14, and 63 + 192 x 0.293 gives 119.
TEST(PulseAlpha, RisesFromItsRestToItsPeakAtTheClipsMiddleAndBack) {
    struct Case {
        float fraction;
        int spirit, glow;
    };
    // At the middle the cosine in single precision is a hair from 0, and the truncation
    // leaves the peak one short.
    const Case cases[] = {{0.0f, 0, 63}, {0.25f, 14, 119}, {0.5f, 50, 254}, {0.75f, 14, 119}, {1.0f, 0, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(nl::PulseAlpha(c.fraction * 2.0f, 2.0f, 51, 0), c.spirit);
        EXPECT_EQ(nl::PulseAlpha(c.fraction * 2.0f, 2.0f, 255, 63), c.glow);
    }
    // A clip of one frame has no length: the figure stays at rest, and nothing is divided by 0.
    EXPECT_EQ(nl::PulseAlpha(0.0f, 0.0f, 51, 0), 0);
    // The time is not 0 here, yet a length of 0 still gives the rest value.
    EXPECT_EQ(nl::PulseAlpha(0.3f, 0.0f, 255, 63), 63);
}

TEST_F(LocationVariantTest, TheSpiritsOfTheSpiritViewTakeThePulseOfTheirClips) {
    CMshReader reader;
    // The table is given the address of a local reader. The inner block ends the scene's life
    // first, and the reader is taken out of the table before it goes out of scope.
    MeshReaderTable::add(&reader);
    files.add("arm.msh", meshtool::buildMesh(meshtool::armMesh()));
    files.add("arm.msi", meshtool::buildInstanceBin("arm.msh", {meshtool::MaterialSpec{}}));
    files.add("bend.mea", meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 1.0f)));
    fixtures::ActorFileSpec spec;
    spec.meshInstance = "arm.msi";
    spec.clips = {{"bend.mea", {}, {}}};
    files.add("spirit.act", fixtures::actorFileBytes(spec));
    {
        nl::Scene scene("scene02");
        // All three actors come from one file and differ only in name, so a difference in opacity
        // can only come from the view choosing them by name.
        for (const char* name : {"spirit_04_03", "spirit_04_03_glow", "spirit_04_02"})
            ASSERT_TRUE(scene.addActor(CActor::loadFromFile("spirit.act", name, nullptr)));
        for (CActor* actor : scene.actors) ASSERT_TRUE(actor->playAnimation("bend", true, false));
        auto* view = new nl::Location04(&scene);
        scene.addLocation(view);
        GameGlobals::currentScene = &scene;
        auto opacity = [&](const char* name) {
            return static_cast<int>(scene.findActor(name)->meshInstance()->material(0)->opacity);
        };
        // The actors move first because the view reads the time their clips have reached. All
        // three get the same step, so the spirit's time and duration also serve to work out the
        // glow's value.
        for (CActor* actor : scene.actors) actor->update(0.25f);
        view->update(0.0f);
        const CActor* spirit = scene.findActor("spirit_04_03");
        const float t = spirit->player()->time(), duration = spirit->player()->track()->duration();
        ASSERT_GT(t, 0.0f);
        EXPECT_EQ(opacity("spirit_04_03"), nl::PulseAlpha(t, duration, 51, 0));
        EXPECT_EQ(opacity("spirit_04_03_glow"), nl::PulseAlpha(t, duration, 255, 63));
        // These bounds rule out a pulse stuck at an end: the glow has left its rest of 63, and the
        // spirit is below 51, far from the untouched 255.
        EXPECT_GT(opacity("spirit_04_03_glow"), 63);
        EXPECT_LT(opacity("spirit_04_03"), 51);
        // The others keep their own opacity.
        EXPECT_EQ(opacity("spirit_04_02"), 255);
        // Without a current scene nothing is found and nothing changes.
        GameGlobals::currentScene = nullptr;
        // The clips move on while the view cannot find its actors. The opacity is read after this
        // step, so the comparison covers the view's update alone.
        for (CActor* actor : scene.actors) actor->update(0.25f);
        const int before = opacity("spirit_04_03");
        view->update(0.0f);
        EXPECT_EQ(opacity("spirit_04_03"), before);
        scene.unload();
    }
    MeshReaderTable::remove(&reader);
}

// Fog is global state. The second round begins with the fog left on by the first, so it shows that
// the base really clears it and that the view sets it again instead of relying on an earlier call.
// The last line turns it off for the tests that follow.
TEST(FogView, SetsItsFogOnEveryItemAlthoughTheBaseClearsIt) {
    nl::Location07 view(nullptr);
    nl::Location plain("plain", nullptr);
    RenderQueueEntry item;
    for (int round = 0; round < 2; ++round) {
        plain.applyLighting(item);
        ASSERT_FALSE(FogEnabled());
        view.applyLighting(item);
        EXPECT_TRUE(FogEnabled());
        EXPECT_FLOAT_EQ(FogStart(), 15.0f);
        EXPECT_FLOAT_EQ(FogEnd(), 34.0f);
        EXPECT_EQ(FogColour(), 0xFFC7C2C7u);
    }
    SetFogEnabled(false);
}

TEST_F(LocationVariantTest, TheNoiseJittersBesideItsAnchorAndAloneStaysPut) {
    nl::Location10 view(nullptr);
    EffectSprite* noise = addSprite(view, "noise03", 0, 0);
    addSprite(view, "noise03_ovelay", 200, 100);
    EffectSprite* lone = addSprite(view, "noise05", 7, 9);
    // An anchor at the int32 edge, as a location file may place it: the jitter saturates.
    EffectSprite* edge = addSprite(view, "noise04", 0, 0);
    // The smallest jitter is 4 across and 3 down, both more than the 2 left below the limit, so
    // each frame must end exactly at INT32_MAX.
    addSprite(view, "noise04_ovelay", INT32_MAX - 2, INT32_MAX - 2);
    for (int frame = 0; frame < 50; ++frame) {
        // The test draws the two numbers itself, then restores the seed so that the view draws the
        // same ones. The order counts: down before across, and noise03 ahead of the other sprites.
        // randomInt(6) gives 0 to 5, hence 3 to 8 down, and randomInt(8) gives 4 to 11 across.
        setRandomSeed(1234u + frame);
        const int dy = 3 + randomInt(6);
        const int dx = 4 + randomInt(8);
        setRandomSeed(1234u + frame);
        view.update(0.02f);
        // The offset is taken from the anchor at 200, 100 every frame and does not add up, so
        // after 50 frames the sprite is still within the same few pixels.
        EXPECT_EQ(noise->x, 200 + dx);
        EXPECT_EQ(noise->y, 100 + dy);
        EXPECT_GE(noise->x - 200, 4);
        EXPECT_LE(noise->x - 200, 11);
        EXPECT_GE(noise->y - 100, 3);
        EXPECT_LE(noise->y - 100, 8);
        EXPECT_EQ(edge->x, INT32_MAX);
        EXPECT_EQ(edge->y, INT32_MAX);
    }
    EXPECT_EQ(lone->x, 7);
    EXPECT_EQ(lone->y, 9);
}

TEST_F(LocationVariantTest, TheMedallionGrowsWithoutLimitWhileItsGlowStopsAtItsEnd) {
    nl::Location16 view(nullptr);
    EffectSprite* medallion = addSprite(view, "medalion", 0, 0);
    EffectSprite* glow = addSprite(view, "medalion_glow", 0, 0);
    view.start();
    // The medallion's scale is the time since start divided by 4.66: 1 here, 2 after the next
    // equal step. The glow has already reached its final place at this point.
    view.update(4.66f);
    EXPECT_FLOAT_EQ(medallion->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(medallion->scaleY, 1.0f);
    EXPECT_FLOAT_EQ(glow->rotation, static_cast<float>(M_PI));
    EXPECT_EQ(glow->x, 467);
    EXPECT_EQ(glow->y, 393);
    view.update(4.66f);
    EXPECT_FLOAT_EQ(medallion->scaleX, 2.0f);
    EXPECT_EQ(glow->x, 467);
    EXPECT_EQ(glow->y, 393);

    // Another effect on the medallion stops its time; the glow keeps that time.
    medallion->effectMode = EffectSprite::kPulse;
    // Had the time run on, the scale would be 10.32 / 4.66, about 2.21.
    view.update(1.0f);
    EXPECT_FLOAT_EQ(medallion->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(glow->scaleX, 2.0f);
    // A new start begins again from nothing.
    medallion->effectMode = EffectSprite::kAppear;
    view.start();
    // Half of 4.66 s gives a scale of 0.5, where time carried over from before the restart would
    // give 2.5. The glow is on its way again, short of 467, 393.
    view.update(2.33f);
    EXPECT_FLOAT_EQ(medallion->scaleX, 0.5f);
    EXPECT_EQ(glow->x, 455);
    EXPECT_EQ(glow->y, 378);
}

}  // namespace
