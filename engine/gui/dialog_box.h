#pragma once
#include <cstdint>

#include "engine/gui/gui_window.h"

// The message box: one OK button, or a yes/no question.
class CDialogBox : public CGuiWindow {
public:
    enum Mode : uint32_t { kModeOk = 0, kModeYesNo = 2 };

    CDialogBox();

    bool update(float dt) override;
    void onButton(const char* controlName) override;
    void onShow(bool shown) override;

    // Turns the box into a question with Yes and No; the caller opens it.
    void setYesNo(const char16_t* text);
    const char16_t* getText() const;
    const char* getPressedButton() const { return pressedButton; }

    const char* pressedButton = nullptr;
    uint32_t mode = kModeOk;
};
