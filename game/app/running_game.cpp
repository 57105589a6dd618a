/*
 * Keeps a borrowed pointer, never deleted here, that picks which running game callers get.
 */
#include "game/app/running_game.h"

namespace {

RunningGame* g_runningGame = nullptr;

}  // namespace

RunningGame& CurrentRunningGame() {
    return g_runningGame ? *g_runningGame : GameRunningGame();
}

void UseRunningGame(RunningGame* game) {
    g_runningGame = game;
}
