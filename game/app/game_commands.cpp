// What the scripts, the close-ups and the message box ask of the game application.
#include <cstring>

#include "engine/gui/dialog_box.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/ui/game_localizer.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_menu.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "game/ui/menu_system.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace {

bool sameText(const char16_t* a, const char16_t* b) {
    // Two null texts do not count as equal, so a missing text never passes for the quit question.
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    // The loop ends at the first difference or at the end of `a`; "ab" against "abc" compares the
    // terminator with "c" and fails.
    return *a == *b;
}

void showWindow(CGuiWindow* window, bool flag) {
    if (!window) return;
    window->setVisible(flag);
    window->update(0.0f);
}

}  // namespace

void CGameApp::OnGameMessageBox(const char* buttonName) {
    CDialogBox* box = GameGlobals::messageBox;
    if (!box || !buttonName) return;
    // Only the quit question is asked in game; any other text has no answer here.
    if (!sameText(box->getText(), CGameLocalizer::Localize("mb_text_exit"))) return;
    // A yes leaves the box up until the game ends. A no hides it, and `updateInGame` goes on to
    // the play again.
    if (std::strcmp(buttonName, "mb_btn_yes") == 0) SaveAndQuit();
    else if (std::strcmp(buttonName, "mb_btn_no") == 0) box->setVisible(false);
}

void CGameApp::SaveAndQuit() {
    // The run ends here, also from the quit question, which holds every flight where it is:
    // a find still on its way to the panel lands first, so that the save keeps it.
    if (GameGlobals::state == GameState::InGame && GameGlobals::inventoryPresenter)
        GameGlobals::inventoryPresenter->landFlights();
    SavePlayers();
    GameGlobals::quitRequested = true;
}

void CGameApp::LockInput(bool flag) {
    if (nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter) panel->lockInput(flag);
    if (nl::Scene* scene = GameGlobals::currentScene) scene->setInputLock(flag);
}

void CGameApp::ShowCloseUpWindow(bool flag) {
    showWindow(GameGlobals::closeUpWindow, flag);
}

void CGameApp::ShowMiniCloseUpWindow(bool flag) {
    showWindow(GameGlobals::miniCloseUpWindow, flag);
}
