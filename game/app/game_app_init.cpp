// The game layer's start and end: building the long-lived objects into `GameGlobals` and
// releasing them again in the one order the game needs.
#include <cmath>

#include "engine/app/game_app.h"
#include "engine/app/settings_table.h"
#include "engine/gui/dialog_box.h"
#include "engine/platform/window_system.h"
#include "engine/scene3d/camera.h"
#include "engine/sound/sound_manager.h"
#include "game/app/cgame_app.h"
#include "game/app/game_app_internal.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/app/player_record.h"
#include "game/app/script_functions.h"
#include "game/app/story_scene_factory.h"
#include "game/ui/inventory.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_system.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "game/ui/game_windows.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace inifile = zephra::app::inifile;

namespace {

// The window title and other texts converted from the text table live here.
char16_t g_titleText[512];

// Set by Init, cleared by the Shutdown that releases what Init made.
bool g_started = false;

// A volume setting as a decimal number within 0 .. 1; a missing key, a value of 0 or less
// and a value that is not a number all give silence.
float volumeSetting(const char* key) {
    float value = inifile::getFloat(key);
    // Written as a negated comparison because every comparison with NaN is false, so NaN lands in
    // the zero branch as well. 0.35 comes back unchanged, 1.7 becomes 1 and -2 becomes 0.
    if (!(value > 0.0f)) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// The shell runs windowed only when asked and when the desktop has room for the window.
bool runsFullScreen() {
    if (!inifile::getBool("scr_windowed")) return true;
    RECT work = zephra::windowsystem::getWorkArea();
    // Either side being too small is enough, and an exact fit counts as too small. A work area of
    // 1920 by 1040 allows the window; 1366 by 728 fails on its height and gives full screen.
    return work.right - work.left <= 1024 || work.bottom - work.top <= 768;
}

// Needs the localizer to be initialized, as the title is looked up in the text table.
void setWindowTitle() {
    const char16_t* title = CGameLocalizer::Localize("app_name");
    int n = 0;
    // Stops after 511 characters so that the terminator still fits into the 512 places of the
    // buffer. A null title copies nothing and leaves an empty string.
    for (; title && title[n] && n < 511; ++n) g_titleText[n] = title[n];
    g_titleText[n] = 0;
    if (GameGlobals::mainWindow && GameGlobals::mainWindow->handle())
        SetWindowTextW(GameGlobals::mainWindow->handle(), g_titleText);
}

// Takes the pointer by reference so that the global itself ends up null, not a copy of it.
// Deleting null does nothing, so members that were never made may be passed too. The full class
// definition has to be included here: `game_globals.h` only forward-declares the types, and
// deleting an incomplete type would not run its destructor properly.
template <class T>
void deleteAndClear(T*& member) {
    delete member;
    member = nullptr;
}

}  // namespace

// Overwrites the members of `GameGlobals` without deleting what they held, so it must start from
// an empty set: the first start, or after a Shutdown.
void CGameApp::Init() {
    CGameLocalizer::Initialize();
    setWindowTitle();

    // The places in this array are the values of `gameapp::LoadingScreen`: 0 the default one, 1
    // for cut scenes, 2 for scenes. Reordering them shows the wrong picture.
    GameGlobals::loadingScreens[0] = new CGuiWindow("loading_screen.wnd");
    GameGlobals::loadingScreens[1] = new CGuiWindow("loading_screen_1.wnd");
    GameGlobals::loadingScreens[2] = new CGuiWindow("loading_screen_2.wnd");
    GameGlobals::currentLoadingScreen = nullptr;
    GameGlobals::closeUpWindow = new CGuiWindow("close_up.wnd");
    GameGlobals::miniCloseUpWindow = new CGuiWindow("mini_close_up.wnd");
    GameGlobals::miniGameWindow = new CGuiWindow("minigame.wnd");
    GameGlobals::messageBox = new CDialogBox;
    GameGlobals::messageBox->setVisible(false);
    GameGlobals::messageBox->pressedButton = nullptr;
    GameGlobals::gameMenu = new nl::GameMenu;
    GameGlobals::gameMenu->setVisible(false);
    // The function reads the global on each call instead of keeping the pointer, so it yields null
    // once Shutdown has deleted the menu.
    nl::SetGameMenuWindowSource([]() -> CGuiWindow* { return GameGlobals::gameMenu; });

    GameGlobals::soundManager = new CSoundManager;
    GameGlobals::soundManager->sfxTarget = volumeSetting("snd_volume");
    GameGlobals::soundManager->musicTarget = volumeSetting("mus_volume");

    GlobalCamera.position = Vec3{1.0f, 1.0f, 1.0f};
    GlobalCamera.target = Vec3{0.0f, 0.0f, 0.0f};
    // A third of pi, which is 60 degrees.
    GlobalCamera.fov = static_cast<float>(M_PI / 3.0);
    GlobalCamera.nearPlane = 0.1f;
    GlobalCamera.farPlane = 100.0f;
    GlobalCamera.controller = nullptr;

    GameGlobals::cursor = new nl::Cursor;
    bool gameCursor = inifile::getBool("game_cursor");
    GameGlobals::cursor->useSystemCursor = !gameCursor;
    // Setting the kind it already has would not restart the sequence, so the stored kind is first
    // made to differ: with kind 0 the member becomes 1, and `setKind(0)` then sees a change.
    uint32_t kind = GameGlobals::cursor->kind;
    GameGlobals::cursor->kind = kind + 1;
    GameGlobals::cursor->setKind(kind);
    // Writes the value back as read, so the settings hold an explicit true or false even when the
    // key was missing.
    inifile::set("game_cursor", gameCursor ? "true" : "false");

    GameGlobals::dialogSystem = new nl::DialogSystem;
    // The inventory and its presenter are reference counted. The reference each starts with is the
    // one kept in `GameGlobals`, and Shutdown gives it back with `release()` instead of deleting
    // the object.
    GameGlobals::inventory = new CInventory;
    GameGlobals::inventoryPresenter = new nl::InventoryPresenter;
    GameGlobals::hintDisplay = new HintDisplay;

    CreateStoryScenes(GameGlobals::scenes, GameGlobals::kSceneCount);
    GameGlobals::currentScene = nullptr;

    LoadPlayers();
    // Everything that reads the current profile may rely on one being there.
    if (!GameGlobals::currentPlayer) SetCurrentPlayer(0);

    SetScriptBindings(kScriptBindings);
    CScriptSystem::Init();
    CScriptSystem::AddScriptFile("global.lua");

    GameGlobals::menuSystem = new MenuSystem;
    // From here on Shutdown has something to release; before this line it would return without
    // doing anything.
    g_started = true;
    GoToMainMenu();

    // With a fitted picture of exactly 1024 by 768, or in a window, no target is made and
    // `drawFrame` renders straight to the back buffer. One differing side is enough to need the
    // target.
    if (runsFullScreen() && (FittedPictureSize.width != 1024 || FittedPictureSize.height != 768))
        CreateLetterboxTarget();

    // A flag still set here would make the first `Tick` end in Shutdown.
    GameGlobals::quitRequested = false;
    GameGlobals::misclickCounter = 0;
    GameGlobals::misclickPenaltyTimer = 0.0f;
    // Stays behind `GoToMainMenu`: both set `GameGlobals::state`, and the later one decides that
    // the logos come first.
    InitLogos();
}

void CGameApp::Shutdown() {
    if (!g_started) return;
    // Cleared before anything is released, so a call that arrives midway returns at once instead
    // of deleting the same objects again.
    g_started = false;

    ReleaseLetterboxTarget();
    // Scenes go first, while the sound manager, the panel, the dialog system and the scripts they
    // may use still exist. The loop variable is a reference to the slot, so the array itself is
    // left with nulls.
    for (nl::Scene*& scene : GameGlobals::scenes) {
        if (scene) scene->unload();
        deleteAndClear(scene);
    }
    GameGlobals::currentScene = nullptr;
    // The scenes are gone, so a loop still comparing against an older generation must see a change
    // and stop.
    ++GameGlobals::sceneGeneration;
    if (GameGlobals::menuSystem) GameGlobals::menuSystem->ReleasePages();
    deleteAndClear(GameGlobals::menuSystem);
    // The last sound manager stops the mixer thread on its way out.
    deleteAndClear(GameGlobals::soundManager);
    deleteAndClear(GameGlobals::gameMenu);
    deleteAndClear(GameGlobals::messageBox);
    // This pointer only borrows one of `loadingScreens`, so it is hidden and dropped before the
    // array is deleted; afterwards it would dangle.
    if (GameGlobals::currentLoadingScreen) GameGlobals::currentLoadingScreen->setVisible(false);
    GameGlobals::currentLoadingScreen = nullptr;
    deleteAndClear(GameGlobals::miniGameWindow);
    deleteAndClear(GameGlobals::miniCloseUpWindow);
    deleteAndClear(GameGlobals::closeUpWindow);
    for (CGuiWindow*& window : GameGlobals::loadingScreens) deleteAndClear(window);
    gameapp::releaseLogos();
    deleteAndClear(GameGlobals::hintDisplay);
    // Released and cleared by hand, since `deleteAndClear` would destroy the object even if
    // someone else still held a reference.
    if (GameGlobals::inventoryPresenter) GameGlobals::inventoryPresenter->release();
    GameGlobals::inventoryPresenter = nullptr;
    if (GameGlobals::inventory) GameGlobals::inventory->release();
    GameGlobals::inventory = nullptr;
    deleteAndClear(GameGlobals::dialogSystem);
    deleteAndClear(GameGlobals::cursor);
    // Points into the profiles and is not owned, so it is cleared and not deleted.
    GameGlobals::currentPlayer = nullptr;
    // Scripts and texts close after the game objects, the reverse of Init, where the localizer
    // comes up first.
    CScriptSystem::Close();
    CGameLocalizer::Shutdown();

    // Deleting the window object destroys the window, which ends the shell's loop.
    if (GameGlobals::mainWindow) deleteAndClear(GameGlobals::mainWindow);
    else PostQuitMessage(0);
}

// These accessors lend the pointers: callers must not delete them and must expect null before Init
// and after Shutdown. The current scene is also null whenever no scene runs, as in the main menu.
CSoundManager* CGameApp::GetSoundManager() { return GameGlobals::soundManager; }
nl::Cursor* CGameApp::GetCursor() { return GameGlobals::cursor; }
nl::DialogSystem* CGameApp::GetDialogSystem() { return GameGlobals::dialogSystem; }
nl::InventoryPresenter* CGameApp::GetInventoryPresenter() { return GameGlobals::inventoryPresenter; }
CInventory* CGameApp::GetInventory() { return GameGlobals::inventory; }
nl::Scene* CGameApp::GetCurrentScene() { return GameGlobals::currentScene; }
CGuiWindow* CGameApp::GetCloseUpWindow() { return GameGlobals::closeUpWindow; }
CGuiWindow* CGameApp::GetMiniCloseUpWindow() { return GameGlobals::miniCloseUpWindow; }
CGuiWindow* CGameApp::GetMiniGameWindow() { return GameGlobals::miniGameWindow; }
CDialogBox* CGameApp::GetMessageBox() { return GameGlobals::messageBox; }
nl::GameMenu* CGameApp::GetGameMenu() { return GameGlobals::gameMenu; }
HintDisplay* CGameApp::GetHintDisplay() { return GameGlobals::hintDisplay; }
