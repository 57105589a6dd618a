#pragma once
// What every mini-game solver of the playthrough shares: the running game of the current
// scene by its type, a player's click through the real window (the pointer first, so the
// game cursor is there when the press arrives), and the closing click of a solved game.
#include "content/minigames/mini_game.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/playthrough/closing_click.h"

namespace playthrough {

// The scene's running mini-game when it is of that type, else null.
template <class Game>
Game* RunningMiniGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? dynamic_cast<Game*>(scene->currentMiniGame) : nullptr;
}

// The pointer moves; the frame after the move reads it and the game cursor follows.
inline void PointAt(fixtures::GameDriver& game, int x, int y) {
    game.moveTo(x, y);
    game.ticks(2);
}

inline void PressAndRelease(fixtures::GameDriver& game) {
    game.press();
    game.tick();
    game.release();
    game.tick();
}

inline void ClickAt(fixtures::GameDriver& game, int x, int y) {
    PointAt(game, x, y);
    PressAndRelease(game);
}

// The first press over a started game puts its help picture away; then the board takes
// clicks. The corner of the board holds nothing of any game.
inline void DismissHelp(fixtures::GameDriver& game, const nl::MiniGame& board) {
    ClickAt(game, board.originX + 620, board.originY + 470);
}

// After the solve: the win effect runs until a click closes the game, and the scene ends
// it in that frame.
template <class Game>
bool CloseSolvedGame(fixtures::GameDriver& game, Game* board) {
    for (int i = 0; i < 400 && board->won == 0; ++i) game.tick();
    if (board->won == 0 || !HearTheWinOut(game)) return false;
    PressAndRelease(game);
    game.ticks(2);
    return RunningMiniGame<Game>() == nullptr;
}

}  // namespace playthrough
