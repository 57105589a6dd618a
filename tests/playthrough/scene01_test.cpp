// scene01 played from a profile prepared at it with the room's dream piece: the old town's
// finds, the cafe table's close-up and its key used on the gate, the desert's feathers (one
// shown by the hint), the sundial's puzzle with its cues and the dream's second piece in the
// second holder, the bat cave's talk, its tile puzzle (its help called back, a turn undone by
// its restart), the ledge's close-up that closes by itself, the hint that leads from the
// shell's icon to the tunnel, and the shell that opens the tunnel to cutscene02.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "content/minigames/mini_game02.h"
#include "engine/gui/image_ctrl.h"
#include "game/app/player_record.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"
#include "tests/playthrough/screen_checks.h"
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
using playthrough::Capture;
using playthrough::ChangedAround;
using playthrough::Screen;

// The tile puzzle's help picture, faded in (255) or out (0).
bool HelpAt(uint32_t alpha) {
    const nl::MiniGame* game = playthrough::RunningGame();
    return game && game->helpImage && (game->helpImage->colour >> 24) == alpha;
}

TEST(Scene01Playthrough, FromTheOldTownThroughTheDesertAndTheCaveToCutScene02) {
    // The room gave the first piece of the dream.
    StoryPlayer player(StoryPlayer::partSaveHome("scene01", kDifficultyEasy, "scene01", 1));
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
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    const fixtures::ScreenPoint secondHolder{panel->dreamHolders[1].x, panel->dreamHolders[1].y};
    EXPECT_TRUE(panel->dreamHolders[0].filled);
    EXPECT_FALSE(panel->dreamHolders[1].filled);
    const Screen holderEmpty = Capture(player);
    ASSERT_TRUE(player.clickActiveObject("sundial"));
    EXPECT_TRUE(playthrough::MiniGameTextsDrawn(player));
    ASSERT_TRUE(playthrough::SolveMiniGame01(player.driver()));
    EXPECT_TRUE(playthrough::SoundAskedFor("scene01_turn.ogg")) << "the shadow's cue";
    // The second piece flies into the second holder, which lights up.
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, 2u);
    EXPECT_EQ(panel->dreamHolders[1].flights.count(), 1);
    EXPECT_EQ(panel->dreamHolders[2].flights.count(), 0);
    ASSERT_TRUE(player.tickUntil([&] { return panel->dreamHolders[1].flights.count() == 0; }, 3.0f));
    EXPECT_TRUE(panel->dreamHolders[1].filled);
    EXPECT_GT(ChangedAround(holderEmpty, Capture(player), secondHolder, 3), 0) << "the second holder's glow";
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("cave"));

    // The bat cave: the bat's talk, the stones' puzzle, the shell on the ledge.
    ASSERT_TRUE(player.waitForLocation("loc03"));
    EXPECT_EQ(Goals(), std::vector<std::string>{"scene01_goal_cave"});
    EXPECT_EQ(Wanted("shell"), 1);
    // The bat flies its round, the cave still meanwhile, each beat of its wings heard, and
    // speaks at its end.
    const size_t beforeRound = player.driver().eventCount();
    ASSERT_TRUE(player.clickActiveObject("bat"));
    EXPECT_TRUE(GameGlobals::currentScene->isBusy()) << "the cave takes clicks while the bat flies";
    ASSERT_TRUE(player.waitForDialog());
    EXPECT_FALSE(GameGlobals::currentScene->isBusy());
    std::vector<std::string> round;
    for (const std::string& event : player.driver().eventsSince(beforeRound))
        if (event.find("arm_wave") != std::string::npos) round.push_back(event);
    EXPECT_EQ(round, (std::vector<std::string>{"scene01_OnAnimationStart arm_wave.mea",
                                               "scene01_animationTag bat arm_wave.mea 1",
                                               "loc03_animationTag bat arm_wave.mea 1",
                                               "scene01_animationTag bat arm_wave.mea 2",
                                               "loc03_animationTag bat arm_wave.mea 2",
                                               "scene01_animationEnd bat arm_wave.mea",
                                               "loc03_animationEnd bat arm_wave.mea"}));
    EXPECT_TRUE(playthrough::SoundAskedFor("scene01_flap.ogg"));
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickHiddenObject("coin"));
    ASSERT_TRUE(Landed(player));
    EXPECT_EQ(Carried("coin"), 1) << "a second free coin adds nothing";
    ASSERT_TRUE(player.clickActiveObject("stones"));
    auto* tiles = dynamic_cast<nl::MiniGame02*>(playthrough::RunningGame());
    ASSERT_NE(tiles, nullptr);
    // The help put away by its own time, then called back by its button.
    EXPECT_TRUE(playthrough::MiniGameTextsDrawn(player));
    ASSERT_TRUE(player.tickUntil([] { return HelpAt(0); }, 10.0f));
    ASSERT_TRUE(playthrough::PressMiniGameButton(player, "btn_help"));
    EXPECT_GT(tiles->helpTimer, 4.0f);
    ASSERT_TRUE(player.tickUntil([] { return HelpAt(0xFF); }, 2.0f)) << "the help did not come back";
    EXPECT_TRUE(player.textsDrawn(GameGlobals::miniGameWindow));
    ASSERT_TRUE(player.tickUntil([] { return HelpAt(0); }, 10.0f));
    // A block turned, and the restart puts the board back as it was dealt.
    ASSERT_TRUE(player.clickControl(tiles->window.get(), "rot_cw"));
    player.driver().ticks(15);
    auto asDealt = [&] {
        for (const auto& tile : tiles->tiles)
            if (tile.value != tile.dealtValue) return false;
        return true;
    };
    EXPECT_FALSE(asDealt()) << "the turn changed nothing";
    EXPECT_TRUE(playthrough::SoundAskedFor("scene01_tiles.ogg")) << "the turn's cue";
    ASSERT_TRUE(playthrough::PressMiniGameButton(player, "btn_restart"));
    EXPECT_TRUE(asDealt());
    ASSERT_TRUE(playthrough::SolveMiniGame02(player.driver()));
    EXPECT_TRUE(playthrough::SoundAskedFor("scene01_frame.ogg")) << "the frame's cue";
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("ledge"));
    ASSERT_EQ(OpenCloseUp(), "loc03_closeup");
    ASSERT_TRUE(player.clickHiddenObject("shell"));
    player.driver().ticks(2);
    const Screen ledgeShown = Capture(player);
    // Said what the shell is, the ledge closes by itself.
    const size_t beforeLine = player.driver().eventCount();
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.tickUntil([] { return OpenCloseUp().empty(); }, 1.0f)) << "the ledge stayed open";
    const std::vector<std::string> since = player.driver().eventsSince(beforeLine);
    EXPECT_NE(std::find(since.begin(), since.end(), "loc03_closeUpClose loc03_closeup"), since.end());
    player.driver().ticks(2);
    const Screen caveShown = Capture(player);
    EXPECT_GT(ChangedAround(ledgeShown, caveShown, {512, 384}, 20), 200) << "the ledge's picture is still drawn";

    // Nothing is left to find: the hint leads from the shell's icon to the tunnel.
    EXPECT_GE(GameGlobals::inventory->hintTimer, 1.0f) << "the shell's hum readies the hint";
    const InventoryItemView* shell = panel->findSlotView(static_cast<int32_t>(GameGlobals::inventory->findItem("shell")));
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(player.clickControl(panel, "btn_hint"));
    HintDisplay* hint = GameGlobals::hintDisplay;
    ASSERT_TRUE(hint->isRunning());
    EXPECT_EQ(hint->point.x, shell->icon.sprite.x);
    EXPECT_EQ(hint->point.y, shell->icon.sprite.y);
    ASSERT_TRUE(hint->glowShown) << "a hint of two points";
    const nl::Location* cave = GameGlobals::currentScene->currentView();
    const PixelRect& tunnel = cave->findActiveObject("tunnel")->rectangle;
    const fixtures::ScreenPoint tunnelMiddle{(tunnel.left + tunnel.right) / 2, (tunnel.top + tunnel.bottom) / 2};
    EXPECT_EQ(hint->glow.sprite.x, tunnelMiddle.x);
    EXPECT_EQ(hint->glow.sprite.y, tunnelMiddle.y);
    EXPECT_LT(GameGlobals::inventory->hintTimer, 1.0f) << "the hint is used";
    player.driver().ticks(100);  // grown to its full size
    EXPECT_GT(ChangedAround(caveShown, Capture(player), tunnelMiddle, 10), 0) << "the glow over the tunnel";
    ASSERT_TRUE(player.useItem("shell", "tunnel"));
    ASSERT_TRUE(player.waitForScene("cutscene02"));
    EXPECT_TRUE(player.waitForLocation("cutscene2"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
