#pragma once
#include "port/win32/windows.h"

namespace zephra::windowsystem {

// One engine object per Win32 window; the shared window procedure finds it through the
// window's user data.
class BaseWnd {
public:
    BaseWnd() = default;
    BaseWnd(const BaseWnd&) = delete;
    BaseWnd& operator=(const BaseWnd&) = delete;
    virtual ~BaseWnd();

    virtual bool create(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                        BaseWnd* parent, UINT_PTR identifier, void* extra);
    virtual bool destroy();
    virtual void onExtra(void*) {}

    bool show(bool visible);
    bool move(int width, int height, int x, int y);
    void getClientSize(int* width, int* height) const;
    void getWindowSize(int* width, int* height) const;

    HWND handle() const { return handle_; }
    void setHandle(HWND handle) { handle_ = handle; }

protected:
    HWND handle_ = nullptr;
    UINT_PTR identifier_ = 0;
};

class BaseCustomWnd : public BaseWnd {
public:
    bool create(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height, BaseWnd* parent,
                UINT_PTR identifier, void* extra) override;
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Fills the window class description (style, cursor, icon); the rest is set by create.
    virtual void describeClass(WNDCLASSEXW& description) = 0;
};

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

RECT getWorkArea();
void getScreenSize(int* width, int* height);

// The cursor table: the program's own cursor 201, then five system cursors.
struct CursorEntry {
    int identifier;
    HCURSOR cursor;
};
constexpr int kCursorTableCapacity = 8;
bool loadCursors();
bool loadSystemCursors();
bool setCursor(int identifier);
int cursorCount();
const CursorEntry& cursorAt(int index);
void releaseCursors();

}  // namespace zephra::windowsystem
