// The fairground (scene04) from a profile saved at its start with the four dream pieces given
// before it: the gate keeper's three finds, Eric's carousel puzzle closed unmended (the gear
// comes back) and then mended with the gear, the card booth that shows a gear over it once
// open, the rainy lane with its hint and the chest's close-up and hex lock; the amulet's
// cut-scene starts at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "content/minigames/mini_game.h"
#include "engine/gui/image_ctrl.h"
#include "engine/video/sprite.h"
#include "game/app/player_record.h"
#include "game/ui/game_cursor.h"
#include "game/world/active_object.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/mini_game_input.h"
#include "tests/playthrough/screen_checks.h"
#include "tests/playthrough/solve_mini_game07.h"
#include "tests/playthrough/solve_mini_game08.h"
#include "tests/playthrough/solve_mini_game09.h"

namespace {

using fixtures::ScreenPoint;
using fixtures::StoryPlayer;
using playthrough::Capture;
using playthrough::ChangedAround;
using playthrough::Screen;

bool QuestDone(const char* quest) {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene && scene->getQuestState(quest);
}

int ItemCount(const char* item) {
    const InventorySlot* slot = GameGlobals::inventory ? GameGlobals::inventory->findSlot(item) : nullptr;
    return slot ? slot->count : 0;
}

// No found item's icon is still flying to the panel (active objects wait for it).
bool ItemsLanded() {
    return GameGlobals::inventoryPresenter && !GameGlobals::inventoryPresenter->isItemArriving();
}

TEST(Scene04Playthrough, TheFairgroundToTheAmulet) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene04", kDifficultyEasy, "scene04", 4));
    ASSERT_TRUE(player.continueInto("scene04", "loc10"));

    // The gate: the guide's greeting, then the keeper's three things and the loose gear.
    ASSERT_TRUE(player.clickThroughDialog());
    for (const char* item : {"ticket", "ribbon", "horn"}) {
        const InventorySlot* slot = GameGlobals::inventory->findSlot(item);
        ASSERT_NE(slot, nullptr) << item;
        EXPECT_EQ(slot->needed, 1) << item << " is asked for once";
    }
    for (const char* find : {"ticket_10", "ribbon_10", "gear_10"}) ASSERT_TRUE(player.clickHiddenObject(find));
    ASSERT_TRUE(player.tickUntil([] { return ItemCount("gear") == 1; }, 5.0f)) << "the gear is not in the panel";
    player.savePicture(StoryPlayer::picturePath("scene04.png"));
    ASSERT_TRUE(player.clickHiddenObject("horn_10"));
    ASSERT_TRUE(player.clickThroughDialog()) << "the keeper opens the gate";
    ASSERT_TRUE(player.clickActiveObject("gate_10"));
    ASSERT_TRUE(player.waitForLocation("loc11"));
    EXPECT_EQ(ItemCount("ticket") + ItemCount("ribbon") + ItemCount("horn"), 0) << "the keeper took his things";

    // The carousel square: Eric, the gear on the carousel, the puzzle closed unmended and the
    // gear given back, then its pieces put back.
    ASSERT_TRUE(player.clickThroughDialog());
    const ActiveObject* booth = GameGlobals::currentScene->currentView()->findActiveObject("booth_11");
    const ScreenPoint boothCorner{booth->rectangle.right - 5, booth->rectangle.bottom - 5};
    player.driver().moveTo(boothCorner.x, boothCorner.y);
    player.driver().ticks(15);
    EXPECT_EQ(GameGlobals::cursor->kind, 0u) << "the closed booth shows nothing";
    const Screen closedBooth = Capture(player);
    ASSERT_TRUE(player.useItem("gear", "carousel_11"));
    ASSERT_TRUE(player.tickUntil([] { return playthrough::RunningGame() != nullptr; }, 2.0f));
    const size_t before = player.driver().eventCount();
    ASSERT_TRUE(playthrough::PressMiniGameButton(player, "btn_close"));
    EXPECT_EQ(playthrough::RunningGame(), nullptr);
    const std::vector<std::string> since = player.driver().eventsSince(before);
    EXPECT_NE(std::find(since.begin(), since.end(), "loc11_miniGameFinish false minigame07"), since.end());
    EXPECT_EQ(ItemCount("gear"), 1) << "the gear comes back";
    EXPECT_FALSE(QuestDone("q04_carousel_fixed"));
    ASSERT_TRUE(player.useItem("gear", "carousel_11"));
    ASSERT_TRUE(playthrough::SolveMiniGame07(player));
    EXPECT_TRUE(QuestDone("q04_carousel_fixed"));
    ASSERT_TRUE(player.clickThroughDialog());
    // The open booth shows the gear over it.
    player.driver().moveTo(boothCorner.x, boothCorner.y);
    player.driver().ticks(15);
    EXPECT_EQ(GameGlobals::cursor->kind, 3u) << "the gear";
    EXPECT_EQ(GameGlobals::cursor->overlay.colour >> 24, 255u);
    const ScreenPoint gear{boothCorner.x + 13 + GameGlobals::cursor->overlay.width / 2,
                           boothCorner.y + 22 + GameGlobals::cursor->overlay.height / 2};
    EXPECT_GT(ChangedAround(closedBooth, Capture(player), gear, 4), 0) << "the gear is not drawn";
    // The card booth; its win earns the scene's dream piece.
    ASSERT_TRUE(player.clickActiveObject("booth_11"));
    ASSERT_TRUE(playthrough::SolveMiniGame08(player));
    EXPECT_TRUE(QuestDone("q04_cards_won"));
    ASSERT_NE(GameGlobals::currentScene->dreamCatcher, nullptr);
    EXPECT_TRUE(GameGlobals::currentScene->dreamCatcher->visible) << "the dream catcher is shown";
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, 5u) << "one more than the holders take";
    player.driver().ticks(100);
    ASSERT_TRUE(player.clickActiveObject("path_11"));
    ASSERT_TRUE(player.waitForLocation("loc12"));

    // The rainy lane: the hint is ready and shows the umbrella; the key, then the chest.
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_GE(GameGlobals::inventory->hintTimer, 1.0f);
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
    EXPECT_TRUE(GameGlobals::hintDisplay->isRunning()) << "the hint is showing";
    EXPECT_LT(GameGlobals::inventory->hintTimer, 1.0f) << "the hint was used";
    ASSERT_TRUE(player.tickUntil([] { return !GameGlobals::hintDisplay->isRunning(); }, 10.0f));
    ASSERT_TRUE(player.clickHiddenObject("umbrella_12"));
    ASSERT_TRUE(player.clickHiddenObject("key_12"));
    ASSERT_TRUE(player.tickUntil(ItemsLanded, 5.0f));
    ASSERT_TRUE(player.clickActiveObject("chest_12"));
    ASSERT_NE(GameGlobals::currentScene->currentCloseUp(), nullptr);
    ASSERT_TRUE(player.useItem("key", "lock_12c"));
    ASSERT_TRUE(playthrough::SolveMiniGame09(player));
    ASSERT_TRUE(player.clickHiddenObject("amulet_12c"));
    ASSERT_TRUE(player.tickUntil([] { return QuestDone("q04_amulet_found"); }, 5.0f));
    ASSERT_TRUE(player.closeCloseUp());
    ASSERT_TRUE(player.clickThroughDialog()) << "the guide sends Maya back to the carousel";
    ASSERT_TRUE(player.waitForScene("cutscene05"));
    EXPECT_TRUE(player.endedCleanly());
}

