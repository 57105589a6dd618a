#pragma once
// Wins the light sequence (mini-game 11) that the current scene runs, as a player would.
#include "tests/fixtures/game_driver.h"

namespace playthrough {

// Presses the six zones in their order, each once the last press has run out, and closes
// the solved game. True when the game was running, was won and has been closed.
bool SolveMiniGame11(fixtures::GameDriver& game);

}  // namespace playthrough
