/*
 * Runs a message box on the controls of its window file and lets the keyboard stand in for its
 * buttons. A click or a key ends in onButton, which keeps the button's name in pressedButton for
 * getPressedButton; onShow clears it whenever the box is shown or hidden. setYesNo chooses the
 * visible buttons and sets mode, which decides the button that Escape and Return stand for.
 */
#include "engine/gui/dialog_box.h"

#include "engine/gui/text_ctrl.h"
#include "engine/platform/keyboard.h"
#include "port/win32/win32_window.h"

namespace keyboard = zephra::input::keyboard;

CDialogBox::CDialogBox() : CGuiWindow("messagebox.wnd") {}

bool CDialogBox::update(float dt) {
    bool result = CGuiWindow::update(dt);
    // Checked after the window's own update, so a key replaces a click made in the same frame, and
    // Return replaces Escape.
    if (keyboard::wasPressed(VK_ESCAPE)) {
        onButton(mode == kModeYesNo ? "mb_btn_no" : "mb_btn_ok2");
        result = true;
    }
    if (keyboard::wasPressed(VK_RETURN)) {
        onButton(mode == kModeYesNo ? "mb_btn_yes" : "mb_btn_ok2");
        result = true;
    }
    return result;
}

// Keeps the pointer, not a copy. From update it is a string literal or a control's own name field,
// so the latter lasts as long as that control.
void CDialogBox::onButton(const char* controlName) { pressedButton = controlName; }

void CDialogBox::onShow(bool) { pressedButton = nullptr; }

void CDialogBox::setYesNo(const char16_t* text) {
    static const char* const kButtons[] = {"mb_btn_ok2", "mb_btn_ok", "mb_btn_cancel", "mb_btn_yes", "mb_btn_no"};
    for (const char* button : kButtons)
        if (CCtrl* c = findControl(button)) c->flags |= kCtrlHidden;
    for (const char* button : {"mb_btn_yes", "mb_btn_no"})
        if (CCtrl* c = findControl(button)) c->flags &= static_cast<uint8_t>(~kCtrlHidden);
    mode = kModeYesNo;
    if (auto* textCtrl = dynamic_cast<CTextCtrl*>(findControl("$(MB_TEXT)"))) textCtrl->setText(text ? text : u"");
}

const char16_t* CDialogBox::getText() const {
    auto* textCtrl = dynamic_cast<CTextCtrl*>(findControl("$(MB_TEXT)"));
    return textCtrl ? textCtrl->getText() : nullptr;
}
