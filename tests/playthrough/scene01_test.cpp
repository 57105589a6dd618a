// scene01 played from a profile prepared at it: the old town's finds, the cafe table's
// close-up and its key used on the gate, the desert's feathers (one shown by the hint), the
// sundial's puzzle and the dream catcher's first piece, the bat cave's talk, its tile puzzle,
// the ledge's close-up and the shell that opens the tunnel to cutscene02.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"
#include "tests/playthrough/solve_mini_game01.h"
#include "tests/playthrough/solve_mini_game02.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::Carried;
using playthrough::Goals;
using playthrough::Landed;
using playthrough::OpenCloseUp;
using playthrough::Slot;
using playthrough::Wanted;

TEST(Scene01Playthrough, FromTheOldTownThroughTheDesertAndTheCaveToCutScene02) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene01", kDifficultyEasy, "scene01"));
    ASSERT_TRUE(player.continueInto("scene01", "loc01"));

    // The old town: the guide's greeting, the asked-for lamp, book and key, the coin for free.
    // The start before the profile's restore and the one after ask for each once.
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene01_goal_town"});
    for (const char* item : {"lamp", "book", "key"}) EXPECT_EQ(Wanted(item), 1) << item;
    player.driver().ticks(30);
    EXPECT_TRUE(player.savePicture(StoryPlayer::picturePath("scene01.png")));
    for (const char* name : {"lamp", "book", "coin"}) {
        ASSERT_TRUE(player.clickHiddenObject(name));
        ASSERT_TRUE(Landed(player));
    }
    for (const char* item : {"lamp", "book", "coin"}) EXPECT_EQ(Carried(item), 1) << item;

    // The gate is locked; the key lies on the cafe table.
    ASSERT_TRUE(player.clickActiveObject("gate"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("cafe"));
    ASSERT_EQ(OpenCloseUp(), "loc01_closeup");
    ASSERT_TRUE(player.clickHiddenObject("key"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.closeCloseUp());
    ASSERT_TRUE(player.useItem("key", "gate"));
    EXPECT_EQ(Slot("key"), nullptr) << "the key stays in the gate";
    ASSERT_TRUE(player.clickActiveObject("road"));

    // The desert: the hint points at a feather; both wake the sundial.
    ASSERT_TRUE(player.waitForLocation("loc02"));
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene01_goal_desert"});
    EXPECT_EQ(Wanted("feather"), 2);
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
    ASSERT_NE(GameGlobals::hintDisplay, nullptr);
    EXPECT_TRUE(GameGlobals::hintDisplay->isRunning());
    const POINT hinted = GameGlobals::hintDisplay->point;
    bool atAFeather = false;
    for (const char* feather : {"feather_1", "feather_2"}) {
        const HiddenObject* object = GameGlobals::currentScene->currentView()->findHiddenObject(feather);
        ASSERT_NE(object, nullptr) << feather;
        const fixtures::ScreenPoint middle = StoryPlayer::middleOf(object->sprite);
        atAFeather = atAFeather || (std::abs(middle.x - hinted.x) <= 1 && std::abs(middle.y - hinted.y) <= 1);
    }
    EXPECT_TRUE(atAFeather) << hinted.x << ", " << hinted.y;
    EXPECT_LT(GameGlobals::inventory->hintTimer, 1.0f) << "the hint is used";
    for (const char* name : {"feather_1", "apple", "feather_2"}) {
        ASSERT_TRUE(player.clickHiddenObject(name));
        ASSERT_TRUE(Landed(player));
    }
    EXPECT_EQ(Carried("feather"), 2);
    ASSERT_TRUE(player.clickActiveObject("sundial"));
    EXPECT_TRUE(playthrough::MiniGameTextsDrawn(player));
    ASSERT_TRUE(playthrough::SolveMiniGame01(player.driver()));
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, 1u);
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("cave"));

    // The bat cave: the bat's talk, the stones' puzzle, the shell on the ledge.
    ASSERT_TRUE(player.waitForLocation("loc03"));
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene01_goal_cave"});
    EXPECT_EQ(Wanted("shell"), 1);
    ASSERT_TRUE(player.clickActiveObject("bat"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickHiddenObject("coin"));
    ASSERT_TRUE(Landed(player));
    EXPECT_EQ(Carried("coin"), 1) << "a second free coin adds nothing";
    ASSERT_TRUE(player.clickActiveObject("stones"));
    EXPECT_TRUE(playthrough::MiniGameTextsDrawn(player));
    ASSERT_TRUE(playthrough::SolveMiniGame02(player.driver()));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("ledge"));
    ASSERT_EQ(OpenCloseUp(), "loc03_closeup");
    ASSERT_TRUE(player.clickHiddenObject("shell"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.closeCloseUp());
    ASSERT_TRUE(player.useItem("shell", "tunnel"));
    ASSERT_TRUE(player.waitForScene("cutscene02"));
    EXPECT_TRUE(player.waitForLocation("cutscene2"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
