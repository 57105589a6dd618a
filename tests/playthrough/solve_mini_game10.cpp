#include "tests/playthrough/solve_mini_game10.h"

#include "content/minigames/mini_game10.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace playthrough {

namespace {

// The centre of a cell on the screen: columns and rows 76 pixels apart.
void clickCell(fixtures::GameDriver& game, const nl::MiniGame10& board, int cell) {
    ClickAt(game, board.originX + 54 + 76 * (cell % 8), board.originY + 50 + 76 * (cell / 8));
}

}  // namespace

bool SolveMiniGame10(fixtures::GameDriver& game) {
    auto* board = RunningMiniGame<nl::MiniGame10>();
    if (!board) return false;
    DismissHelp(game, *board);
    // Kind (c + 2r) mod 5 makes no line; the tray then holds 3 3 4 0 and column 4 holds
    // 3, 0, 4, 4 from row 2 down, so swapping cells 27 and 28 lines up 4 4 4 in column 4
    // and lets the 3 fall into the tray beside the other two.
    for (int cell = 0; cell < nl::MiniGame10::kCells; ++cell) {
        const int c = cell % 8, r = cell / 8;
        board->placePieceForTest(cell, nl::MiniGame10::isTrayGap(cell) ? -1 : (c + 2 * r) % 5);
    }
    board->placePieceForTest(36, 4);
    board->placePieceForTest(42, 3);
    board->placePieceForTest(43, 3);
    if (board->findRuns()) return false;
    game.tick();
    clickCell(game, *board, 27);
    clickCell(game, *board, 28);
    return CloseSolvedGame(game, board);
}

}  // namespace playthrough
