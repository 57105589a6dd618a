#include "tests/playthrough/solve_mini_game08.h"

#include "content/minigames/mini_game08.h"
#include "tests/playthrough/board_moves.h"

namespace playthrough {

::testing::AssertionResult SolveMiniGame08(fixtures::StoryPlayer& player) {
    nl::MiniGame* running = nullptr;
    if (auto r = BeginBoard(player, "minigame08", &running); !r) return r;
    auto* game = dynamic_cast<nl::MiniGame08*>(running);
    if (!game) return ::testing::AssertionFailure() << "minigame08 is not the memory cards";
    if (!player.tickUntil([&] { return game->previewTimer <= 0.0f; }, 15.0f))
        return ::testing::AssertionFailure() << "the preview did not end";
    player.driver().ticks(20);  // the cards turn back
    // The deal places the cards at random; in the card array each picture's two cards
    // stand side by side.
    for (int k = 0; k < nl::MiniGame08::kCards / 2; ++k) {
        for (int card : {2 * k, 2 * k + 1})
            ClickOnBoard(player, *game, game->cards[card]->homeX, game->cards[card]->homeY);
        player.driver().ticks(55);  // the pair vanishes
    }
    return FinishWonBoard(player, *game);
}

}  // namespace playthrough
