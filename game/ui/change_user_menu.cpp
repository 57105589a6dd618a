// The player list and the dialog that names a new player.
#include <cstdio>
#include <cstring>

#include "engine/gui/dialog_box.h"
#include "engine/gui/text_ctrl.h"
#include "engine/platform/keyboard.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_profiles.h"
#include "game/app/player_record.h"
#include "game/ui/game_localizer.h"
#include "game/ui/interface_sound.h"
#include "game/ui/menu_pages.h"

namespace keyboard = zephra::input::keyboard;

namespace nl {

namespace {

constexpr uint32_t kKeyBackspace = 8;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyDown = 40;
constexpr int kLineUnits = 32;  // 31 characters and the terminator

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// "%i. ^999^I%s" (the current player) or "%i. ^566^I%s" with a UTF-16 name.
void formatPlayerLine(int number, bool current, const char16_t* name, char16_t* out) {
    char head[kLineUnits];
    std::snprintf(head, sizeof head, current ? "%i. ^999^I" : "%i. ^566^I", number);
    int n = 0;
    for (const char* p = head; *p && n < kLineUnits - 1; ++p) out[n++] = static_cast<char16_t>(*p);
    // The head uses up part of the line: "3. ^999^I" takes 9 of the 31 characters, so at most 22
    // units of the name follow and the rest is cut.
    for (const char16_t* p = name; *p && n < kLineUnits - 1; ++p) out[n++] = *p;
    out[n] = 0;
}

}  // namespace

NewUserName::NewUserName() : CGuiWindow("menu_new_player.wnd") {}

int NewUserName::length() const {
    int n = 0;
    while (n < kMaxNameLength && name[n]) ++n;
    return n;
}

// Refuses an empty name and one that another profile already has; the OK button's state and
// addPlayer both rely on this one test.
bool NewUserName::nameAcceptable() const {
    return name[0] != 0 && !CGameApp::PlayerNameExists(name);
}

void NewUserName::refreshDisplay() {
    if (CTextCtrl* field = FindTextControl(*this, "user_name")) {
        char16_t shown[kMaxNameLength + 1];
        const int n = length();
        // The field has a fixed length: places not yet typed show as underscores, which are never
        // part of the name itself.
        for (int i = 0; i < kMaxNameLength; ++i) shown[i] = i < n ? name[i] : u'_';
        shown[kMaxNameLength] = 0;
        field->setText(shown);
    }
    SetControlEnabled(findControl("btn_ok"), nameAcceptable());
}

void NewUserName::onShow(bool shown) {
    if (!shown) return;
    // Each showing starts from an empty name, so text left from a cancelled entry does not come
    // back.
    name[0] = 0;
    SetLocalizedText(*this, "$(TEXT)", "mb_text_new_user");
    refreshDisplay();
}

void NewUserName::addPlayer() {
    if (!nameAcceptable()) return;
    const int32_t index = CGameApp::AddPlayer(name);
    // A negative index means no profile was added; the dialog then stays open with the typed name.
    if (index < 0) return;
    CGameApp::SetCurrentPlayer(index);
    setVisible(false);
}

bool NewUserName::update(float dt) {
    // Enter is handled before this frame's characters are taken, so the name added is the one that
    // stood at the end of the previous update.
    if (keyboard::wasPressed(VK_RETURN)) addPlayer();
    if (keyboard::wasPressed(VK_ESCAPE)) setVisible(false);
    int n = length();
    if (keyboard::wasPressed(kKeyBackspace) && n > 0) {
        name[--n] = 0;
        refreshDisplay();
    }
    // Takes queued characters until the queue gives 0 or the name is full. Codes below 32 are
    // control characters and are dropped. The terminator is rewritten after each unit, so name
    // needs room for kMaxNameLength + 1 units.
    while (n < kMaxNameLength) {
        const char16_t typed = keyboard::popChar();
        if (!typed) break;
        if (typed < 32) continue;
        name[n++] = typed;
        name[n] = 0;
        refreshDisplay();
    }
    return CGuiWindow::update(dt);
}

void NewUserName::onButton(const char* controlName) {
    PlayInterfaceSound("button.ogg");
    // The OK button asks for what Enter asks for, whatever state the window file shows it in.
    if (std::strcmp(controlName, "btn_ok") == 0) addPlayer();
    else if (std::strcmp(controlName, "btn_cancel") == 0) setVisible(false);
}

ChangeUserMenu::ChangeUserMenu() : MenuPage("menu_change_player.wnd") {}

void ChangeUserMenu::refreshList() {
    SetLocalizedText(*this, "$(PLAYERS)", "menu_players");
    const PlayerRecord* players = CGameApp::GetPlayers();
    const PlayerRecord* current = CGameApp::GetCurrentPlayer();
    for (int i = 1; i <= CGameApp::GetMaxPlayers(); ++i) {
        char controlName[16];
        std::snprintf(controlName, sizeof controlName, "player%i", i);
        // Controls count from 1 and the array from 0: "player1" shows players[0]. The current
        // player is recognised by the record's address, not by its name.
        const PlayerRecord& record = players[i - 1];
        if (CTextCtrl* line = FindTextControl(*this, controlName)) {
            char16_t text[kLineUnits];
            formatPlayerLine(i, &record == current, record.name, text);
            line->setText(text);
        }
        SetControlEnabled(findControl(controlName), record.name[0] != 0);
    }
    const int32_t count = CGameApp::GetPlayerCount();
    // Deleting needs at least two profiles and adding needs a free slot; onButton checks the same
    // limits again before it acts.
    SetControlEnabled(findControl("btn_delete_user"), count > 1);
    SetControlEnabled(findControl("btn_new_user"), count < CGameApp::GetMaxPlayers());
}

void ChangeUserMenu::onShow(bool shown) {
    if (shown) refreshList();
    MenuPage::onShow(shown);
}

bool ChangeUserMenu::update(float dt) {
    if (newUserDialog.visible) {
        newUserDialog.update(dt);
        // While the dialog is open the list gets no input. In the frame it closes, the list is
        // read again and the function returns before the key checks below, because the Enter or
        // Escape that closed the dialog would otherwise close this page too.
        if (newUserDialog.visible) return false;
        onShow(true);
        return CGuiWindow::update(dt);
    }
    if (keyboard::wasPressed(VK_RETURN) || keyboard::wasPressed(VK_ESCAPE)) {
        CGuiWindow::update(dt);
        onButton("btn_close");
        return true;
    }
    const int32_t index = CGameApp::GetCurrentPlayerIndex();
    // Up and Down change the current player at once, without a confirming key. The bounds treat
    // profiles as filling positions 0 to count - 1 without gaps.
    if (keyboard::wasPressed(kKeyUp) && index > 0) {
        CGameApp::SetCurrentPlayer(index - 1);
        onShow(true);
    }
    if (keyboard::wasPressed(kKeyDown) && index < CGameApp::GetPlayerCount() - 1) {
        CGameApp::SetCurrentPlayer(index + 1);
        onShow(true);
    }
    return CGuiWindow::update(dt);
}

void ChangeUserMenu::onButton(const char* controlName) {
    if (firedDisabled(controlName)) {
        pressed = nullptr;
        return;
    }
    PlayInterfaceSound("button.ogg");
    const int32_t count = CGameApp::GetPlayerCount();
    if (startsWith(controlName, "btn_new_user")) {
        if (count >= CGameApp::GetMaxPlayers()) return;
        newUserDialog.setVisible(true);
        newUserDialog.update(0.0f);
    } else if (startsWith(controlName, "btn_delete_user")) {
        // The last profile stays: the game always has someone to play.
        CDialogBox* box = GameGlobals::messageBox;
        if (count <= 1 || !box) return;
        // This branch only puts the question; no profile is deleted here.
        char16_t question[kSubstitutedTextUnits];
        SubstitutePlayerName(CGameLocalizer::Localize("mb_text_delete_user"), question, kSubstitutedTextUnits);
        box->setYesNo(question);
        box->setVisible(true);
    } else if (startsWith(controlName, "player")) {
        // The digit after "player" gives the position: "player3" yields '3' - '1' = 2. A bare
        // "player" yields a negative number and is refused below, as is an empty slot.
        const int n = controlName[6] - '1';
        if (n < 0 || n >= CGameApp::GetMaxPlayers() || !CGameApp::GetPlayers()[n].name[0]) return;
        // Choosing the player who is already current counts as closing the page, so a first click
        // selects a player and a second one leaves.
        if (n == CGameApp::GetCurrentPlayerIndex()) {
            pressed = "btn_close";
            return;
        }
        CGameApp::SetCurrentPlayer(n);
        onShow(true);
    } else {
        pressed = controlName;
    }
}

void ChangeUserMenu::render() {
    CGuiWindow::render();
    // Drawn after the page so that the dialog lies on top of the list.
    if (newUserDialog.visible) newUserDialog.render();
}

}  // namespace nl
