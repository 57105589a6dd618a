// The game started on the sample data folder as a player meets it: the loading screen is
// presented and the menu music starts, then the logos show, then the menu state is reached.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/gui/text_ctrl.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "port/win32/sdl_bridge.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/recording_device.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

bool menuMusicPlaying() {
    CSoundManager* sounds = GameGlobals::soundManager;
    if (!sounds) return false;
    EnterCriticalSection(&SoundLock);
    auto* music = sounds->sounds.find("menu.ogg");
    bool playing = music && music->value && music->value->CountPlaying() > 0;
    LeaveCriticalSection(&SoundLock);
    return playing;
}

TEST(SampleStart, LoadingScreenAndMusicThenTheLogosThenTheMenu) {
    ASSERT_TRUE(std::filesystem::exists(kData + "/interface.pak")) << "the sample data is not built";
    fixtures::GameDriver game(kData, fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    fixtures::RecordingDevice* device = game.recordingDevice();

    // Init has shown the first loading screen (its presents are the only ones so far), started
    // the menu music, and is now in the logos.
    EXPECT_EQ(GameGlobals::currentLoadingScreen, GameGlobals::loadingScreens[0]);
    EXPECT_GT(device->count("present"), 0);
    EXPECT_TRUE(menuMusicPlaying());
    EXPECT_EQ(GameGlobals::state, GameState::Logos);
    EXPECT_GE(GameGlobals::logoCount, 2) << "the sample logos are found";

    SDL_Window* window = Win32SdlWindow(GameGlobals::mainWindow->handle());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Nightloom");

    // Each logo lasts five seconds; well within the logos the state stays, after them it is
    // the menu.
    game.ticks(50);
    EXPECT_EQ(GameGlobals::state, GameState::Logos);
    for (int i = 0; i < GameGlobals::logoCount * 5 * 50 && GameGlobals::state == GameState::Logos; ++i) game.tick();
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
}

// The sample's menus: every page is built from its window with the controls it needs, and
// the menu's sprites come from atlases of the frames they use.
TEST(SampleStart, TheTitlePageAndTheMenusPagesAreThere) {
    fixtures::GameDriver game(kData, fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    for (int i = 0; i < 20 * 5 * 50 && GameGlobals::state == GameState::Logos; ++i) game.tick();
    ASSERT_EQ(GameGlobals::state, GameState::MainMenu);
    MenuSystem& menu = *GameGlobals::menuSystem;
    ASSERT_NE(menu.titlePage, nullptr);
    EXPECT_TRUE(menu.titlePage->visible);
    EXPECT_EQ(menu.pictureCount, MenuSystem::kPictureCount);
    ASSERT_NE(menu.backdrop, nullptr);
    EXPECT_EQ(menu.backdrop->width, 1024);
    EXPECT_EQ(menu.backdrop->height, 768);
    ASSERT_NE(menu.ornament, nullptr);
    EXPECT_EQ(menu.ornament->frame, 39u);
    EXPECT_NE(menu.difficultyPage->markerA, nullptr);
    EXPECT_EQ(menu.difficultyPage->markerA->frame, 24u);

    struct Page {
        const CGuiWindow* window;
        std::vector<const char*> controls;
    };
    const Page pages[] = {
        {menu.titlePage, {"btn_change_player", "btn_play", "btn_options", "btn_credits", "btn_exit", "$(MENU_WELCOME)"}},
        {menu.playersPage, {"player1", "player6", "btn_new_user", "btn_delete_user", "btn_close", "$(PLAYERS)"}},
        {&menu.playersPage->newUserDialog, {"user_name", "btn_ok", "btn_cancel", "$(TEXT)"}},
        {menu.creditsPage, {"btn_ok", "$(TITLE)", "$(CREDITS_1)", "$(CREDITS_2)"}},
        {menu.difficultyPage, {"easy", "hard", "btn_ok", "btn_close", "$(SELECT_DIFFICULTY)", "$(EASY)", "$(HARD)", "$(TEXT)"}},
        {menu.optionsPage, {"$(SOUND)", "$(MUSIC)", "$(FULL_SCREEN)", "$(GAME_CURSOR)", "sound_volume", "music_volume",
                            "full_screen", "game_cursor", "btn_difficult", "btn_close", "btn_mainmenu"}},
    };
    for (const Page& page : pages)
        for (const char* control : page.controls) EXPECT_NE(page.window->findControl(control), nullptr) << control;
    // The player lines are text buttons, so their colour markup shows.
    EXPECT_NE(dynamic_cast<CTextBtnCtrl*>(menu.playersPage->findControl("player1")), nullptr);
    EXPECT_NE(GameGlobals::gameMenu->ornaments[0], nullptr);
}

}  // namespace
