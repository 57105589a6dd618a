// Switching between scenes and back to the main menu, each behind a loading screen.
//
// These run synchronously, often from inside a script event of the scene they replace:
// every unload and every start counts a new scene generation, so the loop that raised the
// event can see that its scene is gone and stop.
#include <cstring>

#include "engine/platform/window_system.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/device.h"
#include "game/app/cgame_app.h"
#include "game/app/game_app_internal.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/app/player_record.h"
#include "game/app/player_profiles.h"
#include "game/ui/inventory.h"
#include "game/script/script_system.h"
#include "game/ui/game_menu.h"
#include "game/ui/interface_sound.h"
#include "game/ui/menu_system.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace {

constexpr int kLoadingScreenPresents = 5;
constexpr uint32_t kAnimatedCursor = 201;

int loadingScreenFor(const char* sceneName) {
    static const char* const kCutSceneScreens[] = {"scene00",    "cutscene02", "cutscene03",
                                                   "cutscene04", "cutscene05", "cutscene06"};
    static const char* const kSceneScreens[] = {"scene01", "scene02", "scene03", "scene04", "scene05", "scene06"};
    for (const char* name : kCutSceneScreens)
        if (std::strcmp(sceneName, name) == 0) return gameapp::kLoadingScreenCutScene;
    for (const char* name : kSceneScreens)
        if (std::strcmp(sceneName, name) == 0) return gameapp::kLoadingScreenScene;
    return gameapp::kLoadingScreenDefault;
}

nl::Scene* sceneNamed(const char* sceneName) {
    for (nl::Scene* scene : GameGlobals::scenes)
        if (scene && scene->name.equals(sceneName)) return scene;
    return nullptr;
}

// Stores the scene's name as the one the profile continues in.
void recordSceneInProfile(PlayerRecord* player, const char* sceneName) {
    if (!player || std::strcmp(player->scene, sceneName) == 0) return;
    std::strncpy(player->scene, sceneName, sizeof player->scene - 1);
    player->scene[sizeof player->scene - 1] = 0;
    player->changed = 1;
}

}  // namespace

namespace gameapp {

void showLoadingScreen(int index) {
    CGuiWindow* showing = GameGlobals::currentLoadingScreen;
    if (showing && showing->visible) showing->setVisible(false);
    CGuiWindow* screen = GameGlobals::loadingScreens[index];
    GameGlobals::currentLoadingScreen = screen;
    if (!screen) return;
    screen->setVisible(true);
    screen->update(0.1f);
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    CGameWnd* window = GameGlobals::mainWindow;
    if (!device || !window) return;
    for (int i = 0; i < kLoadingScreenPresents; ++i) {
        device->beginScene();
        screen->render();
        device->endScene();
        device->present(window->handle());
    }
}

void leaveCurrentScene() {
    zephra::windowsystem::setCursor(kAnimatedCursor);
    CScriptSystem::ClearDelayedCalls();
    // A line still spoken holds its voice, one of the sounds released next: it ends first,
    // so nothing keeps a sound past the release (the unload finds no dialogue to stop).
    AbandonRunningDialogue();
    if (CSoundManager* sounds = GameGlobals::soundManager) {
        sounds->StopAll();
        sounds->ReleaseAll();
    }
}

void unloadCurrentScene() {
    nl::Scene* scene = GameGlobals::currentScene;
    if (!scene) return;
    scene->unload();
    ++GameGlobals::sceneGeneration;
}

}  // namespace gameapp

void CGameApp::StartScene(const char* sceneName, const char* locationName) {
    if (!sceneName) return;
    gameapp::leaveCurrentScene();
    gameapp::showLoadingScreen(loadingScreenFor(sceneName));

    // An unknown name starts the previous scene again, so it is kept across the unload.
    nl::Scene* previous = GameGlobals::currentScene;
    gameapp::unloadCurrentScene();
    if (GameGlobals::menuSystem) GameGlobals::menuSystem->ReleasePages();
    if (GameGlobals::inventory) GameGlobals::inventory->reset();

    nl::Scene* scene = sceneNamed(sceneName);
    if (!scene) scene = previous;
    if (!scene) {
        GoToMainMenu();
        return;
    }
    GameGlobals::currentScene = scene;
    scene->load();
    recordSceneInProfile(GameGlobals::currentPlayer, scene->name.c_str());

    const uint32_t generation = ++GameGlobals::sceneGeneration;
    scene->start(locationName);
    // A start whose script switched again leaves the state to that switch.
    if (GameGlobals::sceneGeneration == generation) GameGlobals::state = GameState::InGame;
}

void CGameApp::GoToMainMenu() {
    // The running game goes into the playing profile once, before its scene is unloaded.
    TakeRunningGameBeforeLeaving();
    gameapp::leaveCurrentScene();
    gameapp::showLoadingScreen(gameapp::kLoadingScreenDefault);
    gameapp::unloadCurrentScene();
    GameGlobals::currentScene = nullptr;

    // The title page and the menu music.
    if (MenuSystem* menu = GameGlobals::menuSystem) {
        menu->BuildPages();
        menu->ShowTitle();
    } else {
        nl::PlayMenuMusic();
    }
    if (GameGlobals::cursor) GameGlobals::cursor->setKind(0);
    GameGlobals::state = GameState::MainMenu;
}

void CGameApp::FinishGame() {
    GoToMainMenu();
    PlayerRecord* player = GameGlobals::currentPlayer;
    if (!player) return;
    if (GameGlobals::scenes[0]) recordSceneInProfile(player, GameGlobals::scenes[0]->name.c_str());
    if (!player->finished) {
        player->finished = 1;
        player->changed = 1;
    }
}
