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

// The answer to the end of the session.
void CGameApp::SaveAndQuit() {
    SavePlayers();
    GameGlobals::quitRequested = true;
}

// The scene base and the inventory panel are not built yet: the profiles see no scene and
// no panel, so they store and restore only the inventory model and their own fields. The
// real answers read `GameGlobals::currentScene` and `GameGlobals::inventoryPresenter`.
#include "game/app/running_game.h"

namespace {

class NoSceneNoPanel final : public RunningGame {
public:
    bool hasScene() const override { return false; }
    const char* sceneName() const override { return nullptr; }
    const char* viewName() const override { return nullptr; }
    const char* locationName() const override { return nullptr; }
    bool isSceneInputLocked() const override { return false; }
    void setSceneInputLock(bool) override {}
    bool isSceneDirty() const override { return false; }
    void clearSceneDirty() override {}
    int questCount() const override { return 0; }
    bool questStateAt(int) const override { return false; }
    void setQuestStateAt(int, bool) override {}
    void getFoundObjectBits(uint32_t (&masks)[PlayerRecord::kFoundMasks]) const override {
        for (uint32_t& mask : masks) mask = 0;
    }
    void applyFoundObjectBits(const uint32_t (&)[PlayerRecord::kFoundMasks]) override {}
    bool hasPanel() const override { return false; }
    bool isItemArriving() const override { return false; }
    bool isPanelDirty() const override { return false; }
    void clearPanelDirty() override {}
    int goalCount() const override { return 0; }
    const char* goalKeyAt(int) const override { return nullptr; }
    void addGoal(const char*) override {}
    void clearPanel() override {}
    void unlockPanel() override {}
};

}  // namespace

RunningGame& GameRunningGame() {
    static NoSceneNoPanel game;
    return game;
}
