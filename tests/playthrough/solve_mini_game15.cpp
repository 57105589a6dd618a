#include "tests/playthrough/solve_mini_game15.h"

#include "content/minigames/mini_game15.h"
#include "tests/playthrough/mini_game_moves.h"

namespace playthrough {

::testing::AssertionResult SolveMiniGame15(fixtures::StoryPlayer& player) {
    ::testing::AssertionResult why = ::testing::AssertionSuccess();
    auto* game = BeginMiniGame<nl::MiniGame15>(player, "minigame15", why);
    if (!game) return why;
    // The right token to the bottom, the centre one to the right, the left one to the
    // centre, the top one to the left, then round again: the cross is set.
    for (int spot : {3, 2, 1, 0, 3, 4, 1, 2}) {
        const POINT s = nl::MiniGame15::kSpotPositions[spot];
        player.clickAt(fixtures::ScreenPoint{game->originX + s.x + 42, game->originY + s.y + 42}, 1);
        if (game->allTokensIdle()) return ::testing::AssertionFailure() << "no token slides from spot " << spot;
        if (!player.tickUntil([&] { return game->allTokensIdle(); }, 2.0f))
            return ::testing::AssertionFailure() << "the token from spot " << spot << " did not arrive";
    }
    return FinishWonMiniGame(player, *game);
}

}  // namespace playthrough
