#pragma once
// What the other port layers need of port/win32's SDL side.
#include <SDL.h>

#include "port/win32/win32_types.h"

// Starts SDL's video and event subsystems once for the process (true when they run).
bool Win32EnsureVideo();

// The SDL window behind a window handle (created with SDL_WINDOW_OPENGL), or null.
SDL_Window* Win32SdlWindow(HWND window);
HWND Win32WindowFromSdl(SDL_Window* window);

// A full-screen render device scales its picture of width x height into the window, keeping
// its shape and centring it; from then on the program sees that size as the client area and
// gets mouse positions in its pixels, as with a real display-mode change. 0 x 0 ends it.
void Win32SetLogicalClientSize(HWND window, int width, int height);
