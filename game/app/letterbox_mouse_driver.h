#pragma once
#include "engine/platform/mouse.h"

// The main window's mouse driver. While the game is letterboxed, its picture covers only part
// of the back buffer; the pointer is read in the game's own 1024 x 768 pixels of that picture
// (held at its edge over the bars), so clicks land on what is drawn under them. Without a
// letterbox it reads as the plain window driver does.
class LetterboxMouseDriver : public zephra::input::mouse::DriverWin32 {
public:
    explicit LetterboxMouseDriver(HWND window) : DriverWin32(window), window_(window) {}

    void position(float dt) override;
    void setCursorPos(POINT point) override;

    // Back-buffer pixels to the letterboxed picture's pixels, and back.
    static POINT toPicture(POINT backBuffer);
    static POINT toBackBuffer(POINT picture);

private:
    HWND window_;
};
