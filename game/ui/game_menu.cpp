/*
 * Runs the in-game settings menu: two volume sliders, two check boxes with turning ornaments, and
 * a difficulty dialog that it owns and lays on top. onShow copies the settings into the controls,
 * and onButton carries a changed control back to the settings, the sound manager or the
 * application. update handles Escape first, then the ornaments, and then either the dialog or the
 * window's own controls, but not both in one step. Ornaments 0 and 1 belong to "full_screen", 2
 * and 3 to "game_cursor".
 */
#include "game/ui/game_menu.h"

#include <cstdio>
#include <cstring>

#include "engine/app/settings_table.h"
#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/platform/keyboard.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_profiles.h"
#include "game/app/player_record.h"
#include "game/ui/interface_sound.h"
#include "game/ui/menu_ornament.h"
#include "game/ui/menu_pages.h"

namespace inifile = zephra::app::inifile;
namespace video = zephra::video;

namespace nl {

namespace {

// The negated test also sends NaN to 0, since each comparison with NaN is false.
float clampUnit(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// Null both for a missing control and for one of another type, so callers check one result for
// both cases.
CCheckBoxCtrl* findCheckBox(const CGuiWindow& window, const char* name) {
    return dynamic_cast<CCheckBoxCtrl*>(window.findControl(name));
}

CSliderCtrl* findSlider(const CGuiWindow& window, const char* name) {
    return dynamic_cast<CSliderCtrl*>(window.findControl(name));
}

// The slider's value into the setting as "%f"; the volume itself within 0 .. 1.
float storeVolume(const CGuiWindow& window, const char* slider, const char* key) {
    // The setting gets the raw value, the caller the clamped one: 1.2 is stored as "1.200000" and
    // returned as 1. Without the slider nothing is stored and -1 is returned, which no real volume
    // can be.
    const CSliderCtrl* control = findSlider(window, slider);
    if (!control) return -1.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%f", control->value);
    inifile::set(key, text);
    return clampUnit(control->value);
}

}  // namespace

GameMenu::GameMenu() : CGuiWindow("game_menu.wnd") {
    video::TextureAtlas* atlas = video::TextureAtlas::load("nl_menu2");
    for (video::Sprite*& ornament : ornaments) ornament = NewMenuOrnament(atlas);
    const char* boxes[2] = {"full_screen", "game_cursor"};
    for (int pair = 0; pair < 2; ++pair) {
        int32_t x = 0, y = 0;
        ControlCentre(*this, boxes[pair], &x, &y);
        // Pair 0 covers ornaments 0 and 1, pair 1 covers 2 and 3; both of a pair share the centre
        // of their box.
        for (int i = 2 * pair; i < 2 * pair + 2; ++i) {
            if (!ornaments[i]) continue;
            ornaments[i]->x = x;
            ornaments[i]->y = y;
            ornaments[i]->update(0.0f);
        }
    }
    delete atlas;
    difficultyDialog = new DifficultMenu;
}

GameMenu::~GameMenu() {
    if (difficultyDialog && difficultyDialog->visible) difficultyDialog->setVisible(false);
    delete difficultyDialog;
    difficultyDialog = nullptr;
    for (video::Sprite*& ornament : ornaments) DeleteMenuOrnament(ornament);
}

// Sets or clears both flags together: hidden keeps the button off the screen, and disabled makes
// onButton ignore it.
void GameMenu::showMainMenuButton(bool flag) {
    CCtrl* button = findControl("btn_mainmenu");
    if (!button) return;
    constexpr uint8_t kHiddenAndDisabled = kCtrlHidden | kCtrlDisabled;
    if (flag) button->flags &= static_cast<uint8_t>(~kHiddenAndDisabled);
    else button->flags |= kHiddenAndDisabled;
}

void GameMenu::onShow(bool shown) {
    if (!shown) return;
    SetLocalizedText(*this, "$(SOUND)", "menu_sound");
    SetLocalizedText(*this, "$(MUSIC)", "menu_music");
    SetLocalizedText(*this, "$(FULL_SCREEN)", "menu_fullscreen");
    SetLocalizedText(*this, "$(GAME_CURSOR)", "menu_gamecursor");
    if (CSliderCtrl* sound = findSlider(*this, "sound_volume")) sound->value = clampUnit(inifile::getFloat("snd_volume"));
    if (CSliderCtrl* music = findSlider(*this, "music_volume")) music->value = clampUnit(inifile::getFloat("mus_volume"));
    // The box is the inverse of the setting: windowed means unchecked. onButton turns it round
    // again when it calls CreateMainWindow.
    if (CCheckBoxCtrl* full = findCheckBox(*this, "full_screen")) full->checked = inifile::getBool("scr_windowed") ? 0 : 1;
    if (CCheckBoxCtrl* cursor = findCheckBox(*this, "game_cursor")) cursor->checked = inifile::getBool("game_cursor") ? 1 : 0;
}

// Turns the two ornaments of a box against each other. The angle advances even while the box is
// unchecked, so they reappear further round rather than where they vanished. Colour 0 marks them
// as hidden, and render skips them; a missing box counts as unchecked.
void GameMenu::turnPair(int first, const char* boxName, float* angle, float dt) {
    *angle += dt;
    const CCheckBoxCtrl* box = findCheckBox(*this, boxName);
    const uint32_t colour = box && box->checked ? 0xFFFFFFFFu : 0u;
    for (int i = first; i < first + 2; ++i) {
        video::Sprite* ornament = ornaments[i];
        if (!ornament) continue;
        ornament->rotation = i == first ? *angle : -*angle;
        ornament->colour = colour;
        ornament->update(dt);
    }
}

bool GameMenu::update(float dt) {
    if (zephra::input::keyboard::wasPressed(VK_ESCAPE)) {
        // The dialog goes with the menu, or the next opening would find it open still.
        if (difficultyDialog && difficultyDialog->visible) difficultyDialog->setVisible(false);
        setVisible(false);
        return false;
    }
    // Before the dialog's early return, so the ornaments keep turning behind an open dialog.
    turnPair(0, "full_screen", &fullScreenAngle, dt);
    turnPair(2, "game_cursor", &gameCursorAngle, dt);

    // The dialog lies over the menu's controls: while it is open, a click is the dialog's
    // alone, also the one that closes it.
    if (difficultyDialog && difficultyDialog->visible) {
        updateDifficultyDialog(dt);
        return false;
    }
    return CGuiWindow::update(dt);
}

// Acts only on a press the dialog reports. "btn_ok" stores the choice and closes, "btn_close"
// closes and drops the choice, and other controls leave the dialog open.
void GameMenu::updateDifficultyDialog(float dt) {
    if (difficultyDialog->update(dt) && difficultyDialog->pressed) {
        const char* pressed = difficultyDialog->pressed;
        const bool ok = std::strcmp(pressed, "btn_ok") == 0;
        if (ok) {
            PlayerRecord* player = CGameApp::GetCurrentPlayer();
            // Choosing the difficulty already set does not mark the profile as changed. Without a
            // current player the choice is lost, but the dialog still closes.
            if (player && player->difficulty != difficultyDialog->chosen) {
                player->difficulty = difficultyDialog->chosen;
                // The file keeps the difficulty, so a change is a change of the profile.
                player->changed = 1;
            }
        }
        if (ok || std::strcmp(pressed, "btn_close") == 0) {
            difficultyDialog->setVisible(false);
            PlayInterfaceSound("button.ogg");
        }
    }
}

// Carries out the action of a named control; a missing or disabled one does nothing. The branches
// that complete a button or box action fall through to the click sound at the end, while the
// sliders return before it, so dragging one stays silent.
void GameMenu::onButton(const char* controlName) {
    const CCtrl* control = findControl(controlName);
    if (!control || control->isDisabled()) return;
    if (std::strcmp(controlName, "sound_volume") == 0) {
        const float volume = storeVolume(*this, controlName, "snd_volume");
        // A negative volume means that the slider was not found, so the current target stays. The
        // new level reaches the sound manager at once, without waiting for the setting to be read
        // again.
        if (volume >= 0.0f && GameGlobals::soundManager) GameGlobals::soundManager->sfxTarget = volume;
        return;
    }
    if (std::strcmp(controlName, "music_volume") == 0) {
        const float volume = storeVolume(*this, controlName, "mus_volume");
        if (volume >= 0.0f && GameGlobals::soundManager) GameGlobals::soundManager->musicTarget = volume;
        return;
    }
    if (std::strcmp(controlName, "full_screen") == 0) {
        const CCheckBoxCtrl* box = findCheckBox(*this, controlName);
        if (!box) return;
        // Takes the box's state as it stands, so the control must have toggled before this call.
        CGameApp::CreateMainWindow(!box->checked);
    } else if (std::strcmp(controlName, "game_cursor") == 0) {
        const CCheckBoxCtrl* box = findCheckBox(*this, controlName);
        if (!box) return;
        CGameApp::SetGameCursorEnabled(box->checked != 0);
    } else if (std::strcmp(controlName, "btn_difficult") == 0) {
        if (difficultyDialog) difficultyDialog->setVisible(true);
    } else if (std::strcmp(controlName, "btn_close") == 0) {
        setVisible(false);
    } else if (std::strcmp(controlName, "btn_mainmenu") == 0) {
        // The menu is hidden before the switch, so it is not left open over the main menu.
        setVisible(false);
        CGameApp::GoToMainMenu();
    } else {
        return;
    }
    PlayInterfaceSound("button.ogg");
}

// The order sets the layers: the window's controls, the ornaments over their boxes, and the dialog
// over both.
void GameMenu::render() {
    CGuiWindow::render();
    for (const video::Sprite* ornament : ornaments)
        if (ornament && ornament->colour != 0) ornament->draw();
    if (difficultyDialog && difficultyDialog->visible) difficultyDialog->render();
}

}  // namespace nl
