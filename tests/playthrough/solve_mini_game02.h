#pragma once
// Wins the running tile board of the current scene the way a player does: the deal is
// found among the turns it can have made and undone turn by turn, with a click on the
// top-left tile of each block and a click on the opposite turn button; then the click that
// closes the game.
namespace fixtures {
class GameDriver;
}

namespace playthrough {

// False when no tile board runs, its deal is not one round of turns, or it is not won.
bool SolveMiniGame02(fixtures::GameDriver& game);

}  // namespace playthrough
