#pragma once
#include <cstdint>

#include "engine/platform/keyboard.h"
#include "engine/platform/mouse.h"
#include "engine/platform/window_system.h"

// The main window: feeds the input drivers, tracks activation and minimising.
class CGameWnd : public zephra::windowsystem::BaseCustomWnd {
public:
    CGameWnd() = default;
    ~CGameWnd() override;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void describeClass(WNDCLASSEXW& description) override;

    bool isOpen() const { return open_ != 0; }
    bool isActive() const { return active_ != 0; }
    bool isMinimised() const { return minimised_ != 0; }

private:
    void releaseDrivers();

    uint8_t open_ = 1;
    uint8_t active_ = 0;
    uint8_t minimised_ = 0;
    zephra::input::mouse::DriverWin32* mouseDriver_ = nullptr;
    zephra::input::keyboard::DriverWin32* keyboardDriver_ = nullptr;
};
