// The last cut-scene (cutscene06) from a profile saved at its start: its lines shown with
// Victor's avatar where he speaks, its skip-all button neither shown nor taking a click,
// watched to the end or clicked through line by line; either way the story ends: the game is
// back at the main menu with no scene, and "nl.sav", read back by the game's own profile
// code in a new run, holds the profile as finished; played again, it starts at scene00.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/gui_window.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace {

using fixtures::StoryPlayer;

// Starts the cut-scene of a fresh profile "Maya" saved in home.
auto* currentAngle() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? dynamic_cast<nl::CutSceneAngle*>(scene->currentView()) : nullptr;
}

// The game is back at the main menu as the end of the story leaves it, and the profile
// reads back finished from the file.
void expectTheStoryEnded(StoryPlayer& player) {
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_EQ(GameGlobals::currentScene, nullptr);
    ASSERT_NE(GameGlobals::menuSystem, nullptr);
    ASSERT_TRUE(player.tickUntil([] { return GameGlobals::menuSystem->titlePage->visible; }, 5.0f));
    player.driver().ticks(5);  // the frame's end writes the changed profile
    EXPECT_TRUE(player.endedCleanly());
}

// Each free click ends the line it falls on: far fewer frames than watching. The clicks it
// took.
int clickToTheEnd(StoryPlayer& player) {
    const uint32_t generation = GameGlobals::sceneGeneration;
    int clicks = 0;
    while (GameGlobals::sceneGeneration == generation && clicks < 30) {
        player.clickAt(fixtures::ScreenPoint{512, 300}, 5);
        ++clicks;
    }
    EXPECT_NE(GameGlobals::sceneGeneration, generation) << "the clicks ran the cut-scene out";
    return clicks;
}

void expectFinishedInTheFile(const std::string& home) {
    fixtures::GameDriver::Options options = fixtures::GameDriver::Options::recording();
    options.saveHome = home;
    fixtures::GameDriver game(StoryPlayer::sampleData(), options);
    ASSERT_TRUE(game.ok());
    PlayerRecord* players = CGameApp::GetPlayers();
    ASSERT_NE(players, nullptr);
    const PlayerRecord* maya = nullptr;
    for (int i = 0; i < CGameApp::GetMaxPlayers(); ++i)
        if (std::u16string(players[i].name) == u"Maya") maya = &players[i];
    ASSERT_NE(maya, nullptr) << "the profile is in the file";
    EXPECT_EQ(maya->finished, 1);
}

TEST(CutScene06Playthrough, WatchedToTheEndTheStoryFinishes) {
    const std::string home = StoryPlayer::partSaveHome("cutscene06_watched", kDifficultyEasy, "cutscene06");
    {
        StoryPlayer player(home);
        ASSERT_TRUE(player.continueInto("cutscene06", "cutscene6"));
        // The lines come one after another; Victor's own show his avatar.
        ASSERT_TRUE(player.tickUntil(
            [] {
                auto* angle = currentAngle();
                return angle && angle->currentAvatar != nullptr;
            },
            10.0f))
            << "Victor's line with his avatar";
        ASSERT_TRUE(player.tickUntil([] { return GameGlobals::currentScene &&
                                                 GameGlobals::currentScene->currentLocation() &&
                                                 std::string(GameGlobals::currentScene->currentLocation()->getName()) ==
                                                     "cutscene_tunnel"; },
                                     20.0f))
            << "the dream tunnel";
        ASSERT_TRUE(player.watchCutScene(30.0f));
        expectTheStoryEnded(player);
    }
    expectFinishedInTheFile(home);
}

TEST(CutScene06Playthrough, ClickedThroughWithoutASkipAllTheStoryFinishes) {
    const std::string home = StoryPlayer::partSaveHome("cutscene06_clicked", kDifficultyEasy, "cutscene06");
    {
        StoryPlayer player(home);
        ASSERT_TRUE(player.continueInto("cutscene06", "cutscene6"));
        auto* angle = currentAngle();
        ASSERT_NE(angle, nullptr);
        ASSERT_NE(angle->window, nullptr);
        CCtrl* skipAll = angle->window->findControl("btn_skipall");
        ASSERT_NE(skipAll, nullptr);
        EXPECT_TRUE(skipAll->isHidden()) << "the end can't be skipped whole";
        EXPECT_FALSE(player.skipCutScene(1.0f)) << "the hidden button takes no click";
        EXPECT_LE(clickToTheEnd(player), 12);
        expectTheStoryEnded(player);
    }
    expectFinishedInTheFile(home);
}

// Played again after its end, the story starts over at its first scene, as a new game of it;
// the story's log notes the new round, and nothing else is reported.
TEST(CutScene06Playthrough, AFinishedStoryPlaysAgainFromItsFirstScene) {
    StoryPlayer player(StoryPlayer::partSaveHome("cutscene06_again", kDifficultyEasy, "cutscene06"));
    ASSERT_TRUE(player.continueInto("cutscene06", "cutscene6"));
    clickToTheEnd(player);
    expectTheStoryEnded(player);
    ASSERT_TRUE(player.continueProfile(u"Maya"));
    ASSERT_TRUE(player.waitForLocation("loc00"));
    ASSERT_TRUE(player.answerMessageBox(true)) << "the tutorial is asked about again";
    EXPECT_EQ(GameGlobals::currentPlayer->finished, 0);
    EXPECT_EQ(player.reports(), std::vector<std::string>{"CScriptSystem::LuaLog StartGame: the story starts again from scene00"});
    EXPECT_EQ(player.standardError(), "");
}

}  // namespace
