#include "tests/playthrough/solve_mini_game13.h"

#include "content/minigames/mini_game13.h"
#include "engine/gui/gui_window.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace playthrough {

bool SolveMiniGame13(fixtures::GameDriver& game) {
    auto* board = RunningMiniGame<nl::MiniGame13>();
    if (!board || !board->window) return false;
    DismissHelp(game, *board);
    const char* order[4] = {"left", "right", "up", "down"};
    // Short frames keep each step of the turn small enough to stop near upright.
    constexpr float kStep = 0.005f;
    int b = 0;
    for (int tries = 0; tries < 80 && board->alignTimer < 0.0f && board->won == 0; ++tries) {
        CCtrl* arrow = board->window->findControl(order[b]);
        if (!arrow) return false;
        const Vec2 at = arrow->getAbsolutePosition();
        PointAt(game, static_cast<int>(at.x * 1024) + 20, static_cast<int>(at.y * 768) + 15);
        game.press();
        int held = 0;
        float last;
        do {
            last = board->uprightness();
            game.tick(kStep);
            ++held;
        } while (board->uprightness() > last && board->alignTimer < 0.0f && held < 2000);
        game.release();
        game.tick(kStep);
        // An arrow that turns it away at once: the next one is tried.
        if (held <= 2) b = (b + 1) % 4;
    }
    if (board->alignTimer < 0.0f && board->won == 0) return false;
    return CloseSolvedGame(game, board);
}

}  // namespace playthrough
