// Clicks on the inventory panel in the old town, as a player makes them: picking the lamp up
// and putting it back (press and release in frames of their own, and as a tap, both in one
// frame, as touchpads send them), a goals button and the empty panel. None of them is a click
// on the scene behind the panel: the location's "_sceneClick" is never raised and no misclick
// is counted, while the same click on the town itself is one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/gui_window.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/game_cursor.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"

namespace {

using fixtures::ScreenPoint;
using fixtures::StoryPlayer;

std::vector<std::string> sceneClicksSince(StoryPlayer& player, size_t from) {
    std::vector<std::string> clicks;
    for (const std::string& event : player.driver().eventsSince(from))
        if (event.rfind("loc01_sceneClick", 0) == 0) clicks.push_back(event);
    return clicks;
}

TEST(PanelClicks, APressOnThePanelNeverReachesTheLocation) {
    StoryPlayer player(StoryPlayer::partSaveHome("panel_clicks", kDifficultyEasy, "scene01"));
    ASSERT_TRUE(player.continueInto("scene01", "loc01"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickHiddenObject("lamp"));
    ASSERT_TRUE(playthrough::Landed(player));

    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    const InventoryItemView* lamp = panel->findSlotView(static_cast<int32_t>(GameGlobals::inventory->findItem("lamp")));
    ASSERT_NE(lamp, nullptr);
    const ScreenPoint icon = StoryPlayer::middleOf(lamp->icon.sprite);
    const ScreenPoint goals = StoryPlayer::middleOf(*panel->findControl("btn_goals"));
    fixtures::GameDriver& game = player.driver();
    auto tap = [&](ScreenPoint at) {
        game.click(at.x, at.y);
        game.ticks(3);
    };
    auto holding = [] { return GameGlobals::cursor->heldItem != nullptr; };

    struct Case {
        const char* what;
        std::function<void()> click;
        bool heldAfter;
    };
    const Case cases[] = {
        {"the lamp picked up", [&] { player.clickAt(icon); }, true},
        {"the lamp put back", [&] { player.clickAt(icon); }, false},
        {"the lamp picked up by a tap", [&] { tap(icon); }, true},
        {"the lamp put back by a tap", [&] { tap(icon); }, false},
        {"the goals button", [&] { player.clickAt(goals); }, false},
        {"nine clicks on the empty panel", [&] {
             for (int i = 0; i < 9; ++i) player.clickAt(ScreenPoint{i % 2 ? 200 : 880, 740});
         }, false},
        {"nine taps on the empty panel", [&] {
             for (int i = 0; i < 9; ++i) tap(ScreenPoint{i % 2 ? 200 : 880, 740});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = game.eventCount();
        c.click();
        EXPECT_EQ(sceneClicksSince(player, before), std::vector<std::string>{});
        EXPECT_EQ(holding(), c.heldAfter);
        EXPECT_EQ(GameGlobals::misclickCounter, 0);
        EXPECT_LE(GameGlobals::misclickPenaltyTimer, 0.0f) << "the cursor shakes";
    }

    // The same click on the town is a click on the scene, and the story counts it.
    const size_t before = game.eventCount();
    player.clickAt(ScreenPoint{512, 60});
    EXPECT_EQ(sceneClicksSince(player, before), std::vector<std::string>{"loc01_sceneClick 512 60 nil"});
    EXPECT_EQ(GameGlobals::misclickCounter, 1);
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
