// The in-game menu through the frame driver: settings shown and written, the display and
// cursor switches, the difficulty dialog, Escape in play, and the same window as the main
// menu's options page.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/app/settings_table.h"
#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/app/player_profiles.h"
#include "game/app/player_record.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "tests/fixtures/game_driver.h"
#include "tests/game/game_recorders.h"
#include "tests/game/menu_fixture.h"

namespace inifile = zephra::app::inifile;
using menutest::Point;

namespace {

CCheckBoxCtrl* box(CGuiWindow* window, const char* name) {
    return dynamic_cast<CCheckBoxCtrl*>(window->findControl(name));
}

CSliderCtrl* slider(CGuiWindow* window, const char* name) {
    return dynamic_cast<CSliderCtrl*>(window->findControl(name));
}

class GameMenuTest : public ::testing::Test {
protected:
    void start(const fixtures::GameDriver::Options& options, bool pictures = false,
               void (*beforeScene)(gametest::CallLog*) = nullptr) {
        menutest::writeMenuData(data, pictures);
        game = std::make_unique<fixtures::GameDriver>(data.path(), options);
        ASSERT_TRUE(game->ok());
        game->tick();
        ASSERT_GE(CGameApp::AddPlayer(u"anna"), 0);
        CGameApp::SetCurrentPlayer(0);
        if (beforeScene) beforeScene(&log);
        CGameApp::StartScene("scene02", nullptr);
        ASSERT_EQ(GameGlobals::state, GameState::InGame);
        game->tick();
    }
    void startRecording(std::map<std::string, std::string> settings = {}) {
        start(fixtures::GameDriver::Options::recording(std::move(settings)));
    }

    nl::GameMenu* menu() const { return GameGlobals::gameMenu; }
    void key(SDL_Keycode k) {
        game->key(k);
        game->tick();
    }
    void open() {
        key(SDLK_ESCAPE);
        ASSERT_TRUE(menu()->visible);
    }
    void moveTo(Point p) {
        game->moveTo(p.x, p.y);
        game->tick();
    }
    // The pointer's place reaches the GUI in the frame after the move.
    void click(Point p) {
        moveTo(p);
        game->press();
        game->release();
        game->tick();
    }

