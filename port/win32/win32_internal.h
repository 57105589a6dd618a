#pragma once
// Shared state of port/win32's own source files.
#include <SDL.h>

#include <string>

#include "port/win32/win32_window.h"

struct Win32Class {
    WNDCLASSEXW description{};
    std::u16string name;
};

struct Win32Window {
    SDL_Window* sdl = nullptr;
    Win32Class* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    bool visible = false;
    bool minimised = false;
    bool destroying = false;
    // While the render device shows a full-screen picture scaled into the window, the program
    // sees the picture's size as its client area (0 when none is set).
    int logicalWidth = 0;
    int logicalHeight = 0;
};

struct Win32Cursor {
    SDL_Cursor* shape = nullptr;   // null where the video driver has no cursors
    int id = 0;                    // the system cursor's number (IDC_...)
    // The program's own cursor 201: the arrow as its shape, and blank while the program draws
    // its own pointer.
    bool own = false;
    SDL_Cursor* blank = nullptr;
    SDL_Surface* image = nullptr;  // icons keep their picture for SDL_SetWindowIcon
};

bool Win32IsLive(HWND window);
std::string Win32Narrow(LPCWSTR text);
std::u16string Win32Wide(const char* text);

// The client size the program sees, and the conversions between SDL's window coordinates
// and client coordinates (they differ only while a logical client size is set).
void Win32ClientSize(HWND window, int* width, int* height);
void Win32WindowToClient(HWND window, int* x, int* y);
void Win32ClientToWindow(HWND window, int* x, int* y);

// The display connection of each new SDL window is watched (X11; elsewhere nothing to do):
// once it breaks, Win32DisplayLost is true for the rest of the run, the pump tells the main
// window the session ends, and nothing that would wait on the display is sent to SDL.
void Win32WatchDisplay(SDL_Window* window);
bool Win32DisplayLost();

// Cursor side, called from the message pump: the pointer follows the program's activation.
void Win32RefreshCursor();
void Win32NoteMousePosition(HWND window, int x, int y);
