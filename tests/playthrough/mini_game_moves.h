#pragma once
// What every mini-game solver of the playthrough does around its own moves: waits until the
// scene runs the game, clicks its help picture away, and after the solve gives the closing
// click and waits until the scene has let the game go.
#include <gtest/gtest.h>

#include <cstring>

#include "content/minigames/mini_game.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/closing_click.h"

namespace playthrough {

inline nl::MiniGame* RunningMiniGame(const char* name) {
    nl::Scene* scene = GameGlobals::currentScene;
    nl::MiniGame* game = scene ? scene->currentMiniGame : nullptr;
    return game && std::strcmp(game->name.c_str(), name) == 0 ? game : nullptr;
}

// The game of that name once it runs, with its help gone; null (and a failure in why) when
// it does not start or the help stays.
template <class Game>
Game* BeginMiniGame(fixtures::StoryPlayer& player, const char* name, ::testing::AssertionResult& why) {
    if (!player.tickUntil([&] { return RunningMiniGame(name) != nullptr; }, 5.0f)) {
        why = ::testing::AssertionFailure() << name << " is not running";
        return nullptr;
    }
    auto* game = dynamic_cast<Game*>(RunningMiniGame(name));
    if (!game) {
        why = ::testing::AssertionFailure() << name << " is not the game expected";
        return nullptr;
    }
    // The board's far corner: the press only takes the help away.
    player.clickAt(fixtures::ScreenPoint{game->originX + 620, game->originY + 470});
    if (game->helpTimer > 0.0f) {
        why = ::testing::AssertionFailure() << name << " still shows its help";
        return nullptr;
    }
    return game;
}

// The closing click of a solved game; the scene has dropped it then.
inline ::testing::AssertionResult FinishWonMiniGame(fixtures::StoryPlayer& player, nl::MiniGame& game) {
    const std::string name = game.name.c_str();
    if (game.won != 1) return ::testing::AssertionFailure() << name << " is not solved";
    if (!HearTheWinOut(player.driver())) return ::testing::AssertionFailure() << "the win of " << name << " does not end";
    // A corner where no target of any game lies: the gauge takes a press on its lit target
    // even after the solve.
    player.clickAt(fixtures::ScreenPoint{game.originX + 10, game.originY + 10});
    if (!player.tickUntil([&] { return RunningMiniGame(name.c_str()) == nullptr; }, 5.0f))
        return ::testing::AssertionFailure() << name << " did not close after the closing click";
    return ::testing::AssertionSuccess();
}

}  // namespace playthrough
