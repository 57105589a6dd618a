/*
 * Drives a real CGameWnd with SDL events and hand-made message records, then checks what the mouse
 * and keyboard drivers hold for the frame. The button and wheel helpers merely queue an event with
 * SDL; drain has to pump the messages before any driver state can be read. That state is shared
 * and builds up until endFrame, so several drains in one test add to the same frame. Where a test
 * needs a message in an exact form, it skips SDL and calls processMessage directly.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "engine/platform/keyboard.h"
#include "engine/platform/mouse.h"
#include "game/app/game_wnd.h"
#include "port/win32/sdl_bridge.h"

namespace mouse = zephra::input::mouse;
namespace keyboard = zephra::input::keyboard;

namespace {

// The main window class over the real port: SDL events pushed in come out as the
// drivers' per-frame queues.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new CGameWnd;
        ASSERT_TRUE(window->create(0, u"MainWnd", WS_POPUP, 0, 0, 1024, 768, nullptr, 0, nullptr));
        window->show(true);
        // Creating and showing the window can produce messages of its own. They are dispatched and
        // the frame is ended here, so that a test's counts start from empty queues.
        drain();
        mouse::endFrame(0.0f);
        keyboard::endFrame();
    }

    void TearDown() override { delete window; }

    void drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    Uint32 id() const { return SDL_GetWindowID(Win32SdlWindow(window->handle())); }

    void button(bool down, Uint8 which, Uint8 clicks = 1) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id();
        e.button.button = which;
        e.button.clicks = clicks;
        e.button.x = 100;
        e.button.y = 200;
        SDL_PushEvent(&e);
    }

    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id();
        e.wheel.y = y;
        SDL_PushEvent(&e);
    }

    // Copies the events without consuming them, so it can be called repeatedly within a frame.
    std::vector<int> queue() const {
        std::vector<int> out;
        for (int i = 0; i < mouse::eventCount(); ++i) out.push_back(mouse::eventAt(i));
        return out;
    }

    CGameWnd* window = nullptr;
};

TEST_F(InputTest, ButtonsDoubleClicksAndWheelBecomeEventCodes) {
    button(true, SDL_BUTTON_LEFT);
    button(false, SDL_BUTTON_LEFT);
    button(true, SDL_BUTTON_LEFT, 2);
    button(false, SDL_BUTTON_LEFT, 2);
    button(true, SDL_BUTTON_RIGHT);
    button(true, SDL_BUTTON_MIDDLE);
    button(true, SDL_BUTTON_X1);
    button(false, SDL_BUTTON_X2);
    wheel(2);
    wheel(-1);
    drain();
    // The high digit is 0 for a release, 1 for a press and 2 for a double click; the low digit is
    // the button, from 0 for left to 4 for X2. The wheel uses 0x08 for up and 0x18 for down, one
    // event per message whatever its size: wheel(2) queues a single 0x08, while the total adds the
    // steps, 2 - 1 = 1.
    EXPECT_EQ(queue(), (std::vector<int>{0x10, 0x00, 0x20, 0x00, 0x11, 0x12, 0x13, 0x04, 0x08, 0x18}));
    EXPECT_EQ(mouse::wheelTotal(), 1);
    EXPECT_TRUE(mouse::isHeld(1));
    EXPECT_FALSE(mouse::isLeftHeld());

    // The first consumer takes the event away from later ones.
    mouse::consumeEvent(0x10);
    EXPECT_FALSE(mouse::hasEvent(0x10));
    EXPECT_EQ(queue().front(), 0x00);

    mouse::endFrame(0.0f);
    EXPECT_EQ(mouse::eventCount(), 0);
    EXPECT_EQ(mouse::wheelTotal(), 0);
}

TEST_F(InputTest, SeventeenButtonMessagesKeepTheFirstSixteen) {
    for (int i = 0; i < 17; ++i) button(i % 2 == 0, SDL_BUTTON_LEFT);
    drain();
    EXPECT_EQ(mouse::eventCount(), 16);
    // Presses have even indices, so the sixteenth message (i = 15) is a release; the press at i =
    // 16 finds the queue full and is dropped.
    EXPECT_EQ(mouse::eventAt(15), 0x00);
}

TEST_F(InputTest, WheelMessagesOfLessThanAStepQueueNothing) {
    // The high word carries the wheel distance, where 120 is one step: 60 is half a step and
    // queues nothing, 240 is two steps but one event.
    zephra::input::MessageRecord m{window->handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0, 0, POINT{0, 0}};
    mouse::processMessage(m, mouse::driver());
    EXPECT_EQ(mouse::eventCount(), 0);
    m.wParam = MAKEWPARAM(0, 240);
    mouse::processMessage(m, mouse::driver());
    EXPECT_EQ(queue(), (std::vector<int>{0x08}));
    EXPECT_EQ(mouse::wheelTotal(), 2);
    m.message = WM_MOUSEHWHEEL;
    m.wParam = MAKEWPARAM(0, static_cast<WORD>(-120));
    mouse::processMessage(m, mouse::driver());
    EXPECT_EQ(queue(), (std::vector<int>{0x08, 0x28}));
}

TEST_F(InputTest, KeysCharactersAndSystemKeys) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id();
    e.key.keysym.sym = SDLK_SPACE;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = id();
    std::strcpy(t.text.text, "abcdefghijklmnopqrstuvwxyz0123456");  // 33 characters
    SDL_PushEvent(&t);
    drain();
    EXPECT_TRUE(keyboard::wasPressed(VK_SPACE));
    EXPECT_EQ(keyboard::charCount(), 32);
    EXPECT_EQ(keyboard::popChar(), u'a');
    keyboard::endFrame();
    // No key-up has arrived, so the key still counts as down; ending the frame clears just the
    // fresh press and the characters nobody popped.
    EXPECT_TRUE(keyboard::isKeyDown(VK_SPACE));
    EXPECT_FALSE(keyboard::wasPressed(VK_SPACE));
    EXPECT_EQ(keyboard::popChar(), 0);

    zephra::input::MessageRecord alt{window->handle(), WM_SYSKEYDOWN, VK_MENU, 0, 0, POINT{0, 0}};
    // A false result does not mean the message was ignored: the Alt state is recorded all the
    // same.
    EXPECT_FALSE(keyboard::processMessage(alt));
    EXPECT_TRUE(keyboard::isAltDown());
}

TEST_F(InputTest, CaptureCountNeverGoesBelowZero) {
    auto* driver = static_cast<mouse::DriverWin32*>(mouse::driver());
    ASSERT_NE(driver, nullptr);
    button(false, SDL_BUTTON_LEFT);  // a release whose press went elsewhere
    drain();
    // If the stray release took the count to -1, the next press would only bring it back to 0 and
    // the count would no longer match the buttons held.
    EXPECT_EQ(driver->captureCount(), 0);
    button(true, SDL_BUTTON_LEFT);
    drain();
    EXPECT_EQ(driver->captureCount(), 1);
    EXPECT_EQ(GetCapture(), window->handle());
    button(false, SDL_BUTTON_LEFT);
    drain();
    EXPECT_EQ(driver->captureCount(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, WindowTracksActivationMinimisingAndClose) {
    EXPECT_TRUE(window->isActive());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id();
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event into its queue, so the same variable can be changed and
    // pushed again before the drain.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    drain();
    EXPECT_TRUE(window->isMinimised());
    EXPECT_FALSE(window->isActive());
    // The close button alone never closes the game's window.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    drain();
    EXPECT_TRUE(window->isOpen());
    DestroyWindow(window->handle());
    EXPECT_FALSE(window->isOpen());
    // The mouse driver goes away with the window, so code that runs after the window is destroyed
    // must expect a null driver.
    EXPECT_EQ(mouse::driver(), nullptr);
}

}  // namespace
