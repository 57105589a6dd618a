#include "tests/playthrough/solve_mini_game04.h"

#include "content/minigames/mini_game04.h"
#include "tests/playthrough/mini_game_moves.h"

namespace playthrough {

::testing::AssertionResult SolveMiniGame04(fixtures::StoryPlayer& player) {
    ::testing::AssertionResult why = ::testing::AssertionSuccess();
    auto* game = BeginMiniGame<nl::MiniGame04>(player, "minigame04", why);
    if (!game) return why;
    // Thirteen hits fill the gauge; a target that goes out before the press arrives costs a
    // little and another lights, so a few more clicks are allowed.
    for (int click = 0; click < 60 && game->won == 0; ++click) {
        const POINT centre = game->currentTargetCentre();
        player.clickAt(fixtures::ScreenPoint{centre.x, centre.y}, 1);
    }
    return FinishWonMiniGame(player, *game);
}

}  // namespace playthrough
