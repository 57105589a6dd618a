#pragma once
// Input the mini-game solvers share: the running game of the current scene, and presses,
// releases and moves each seen by a frame of their own, as the boards expect them.
#include <string>

#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"

namespace playthrough {

// The longest step the game takes in one frame: timers run out in the fewest frames.
constexpr float kLongStep = 0.04f;

template <typename Game>
Game* RunningMiniGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? dynamic_cast<Game*>(scene->currentMiniGame) : nullptr;
}

inline void MoveAndSettle(fixtures::GameDriver& driver, int x, int y) {
    driver.moveTo(x, y);
    driver.tick();
}

// A press and a release in frames of their own, the way a button or the closing click
// takes them.
inline void ClickInFrames(fixtures::GameDriver& driver, int x, int y) {
    MoveAndSettle(driver, x, y);
    driver.press();
    driver.tick();
    driver.release();
    driver.tick();
    driver.tick();
}

}  // namespace playthrough
