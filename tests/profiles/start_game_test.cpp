// Turning the current profile into a running game: a finished story starts over, any
// other profile is restored into the scene the scripts start, step by step in order.
#include <lua.hpp>

#include <string>
#include <vector>

#include "tests/profiles/profile_test_support.h"

namespace {

using profiletest::FakeRunningGame;
using profiletest::ProfileTest;

// The story scripts' side: "StartGame" logs its arguments and starts the scene, which
// loads a table of ten items, gives one item, locks input and queues a delayed call.
const char* const kScripts = R"(
events = {}
function StartGame(...)
    events[#events + 1] = 'StartGame(' .. table.concat({...}, ',') .. ')'
    StartSceneForTest()
    DelayedCall(0.5, 'later')
end
function later() events[#events + 1] = 'later' end
function scene03_start(view) events[#events + 1] = 'scene03_start(' .. tostring(view) .. ')' end
function scene00_start(view) events[#events + 1] = 'scene00_start(' .. tostring(view) .. ')' end
function readEvents() local s = table.concat(events, ' ') events = {} return s end
)";

// A function called from Lua gets no fixture object, so SetUp publishes the fake game and the
// inventory through these pointers, and TearDown clears them before the base fixture is taken
// down.
FakeRunningGame* g_game = nullptr;
CInventory* g_inventory = nullptr;
bool g_startsScene = true;

// Runs inside the script's StartGame. With g_startsScene off it returns before touching anything,
// so game.scene stays false, as after a script that starts no scene. The returned 0 tells Lua that
// no results were pushed.
int startSceneForTest(lua_State*) {
    if (!g_startsScene) return 0;
    g_inventory->slots.clear();
    // Ten rows make 0 to 9 the usable item indexes. Item 9 takes the first slot, so restored items
    // have to line up behind it.
    g_inventory->itemRows.assign(10, InventoryItemRow{});
    g_inventory->addItemByIndex(9);
    g_game->scene = true;
    // Both locks are set so that the tests can see who releases them: the restore does, the start
    // of a finished profile leaves the input locked.
    g_game->inputLocked = true;
    g_game->panelLocked = true;
    return 0;
}

class StartGameTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        g_game = &game;
        g_inventory = inventory;
        g_startsScene = true;
        // Running the buffer only defines the functions and the empty event list.
        // StartSceneForTest is looked up when StartGame runs, so it can be registered afterwards.
        ASSERT_TRUE(CScriptSystem::RunBuffer(kScripts));
        const ScriptBinding rows[] = {{"StartSceneForTest", &startSceneForTest}, {nullptr, nullptr}};
        CScriptSystem::RegisterFunctions(rows, 2);
        // The menu is showing; the last game left its things behind.
        game.scene = false;
        inventory->addItemByIndex(1);
        inventory->dreamPieces = 6;
        inventory->hintTimer = 0.7f;
        // Cleared after the inventory is filled, so a true value seen later was set during the
        // start.
        inventory->dirty = false;
        game.goals = {"old_goal"};

        PlayerRecord& p = CGameApp::GetPlayers()[2];
        ResetPlayerRecord(p);
        profiletest::setName(p, u"Nora");
        std::strcpy(p.scene, "scene03");
        std::strcpy(p.location, "loc_hall");
        // Entries of 0xFF give no item, so 3, 5 and 7 survive. Each keeps the values of its own
        // position: item 5 at index 3 has count 13 and needed 3.
        const uint8_t rows3[6] = {3, 0xFF, 40, 5, 0xFF, 7};  // 40: beyond the scene's table
        for (int i = 0; i < 6; ++i) {
            p.itemIndexes[i] = rows3[i];
            p.counts[i] = static_cast<uint8_t>(10 + i);
            p.needed[i] = static_cast<uint8_t>(i);
        }
        p.dreamPieces = 3;
        // The used entries have gaps between them, so the restore has to step over unused ones
        // instead of stopping there.
        std::strcpy(p.goals[0], "goal_a");
        std::strcpy(p.goals[2], "goal_c");
        std::strcpy(p.goals[7], "goal_h");
        // Quest q is bit q % 8 of byte q / 8, which puts quest 63 in bit 7 of byte 7.
        p.questBits[0] = 0x21;  // quests 0 and 5
        p.questBits[7] = 0x80;  // quest 63
        p.foundMasks[0] = 0x3u;
        p.foundMasks[6] = 0x80000000u;
        p.changed = 0;
        CGameApp::SetCurrentPlayer(2);
    }

    void TearDown() override {
        g_game = nullptr;
        g_inventory = nullptr;
        ProfileTest::TearDown();
    }

    // Returns the logged script calls joined by spaces and empties the log, so a second call shows
    // only newer ones. If the Lua call fails, its error message is on the stack instead and is
    // returned, so the comparison shows it.
    std::string events() {
        lua_State* L = CScriptSystem::State();
        lua_getglobal(L, "readEvents");
        lua_pcall(L, 0, 1, 0);
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }

    PlayerRecord& player() { return CGameApp::GetPlayers()[2]; }
};

// The script gets the scene alone, without the stored location, and scene00_start is not called.
TEST_F(StartGameTest, AFinishedProfileStartsItsFirstSceneAndNothingElse) {
    std::strcpy(player().scene, "scene00");
    player().finished = 1;
    CGameApp::StartGame();

    EXPECT_EQ(events(), "StartGame(scene00)");
    EXPECT_EQ(player().finished, 0);
    EXPECT_EQ(player().changed, 1);
    EXPECT_EQ(game.log, std::vector<std::string>{"clearPanel"});
    EXPECT_FALSE(game.masksApplied);
    // Only what the scene's own start did is there; the queued call stays.
    ASSERT_EQ(inventory->usedCount(), 1u);
    EXPECT_EQ(inventory->slots[0].item, 9);
    // The leftover 6 is cleared, and the stored 3 is not brought in.
    EXPECT_EQ(inventory->dreamPieces, 0u);
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 1);
    EXPECT_TRUE(game.inputLocked);
}

TEST_F(StartGameTest, ARunningProfileIsRestoredIntoTheStartedScene) {
    CGameApp::StartGame();

    EXPECT_EQ(events(), "StartGame(scene03,loc_hall) scene03_start(loc_hall)");
    const std::vector<std::string> steps = {"clearPanel", "addGoal goal_h", "addGoal goal_c", "addGoal goal_a",
                                            "applyFoundObjectBits", "unlockPanel"};
    // Goals are added from entry 7 down to 0 and still end in record order, because a new goal
    // goes to the front.
    EXPECT_EQ(game.log, steps);
    EXPECT_EQ(game.goals, (std::vector<std::string>{"goal_a", "goal_c", "goal_h"}));

    // The scene's own item first, then the stored ones that its table has, in order.
    const std::vector<std::vector<int>> slots = {{9, 1, 0}, {3, 10, 0}, {5, 13, 3}, {7, 15, 5}};
    ASSERT_EQ(inventory->usedCount(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(inventory->slots[i].item, slots[i][0]) << i;
        EXPECT_EQ(inventory->slots[i].count, slots[i][1]) << i;
        EXPECT_EQ(inventory->slots[i].needed, slots[i][2]) << i;
    }
    EXPECT_EQ(inventory->dreamPieces, 3u);
    EXPECT_EQ(inventory->hintTimer, 0.0f);
    EXPECT_TRUE(inventory->dirty);

    for (int q = 0; q < 64; ++q) EXPECT_EQ(game.quests[q], q == 0 || q == 5 || q == 63) << q;
    EXPECT_TRUE(game.sceneDirty);
    EXPECT_EQ(game.appliedMasks[0], 0x3u);
    EXPECT_EQ(game.appliedMasks[6], 0x80000000u);
    // The call queued by the script's StartGame is dropped here, while a finished profile keeps
    // it.
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0);
    EXPECT_FALSE(game.inputLocked);
    EXPECT_FALSE(game.panelLocked);
    EXPECT_EQ(PlayingProfile(), &player());
}

TEST_F(StartGameTest, StoredEntriesBeyondAFullInventoryAreDropped) {
    for (int i = 0; i < PlayerRecord::kSlots; ++i) {
        player().itemIndexes[i] = static_cast<uint8_t>(i % 10);
        player().counts[i] = static_cast<uint8_t>(i);
    }
    CGameApp::StartGame();
    // The scene's item takes one of the 24 slots, which leaves room for entries 0 to 22. Entry 22
    // therefore ends in slot 23, with item 2 and count 22.
    ASSERT_EQ(inventory->usedCount(), 24u);
    EXPECT_EQ(inventory->slots[0].item, 9);  // the scene's own
    EXPECT_EQ(inventory->slots[23].item, 22 % 10);
    EXPECT_EQ(inventory->slots[23].count, 22);
}

TEST_F(StartGameTest, WithoutAStartedSceneNothingIsRestored) {
    g_startsScene = false;
    CGameApp::StartGame();
    EXPECT_EQ(events(), "StartGame(scene03,loc_hall)");
    EXPECT_EQ(game.log, std::vector<std::string>{"clearPanel"});
    // Clearing does not depend on the scene, so the leftovers go even though nothing stored
    // replaces them.
    EXPECT_EQ(inventory->usedCount(), 0u);
    EXPECT_EQ(inventory->dreamPieces, 0u);
    EXPECT_EQ(inventory->hintTimer, 0.0f);
    EXPECT_TRUE(inventory->dirty);  // it had slots and dream pieces
    EXPECT_EQ(player().changed, 0);
}

}  // namespace
