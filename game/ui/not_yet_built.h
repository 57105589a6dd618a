#pragma once
// Stand-ins for the game's own windows until their own work lands: the main menu and the
// in-game menu, each with the interface the game frame calls and the least
// behaviour that lets the frame run. Each goes when the real class comes. The cursor, the
// dialogue, the panel and the hint display are real and come in through their own headers.
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/gui/gui_window.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "port/win32/windows.h"

namespace nl {

class GameMenu : public CGuiWindow {
public:
    GameMenu() : CGuiWindow("game_menu.wnd") {}
};

}  // namespace nl

class MenuSystem {
public:
    MenuSystem() = default;
    MenuSystem(const MenuSystem&) = delete;
    MenuSystem& operator=(const MenuSystem&) = delete;
    virtual ~MenuSystem() { ReleasePages(); }

    virtual void BuildPages() {}
    virtual void ReleasePages() {}
    virtual void Update(float) {}
    virtual void Render() {}

    // The first page the menu shows; null until the pages are built.
    CGuiWindow* titlePage = nullptr;
};