// The carousel's puzzle skipped instead of solved: its skip button waits out its recharge (the
// bar over it filling), then mends the carousel as a solve does. A part of its own, since the
// story's own part wins every puzzle.
TEST(Scene04Playthrough, TheCarouselPuzzleSkipped) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene04_skip", kDifficultyEasy, "scene04", 4));
    ASSERT_TRUE(player.continueInto("scene04", "loc10"));
    ASSERT_TRUE(player.clickThroughDialog());
    for (const char* find : {"ticket_10", "ribbon_10", "gear_10", "horn_10"}) ASSERT_TRUE(player.clickHiddenObject(find));
    ASSERT_TRUE(player.clickThroughDialog()) << "the keeper opens the gate";
    ASSERT_TRUE(player.clickActiveObject("gate_10"));
    ASSERT_TRUE(player.waitForLocation("loc11"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.useItem("gear", "carousel_11"));
    nl::MiniGame* puzzle = playthrough::RunningGame();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(puzzle->skipButton, nullptr);
    EXPECT_FLOAT_EQ(puzzle->skipDuration, nl::MiniGame::kSkipSeconds) << "easy";
    EXPECT_TRUE(puzzle->skipButton->isDisabled()) << "the skip recharges first";
    fixtures::GameDriver& game = player.driver();
    game.moveTo(1000, 60);
    game.tick();
    const Screen barEmpty = Capture(player);
    // Half the recharge in the game's longest steps: the bar covers the button's left half.
    game.ticks(static_cast<int>(nl::MiniGame::kSkipSeconds / 2 / playthrough::kLongStep), playthrough::kLongStep);
    const ScreenPoint leftQuarter{puzzle->skipOverlay->x + puzzle->skipOverlay->width / 4,
                                  puzzle->skipOverlay->y + puzzle->skipOverlay->height / 2};
    const ScreenPoint rightQuarter{puzzle->skipOverlay->x + 3 * puzzle->skipOverlay->width / 4, leftQuarter.y};
    const Screen barHalf = Capture(player);
    EXPECT_GT(ChangedAround(barEmpty, barHalf, leftQuarter, 2), 0) << "the bar's filled half";
    EXPECT_EQ(ChangedAround(barEmpty, barHalf, rightQuarter, 2), 0) << "the bar's empty half";
    EXPECT_TRUE(puzzle->skipButton->isDisabled());
    // The other half, and a few steps for the sums of the steps' floats.
    game.ticks(static_cast<int>(nl::MiniGame::kSkipSeconds / 2 / playthrough::kLongStep) + 5, playthrough::kLongStep);
    ASSERT_FALSE(puzzle->skipButton->isDisabled()) << "the skip is ready after its recharge";
    const size_t before = game.eventCount();
    ASSERT_TRUE(playthrough::PressMiniGameButton(player, "btn_skip"));
    EXPECT_EQ(playthrough::RunningGame(), nullptr);
    const std::vector<std::string> since = game.eventsSince(before);
    EXPECT_NE(std::find(since.begin(), since.end(), "loc11_miniGameFinish true minigame07"), since.end());
    EXPECT_TRUE(QuestDone("q04_carousel_fixed")) << "a skip counts as a solve";
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
