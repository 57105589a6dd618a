// Leaving the hall of spirits while its opening line is spoken: by the in-game menu's way back
// to the main menu, and by a script's scene switch. The line and its voice end before the
// scene's sounds are released; the scripts hear no stop of a dialogue the player walked away
// from; the sanitizers see no freed sound touched.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/gui_window.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace {

using fixtures::StoryPlayer;

bool speaking() {
    const nl::DialogSystem* dialog = GameGlobals::dialogSystem;
    return dialog && dialog->isActive() && dialog->voice() != nullptr;
}

std::vector<std::string> dialogueStopsSince(StoryPlayer& player, size_t from) {
    std::vector<std::string> stops;
    for (const std::string& event : player.driver().eventsSince(from))
        if (event.find("_dialogStop") != std::string::npos) stops.push_back(event);
    return stops;
}

class LeavingMidLine : public ::testing::Test {
protected:
    // scene02 from its start, its first line begun with its voice.
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        player = std::make_unique<StoryPlayer>(StoryPlayer::partSaveHome(name, kDifficultyEasy, "scene02"));
        ASSERT_TRUE(player->continueInto("scene02", "loc04"));
        ASSERT_TRUE(player->tickUntil(speaking, 10.0f)) << "the hall's opening line";
        ASSERT_STREQ(GameGlobals::dialogSystem->currentLine()->id.get(), "scene02_hall_1");
    }
    // The line stays current while nothing updates the dialogue (the in-game menu is open, or
    // no frame runs); should its voice already have ended and the line moved on before the
    // menu opened, the line is spoken once more, so the leave always meets a voiced line.
    void keepSpeaking() {
        if (!speaking()) {
            ASSERT_TRUE(player->driver().runScript("StartDialog('scene02_hall_1')"));
        }
        ASSERT_TRUE(speaking());
    }
    void TearDown() override {
        if (!player) return;
        EXPECT_TRUE(player->endedCleanly());
    }

    std::unique_ptr<StoryPlayer> player;
};

TEST_F(LeavingMidLine, TheInGameMenuBackToTheMainMenu) {
    player->driver().key(SDLK_ESCAPE);
    ASSERT_TRUE(player->tickUntil([] { return GameGlobals::gameMenu->visible != 0; }, 1.0f));
    keepSpeaking();
    const size_t before = player->driver().eventCount();
    ASSERT_TRUE(player->clickControl(GameGlobals::gameMenu, "btn_mainmenu"));
    ASSERT_TRUE(player->tickUntil([] { return GameGlobals::menuSystem->titlePage->visible != 0; }, 5.0f));
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_FALSE(GameGlobals::dialogSystem->isActive());
    EXPECT_EQ(GameGlobals::dialogSystem->voice(), nullptr);
    EXPECT_FALSE(GameGlobals::dialogSystem->visible);
    EXPECT_EQ(dialogueStopsSince(*player, before), std::vector<std::string>{});
}

TEST_F(LeavingMidLine, AScriptsSceneSwitch) {
    keepSpeaking();
    const size_t before = player->driver().eventCount();
    ASSERT_TRUE(player->driver().runScript("StartScene('cutscene03')"));
    ASSERT_TRUE(player->waitForScene("cutscene03"));
    EXPECT_FALSE(GameGlobals::dialogSystem->isActive());
    EXPECT_EQ(GameGlobals::dialogSystem->voice(), nullptr);
    EXPECT_EQ(dialogueStopsSince(*player, before), std::vector<std::string>{});
    player->driver().ticks(25);
    EXPECT_TRUE(player->skipCutScene());
}

}  // namespace
