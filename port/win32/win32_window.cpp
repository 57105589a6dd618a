// Windows, window classes and the message queue over SDL2. Every SDL event becomes the
// Win32 message a Windows program would see, queued in arrival order for PeekMessageW.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "port/win32/sdl_bridge.h"
#include "port/win32/win32_internal.h"
#include "port/win32/win32_system.h"
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The Clang test is
// nested because a compiler without __has_feature could not parse it in the same condition.
#define NL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NL_LEAK_CHECKS 1
#endif
#endif
#ifndef NL_LEAK_CHECKS
#define NL_LEAK_CHECKS 0
#endif
#if NL_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Allocations made while one lives are not reported as leaks (in sanitizer builds only).
struct LeakCheckPause {
#if NL_LEAK_CHECKS
    // The pause covers the calling thread and ends with the scope, so an early return cannot leave
    // leak checking switched off.
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    LeakCheckPause() {}
    ~LeakCheckPause() {}
#endif
};


// Windows hold plain pointers to their class, so each class is allocated on its own: the table may
// grow or move its entries without moving the classes.
std::vector<std::unique_ptr<Win32Class>>& classes() {
    static std::vector<std::unique_ptr<Win32Class>> table;
    return table;
}

// Windows in order of creation. A handle counts as live exactly while it is in this list, so
// CreateWindowExW must add it before the first message and DestroyWindow takes it out after the
// last.
std::vector<HWND>& liveWindows() {
    static std::vector<HWND> windows;
    return windows;
}

// Holds posted messages and translated SDL events together, so the two keep their order relative
// to each other.
std::deque<MSG>& queue() {
    static std::deque<MSG> q;
    return q;
}

HWND g_active = nullptr;
HWND g_focus = nullptr;
// True between the WM_ACTIVATEAPP that reports TRUE and the one that reports FALSE. It keeps a
// switch between two windows of the program from being reported as a switch of programs.
bool g_appActive = false;
// The quit request is a flag and not a queue entry, so PeekMessageW can hold WM_QUIT back until
// the other messages have been taken.
bool g_quitPosted = false;
int g_quitCode = 0;

// A null name matches nothing. Only ASCII letters are folded: "Main" equals "MAIN", while units
// from 128 up must be identical.
bool sameName(const std::u16string& a, LPCWSTR b) {
    if (!b) return false;
    size_t n = 0;
    while (b[n]) ++n;
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        // Class names compare without case, as on Windows.
        if (x < 128 && y < 128 && std::tolower(x) == std::tolower(y)) continue;
        if (x != y) return false;
    }
    return true;
}

Win32Class* findClass(LPCWSTR name) {
    for (auto& c : classes())
        if (sameName(c->name, name)) return c.get();
    return nullptr;
}

// Time and cursor position are those of the moment of posting, not of the moment the message is
// read. With front set, the message overtakes everything already waiting; TranslateMessage needs
// this.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool front = false) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    POINT pt{0, 0};
    GetCursorPos(&pt);
    m.pt = pt;
    if (front) queue().push_front(m);
    else queue().push_back(m);
}

