#include "engine/platform/window_system.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"

void CGameApp::ShowMainWindow() {
    CGameWnd* window = GameGlobals::mainWindow;
    if (!window || !window->handle()) return;
    HWND handle = window->handle();
    static HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    SetClassLongPtrW(handle, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    window->show(true);

    // Created 1024 x 768 outside: growing it by what the frame takes gives that client area.
    int clientWidth = 0, clientHeight = 0;
    window->getClientSize(&clientWidth, &clientHeight);
    int outerWidth = 2 * 1024 - clientWidth;
    int outerHeight = 2 * 768 - clientHeight;
    RECT work = zephra::windowsystem::getWorkArea();
    int x = (work.left + work.right - outerWidth) / 2;
    int y = (work.top + work.bottom - outerHeight) / 2;
    window->move(outerWidth, outerHeight, x, y);
}
