#include "game/app/game_wnd.h"

#include "engine/gui/dialog_box.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/letterbox_mouse_driver.h"
#include "game/ui/game_localizer.h"

namespace mouse = zephra::input::mouse;
namespace keyboard = zephra::input::keyboard;

CGameWnd::~CGameWnd() {
    if (open_) {
        keyboard::releaseDriver();
        mouse::releaseDriver();
        releaseDrivers();
        keepDisplayAwake(false);
        open_ = 0;
    }
}

// Linux sends no SC_SCREENSAVE to swallow: the screen saver is held off while the window lives.
void CGameWnd::keepDisplayAwake(bool on) {
    SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
}

// A window made while the program already has the focus gets no WM_ACTIVATEAPP.
void CGameWnd::takeActivationFromFocus() {
    active_ = handle_ && GetForegroundWindow() == handle_ ? 1 : 0;
}

void CGameWnd::releaseDrivers() {
    if (mouseDriver_) mouseDriver_->release();
    mouseDriver_ = nullptr;
    if (keyboardDriver_) keyboardDriver_->release();
    keyboardDriver_ = nullptr;
}

// Double clicks must reach the mouse driver.
void CGameWnd::describeClass(WNDCLASSEXW& description) {
    description.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

LRESULT CGameWnd::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    zephra::input::MessageRecord record{handle_, message, wParam, lParam, 0, POINT{0, 0}};
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && mouseDriver_) mouse::processMessage(record, mouseDriver_);
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST && keyboardDriver_) keyboard::processMessage(record);

    switch (message) {
    case WM_CREATE: {
        if (mouseDriver_) mouseDriver_->release();
        mouseDriver_ = new LetterboxMouseDriver(handle_);
        mouse::reset();
        mouse::setDriver(mouseDriver_);
        int width = 0, height = 0;
        getWindowSize(&width, &height);
        mouse::setPosition(POINT{width / 2, height / 2});
        if (keyboardDriver_) keyboardDriver_->release();
        keyboardDriver_ = new keyboard::DriverWin32;
        keyboard::init();
        keyboard::setDriver(keyboardDriver_);
        keepDisplayAwake(true);
        return 1;
    }
    case WM_DESTROY:
        keyboard::releaseDriver();
        mouse::releaseDriver();
        releaseDrivers();
        keepDisplayAwake(false);
        open_ = 0;
        return 0;
    case WM_SIZE: minimised_ = wParam == SIZE_MINIMIZED ? 1 : 0; return 0;
    case WM_ACTIVATE:
        if (wParam != 0) {
            SetFocus(handle_);
            keyboard::reset();
        }
        return 0;
    case WM_CLOSE:
        // The game ends only through a yes to the question; the window never closes by itself.
        if (CDialogBox* box = GameGlobals::messageBox; box && !box->visible) {
            box->setYesNo(CGameLocalizer::Localize("mb_text_exit"));
            box->setVisible(true);
        }
        return 0;
    case WM_ENDSESSION:
        // The system ends the session (a logout, SIGTERM, Ctrl+C): progress is kept, no question.
        if (wParam) CGameApp::SaveAndQuit();
        return 0;
    case WM_QUIT: return 0;
    case WM_ACTIVATEAPP: active_ = wParam == 1 ? 1 : 0; return 0;
    case WM_SYSCOMMAND:
        // Neither the screen saver nor monitor power-saving starts while the game runs.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
        return BaseCustomWnd::handleMessage(message, wParam, lParam);
    default: return DefWindowProcW(handle_, message, wParam, lParam);
    }
}
