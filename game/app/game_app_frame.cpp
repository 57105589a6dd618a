// One pass of the game: what is updated and drawn, in which order, in each game state.
#include "engine/app/profiler.h"
#include "engine/core/engine_time.h"
#include "engine/gui/dialog_box.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/mouse.h"
#include "engine/scene3d/camera.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/device.h"
#include "engine/video/sprite.h"
#include "game/app/cgame_app.h"
#include "game/app/game_app_internal.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/app/player_record.h"
#include "game/ui/interface_sound.h"
#include "game/ui/inventory.h"
#include "game/script/script_system.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_system.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace video = zephra::video;

namespace {

constexpr float kLongestStep = 0.04f;
constexpr uint32_t kClearColourAndDepth = video::kClearTarget | video::kClearDepth;

bool isShowing(const CGuiWindow* window) {
    return window && window->visible;
}

// Whether the inventory panel shows over the scene's current view; with no scene or no
// view it does.
bool panelShowsOverView(const nl::Scene* scene) {
    nl::Location* view = scene ? scene->currentView() : nullptr;
    return !view || view->showsInventoryPanel();
}

// A script event raised inside a step may have switched the scene: what is left of this
// update belonged to the scene that was running.
bool sceneSwitchedSince(uint32_t generation) {
    return GameGlobals::sceneGeneration != generation;
}

void growHintTimer(float dt) {
    if (!GameGlobals::inventory) return;
    float* timer = &GameGlobals::inventory->hintTimer;
    const PlayerRecord* player = GameGlobals::currentPlayer;
    float fillTime = player && player->difficulty == kDifficultyHard ? 150.0f : 90.0f;
    float value = *timer + dt / fillTime;
    *timer = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

// A fired frame button closes the close-up, but not while a found item is still on its
// way to the panel: the next press is needed then.
void updateCloseUpWindow(CGuiWindow* window, float dt) {
    if (!isShowing(window)) return;
    if (!window->update(dt)) return;
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    if (panel && panel->isItemArriving()) return;
    if (nl::Scene* scene = GameGlobals::currentScene) scene->closeCloseUp();
}

void openGameMenu() {
    nl::GameMenu* menu = GameGlobals::gameMenu;
    if (!menu) return;
    menu->setVisible(true);
    menu->showMainMenuButton(true);
}

// The play itself, in its order. A step whose script event switched the scene ends it: the
// steps left belonged to the scene that was running.
void updatePlay(float dt) {
    const uint32_t generation = GameGlobals::sceneGeneration;
    if (GameGlobals::dialogSystem) GameGlobals::dialogSystem->update(dt);
    if (sceneSwitchedSince(generation)) return;
    if (GameGlobals::hintDisplay) GameGlobals::hintDisplay->update(dt);
    growHintTimer(dt);
    if (GameGlobals::inventoryPresenter && panelShowsOverView(GameGlobals::currentScene))
        GameGlobals::inventoryPresenter->update(dt);
    if (sceneSwitchedSince(generation)) return;
    if (GameGlobals::currentScene && GameGlobals::currentScene->currentCloseUp()) {
        updateCloseUpWindow(GameGlobals::closeUpWindow, dt);
        if (sceneSwitchedSince(generation)) return;
        updateCloseUpWindow(GameGlobals::miniCloseUpWindow, dt);
        if (sceneSwitchedSince(generation)) return;
    }
    if (GameGlobals::currentScene) GameGlobals::currentScene->update(dt);
    if (sceneSwitchedSince(generation)) return;
    if (zephra::input::keyboard::wasPressed(VK_ESCAPE)) openGameMenu();
}

void updateInGame(float dt) {
    CDialogBox* box = GameGlobals::messageBox;
    if (isShowing(box)) {
        if (box->update(dt) && box->getPressedButton()) {
            CGameApp::OnGameMessageBox(box->getPressedButton());
            gameapp::playInterfaceSound("button.ogg");
        }
        return;
    }
    if (isShowing(GameGlobals::gameMenu)) {
        GameGlobals::gameMenu->update(dt);
        return;
    }
    updatePlay(dt);
    // Also after a switch: what the switch changed in the profile is kept at once.
    CGameApp::SavePlayers();
}

void renderInGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    if (scene) scene->render();
    if (isShowing(GameGlobals::closeUpWindow)) GameGlobals::closeUpWindow->render();
    if (isShowing(GameGlobals::miniCloseUpWindow)) GameGlobals::miniCloseUpWindow->render();
    if (scene) scene->renderDreamCatcher();
    if (GameGlobals::dialogSystem) GameGlobals::dialogSystem->render();
    if (GameGlobals::inventoryPresenter && panelShowsOverView(scene)) GameGlobals::inventoryPresenter->render();
    if (GameGlobals::hintDisplay) GameGlobals::hintDisplay->draw();
    if (isShowing(GameGlobals::gameMenu)) GameGlobals::gameMenu->render();
    if (isShowing(GameGlobals::messageBox)) GameGlobals::messageBox->render();
}

void drawFrame(float dt, HWND window) {
    video::IDevice* device = video::CurrentDevice;
    if (!device->recoverLostDevice(false) || !device->isCreated()) return;
    video::RenderTarget* letterbox = GameGlobals::letterboxTarget;
    if (letterbox) device->setRenderTarget(letterbox, 0);
    device->clear(kClearColourAndDepth, 0, 1.0f, 0);
    device->beginScene();
    CGameApp::Render();
    device->endScene();
    if (letterbox) {
        device->setRenderTarget(nullptr, 0);
        device->clear(kClearColourAndDepth, 0, 1.0f, 0);
        device->beginScene();
        if (video::Sprite* sprite = GameGlobals::letterboxSprite) {
            sprite->update(dt);
            sprite->draw();
        }
        device->endScene();
    }
    device->present(window);
}

}  // namespace

