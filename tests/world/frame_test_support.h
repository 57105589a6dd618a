#pragma once
// Set-up shared by the scene and location-frame tests: a real script state whose event
// functions record every call, the real game cursor and inventory panel, the mouse queue
// emptied, and a scene to own the locations under test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/mouse.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/script_lists.h"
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
        cursor = std::make_unique<nl::Cursor>();
        GameGlobals::cursor = cursor.get();
        panel = new nl::InventoryPresenter;
        GameGlobals::inventoryPresenter = panel;
        zephra::input::mouse::reset();
        GameGlobals::misclickCounter = 0;
        CScriptSystem::Init();
        ASSERT_TRUE(CScriptSystem::RunBuffer(kRecorderScript));
    }
    void TearDown() override {
        CScriptSystem::Close();
        zephra::input::mouse::reset();
        GameGlobals::inventoryPresenter = nullptr;
        if (panel) panel->release();
        GameGlobals::cursor = nullptr;
        cursor.reset();
        GameGlobals::currentScene = nullptr;
        GameGlobals::inventory = nullptr;
        GameGlobals::closeUpWindow = nullptr;
        GameGlobals::miniCloseUpWindow = nullptr;
    }

    std::vector<std::string> events() { return fixtures::ScriptStringList("events"); }
    void clearEvents() { ASSERT_TRUE(CScriptSystem::RunBuffer("events = {}")); }
    void run(const std::string& lua) { ASSERT_TRUE(CScriptSystem::RunBuffer(lua.c_str())) << lua; }

    static void press() { zephra::input::mouse::pushEvent(0, kMouseLeftDown); }
    void pointAt(int x, int y) { cursor->setPosition(POINT{x, y}); }
    POINT pointer() const { return cursor->position(); }
    uint32_t cursorKind() const { return cursor->kind; }

    // The item of that row name on the cursor, as the panel's pick-up leaves it: a slot view
    // of the panel held by the cursor. "" holds nothing. Every earlier view goes first.
    void hold(const char* itemName) {
        panel->clear();
        if (!*itemName) return;
        int32_t row = 0;
        while (row < static_cast<int32_t>(panel->itemRows.size()) && !panel->itemRows[row].name.equals(itemName)) ++row;
        if (row == static_cast<int32_t>(panel->itemRows.size())) {
            panel->itemRows.emplace_back();
            panel->itemRows.back().name.assign(itemName);
        }
        cursor->heldItem = addSlotView(row);
    }
    const char* heldName() const { return cursor->heldItem ? cursor->heldItem->itemName() : ""; }
    // A found item on its way to the panel: a slot view in the middle of its flight.
    void sendFlyingItem() { addSlotView(0)->startFlight(500, 300); }

    std::unique_ptr<nl::Cursor> cursor;
    nl::InventoryPresenter* panel = nullptr;  // one reference held here

private:
    InventoryItemView* addSlotView(int32_t row) {
        auto* view = new InventoryItemView(panel, nullptr, row);
        PanelItemEntry entry;
        entry.view = view;
        entry.presence = 1.0f;
        if (!panel->entries.add(entry)) ADD_FAILURE() << "the panel's row is full";
        return view;
    }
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
