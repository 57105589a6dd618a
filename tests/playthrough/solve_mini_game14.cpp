#include "tests/playthrough/solve_mini_game14.h"

#include <string_view>

#include "content/minigames/drag_snap_game.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/closing_click.h"

namespace {

nl::DragSnapGame* runningGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    auto* game = scene ? dynamic_cast<nl::DragSnapGame*>(scene->currentMiniGame) : nullptr;
    return game && !game->finished && std::string_view(game->name.c_str()) == "minigame14" ? game : nullptr;
}

}  // namespace

::testing::AssertionResult SolveMiniGame14(fixtures::StoryPlayer& player) {
    if (!player.tickUntil([] { return runningGame() != nullptr; }, 5.0f))
        return ::testing::AssertionFailure() << "mini-game 14 is not running";
    fixtures::GameDriver& driver = player.driver();
    nl::DragSnapGame* game = runningGame();
    // A press in the corner, away from the tray, puts the help away.
    player.clickAt(fixtures::ScreenPoint{game->originX + 620, game->originY + 470});
    // The highest piece first, so the one under the pointer is always the one meant; each is
    // taken 40 pixels into it and let go where its corner meets its place.
    for (int i = game->pieces.count() - 1; i >= 0; --i) {
        const DragSnapPiece& piece = *game->pieces[i];
        const POINT target = game->layout.targets[i];
        driver.moveTo(game->originX + piece.x + 40, game->originY + piece.y + 40);
        driver.tick();
        driver.press();
        driver.tick();
        driver.moveTo(game->originX + target.x + 40, game->originY + target.y + 40);
        driver.ticks(3);
        driver.release();
        driver.ticks(2);
        if (runningGame() != game) return ::testing::AssertionFailure() << "the game ended at piece " << i;
        if (!piece.locked)
            return ::testing::AssertionFailure() << "piece " << i << " did not lock: at " << piece.x << " " << piece.y
                                                 << ", its place " << target.x << " " << target.y << ", board at "
                                                 << game->originX << " " << game->originY << ", help "
                                                 << game->helpTimer;
    }
    if (game->won != 1) return ::testing::AssertionFailure() << "every piece is home but the game is not won";
    if (!playthrough::HearTheWinOut(driver)) return ::testing::AssertionFailure() << "the win does not end";
    // The win effect plays, then a click closes the game.
    for (int i = 0; i < 20 && runningGame() == game; ++i) {
        driver.ticks(25);
        player.clickAt(fixtures::ScreenPoint{512, 384}, 2);
    }
    if (runningGame() == game) return ::testing::AssertionFailure() << "the won game did not close";
    return ::testing::AssertionSuccess();
}
