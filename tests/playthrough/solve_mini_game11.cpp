#include "tests/playthrough/solve_mini_game11.h"

#include "content/minigames/mini_game11.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace playthrough {

bool SolveMiniGame11(fixtures::GameDriver& game) {
    auto* board = RunningMiniGame<nl::MiniGame11>();
    if (!board) return false;
    DismissHelp(game, *board);
    for (int zone = 0; zone < nl::MiniGame11::kZones; ++zone) {
        // The zone's sprite stands where it is drawn; a point well inside its frame.
        const BoardSprite& sprite = *board->zones[zone];
        ClickAt(game, sprite.x + 20, sprite.y + 30);
        for (int i = 0; i < 200 && board->isPressRunning(); ++i) game.tick();
        if (board->step != static_cast<uint32_t>(zone + 1)) return false;
    }
    return CloseSolvedGame(game, board);
}

}  // namespace playthrough
