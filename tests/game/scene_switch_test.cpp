#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/dialog_box.h"
#include "engine/sound/sound_manager.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/inventory.h"
#include "game/script/script_call_args.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/recording_device.h"
#include "tests/game/game_recorders.h"

namespace {

using Calls = std::vector<std::string>;

// The scripts' way into a scene switch, as the game's own script functions will offer it.
int luaStartScene(lua_State* state) {
    ScriptCallArgs args(state);
    const char* scene = nullptr;
    const char* location = nullptr;
    if (!args.text(1, &scene)) return 0;
    if (args.count() >= 2) args.text(2, &location);
    CGameApp::StartScene(scene, location);
    return 0;
}

int luaFinishGame(lua_State*) {
    CGameApp::FinishGame();
    return 0;
}

const ScriptBinding kSwitchBindings[] = {
    {"StartScene", &luaStartScene},
    {"FinishGame", &luaFinishGame},
    {nullptr, nullptr},
};

std::string shortOgg() {
    std::string pcm(44100 / 10 * 4, '\0');
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        int16_t sample = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
        std::memcpy(&pcm[i * 2], &sample, 2);
    }
    return fixtures::oggVorbisFile(pcm, 2, 44100);
}

class SceneSwitchTest : public ::testing::Test {
protected:
    void start(const std::string& script = "") {
        data.write("menu.ogg", shortOgg());
        data.write("button.ogg", shortOgg());
        data.writeScript(script);
        game = std::make_unique<fixtures::GameDriver>(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game->ok());
        CScriptSystem::RegisterFunctions(kSwitchBindings, 3);
        gametest::installRecorders(&log);
        game->tick();
        log.calls.clear();
        game->clearEvents();
    }

    int presents() const { return game->recordingDevice()->count("present"); }
    bool soundLoaded(const char* name) const { return GameGlobals::soundManager->sounds.find(name) != nullptr; }

    gametest::CallLog log;  // outlives the game, whose shutdown still calls the recorders
    fixtures::GameDataFolder data;
    std::unique_ptr<fixtures::GameDriver> game;
};

// Each scene name has its loading screen, put on screen five times before the load.
TEST_F(SceneSwitchTest, EachSceneHasItsLoadingScreen) {
    start();
    struct Row {
        const char* scene;
        int screen;
    };
    const Row rows[] = {
        {"cutscene04", 1}, {"scene04", 2}, {"scene00", 1}, {"cutscene02", 1}, {"cutscene06", 1},
        {"scene01", 2},    {"scene06", 2}, {"Scene04", 0}, {"nowhere", 0},
    };
    for (const Row& row : rows) {
        int before = presents();
        CGameApp::StartScene(row.scene, nullptr);
        EXPECT_EQ(GameGlobals::currentLoadingScreen, GameGlobals::loadingScreens[row.screen]) << row.scene;
        EXPECT_TRUE(GameGlobals::currentLoadingScreen->visible) << row.scene;
        for (int other = 0; other < 3; ++other)
            if (other != row.screen) {
                EXPECT_FALSE(GameGlobals::loadingScreens[other]->visible) << row.scene;
            }
        EXPECT_EQ(presents() - before, 5) << row.scene;
        EXPECT_EQ(GameGlobals::state, GameState::InGame) << row.scene;
    }
}

TEST_F(SceneSwitchTest, AStartLeavesTheOldSceneBehindAndStartsTheNewOne) {
    start("function later_call() end");
    CGameApp::StartScene("scene01", nullptr);
    ASSERT_TRUE(CScriptSystem::RunBuffer("DelayedCall(5, 'later_call')"));
    GameGlobals::inventory->hintTimer = 0.5f;
    GameGlobals::currentPlayer->changed = 0;
    log.calls.clear();
    game->clearEvents();

    CGameApp::StartScene("scene04", "hall");
    EXPECT_EQ(log.calls, (Calls{"scene01.unload", "menu.ReleasePages", "scene04.load", "scene04.start"}));
    EXPECT_EQ(game->events(), (Calls{"scene04_init", "scene04_start hall"}));
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0);
    EXPECT_EQ(GameGlobals::inventory->hintTimer, 0.0f);
    EXPECT_EQ(GameGlobals::currentScene, GameGlobals::scenes[7]);
    EXPECT_STREQ(GameGlobals::currentPlayer->scene, "scene04");
    EXPECT_EQ(GameGlobals::currentPlayer->changed, 1);
}

TEST_F(SceneSwitchTest, SoundsAreStoppedAndReleasedOnEverySwitch) {
    start();
    ASSERT_TRUE(soundLoaded("menu.ogg"));  // the menu music of the start
    CGameApp::StartScene("scene00", nullptr);
    EXPECT_FALSE(soundLoaded("menu.ogg"));
    ASSERT_NE(GameGlobals::soundManager->GetSound("button.ogg"), nullptr);
    CGameApp::GoToMainMenu();
    EXPECT_FALSE(soundLoaded("button.ogg"));
    // Back in the menu its music plays again, counted as music.
    auto* node = GameGlobals::soundManager->sounds.find("menu.ogg");
    ASSERT_NE(node, nullptr);
    CSound* music = node->value;
    ASSERT_GE(music->count, 1u);
    EXPECT_TRUE(music->instances[0]->music.load());
    EXPECT_TRUE(music->instances[0]->loop());
}

