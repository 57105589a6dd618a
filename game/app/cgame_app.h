#pragma once

// The game layer's own start, frame, render and shutdown, reached from the shell.
class CGameApp {
public:
    static void Init();
    static void Tick(float dt);
    static void Shutdown();

    // Shows the main window with the program's icon, its client area 1024 x 768 and
    // centred in the desktop work area.
    static void ShowMainWindow();

    // The window's close button: asks the quit question when the message box exists
    // (true), else false and the window closes by itself.
    static bool AskQuitQuestion();
};
