// Cursors, icons, mouse capture and the cursor position over SDL2. The program's own
// resources are made here at load time: the icon 101 is drawn in code; the cursor 201 is the
// pointer of a program that draws its own: blank over its window while it does, the system
// arrow while it does not.
#include <SDL.h>

#include "port/win32/sdl_bridge.h"
#include "port/win32/win32_internal.h"
#include "port/win32/win32_system.h"

namespace {

HCURSOR g_current = nullptr;
int g_displayCount = 0;
HWND g_capture = nullptr;
POINT g_mouse{0, 0};
// A frame is being drawn (between the render device's BeginScene and EndScene).
bool g_drawingFrame = false;
// The program's own cursor was last set while a frame was drawn: the program draws its own
// pointer into its frames, so the system's must not show on top of it.
bool g_ownCursorBlank = false;
int g_shownLook = -1;

constexpr int kOwnCursorId = 201;
constexpr int kOwnIconId = 101;
constexpr int kArrowId = 32512;

SDL_Surface* newSurface(int size) {
    return SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
}

// The pitch is in bytes and a pixel takes four, hence the division. Points outside the surface are
// dropped, so drawing code needs no bounds checks.
void putPixel(SDL_Surface* s, int x, int y, Uint32 argb) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = argb;
}

// The window icon: a crescent moon over a woven band.
SDL_Surface* drawIcon() {
    SDL_Surface* s = newSurface(32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float dx = x - 15.5f, dy = y - 13.5f;
            float ex = x - 20.5f, ey = y - 10.5f;
            // The crescent is one disc minus a second one shifted up and right. Pixel (8, 14) has
            // squared distances 56.5 and 168.5 and is drawn; pixel (20, 10) has 32.5 and 0.5 and
            // is cut out.
            bool moon = dx * dx + dy * dy < 110.0f && ex * ex + ey * ey > 80.0f;
            // Blocks three pixels wide swap between drawn and clear on each row: columns 0 to 2
            // are drawn on row 26, columns 3 to 5 on row 25.
            bool band = y >= 25 && y <= 29 && ((x / 3 + y) % 2 == 0);
            if (moon) putPixel(s, x, y, 0xFFF2D27Au);
            else if (band) putPixel(s, x, y, 0xFF6A4CC8u);
        }
    }
    return s;
}

