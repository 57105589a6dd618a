// scene03, the night forest, played from a profile prepared at it: the gifts found at the
// forest's edge (with a hint), the brush taken from the stump's close-up and used on the
// mossy stone (the wipe won), the antler found in the bush and set on the altar, the
// feather given to the deer (the tune rounds won), the dream piece earned, and cutscene04
// starting.
#include <gtest/gtest.h>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/goal_card.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/active_object.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/solve_mini_game05.h"
#include "tests/playthrough/solve_mini_game06.h"

namespace {

using fixtures::StoryPlayer;

nl::Location* View() {
    return GameGlobals::currentScene ? GameGlobals::currentScene->currentView() : nullptr;
}

std::string ViewName() {
    nl::Location* view = View();
    return view ? view->getName() : "";
}

bool Enabled(const char* activeObject) {
    nl::Location* view = View();
    const ActiveObject* object = view ? view->findActiveObject(activeObject) : nullptr;
    return object && object->enabled;
}

int Count(const char* item) {
    InventorySlot* slot = GameGlobals::inventory ? GameGlobals::inventory->findSlot(item) : nullptr;
    return slot ? slot->count : 0;
}

std::vector<std::string> Goals() {
    std::vector<std::string> keys;
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    for (int i = 0; panel && panel->goalAt(i); ++i) keys.emplace_back(panel->goalAt(i)->key.c_str());
    return keys;
}


TEST(Scene03Playthrough, TheForestToTheDeersSongAndOnToCutscene04) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene03", kDifficultyEasy, "scene03", 3));
    ASSERT_TRUE(player.continueInto("scene03", "loc07"));

    // The forest's edge: the guide asks for three gifts.
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene03_goal_gifts"});
    EXPECT_EQ(GameGlobals::inventory->hintTimer, 1.0f) << "the hint is ready in a new forest";
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
    ASSERT_NE(GameGlobals::hintDisplay, nullptr);
    EXPECT_TRUE(GameGlobals::hintDisplay->isRunning());
    EXPECT_LT(GameGlobals::inventory->hintTimer, 0.01f) << "a hint used empties the meter";
    EXPECT_FALSE(Enabled("path_loc08"));
    for (const char* gift : {"feather", "acorn", "pinecone", "mushroom"}) ASSERT_TRUE(player.clickHiddenObject(gift));
    ASSERT_TRUE(player.clickThroughDialog());
    for (const char* item : {"acorn", "pinecone", "mushroom", "feather"}) EXPECT_EQ(Count(item), 1) << item;
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene03_goal_glade"});
    ASSERT_TRUE(Enabled("path_loc08"));
    player.driver().ticks(30);
    ASSERT_TRUE(player.savePicture(StoryPlayer::picturePath("scene03.png")));

    // The glade: the brush from the stump cleans the stone.
    ASSERT_TRUE(player.clickActiveObject("path_loc08"));
    ASSERT_TRUE(player.waitForLocation("loc08"));
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_FALSE(Enabled("path_loc09"));
    ASSERT_TRUE(player.clickActiveObject("stump"));
    ASSERT_EQ(ViewName(), "loc08_closeup");
    ASSERT_TRUE(player.clickHiddenObject("brush"));
    ASSERT_TRUE(player.tickUntil([] { return Count("brush") == 1; }, 5.0f));
    ASSERT_TRUE(player.closeCloseUp());
    ASSERT_TRUE(player.useItem("brush", "mossy_stone"));
    std::string failure;
    ASSERT_TRUE(playthrough::SolveMiniGame06(player.driver(), &failure)) << failure;
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Count("brush"), 0) << "the brush stays with the stone";
    EXPECT_FALSE(Enabled("mossy_stone"));
    ASSERT_TRUE(Enabled("path_loc09"));
    EXPECT_EQ(View()->findSprite("stone_sign")->effectMode, EffectSprite::kAppear);

    // The clearing: the antler from the bush goes back on the altar, and the deer wakes.
    ASSERT_TRUE(player.clickActiveObject("path_loc09"));
    ASSERT_TRUE(player.waitForLocation("loc09"));
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene03_goal_antler"});
    EXPECT_FALSE(Enabled("deer"));
    ASSERT_TRUE(player.clickActiveObject("bush"));
    ASSERT_EQ(ViewName(), "loc09_closeup_2");
    ASSERT_TRUE(player.clickHiddenObject("antler"));
    ASSERT_TRUE(player.tickUntil([] { return Count("antler") == 1; }, 5.0f));
    ASSERT_TRUE(player.closeCloseUp());
    EXPECT_FALSE(Enabled("bush"));
    ASSERT_TRUE(player.clickActiveObject("altar"));
    ASSERT_EQ(ViewName(), "loc09_closeup");
    ASSERT_TRUE(player.useItem("antler", "antler_socket"));
    EXPECT_EQ(Count("antler"), 0);
    EXPECT_FALSE(Enabled("antler_socket"));
    ASSERT_TRUE(player.closeCloseUp());
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene03_goal_song"});
    ASSERT_TRUE(Enabled("deer"));

    // The deer's song sung back: a piece of the dream, the dream catcher, and the way on.
    ASSERT_TRUE(player.useItem("feather", "deer"));
    ASSERT_TRUE(playthrough::SolveMiniGame05(player.driver(), &failure)) << failure;
    ASSERT_TRUE(player.waitForDialog());
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, 4u) << "one more than the holders take";
    EXPECT_EQ(Count("moon_drop"), 1);
    EXPECT_EQ(Count("feather"), 0);
    ASSERT_NE(GameGlobals::currentScene->dreamCatcher, nullptr);
    EXPECT_TRUE(GameGlobals::currentScene->dreamCatcher->visible);
    EXPECT_EQ(Goals(), std::vector<std::string>{});
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.waitForScene("cutscene04"));

    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
