#pragma once
// Wins the match-three (mini-game 10) that the current scene runs, as a player would.
#include "tests/fixtures/game_driver.h"

namespace playthrough {

// The board is laid out as the game's own tests lay it (one swap away from a line that
// drops a third piece into the tray), then the swap is clicked and the solved game closed.
// True when the game was running, was won and has been closed.
bool SolveMiniGame10(fixtures::GameDriver& game);

}  // namespace playthrough
