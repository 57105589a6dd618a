/*
 * Starts the game through GameDriver on a data folder made for the test and checks the global
 * state the start leaves behind, from the window title to the camera. Tests with a table build a
 * new folder and driver for each row, so no setting carries over. The folder is declared before
 * the driver and is therefore destroyed after it, and game.ok() is asserted before the globals are
 * read. One test shuts the game down by hand and checks that a second call changes nothing.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>

#include "engine/app/settings_table.h"
#include "engine/gui/dialog_box.h"
#include "engine/scene3d/camera.h"
#include "engine/sound/sound_manager.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/app/player_record.h"
#include "game/script/script_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_localizer.h"
#include "game/ui/game_menu.h"
#include "game/ui/dialog_system.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "game/ui/menu_system.h"
#include "game/ui/game_windows.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"
#include "port/win32/sdl_bridge.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"

namespace inifile = zephra::app::inifile;

namespace {

// Goes from the main window's handle to the SDL window behind it. If there is none the result is
// empty, so the comparison fails and the test doesn't crash; mainWindow itself must exist.
std::string windowTitle() {
    SDL_Window* window = Win32SdlWindow(GameGlobals::mainWindow->handle());
    return window ? SDL_GetWindowTitle(window) : "";
}

TEST(GameStart, TheWindowTitleIsTheApplicationsName) {
    struct Row {
        bool withName;
        const char* title;
    };
    for (const Row row : {Row{true, "Nightloom"}, Row{false, "< NOT LOCALIZED >"}}) {
        fixtures::GameDataFolder data;
        // This row's strings hold a button text but no application name, so the title is expected
        // to be the marker for a missing text.
        if (!row.withName) data.writeStrings({{"mb_btn_yes", "Yes"}});
        fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game.ok());
        EXPECT_EQ(windowTitle(), row.title);
    }
}

// The volumes are decimal numbers within 0 .. 1; anything else at or below 0 is silence.
TEST(GameStart, TheVolumesComeFromTheSettings) {
    struct Row {
        const char* value;
        float volume;
    };
    // Above the range the value is capped (1.7 gives 1), below it is raised (-2 gives 0), and text
    // that is no number gives 0. "nan" has a row of its own because NaN compares false with both
    // bounds, so a clamp made of two comparisons can let it through.
    const Row rows[] = {{"0.3", 0.3f}, {"1", 1.0f}, {"1.7", 1.0f}, {"0", 0.0f}, {"-2", 0.0f},
                        {"loud", 0.0f}, {"nan", 0.0f}, {"", 0.0f}};
    for (const Row& row : rows) {
        fixtures::GameDataFolder data;
        // Both settings get the same text, so one row checks effects and music alike.
        fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording({{"snd_volume", row.value}, {"mus_volume", row.value}}));
        ASSERT_TRUE(game.ok());
        EXPECT_FLOAT_EQ(GameGlobals::soundManager->sfxTarget.load(), row.volume) << row.value;
        EXPECT_FLOAT_EQ(GameGlobals::soundManager->musicTarget.load(), row.volume) << row.value;
    }
}

// The game draws its own cursor when the setting says "true" in any case; the setting is
// written back as exactly "true" or "false", and the in-game menu's switch does the same.
TEST(GameStart, TheGameCursorSettingIsReadAndWrittenBack) {
    struct Row {
        const char* value;
        bool systemCursor;
        const char* written;
    };
    // The flag is the opposite of the setting: "true" means the system cursor is off. "yes" and
    // the empty text count as "false".
    const Row rows[] = {{"true", false, "true"}, {"TRUE", false, "true"}, {"yes", true, "false"},
                        {"false", true, "false"}, {"", true, "false"}};
    for (const Row& row : rows) {
        fixtures::GameDataFolder data;
        fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording({{"game_cursor", row.value}}));
        ASSERT_TRUE(game.ok());
        EXPECT_EQ(GameGlobals::cursor->useSystemCursor, row.systemCursor) << row.value;
        EXPECT_STREQ(inifile::getString("game_cursor"), row.written) << row.value;

        // Passing the current systemCursor flips the state. For the row "true" it is false, so the
        // game's cursor is switched off, useSystemCursor becomes true and "false" is written.
        CGameApp::SetGameCursorEnabled(row.systemCursor);
        EXPECT_EQ(GameGlobals::cursor->useSystemCursor, !row.systemCursor);
        EXPECT_STREQ(inifile::getString("game_cursor"), row.systemCursor ? "true" : "false");
    }
}

TEST(GameStart, EverythingIsInPlaceAfterTheStart) {
    fixtures::GameDataFolder data;
    fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    // A save file that names no profile still leaves one current.
    EXPECT_EQ(CGameApp::GetCurrentPlayer(), &CGameApp::GetPlayers()[0]);
    EXPECT_EQ(GameGlobals::currentScene, nullptr);
    // A loading screen is already chosen although no scene runs yet.
    EXPECT_EQ(GameGlobals::currentLoadingScreen, GameGlobals::loadingScreens[0]);
    EXPECT_FALSE(GameGlobals::messageBox->visible);
    EXPECT_EQ(GameGlobals::messageBox->getPressedButton(), nullptr);
    EXPECT_FALSE(GameGlobals::gameMenu->visible);
    for (nl::Scene* scene : GameGlobals::scenes) EXPECT_NE(scene, nullptr);
    // The number in a name is not its index, as "cutscene04" at 6 and "cutscene06" at 11 show, so
    // these spot checks pin the order of the table.
    EXPECT_STREQ(GameGlobals::scenes[0]->name.c_str(), "scene00");
    EXPECT_STREQ(GameGlobals::scenes[6]->name.c_str(), "cutscene04");
    EXPECT_STREQ(GameGlobals::scenes[11]->name.c_str(), "cutscene06");
    EXPECT_NE(CScriptSystem::State(), nullptr);
    // Sixty degrees in radians, about 1.047.
    EXPECT_FLOAT_EQ(GlobalCamera.fov, 3.14159265f / 3.0f);
    EXPECT_FLOAT_EQ(GlobalCamera.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(GlobalCamera.farPlane, 100.0f);
}

// The first shutdown leaves every member empty; a second finds nothing to do.
TEST(GameStart, ShutdownTwiceDoesNothingTheSecondTime) {
    fixtures::GameDataFolder data;
    fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    // After a plain start currentScene is already null. Starting a scene gives the shutdown one to
    // take down, so the check on it below means something.
    CGameApp::StartScene("scene01", nullptr);
    CGameApp::Shutdown();

    // A global still set here would reach the second Shutdown as a leftover, so the list covers
    // windows, scenes, sound, player and script state alike.
    EXPECT_EQ(GameGlobals::mainWindow, nullptr);
    EXPECT_EQ(GameGlobals::soundManager, nullptr);
    EXPECT_EQ(GameGlobals::cursor, nullptr);
    EXPECT_EQ(GameGlobals::dialogSystem, nullptr);
    EXPECT_EQ(GameGlobals::inventoryPresenter, nullptr);
    EXPECT_EQ(GameGlobals::inventory, nullptr);
    EXPECT_EQ(GameGlobals::currentScene, nullptr);
    for (nl::Scene* scene : GameGlobals::scenes) EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(GameGlobals::menuSystem, nullptr);
    for (CGuiWindow* window : GameGlobals::loadingScreens) EXPECT_EQ(window, nullptr);
    EXPECT_EQ(GameGlobals::currentLoadingScreen, nullptr);
    EXPECT_EQ(GameGlobals::closeUpWindow, nullptr);
    EXPECT_EQ(GameGlobals::miniCloseUpWindow, nullptr);
    EXPECT_EQ(GameGlobals::miniGameWindow, nullptr);
    EXPECT_EQ(GameGlobals::messageBox, nullptr);
    EXPECT_EQ(GameGlobals::gameMenu, nullptr);
    EXPECT_EQ(GameGlobals::currentPlayer, nullptr);
    EXPECT_EQ(GameGlobals::hintDisplay, nullptr);
    EXPECT_EQ(GameGlobals::letterboxTarget, nullptr);
    EXPECT_EQ(GameGlobals::letterboxSprite, nullptr);
    EXPECT_EQ(CScriptSystem::State(), nullptr);
    EXPECT_EQ(CGameLocalizer::Table(), nullptr);

    // Read after the first shutdown, which may change the number; the second one may not.
    const uint32_t generation = GameGlobals::sceneGeneration;
    CGameApp::Shutdown();
    EXPECT_EQ(GameGlobals::sceneGeneration, generation);
    // The filter lets through WM_QUIT alone and PM_NOREMOVE leaves the queue as it is, so this
    // asks whether a quit message is waiting after the two shutdowns.
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// The cursor and the panel look at the in-game menu the game made: open, it blocks them.
TEST(GameStart, TheCursorAndThePanelSeeTheGamesInGameMenu) {
    fixtures::GameDataFolder data;
    fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    // Without this check two null pointers would compare equal in the next line.
    ASSERT_NE(GameGlobals::gameMenu, nullptr);
    // The cast makes both sides pointers to the same base class before they are compared.
    EXPECT_EQ(nl::GameMenuWindow(), static_cast<CGuiWindow*>(GameGlobals::gameMenu));
    EXPECT_FALSE(nl::Cursor::blocked()) << "hidden at start";
    GameGlobals::gameMenu->setVisible(true);
    EXPECT_TRUE(nl::Cursor::blocked());
    GameGlobals::gameMenu->setVisible(false);
}

}  // namespace
