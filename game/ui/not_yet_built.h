#pragma once
// Stand-ins for the game's own windows and pointers until their own work lands: the cursor,
// the dialogue window, the inventory panel and the hint display, each with the interface the
// game frame calls and the least behaviour that lets the frame run. Each goes when the real
// class comes.
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/gui/gui_window.h"
#include "port/win32/windows.h"

namespace nl {

class Cursor {
public:
    Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    virtual ~Cursor() = default;

    virtual void setPosition(POINT point) { position = point; }
    // Nothing when the kind is already the stored one.
    virtual void setKind(uint32_t newKind) { kind = newKind; }
    virtual void update(float) {}
    virtual void draw() {}

    bool visible = true;
    bool useSystemCursor = false;
    uint32_t kind = 0;
    POINT position{0, 0};
};

class DialogSystem : public CGuiWindow {
public:
    DialogSystem() : CGuiWindow("dialog_system.wnd") {}
};

// Reference counted: the game globals hold one reference.
class InventoryPresenter : public CGuiWindow, public zephra::Unknown {
public:
    InventoryPresenter();

    // A found item's icon is still on its way to the panel.
    virtual bool isItemArriving() const { return false; }
    // "btn_goals" is disabled while locked.
    void lockInput(bool flag);

    uint8_t inputLocked = 0;
};

}  // namespace nl

class HintDisplay {
public:
    HintDisplay() = default;
    HintDisplay(const HintDisplay&) = delete;
    HintDisplay& operator=(const HintDisplay&) = delete;
    virtual ~HintDisplay() = default;

    virtual void update(float) {}
    virtual void draw() {}
};
