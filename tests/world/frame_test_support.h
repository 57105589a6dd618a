#pragma once
// Set-up shared by the scene and location-frame tests: a real script state whose event
// functions record every call, the stand-ins of the cursor and panel reset, the mouse
// queue emptied, and a scene to own the locations under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/mouse.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/world/not_yet_built.h"
#include "game/world/scene.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/world/world_test_support.h"

namespace worldtest {

// Every global named like a game event answers with a recorder that logs
// "name(arg, ...)"; tests define the functions whose answers matter to them.
constexpr const char* kRecorderScript = R"lua(
events = {}
local suffixes = { "_init", "_start", "_hiddenObjectClick", "_inventoryItemUse", "_activeObjectClick",
  "_sceneClick", "_animationEnd", "_animationTag", "_actorStopWalk", "_closeUpClose", "_skipAll" }
setmetatable(_G, { __index = function(_, key)
  if type(key) ~= "string" then return nil end
  for _, s in ipairs(suffixes) do
    if key:sub(-#s) == s then
      return function(...)
        local parts = {}
        for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
        events[#events + 1] = key .. "(" .. table.concat(parts, ",") .. ")"
      end
    end
  end
  return nil
end })
)lua";

class TestScene : public nl::Scene {
public:
    using nl::Scene::Scene;
    void load() override { loadCommon(); }
};

class FrameTest : public LocationFilesTest {
protected:
    void SetUp() override {
        LocationFilesTest::SetUp();
        TheWorldStandIns() = WorldStandIns{};
        zephra::input::mouse::reset();
        GameGlobals::misclickCounter = 0;
        CScriptSystem::Init();
        ASSERT_TRUE(CScriptSystem::RunBuffer(kRecorderScript));
    }
    void TearDown() override {
        CScriptSystem::Close();
        zephra::input::mouse::reset();
        TheWorldStandIns() = WorldStandIns{};
        GameGlobals::currentScene = nullptr;
        GameGlobals::inventory = nullptr;
        GameGlobals::closeUpWindow = nullptr;
        GameGlobals::miniCloseUpWindow = nullptr;
    }

    std::vector<std::string> events() {
        std::vector<std::string> out;
        lua_State* L = CScriptSystem::State();
        lua_getglobal(L, "events");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    void clearEvents() { ASSERT_TRUE(CScriptSystem::RunBuffer("events = {}")); }
    void run(const std::string& lua) { ASSERT_TRUE(CScriptSystem::RunBuffer(lua.c_str())) << lua; }

    static void press() { zephra::input::mouse::pushEvent(0, kMouseLeftDown); }
    static void pointAt(int x, int y) { SetCursorPosition(POINT{x, y}); }
};

// "maya.act": the two-bone arm with one named clip, "wave.mea", one second long with a
// tag (42) at its fourth frame. Its mesh reader must be registered by the test.
inline void addArmActorFiles(fixtures::RegisteredFiles& files) {
    files.add("arm.msh", meshtool::buildMesh(meshtool::armMesh()));
    files.add("arm.msi", meshtool::buildInstanceBin("arm.msh", {meshtool::MaterialSpec{}}));
    meshtool::AnimSpec clip = meshtool::armBendClip(11, 10.0f, 1.0f);
    clip.tags = {{3, 42}};
    files.add("wave.mea", meshtool::buildMea(clip));
    fixtures::ActorFileSpec spec;
    spec.meshInstance = "arm.msi";
    spec.clips = {{"wave.mea", {}, {}}};
    files.add("maya.act", fixtures::actorFileBytes(spec));
}

inline std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : " ") + s;
    return out;
}

}  // namespace worldtest