SDL_SystemCursor systemKind(int id, bool* known) {
    *known = true;
    switch (id) {
    case 32512: return SDL_SYSTEM_CURSOR_ARROW;
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32516: return SDL_SYSTEM_CURSOR_SIZENS;  // no up arrow of its own
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    case 32651: return SDL_SYSTEM_CURSOR_ARROW;  // no help cursor of its own
    default: *known = false; return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// A video driver without cursors (a headless one) still gets the cursor objects.
HCURSOR makeSystemCursor(int id) {
    bool known = false;
    const SDL_SystemCursor kind = systemKind(id, &known);
    if (!known) return nullptr;
    auto* c = new Win32Cursor;
    c->shape = SDL_CreateSystemCursor(kind);
    c->id = id;
    return c;
}

HCURSOR makeOwnCursor() {
    HCURSOR c = makeSystemCursor(kArrowId);
    c->own = true;
    if (SDL_Surface* s = newSurface(1)) {
        SDL_FillRect(s, nullptr, 0);
        c->blank = SDL_CreateColorCursor(s, 0, 0);
        SDL_FreeSurface(s);
    }
    return c;
}

// Shows the current cursor: the own cursor blank while the program draws its pointer and one
// of its windows is active (an inactive window draws no frames, so its pointer would vanish).
void applyCursor() {
    if (!g_current) return;
    const bool blank = g_current->own && g_ownCursorBlank && GetActiveWindow() != nullptr;
    g_shownLook = blank ? 0 : g_current->id;
    SDL_Cursor* shape = blank ? g_current->blank : g_current->shape;
    if (shape && SDL_GetCursor() != shape) SDL_SetCursor(shape);
}

// An integer resource id travels in the pointer value itself. A real string gives -1, which
// matches no id used here.
int resourceId(LPCWSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1;
}

}  // namespace

void Win32RefreshCursor() {
    applyCursor();
}

void Win32SetDrawingFrame(bool drawing) {
    g_drawingFrame = drawing;
}

int Win32ShownCursorForTesting() {
    return g_shownLook;
}

void Win32NoteMousePosition(HWND window, int x, int y) {
    POINT p{x, y};
    // With a window the point is in its client coordinates; with null it is taken as a screen
    // point already.
    if (window) ClientToScreen(window, &p);
    g_mouse = p;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (!instance || resourceId(name) != kOwnIconId) return nullptr;
    SDL_Surface* image = drawIcon();
    if (!image) return nullptr;
    // An icon is a Win32Cursor with a picture and no frames, which is why DestroyIcon can pass it
    // to DestroyCursor.
    auto* icon = new Win32Cursor;
    icon->image = image;
    return icon;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    if (!Win32EnsureVideo()) return nullptr;
    int id = resourceId(name);
    // An instance selects the program's own resources, null the system's. Each successful load
    // makes a new object that the caller has to destroy.
    if (instance) return id == kOwnCursorId ? makeOwnCursor() : nullptr;
    return makeSystemCursor(id);
}

BOOL DestroyCursor(HCURSOR cursor) {
    if (!cursor) return FALSE;
    if (g_current == cursor) {
        g_current = nullptr;
        g_shownLook = -1;
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
    if (cursor->shape) SDL_FreeCursor(cursor->shape);
    if (cursor->blank) SDL_FreeCursor(cursor->blank);
    if (cursor->image) SDL_FreeSurface(cursor->image);
    delete cursor;
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    return DestroyCursor(icon);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_current;
    g_current = cursor;
    if (cursor && cursor->own) g_ownCursorBlank = g_drawingFrame;
    applyCursor();
    return previous;
}

HCURSOR GetCursor() {
    return g_current;
}

int ShowCursor(BOOL show) {
    // Calls nest: after two hides the count is -2, and it takes two shows to reach 0 and make the
    // cursor visible.
    g_displayCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_displayCount;
}

HWND SetCapture(HWND window) {
    HWND previous = g_capture;
    // A dead window leaves the existing capture in place.
    if (!Win32IsLive(window)) return previous;
    g_capture = window;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture() {
    g_capture = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND GetCapture() {
    // A capture window destroyed in the meantime reads as no capture.
    return Win32IsLive(g_capture) ? g_capture : nullptr;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = g_mouse;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Stored before SDL is involved, so GetCursorPos returns the new point at once, even without
    // video.
    g_mouse = POINT{x, y};
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return TRUE;
    SDL_Window* focus = SDL_GetMouseFocus();
    if (!focus) focus = SDL_GetKeyboardFocus();
    HWND w = Win32WindowFromSdl(focus);
    if (w && w->sdl) {
        POINT p{x, y};
        ScreenToClient(w, &p);
        // SDL warps in its own window coordinates, which differ from client ones under a logical
        // size, so this conversion must follow ScreenToClient.
        Win32ClientToWindow(w, &p.x, &p.y);
        SDL_WarpMouseInWindow(w->sdl, p.x, p.y);
    } else {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!Win32IsLive(window) || !point) return FALSE;
    int x = 0, y = 0;
    // Without an SDL window the origin stays (0, 0) and the point is unchanged.
    if (window->sdl) SDL_GetWindowPosition(window->sdl, &x, &y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!Win32IsLive(window) || !point) return FALSE;
    int x = 0, y = 0;
    if (window->sdl) SDL_GetWindowPosition(window->sdl, &x, &y);
    // The inverse of ScreenToClient: with the window at (100, 50), client point (10, 20) becomes
    // (110, 70).
    point->x += x;
    point->y += y;
    return TRUE;
}

// Bit 0: the key's toggle state (caps lock, num lock); bit 15: held down.
SHORT GetKeyState(int virtualKey) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    SDL_Keymod mod = SDL_GetModState();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b]; };
    SHORT result = 0;
    switch (virtualKey) {
    case VK_CAPITAL:
        if (mod & KMOD_CAPS) result |= 1;
        // Bit 15 is the sign bit of a SHORT, so a held key makes the result negative.
        if (keys[SDL_SCANCODE_CAPSLOCK]) result |= static_cast<SHORT>(0x8000);
        break;
    case VK_NUMLOCK:
        if (mod & KMOD_NUM) result |= 1;
        break;
    case VK_SHIFT:
        if (held(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT)) result |= static_cast<SHORT>(0x8000);
        break;
    case VK_CONTROL:
        if (held(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL)) result |= static_cast<SHORT>(0x8000);
        break;
    case VK_MENU:
        if (held(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT)) result |= static_cast<SHORT>(0x8000);
        break;
    default: break;
    }
    return result;
}
