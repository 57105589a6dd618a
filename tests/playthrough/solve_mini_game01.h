#pragma once
// Wins the running dodecahedron of the current scene the way a player does: holding one
// arrow button of its window while the face to turn comes closer to the viewer, and moving
// on to the next arrow when that one turns it away; then the click that closes the game.
namespace fixtures {
class GameDriver;
}

namespace playthrough {

// False when no dodecahedron runs or it is not won within its frame budget.
bool SolveMiniGame01(fixtures::GameDriver& game);

}  // namespace playthrough