    gametest::CallLog log;  // outlives the game, whose shutdown still calls the recorders
    fixtures::GameDataFolder data;
    std::unique_ptr<fixtures::GameDriver> game;
};

// Volumes as decimal numbers within 0 .. 1; full screen unless "scr_windowed" says "true" in
// any case; the game cursor as the setting says.
TEST_F(GameMenuTest, TheMenuShowsTheSettings) {
    startRecording({{"snd_volume", "1.5"}, {"mus_volume", "0.3"}, {"scr_windowed", "TRUE"}, {"game_cursor", "false"}});
    open();
    EXPECT_FLOAT_EQ(slider(menu(), "sound_volume")->value, 1.0f);
    EXPECT_FLOAT_EQ(slider(menu(), "music_volume")->value, 0.3f);
    EXPECT_EQ(box(menu(), "full_screen")->checked, 0);
    EXPECT_EQ(box(menu(), "game_cursor")->checked, 0);
    EXPECT_EQ(std::u16string(nl::FindTextControl(*menu(), "$(SOUND)")->getText()), u"sound");
    EXPECT_EQ(std::u16string(nl::FindTextControl(*menu(), "$(GAME_CURSOR)")->getText()), u"game cursor");

    key(SDLK_ESCAPE);
    struct Row {
        const char* key;
        const char* value;
    };
    for (const Row row : {Row{"snd_volume", "-2"}, Row{"scr_windowed", "false"}, Row{"game_cursor", "True"}})
        inifile::set(row.key, row.value);
    open();
    EXPECT_FLOAT_EQ(slider(menu(), "sound_volume")->value, 0.0f);
    EXPECT_EQ(box(menu(), "full_screen")->checked, 1);
    EXPECT_EQ(box(menu(), "game_cursor")->checked, 1);
}

// The game stores its cursor setting at the start, so a missing key reads as the shell's
// default "true"; on a bare settings table the box is unchecked.
TEST_F(GameMenuTest, AMissingGameCursorSetting) {
    startRecording();
    open();
    EXPECT_EQ(box(menu(), "game_cursor")->checked, 1);
    key(SDLK_ESCAPE);
    inifile::clear();
    open();
    EXPECT_EQ(box(menu(), "game_cursor")->checked, 0);
}

// Dragging a slider's thumb to a quarter writes "0.250000" and sets that volume at once.
TEST_F(GameMenuTest, ASliderDraggedToAQuarterSetsAndWritesTheVolume) {
    struct Row {
        int y;
        const char* key;
    };
    for (const Row row : {Row{menutest::kSoundSliderY, "snd_volume"}, Row{menutest::kMusicSliderY, "mus_volume"}}) {
        SCOPED_TRACE(row.key);
        game.reset();
        startRecording({{"snd_volume", "0.75"}, {"mus_volume", "0.75"}});
        open();
        moveTo({256 + 384, row.y});  // the thumb at 0.75
        game->press();
        game->tick();
        moveTo({256 + 128, row.y});  // dragged, seen by the next frame
        game->tick();
        game->release();
        game->tick();
        EXPECT_STREQ(inifile::getString(row.key), "0.250000");
        CSoundManager* sounds = GameGlobals::soundManager;
        const float volume = row.key[0] == 's' ? sounds->sfxTarget.load() : sounds->musicTarget.load();
        EXPECT_FLOAT_EQ(volume, 0.25f);
        EXPECT_TRUE(menu()->visible);
    }
}

// One click on the box makes one switch, to full screen here, and the game goes on in the
// new window.
TEST_F(GameMenuTest, TheFullScreenBoxSwitchesTheDisplayOnce) {
    start(fixtures::GameDriver::Options{});
    open();
    ASSERT_EQ(box(menu(), "full_screen")->checked, 0);
    const CGameWnd* before = GameGlobals::mainWindow;
    click(menutest::kFullScreen);
    ASSERT_NE(GameGlobals::mainWindow, nullptr);
    EXPECT_NE(GameGlobals::mainWindow, before);
    EXPECT_STREQ(inifile::getString("scr_windowed"), "false");
    EXPECT_EQ(box(menu(), "full_screen")->checked, 1);
    const CGameWnd* after = GameGlobals::mainWindow;
    game->ticks(5);
    EXPECT_EQ(GameGlobals::mainWindow, after);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(menu()->visible) << "the keyboard reaches the new window";
}

TEST_F(GameMenuTest, TheCursorBoxSwitchesTheGameCursorAndItsOrnaments) {
    start(fixtures::GameDriver::Options::recording(), true);
    open();
    ASSERT_EQ(box(menu(), "game_cursor")->checked, 1);
    ASSERT_NE(menu()->ornaments[2], nullptr);
    EXPECT_EQ(menu()->ornaments[2]->colour, 0xFFFFFFFFu);
    click(menutest::kGameCursor);
    game->tick();  // the ornaments follow the box in the next frame
    EXPECT_TRUE(GameGlobals::cursor->useSystemCursor);
    EXPECT_STREQ(inifile::getString("game_cursor"), "false");
    EXPECT_EQ(menu()->ornaments[2]->colour, 0u);
    EXPECT_EQ(menu()->ornaments[3]->colour, 0u);
    // The pairs turn opposite ways, each from its own angle.
    const float a = menu()->ornaments[0]->rotation, b = menu()->ornaments[1]->rotation;
    EXPECT_FLOAT_EQ(a, -b);
    EXPECT_FLOAT_EQ(menu()->gameCursorAngle - menu()->fullScreenAngle, 0.5f);
    // Each sits on the middle of its box.
    EXPECT_EQ(menu()->ornaments[0]->x, menutest::kFullScreen.x);
    EXPECT_EQ(menu()->ornaments[2]->y, menutest::kGameCursor.y);
}

// The choice reaches the profile marked changed, so that the save file keeps it.
TEST_F(GameMenuTest, TheDifficultyDialogStoresTheChoice) {
    startRecording();
    PlayerRecord* player = CGameApp::GetCurrentPlayer();
    player->difficulty = kDifficultyEasy;
    player->changed = 0;
    open();
    click(menutest::kDifficult);
    ASSERT_TRUE(menu()->difficultyDialog->visible);
    click(menutest::kHard);
    click(menutest::kDifficultyOk);
    EXPECT_FALSE(menu()->difficultyDialog->visible);
    EXPECT_TRUE(menu()->visible);
    EXPECT_EQ(player->difficulty, kDifficultyHard);
    EXPECT_EQ(player->changed, 1);

    click(menutest::kDifficult);
    EXPECT_EQ(menu()->difficultyDialog->chosen, kDifficultyHard);
    // The easy box lies over the menu's full-screen box: the click is the dialog's alone.
    const CGameWnd* window = GameGlobals::mainWindow;
    click(menutest::kEasy);
    EXPECT_EQ(menu()->difficultyDialog->chosen, kDifficultyEasy);
    EXPECT_EQ(box(menu(), "full_screen")->checked, 0);
    EXPECT_EQ(GameGlobals::mainWindow, window);
    click(menutest::kDifficultyClose);
    EXPECT_FALSE(menu()->difficultyDialog->visible);
    EXPECT_EQ(player->difficulty, kDifficultyHard);
}

// Escape closes the dialog with the menu: the next opening shows the menu alone.
TEST_F(GameMenuTest, EscapeClosesTheDifficultyDialogWithTheMenu) {
    startRecording();
    open();
    click(menutest::kDifficult);
    ASSERT_TRUE(menu()->difficultyDialog->visible);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(menu()->visible);
    EXPECT_FALSE(menu()->difficultyDialog->visible);
    open();
    EXPECT_FALSE(menu()->difficultyDialog->visible);
}

TEST_F(GameMenuTest, CloseAndMainMenuButtons) {
    startRecording();
    open();
    click(menutest::kGameMenuClose);
    EXPECT_FALSE(menu()->visible);
    EXPECT_EQ(GameGlobals::state, GameState::InGame);
    open();
    click(menutest::kMainMenu);
    EXPECT_FALSE(menu()->visible);
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_EQ(GameGlobals::currentScene, nullptr);
    EXPECT_TRUE(GameGlobals::menuSystem->titlePage->visible);
}

// While the menu shows, the panel and the scene stand still; Escape closes it and play goes on.
TEST_F(GameMenuTest, EscapePausesThePlayAndResumesIt) {
    // Recorders in the place of the scenes and the panel; the menu stays the real one.
    start(fixtures::GameDriver::Options::recording(), false, [](gametest::CallLog* calls) {
        gametest::installRecorders(calls);
        delete GameGlobals::gameMenu;
        GameGlobals::gameMenu = new nl::GameMenu;
        GameGlobals::gameMenu->setVisible(false);
    });
    auto updated = [&](const char* call) {
        return std::count(log.calls.begin(), log.calls.end(), std::string(call));
    };
    ASSERT_EQ(updated("scene02.update"), 1);

    key(SDLK_ESCAPE);
    ASSERT_TRUE(menu()->visible);
    log.calls.clear();
    game->ticks(10);
    EXPECT_EQ(updated("scene02.update"), 0);
    EXPECT_EQ(updated("panel.update"), 0);

    key(SDLK_ESCAPE);
    EXPECT_FALSE(menu()->visible);
    EXPECT_EQ(updated("scene02.update"), 0) << "the closing Escape does not reach the game";
    game->ticks(2);
    EXPECT_EQ(updated("scene02.update"), 2);
    EXPECT_EQ(updated("panel.update"), 2);
}

// In the main menu the same window is the options page, without its main-menu button.
TEST(OptionsPage, TheOptionsPageHasNoMainMenuButtonAndReturnsToTheTitle) {
    fixtures::GameDataFolder data;
    menutest::writeMenuData(data);
    fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    game.tick();
    MenuSystem& m = *GameGlobals::menuSystem;
    for (SDL_Keycode closing : {SDLK_UNKNOWN, SDLK_ESCAPE}) {
        game.moveTo(menutest::kOptions.x, menutest::kOptions.y);
        game.tick();
        game.press();
        game.release();
        game.tick();
        ASSERT_TRUE(m.optionsPage->visible);
        EXPECT_FALSE(m.titlePage->visible);
        const CCtrl* button = m.optionsPage->findControl("btn_mainmenu");
        EXPECT_TRUE(button->isHidden());
        EXPECT_TRUE(button->isDisabled());
        // Clicking where the button would be does nothing.
        game.moveTo(menutest::kMainMenu.x, menutest::kMainMenu.y);
        game.tick();
        game.press();
        game.release();
        game.tick();
        EXPECT_TRUE(m.optionsPage->visible);
        if (closing == SDLK_UNKNOWN) {
            game.moveTo(menutest::kGameMenuClose.x, menutest::kGameMenuClose.y);
            game.tick();
            game.press();
            game.release();
        } else {
            game.key(closing);
        }
        game.tick();
        EXPECT_FALSE(m.optionsPage->visible);
        EXPECT_TRUE(m.titlePage->visible);
        EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    }
}

}  // namespace
