// The game started on the sample data folder as a player meets it: the loading screen is
// presented and the menu music starts, then the logos show, then the menu state is reached.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/sound/sound_manager.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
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

}  // namespace
