// scene02 played from a profile prepared at its start: the charms of the hall of spirits
// (one shown by the hint), the altar's mosaic and its key, the door opened with it, Victor
// and the spirits' gauge, the lens from the niche, the display lit with it and its tokens,
// the silver thread from the chest as the dream's piece, and cutscene03 starting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"
#include "tests/playthrough/solve_mini_game03.h"
#include "tests/playthrough/solve_mini_game04.h"
#include "tests/playthrough/solve_mini_game15.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::Carried;
using playthrough::Goals;
using playthrough::Landed;
using playthrough::OpenCloseUp;

TEST(Scene02Playthrough, TheHallsOfSpiritsToCutScene03) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene02", kDifficultyEasy, "scene02"));
    ASSERT_TRUE(player.continueInto("scene02", "loc04"));
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene02_goal_charms"});
    ASSERT_TRUE(player.clickThroughDialog());

    // The hint points at one of the wanted charms.
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
    ASSERT_NE(GameGlobals::hintDisplay, nullptr);
    EXPECT_TRUE(GameGlobals::hintDisplay->isRunning());
    const POINT hinted = GameGlobals::hintDisplay->point;
    nl::Location* hall = GameGlobals::currentScene->currentView();
    bool atACharm = false;
    for (const char* charm : {"mask", "bell", "shell"}) {
        const HiddenObject* object = hall->findHiddenObject(charm);
        ASSERT_NE(object, nullptr) << charm;
        const fixtures::ScreenPoint middle = StoryPlayer::middleOf(object->sprite);
        atACharm = atACharm || (std::abs(middle.x - hinted.x) <= 1 && std::abs(middle.y - hinted.y) <= 1);
    }
    EXPECT_TRUE(atACharm) << hinted.x << ", " << hinted.y;
    EXPECT_LT(GameGlobals::inventory->hintTimer, 1.0f) << "the hint is used";

    for (const char* charm : {"mask", "bell", "shell"}) {
        ASSERT_TRUE(player.clickHiddenObject(charm));
        ASSERT_TRUE(Landed(player));
    }
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene02_goal_altar"});

    // The locked door answers with a line until the key is found.
    ASSERT_TRUE(player.clickActiveObject("door_loc05"));
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_TRUE(player.waitForLocation("loc04", 0.1f));

    ASSERT_TRUE(player.clickActiveObject("altar"));
    ASSERT_EQ(OpenCloseUp(), "loc04_closeup");
    ASSERT_TRUE(player.clickActiveObject("mosaic"));
    ASSERT_TRUE(playthrough::SolveMiniGame03(player));
    EXPECT_EQ(Carried("mask") + Carried("bell") + Carried("shell"), 0) << "the charms went into the mosaic";
    ASSERT_TRUE(player.clickHiddenObject("key"));
    ASSERT_TRUE(Landed(player));
    EXPECT_EQ(Carried("key"), 1);
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene02_goal_door"});
    ASSERT_TRUE(player.closeCloseUp());
    player.driver().ticks(10);
    EXPECT_TRUE(player.savePicture(StoryPlayer::picturePath("scene02.png")));

    ASSERT_TRUE(player.useItem("key", "door_loc05"));
    ASSERT_TRUE(player.waitForLocation("loc05"));
    EXPECT_EQ(Carried("key"), 0);
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene02_goal_gauge"});
    ASSERT_TRUE(player.clickActiveObject("gauge"));
    ASSERT_TRUE(playthrough::SolveMiniGame04(player));
    ASSERT_TRUE(player.clickActiveObject("niche"));
    ASSERT_EQ(OpenCloseUp(), "loc05_closeup");
    ASSERT_TRUE(player.clickHiddenObject("lens"));
    ASSERT_TRUE(Landed(player));
    ASSERT_TRUE(player.closeCloseUp());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene02_goal_display"});

    ASSERT_TRUE(player.clickActiveObject("path_loc06"));
    ASSERT_TRUE(player.waitForLocation("loc06"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.useItem("lens", "display"));
    ASSERT_EQ(OpenCloseUp(), "loc06_closeup");
    ASSERT_TRUE(player.clickActiveObject("tokens"));
    ASSERT_TRUE(playthrough::SolveMiniGame15(player));
    ASSERT_TRUE(player.closeCloseUp());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene02_goal_chest"});

    ASSERT_TRUE(player.clickActiveObject("chest"));
    ASSERT_EQ(OpenCloseUp(), "loc06_closeup_2");
    const uint32_t piecesBefore = GameGlobals::inventory->dreamPieces;
    ASSERT_TRUE(player.clickHiddenObject("silver_thread"));
    // Read in the frame of the landing: the find's answer starts the farewell, whose voiced
    // lines end on the mixer's clock, and its end leaves for the cut-scene.
    ASSERT_TRUE(player.tickUntil([] { return !GameGlobals::inventoryPresenter->isItemArriving(); }, 5.0f));
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, piecesBefore + 1);
    EXPECT_EQ(Goals(), std::vector<std::string>{});
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.waitForScene("cutscene03"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
