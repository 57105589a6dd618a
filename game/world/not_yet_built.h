#pragma once
// Stand-ins for what the scene and its locations reach of work that has not landed yet:
// the game cursor (its pointer, held item and kind), the inventory panel (a found item
// still flying, its slot views), and the mini-game base. Each goes
// when the real one comes; nothing but the world layer and its tests should grow on them.
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "game/world/scene.h"
#include "port/win32/windows.h"

// What the cursor and the panel would answer. Tests set it to play a held item or a
// flight; the running game leaves it as constructed (nothing held, nothing flying).
struct WorldStandIns {
    POINT cursorPosition{0, 0};
    FixedString<32> heldItem;  // the held item's row name in the panel's table; empty: none
    uint32_t cursorKind = 0;
    uint32_t cursorKindChanges = 0;
    bool itemArriving = false;
    uint32_t presenterClears = 0;
};
WorldStandIns& TheWorldStandIns();

// `nl::Cursor`: the pointer in pixels of the 1024 x 768 layout.
POINT CursorPosition();
void SetCursorPosition(POINT point);
// `nl::Cursor::heldItem`: its item's name, or null when nothing is held.
const char* CursorHeldItemName();
void DropCursorHeldItem();
// `nl::Cursor::setKind`: nothing when the kind is already the stored one.
void SetCursorKind(uint32_t kind);
uint32_t GetCursorKind();
// `nl::InventoryPresenter::isItemArriving`.
bool IsInventoryItemArriving();
// `nl::InventoryPresenter::clear`: the panel's slot views and its item table.
void ClearInventoryPresenter();

namespace nl {

// The mini-game base as the scene drives it: finished after construction and after
// finish, cleared by start.
class MiniGame {
public:
    explicit MiniGame(const char* gameName) { name.assignTruncated(gameName, 31); }
    MiniGame(const MiniGame&) = delete;
    MiniGame& operator=(const MiniGame&) = delete;
    virtual ~MiniGame() = default;

    virtual void load() {}
    virtual void unload() {}
    virtual void start() { finished = false; }
    virtual void finish() { finished = true; }
    virtual void render() {}
    virtual void update(float) {}

    FixedString<32> name;
    bool finished = true;
};

}  // namespace nl
