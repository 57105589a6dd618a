#pragma once
// What a playthrough reads of the game between its clicks: the goal cards shown, the open
// close-up, what the panel holds and still wants, the wait for a found item's landing and the
// texts of a mini-game that has just begun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/minigames/mini_game.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/game_globals.h"
#include "game/ui/goal_card.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace playthrough {

// The goal cards' text keys, top first.
inline std::vector<std::string> Goals() {
    std::vector<std::string> keys;
    if (nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter)
        for (int i = 0; i < panel->goalCount(); ++i) keys.push_back(panel->goalAt(i)->key.c_str());
    return keys;
}

// The open close-up's name, empty when none is open.
inline std::string OpenCloseUp() {
    nl::Scene* scene = GameGlobals::currentScene;
    nl::Location* closeUp = scene ? scene->currentCloseUp() : nullptr;
    return closeUp ? closeUp->getName() : "";
}

inline const InventorySlot* Slot(const char* item) {
    return GameGlobals::inventory ? GameGlobals::inventory->findSlot(item) : nullptr;
}

// How many of the item the player holds.
inline int Carried(const char* item) {
    const InventorySlot* slot = Slot(item);
    return slot ? static_cast<int>(slot->count) : 0;
}

// How many of the item the story still asks for.
inline int Wanted(const char* item) {
    const InventorySlot* slot = Slot(item);
    return slot ? static_cast<int>(slot->needed) : 0;
}

// The found items' icons have landed in the panel, so the scripts have seen them found.
inline ::testing::AssertionResult Landed(fixtures::StoryPlayer& player) {
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    if (!panel || !player.tickUntil([&] { return !panel->isItemArriving(); }, 5.0f))
        return ::testing::AssertionFailure() << "a found item is still flying";
    player.driver().ticks(2);
    return ::testing::AssertionSuccess();
}

// The mini-game just started shows its description with its help picture: frames until both
// have faded in, and the description is seen drawn; then, given the game's own window (a
// board's numbers), frames until the help has faded out again, and its texts are seen drawn.
inline ::testing::AssertionResult MiniGameTextsDrawn(fixtures::StoryPlayer& player,
                                                    const CGuiWindow* ownWindow = nullptr) {
    nl::Scene* scene = GameGlobals::currentScene;
    nl::MiniGame* game = scene ? scene->currentMiniGame : nullptr;
    if (!game || !game->descriptionText) return ::testing::AssertionFailure() << "no mini-game with a description";
    if (!player.tickUntil([&] { return (game->descriptionText->colour >> 24) == 0xFF; }, 2.0f))
        return ::testing::AssertionFailure() << "the description did not fade in";
    if (auto drawn = player.textsDrawn(GameGlobals::miniGameWindow); !drawn) return drawn;
    if (!ownWindow) return ::testing::AssertionSuccess();
    if (!player.tickUntil([&] { return (game->descriptionText->colour >> 24) == 0; }, 10.0f))
        return ::testing::AssertionFailure() << "the help did not fade out";
    return player.textsDrawn(ownWindow);
}

}  // namespace playthrough
