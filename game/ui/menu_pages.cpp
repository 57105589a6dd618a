// The title, credits and difficulty pages, and what every page shares.
#include "game/ui/menu_pages.h"

#include <cstring>

#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/platform/keyboard.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/cgame_app.h"
#include "game/app/player_profiles.h"
#include "game/app/player_record.h"
#include "game/ui/game_localizer.h"
#include "game/ui/interface_sound.h"
#include "game/ui/menu_ornament.h"

namespace keyboard = zephra::input::keyboard;

namespace nl {

namespace {

constexpr char16_t kPlayerNamePlaceholder[] = u"$(PLAYER_NAME)";
// The terminator is not counted, which leaves 14 units to compare and to skip.
constexpr int kPlaceholderUnits = sizeof kPlayerNamePlaceholder / sizeof kPlayerNamePlaceholder[0] - 1;

// The first unit that differs ends the comparison, and the terminator of a short text differs too,
// so nothing past its end is read.
bool startsWithPlaceholder(const char16_t* text) {
    for (int i = 0; i < kPlaceholderUnits; ++i)
        if (text[i] != kPlayerNamePlaceholder[i]) return false;
    return true;
}

CCheckBoxCtrl* findCheckBox(const CGuiWindow& window, const char* controlName) {
    return dynamic_cast<CCheckBoxCtrl*>(window.findControl(controlName));
}

}  // namespace

// Copies text with each placeholder replaced by the player's name, cutting the result to capacity
// with its terminator. With capacity 8, "Hi $(PLAYER_NAME)" and the name Robert give "Hi Robe".
// The name is copied without being searched, so a placeholder inside it stays as it is.
void SubstitutePlayerName(const char16_t* text, char16_t* out, int capacity) {
    if (capacity <= 0) return;
    const PlayerRecord* player = CGameApp::GetCurrentPlayer();
    const char16_t* name = player ? player->name : u"";
    int n = 0;
    for (const char16_t* p = text ? text : u""; *p && n < capacity - 1;) {
        if (startsWithPlaceholder(p)) {
            for (const char16_t* q = name; *q && n < capacity - 1; ++q) out[n++] = *q;
            p += kPlaceholderUnits;
        } else {
            out[n++] = *p++;
        }
    }
    out[n] = 0;
}

CTextCtrl* FindTextControl(const CGuiWindow& window, const char* controlName) {
    return dynamic_cast<CTextCtrl*>(window.findControl(controlName));
}

void SetLocalizedText(const CGuiWindow& window, const char* controlName, const char* key) {
    CTextCtrl* text = FindTextControl(window, controlName);
    // A page whose window lacks the control is left alone, so callers need not check first.
    if (!text) return;
    char16_t filled[kSubstitutedTextUnits];
    SubstitutePlayerName(CGameLocalizer::Localize(key), filled, kSubstitutedTextUnits);
    text->setText(filled);
}

void SetControlEnabled(CCtrl* control, bool enabled) {
    if (!control) return;
    if (enabled) control->flags &= static_cast<uint8_t>(~kCtrlDisabled);
    else control->flags |= kCtrlDisabled;
}

MenuPage::MenuPage(const char* fileName) : CGuiWindow(fileName) {}

// A name without a control counts as enabled, so onButton() lets it through.
bool MenuPage::firedDisabled(const char* controlName) const {
    const CCtrl* control = findControl(controlName);
    return control && control->isDisabled();
}

void MenuPage::onButton(const char* controlName) {
    // A press on a disabled control also clears an earlier press instead of leaving it in place.
    pressed = firedDisabled(controlName) ? nullptr : controlName;
}

void MenuPage::onShow(bool shown) {
    // Cleared on showing and on hiding, so a press from the last visit is not taken for a new one.
    pressed = nullptr;
    if (!shown) return;
    CTextCtrl* welcome = FindTextControl(*this, "$(MENU_WELCOME)");
    if (!welcome) return;
    // Comes before the player check, so that without a current player no welcome to an earlier one
    // stays on the page.
    welcome->setText(u"");
    if (CGameApp::GetCurrentPlayer()) SetLocalizedText(*this, "$(MENU_WELCOME)", "menu_welcome");
}

CreditsMenu::CreditsMenu() : MenuPage("menu_credits.wnd") {}

void CreditsMenu::onShow(bool shown) {
    if (shown) {
        SetLocalizedText(*this, "$(TITLE)", "mb_credits_title");
        SetLocalizedText(*this, "$(CREDITS_1)", "mb_credits_1");
        SetLocalizedText(*this, "$(CREDITS_2)", "mb_credits_2");
    }
    MenuPage::onShow(shown);
}

bool CreditsMenu::update(float dt) {
    if (keyboard::wasPressed(VK_RETURN) || keyboard::wasPressed(VK_ESCAPE)) {
        // The window updates first, so that btn_ok is the last press recorded in this frame.
        // Returning true reports the key like a fired button.
        CGuiWindow::update(dt);
        onButton("btn_ok");
        return true;
    }
    return CGuiWindow::update(dt);
}

DifficultMenu::DifficultMenu() : MenuPage("menu_select_difficult.wnd") {
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::load("nl_menu2");
    markerA = NewMenuOrnament(atlas);
    markerB = NewMenuOrnament(atlas);
    // Without an atlas both markers are null, which is why every use of them below is guarded.
    delete atlas;
}

DifficultMenu::~DifficultMenu() {
    DeleteMenuOrnament(markerA);
    DeleteMenuOrnament(markerB);
}

void DifficultMenu::placeMarkers(const char* boxName) {
    int32_t x = 0, y = 0;
    // If the box is missing the markers stay where they were.
    if (!ControlCentre(*this, boxName, &x, &y)) return;
    for (zephra::video::Sprite* marker : {markerA, markerB}) {
        if (!marker) continue;
        marker->x = x;
        marker->y = y;
    }
}

void DifficultMenu::showChosenBoxes() {
    if (CCheckBoxCtrl* easy = findCheckBox(*this, "easy")) easy->checked = chosen == kDifficultyEasy ? 1 : 0;
    if (CCheckBoxCtrl* hard = findCheckBox(*this, "hard")) hard->checked = chosen == kDifficultyHard ? 1 : 0;
}

void DifficultMenu::onShow(bool shown) {
    if (shown) {
        SetLocalizedText(*this, "$(SELECT_DIFFICULTY)", "menu_difficult");
        SetLocalizedText(*this, "$(EASY)", "menu_difficult_easy");
        SetLocalizedText(*this, "$(HARD)", "menu_difficult_hard");
        SetLocalizedText(*this, "$(TEXT)", "menu_difficult_note");
        const PlayerRecord* player = CGameApp::GetCurrentPlayer();
        // A player who has not chosen yet, or no player at all, starts with easy, so the page
        // opens with a valid choice and btn_ok enabled.
        chosen = player && player->difficulty != kDifficultyNone ? player->difficulty : kDifficultyEasy;
        SetControlEnabled(findControl("btn_ok"), true);
        showChosenBoxes();
        if (chosen == kDifficultyEasy) placeMarkers("easy");
        else if (chosen == kDifficultyHard) placeMarkers("hard");
    }
    MenuPage::onShow(shown);
}

// Handles the two boxes itself and records every enabled press, theirs included. The choice is
// kept in chosen; nothing here writes it to the player record.
void DifficultMenu::onButton(const char* controlName) {
    if (firedDisabled(controlName)) {
        pressed = nullptr;
        return;
    }
    const bool easy = std::strcmp(controlName, "easy") == 0;
    if (easy || std::strcmp(controlName, "hard") == 0) {
        PlayInterfaceSound("button.ogg");
        const int32_t target = easy ? kDifficultyEasy : kDifficultyHard;
        // Choosing the same box again plays the sound but leaves the markers and the note alone,
        // so the general note from onShow() stays until the choice really changes.
        if (target != chosen) {
            chosen = target;
            placeMarkers(controlName);
            SetControlEnabled(findControl("btn_ok"), chosen != kDifficultyNone);
            SetLocalizedText(*this, "$(TEXT)", easy ? "menu_difficult_note_easy" : "menu_difficult_note_hard");
        }
        // Runs even when the choice is unchanged, so the chosen box stays checked and the other
        // one clear whatever the click did to them.
        showChosenBoxes();
    }
    pressed = controlName;
}

bool DifficultMenu::update(float dt) {
    const CCtrl* ok = findControl("btn_ok");
    // Return counts only while btn_ok exists and is enabled; otherwise Escape is still checked.
    // Either key ends the frame before the markers turn.
    if (keyboard::wasPressed(VK_RETURN) && ok && !ok->isDisabled()) {
        CGuiWindow::update(dt);
        onButton("btn_ok");
        return true;
    }
    if (keyboard::wasPressed(VK_ESCAPE)) {
        CGuiWindow::update(dt);
        onButton("btn_close");
        return true;
    }
    // One angle drives both markers with opposite signs, so they turn against each other about the
    // same centre.
    markerAngle += dt;
    if (markerA) {
        markerA->rotation = markerAngle;
        markerA->update(dt);
    }
    if (markerB) {
        markerB->rotation = -markerAngle;
        markerB->update(dt);
    }
    return CGuiWindow::update(dt);
}

void DifficultMenu::render() {
    // The controls come first, so the markers lie over the chosen box.
    CGuiWindow::render();
    if (markerA) markerA->draw();
    if (markerB) markerB->draw();
}

}  // namespace nl
