/*
 * Keeps the mouse state in one shared record, g: queued event codes, held flags, position and
 * wheel totals. processMessage turns button and wheel messages into codes and flags, while the
 * position is polled through the installed driver. endFrame empties the queue and totals and then
 * asks that driver for the position, which comes back through updatePosition. Events must
 * therefore be read before endFrame; held flags last until a release, an explicit set or a clear.
 */
#include "engine/platform/mouse.h"

#include <cstring>

namespace zephra::input::mouse {

namespace {

struct State {
    uint8_t queue[kQueueCapacity];
    int count;
    uint8_t held[8];
    POINT position;
    POINT previous;
    POINT delta;
    int wheel;
    int hwheel;
    Driver* driver;
};

State g{};

// A full queue drops the code, but the held flag and the capture still change, so a release that
// arrives then still clears its button.
void buttonMessage(uint8_t code, int index, uint8_t heldValue, bool captureOn, Driver* driver) {
    if (g.count < kQueueCapacity) g.queue[g.count++] = code;
    if (index >= 0 && index < 8) g.held[index] = heldValue;
    if (driver) driver->capture(captureOn);
}

}  // namespace

// ShowCursor returns the new count. Starting from 2 the calls give 1, 0, -1 and then 0; a negative
// start is raised step by step to 0.
DriverWin32::~DriverWin32() {
    releaseCapture();
    // Leave the system cursor's display count at exactly 0: visible.
    int shown = ShowCursor(FALSE);
    while (shown >= 0) shown = ShowCursor(FALSE);
    while (shown < 0) shown = ShowCursor(TRUE);
}

// The cursor is read in screen coordinates and converted, because the stored position is relative
// to the window. The time step is not used.
void DriverWin32::position(float) {
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(window_, &p);
    updatePosition(p);
}

void DriverWin32::releaseCapture() {
    // Drops the captures of several held buttons at once, and leaves the system alone when this
    // driver holds none.
    if (captureCount_ > 0) {
        ReleaseCapture();
        captureCount_ = 0;
    }
}

void DriverWin32::setCursorPos(POINT point) {
    // Takes client coordinates; the conversion changes the local copy, not the caller's point.
    ClientToScreen(window_, &point);
    SetCursorPos(point.x, point.y);
}

// A release without a matching press (the press went to another window) leaves the count
// at 0 rather than below it, so the next press still captures.
void DriverWin32::capture(bool on) {
    if (on) {
        // Counting keeps the capture until the last button is up: left down, right down, left up,
        // right up gives 1, 2, 1, 0, with SetCapture at the first step and ReleaseCapture at the
        // last.
        if (++captureCount_ == 1) SetCapture(window_);
        return;
    }
    if (captureCount_ <= 0) return;
    if (captureCount_ == 1) ReleaseCapture();
    --captureCount_;
}

bool processMessage(const MessageRecord& m, Driver* driver) {
    switch (m.message) {
    case WM_LBUTTONDOWN: buttonMessage(0x10, 0, 1, true, driver); return true;
    case WM_RBUTTONDOWN: buttonMessage(0x11, 1, 1, true, driver); return true;
    case WM_MBUTTONDOWN: buttonMessage(0x12, 2, 1, true, driver); return true;
    case WM_LBUTTONUP: buttonMessage(0x00, 0, 0, false, driver); return true;
    case WM_RBUTTONUP: buttonMessage(0x01, 1, 0, false, driver); return true;
    case WM_MBUTTONUP: buttonMessage(0x02, 2, 0, false, driver); return true;
    case WM_LBUTTONDBLCLK: buttonMessage(0x20, 0, 1, true, driver); return true;
    case WM_RBUTTONDBLCLK: buttonMessage(0x21, 1, 1, true, driver); return true;
    case WM_MBUTTONDBLCLK: buttonMessage(0x22, 2, 1, true, driver); return true;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK: {
        // The high word is 1 or 2 for the extra buttons, giving index 3 or 4. An index below 8
        // stays clear of the kind bits, so a press of the first one becomes 3 | 0x10 = 0x13.
        int b = 2 + HIWORD(m.wParam);
        bool down = m.message != WM_XBUTTONUP;
        if (b < 8) {
            uint8_t kind = m.message == WM_XBUTTONDOWN ? 0x10 : m.message == WM_XBUTTONDBLCLK ? 0x20 : 0x00;
            buttonMessage(static_cast<uint8_t>(b | kind), b, down ? 1 : 0, down, driver);
        }
        return true;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        // A delta of 240 makes 2 steps: the total grows by 2 but one code is queued, so the
        // distance has to be read from the total. A delta under one step queues nothing.
        int steps = GET_WHEEL_DELTA_WPARAM(m.wParam) / WHEEL_DELTA;
        bool vertical = m.message == WM_MOUSEWHEEL;
        (vertical ? g.wheel : g.hwheel) += steps;
        if (steps != 0 && g.count < kQueueCapacity) {
            uint8_t code = vertical ? (steps > 0 ? 0x08 : 0x18) : (steps > 0 ? 0x38 : 0x28);
            g.queue[g.count++] = code;
        }
        return true;
    }
    default: return false;
    }
}

bool hasEvent(uint8_t code) {
    for (int i = 0; i < g.count; ++i)
        if (g.queue[i] == code) return true;
    return false;
}

void consumeEvent(uint8_t code) {
    for (int i = 0; i < g.count; ++i) {
        if (g.queue[i] != code) continue;
        // Closes the gap so the remaining events keep their order. Later duplicates of the code
        // stay queued. The ranges overlap, which memmove allows and memcpy does not.
        std::memmove(g.queue + i, g.queue + i + 1, static_cast<size_t>(g.count - i - 1));
        --g.count;
        return;
    }
}

void pushEvent(uint8_t button, uint8_t kind) {
    if (g.count < kQueueCapacity) g.queue[g.count++] = static_cast<uint8_t>(button | kind);
}

bool isLeftHeld() {
    return g.held[0] != 0;
}

bool isHeld(int index) {
    return index >= 0 && index < 8 && g.held[index] != 0;
}

void setButtonHeld(int index, uint8_t value) {
    if (index >= 0 && index < 8) g.held[index] = value;
}

POINT getPosition() {
    return g.position;
}

POINT getDelta() {
    return g.delta;
}

void setPosition(POINT point) {
    g.position = point;
    // Previous position and delta are set as well, so a jump made by the program does not count as
    // mouse movement.
    g.previous = point;
    g.delta = POINT{0, 0};
    if (g.driver) g.driver->setCursorPos(point);
}

void updatePosition(POINT point) {
    g.previous = g.position;
    // The delta must be taken before the position is overwritten. Moving from (10, 5) to (13, 4)
    // gives (3, -1).
    g.delta = POINT{point.x - g.position.x, point.y - g.position.y};
    g.position = point;
}

int wheelTotal() {
    return g.wheel;
}

int horizontalWheelTotal() {
    return g.hwheel;
}

void endFrame(float dt) {
    g.count = 0;
    g.wheel = 0;
    g.hwheel = 0;
    if (g.driver) g.driver->position(dt);
}

// Unlike reset, this keeps the position and the wheel totals.
void clearButtons() {
    std::memset(g.held, 0, sizeof g.held);
    g.count = 0;
    if (g.driver) g.driver->releaseCapture();
    g.delta = POINT{0, 0};
}

void reset() {
    g.position = g.previous = g.delta = POINT{0, 0};
    g.wheel = g.hwheel = 0;
    std::memset(g.held, 0, sizeof g.held);
    g.count = 0;
    if (g.driver) g.driver->releaseCapture();
}

void setDriver(Driver* driver) {
    // The new reference is taken before the old one is dropped, so setting the same driver again
    // cannot release its last reference in between.
    if (driver) driver->addRef();
    if (g.driver) g.driver->release();
    g.driver = driver;
}

void releaseDriver() {
    if (g.driver) g.driver->release();
    g.driver = nullptr;
}

Driver* driver() {
    return g.driver;
}

int eventCount() {
    return g.count;
}

uint8_t eventAt(int index) {
    // The 0 for a bad index is also the code of a left release, so callers need eventCount to tell
    // them apart.
    return index >= 0 && index < g.count ? g.queue[index] : 0;
}

}  // namespace zephra::input::mouse
