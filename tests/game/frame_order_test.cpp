#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/dialog_box.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/render_target.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_wnd.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/inventory.h"
#include "game/ui/game_localizer.h"
#include "game/world/close_up.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/recording_device.h"
#include "tests/game/game_recorders.h"

namespace {

using Calls = std::vector<std::string>;

// The game in a scene, every scene and window it calls replaced by a recorder.
class GameFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<fixtures::GameDriver>(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game->ok());
        gametest::installRecorders(&log);
        game->tick();  // past the logos: there are none
        CGameApp::StartScene("scene00", nullptr);
        ASSERT_EQ(GameGlobals::state, GameState::InGame);
        game->tick();
        log.calls.clear();
    }

    float hintTimer() const { return GameGlobals::inventory->hintTimer; }
    void setHintTimer(float value) { GameGlobals::inventory->hintTimer = value; }
    // A close-up of the scene is open: an empty one, the scene's own from then on.
    void openCloseUp() {
        nl::Scene* scene = GameGlobals::currentScene;
        if (!scene->findLocation("frame_test_closeup")) scene->addLocation(new nl::CloseUP("frame_test_closeup", scene));
        ASSERT_TRUE(scene->openCloseUp("frame_test_closeup"));
    }

    gametest::CallLog log;  // outlives the game, whose shutdown still calls the recorders
    fixtures::GameDataFolder data;
    std::unique_ptr<fixtures::GameDriver> game;
};

TEST_F(GameFrameTest, InGameUpdateAndRenderRunInTheirOrder) {
    openCloseUp();
    GameGlobals::closeUpWindow->setVisible(true);
    GameGlobals::miniCloseUpWindow->setVisible(true);
    GameGlobals::currentPlayer->changed = 1;
    setHintTimer(0.5f);
    log.calls.clear();  // opening the close-up has shown its window
    game->tick();
    // The hint timer grows between the hint display and the panel.
    EXPECT_EQ(static_cast<gametest::RecordingHints*>(GameGlobals::hintDisplay)->hintTimerSeen, 0.5f);
    EXPECT_GT(gametest::recordingPanel()->hintTimerSeen, 0.5f);
    const Calls expected = {
        "cursor.update",
        "dialogue.update", "hints.update", "panel.update", "closeup.update", "minicloseup.update", "scene00.update",
        "scene00.render",  "closeup.render", "minicloseup.render", "dialogue.render", "panel.render", "hints.draw",
        "cursor.draw",
    };
    EXPECT_EQ(log.calls, expected);
    // The profiles are saved last in the update.
    EXPECT_EQ(GameGlobals::currentPlayer->changed, 0);
}

TEST_F(GameFrameTest, WithoutAnOpenCloseUpItsWindowsStandStill) {
    GameGlobals::closeUpWindow->setVisible(true);
    game->tick();
    const Calls expected = {
        "cursor.update", "dialogue.update", "hints.update", "panel.update", "scene00.update",
        "scene00.render", "closeup.render", "dialogue.render", "panel.render", "hints.draw", "cursor.draw",
    };
    EXPECT_EQ(log.calls, expected);
}

