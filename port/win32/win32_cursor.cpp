// Cursors, icons, mouse capture and the cursor position over SDL2. The program's own
// resources (the animated cursor 201 and the icon 101) are drawn here at load time.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "port/win32/sdl_bridge.h"
#include "port/win32/win32_internal.h"
#include "port/win32/win32_system.h"

namespace {

// Keeps the current cursor, the mouse position, the capture window and the show count, and maps
// them onto SDL. LoadCursorW and LoadIconW build a Win32Cursor on the heap; SetCursor makes one
// current, and applyFrame hands its due frame to SDL. No timer runs here, so an animated cursor
// moves only while Win32AnimateCursor is called repeatedly. Screen positions are the common form:
// Win32NoteMousePosition and SetCursorPos store one, and GetCursorPos returns it without asking
// SDL.
HCURSOR g_current = nullptr;
// The cursor shows while this is 0 or more, so it starts out visible.
int g_displayCount = 0;
HWND g_capture = nullptr;
POINT g_mouse{0, 0};

constexpr int kOwnCursorId = 201;
constexpr int kOwnIconId = 101;
constexpr int kCursorFrames = 8;
constexpr Uint32 kCursorFrameMs = 90;

SDL_Surface* newSurface(int size) {
    return SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
}

// The pitch is in bytes and a pixel takes four, hence the division. Points outside the surface are
// dropped, so drawing code needs no bounds checks.
void putPixel(SDL_Surface* s, int x, int y, Uint32 argb) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = argb;
}

// The classic arrow outline, as rows of (first, last) columns, tip at the top left.
bool insideArrow(int x, int y, bool outline) {
    // Body: a triangle from the tip widening to 11 px at row 16, then the tail.
    if (y < 0) return false;
    if (y <= 16) {
        // Row 8 gives 8 * 11 / 16 + 1 = 6, so the body spans columns 0 to 5 and the outline test
        // accepts -1 to 6.
        int width = y * 11 / 16 + 1;
        int edge = outline ? 1 : 0;
        return x >= 0 - edge && x <= width - 1 + edge && (outline || x <= width - 1);
    }
    if (y <= 24) {
        // The tail is four columns wide and moves right one column every two rows: columns 4 to 7
        // on row 17, 7 to 10 on row 24.
        int from = 4 + (y - 17) / 2;
        return x >= from - (outline ? 1 : 0) && x <= from + 3 + (outline ? 1 : 0);
    }
    return false;
}

// One frame of the program's own cursor: a gold arrow with a light sweeping down it.
SDL_Surface* drawCursorFrame(int frame) {
    SDL_Surface* s = newSurface(32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    // The light's position runs from -4 in frame 0 to 22.25 in frame 7, so it enters before the
    // tip and travels down the diagonal.
    float sweep = static_cast<float>(frame) / kCursorFrames * 30.0f - 4.0f;
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The triangle's own border columns and the whole of row 16 are taken out of the body,
            // which leaves them to the dark edge. On row 8, columns 1 to 4 are gold while 0 and 5
            // are dark.
            bool body = insideArrow(x, y, false) && !(y <= 16 && (x == 0 || x == y * 11 / 16)) && y != 16;
            bool edge = insideArrow(x, y, true) && !body;
            if (body) {
                // Glow is 1 where the pixel's diagonal meets the sweep and fades to 0 at a
                // distance of 5. In frame 4 the sweep is 11, so pixels with x + y = 18 (10.8) get
                // 0.96.
                float glow = std::max(0.0f, 1.0f - std::fabs(static_cast<float>(x + y) * 0.6f - sweep) / 5.0f);
                int r = std::min(255, static_cast<int>(214 + 41 * glow));
                int g = std::min(255, static_cast<int>(160 + 90 * glow));
                int b = std::min(255, static_cast<int>(40 + 180 * glow));
                putPixel(s, x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
            } else if (edge) {
                putPixel(s, x, y, 0xFF2A1A08u);
            }
        }
    }
    return s;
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

HCURSOR makeOwnCursor() {
    auto* c = new Win32Cursor;
    for (int i = 0; i < kCursorFrames; ++i) {
        // A frame that fails is skipped and the later ones move up, so the first frameCount
        // entries are all usable.
        SDL_Surface* s = drawCursorFrame(i);
        if (!s) continue;
        // The hot spot (0, 0) is the arrow's tip. SDL keeps its own copy of the picture, so the
        // surface can be freed straight after.
        SDL_Cursor* frame = SDL_CreateColorCursor(s, 0, 0);
        SDL_FreeSurface(s);
        if (frame) c->frames[c->frameCount++] = frame;
    }
    // A video driver without cursors (a headless one) still gets the cursor object.
    c->frameMs = kCursorFrameMs;
    return c;
}

HCURSOR makeSystemCursor(int id) {
    SDL_SystemCursor kind;
    switch (id) {
    case 32512: kind = SDL_SYSTEM_CURSOR_ARROW; break;
    case 32513: kind = SDL_SYSTEM_CURSOR_IBEAM; break;
    case 32514: kind = SDL_SYSTEM_CURSOR_WAIT; break;
    case 32515: kind = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case 32516: kind = SDL_SYSTEM_CURSOR_SIZENS; break;  // no up arrow of its own
    case 32646: kind = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case 32648: kind = SDL_SYSTEM_CURSOR_NO; break;
    case 32649: kind = SDL_SYSTEM_CURSOR_HAND; break;
    case 32650: kind = SDL_SYSTEM_CURSOR_WAITARROW; break;
    case 32651: kind = SDL_SYSTEM_CURSOR_ARROW; break;  // no help cursor of its own
    default: return nullptr;
    }
    SDL_Cursor* cursor = SDL_CreateSystemCursor(kind);
    auto* c = new Win32Cursor;
    // A known id yields an object even when SDL makes no cursor; frameCount then stays 0 and
    // applyFrame does nothing.
    if (cursor) c->frames[c->frameCount++] = cursor;
    c->system = true;
    return c;
}

void applyFrame() {
    if (!g_current || g_current->frameCount == 0) return;
    int index = 0;
    // The frame follows SDL's global clock, not the moment the cursor was set. With 8 frames of 90
    // ms, tick 1000 gives 11 % 8 = frame 3.
    if (g_current->frameCount > 1 && g_current->frameMs > 0)
        index = static_cast<int>((SDL_GetTicks() / g_current->frameMs) % static_cast<Uint32>(g_current->frameCount));
    // Skipping an unchanged frame spares SDL a cursor update on each pump.
    if (SDL_GetCursor() != g_current->frames[index]) SDL_SetCursor(g_current->frames[index]);
}

// An integer resource id travels in the pointer value itself. A real string gives -1, which
// matches no id used here.
int resourceId(LPCWSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1;
}

}  // namespace

void Win32AnimateCursor() {
    if (g_current && g_current->frameCount > 1) applyFrame();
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
    // The cursor in use must be dropped first, or g_current would dangle and SDL would still show
    // a frame about to be freed.
    if (g_current == cursor) {
        g_current = nullptr;
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
    for (int i = 0; i < cursor->frameCount; ++i) SDL_FreeCursor(cursor->frames[i]);
    if (cursor->image) SDL_FreeSurface(cursor->image);
    delete cursor;
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    return DestroyCursor(icon);
}

// Ownership stays with the caller: the previous cursor is returned, not freed, so it can be put
// back later.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_current;
    g_current = cursor;
    if (cursor) applyFrame();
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
