#include "tests/playthrough/solve_mini_game02.h"

#include <utility>
#include <vector>

#include "content/minigames/mini_game02.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/gui_window.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/playthrough/closing_click.h"

namespace playthrough {

namespace {

// The blocks a deal turns, in its order; each turn clockwise or not.
constexpr int kBlocks[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

nl::MiniGame02* runningGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? dynamic_cast<nl::MiniGame02*>(scene->currentMiniGame) : nullptr;
}

// The deal's turns: the one round of nine whose result is the board as dealt.
bool findDeal(const nl::MiniGame02& g, std::vector<std::pair<int, bool>>* turns) {
    nl::MiniGame02 replay;
    for (unsigned mask = 0; mask < 512; ++mask) {
        for (int i = 0; i < nl::MiniGame02::kSlots; ++i) replay.tiles[i].value = i + 1;
        for (int b = 0; b < 9; ++b) replay.rotateBlock(kBlocks[b], (mask >> b) & 1u);
        bool same = true;
        for (int i = 0; i < nl::MiniGame02::kSlots && same; ++i) same = replay.tiles[i].value == g.tiles[i].value;
        if (!same) continue;
        turns->clear();
        for (int b = 0; b < 9; ++b) turns->push_back({kBlocks[b], ((mask >> b) & 1u) != 0});
        return true;
    }
    return false;
}

// The pointer comes to the place first, so a button sees it hover before the press.
void clickAt(fixtures::GameDriver& game, Vec2 screenFraction, int dx, int dy) {
    const int x = static_cast<int>(screenFraction.x * 1024) + dx, y = static_cast<int>(screenFraction.y * 768) + dy;
    game.moveTo(x, y);
    game.ticks(2);
    game.click(x, y);
    game.tick();
}

}  // namespace

bool SolveMiniGame02(fixtures::GameDriver& game) {
    nl::MiniGame02* g = runningGame();
    if (!g || !g->window) return false;
    game.tick();
    std::vector<std::pair<int, bool>> turns;
    if (!findDeal(*g, &turns)) return false;
    for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
        if (g != runningGame() || g->won != 0) return false;
        // A click on a tile frames the block whose top-left tile it is.
        clickAt(game, g->tiles[it->first].home, 50, 50);
        if (g->frameIndex != it->first) return false;
        CCtrl* button = g->window->findControl(it->second ? "rot_ccw" : "rot_cw");
        if (!button) return false;
        clickAt(game, button->getAbsolutePosition(), 28, 20);
        game.ticks(12);  // the tiles slide home
    }
    if (g->won != 1) return false;
    game.ticks(60);  // the win effect
    return CloseWonMiniGame(game, 192 + 40, 83 + 440);
}

}  // namespace playthrough
