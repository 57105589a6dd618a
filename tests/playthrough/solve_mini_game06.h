#pragma once
// Wins the wipe (mini-game 06) running in the current scene, as a player does: a click
// dismisses the help, then the brush is dragged with the left button held along the rows of
// the two marked places until they are clean; after the win a click on the board closes
// the game. False, with the reason in *failure, when the game is not running or stays dirty.
#include <string>

namespace fixtures {
class GameDriver;
}

namespace playthrough {

bool SolveMiniGame06(fixtures::GameDriver& driver, std::string* failure);

}  // namespace playthrough
