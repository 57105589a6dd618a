/*
 * Plays the dodecahedron with simulated pointer input, reading the game's own state to choose each
 * press. An arrow stays held while facing(face) shrinks from frame to frame, and a hold that stops
 * almost at once passes the turn to the next arrow. At most 400 holds are tried before the win is
 * checked.
 */
#include "tests/playthrough/solve_mini_game01.h"

#include "content/minigames/mini_game01.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/gui_window.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/playthrough/closing_click.h"

namespace playthrough {

namespace {

nl::MiniGame01* runningGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? dynamic_cast<nl::MiniGame01*>(scene->currentMiniGame) : nullptr;
}

// Control positions are fractions of a 1024 by 768 screen: 0.5 across becomes 512 + 20 = 532, a
// little in from the control's corner.
void moveInto(fixtures::GameDriver& game, const CGuiWindow& window, const char* control) {
    const Vec2 p = window.findControl(control)->getAbsolutePosition();
    game.moveTo(static_cast<int>(p.x * 1024) + 20, static_cast<int>(p.y * 768) + 15);
}

}  // namespace

bool SolveMiniGame01(fixtures::GameDriver& game) {
    nl::MiniGame01* g = runningGame();
    if (!g || !g->window) return false;
    game.ticks(50);  // grown in
    const char* const arrows[4] = {"left", "right", "up", "down"};
    int arrow = 0;
    for (int tries = 0; tries < 400 && g->won == 0; ++tries) {
        const uint32_t face = g->currentFace;
        moveInto(game, *g->window, arrows[arrow]);
        game.ticks(2);  // the button sees the pointer before the press
        game.press();
        int held = 0;
        float last;
        // Sampling before the tick compares neighbouring frames. The loop condition tests
        // runningGame() first, so g is not read once the scene has dropped it.
        do {
            last = g->facing(face);
            game.tick();
            ++held;
        } while (g == runningGame() && g->currentFace == face && g->facing(face) < last && held < 400);
        game.release();
        game.tick();
        if (g != runningGame()) return false;
        if (held <= 2) arrow = (arrow + 1) % 4;  // this arrow turns the face away
    }
    if (g->won != 1) return false;
    game.ticks(60);  // the win effect and the shrinking
    return CloseWonMiniGame(game, 192 + 300, 83 + 200);
}

}  // namespace playthrough
