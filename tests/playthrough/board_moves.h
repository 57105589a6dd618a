#pragma once
// Moves on a running mini-game's board through the story player's real input: the pointer
// moves and buttons as the tests of the games make them, one frame apart, so each game
// sees its pointer before it sees the press.
#include <gtest/gtest.h>

#include "content/minigames/mini_game.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/closing_click.h"

namespace playthrough {

// The current scene's running mini-game of that name, or null.
inline nl::MiniGame* RunningMiniGame(const char* name) {
    nl::Scene* scene = GameGlobals::currentScene;
    nl::MiniGame* game = scene ? scene->currentMiniGame : nullptr;
    return game && !game->finished && game->name.equals(name) ? game : nullptr;
}

inline void MoveOnBoard(fixtures::StoryPlayer& player, const nl::MiniGame& game, int bx, int by) {
    player.driver().moveTo(game.originX + bx, game.originY + by);
    player.driver().ticks(2);
}
inline void PressButton(fixtures::StoryPlayer& player) {
    player.driver().press();
    player.driver().tick();
}
inline void ReleaseButton(fixtures::StoryPlayer& player) {
    player.driver().release();
    player.driver().tick();
}
inline void ClickOnBoard(fixtures::StoryPlayer& player, const nl::MiniGame& game, int bx, int by) {
    MoveOnBoard(player, game, bx, by);
    PressButton(player);
    ReleaseButton(player);
}
// Picked up at one board point and let go at another, the pointer passing half way.
inline void DragOnBoard(fixtures::StoryPlayer& player, const nl::MiniGame& game, int fromX, int fromY, int toX,
                        int toY) {
    MoveOnBoard(player, game, fromX, fromY);
    PressButton(player);
    MoveOnBoard(player, game, (fromX + toX) / 2, (fromY + toY) / 2);
    MoveOnBoard(player, game, toX, toY);
    ReleaseButton(player);
}

// The game's opening: it waits for its name to start, and a first press on the board's
// corner puts its help away.
inline ::testing::AssertionResult BeginBoard(fixtures::StoryPlayer& player, const char* name, nl::MiniGame** game) {
    if (!player.tickUntil([&] { return RunningMiniGame(name) != nullptr; }, 5.0f))
        return ::testing::AssertionFailure() << name << " did not start";
    *game = RunningMiniGame(name);
    player.driver().ticks(2);
    ClickOnBoard(player, **game, nl::MiniGame::kBoardWidth - 20, nl::MiniGame::kBoardHeight - 10);
    return ::testing::AssertionSuccess();
}

// A solved game's closing click; the scene has taken the game away then.
inline ::testing::AssertionResult FinishWonBoard(fixtures::StoryPlayer& player, nl::MiniGame& game) {
    if (game.won != 1) return ::testing::AssertionFailure() << game.name.c_str() << " is not won";
    if (!HearTheWinOut(player.driver()))
        return ::testing::AssertionFailure() << "the win of " << game.name.c_str() << " does not end";
    PressButton(player);
    ReleaseButton(player);
    nl::Scene* scene = GameGlobals::currentScene;
    if (!player.tickUntil([&] { return GameGlobals::currentScene != scene || !scene->currentMiniGame; }, 10.0f))
        return ::testing::AssertionFailure() << game.name.c_str() << " did not close after the win";
    return ::testing::AssertionSuccess();
}

}  // namespace playthrough
