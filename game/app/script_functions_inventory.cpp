// The scripts' inventory: items and tasks in the model, goal cards and dream pieces on the
// panel, the dream catcher. A count or needed changed in place marks the model changed
// here, because the model's own rule leaves dirty alone for those and the profile must
// still store them.
#include "game/app/game_globals.h"
#include "game/app/script_functions.h"
#include "game/script/script_system.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace {

// The item's view on the panel; null without a panel or a view.
InventoryItemView* panelView(const InventorySlot* slot) {
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    return panel && slot ? panel->findSlotView(slot->item) : nullptr;
}

// Gives the name of an item's row, or null when the number falls outside itemRows. The pointer is
// borrowed from the row, so it must not be kept past a change to the rows. A null passed on to
// returnText gives the script no value at all.
const char* itemKey(const CInventory& inventory, int32_t item) {
    if (item < 0 || static_cast<size_t>(item) >= inventory.itemRows.size()) return nullptr;
    return inventory.itemRows[static_cast<size_t>(item)].name.c_str();
}

}  // namespace

int CScriptSystem::LuaInventoryAddItem(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    // A second add of the same item only raises the count of its slot. The needed value is left
    // alone, so a task slot with count 0 and needed 1 becomes count 1 and still needs 1; it is
    // LuaHiddenObjectFind that lowers needed.
    if (InventorySlot* slot = inventory->findSlot(item)) {
        ++slot->count;
        inventory->dirty = true;
    } else {
        inventory->addItem(item);
    }
    return 0;
}

int CScriptSystem::LuaInventoryRemoveItem(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    InventorySlot* slot = inventory->findSlot(item);
    if (!slot) return 0;
    // The last one takes the whole slot with it, needed included, so a task for the item goes too.
    // Count 3 becomes 2 and the slot stays; count 1 or 0 removes it.
    if (slot->count < 2) {
        inventory->removeSlot(item);
    } else {
        --slot->count;
        inventory->dirty = true;
    }
    return 0;
}

int CScriptSystem::LuaInventoryRemoveItemAll(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    // The count is not looked at: five of an item go as one does, along with the slot's needed
    // value.
    inventory->removeSlot(item);
    return 0;
}

int CScriptSystem::LuaInventoryIsItemIn(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    const InventorySlot* slot = inventory->findSlot(item);
    // An item without a slot is a plain false, while a wrong call or an absent inventory returns
    // nothing.
    if (!slot) return ScriptCallArgs::returnFlag(state, false);
    // The one still flying to the panel is not the player's yet.
    const InventoryItemView* view = panelView(slot);
    // One view stands for the whole slot, so at most one unit is held back. Count 1 in flight
    // gives 1 > 1, false; count 2 in flight gives 2 > 1, true; a task slot with count 0 gives
    // false either way.
    const int32_t held = view && view->isFlying() ? 1 : 0;
    return ScriptCallArgs::returnFlag(state, slot->count > held);
}

int CScriptSystem::LuaInventoryItemCountIn(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    const InventorySlot* slot = inventory->findSlot(item);
    // The unit in flight is counted here, so during a flight this can answer 1 while
    // LuaInventoryIsItemIn answers false.
    return ScriptCallArgs::returnNumber(state, slot ? static_cast<float>(slot->count) : 0.0f);
}

int CScriptSystem::LuaInventoryGetItemPosition(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    const InventoryItemView* view = panelView(inventory->findSlot(item));
    if (!view) return 0;
    // The script receives x first and y second; the returned total of 2 tells Lua to take both.
    ScriptCallArgs::returnNumber(state, static_cast<float>(view->x()));
    return 1 + ScriptCallArgs::returnNumber(state, static_cast<float>(view->y()));
}

int CScriptSystem::LuaInventoryAddTask(lua_State* state) {
    ScriptCallArgs args(state);
    const char* item = nullptr;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.text(1, &item) || !inventory) return 0;
    // A task for an item that already has a slot adds one to needed and keeps the count held.
    if (InventorySlot* slot = inventory->findSlot(item)) {
        ++slot->needed;
        inventory->dirty = true;
        return 0;
    }
    // The slot is written only after addItem succeeds, since otherwise the search below would have
    // nothing to find. The new slot's values are then replaced: a task starts with none held and
    // one needed.
    if (!inventory->addItem(item)) return 0;
    InventorySlot* slot = inventory->findSlot(item);
    slot->count = 0;
    slot->needed = 1;
    return 0;
}

int CScriptSystem::LuaInventoryGetTasksCount(lua_State* state) {
    ScriptCallArgs args(state);
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(0) || !inventory) return 0;
    int tasks = 0;
    // Slots are counted, not units: one slot with needed 3 is one task.
    for (const InventorySlot& slot : inventory->slots)
        if (slot.needed != 0) ++tasks;
    return ScriptCallArgs::returnNumber(state, static_cast<float>(tasks));
}

int CScriptSystem::LuaInventoryGetTaskByIndex(lua_State* state) {
    ScriptCallArgs args(state);
    int index = 0;
    CInventory* inventory = scriptfn::inventory();
    if (!args.countIs(1) || !args.integer(1, &index) || !inventory || index < 0) return 0;
    // The index starts at 0 and runs over the slots with a non-zero needed, the same test
    // LuaInventoryGetTasksCount uses; the two must stay alike. With needed values 0, 2, 0, 1,
    // index 1 passes the second slot, drops to 0 and matches the fourth. An index past the last
    // task returns nothing.
    for (const InventorySlot& slot : inventory->slots) {
        if (slot.needed == 0) continue;
        if (index-- == 0) return ScriptCallArgs::returnText(state, itemKey(*inventory, slot.item));
    }
    return 0;
}

int CScriptSystem::LuaInventoryAddGameTask(lua_State* state) {
    ScriptCallArgs args(state);
    const char* key = nullptr;
    if (!args.countIs(1) || !args.text(1, &key) || !GameGlobals::inventoryPresenter) return 0;
    GameGlobals::inventoryPresenter->addGoal(key);
    return 0;
}

int CScriptSystem::LuaInventoryRemoveGameTask(lua_State* state) {
    ScriptCallArgs args(state);
    const char* key = nullptr;
    if (!args.countIs(1) || !args.text(1, &key) || !GameGlobals::inventoryPresenter) return 0;
    GameGlobals::inventoryPresenter->removeGoal(key);
    return 0;
}

int CScriptSystem::LuaInventoryAddDreamPeace(lua_State* state) {
    ScriptCallArgs args(state);
    CInventory* inventory = scriptfn::inventory();
    if (!args.countAtLeast(1) || !inventory) return 0;
    // The counter rises by one per call, not per name: three names add 1 here and pass three
    // pieces to the panel. It rises without a panel as well, so the model does not depend on the
    // panel being there.
    ++inventory->dreamPieces;
    inventory->dirty = true;
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    for (int i = 1; i <= args.count() && panel; ++i) {
        const char* item = nullptr;
        // A value that is not text is passed over and the ones after it are still added.
        if (args.text(i, &item)) panel->addDreamPiece(item);
    }
    return 0;
}

int CScriptSystem::LuaShowDreamCatcher(lua_State* state) {
    ScriptCallArgs args(state);
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(0) || !scene) return 0;
    scene->showDreamCatcher();
    return 0;
}
