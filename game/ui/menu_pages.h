#pragma once
// The main menu's pages, each a window of its own file: the title, the player list with its
// new-player dialog, the credits and the difficulty choice. The menu system owns them and
// reads `pressed` after each update: the name of the control that fired, null after every
// show or hide and whenever the control that fired was disabled (a disabled button acts on
// nothing, whatever the window file's buttons do on a click).
#include <cstdint>

#include "engine/gui/gui_window.h"

class CTextCtrl;
namespace zephra::video {
struct Sprite;
}

namespace nl {

// Room for a text with the current player's name filled in.
constexpr int kSubstitutedTextUnits = 1024;

// Copies text into out (capacity units, terminated) with every "$(PLAYER_NAME)" replaced by
// the current player's name (nothing without a current player).
void SubstitutePlayerName(const char16_t* text, char16_t* out, int capacity);

// A text control of that name (a plain text or a text button); null when missing or of
// another kind.
CTextCtrl* FindTextControl(const CGuiWindow& window, const char* controlName);
// The localized text of key, the player's name filled in, into that text control.
void SetLocalizedText(const CGuiWindow& window, const char* controlName, const char* key);
void SetControlEnabled(CCtrl* control, bool enabled);

class MenuPage : public CGuiWindow {
public:
    explicit MenuPage(const char* fileName);

    void onButton(const char* controlName) override;
    void onShow(bool shown) override;

    const char* pressed = nullptr;

protected:
    // A control that fired while it or a parent is disabled.
    bool firedDisabled(const char* controlName) const;
};

class CreditsMenu : public MenuPage {
public:
    CreditsMenu();

    bool update(float dt) override;
    void onShow(bool shown) override;
};

class NewUserName : public CGuiWindow {
public:
    static constexpr int kMaxNameLength = 12;

    NewUserName();

    bool update(float dt) override;
    void onButton(const char* controlName) override;
    void onShow(bool shown) override;

    // Not empty and no player has it.
    bool nameAcceptable() const;

    char16_t name[kMaxNameLength + 1] = {};

private:
    void refreshDisplay();
    // Adds the profile and makes it current; a refused one leaves the dialog open.
    void addPlayer();
    int length() const;
};

class ChangeUserMenu : public MenuPage {
public:
    ChangeUserMenu();

    void render() override;
    bool update(float dt) override;
    void onButton(const char* controlName) override;
    void onShow(bool shown) override;

    NewUserName newUserDialog;

private:
    void refreshList();
};

class DifficultMenu : public MenuPage {
public:
    DifficultMenu();
    ~DifficultMenu() override;

    void render() override;
    bool update(float dt) override;
    void onButton(const char* controlName) override;
    void onShow(bool shown) override;

    zephra::video::Sprite* markerA = nullptr;
    zephra::video::Sprite* markerB = nullptr;
    float markerAngle = 0.0f;
    int32_t chosen = 0;

private:
    void placeMarkers(const char* boxName);
    // The two boxes show the chosen one checked and the other not, whatever a click toggled.
    void showChosenBoxes();
};

}  // namespace nl
