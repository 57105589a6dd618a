#include "tests/playthrough/solve_mini_game03.h"

#include "content/minigames/mini_game03.h"
#include "tests/playthrough/mini_game_moves.h"

namespace playthrough {

::testing::AssertionResult SolveMiniGame03(fixtures::StoryPlayer& player) {
    ::testing::AssertionResult why = ::testing::AssertionSuccess();
    auto* game = BeginMiniGame<nl::MiniGame03>(player, "minigame03", why);
    if (!game) return why;
    fixtures::GameDriver& input = player.driver();
    const int ox = game->originX, oy = game->originY;
    // The highest index first: it lies on top where pieces overlap, so the press takes the
    // piece meant. Each piece is held 40 pixels into it and moved in two steps.
    for (int i = game->pieces.count() - 1; i >= 0; --i) {
        const DragSnapPiece* piece = game->pieces[i];
        const POINT target = game->layout.targets[i];
        const int fromX = ox + piece->x + 40, fromY = oy + piece->y + 40;
        const int toX = ox + target.x + 40, toY = oy + target.y + 40;
        input.moveTo(fromX, fromY);
        input.ticks(2);
        input.press();
        input.tick();
        input.moveTo((fromX + toX) / 2, (fromY + toY) / 2);
        input.ticks(2);
        input.moveTo(toX, toY);
        input.ticks(2);
        input.release();
        input.ticks(2);
        if (!piece->locked) return ::testing::AssertionFailure() << "piece " << i << " did not snap onto its place";
    }
    return FinishWonMiniGame(player, *game);
}

}  // namespace playthrough
