#include "tests/playthrough/solve_mini_game05.h"

#include "content/minigames/mini_game05.h"
#include "engine/gui/image_ctrl.h"
#include "tests/playthrough/closing_click.h"
#include "tests/playthrough/mini_game_input.h"

namespace playthrough {

namespace {

using G = nl::MiniGame05;

// Frames of the longest step until the game leaves the state, with a guard well past the
// tune's length.
bool waitForStateChange(fixtures::GameDriver& driver, G& game, uint32_t state) {
    const int guard = static_cast<int>(G::kTuneSeconds * 2 / kLongStep);
    for (int i = 0; i < guard && game.state == state; ++i) driver.tick(kLongStep);
    return game.state != state;
}

}  // namespace

bool SolveMiniGame05(fixtures::GameDriver& driver, std::string* failure) {
    G* game = RunningMiniGame<G>();
    if (!game || !game->actionButton) {
        *failure = "the tune rounds are not running";
        return false;
    }
    // The first press only dismisses the help.
    ClickInFrames(driver, game->originX + 600, game->originY + 450);
    const Vec2 at = game->actionButton->getAbsolutePosition();
    const int x = static_cast<int>((at.x + game->actionButton->w / 2) * 1024);
    const int y = static_cast<int>((at.y + game->actionButton->h / 2) * 768);
    for (uint32_t round = 0; round < G::kRounds; ++round) {
        if (game->state != G::kIdle || game->round != round) {
            *failure = "round " + std::to_string(round + 1) + " does not wait for the button";
            return false;
        }
        ClickInFrames(driver, x, y);
        if (game->state != G::kListen || !waitForStateChange(driver, *game, G::kListen)) {
            *failure = "round " + std::to_string(round + 1) + ": the tune does not play or does not end";
            return false;
        }
        // The game's own timer ends the listening on the game's clock; the player presses
        // again once the tune has been heard, on the mixer's clock. A tune still sounding
        // could not start over.
        const std::string tune = std::to_string(round + 1) + "_0.ogg";
        if (!driver.tickWhileSoundPlays(tune.c_str())) {
            *failure = "round " + std::to_string(round + 1) + ": " + tune + " does not end";
            return false;
        }
        ClickInFrames(driver, x, y);
        if (game->state != G::kReplay || !waitForStateChange(driver, *game, G::kReplay)) {
            *failure = "round " + std::to_string(round + 1) + ": the replay does not play or does not end";
            return false;
        }
    }
    if (game->won != 1) {
        *failure = "three rounds did not win";
        return false;
    }
    if (!HearTheWinOut(driver)) {
        *failure = "the win does not end";
        return false;
    }
    ClickInFrames(driver, game->originX + 600, game->originY + 450);
    if (RunningMiniGame<G>() != nullptr) {
        *failure = "the closing click left the game running";
        return false;
    }
    return true;
}

}  // namespace playthrough
