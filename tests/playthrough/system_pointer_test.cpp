// The system's pointer over the game's window on the sample data: while the game draws its
// own cursor (the logos, the menus, a scene, the in-game menu) the system shows none on top of
// it; while the game draws none (its start, a scene's loading) and when the player turns the
// game cursor off in the in-game menu, the system shows its arrow.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_menu.h"
#include "port/win32/sdl_bridge.h"
#include "tests/fixtures/story_player.h"

namespace {

using fixtures::StoryPlayer;

constexpr int kBlank = 0;
constexpr int kArrow = 32512;

TEST(SystemPointer, BlankWhileTheGameDrawsItsCursorAnArrowOtherwise) {
    StoryPlayer player(StoryPlayer::partSaveHome("system_pointer", kDifficultyEasy, "scene01"));
    ASSERT_TRUE(player.ok());
    EXPECT_EQ(Win32ShownCursorForTesting(), kArrow) << "started, before the first frame";
    player.driver().tick();
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "the logos";
    ASSERT_TRUE(player.skipLogos());
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "the title page";
    ASSERT_TRUE(player.continueProfile(u"Maya"));
    ASSERT_TRUE(player.waitForLocation("loc01"));
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "the old town";

    // A scene's loading screens and its load draw no cursor.
    CGameApp::StartScene("scene01", nullptr);
    EXPECT_EQ(Win32ShownCursorForTesting(), kArrow) << "loaded, before its first frame";
    player.driver().tick();
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "its first frame";

    // The in-game menu: the game draws its arrow over it; its check box turns the game cursor
    // off and on again.
    player.driver().key(SDLK_ESCAPE);
    ASSERT_TRUE(player.tickUntil([] { return GameGlobals::gameMenu->visible != 0; }, 1.0f));
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "the in-game menu";
    ASSERT_TRUE(player.clickControl(GameGlobals::gameMenu, "game_cursor"));
    ASSERT_TRUE(GameGlobals::cursor->useSystemCursor);
    EXPECT_EQ(Win32ShownCursorForTesting(), kArrow) << "the game cursor turned off";
    ASSERT_TRUE(player.clickControl(GameGlobals::gameMenu, "game_cursor"));
    ASSERT_FALSE(GameGlobals::cursor->useSystemCursor);
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "and on again";
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
