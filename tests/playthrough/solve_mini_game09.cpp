#include "tests/playthrough/solve_mini_game09.h"

#include "content/minigames/mini_game09.h"
#include "tests/playthrough/board_moves.h"

namespace playthrough {

::testing::AssertionResult SolveMiniGame09(fixtures::StoryPlayer& player) {
    nl::MiniGame* running = nullptr;
    if (auto r = BeginBoard(player, "minigame09", &running); !r) return r;
    auto* game = dynamic_cast<nl::MiniGame09*>(running);
    if (!game) return ::testing::AssertionFailure() << "minigame09 is not the hex board";
    // From the start cells: every need-4 piece of the rim steps inwards, then every need-1
    // piece takes a place the need-4 pieces left. Each move: the piece's cell, then the
    // cell it goes to.
    static const int kMoves[12][4] = {
        {1, 0, 1, 1}, {3, 0, 2, 1}, {0, 2, 1, 2}, {4, 2, 3, 2}, {1, 4, 1, 3}, {3, 4, 2, 3},
        {2, 0, 1, 0}, {3, 1, 3, 0}, {0, 1, 0, 2}, {3, 3, 4, 2}, {0, 3, 1, 4}, {2, 4, 3, 4},
    };
    const int32_t halfW = nl::MiniGame09::kCellWidth / 2, halfH = nl::MiniGame09::kCellHeight / 2;
    for (const auto& m : kMoves) {
        for (int end = 0; end < 2; ++end) {
            const POINT cell = nl::MiniGame09::cellPosition(m[2 * end], m[2 * end + 1]);
            ClickOnBoard(player, *game, cell.x + halfW, cell.y + halfH);
        }
    }
    return FinishWonBoard(player, *game);
}

}  // namespace playthrough
