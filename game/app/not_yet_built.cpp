// Game-layer operations the shell already calls, not built yet: the game application's
// states, menus and scenes come with their own work. Until then the frame does what every
// working frame does around them: the input frame ends and the device clears and presents.
#include "engine/app/game_app.h"
#include "engine/app/profiler.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/mouse.h"
#include "engine/video/device.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"

void CGameApp::Init() {}

void CGameApp::Tick(float dt) {
    CGameWnd* window = GameGlobals::mainWindow;
    if (window && window->isActive() && !window->isMinimised()) {
        if (dt > 0.04f) dt = 0.04f;
        EngineTime += dt;
        zephra::input::mouse::endFrame(dt);
        zephra::input::keyboard::endFrame();
        zephra::video::IDevice* device = zephra::video::CurrentDevice;
        if (device && device->recoverLostDevice(false) && device->isCreated()) {
            device->clear(zephra::video::kClearTarget | zephra::video::kClearDepth, 0xFF000000u, 1.0f, 0);
            device->beginScene();
            device->endScene();
            device->present(window->handle());
        }
    }
    Profiler::update();
    if (GameGlobals::quitRequested) {
        GameGlobals::quitRequested = false;
        Shutdown();
    }
}

void CGameApp::Shutdown() {
    delete GameGlobals::mainWindow;
    GameGlobals::mainWindow = nullptr;
}

// The answer to the end of the session; the profiles' save comes with the game application.
void CGameApp::SaveAndQuit() {
    GameGlobals::quitRequested = true;
}
