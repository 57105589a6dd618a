/*
 * Wins the running paint board by walking the region table in order and matching each region's
 * target colour to a pot. Every click is the board's origin plus a table position and a small
 * inset, and each region must be finished before the next is clicked.
 */
#include "tests/playthrough/solve_mini_game12.h"

#include "content/minigames/mini_game12.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace playthrough {

namespace {

using G = nl::MiniGame12;

int potOf(uint32_t colour) {
    for (int i = 0; i < G::kPots; ++i)
        if (G::kPotTable[i].colour == colour) return i;
    return -1;
}

}  // namespace

bool SolveMiniGame12(fixtures::GameDriver& game) {
    auto* board = RunningMiniGame<G>();
    if (!board) return false;
    DismissHelp(game, *board);
    int held = -1;
    for (int r = 0; r < G::kRegions; ++r) {
        const int pot = potOf(G::kRegionTable[r].target);
        if (pot < 0) return false;
        // No pot has index -1, so the first region makes a pot click; later regions of the same
        // colour reuse it.
        if (pot != held) {
            ClickAt(game, board->originX + G::kPotTable[pot].x + 15, board->originY + G::kPotTable[pot].y + 15);
            held = pot;
        }
        ClickAt(game, board->originX + G::kRegionTable[r].x + 15, board->originY + G::kRegionTable[r].y + 13);
        // A region counts once its paint has faded fully in.
        for (int i = 0; i < 200 && !board->isRegionFinished(r); ++i) game.tick();
        if (!board->isRegionFinished(r)) return false;
    }
    return CloseSolvedGame(game, board);
}

}  // namespace playthrough
