#pragma once
#include <cstdint>

class CGameWnd;
class CSoundManager;
class CGuiWindow;
class CDialogBox;
class CInventory;
class MenuSystem;
class HintDisplay;
struct PlayerRecord;
namespace zephra::video {
class RenderTarget;
class TextureAtlas;
struct Sprite;
}  // namespace zephra::video
namespace nl {
class Scene;
class Cursor;
class DialogSystem;
class InventoryPresenter;
class GameMenu;
}  // namespace nl

enum class GameState : int32_t { Logos = 0, MainMenu = 1, InGame = 2 };

// The game layer's long-lived objects, all main-thread only. Each member names its owner;
// `CGameApp::Shutdown` releases them in the order the game needs and leaves every one null,
// so a second Shutdown finds nothing to do.
struct GameGlobals {
    static constexpr int kSceneCount = 12;

    // Owned by the shell (made before `CGameApp::Init`, deleted after the loop) and replaced by
    // `CGameApp::CreateMainWindow` on a display-mode switch.
    static inline CGameWnd* mainWindow = nullptr;

    // Set by `CGameApp::InitLogos`, `Update`, `GoToMainMenu` and `StartScene`.
    static inline GameState state = GameState::Logos;

    // Owned by CGameApp (made by Init, deleted by Shutdown) unless noted.
    static inline CSoundManager* soundManager = nullptr;
    static inline nl::Cursor* cursor = nullptr;
    static inline nl::DialogSystem* dialogSystem = nullptr;
    static inline nl::InventoryPresenter* inventoryPresenter = nullptr;  // one reference held here
    static inline CInventory* inventory = nullptr;                       // one reference held here
    // Not owned: one of `scenes`, null until the first scene starts; GoToMainMenu and
    // FinishGame clear it so nothing takes an unloaded scene for a running one.
    static inline nl::Scene* currentScene = nullptr;
    // Scene00, Scene01, CutScene02, Scene02, CutScene03, Scene03, CutScene04, Scene04,
    // CutScene05, Scene05, Scene06, CutScene06: constructed by Init, loaded only by StartScene.
    static inline nl::Scene* scenes[kSceneCount] = {};
    static inline MenuSystem* menuSystem = nullptr;
    // "loading_screen.wnd", "loading_screen_1.wnd", "loading_screen_2.wnd".
    static inline CGuiWindow* loadingScreens[3] = {};
    static inline CGuiWindow* currentLoadingScreen = nullptr;  // not owned: one of loadingScreens
    static inline CGuiWindow* closeUpWindow = nullptr;         // "close_up.wnd"
    static inline CGuiWindow* miniCloseUpWindow = nullptr;     // "mini_close_up.wnd"
    static inline CGuiWindow* miniGameWindow = nullptr;        // "minigame.wnd"
    static inline CDialogBox* messageBox = nullptr;            // "messagebox.wnd", hidden at start
    static inline nl::GameMenu* gameMenu = nullptr;            // hidden at start
    static inline bool quitRequested = false;
    // Not owned: points into the six profiles; never null once the profiles are loaded.
    static inline PlayerRecord* currentPlayer = nullptr;
    static inline HintDisplay* hintDisplay = nullptr;
    static inline int32_t misclickCounter = 0;
    static inline float misclickPenaltyTimer = 0.0f;
    static inline int32_t logoCount = 0;
    static inline float logoClock = 0.0f;
    // Made by `CGameApp::CreateLetterboxTarget` only in a full screen that is not 4:3; the
    // target holds one reference here and is registered with the device; atlas and sprite owned.
    static inline zephra::video::RenderTarget* letterboxTarget = nullptr;
    static inline zephra::video::TextureAtlas* letterboxAtlas = nullptr;
    static inline zephra::video::Sprite* letterboxSprite = nullptr;
    // Bumped by every scene unload and start: a loop that raises a script event reads it
    // before the call and stops at once when it has changed.
    static inline uint32_t sceneGeneration = 0;
};
