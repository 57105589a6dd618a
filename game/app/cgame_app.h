#pragma once
#include <cstdint>

class CSoundManager;
class CGuiWindow;
class CDialogBox;
class CInventory;
class HintDisplay;
struct PlayerRecord;
namespace nl {
class Scene;
class Cursor;
class DialogSystem;
class InventoryPresenter;
class GameMenu;
}  // namespace nl

struct ShakeOffset {
    int32_t x = 0;
    int32_t y = 0;
};

// The game layer's own start, frame, render and shutdown, reached from the shell. The
// operations have no object: they work on `GameGlobals`.
class CGameApp {
public:
    static void Init();
    static void Tick(float dt);
    static void Update(float dt);
    static void Render();
    static void Shutdown();

    static void StartScene(const char* sceneName, const char* locationName);
    static void GoToMainMenu();
    static void FinishGame();
    static void InitLogos();
    static void OnGameMessageBox(const char* buttonName);
    static void SaveAndQuit();

    static void AddMisclickPenalty();
    static void ResetMisclicks();
    static ShakeOffset GetPenaltyShakeOffset();
    static void UpdateCursor(float dt);
    static void LockInput(bool flag);
    static void SetGameCursorEnabled(bool flag);
    static void ShowCloseUpWindow(bool flag);
    static void ShowMiniCloseUpWindow(bool flag);

    static CSoundManager* GetSoundManager();
    static nl::Cursor* GetCursor();
    static nl::DialogSystem* GetDialogSystem();
    static nl::InventoryPresenter* GetInventoryPresenter();
    static CInventory* GetInventory();
    static nl::Scene* GetCurrentScene();
    static CGuiWindow* GetCloseUpWindow();
    static CGuiWindow* GetMiniCloseUpWindow();
    static CGuiWindow* GetMiniGameWindow();
    static CDialogBox* GetMessageBox();
    static nl::GameMenu* GetGameMenu();
    static HintDisplay* GetHintDisplay();

    // The six player profiles and the save file.
    static void LoadPlayers();
    static void SavePlayers();
    static PlayerRecord* GetPlayers();
    static PlayerRecord* GetCurrentPlayer();
    static void SetCurrentPlayer(int32_t index);
    static int32_t GetMaxPlayers() { return 6; }
    static int32_t GetCurrentPlayerIndex();
    static int32_t GetPlayerCount();
    // The new profile's index; -1, with nothing added, for a null or empty name or when
    // all six records are named.
    static int32_t AddPlayer(const char16_t* name);
    static void DeletePlayer();
    static bool PlayerNameExists(const char16_t* name);
    // Starts or resumes the current profile's game.
    static void StartGame();

    // Shows the main window with the program's icon, its client area 1024 x 768 and
    // centred in the desktop work area.
    static void ShowMainWindow();
    // Replaces the main window and the device in the other display mode, keeping every
    // texture and buffer; a device that can't be made is tried once in the other mode.
    static void CreateMainWindow(bool windowed);
    static void CreateLetterboxTarget();
    static void ReleaseLetterboxTarget();
};
