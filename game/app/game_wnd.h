#pragma once
#include <cstdint>

#include "engine/platform/keyboard.h"
#include "engine/platform/mouse.h"
#include "engine/platform/window_system.h"

// The main window: feeds the input drivers, tracks activation and minimising, and turns the
// close button into the quit question. One at a time, owned beside `GameGlobals`.
class CGameWnd : public zephra::windowsystem::BaseCustomWnd {
public:
    CGameWnd() = default;
    ~CGameWnd() override;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void describeClass(WNDCLASSEXW& description) override;

    bool isOpen() const { return open_ != 0; }
    bool isActive() const { return active_ != 0; }
    bool isMinimised() const { return minimised_ != 0; }
    // The active flag from whether the window really has the focus now.
    void takeActivationFromFocus();

private:
    void releaseDrivers();
    static void keepDisplayAwake(bool on);

    uint8_t open_ = 1;
    uint8_t active_ = 0;
    uint8_t minimised_ = 0;
    zephra::input::mouse::DriverWin32* mouseDriver_ = nullptr;
    zephra::input::keyboard::DriverWin32* keyboardDriver_ = nullptr;
};
