#pragma once
// The main menu's and the in-game menu's files for the frame driver: every page's window
// compiled from a readable source, the texts the pages look up, and on request the
// pictures (the "nl_menu" and "nl_menu2" atlases, the controls' pictures and a glyph font)
// that the golden pictures need. Places are listed so tests click what they mean.
#include <initializer_list>
#include <string>

#include "tests/fixtures/game_data_folder.h"

namespace menutest {

// Centres of the controls in the 1024 x 768 client area, as the sources below place them.
struct Point {
    int x, y;
};
constexpr Point kPlay{512, 250}, kChangePlayer{512, 326}, kOptions{512, 403}, kCredits{512, 480}, kExit{512, 557};
// Player line i (1 to 6).
constexpr Point playerLine(int i) {
    return Point{512, static_cast<int>((0.2f + 0.07f * static_cast<float>(i - 1) + 0.025f) * 768.0f)};
}
constexpr Point kNewUser{256, 595}, kDeleteUser{512, 595}, kPlayersClose{768, 595};
constexpr Point kNewUserOk{384, 691}, kNewUserCancel{640, 691};
constexpr Point kCreditsOk{512, 557};
constexpr Point kEasy{384, 326}, kHard{640, 326}, kDifficultyOk{384, 480}, kDifficultyClose{640, 480};
// The in-game menu: the sliders span x 256 .. 768, a value v at 256 + 512 v.
constexpr int kSoundSliderY = 173, kMusicSliderY = 250;
constexpr Point kFullScreen{358, 326}, kGameCursor{358, 403};
constexpr Point kDifficult{384, 557}, kGameMenuClose{640, 557}, kMainMenu{512, 634};
constexpr const char* kStartGameScript = "function StartGame(scene, where) game_started(scene) end\n";

// Writes the windows and texts; with pictures also the atlases and the font.
void writeMenuData(fixtures::GameDataFolder& data, bool pictures = false);

// Names the profiles from the first record on and makes the first current. A first start
// already has one profile (named from "actor_name"): it takes the first name.
void namePlayers(std::initializer_list<const char16_t*> names);

}  // namespace menutest
