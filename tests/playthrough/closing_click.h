#pragma once
// The click that closes a won mini-game, and what every closing click waits for first.
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"

namespace playthrough {

// A player hears a won game's fanfare out before clicking on. Here frames run at the
// machine's speed while "win.ogg" lasts its length on the mixer's clock, and the next game's
// win could not sound while this one still plays: every closing click waits for its end.
inline bool HearTheWinOut(fixtures::GameDriver& game) {
    return game.tickWhileSoundPlays("win.ogg");
}

// The click at a board point off the game's own buttons (which would take it): pressed and
// let go in two frames as a hand does, and again while the celebration still holds it. True
// once the scene runs no mini-game.
inline bool CloseWonMiniGame(fixtures::GameDriver& game, int x, int y) {
    if (!HearTheWinOut(game)) return false;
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
