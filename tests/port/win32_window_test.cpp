/*
 * Drives the Win32 layer from its SDL side: a test pushes SDL events, the message pump turns them
 * into window messages, and a recording window procedure keeps them for the assertions. The
 * fixture makes and shows a new window for each test, pumps until the queue is empty and then
 * clears the record, so a test sees what it caused itself. The tests at the end work without the
 * fixture, on state that belongs to the whole process: the display, the screen saver and the
 * cursor. They put that state back before they end, since later tests in the same process would
 * see it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "port/win32/sdl_bridge.h"
#include "port/win32/windows.h"

namespace {

// One message as it arrived. Where lParam was a pointer, as in WM_NCCREATE, it is stale once the
// call has returned, so only packed values such as mouse positions may be read from it later.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Global because a window procedure is a plain function with no fixture to reach; every window of
// the class "TestWnd" writes here.
std::vector<Seen> g_seen;
void* g_createParam = nullptr;
// False makes testProc swallow WM_CLOSE, so the window outlives a close request; SetUp sets it
// back to true.
bool g_closeDestroys = true;

// Records a message before handling it, so messages sent from inside the default handling, such as
// WM_DESTROY during WM_CLOSE, stand after the one that caused them.
LRESULT testProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE) g_createParam = reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams;
    g_seen.push_back({m, wp, lp});
    // The default handling of WM_CLOSE destroys the window; returning here keeps it.
    if (m == WM_CLOSE && !g_closeDestroys) return 0;
    return DefWindowProcW(w, m, wp, lp);
}

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_closeDestroys = true;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Without this style a window gets a second quick press as a plain button-down, not as a
        // double click.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = testProc;
        wc.lpszClassName = u"TestWnd";
        // The class stays registered after a test ends, and registering the same name twice fails.
        if (!GetClassInfoExW(nullptr, u"TestWnd", nullptr)) {
            ASSERT_NE(RegisterClassExW(&wc), 0);
        }
        int tag = 7;
        window = CreateWindowExW(0, u"TestWnd", u"", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr, &tag);
        ASSERT_NE(window, nullptr);
        // The address alone is compared: it shows that the last argument of CreateWindowExW
        // reaches the procedure through WM_NCCREATE.
        EXPECT_EQ(g_createParam, &tag);
        ASSERT_NE(Win32SdlWindow(window), nullptr);
        ShowWindow(window, SW_SHOW);
        // Takes out what creating and showing the window left behind, so that the record starts
        // empty.
        drain();
        g_seen.clear();
    }

    void TearDown() override {
        // A test may have destroyed the window itself, as the close test does.
        if (IsWindow(window)) DestroyWindow(window);
    }

    // TranslateMessage can post a WM_CHAR for a key press; the same loop picks it up, so one call
    // delivers both.
    void drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Picks by numeric range, both ends included, and keeps the order of arrival. The same number
    // twice selects a single message.
    std::vector<Seen> only(UINT first, UINT last) const {
        std::vector<Seen> out;
        for (const Seen& s : g_seen)
            if (s.message >= first && s.message <= last) out.push_back(s);
        return out;
    }

    Uint32 sdlId() const { return SDL_GetWindowID(Win32SdlWindow(window)); }

    // Only queues the event; testProc sees nothing until drain() runs. SDL copies the event, so
    // the local may go. The position is in window pixels, and clicks is SDL's count of presses in
    // quick succession.
    void pushButton(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = sdlId();
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    HWND window = nullptr;
};

TEST_F(Win32WindowTest, CreationDeliversNcCreateThenCreateAndShowActivates) {
    g_seen.clear();
    HWND second = CreateWindowExW(0, u"TestWnd", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // No drain is needed: creation messages are sent before CreateWindowExW returns.
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_CREATE));
    g_seen.clear();
    ShowWindow(second, SW_SHOW);
    // Checked without pumping, so the activation has to happen inside ShowWindow.
    EXPECT_EQ(GetActiveWindow(), second);
    bool activated = false;
    for (const Seen& s : g_seen)
        if (s.message == WM_ACTIVATE && s.wParam == WA_ACTIVE) activated = true;
    EXPECT_TRUE(activated);
    DestroyWindow(second);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(Win32WindowTest, ButtonsBecomeClientMessagesWithDoubleClicks) {
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 10, 20);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 10, 20);  // a third press starts anew
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 5, 6);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 1, 5, 6);
    drain();
    // The button messages are numbered in one run, so this range takes in left, right and X
    // buttons together.
    auto buttons = only(WM_LBUTTONDOWN, WM_XBUTTONDBLCLK);
    std::vector<UINT> kinds;
    for (const Seen& s : buttons) kinds.push_back(s.message);
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                        WM_RBUTTONDOWN, WM_XBUTTONDOWN}));
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_EQ(GET_X_LPARAM(buttons[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(buttons[0].lParam), 20);
    // Which X button was pressed travels in the high word of wParam, not in the message number.
    EXPECT_EQ(GET_XBUTTON_WPARAM(buttons[6].wParam), XBUTTON2);
}

TEST_F(Win32WindowTest, WheelStepsAreWheelDeltaUnits) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = sdlId();
    // One SDL step is 120 units, so 2 steps up give 240. The horizontal field is still zero, and
    // no horizontal message may come of it.
    e.wheel.y = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    // The same event is used again, so y must go back to zero, or the vertical wheel would be
    // counted twice.
    e.wheel.y = 0;
    e.wheel.x = -1;
    SDL_PushEvent(&e);
    drain();
    auto wheels = only(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 240);
    auto horizontal = only(WM_MOUSEHWHEEL, WM_MOUSEHWHEEL);
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(horizontal[0].wParam), -120);
}

TEST_F(Win32WindowTest, KeysBecomeVirtualKeysAndTextBecomesUtf16Units) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = sdlId();
    e.key.keysym.sym = SDLK_a;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = sdlId();
    std::strcpy(t.text.text, "\xC3\xA9\xF0\x9F\x98\x80");
    SDL_PushEvent(&t);
    drain();
    // WM_CHAR lies between these two numbers, so characters are caught along with the keys.
    auto keys = only(WM_KEYDOWN, WM_KEYLAST);
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Seen& s : keys) got.emplace_back(s.message, s.wParam);
    // The A key yields no WM_CHAR, since letters come from the text event. Backspace has no text
    // event, so its character 0x08 comes from the key press. A character too large for 16 bits
    // arrives as two messages, high surrogate first.
    std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 0x08},
        {WM_CHAR, 0xE9},   {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}};
    EXPECT_EQ(got, want);
}

// The close button asks the window to close; a system quit request (SIGTERM, SIGINT) is the
// end of the session, which the default handling leaves to the program.
TEST_F(Win32WindowTest, CloseButtonClosesAndSystemQuitEndsTheSession) {
    // The window has to survive the close request, so that it is still there to get the end of the
    // session.
    g_closeDestroys = false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdlId();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    drain();
    // Exactly one: the quit event must not turn into a second close request.
    EXPECT_EQ(only(WM_CLOSE, WM_CLOSE).size(), 1u);
    auto ends = only(WM_ENDSESSION, WM_ENDSESSION);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_TRUE(IsWindow(window));
    g_closeDestroys = true;
    // SendMessageW calls the procedure directly, so the result can be checked without a drain.
    SendMessageW(window, WM_CLOSE, 0, 0);  // the default handling destroys it
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(only(WM_DESTROY, WM_DESTROY).size(), 1u);
}

TEST_F(Win32WindowTest, FocusAndMinimiseBecomeActivationAndSizeMessages) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdlId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    drain();
    // These message numbers are not next to each other, so only() with one range would let others
    // in.
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Seen& s : g_seen)
        if (s.message == WM_ACTIVATEAPP || s.message == WM_ACTIVATE || s.message == WM_SIZE)
            got.emplace_back(s.message, s.wParam);
    // Losing the focus tells the window first and then the program; gaining it runs the other way
    // round.
    std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, 0}, {WM_SIZE, SIZE_MINIMIZED},
        {WM_SIZE, SIZE_RESTORED},   {WM_ACTIVATEAPP, 1}, {WM_ACTIVATE, WA_ACTIVE}};
    EXPECT_EQ(got, want);
}

// The program's own cursor is the pointer of a program that draws its own: blank over its
// windows when set while a frame is drawn, the system arrow when set at any other time (at
// start-up, before a loading screen) and while none of its windows is active, since an
// inactive program draws no frames. System cursors show as they are, wherever they are set.
TEST_F(Win32WindowTest, TheOwnCursorIsBlankWhileTheProgramDrawsItsPointer) {
    HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201));
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(GetActiveWindow(), window);
    // The frame flag counts at the moment of SetCursor, so it is raised just around the call.
    auto setInFrame = [](HCURSOR c) {
        Win32SetDrawingFrame(true);
        SetCursor(c);
        Win32SetDrawingFrame(false);
    };
    auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = sdlId();
        e.window.event = event;
        SDL_PushEvent(&e);
        drain();
    };
    // Zero is the blank cursor; the other two are the resource numbers behind IDC_ARROW and
    // IDC_HAND.
    constexpr int kBlank = 0, kArrow = 32512, kHand = 32649;
    SetCursor(own);
    EXPECT_EQ(Win32ShownCursorForTesting(), kArrow) << "before the first frame";
    setInFrame(own);
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank);
    // Pumping messages after the frame must not bring the arrow back.
    drain();
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank) << "between frames";
    SetCursor(own);
    EXPECT_EQ(Win32ShownCursorForTesting(), kArrow) << "set outside a frame";
    setInFrame(hand);
    EXPECT_EQ(Win32ShownCursorForTesting(), kHand);
    setInFrame(own);
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(Win32ShownCursorForTesting(), kArrow) << "while the program is inactive";
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Blank again with no new SetCursor: the choice made in the frame outlasts the inactive spell.
    EXPECT_EQ(Win32ShownCursorForTesting(), kBlank);
    DestroyCursor(hand);
    DestroyCursor(own);
    // The cursor destroyed last was the current one, so none is left and the answer is -1.
    EXPECT_EQ(Win32ShownCursorForTesting(), -1);
}

TEST_F(Win32WindowTest, UserDataAndClientGeometry) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 1234);
    MoveWindow(window, 30, 40, 1024, 768, TRUE);
    RECT r{};
    GetClientRect(window, &r);
    // A WS_POPUP window has no border or title, so its client area is as large as the window.
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    POINT p{5, 6};
    // There and back again, so the check does not depend on where the window really stands on the
    // screen.
    ClientToScreen(window, &p);
    ScreenToClient(window, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
}

// A full-screen picture of 1024 x 768 stretched over a 2048 x 1152 window, as a display-mode
// change shows it: every window pixel maps to the picture pixel drawn there.
TEST_F(Win32WindowTest, ALogicalClientSizeMapsTheMouseOverTheStretchedPicture) {
    // The scale is 2048 / 1024 = 2 across and 1152 / 768 = 1.5 down, so the two axes have to be
    // mapped separately.
    MoveWindow(window, 0, 0, 2048, 1152, TRUE);
    Win32SetLogicalClientSize(window, 1024, 768);
    RECT r{};
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1024, 576);  // the centre
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 1151);    // near the left edge, bottom row
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2047, 3);     // the last column
    drain();
    auto buttons = only(WM_LBUTTONDOWN, WM_LBUTTONUP);
    ASSERT_EQ(buttons.size(), 3u);
    // 1024 / 2 = 512 and 576 / 1.5 = 384. Fractions are dropped: 1151 / 1.5 = 767.33 gives 767,
    // and 2047 / 2 = 1023.5 gives 1023, so the last row and column stay inside the picture.
    EXPECT_EQ(GET_X_LPARAM(buttons[0].lParam), 512);
    EXPECT_EQ(GET_Y_LPARAM(buttons[0].lParam), 384);
    EXPECT_EQ(GET_X_LPARAM(buttons[1].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(buttons[1].lParam), 767);
    EXPECT_EQ(GET_X_LPARAM(buttons[2].lParam), 1023);
    EXPECT_EQ(GET_Y_LPARAM(buttons[2].lParam), 2);
    // The cursor position follows the last event pushed and passes through the same mapping.
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    EXPECT_EQ(p.x, 1023);
    EXPECT_EQ(p.y, 2);

    // Zero sizes end the mapping, and the client area is the window's own size again.
    Win32SetLogicalClientSize(window, 0, 0);
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 2048);
}

TEST(Win32ScreenTest, WorkAreaAndScreenSizeComeFromTheDisplay) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
}

TEST(Win32ScreenTest, ATestDisplayIsWhatTheProgramSeesAndFullScreenCovers) {
    // The work area is 40 rows shorter than the screen, so a mix-up of the two would show.
    Win32SetTestDisplay(1920, 1080, RECT{0, 0, 1920, 1040});
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1040);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TestDisplayWnd";
    if (!GetClassInfoExW(nullptr, u"TestDisplayWnd", nullptr)) {
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    HWND w = CreateWindowExW(0, u"TestDisplayWnd", u"", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Win32SetFullScreen(w, true);
    int ww = 0, wh = 0;
    // Asks SDL for the real window size, so the check does not rest on the layer's own
    // bookkeeping.
    SDL_GetWindowSize(Win32SdlWindow(w), &ww, &wh);
    EXPECT_EQ(ww, 1920);
    EXPECT_EQ(wh, 1080);
    DestroyWindow(w);

    // A size of zero gives the real display back to the tests that follow.
    Win32SetTestDisplay(0, 0, RECT{});
    EXPECT_NE(GetSystemMetrics(SM_CXSCREEN), 1920);
}

// A program that asks for the display to stay awake holds the screen saver off until it
// lets go; nothing else touches it.
TEST(Win32ScreenTest, ExecutionStateHoldsTheScreenSaverOff) {
    ASSERT_TRUE(Win32EnsureVideo());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    // ES_CONTINUOUS makes the request last until the next such call; the same flag alone, below,
    // withdraws it.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    SetThreadExecutionState(ES_CONTINUOUS);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(Win32CursorTest, OwnCursorAndSystemCursorsLoad) {
    ASSERT_TRUE(Win32EnsureVideo());
    HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(999)), nullptr);
    for (LPCWSTR id : {IDC_UPARROW, IDC_HAND, IDC_HELP, IDC_APPSTARTING, IDC_ARROW}) {
        HCURSOR c = LoadCursorW(nullptr, id);
        EXPECT_NE(c, nullptr);
        DestroyCursor(c);
    }
    SetCursor(own);
    EXPECT_EQ(GetCursor(), own);
    DestroyCursor(own);
    // Destroying the current cursor also clears it, so no dead handle is handed out.
    EXPECT_EQ(GetCursor(), nullptr);
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    // ShowCursor returns the count after its change, so the second call gives one less and leaves
    // the count where it began.
    int before = ShowCursor(TRUE);
    EXPECT_EQ(ShowCursor(FALSE), before - 1);
}

}  // namespace