// A name no scene has starts the current scene again; with none current, the menu comes.
TEST_F(SceneSwitchTest, AnUnknownNameRestartsTheSceneOrGoesToTheMenu) {
    start();
    CGameApp::StartScene("nowhere", nullptr);
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_EQ(GameGlobals::currentScene, nullptr);

    CGameApp::StartScene("scene02", nullptr);
    log.calls.clear();
    game->clearEvents();
    CGameApp::StartScene("nowhere", nullptr);
    EXPECT_EQ(GameGlobals::currentLoadingScreen, GameGlobals::loadingScreens[0]);
    EXPECT_EQ(log.calls, (Calls{"scene02.unload", "menu.ReleasePages", "scene02.load", "scene02.start"}));
    EXPECT_EQ(game->events(), (Calls{"scene02_init", "scene02_start"}));
    EXPECT_EQ(GameGlobals::state, GameState::InGame);
}

// The menu forgets the scene it unloaded, so no later switch unloads it twice.
TEST_F(SceneSwitchTest, LeavingForTheMenuUnloadsTheSceneOnce) {
    start();
    CGameApp::StartScene("scene00", nullptr);
    log.calls.clear();
    CGameApp::GoToMainMenu();
    CGameApp::GoToMainMenu();
    CGameApp::StartScene("scene01", nullptr);
    EXPECT_EQ(log.calls, (Calls{"scene00.unload", "menu.BuildPages", "menu.BuildPages", "menu.ReleasePages",
                                "scene01.load", "scene01.start"}));
    EXPECT_EQ(GameGlobals::cursor->kind, 0u);
}

TEST_F(SceneSwitchTest, FinishingTheGameMarksTheProfile) {
    start();
    CGameApp::StartScene("scene06", nullptr);
    PlayerRecord* player = GameGlobals::currentPlayer;
    player->changed = 0;
    CGameApp::FinishGame();
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_STREQ(player->scene, "scene00");
    EXPECT_EQ(player->finished, 1);
    EXPECT_EQ(player->changed, 1);
}

// Scripts switch scenes from inside the events of the scene they leave: from its start,
// from a delayed call (the other calls due with it belong to the old scene and are
// dropped) and by finishing the game. Run under AddressSanitizer these show no fault.
TEST_F(SceneSwitchTest, ScriptsSwitchScenesFromInsideTheirOwnEvents) {
    start(R"lua(
        function scene00_start() StartScene("scene01") end
        function scene01_start()
          DelayedCall(0.01, "later_switch")
          DelayedCall(0.01, "later_other")
        end
        function later_switch() StartScene("scene02", "yard") end
        function later_other() end
        function cutscene03_init() FinishGame() end
    )lua");
    CGameApp::StartScene("scene00", nullptr);
    EXPECT_EQ(game->events(), (Calls{"scene00_init", "scene00_start", "scene01_init", "scene01_start"}));
    EXPECT_EQ(GameGlobals::currentScene, GameGlobals::scenes[1]);
    EXPECT_EQ(GameGlobals::state, GameState::InGame);
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 2);

    game->clearEvents();
    game->tick();
    EXPECT_EQ(game->events(), (Calls{"later_switch", "scene02_init", "scene02_start yard"}));
    EXPECT_EQ(GameGlobals::currentScene, GameGlobals::scenes[3]);
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0);
    game->ticks(2);

    game->clearEvents();
    CGameApp::StartScene("cutscene03", nullptr);
    // The scene its own init left is not started.
    EXPECT_EQ(game->events(), (Calls{"cutscene03_init"}));
    // The scene the script left for the menu is no longer taken for the one running.
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_EQ(GameGlobals::currentScene, nullptr);
    game->ticks(2);
}

}  // namespace

namespace {

// A pressed message-box button sounds in the menu and in game; in the menu the answer
// itself is left to the menu.
TEST_F(SceneSwitchTest, AMessageBoxAnswerSoundsTheButton) {
    start();
    struct Row {
        bool inGame;
        SDL_Keycode key;
    };
    for (const Row row : {Row{false, SDLK_RETURN}, Row{true, SDLK_ESCAPE}}) {
        if (row.inGame) CGameApp::StartScene("scene00", nullptr);
        ASSERT_FALSE(soundLoaded("button.ogg"));
        CDialogBox* box = GameGlobals::messageBox;
        box->setYesNo(CGameLocalizer::Localize("mb_text_exit"));
        box->setVisible(true);
        game->key(row.key);
        game->tick();
        EXPECT_TRUE(soundLoaded("button.ogg")) << row.inGame;
        EXPECT_FALSE(GameGlobals::quitRequested);
        EXPECT_NE(GameGlobals::mainWindow, nullptr);
        EXPECT_EQ(box->visible != 0, !row.inGame) << row.inGame;
        box->setVisible(false);
    }
}

TEST_F(SceneSwitchTest, TheMenuStateUpdatesAndDrawsTheMenu) {
    start();
    log.calls.clear();
    game->tick();
    EXPECT_EQ(log.calls, (Calls{"cursor.update", "menu.Update", "menu.Render", "cursor.draw"}));
}

}  // namespace
