#pragma once
// What the other port layers need of port/win32's SDL side.
#include <SDL.h>

#include "port/win32/win32_types.h"

// Starts SDL's video and event subsystems once for the process (true when they run).
bool Win32EnsureVideo();

// The SDL window behind a window handle (created with SDL_WINDOW_OPENGL), or null.
SDL_Window* Win32SdlWindow(HWND window);
HWND Win32WindowFromSdl(SDL_Window* window);

// A full-screen render device stretches its picture of width x height over the whole window;
// from then on the program sees that size as the client area and gets mouse positions in its
// pixels, as with a real display-mode change. 0 x 0 ends it.
void Win32SetLogicalClientSize(HWND window, int width, int height);

// Puts the window's SDL window on the whole display (SDL desktop full screen), or back.
void Win32SetFullScreen(HWND window, bool on);

// Test hook: the display size and desktop work area the program sees (GetSystemMetrics,
// SPI_GETWORKAREA); a full-screen window then takes that size, as no such display exists.
// A width or height of 0 goes back to the real display.
void Win32SetTestDisplay(int width, int height, RECT workArea);

// The render device draws a frame (from BeginScene to EndScene). The program's own cursor 201
// set meanwhile is blank over its windows, since the program draws its pointer into that
// frame; set at any other time it is the system arrow.
void Win32SetDrawingFrame(bool drawing);

// Test hook: what the pointer shows over the program's windows: 0 blank, else the number of the
// system cursor shown (32512 the arrow); -1 while no cursor is set.
int Win32ShownCursorForTesting();
