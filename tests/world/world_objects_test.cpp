// Hidden and active objects as the location file builds them: the fade of a taken object,
// what may be taken and hit, highlight effects, lighting, and unloading for a second load.
#include <gtest/gtest.h>

#include <memory>

#include "engine/sound/sound_manager.h"
#include "game/app/game_globals.h"
#include "tests/fixtures/dsound_fake.h"
#include "tests/fixtures/wave_writer.h"
#include "tests/world/world_test_support.h"

namespace {

using nl::Location;

// Each test starts with a fresh location. The base SetUp must run first because it registers the
// location's files. The ASSERT inside SetUp keeps a test body from running on a location that
// failed to load.
class WorldObjectsTest : public LocationFilesTest {
protected:
    void SetUp() override {
        LocationFilesTest::SetUp();
        ASSERT_TRUE(load(location, fixtures::fullLocationXml()));
    }
    // Looked up on each call, so it finds the current object even after a reload. It dereferences
    // the result unchecked, so the loaded XML must contain an object named "cup".
    HiddenObject& cup() { return *location.findHiddenObject("cup"); }

    // As a member of the derived class it is destroyed before the base's files and readers.
    Location location{"start", nullptr};
};

// Alpha is the top byte: 0x7FFFFFFF gives 127.
uint32_t alphaOf(uint32_t colour) {
    return colour >> 24;
}

TEST_F(WorldObjectsTest, TakenObjectFadesOverHalfASecond) {
    struct Step {
        float dt;
        uint32_t state;
        uint32_t alpha;
    };
    // The steps add up on one object. After 0.25 s half the fade is left, 255 * 0.5 = 127.5, cut
    // to 127; after 0.375 s a quarter is left, 63.75, cut to 63. The 0.2 s step passes the end at
    // 0.5 s.
    const Step steps[] = {
        {0.0f, HiddenObject::kTaken, 255},   {0.25f, HiddenObject::kTaken, 127},
        {0.125f, HiddenObject::kTaken, 63},  {0.2f, HiddenObject::kGone, 0},
        {1.0f, HiddenObject::kGone, 0},
    };
    HiddenObject& o = cup();
    o.update(0.1f);
    EXPECT_EQ(o.sprite.colour, 0xFFFFFFFFu) << "idle: opaque white";
    o.take();
    for (const Step& s : steps) {
        o.update(s.dt);
        EXPECT_EQ(o.state, s.state) << s.dt;
        EXPECT_EQ(alphaOf(o.sprite.colour), s.alpha) << s.dt;
        EXPECT_EQ(o.sprite.colour & 0x00FFFFFFu, 0x00FFFFFFu);
    }
    // The steps total 1.575 s, so this also checks that the remaining time stops at zero and does
    // not go negative.
    EXPECT_EQ(o.fadeTime, 0.0f);
}

TEST_F(WorldObjectsTest, OnlyAnIdleVisibleUnlockedObjectIsTakenAndSoundsOnce) {
    fixtures::FakeSoundSystem fake;
    fixtures::WaveSpec spec;
    files.add("take.wav", fixtures::waveFile(spec, fixtures::sineTonePcm(22050, 16, 1, 440.0, 0.1, 0.5)));
    auto sounds = std::make_unique<CSoundManager>();
    // Clears the global pointer on every way out, including an ASSERT that returns early. It is
    // declared after sounds, so it is destroyed first and the global never points at a deleted
    // manager.
    struct Installed {
        explicit Installed(CSoundManager* m) { GameGlobals::soundManager = m; }
        ~Installed() { GameGlobals::soundManager = nullptr; }
    } installed(sounds.get());
    struct Case {
        const char* what;
        bool visible, locked;
        float fadeBefore;  // seconds of fade already run by an earlier take; < 0 none
        uint32_t stateAfter;
        float fadeAfter;
        uint32_t plays;
    };
    // fadeAfter is the time left of 0.5 s: 0.2 s already run leaves 0.3. The plays column includes
    // the sound of the earlier take, so the last two rows expect 1 although their second take is
    // silent.
    const Case cases[] = {
        {"idle", true, false, -1.0f, HiddenObject::kTaken, 0.5f, 1},
        {"invisible", false, false, -1.0f, HiddenObject::kIdle, 0.5f, 0},
        {"locked", true, true, -1.0f, HiddenObject::kIdle, 0.5f, 0},
        {"already fading: no second sound, no second fade", true, false, 0.2f, HiddenObject::kTaken, 0.3f, 1},
        {"gone", true, false, 0.6f, HiddenObject::kGone, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(location, fixtures::fullLocationXml()));
        // A load brings three hidden objects and SetUp has already loaded once, so counting back
        // three from the end gives the first object of the newest load even if older ones are
        // still listed.
        HiddenObject& o = *location.hiddenObjects[location.hiddenObjects.count() - 3];
        CSound* take = sounds->GetSound("take.wav");
        ASSERT_NE(take, nullptr);
        // Plays left over from the case before are ended before the count is read, so the
        // difference below belongs to this case.
        take->StopAll();
        take->RemoveEnded();
        const uint32_t before = take->count;
        o.setVisible(c.visible);
        o.setLocked(c.locked);
        if (c.fadeBefore >= 0.0f) {
            o.take();
            o.update(c.fadeBefore);
        }
        o.take();
        // A zero step runs the update without using up fade time, so the fadeTime compared below
        // is what the takes left behind.
        o.update(0.0f);
        EXPECT_EQ(o.state, c.stateAfter);
        EXPECT_FLOAT_EQ(o.fadeTime, c.fadeAfter);
        EXPECT_EQ(take->count - before, c.plays);
        location.unload();
    }
}

TEST_F(WorldObjectsTest, HitsCoverTheWholeFrameAndOnlyIdleObjects) {
    // The cup: frame 1 (20 x 10) at (100, 200); the window zone: 600 10 700 90.
    struct Case {
        float x, y;
        bool hidden, active;
    };
    // All edges are inclusive: 100 + 20 = 120 and 200 + 10 = 210 still hit the cup, while 121 and
    // 99 miss.
    const Case cases[] = {
        {100, 200, true, false}, {120, 210, true, false}, {121, 205, false, false},
        {99, 200, false, false}, {600, 10, false, true},  {700, 90, false, true},
        {700.5f, 50, false, false}, {650, 9, false, false},
    };
    const ActiveObject& window = *location.findActiveObject("window");
    for (const Case& c : cases) {
        EXPECT_EQ(cup().hit(c.x, c.y), c.hidden) << c.x << "," << c.y;
        EXPECT_EQ(window.hit(c.x, c.y), c.active) << c.x << "," << c.y;
    }
    cup().setLocked(true);
    EXPECT_FALSE(cup().hit(110, 205));
    cup().setLocked(false);
    cup().setVisible(false);
    EXPECT_FALSE(cup().hit(110, 205));
    cup().setVisible(true);
    // The frame now covers 0 to 20 by 0 to 10, so (20, 10) is its far corner and the old spot must
    // miss.
    cup().setPosition(0, 0);
    EXPECT_TRUE(cup().hit(20, 10));
    EXPECT_FALSE(cup().hit(110, 205));
    cup().take();
    EXPECT_FALSE(cup().hit(10, 5)) << "taken objects are not hit";
}

TEST_F(WorldObjectsTest, HighlightFadesInAndOutOnce) {
    ActiveObject& door = *location.findActiveObject("door_zone");
    ASSERT_NE(door.highlight, nullptr);
    EXPECT_FALSE(door.isHighlighted());
    door.setHighlight(true);
    EXPECT_TRUE(door.isHighlighted());
    EXPECT_FLOAT_EQ(door.highlight->effectDuration, 0.501f);
    door.update(0.2f);
    // At 0.2 s of 0.501 the effect is still running, so a restart by the second request would show
    // up as a changed time.
    const float time = door.highlight->effectTime;
    door.setHighlight(true);
    EXPECT_EQ(door.highlight->effectTime, time) << "asking again does not restart the effect";
    door.update(1.0f);
    EXPECT_EQ(alphaOf(door.highlight->colour), 255u);
    door.stopHighlight();
    EXPECT_FALSE(door.isHighlighted());
    door.update(1.0f);
    EXPECT_EQ(alphaOf(door.highlight->colour), 0u);
    const float stopped = door.highlight->effectTime;
    door.stopHighlight();
    EXPECT_EQ(door.highlight->effectTime, stopped) << "stopping a faded highlight changes nothing";

    ActiveObject& drawer = *location.findActiveObject("drawer");
    // With no highlight, the three calls below must cope with a null pointer and leave the object
    // unhighlighted.
    EXPECT_EQ(drawer.highlight, nullptr);
    drawer.setHighlight(true);
    drawer.update(1.0f);
    EXPECT_FALSE(drawer.isHighlighted());
}

TEST_F(WorldObjectsTest, LightingFillsTheSlotsDirectionalFirst) {
    RenderQueueEntry item;
    *GetAmbientColour() = 0xFFFFFFFFu;
    // Ambient and fog start at values other than the expected ones, so the checks pass only if
    // applyLighting sets both.
    SetFogEnabled(true);
    location.applyLighting(item);
    // The slots hold the lights' addresses as integers, and the slot after the last light is zero.
    EXPECT_EQ(item.context[0], reinterpret_cast<uintptr_t>(&location.directionalLights[0]));
    EXPECT_EQ(item.context[1], reinterpret_cast<uintptr_t>(&location.omniLights[0]));
    EXPECT_EQ(item.context[2], 0u);
    EXPECT_EQ(*GetAmbientColour(), 0x000A141Eu);
    EXPECT_FALSE(FogEnabled());
}

TEST_F(WorldObjectsTest, UnloadedLocationLoadsTheSameObjectsAgain) {
    // Enabled, taken, locked and actor flags are all moved off their defaults, so the reload below
    // can show which of them come back.
    location.findActiveObject("window")->enabled = 1;
    cup().take();
    cup().update(1.0f);
    location.hiddenObjects[1]->setLocked(true);
    location.actorVisible[3] = 1;
    const float fov = location.camera.fov;
    location.unload();
    EXPECT_EQ(location.hiddenObjects.count(), 0);
    EXPECT_EQ(location.sprites.count(), 0);
    EXPECT_EQ(location.activeObjects.count(), 0);
    EXPECT_EQ(location.emitters.count(), 0);
    EXPECT_EQ(location.directionalLights.count(), 0);
    EXPECT_EQ(location.omniLights.count(), 0);
    EXPECT_EQ(location.floorMap.count(), 0u);
    // Unloading empties the object lists only: name, camera, ambient colour and actor visibility
    // stay as they were.
    EXPECT_STREQ(location.getName(), "room");
    EXPECT_EQ(location.camera.fov, fov);
    EXPECT_EQ(location.ambientColour, 0x000A141Eu);
    EXPECT_EQ(location.actorVisible[3], 1);
    // A second unload in a row must be harmless, and the load after it must still work.
    location.unload();

    ASSERT_TRUE(location.load("room.xml"));
    ASSERT_EQ(location.hiddenObjects.count(), 3);
    // The first object was gone and the second locked before the unload; idle, unlocked and a full
    // 0.5 s fade show that no state carried over.
    for (HiddenObject* o : location.hiddenObjects) {
        EXPECT_EQ(o->state, HiddenObject::kIdle);
        EXPECT_EQ(o->visible, 1);
        EXPECT_EQ(o->locked, 0);
        EXPECT_EQ(o->fadeTime, 0.5f);
    }
    for (ActiveObject* o : location.activeObjects) EXPECT_EQ(o->enabled, 0);
    EXPECT_EQ(location.sprites.count(), 2);
    EXPECT_EQ(location.emitters.count(), 1);
    EXPECT_EQ(location.floorMap.count(), 2u);
}

// Matching is case-sensitive, and a null name finds nothing instead of crashing.
TEST_F(WorldObjectsTest, LookupsTakeTheFirstExactName) {
    EXPECT_EQ(location.findHiddenObject("cup"), location.hiddenObjects[0]);
    EXPECT_EQ(location.findHiddenObject("Cup"), nullptr);
    EXPECT_EQ(location.findHiddenObject(nullptr), nullptr);
    EXPECT_EQ(location.findSprite("door"), location.sprites[0]);
    EXPECT_EQ(location.findSprite(""), location.sprites[1]) << "the area sprite has no name";
    EXPECT_EQ(location.findActiveObject("drawer"), location.activeObjects[1]);
    EXPECT_EQ(location.findHiddenObjectByAlias("key", 0), location.hiddenObjects[1]);
    EXPECT_EQ(location.countHiddenObjectsByAlias("cup"), 1);
    EXPECT_EQ(location.findParticleEmitter("spark"), nullptr);
}

}  // namespace
