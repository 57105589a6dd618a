#pragma once
// Stand-ins for what the scene and its locations reach of work that has not landed yet:
// the game cursor (its pointer, held item and kind), the inventory panel (a found item
// still flying, its slot views), and the twelve story scenes. Each goes
// when the real one comes; nothing but the world layer and its tests should grow on them.
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "content/minigames/mini_game.h"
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

// The story scenes, in the order the game keeps them.
class Scene00 final : public Scene { public: Scene00() : Scene("scene00") {} };
class Scene01 final : public Scene { public: Scene01() : Scene("scene01") {} };
class CutScene02 final : public Scene { public: CutScene02() : Scene("cutscene02") {} };
class Scene02 final : public Scene { public: Scene02() : Scene("scene02") {} };
class CutScene03 final : public Scene { public: CutScene03() : Scene("cutscene03") {} };
class Scene03 final : public Scene { public: Scene03() : Scene("scene03") {} };
class CutScene04 final : public Scene { public: CutScene04() : Scene("cutscene04") {} };
class Scene04 final : public Scene { public: Scene04() : Scene("scene04") {} };
class CutScene05 final : public Scene { public: CutScene05() : Scene("cutscene05") {} };
class Scene05 final : public Scene { public: Scene05() : Scene("scene05") {} };
class Scene06 final : public Scene { public: Scene06() : Scene("scene06") {} };
class CutScene06 final : public Scene { public: CutScene06() : Scene("cutscene06") {} };

}  // namespace nl