// With the message box or the in-game menu up, the game stands still: no dialogue, hints,
// hint timer, panel or scene, and nothing is saved.
TEST_F(GameFrameTest, AMenuOrMessageBoxStopsThePlay) {
    struct Row {
        const char* shows;
        Calls updated;
        Calls drawnOver;  // drawn after the hint display, before the cursor
    };
    const Row rows[] = {
        {"messagebox", {"cursor.update"}, {}},
        {"gamemenu", {"cursor.update", "gamemenu.update"}, {"gamemenu.render"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        CGuiWindow* window = std::string(row.shows) == "messagebox" ? static_cast<CGuiWindow*>(GameGlobals::messageBox)
                                                                    : GameGlobals::gameMenu;
        window->setVisible(true);
        setHintTimer(0.25f);
        GameGlobals::currentPlayer->changed = 1;
        log.calls.clear();
        game->ticks(3);

        Calls updates;
        for (const std::string& call : log.calls)
            if (call.find(".update") != std::string::npos && call.find("cursor") == std::string::npos) updates.push_back(call);
        Calls expectedUpdates;
        for (const std::string& call : row.updated)
            if (call != "cursor.update") for (int i = 0; i < 3; ++i) expectedUpdates.push_back(call);
        EXPECT_EQ(updates, expectedUpdates);
        EXPECT_EQ(hintTimer(), 0.25f);
        EXPECT_EQ(GameGlobals::currentPlayer->changed, 1);
        window->setVisible(false);
    }
}

TEST_F(GameFrameTest, EscapeOpensTheGameMenuWithItsMainMenuButton) {
    CCtrl* button = GameGlobals::gameMenu->findControl("btn_mainmenu");
    ASSERT_NE(button, nullptr);
    button->flags |= kCtrlHidden | kCtrlDisabled;
    game->key(SDLK_ESCAPE);
    game->tick();
    EXPECT_TRUE(GameGlobals::gameMenu->visible);
    EXPECT_EQ(button->flags & (kCtrlHidden | kCtrlDisabled), 0);
    log.calls.clear();
    game->tick();
    EXPECT_EQ(log.calls, (Calls{"cursor.update", "gamemenu.update", "scene00.render", "dialogue.render",
                                "panel.render", "hints.draw", "gamemenu.render", "cursor.draw"}));
}

// The hint fills in 90 s of play on easy and 150 s on hard; a long frame counts as 0.04 s.
TEST_F(GameFrameTest, TheHintTimerFillsWithPlayTime) {
    struct Row {
        int32_t difficulty;
        float start;
        float frameTime;
        float expected;
    };
    const Row rows[] = {
        {1, 0.0f, 0.02f, 0.02f / 90.0f},  {0, 0.0f, 0.02f, 0.02f / 90.0f}, {2, 0.0f, 0.02f, 0.02f / 150.0f},
        {1, 0.5f, 0.25f, 0.5f + 0.04f / 90.0f}, {2, 0.9999f, 0.04f, 1.0f},
    };
    for (const Row& row : rows) {
        GameGlobals::currentPlayer->difficulty = row.difficulty;
        setHintTimer(row.start);
        game->tick(row.frameTime);
        EXPECT_FLOAT_EQ(hintTimer(), row.expected) << row.difficulty << " " << row.frameTime;
    }
}

// A fired close-up button closes the close-up only when no found item is on its way.
TEST_F(GameFrameTest, ACloseUpClosesOnlyWhenNoItemIsFlying) {
    struct Row {
        bool arriving;
        bool staysOpen;
    };
    for (const Row row : {Row{false, false}, Row{true, true}}) {
        openCloseUp();
        auto* window = static_cast<gametest::RecordingCloseUpWindow*>(GameGlobals::closeUpWindow);
        window->setVisible(true);
        window->fires = true;
        gametest::recordingPanel()->arriving = row.arriving;
        game->tick();
        EXPECT_EQ(GameGlobals::currentScene->currentCloseUp() != nullptr, row.staysOpen) << row.arriving;
    }
}

// The quit question in game: "no" goes on, "yes" saves, requests the quit, and the frame
// that raised it ends with the game shut down and the window gone.
TEST_F(GameFrameTest, TheQuitQuestionIsAnsweredThroughTheMessageBox) {
    CDialogBox* box = GameGlobals::messageBox;
    box->setYesNo(CGameLocalizer::Localize("mb_text_exit"));
    box->setVisible(true);
    game->key(SDLK_ESCAPE);  // the box's own "no"
    game->tick();
    EXPECT_FALSE(box->visible);
    EXPECT_NE(GameGlobals::mainWindow, nullptr);

    box->setVisible(true);
    GameGlobals::currentPlayer->changed = 1;
    PlayerRecord* player = GameGlobals::currentPlayer;
    game->key(SDLK_RETURN);  // "yes"
    game->tick();
    EXPECT_EQ(player->changed, 0);
    EXPECT_EQ(GameGlobals::mainWindow, nullptr);
    EXPECT_EQ(GameGlobals::messageBox, nullptr);
    EXPECT_FALSE(GameGlobals::quitRequested);
}

TEST_F(GameFrameTest, AnAnswerToAnotherQuestionDoesNothing) {
    CDialogBox* box = GameGlobals::messageBox;
    box->setYesNo(u"Delete the player?");
    box->setVisible(true);
    for (const char* button : {"mb_btn_yes", "mb_btn_no", "mb_btn_ok"}) {
        CGameApp::OnGameMessageBox(button);
        EXPECT_TRUE(box->visible) << button;
        EXPECT_FALSE(GameGlobals::quitRequested) << button;
    }
}

TEST_F(GameFrameTest, LockInputLocksThePanelAndTheScene) {
    for (bool flag : {true, false}) {
        CGameApp::LockInput(flag);
        EXPECT_EQ(GameGlobals::inventoryPresenter->inputLocked != 0, flag);
        EXPECT_EQ(GameGlobals::currentScene->isBusy(), flag);
    }
}

TEST_F(GameFrameTest, AnInactiveOrMinimisedWindowStopsTheFrame) {
    struct Row {
        UINT message;
        WPARAM off, on;
    };
    const Row rows[] = {{WM_ACTIVATEAPP, 0, 1}, {WM_SIZE, SIZE_MINIMIZED, SIZE_RESTORED}};
    for (const Row& row : rows) {
        SendMessageW(GameGlobals::mainWindow->handle(), row.message, row.off, 0);
        setHintTimer(0.0f);
        log.calls.clear();
        game->ticks(3);
        EXPECT_EQ(log.calls, Calls{}) << row.message;
        EXPECT_EQ(hintTimer(), 0.0f);
        EXPECT_EQ(GameGlobals::soundManager->masterTarget.load(), 0.0f);
        SendMessageW(GameGlobals::mainWindow->handle(), row.message, row.on, 0);
        game->tick();
        EXPECT_GT(hintTimer(), 0.0f) << row.message;
        EXPECT_EQ(GameGlobals::soundManager->masterTarget.load(), 1.0f);
    }
}

}  // namespace

namespace {

// In a letterboxed full screen the game draws into the letterbox target, which the second
// pass then draws as one sprite onto the cleared back buffer.
TEST(LetterboxPass, TheGameIsDrawnIntoTheTargetAndTheTargetOntoTheBackBuffer) {
    fixtures::GameDataFolder data;
    fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    auto* target = new zephra::video::RenderTarget(1024, 768);
    target->setName("letterbox");
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::createForRenderTarget(target);
    auto* sprite = new zephra::video::Sprite(atlas);
    sprite->width = 768;
    sprite->height = 768;
    sprite->x = 128;
    GameGlobals::letterboxTarget = target;
    GameGlobals::letterboxAtlas = atlas;
    GameGlobals::letterboxSprite = sprite;

    fixtures::RecordingDevice* device = game.recordingDevice();
    device->clearCalls();
    game.tick();
    Calls passes;
    for (const std::string& call : device->calls)
        if (call.rfind("setRenderTarget", 0) == 0 || call.rfind("clear", 0) == 0 || call.rfind("beginScene", 0) == 0 ||
            call.rfind("endScene", 0) == 0 || call.rfind("drawPrimitiveUP", 0) == 0 ||
            call.rfind("setTexture 0 letterbox", 0) == 0 || call.rfind("present", 0) == 0)
            passes.push_back(call.rfind("present", 0) == 0 ? "present" : call);
    const Calls expected = {
        "setRenderTarget letterbox", "clear 3 00000000 1 0", "beginScene", "endScene",
        "setRenderTarget null",      "clear 3 00000000 1 0", "beginScene", "setTexture 0 letterbox",
        "drawPrimitiveUP 43 4 2 28", "endScene",             "present",
    };
    EXPECT_EQ(passes, expected);

    GameGlobals::letterboxSprite = nullptr;
    GameGlobals::letterboxAtlas = nullptr;
    GameGlobals::letterboxTarget = nullptr;
    delete sprite;
    delete atlas;
    target->release();
}

}  // namespace

namespace {

// A scene whose update leaves for another scene, as a script event answered with
// StartScene or FinishGame does.
class SwitchingScene : public gametest::RecordingScene {
public:
    SwitchingScene(gametest::CallLog* log, const char* target) : RecordingScene("scene00", log), target_(target) {}
    void update(float dt) override {
        RecordingScene::update(dt);
        if (target_) CGameApp::StartScene(target_, nullptr);
        else CGameApp::FinishGame();
    }

private:
    const char* target_;
};

// What is left of the frame after the switch belonged to the old scene: Escape opens no
// menu over the new one; the profile is still saved with what the switch changed.
TEST(SceneSwitchInTheFrame, TheRestOfTheUpdateStopsAndTheProfileIsSaved) {
    for (const char* target : {"scene01", static_cast<const char*>(nullptr)}) {
        gametest::CallLog log;
        fixtures::GameDataFolder data;
        fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game.ok());
        gametest::installRecorders(&log);
        delete GameGlobals::scenes[0];
        GameGlobals::scenes[0] = new SwitchingScene(&log, target);
        game.tick();
        CGameApp::StartScene("scene00", nullptr);
        GameGlobals::currentPlayer->changed = 0;

        game.key(SDLK_ESCAPE);
        game.tick();
        const char* name = target ? target : "menu";
        EXPECT_FALSE(GameGlobals::gameMenu->visible) << name;
        EXPECT_EQ(GameGlobals::currentPlayer->changed, 0) << name;
        EXPECT_EQ(GameGlobals::state, target ? GameState::InGame : GameState::MainMenu) << name;
        if (!target) {
            EXPECT_EQ(GameGlobals::currentPlayer->finished, 1);
        }
    }
}

}  // namespace
