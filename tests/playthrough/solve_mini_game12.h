#pragma once
// Wins the paint (mini-game 12) that the current scene runs, as a player would.
#include "tests/fixtures/game_driver.h"

namespace playthrough {

// Paints each region from the pot of its colour, taking a pot only when the colour
// changes, and closes the solved game. True when the game was running, was won and has
// been closed.
bool SolveMiniGame12(fixtures::GameDriver& game);

}  // namespace playthrough
