// Placing the main window, switching it between windowed and full screen while the game
// runs, and the letterbox that keeps the 4:3 picture on a wider full screen.
#include "engine/app/game_app.h"
#include "engine/app/settings_table.h"
#include "engine/platform/window_system.h"
#include "engine/video/device.h"
#include "engine/video/device_d3d8_win32.h"
#include "engine/video/render_target.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/ui/game_localizer.h"

namespace {

constexpr int kLogicalWidth = 1024;
constexpr int kLogicalHeight = 768;

// One try of the switch in one mode: the old window and device go (their resources kept for
// the new device), a new window and device come. False when the device can't be made.
bool switchDisplayMode(bool windowed) {
    zephra::app::inifile::set("scr_windowed", windowed ? "true" : "false");

    if (CGameWnd* old = GameGlobals::mainWindow) {
        CGameApp::ReleaseLetterboxTarget();
        if (zephra::video::CurrentDevice) zephra::video::CurrentDevice->saveResources();
        zephra::video::ReleaseRenderDevice();
        old->show(false);
        delete old;
        GameGlobals::mainWindow = nullptr;
    }

    RECT work = zephra::windowsystem::getWorkArea();
    bool roomForWindow = work.right - work.left > kLogicalWidth && work.bottom - work.top > kLogicalHeight;
    DWORD style = windowed && roomForWindow ? (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : WS_POPUP;
    auto* window = new CGameWnd;
    GameGlobals::mainWindow = window;
    window->create(0, u"MainWnd", style, 0, 0, kLogicalWidth, kLogicalHeight, nullptr, 0, nullptr);
    CGameApp::ShowMainWindow();
    window->takeActivationFromFocus();
    SetWindowTextW(window->handle(), CGameLocalizer::Localize("app_name"));

    zephra::video::DeviceParams params{windowed ? 1 : 0, 32, 16, 0, 1, window->handle()};
    if (!zephra::video::CreateRenderDevice(params)) return false;
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (!device) return false;
    // Linear magnification, minification and mip filtering on texture stage 0.
    for (uint32_t kind : {3u, 4u, 5u}) device->setSamplerState(0, kind, 2);
    device->restoreResources();
    if (!windowed && (FittedPictureSize.width != kLogicalWidth || FittedPictureSize.height != kLogicalHeight))
        CGameApp::CreateLetterboxTarget();
    return true;
}

}  // namespace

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
    int outerWidth = 2 * kLogicalWidth - clientWidth;
    int outerHeight = 2 * kLogicalHeight - clientHeight;
    RECT work = zephra::windowsystem::getWorkArea();
    int x = (work.left + work.right - outerWidth) / 2;
    int y = (work.top + work.bottom - outerHeight) / 2;
    window->move(outerWidth, outerHeight, x, y);
}

void CGameApp::CreateMainWindow(bool windowed) {
    if (switchDisplayMode(windowed)) return;
    // The device's "Crash!" box has been shown; the other mode gets one more chance.
    if (switchDisplayMode(!windowed)) return;
    // No device in either mode leaves nothing to draw with: the game ends as at the end of
    // a session, keeping the progress and the settings.
    SaveAndQuit();
}

void CGameApp::CreateLetterboxTarget() {
    ReleaseLetterboxTarget();
    auto* target = new zephra::video::RenderTarget(kLogicalWidth, kLogicalHeight);
    if (zephra::video::CurrentDevice) zephra::video::CurrentDevice->registerTexture(target);
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::createForRenderTarget(target);
    auto* sprite = new zephra::video::Sprite(atlas);
    sprite->setFrame(0);
    sprite->colour = 0xFFFFFFFFu;
    sprite->width = FittedPictureSize.width;
    sprite->height = FittedPictureSize.height;
    sprite->x = (kLogicalWidth - sprite->width) / 2;
    sprite->y = (kLogicalHeight - sprite->height) / 2;
    GameGlobals::letterboxTarget = target;
    GameGlobals::letterboxAtlas = atlas;
    GameGlobals::letterboxSprite = sprite;
}

void CGameApp::ReleaseLetterboxTarget() {
    delete GameGlobals::letterboxSprite;
    GameGlobals::letterboxSprite = nullptr;
    delete GameGlobals::letterboxAtlas;
    GameGlobals::letterboxAtlas = nullptr;
    if (zephra::video::RenderTarget* target = GameGlobals::letterboxTarget) {
        if (zephra::video::CurrentDevice) zephra::video::CurrentDevice->unregisterTexture(target);
        target->release();
    }
    GameGlobals::letterboxTarget = nullptr;
}
