// Scripts that answer a scene's events by starting another scene unload everything the
// raising loop was walking: every such loop stops at once (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <string>

#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/ui/inventory.h"
#include "game/world/actor.h"
#include "game/world/cut_scene_angle.h"
#include "tests/world/frame_test_support.h"

namespace {

using worldtest::FrameTest;
using worldtest::joined;

// Both coins share one position and depth, so a click at (110, 110) lies over the two of them.
// That makes it visible if a click goes on to "coin_below" after "coin" has been reported.
constexpr const char* kHall = R"(<location name="hall" script="room.lua">
  <textureatlas file="objects">
    <hiddenobject name="coin" frameindex="0" position="100 100" depth="0.5" autoadd="1"/>
    <hiddenobject name="coin_below" frameindex="0" position="100 100" depth="0.5" autoadd="1"/>
    <active_object name="chest" rectangle="380 90 460 140" cursor_type="gear"/>
  </textureatlas>
</location>)";

// A story scene as the game has them: its actors, locations and views made by its load.
class StoryScene : public worldtest::TestScene {
public:
    // The locations are made here and not in load(), with the hall first, because load() fills
    // locations[0] and the tests read that entry after an unload.
    StoryScene(const char* name, bool withView) : TestScene(name) {
        addLocation(new nl::Location("hall", this));
        if (withView) addLocation(new nl::CutSceneAngle("cutscene_view", this));
    }
    // The actors are made anew by every load, because unload() empties the list. Maya is added
    // before otto, and the expected event strings follow that order.
    void load() override {
        for (const char* actor : {"maya", "otto"}) addActor(CActor::loadFromFile("maya.act", actor, nullptr));
        loadCommon();
        locations[0]->load("hall.xml");
    }
};

// A Lua callback is a plain function and can capture nothing, so it finds the fixture's scenes
// through this table.
StoryScene* g_scenes[2] = {};

// What the game's StartScene does to the scenes: the running one is unloaded, the
// generation moves, the named one is loaded and started.
int startSceneFromScript(lua_State* state) {
    const char* name = lua_tostring(state, 1);
    // When a script calls this from an event handler, the loop that raised the event is still on
    // the call stack while the actors and objects it walks are removed.
    if (nl::Scene* running = GameGlobals::currentScene) running->unload();
    // The counter moves here and again after the load, so it is two higher than before when
    // control returns to the interrupted loop.
    ++GameGlobals::sceneGeneration;
    for (StoryScene* scene : g_scenes)
        if (scene->name.equals(name)) GameGlobals::currentScene = scene;
    GameGlobals::currentScene->load();
    ++GameGlobals::sceneGeneration;
    // Starting raises the scene's init and start events, which is why a switch by script ends each
    // expected list with scene08_init() scene08_start().
    GameGlobals::currentScene->start(nullptr);
    return 0;
}

class SceneSwitchTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The reader must be registered before any scene loads, since loading builds actors from
        // mesh files.
        MeshReaderTable::add(&reader);
        worldtest::addArmActorFiles(files);
        files.add("hall.xml", kHall);
        g_scenes[0] = &first;
        g_scenes[1] = &second;
        lua_register(CScriptSystem::State(), "StartScene", &startSceneFromScript);
    }
    void TearDown() override {
        // Both scenes are unloaded while the mesh reader is still registered and the base fixture
        // still stands. The first has usually been unloaded by the script already, so unload()
        // must bear a second call.
        first.unload();
        second.unload();
        MeshReaderTable::remove(&reader);
        CMeshCollector::Clear();
        FrameTest::TearDown();
    }
    void startFirst(const char* view) {
        // With no current scene, startSceneFromScript skips its unload step and only loads and
        // starts scene07.
        GameGlobals::currentScene = nullptr;
        lua_State* L = CScriptSystem::State();
        lua_pushcfunction(L, &startSceneFromScript);
        lua_pushstring(L, "scene07");
        ASSERT_EQ(lua_pcall(L, 1, 0, 0), 0);
        ASSERT_TRUE(first.startLocation(view));
        first.findLocation(view)->start();
        // Both actors play the same clip from its beginning, so their tags and ends fall due in
        // the same update.
        for (CActor* actor : first.actors) ASSERT_TRUE(actor->playAnimation("wave", false, false));
        clearEvents();
    }

    CMshReader reader;
    StoryScene first{"scene07", true};
    StoryScene second{"scene08", false};
};

TEST_F(SceneSwitchTest, AnEventAnsweredByStartSceneEndsTheLoopThatRaisedIt) {
    struct Case {
        const char* what;
        const char* view;
        const char* script;
        float dt;
        bool pressOnCoin;
        const char* events;
    };
    // The time step picks the event: 0.35 s reaches the clip's tag but not its end, while 1.2 s
    // and 2.5 s pass the end of the one-second clip. With both due, the end is raised before the
    // tag, as the cut-scene row lists them.
    const Case cases[] = {
        {"an animation end: not its view's copy, no later event, no second actor", "hall",
         "function scene07_animationEnd(a, t) events[#events + 1] = 'end ' .. a; StartScene('scene08') end", 1.2f,
         false, "end maya scene08_init() scene08_start()"},
        {"the view's copy of an actor event", "hall",
         "function hall_animationTag(a, t, v) events[#events + 1] = 'tag ' .. a; StartScene('scene08') end", 0.35f,
         false, "scene07_animationTag(maya,wave.mea,42) tag maya scene08_init() scene08_start()"},
        {"the cut-scene's next step", "cutscene_view",
         "function scene07_nextStep() events[#events + 1] = 'step'; StartScene('scene08'); return 1 end", 2.5f, true,
         "scene07_animationEnd(maya,wave.mea) cutscene_view_animationEnd(maya,wave.mea) "
         "scene07_animationTag(maya,wave.mea,42) cutscene_view_animationTag(maya,wave.mea,42) "
         "scene07_animationEnd(otto,wave.mea) cutscene_view_animationEnd(otto,wave.mea) "
         "scene07_animationTag(otto,wave.mea,42) cutscene_view_animationTag(otto,wave.mea,42) "
         "step scene08_init() scene08_start()"},
        {"a hidden-object click: the object below and the press left are not touched", "hall",
         "function hall_hiddenObjectClick(o) events[#events + 1] = 'click ' .. o; StartScene('scene08') end", 0.0f,
         true, "click coin scene08_init() scene08_start()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The Lua state outlives a case, so handlers left from the row before are removed first.
        // The new one is installed only after startFirst, so that scene07's own start cannot set
        // it off.
        run("scene07_animationEnd = nil; scene07_animationTag = nil; hall_animationTag = nil; scene07_nextStep = nil; "
            "hall_hiddenObjectClick = nil");
        startFirst(c.view);
        run(c.script);
        zephra::input::mouse::reset();
        if (c.pressOnCoin) {
            pointAt(110, 110);
            // Two presses are queued: the coin's click uses one, and the other is left waiting
            // when the scenes change.
            press();
            press();
        }
        first.update(c.dt);
        EXPECT_EQ(GameGlobals::currentScene, &second);
        EXPECT_EQ(joined(events()), c.events);
        // The scene object belongs to the fixture and outlives its own unload, so its emptied
        // lists can still be read.
        EXPECT_EQ(first.actors.count(), 0);
        EXPECT_EQ(first.locations[0]->hiddenObjects.count(), 0);
        // The scene that took over must also get through an ordinary frame of its own.
        second.update(0.02f);
    }
}

}  // namespace
