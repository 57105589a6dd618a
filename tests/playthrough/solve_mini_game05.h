#pragma once
// Wins the tune rounds (mini-game 05) running in the current scene, as a player does: a
// click dismisses the help, then in each of the three rounds a click on the game's "action"
// button plays the tune, and a second click, once it has ended, plays it again; after the
// win a click on the board closes the game. False, with the reason in *failure, when the
// game is not running or does not move on as it should.
#include <string>

namespace fixtures {
class GameDriver;
}

namespace playthrough {

bool SolveMiniGame05(fixtures::GameDriver& driver, std::string* failure);

}  // namespace playthrough
