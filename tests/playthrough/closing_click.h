#pragma once
// The click that closes a won mini-game, at a board point off the game's own buttons (which
// would take it): pressed and let go in two frames as a hand does, and again while the
// celebration still holds it. True once the scene runs no mini-game.
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"

namespace playthrough {

inline bool CloseWonMiniGame(fixtures::GameDriver& game, int x, int y) {
    auto running = [] { return GameGlobals::currentScene && GameGlobals::currentScene->currentMiniGame; };
    for (int i = 0; i < 10 && running(); ++i) {
        game.moveTo(x, y);
        game.ticks(2);
        game.press();
        game.tick();
        game.release();
        game.ticks(10);
    }
    return !running();
}

}  // namespace playthrough
