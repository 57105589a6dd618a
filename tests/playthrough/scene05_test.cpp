// The lake (scene05) played from a profile saved at its start: the shore's three finds and
// the free net, the hint, the net thrown into the lake and the fish won at the match-three,
// the dream piece, the balloons lit, the chest's close-up, the boat painted with its brush,
// the swing tied with the rope and the ride on to the loom's gate (scene06).
#include <gtest/gtest.h>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/solve_mini_game10.h"
#include "tests/playthrough/solve_mini_game11.h"
#include "tests/playthrough/solve_mini_game12.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace {

using fixtures::StoryPlayer;

bool miniGameRunning(const char* name) {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene && scene->currentMiniGame && std::string(scene->currentMiniGame->name.c_str()) == name;
}

TEST(Scene05Playthrough, TheLakeFromTheShoreToTheSwing) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene05", kDifficultyEasy, "scene05"));
    ASSERT_TRUE(player.continueInto("scene05", "loc13"));
    ASSERT_TRUE(player.clickThroughDialog());

    // The shore: the guide's three finds, and the net that lies free.
    CInventory* inventory = GameGlobals::inventory;
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->itemRowCount(), 11u) << "the lake's item table";
    // The start before the profile's restore and the one after give the finds once.
    for (const char* find : {"shell", "reed", "pebble"}) {
        const InventorySlot* slot = inventory->findSlot(find);
        ASSERT_NE(slot, nullptr) << find;
        EXPECT_EQ(slot->needed, 1) << find;
    }
    ASSERT_TRUE(player.clickHiddenObject("net"));
    for (const char* find : {"shell", "reed", "pebble"}) ASSERT_TRUE(player.clickHiddenObject(find)) << find;
    ASSERT_TRUE(player.clickThroughDialog()) << "the guide names the next step";
    player.savePicture(StoryPlayer::picturePath("scene05.png"));

    // The hint is full once the finds are in, and points at the lake.
    EXPECT_GE(inventory->hintTimer, 1.0f);
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
    ASSERT_NE(GameGlobals::hintDisplay, nullptr);
    EXPECT_TRUE(GameGlobals::hintDisplay->isRunning());
    EXPECT_LT(inventory->hintTimer, 1.0f) << "the hint was used";

    // The net into the lake starts the match-three; the fish earns a dream piece.
    ASSERT_TRUE(player.useItem("net", "lake"));
    ASSERT_TRUE(player.tickUntil([] { return miniGameRunning("minigame10"); }, 2.0f));
    ASSERT_TRUE(playthrough::SolveMiniGame10(player.driver()));
    nl::Scene* scene = GameGlobals::currentScene;
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->dreamCatcher, nullptr);
    EXPECT_TRUE(scene->dreamCatcher->visible) << "the dream catcher shows its new piece";
    EXPECT_EQ(inventory->dreamPieces, 1u);

    // The balloons: the light sequence, then the path to the boathouse.
    ASSERT_TRUE(player.clickActiveObject("balloons"));
    ASSERT_TRUE(player.tickUntil([] { return miniGameRunning("minigame11"); }, 2.0f));
    ASSERT_TRUE(playthrough::SolveMiniGame11(player.driver()));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("to_loc14"));
    ASSERT_TRUE(player.waitForLocation("loc14"));

    // The chest, seen close: the brush and the rope.
    ASSERT_TRUE(player.clickActiveObject("chest"));
    ASSERT_TRUE(player.tickUntil([] { return GameGlobals::currentScene->currentCloseUp() != nullptr; }, 2.0f));
    ASSERT_TRUE(player.clickHiddenObject("brush"));
    ASSERT_TRUE(player.clickHiddenObject("rope"));
    ASSERT_TRUE(player.closeCloseUp());

    // The brush on the boat starts the paint.
    ASSERT_TRUE(player.useItem("brush", "boat"));
    ASSERT_TRUE(player.tickUntil([] { return miniGameRunning("minigame12"); }, 2.0f));
    ASSERT_TRUE(playthrough::SolveMiniGame12(player.driver()));
    ASSERT_TRUE(player.clickActiveObject("to_loc15"));
    ASSERT_TRUE(player.waitForLocation("loc15"));

    // The rope ties the swing, and the swing carries Maya on.
    ASSERT_TRUE(player.useItem("rope", "swing"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.waitForScene("scene06"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
