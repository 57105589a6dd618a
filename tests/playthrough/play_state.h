#pragma once
// What a playthrough reads of the game between its clicks: the goal cards shown, the open
// close-up, what the panel holds and still wants, and the wait for a found item's landing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace playthrough
