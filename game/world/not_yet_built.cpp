// The stand-ins of not_yet_built.h: a cursor that holds nothing and a panel that never
// has an item in flight, unless a test says otherwise.
#include "game/world/not_yet_built.h"

WorldStandIns& TheWorldStandIns() {
    static WorldStandIns standIns;
    return standIns;
}

POINT CursorPosition() {
    return TheWorldStandIns().cursorPosition;
}

void SetCursorPosition(POINT point) {
    TheWorldStandIns().cursorPosition = point;
}

const char* CursorHeldItemName() {
    const WorldStandIns& s = TheWorldStandIns();
    return s.heldItem.empty() ? nullptr : s.heldItem.c_str();
}

void DropCursorHeldItem() {
    TheWorldStandIns().heldItem.assign("");
}

void SetCursorKind(uint32_t kind) {
    WorldStandIns& s = TheWorldStandIns();
    if (s.cursorKind == kind) return;
    s.cursorKind = kind;
    ++s.cursorKindChanges;
}

uint32_t GetCursorKind() {
    return TheWorldStandIns().cursorKind;
}

bool IsInventoryItemArriving() {
    return TheWorldStandIns().itemArriving;
}

void ClearInventoryPresenter() {
    ++TheWorldStandIns().presenterClears;
}