namespace gameapp {

void updateMainMenu(float dt) {
    if (GameGlobals::menuSystem) GameGlobals::menuSystem->Update(dt);
    CDialogBox* box = GameGlobals::messageBox;
    // The menu itself acts on the answer in its next update.
    if (isShowing(box) && box->update(dt) && box->getPressedButton()) playInterfaceSound("button.ogg");
}

void playInterfaceSound(const char* name) {
    nl::PlayInterfaceSound(name);
}

}  // namespace gameapp

void CGameApp::Tick(float dt) {
    if (dt > kLongestStep) dt = kLongestStep;
    CGameWnd* window = GameGlobals::mainWindow;
    const bool works = window && window->isActive() && !window->isMinimised();

    if (works) {
        CScriptSystem::UpdateDelayedCalls(dt);
        Update(dt);
        EngineTime += dt;
        zephra::input::mouse::endFrame(dt);
        zephra::input::keyboard::endFrame();
        GlobalCamera.update();
    }
    if (GameGlobals::soundManager) GameGlobals::soundManager->masterTarget = works ? 1.0f : 0.0f;
    // The in-game menu's full-screen switch replaces the window inside the update.
    window = GameGlobals::mainWindow;
    if (works && window && video::CurrentDevice) drawFrame(dt, window->handle());
    Profiler::update();

    if (GameGlobals::quitRequested) {
        GameGlobals::quitRequested = false;
        Shutdown();
    }
}

void CGameApp::Update(float dt) {
    UpdateCursor(dt);
    switch (GameGlobals::state) {
    case GameState::Logos: gameapp::updateLogos(dt); break;
    case GameState::MainMenu: gameapp::updateMainMenu(dt); break;
    case GameState::InGame: updateInGame(dt); break;
    }
}

void CGameApp::Render() {
    switch (GameGlobals::state) {
    case GameState::Logos: gameapp::renderLogos(); break;
    case GameState::MainMenu:
        if (GameGlobals::menuSystem) GameGlobals::menuSystem->Render();
        if (isShowing(GameGlobals::messageBox)) GameGlobals::messageBox->render();
        break;
    case GameState::InGame: renderInGame(); break;
    }
    if (GameGlobals::cursor) GameGlobals::cursor->draw();
}
