/*
 * Connects engine objects to Win32 windows and keeps a small cursor table. A window's user data
 * holds the pointer to its object: BaseWnd stores it once the window exists, while BaseCustomWnd
 * passes itself along so that windowProc can store it during creation. From then on windowProc
 * hands messages to the object's handleMessage. The pointer is cleared before a window is
 * destroyed, so late messages cannot reach an object that is going away. Cursors are entered in
 * the table by number and looked up by that number.
 */
#include "engine/platform/window_system.h"

namespace zephra::windowsystem {

namespace {
CursorEntry g_cursors[kCursorTableCapacity];
int g_cursorCount = 0;

void appendCursor(int identifier, HCURSOR cursor) {
    // Entries beyond the capacity are dropped. A null cursor is still entered, and setCursor then
    // returns false for its number.
    if (g_cursorCount >= kCursorTableCapacity) return;
    g_cursors[g_cursorCount++] = CursorEntry{identifier, cursor};
}
}  // namespace

BaseWnd::~BaseWnd() {
    if (handle_) {
        // By now the derived part of the object is gone, so the messages sent by DestroyWindow
        // must not be routed to its handleMessage.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
        handle_ = nullptr;
    }
}

bool BaseWnd::create(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                     BaseWnd* parent, UINT_PTR identifier, void* font) {
    // For a child window Win32 takes the menu argument as the child's identifier, hence the cast.
    HWND window = CreateWindowExW(exStyle, className, u"", style, x, y, width, height,
                                  parent ? parent->handle_ : nullptr, reinterpret_cast<HMENU>(identifier),
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) return false;
    handle_ = window;
    identifier_ = identifier;
    if (font) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

// The user data goes first, so that the window's last messages get the default handling.
bool BaseWnd::destroy() {
    if (!handle_) return false;
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    BOOL ok = DestroyWindow(handle_);
    handle_ = nullptr;
    return ok != FALSE;
}

bool BaseWnd::show(bool visible) {
    if (!handle_) return false;
    ShowWindow(handle_, visible ? SW_SHOWNORMAL : SW_HIDE);
    return true;
}

// Size comes before position here, the reverse of MoveWindow.
bool BaseWnd::move(int width, int height, int x, int y) {
    return handle_ && MoveWindow(handle_, x, y, width, height, TRUE);
}

void BaseWnd::getClientSize(int* width, int* height) const {
    // The empty rectangle makes both sizes 0 when there is no window. Either output pointer may be
    // null.
    RECT r{};
    if (handle_) GetClientRect(handle_, &r);
    if (width) *width = r.right - r.left;
    if (height) *height = r.bottom - r.top;
}

void BaseWnd::getWindowSize(int* width, int* height) const {
    RECT r{};
    if (handle_) GetWindowRect(handle_, &r);
    if (width) *width = r.right - r.left;
    if (height) *height = r.bottom - r.top;
}

bool BaseCustomWnd::create(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                           BaseWnd* parent, UINT_PTR identifier, void*) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    // The class is registered once per name; later windows with that name reuse it and
    // describeClass is not called for them.
    if (!GetClassInfoExW(instance, className, &description)) {
        description = WNDCLASSEXW{};
        description.cbSize = sizeof description;
        describeClass(description);
        // Set after describeClass, so a derived class cannot replace the procedure that the
        // routing depends on.
        description.lpfnWndProc = windowProc;
        description.hInstance = instance;
        description.lpszClassName = className;
        if (!RegisterClassExW(&description)) return false;
    }
    // Set before the window is created, because messages already reach handleMessage during
    // CreateWindowExW. The handle is set in that call too, by windowProc.
    identifier_ = identifier;
    HWND window = CreateWindowExW(exStyle, className, u"", style, x, y, width, height,
                                  parent ? parent->handle() : nullptr, reinterpret_cast<HMENU>(identifier), instance,
                                  this);
    return window != nullptr;
}

LRESULT BaseCustomWnd::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // This cast from void* is valid because create passes its this pointer as a BaseCustomWnd.
        auto* object = static_cast<BaseCustomWnd*>(cs->lpCreateParams);
        if (object) {
            object->setHandle(window);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        }
    }
    // Messages that arrive before WM_NCCREATE, or after the user data was cleared, find null here
    // and get the default handling.
    auto* object = reinterpret_cast<BaseCustomWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (object) return object->handleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

RECT getWorkArea() {
    RECT r{0, 0, 0, 0};
    // If the call fails, the rectangle stays all zero.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

void getScreenSize(int* width, int* height) {
    if (width) *width = GetSystemMetrics(SM_CXSCREEN);
    if (height) *height = GetSystemMetrics(SM_CYSCREEN);
}

bool loadCursors() {
    // This empties the whole table, so loadCursors has to run before loadSystemCursors or the
    // system entries are lost.
    releaseCursors();
    HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201));
    appendCursor(201, own);
    return own != nullptr;
}

bool loadSystemCursors() {
    static const int ids[] = {0x7F04, 0x7F89, 0x7F8B, 0x7F8A, 0x7F00};
    bool ok = true;
    // A failed load does not stop the loop; the others are still entered and the result is false.
    // With the program's own cursor this makes 6 of the 8 entries.
    for (int id : ids) {
        HCURSOR c = LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
        if (!c) ok = false;
        appendCursor(id, c);
    }
    return ok;
}

bool setCursor(int identifier) {
    for (int i = 0; i < g_cursorCount; ++i) {
        if (g_cursors[i].identifier != identifier) continue;
        // A known number without a cursor leaves the current cursor as it is, just like an unknown
        // number.
        if (!g_cursors[i].cursor) return false;
        SetCursor(g_cursors[i].cursor);
        return true;
    }
    return false;
}

int cursorCount() {
    return g_cursorCount;
}

// The index is not checked; it must be from 0 to cursorCount() - 1.
const CursorEntry& cursorAt(int index) {
    return g_cursors[index];
}

void releaseCursors() {
    for (int i = g_cursorCount - 1; i >= 0; --i)
        if (g_cursors[i].cursor) DestroyCursor(g_cursors[i].cursor);
    g_cursorCount = 0;
}

}  // namespace zephra::windowsystem
