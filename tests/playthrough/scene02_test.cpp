// scene02 played from a profile prepared at its start with the two dream pieces given before
// it: the charms of the hall of spirits (one shown by the hint), the altar's mosaic and its
// key (the frame gone while the key rises), the door opened with it, Victor's card beside the
// gauge's (both shown again by the goals button) and the spirits' gauge, the niche's light
// swelling, the lens from the niche and the hint's way on, the display lit with the lens and
// its tokens, the silver thread from the chest as the dream's piece in the third holder, and
// cutscene03 starting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/hint_display.h"
#include "game/ui/goal_card.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "engine/gui/gui_window.h"
#include "engine/video/text_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"
#include "tests/playthrough/screen_checks.h"
#include "tests/playthrough/solve_mini_game03.h"
#include "tests/playthrough/solve_mini_game04.h"
#include "tests/playthrough/solve_mini_game15.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::Carried;
using playthrough::Goals;
using playthrough::Landed;
using playthrough::OpenCloseUp;
using playthrough::Capture;
using playthrough::ChangedAround;
using playthrough::Screen;

fixtures::ScreenPoint MiddleOf(const PixelRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// How many pixels of the goal card's text rectangle differ between the two screens.
int CardPixelsChanged(const Screen& before, const Screen& after, const GoalCard& card) {
    const float* b = card.text->bounds();
    const fixtures::ScreenPoint middle{static_cast<int>((b[0] + b[2]) * 512.0f), static_cast<int>((b[1] + b[3]) * 384.0f)};
    return ChangedAround(before, after, middle, static_cast<int>((b[3] - b[1]) * 384.0f));
}

TEST(Scene02Playthrough, TheHallsOfSpiritsToCutScene03) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene02", kDifficultyEasy, "scene02", 2));
    ASSERT_TRUE(player.continueInto("scene02", "loc04"));
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    const DreamPieceHolder& thirdHolder = panel->dreamHolders[2];
    EXPECT_FALSE(thirdHolder.filled);
    player.driver().ticks(2);
    const Screen thirdHolderEmpty = Capture(player);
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
    // The whole mosaic fills the view: the frame and its close button are gone for a while.
    CGuiWindow* frame = GameGlobals::closeUpWindow;
    EXPECT_FALSE(frame->visible);
    const fixtures::ScreenPoint closeButton = StoryPlayer::middleOf(*frame->findControl("btn_close"));
    const Screen frameless = Capture(player);
    ASSERT_TRUE(player.tickUntil([&] { return frame->visible; }, 2.0f)) << "the frame did not come back";
    player.driver().tick();
    EXPECT_GT(ChangedAround(frameless, Capture(player), closeButton, 8), 0) << "the close button is not drawn again";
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
    // Two cards at once: Victor's stays beside the gauge's. Faded out, the goals button shows
    // them again, one after the other.
    EXPECT_EQ(Goals(), (std::vector<std::string>{"scene02_goal_victor", "scene02_goal_gauge"}));
    ASSERT_TRUE(player.tickUntil([&] { return !panel->goalAt(0)->isShown() && !panel->goalAt(1)->isShown(); }, 4.0f));
    player.driver().tick();
    const Screen noCards = Capture(player);
    ASSERT_TRUE(player.clickControl(panel, "btn_goals", 40));
    const Screen cardsAgain = Capture(player);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(panel->goalAt(i)->isShown()) << i;
        EXPECT_GT(CardPixelsChanged(noCards, cardsAgain, *panel->goalAt(i)), 50) << panel->goalAt(i)->key.c_str();
    }
    EXPECT_NE(panel->goalAt(0)->text->bounds()[1], panel->goalAt(1)->text->bounds()[1]) << "the cards are stacked";
    ASSERT_TRUE(player.clickActiveObject("gauge"));
    ASSERT_TRUE(playthrough::SolveMiniGame04(player));
    // The woken gauge lights the niche: the light swells from its half to full and back.
    nl::Location* victorsHall = GameGlobals::currentScene->currentView();
    const EffectSprite* light = victorsHall->findSprite("niche_light");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->effectMode, EffectSprite::kBackPulse);
    const fixtures::ScreenPoint lightMiddle = StoryPlayer::middleOf(*light);
    Screen full, half;
    for (int i = 0; i < 100 && (full.empty() || half.empty()); ++i) {
        player.driver().tick();
        const uint32_t alpha = light->colour >> 24;
        if (alpha == 255 && full.empty()) full = Capture(player);
        if (alpha < 135 && half.empty()) half = Capture(player);
    }
    ASSERT_FALSE(full.empty() || half.empty()) << "the light does not swell and fall";
    EXPECT_GT(ChangedAround(half, full, lightMiddle, 10), 0);
    ASSERT_TRUE(player.clickActiveObject("niche"));
    ASSERT_EQ(OpenCloseUp(), "loc05_closeup");
    ASSERT_TRUE(player.clickHiddenObject("lens"));
    ASSERT_TRUE(Landed(player));
    ASSERT_TRUE(player.closeCloseUp());
    EXPECT_EQ(Goals(), (std::vector<std::string>{"scene02_goal_victor", "scene02_goal_display"}));

    // Nothing to find here: the hint, ready with the lens, shows the way on.
    ASSERT_GE(GameGlobals::inventory->hintTimer, 1.0f);
    player.driver().tick();
    const Screen noHint = Capture(player);
    ASSERT_TRUE(player.clickControl(panel, "btn_hint"));
    HintDisplay* hint = GameGlobals::hintDisplay;
    ASSERT_TRUE(hint->isRunning());
    const fixtures::ScreenPoint way = MiddleOf(victorsHall->findActiveObject("path_loc06")->rectangle);
    EXPECT_EQ(hint->point.x, way.x);
    EXPECT_EQ(hint->point.y, way.y);
    EXPECT_TRUE(hint->centreShown);
    EXPECT_FALSE(hint->glowShown);
    EXPECT_EQ(hint->centre.sprite.frame, 43u) << "the walk arrow";
    EXPECT_FLOAT_EQ(hint->centre.sprite.rotation, std::atan2(static_cast<float>(way.y - 384), static_cast<float>(way.x - 512)));
    player.driver().ticks(100);
    EXPECT_GT(ChangedAround(noHint, Capture(player), way, 10), 0) << "the arrow over the way";

    ASSERT_TRUE(player.clickActiveObject("path_loc06"));
    ASSERT_TRUE(player.waitForLocation("loc06"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.useItem("lens", "display"));
    ASSERT_EQ(OpenCloseUp(), "loc06_closeup");
    ASSERT_TRUE(player.clickActiveObject("tokens"));
    ASSERT_TRUE(playthrough::SolveMiniGame15(player));
    ASSERT_TRUE(player.closeCloseUp());
    EXPECT_EQ(Goals(), (std::vector<std::string>{"scene02_goal_victor", "scene02_goal_chest"}));
    // The lens lights the display: its lit frame shows.
    player.driver().tick();
    const EffectSprite* display = GameGlobals::currentScene->currentView()->findSprite("display");
    EXPECT_EQ(display->frame, 7u);
    // Above its label, in the middle.
    const fixtures::ScreenPoint litPart{display->x + display->width / 2, display->y + display->height / 5};
    const uint32_t seen = Capture(player).at(litPart);
    EXPECT_LT(playthrough::ColourDistance(seen, 0xF7DC6F) + 100, playthrough::ColourDistance(seen, 0x1F618D))
        << std::hex << seen << " is not the lit yellow but the dark blue";

    ASSERT_TRUE(player.clickActiveObject("chest"));
    ASSERT_EQ(OpenCloseUp(), "loc06_closeup_2");
    const uint32_t piecesBefore = GameGlobals::inventory->dreamPieces;
    ASSERT_TRUE(player.clickHiddenObject("silver_thread"));
    // Read in the frame of the landing: the find's answer starts the farewell, whose voiced
    // lines end on the mixer's clock, and its end leaves for the cut-scene.
    ASSERT_TRUE(player.tickUntil([] { return !GameGlobals::inventoryPresenter->isItemArriving(); }, 5.0f));
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, piecesBefore + 1);
    EXPECT_EQ(thirdHolder.flights.count(), 1) << "the piece flies to the third holder";
    EXPECT_EQ(Goals(), std::vector<std::string>{});
    ASSERT_TRUE(player.tickUntil([&] { return thirdHolder.flights.count() == 0; }, 3.0f));
    EXPECT_TRUE(thirdHolder.filled);
    const fixtures::ScreenPoint thirdHolderMiddle{thirdHolder.x, thirdHolder.y};
    EXPECT_GT(ChangedAround(thirdHolderEmpty, Capture(player), thirdHolderMiddle, 3), 0) << "the third holder's glow";
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.waitForScene("cutscene03"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
