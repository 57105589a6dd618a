#include "tests/playthrough/solve_mini_game07.h"

#include "content/minigames/mini_game07.h"
#include "tests/playthrough/board_moves.h"

namespace playthrough {

::testing::AssertionResult SolveMiniGame07(fixtures::StoryPlayer& player) {
    nl::MiniGame* running = nullptr;
    if (auto r = BeginBoard(player, "minigame07", &running); !r) return r;
    auto* game = dynamic_cast<nl::MiniGame07*>(running);
    if (!game) return ::testing::AssertionFailure() << "minigame07 is not the piece puzzle";
    // The highest index first: a later piece lies over an earlier one, so the piece under
    // the pointer is always the one meant. Each is taken 40 pixels into it.
    for (int i = game->pieces.count() - 1; i >= 0; --i) {
        const DragSnapPiece& piece = *game->pieces[i];
        const POINT target = game->layout.targets[i];
        DragOnBoard(player, *game, piece.x + 40, piece.y + 40, target.x + 40, target.y + 40);
        if (!piece.locked) return ::testing::AssertionFailure() << "piece " << i << " did not snap home";
    }
    return FinishWonBoard(player, *game);
}

}  // namespace playthrough
