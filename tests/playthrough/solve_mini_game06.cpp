#include "tests/playthrough/solve_mini_game06.h"

#include "content/minigames/mini_game06.h"
#include "tests/playthrough/closing_click.h"
#include "tests/playthrough/mini_game_input.h"

namespace playthrough {

namespace {

using G = nl::MiniGame06;

// The screen point of a node of the dirt grid.
struct Point {
    int x, y;
};
Point nodePoint(const G& game, int column, int row) {
    return {game.originX + G::kSurfaceX + column * game.surfaceWidth / 36,
            game.originY + G::kSurfaceY + row * game.surfaceHeight / 24};
}

// One held drag along a row of nodes, a little past both ends, a few pixels a frame.
void sweepRow(fixtures::GameDriver& driver, const G& game, int row, int fromColumn, int toColumn) {
    const Point from = nodePoint(game, fromColumn - 1, row), to = nodePoint(game, toColumn + 1, row);
    MoveAndSettle(driver, from.x, from.y);
    driver.press();
    driver.tick();
    for (int x = from.x; x <= to.x; x += 3) {
        driver.moveTo(x, from.y);
        driver.tick();
    }
    driver.release();
    driver.tick();
}

}  // namespace

bool SolveMiniGame06(fixtures::GameDriver& driver, std::string* failure) {
    G* game = RunningMiniGame<G>();
    if (!game || game->surfaceWidth <= 0) {
        *failure = "the wipe is not running or has no surface";
        return false;
    }
    // The first press only dismisses the help.
    ClickInFrames(driver, game->originX + 620, game->originY + 470);
    // The two marked places: columns 2 to 12 of rows 21 and 22, columns 23 to 29 of row 6.
    for (int pass = 0; pass < 3 && game->won == 0; ++pass) {
        sweepRow(driver, *game, 21, 2, 12);
        sweepRow(driver, *game, 22, 2, 12);
        sweepRow(driver, *game, 6, 23, 29);
    }
    if (game->won != 1) {
        *failure = "the marked places stay dirty: " + std::to_string(game->targetDirt());
        return false;
    }
    if (!HearTheWinOut(driver)) {
        *failure = "the win does not end";
        return false;
    }
    ClickInFrames(driver, game->originX + 620, game->originY + 470);
    if (RunningMiniGame<G>() != nullptr) {
        *failure = "the closing click left the game running";
        return false;
    }
    return true;
}

}  // namespace playthrough