HWND topLevelOf(HWND w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// Gives the oldest top-level window. One that is being destroyed is passed over, because its
// queued messages would be thrown away with it.
HWND firstTopLevel() {
    for (HWND w : liveWindows())
        if (!w->parent && !w->destroying) return w;
    return nullptr;
}

// Activation changes made by the program itself are sent at once; those that come from the
// desktop are queued in order with the input around them.
void deliver(bool queued, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (queued) post(window, message, wParam, lParam);
    else SendMessageW(window, message, wParam, lParam);
}

// The order is fixed: the old window learns that it is inactive, the program that it is in front,
// then the new window that it is active. Activating the window that is already active does
// nothing, so the SDL focus event that follows ShowWindow brings no second set of messages.
void activate(HWND window, bool queued = false) {
    if (!window || g_active == window) return;
    HWND previous = g_active;
    if (previous && Win32IsLive(previous)) deliver(queued, previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    if (!g_appActive) {
        g_appActive = true;
        deliver(queued, window, WM_ACTIVATEAPP, TRUE, 0);
    }
    // Set before the message goes out, so a handler that asks GetActiveWindow already sees the new
    // window.
    g_active = window;
    deliver(queued, window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    // A handler may have activated another window or set the focus itself, so both are checked
    // again. For queued changes the focus moves later, when DefWindowProcW handles the
    // WM_ACTIVATE.
    if (!queued && g_active == window && g_focus != window) SetFocus(window);
}

void deactivate(HWND window, bool queued = false) {
    if (!window || g_active != window) return;
    // Cleared before any message is sent, so a handler that hides or destroys the window comes
    // back here and returns at once. The keyboard focus is left alone; DestroyWindow clears that
    // itself.
    g_active = nullptr;
    deliver(queued, window, WM_ACTIVATE, WA_INACTIVE, 0);
    if (g_appActive) {
        g_appActive = false;
        deliver(queued, window, WM_ACTIVATEAPP, FALSE, 0);
    }
}

// Reads SDL's current state, which is the state when the event is translated. Left button and
// Shift held give MK_LBUTTON | MK_SHIFT.
WPARAM mouseKeyState() {
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    WPARAM mk = 0;
    if (buttons & SDL_BUTTON_LMASK) mk |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) mk |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) mk |= MK_MBUTTON;
    if (buttons & SDL_BUTTON_X1MASK) mk |= MK_XBUTTON1;
    if (buttons & SDL_BUTTON_X2MASK) mk |= MK_XBUTTON2;
    if (mod & KMOD_SHIFT) mk |= MK_SHIFT;
    if (mod & KMOD_CTRL) mk |= MK_CONTROL;
    return mk;
}

struct KeyMap {
    SDL_Keycode key;
    int vk;
};

// Looked up by keycode, which follows the user's keyboard layout. Left and right modifiers share
// one virtual key, and the keypad's Enter counts as Return.
const KeyMap kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_CLEAR, VK_CLEAR}, {SDLK_RETURN, VK_RETURN},
    {SDLK_PAUSE, VK_PAUSE}, {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END}, {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN}, {SDLK_RGUI, VK_RWIN}, {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU},
    {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3}, {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// The fallback for layouts whose punctuation keys carry other characters: it goes by the key's
// place on the keyboard. On a German layout the key with ö has no entry in kKeys, but it sits
// where the semicolon is and so becomes VK_OEM_1.
const struct {
    SDL_Scancode scan;
    int vk;
} kScans[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS}, {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// Letters, digits, function keys and keypad digits are runs in both numberings, so an offset is
// enough: SDLK_c gives 'A' + 2, which is 'C'. F13 to F24 and keypad 0 are treated apart because
// SDL does not number them next to their neighbours. The layout's keycode is tried before the
// key's position; 0 means no match, and translateKey drops the event.
int virtualKeyOf(const SDL_Keysym& sym) {
    SDL_Keycode k = sym.sym;
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (k >= SDLK_F13 && k <= SDLK_F24) return VK_F1 + 12 + (k - SDLK_F13);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
    if (k == SDLK_KP_0) return VK_NUMPAD0;
    for (const KeyMap& m : kKeys)
        if (m.key == k) return m.vk;
    for (const auto& m : kScans)
        if (m.scan == sym.scancode) return m.vk;
    return 0;
}

// An event whose window is unknown goes to the first top-level window instead of being lost. The
// result is null only when there is no such window either.
HWND windowOfId(Uint32 id) {
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    HWND w = sdl ? Win32WindowFromSdl(sdl) : nullptr;
    return w ? w : firstTopLevel();
}

void translateKey(const SDL_KeyboardEvent& e) {
    // The focus window comes first because SDL knows just the top-level windows; this is how a
    // child window gets its keys.
    HWND target = g_focus && Win32IsLive(g_focus) ? g_focus : windowOfId(e.windowID);
    if (!target) return;
    int vk = virtualKeyOf(e.keysym);
    if (vk == 0) return;
    bool down = e.type == SDL_KEYDOWN;
    SDL_Keymod mod = SDL_GetModState();
    // The Alt key itself counts as Alt even when the modifier state no longer shows it, as on its
    // own release, so its key-up is still a system message.
    bool alt = (mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // Alt alone makes a system key. Ctrl with Alt stays an ordinary key, as AltGr is reported that
    // way on Windows, and F10 is a system key without any modifier.
    bool sys = (alt && !(mod & KMOD_CTRL)) || vk == VK_F10;
    // Builds the Win32 key data: repeat count 1 in the low word, the scan code in bits 16 to 23,
    // Alt in bit 29, "was down before" in bit 30 and "released" in bit 31. The scan code is SDL's
    // number, not that of a PC keyboard. Releasing A, which is 4 in SDL, gives 0xC0040001.
    LPARAM lp = 1 | (static_cast<LPARAM>(e.keysym.scancode & 0xFF) << 16);
    if (alt) lp |= 1 << 29;
    if (down && e.repeat) lp |= 1 << 30;
    // A released key was down before, so both bits are set. The shift is done in long long because
    // bit 31 of an int is its sign.
    if (!down) lp |= (1LL << 30) | (1LL << 31);
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    post(target, message, static_cast<WPARAM>(vk), lp);
}

void translateText(const SDL_TextInputEvent& e) {
    HWND target = g_focus && Win32IsLive(g_focus) ? g_focus : windowOfId(e.windowID);
    if (!target) return;
    // The text is sent in UTF-16 units, so a character above U+FFFF arrives as two WM_CHAR
    // messages, high surrogate first.
    for (char16_t unit : Win32Wide(e.text)) post(target, WM_CHAR, unit, 1);
}

void translateButton(const SDL_MouseButtonEvent& e) {
    // SDL also makes mouse events out of touches; those carry this id and are left out, here and
    // for motion and wheel.
    if (e.which == SDL_TOUCH_MOUSEID) return;
    // A window that has captured the mouse gets the button even when the pointer is over another
    // window.
    HWND target = GetCapture();
    if (!target) target = windowOfId(e.windowID);
    if (!target) return;
    HWND from = windowOfId(e.windowID);
    // SDL gives the position in the window the event came from. It is first scaled to that
    // window's logical client size and noted there, and only then converted for the target.
    POINT pt{e.x, e.y};
    Win32WindowToClient(from, &pt.x, &pt.y);
    Win32NoteMousePosition(from, pt.x, pt.y);
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // SDL counts clicks in a row, and each even one is a double click: four quick presses give
    // down, double, down, double. A class without CS_DBLCLKS gets plain presses throughout.
    bool dbl = down && e.clicks >= 2 && (e.clicks % 2) == 0 && target->windowClass &&
               (target->windowClass->description.style & CS_DBLCLKS);
    // Client positions of two windows have no common origin, so the point goes through screen
    // coordinates.
    if (from != target) {
        ClientToScreen(from, &pt);
        ScreenToClient(target, &pt);
    }
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    UINT message = 0;
    WPARAM wp = mouseKeyState();
    switch (e.button) {
    case SDL_BUTTON_LEFT: message = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: message = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: message = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
        message = down ? (dbl ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
        // Both extra buttons share one message; the high word says which one it was, and the low
        // word keeps the held keys and buttons.
        wp = MAKEWPARAM(LOWORD(wp), e.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2);
        break;
    default: return;
    }
    post(target, message, wp, lp);
}

void translateWheel(const SDL_MouseWheelEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    HWND target = windowOfId(e.windowID);
    if (!target) return;
    // With a flipped direction, as natural scrolling reports it, SDL's values have the opposite
    // sign, so they are turned back.
    float sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // The precise value is preferred because it keeps the fractions of a smooth wheel or touchpad.
    // A zero there falls back to the whole steps.
    float y = e.preciseY != 0.0f ? e.preciseY : static_cast<float>(e.y);
    float x = e.preciseX != 0.0f ? e.preciseX : static_cast<float>(e.x);
    POINT pt{0, 0};
    GetCursorPos(&pt);
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point is
    // not converted to the client area.
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    WPARAM mk = mouseKeyState();
    // A full step is WHEEL_DELTA, 120, so a quarter step becomes 30. A movement that rounds to 0
    // posts nothing.
    int dy = static_cast<int>(std::lround(sign * y * WHEEL_DELTA));
    int dx = static_cast<int>(std::lround(sign * x * WHEEL_DELTA));
    if (dy != 0) post(target, WM_MOUSEWHEEL, MAKEWPARAM(mk, dy), lp);
    if (dx != 0) post(target, WM_MOUSEHWHEEL, MAKEWPARAM(mk, dx), lp);
}

void translateWindowEvent(const SDL_WindowEvent& e) {
    SDL_Window* sdl = SDL_GetWindowFromID(e.windowID);
    HWND w = sdl ? Win32WindowFromSdl(sdl) : nullptr;
    if (!w) return;
    int cw = 0, ch = 0;
    // This is the logical size while one is set, so a program that chose its own picture size is
    // not told the desktop window's size in WM_SIZE.
    Win32ClientSize(w, &cw, &ch);
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: post(w, WM_CLOSE, 0, 0); break;
    // Queued, so that the activation stays in its place among the keys and clicks around it.
    case SDL_WINDOWEVENT_FOCUS_GAINED: activate(w, true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: deactivate(w, true); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The state changes at once while its message waits in the queue, so IsIconic can be ahead
        // of the WM_SIZE the program has yet to read.
        w->minimised = true;
        post(w, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        w->minimised = false;
        post(w, WM_SIZE, e.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(cw, ch));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Size changes are ignored while minimised, since WM_SIZE with SIZE_RESTORED would tell
        // the program that it is visible again.
        if (!w->minimised) post(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
        break;
    case SDL_WINDOWEVENT_MOVED: post(w, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2)); break;
    case SDL_WINDOWEVENT_EXPOSED: post(w, WM_PAINT, 0, 0); break;
    default: break;
    }
}

// The program is told once that the session ends when the display has gone, as at a logoff.
void noteLostDisplay() {
    // Set only once a window exists to receive the message; until then each pump tries again.
    static bool told = false;
    if (told || !Win32DisplayLost()) return;
    HWND main = firstTopLevel();
    if (!main) return;
    told = true;
    post(main, WM_ENDSESSION, TRUE, 0);
}

// SDL is done with when the process ends, unless the display has gone: ending SDL then
// would wait on it for ever (hiding a window waits for the server to confirm it).
void quitSdl() {
    if (!Win32DisplayLost()) SDL_Quit();
}

// Empties SDL's event queue into ours. PeekMessageW runs it on every call, so a program gets input
// only as long as it keeps peeking.
void pumpSdl() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    noteLostDisplay();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: {
            // A quit request from the system (SIGINT, SIGTERM, the session ending) is not the
            // window's close button: the program is told the session ends, as at a logoff.
            HWND main = firstTopLevel();
            if (main) post(main, WM_ENDSESSION, TRUE, 0);
            break;
        }
        case SDL_WINDOWEVENT: translateWindowEvent(e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: translateKey(e.key); break;
        case SDL_TEXTINPUT: translateText(e.text); break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            HWND w = windowOfId(e.motion.windowID);
            POINT at{e.motion.x, e.motion.y};
            Win32WindowToClient(w, &at.x, &at.y);
            // The position is noted against the window under the pointer, before the conversion
            // for a capturing window below.
            Win32NoteMousePosition(w, at.x, at.y);
            HWND target = GetCapture() ? GetCapture() : w;
            if (target) {
                POINT pt = at;
                if (target != w) {
                    ClientToScreen(w, &pt);
                    ScreenToClient(target, &pt);
                }
                post(target, WM_MOUSEMOVE, mouseKeyState(), MAKELPARAM(pt.x, pt.y));
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: translateButton(e.button); break;
        case SDL_MOUSEWHEEL: translateWheel(e.wheel); break;
        default: break;
        }
    }
    // Done once for each pump, after the last motion event, and not for every event.
    Win32RefreshCursor();
}

// A null window accepts messages for any window. A range of 0 to 0 means no filter; otherwise both
// ends are included.
bool matches(const MSG& m, HWND window, UINT first, UINT last) {
    if (window && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

}  // namespace

// May be called any number of times; while video is running it returns at once. The hints stand
// before the start of SDL so that they are in force from the first window on.
bool Win32EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Only a system quit request (or a signal) raises SDL_QUIT; window closes arrive per window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings a window to the front also reaches the program as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A full-screen window stays where it is when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The screen saver stays the system's business until a program asks otherwise
    // (SetThreadExecutionState), as on Windows.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // SDL unloads the GL library with its last GL window; one load of our own keeps it for
    // the process, as a loaded d3d8.dll stays loaded. Without GL, windows are made without it.
    {
        // SDL keeps its GL driver state for as long as the library stays loaded, which is
        // the life of the process: the leak checker ignores what this one load allocates.
        LeakCheckPause pause;
        SDL_GL_LoadLibrary(nullptr);
    }
    // Video can be started more than once in a process, but the exit handler must be registered
    // just once.
    static bool atExit = false;
    if (!atExit) {
        atExit = true;
        std::atexit(quitSdl);
    }
    return true;
}

// Null for a handle that is not live and also for a child window, which has no SDL window of its
// own.
SDL_Window* Win32SdlWindow(HWND window) {
    return Win32IsLive(window) ? window->sdl : nullptr;
}

HWND Win32WindowFromSdl(SDL_Window* window) {
    if (!window) return nullptr;
    for (HWND w : liveWindows())
        if (w->sdl == window) return w;
    return nullptr;
}

// Compares addresses and reads nothing through the handle, so it can be asked about a window that
// has already been deleted. The other functions rely on this before they touch a window.
bool Win32IsLive(HWND window) {
    if (!window) return false;
    auto& live = liveWindows();
    return std::find(live.begin(), live.end(), window) != live.end();
}

// Turns UTF-16 into UTF-8; null gives an empty string. An unpaired surrogate is written as three
// bytes, which Win32Wide turns back into the same unit.
std::string Win32Narrow(LPCWSTR text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) {
        uint32_t c = *text;
        // Looking one unit ahead stays inside the text, as the next unit is at worst the closing
        // zero. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Win32Wide(const char* text) {
    std::u16string out;
    if (!text) return out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t c = *s;
        // The first byte tells how many bytes follow, and the mask on the next line keeps its
        // share of the value. C3 A9 has one more byte: 3 shifted by 6, with 0x29 added, is 0xE9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        ++s;
        // Stops at the first byte that does not continue the character. The closing zero is such a
        // byte, so a character cut off at the end does not lead past the text.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s) c = (c << 6) | (*s & 0x3F);
        if (c >= 0x10000) {
            // Splits the value into two surrogates of 10 bits each: 0x1F600 becomes 0xF600, then
            // D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Class names are unique without regard to case. The window procedure is required here, because
// CreateWindowExW copies it into each window of the class.
ATOM RegisterClassExW(const WNDCLASSEXW* description) {
    if (!description || !description->lpszClassName || !description->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (findClass(description->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<Win32Class>();
    c->description = *description;
    // The name is copied and the stored description pointed at the copy, so the caller's string
    // may go away after registration.
    for (LPCWSTR p = description->lpszClassName; *p; ++p) c->name += *p;
    c->description.lpszClassName = c->name.c_str();
    classes().push_back(std::move(c));
    // Counting from 0xC001 up keeps the result different from 0, which means failure.
    return static_cast<ATOM>(0xC000 + classes().size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto& table = classes();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!sameName((*it)->name, className)) continue;
        // Each window points to its class, so the class has to stay until the last of its windows
        // is destroyed.
        for (HWND w : liveWindows())
            if (w->windowClass == it->get()) return FALSE;
        table.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* description) {
    Win32Class* c = findClass(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The class name in the copy points into the table's entry, so it is good only until the class
    // is unregistered.
    if (description) *description = c->description;
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    Win32Class* c = findClass(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    auto* w = new Win32Window;
    w->windowClass = c;
    w->proc = c->description.lpfnWndProc;
    // Visibility is kept in a field of its own that ShowWindow changes; GetWindowLongPtrW adds the
    // bit again when asked for the style.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = Win32IsLive(parent) ? parent : nullptr;
    w->menu = menu;
    // Only windows without WS_CHILD get an SDL window. A child exists just as state here, and so
    // works without a display.
    if (!(style & WS_CHILD)) {
        if (!Win32EnsureVideo()) {
            delete w;
            return nullptr;
        }
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
        std::string title = Win32Narrow(windowName);
        // SDL gets at least one pixel each way. If a window with GL cannot be made, a second
        // attempt goes without it, and only when that fails too does the call fail.
        w->sdl = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
        if (!w->sdl)
            w->sdl = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags & ~SDL_WINDOW_OPENGL);
        if (!w->sdl) {
            delete w;
            return nullptr;
        }
        Win32WatchDisplay(w->sdl);
        if (c->description.hIcon && c->description.hIcon->image) SDL_SetWindowIcon(w->sdl, c->description.hIcon->image);
    }
    // Must come before the first message: SendMessageW ignores a handle that is not in the list,
    // so WM_NCCREATE would return 0 and look like a refusal.
    liveWindows().push_back(w);

    // Hands the caller's own values to the handlers, with WS_VISIBLE still in the style and param
    // untouched. It lives on the stack, so a handler must not keep the pointer.
    CREATESTRUCTW cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = w->parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A handler refuses the window by returning 0 here or -1 from WM_CREATE. DestroyWindow then
    // does the cleaning up, so the window still sees WM_DESTROY and WM_NCDESTROY.
    if (!SendMessageW(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(w);
        return nullptr;
    }
    if (SendMessageW(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    // Shown last, so the program has handled WM_CREATE before it gets any activation or focus
    // message.
    if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
    return w;
}

BOOL DestroyWindow(HWND window) {
    if (!Win32IsLive(window) || window->destroying) return FALSE;
    // Makes a second DestroyWindow from inside one of the handlers below return FALSE instead of
    // deleting the window twice.
    window->destroying = true;
    for (HWND child : std::vector<HWND>(liveWindows()))
        if (child->parent == window) DestroyWindow(child);
    if (GetCapture() == window) ReleaseCapture();
    if (g_active == window) deactivate(window);
    if (g_focus == window) g_focus = nullptr;
    // Both messages are sent while the window is still in the list, as SendMessageW would drop
    // them afterwards. Fields such as the user data can still be read in these handlers.
    SendMessageW(window, WM_DESTROY, 0, 0);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    auto& live = liveWindows();
    live.erase(std::remove(live.begin(), live.end(), window), live.end());
    auto& q = queue();
    // Messages still waiting for the window go with it, so PeekMessageW does not hand out a handle
    // that has been deleted.
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == window; }), q.end());
    // SDL hides a window before it destroys it and waits for the display to confirm that.
    if (window->sdl && !Win32DisplayLost()) SDL_DestroyWindow(window->sdl);
    delete window;
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return Win32IsLive(window) ? TRUE : FALSE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Lets CreateWindowExW go on; the 0 of the default case would cancel the window.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ACTIVATE:
        // This is where an activation that came from the desktop moves the keyboard focus. A
        // window procedure that handles WM_ACTIVATE without passing it on has to call SetFocus
        // itself.
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(window);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command for itself, so they are masked off before
        // the comparison.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close, as the system menu does.
        if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessageW(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SETTEXT: {
        if (window && window->sdl) SDL_SetWindowTitle(window->sdl, Win32Narrow(reinterpret_cast<LPCWSTR>(lParam)).c_str());
        return TRUE;
    }
    default: return 0;
    }
}

namespace {

// Showing or hiding an SDL window waits for the display to confirm it: after the display
// has gone, the window keeps only its state here.
bool reachable(HWND window) {
    return window->sdl && !Win32DisplayLost();
}

}  // namespace

BOOL ShowWindow(HWND window, int command) {
    // The result tells whether the window was visible before, not whether the call worked; a dead
    // handle also gives FALSE.
    if (!Win32IsLive(window)) return FALSE;
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        window->visible = false;
        if (reachable(window)) SDL_HideWindow(window->sdl);
        if (g_active == window) deactivate(window);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        window->visible = true;
        if (reachable(window)) {
            SDL_ShowWindow(window->sdl);
            SDL_MinimizeWindow(window->sdl);
        }
        // A window that is already minimised gets no second WM_SIZE from this call.
        if (!window->minimised) {
            window->minimised = true;
            SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        break;
    default:
        window->visible = true;
        if (reachable(window)) {
            SDL_ShowWindow(window->sdl);
            // SDL's restore would also undo a maximised window, so it is called only for a
            // minimised one or when SW_RESTORE asks for it.
            if (window->minimised || command == SW_RESTORE) SDL_RestoreWindow(window->sdl);
        }
        if (window->minimised) {
            // Cleared before WM_SIZE is sent, so a handler that asks IsIconic gets the new answer.
            window->minimised = false;
            RECT r{};
            GetClientRect(window, &r);
            SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
        }
        // Showing a top-level window of the foreground program activates it.
        if (!window->parent) activate(window);
        break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    // Forces no painting: WM_PAINT is posted when SDL reports the window exposed.
    return Win32IsLive(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    return Win32IsLive(window) && window->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    return Win32IsLive(window) && window->minimised ? TRUE : FALSE;
}

// The port reports no non-client frame: the window rectangle is the client rectangle, and
// the desktop's window manager draws its decorations outside it.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    if (!Win32IsLive(window)) return FALSE;
    if (window->sdl) {
        SDL_SetWindowSize(window->sdl, std::max(width, 1), std::max(height, 1));
        SDL_SetWindowPosition(window->sdl, x, y);
    }
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(x, y));
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    if (!Win32IsLive(window)) return FALSE;
    // The current rectangle fills in whatever the flags say to leave alone. With SWP_NOSIZE, a
    // window from 100,50 to 740,530 moves and stays 640 by 480. The window to be placed behind is
    // ignored.
    RECT r{};
    GetWindowRect(window, &r);
    if (flags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (flags & SWP_NOSIZE) {
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    MoveWindow(window, x, y, width, height, TRUE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!Win32IsLive(window) || !rect) return FALSE;
    int w = 0, h = 0;
    Win32ClientSize(window, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!Win32IsLive(window) || !rect) return FALSE;
    // A window without an SDL window is reported at 0,0.
    int x = 0, y = 0, w = 0, h = 0;
    if (window->sdl) SDL_GetWindowPosition(window->sdl, &x, &y);
    Win32ClientSize(window, &w, &h);
    *rect = RECT{x, y, x + w, y + h};
    return TRUE;
}

void Win32SetLogicalClientSize(HWND window, int width, int height) {
    if (!Win32IsLive(window)) return;
    // Both sides must be positive, otherwise the logical size is switched off. The two fields are
    // therefore set or zero together, and other code needs to test only the width.
    bool on = width > 0 && height > 0;
    window->logicalWidth = on ? width : 0;
    window->logicalHeight = on ? height : 0;
}

// The logical size comes first, then the SDL window's size, then 0 by 0 for a child or a dead
// handle. Either pointer may be null.
void Win32ClientSize(HWND window, int* width, int* height) {
    int w = 0, h = 0;
    if (Win32IsLive(window)) {
        if (window->logicalWidth > 0) {
            w = window->logicalWidth;
            h = window->logicalHeight;
        } else if (window->sdl) {
            SDL_GetWindowSize(window->sdl, &w, &h);
        }
    }
    if (width) *width = w;
    if (height) *height = h;
}

namespace {

// The window's size while a logical client size is set (false otherwise).
bool stretchedWindowSize(HWND window, int* w, int* h) {
    // The caller may use w and h only after a true result, which also promises that both can be
    // divided by.
    if (!Win32IsLive(window) || window->logicalWidth <= 0 || !window->sdl) return false;
    SDL_GetWindowSize(window->sdl, w, h);
    return *w > 0 && *h > 0;
}

}  // namespace

// The picture is stretched over the whole window, as a display-mode change shows it; a
// position at the window's far edge is held on the picture's last pixel.
void Win32WindowToClient(HWND window, int* x, int* y) {
    int w, h;
    if (!stretchedWindowSize(window, &w, &h)) return;
    // With a logical width of 640 in a window 1920 wide, 960 becomes 320, while 1920 would become
    // 640 and is held at 639. The product is made in 64 bits so that it cannot overflow.
    long long cx = static_cast<long long>(*x) * window->logicalWidth / w;
    long long cy = static_cast<long long>(*y) * window->logicalHeight / h;
    *x = static_cast<int>(std::clamp<long long>(cx, 0, window->logicalWidth - 1));
    *y = static_cast<int>(std::clamp<long long>(cy, 0, window->logicalHeight - 1));
}

// The reverse of Win32WindowToClient, without its limits: in the same window 320 becomes 960. Both
// divisions drop the fraction, so a round trip can lose a pixel.
void Win32ClientToWindow(HWND window, int* x, int* y) {
    int w, h;
    if (!stretchedWindowSize(window, &w, &h)) return;
    *x = static_cast<int>(static_cast<long long>(*x) * w / window->logicalWidth);
    *y = static_cast<int>(static_cast<long long>(*y) * h / window->logicalHeight);
}

// The rectangle is left as it is, since a window here is as large as its client area.
BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) {
    return rect ? TRUE : FALSE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    return rect ? TRUE : FALSE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!Win32IsLive(window)) return FALSE;
    // Goes through the window procedure, so a program can catch WM_SETTEXT; the title changes only
    // when the message reaches DefWindowProcW.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    if (!Win32IsLive(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA: return window->userData;
    // The stored style lacks WS_VISIBLE, so the bit is added from the current state.
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    if (!Win32IsLive(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Read before the change, because the old value is the result. A 0 can be a genuine old value
    // as well as a failure.
    LONG_PTR old = GetWindowLongPtrW(window, index);
    switch (index) {
    case GWLP_USERDATA: window->userData = value; break;
    // The visible bit is ignored here: changing the style neither shows nor hides the window.
    case GWL_STYLE: window->style = static_cast<DWORD>(value) & ~WS_VISIBLE; break;
    case GWL_EXSTYLE: window->exStyle = static_cast<DWORD>(value); break;
    default: break;
    }
    return old;
}

LONG GetWindowLongW(HWND window, int index) {
    // Cut to the width of LONG, so a pointer kept as user data needs the Ptr variant.
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

ULONG_PTR GetClassLongPtrW(HWND window, int index) {
    if (!Win32IsLive(window) || !window->windowClass) return 0;
    const WNDCLASSEXW& d = window->windowClass->description;
    switch (index) {
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(d.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(d.hIconSm);
    default: return 0;
    }
}

// The change is made to the class and so reaches windows made later as well, because
// CreateWindowExW takes its icon from there. The small icon is merely stored, and a null icon
// leaves the windows showing the one they have.
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    if (!Win32IsLive(window) || !window->windowClass) return 0;
    WNDCLASSEXW& d = window->windowClass->description;
    ULONG_PTR old = GetClassLongPtrW(window, index);
    auto icon = reinterpret_cast<HICON>(value);
    if (index == GCLP_HICON) d.hIcon = icon;
    else if (index == GCLP_HICONSM) d.hIconSm = icon;
    else return 0;
    // The class icon shows on every window of the class.
    if (index == GCLP_HICON && icon && icon->image)
        for (HWND w : liveWindows())
            if (w->windowClass == window->windowClass && w->sdl) SDL_SetWindowIcon(w->sdl, icon->image);
    return old;
}

// Gives the oldest message that passes the filter and leaves the ones before it in place. Without
// PM_REMOVE the same message is found again by the next call.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    pumpSdl();
    auto& q = queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(*it, window, first, last)) continue;
        *msg = *it;
        // Erasing makes the iterator invalid, so the function returns straight after it.
        if (remove & PM_REMOVE) q.erase(it);
        return TRUE;
    }
    // Reached only when no queued message matched, so WM_QUIT comes after everything else. A call
    // with a message filter does not see it, and the flag stays set for a later call.
    if (g_quitPosted && (first == 0 && last == 0)) {
        MSG m{};
        m.message = WM_QUIT;
        m.wParam = static_cast<WPARAM>(g_quitCode);
        m.time = timeGetTime();
        *msg = m;
        if (remove & PM_REMOVE) g_quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

// WM_CHAR for typed text comes from SDL's text input; the control characters that Windows
// makes from keys (backspace, tab, enter, escape) are made here, right after their key.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    WPARAM ch = 0;
    switch (msg->wParam) {
    case VK_BACK: ch = 0x08; break;
    case VK_TAB: ch = 0x09; break;
    case VK_RETURN: ch = 0x0D; break;
    case VK_ESCAPE: ch = 0x1B; break;
    default: return FALSE;
    }
    // With Ctrl or Alt held no character is made, so Ctrl+Tab does not also type a tab.
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) return FALSE;
    // Put at the front so that the character is read before any key already queued behind this
    // one.
    post(msg->hwnd, WM_CHAR, ch, msg->lParam, true);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed: the message is queued without one, and DispatchMessageW later
    // ignores it.
    if (window && !Win32IsLive(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    post(window, message, wParam, lParam);
    return TRUE;
}

// Calls the window procedure directly and returns its answer, without touching the queue. A dead
// or null handle gives 0, the same as many handlers return.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Win32IsLive(window)) return 0;
    return window->proc ? window->proc(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    // A second call before WM_QUIT has been read replaces the exit code and still yields a single
    // WM_QUIT.
    g_quitPosted = true;
    g_quitCode = exitCode;
}

HWND SetFocus(HWND window) {
    HWND previous = g_focus;
    if (window && !Win32IsLive(window)) return nullptr;
    if (previous == window) return previous;
    // Set before both messages, so GetFocus in either handler gives the new window. A null window
    // just takes the focus away.
    g_focus = window;
    if (previous && Win32IsLive(previous)) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) {
        HWND top = topLevelOf(window);
        // The focus may go to a child, but only its top-level window can be raised on the desktop.
        // A hidden one is left alone.
        if (top->sdl && top->visible) SDL_RaiseWindow(top->sdl);
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    return Win32IsLive(g_focus) ? g_focus : nullptr;
}

HWND GetActiveWindow() {
    return Win32IsLive(g_active) ? g_active : nullptr;
}

HWND GetForegroundWindow() {
    // Covers this program's windows only, so the result is null while another program is in front.
    return GetActiveWindow();
}

// The desktop is not a window of ours; a fixed non-null handle stands for it.
HWND GetDesktopWindow() {
    // It is not in the list of live windows, so functions that check the handle treat it as dead:
    // GetWindowRect returns FALSE for it.
    static Win32Window desktop;
    return &desktop;
}

UINT GetDoubleClickTime() {
    // Only what the program is told, in milliseconds. SDL itself decides which clicks
    // translateButton sees as double.
    return 500;
}

namespace {

// A pretend display for tests; while both sizes are positive it replaces the real one in the
// metrics, the work area and full screen.
struct TestDisplay {
    int width = 0, height = 0;
    RECT workArea{};
};
TestDisplay g_testDisplay;

bool testDisplayOn() {
    return g_testDisplay.width > 0 && g_testDisplay.height > 0;
}

}  // namespace

void Win32SetTestDisplay(int width, int height, RECT workArea) {
    // A size that is not positive clears everything, the work area included, and brings the real
    // display back.
    bool on = width > 0 && height > 0;
    g_testDisplay = on ? TestDisplay{width, height, workArea} : TestDisplay{};
}

void Win32SetFullScreen(HWND window, bool on) {
    SDL_Window* sdl = Win32SdlWindow(window);
    if (!sdl || Win32DisplayLost()) return;
    // Asks SDL for the present state, so a repeated request does not switch the mode again.
    bool full = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    if (on && testDisplayOn()) {
        // No display of the test's size exists: the window covers it as full screen would.
        SDL_SetWindowPosition(sdl, 0, 0);
        SDL_SetWindowSize(sdl, g_testDisplay.width, g_testDisplay.height);
    } else if (on && !full) {
        // The desktop's own resolution is kept and the window made to cover it; the logical client
        // size does the scaling.
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (!on && full) {
        SDL_SetWindowFullscreen(sdl, 0);
    }
}

DWORD SetThreadExecutionState(DWORD flags) {
    static DWORD state = ES_CONTINUOUS;
    DWORD previous = state;
    // Without ES_CONTINUOUS nothing changes and the call simply reports the lasting state.
    if (!(flags & ES_CONTINUOUS)) return previous;
    state = flags;
    if (!Win32EnsureVideo()) return previous;
    if (flags & ES_DISPLAY_REQUIRED) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
    return previous;
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID data, UINT) {
    if (action != SPI_GETWORKAREA || !data) return FALSE;
    if (testDisplayOn()) {
        *static_cast<RECT*>(data) = g_testDisplay.workArea;
        return TRUE;
    }
    if (!Win32EnsureVideo()) return FALSE;
    SDL_Rect r{};
    // The usable bounds leave out panels and docks; the whole display is the fallback. SDL gives a
    // size where Windows wants edges, so 0,30 with 1920 by 1050 becomes right 1920 and bottom
    // 1080.
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return FALSE;
    *static_cast<RECT*>(data) = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        if (testDisplayOn()) return index == SM_CXSCREEN ? g_testDisplay.width : g_testDisplay.height;
        // A program may ask for the screen size before it has made a window, so video is started
        // here if needed. A failure gives 0.
        if (!Win32EnsureVideo()) return 0;
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

namespace {

// With no display to show a box on (no X or Wayland display, or SDL's headless drivers),
// the box goes to standard error and answers with its default button.
bool canShowBoxes() {
    if (Win32DisplayLost()) return false;
    // SDL names a driver only once video has started; before that, the environment variable shows
    // which one would be chosen.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string t = Win32Narrow(text);
    std::string c = Win32Narrow(caption);
    struct Button {
        int id;
        const char* label;
    };
    std::vector<Button> buttons;
    // The low four bits of the type choose the buttons. A set that is not listed gets a single OK.
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "Yes"}, {IDNO, "No"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
    }
    // A second default button counts only if there is one: MB_YESNO with MB_DEFBUTTON2 answers No,
    // while a lone OK stays the default.
    size_t defaultIndex = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    if (!canShowBoxes()) {
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        return buttons[defaultIndex].id;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = buttons[i].id;
        b.text = buttons[i].label;
        if (i == defaultIndex) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].id == IDCANCEL || buttons[i].id == IDNO) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    // Bits 4 to 7 of the type choose the icon; other values than error and warning show as
    // information.
    box.flags = (type & 0xF0) == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
    // A dead owner, or a child without an SDL window, gives a box that belongs to no window.
    box.window = Win32IsLive(owner) ? owner->sdl : nullptr;
    // SDL gets pointers only, so the strings and the button list must live until the box has
    // closed.
    box.title = c.c_str();
    box.message = t.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        return buttons[defaultIndex].id;
    }
    // A negative number means the box was closed without a button. That counts as Cancel where
    // there is one, which is then the last in the list, and otherwise as the default button.
    return pressed < 0 ? (buttons.back().id == IDCANCEL ? IDCANCEL : buttons[defaultIndex].id) : pressed;
}
