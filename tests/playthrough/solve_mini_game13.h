#pragma once
// Wins the amulet (mini-game 13) that the current scene runs, as a player would.
#include "tests/fixtures/game_driver.h"

namespace playthrough {

// Holds the arrows of the game's window in turn, each for as long as it stands the amulet
// more upright, until the amulet glides into place; then closes the solved game. True
// when the game was running, was won and has been closed.
bool SolveMiniGame13(fixtures::GameDriver& game);

}  // namespace playthrough
