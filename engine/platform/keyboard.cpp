/*
 * Collects keyboard messages for one frame and answers queries about them. processMessage queues
 * key events and characters, the queries read them, and endFrame folds the events into the table
 * of held keys before emptying both queues. isKeyDown therefore shows a new press only after
 * endFrame, while wasPressed sees it only before. All functions share one state object without
 * locking.
 */
#include "engine/platform/keyboard.h"

#include <cstring>

namespace zephra::input::keyboard {

namespace {

struct State {
    uint32_t events[kEventCapacity];
    int eventCount;
    char16_t chars[kCharCapacity];
    int charCount;
    uint8_t down[256];
    bool shift;
    bool control;
    bool alt;
    Driver* driver;
};

State g{};

}  // namespace

bool DriverWin32::isCapsLock() {
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

bool processMessage(const MessageRecord& m) {
    switch (m.message) {
    case WM_KEYDOWN:
        // An event is the key code in the low byte, plus kKeyDownBit for a press. When the queue
        // is full the event is dropped but still counts as handled.
        if (g.eventCount < kEventCapacity) g.events[g.eventCount++] = (static_cast<uint32_t>(m.wParam) & 0xFF) | kKeyDownBit;
        return true;
    case WM_KEYUP:
        if (g.eventCount < kEventCapacity) g.events[g.eventCount++] = static_cast<uint32_t>(m.wParam) & 0xFF;
        return true;
    case WM_CHAR:
        if (g.charCount < kCharCapacity) g.chars[g.charCount++] = static_cast<char16_t>(m.wParam);
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        bool on = m.message == WM_SYSKEYDOWN;
        if (m.wParam == VK_SHIFT) g.shift = on;
        else if (m.wParam == VK_CONTROL) g.control = on;
        else if (m.wParam == VK_MENU) g.alt = on;
        // These messages change the modifier flags at once and queue no event.
        return false;
    }
    default: return false;
    }
}

bool wasPressed(uint32_t key) {
    return hasKeyEvent(key | kKeyDownBit);
}

bool hasKeyEvent(uint32_t value) {
    for (int i = 0; i < g.eventCount; ++i)
        if (g.events[i] == value) return true;
    return false;
}

char16_t popChar() {
    // Zero means the queue is empty.
    if (g.charCount == 0) return 0;
    char16_t c = g.chars[0];
    std::memmove(g.chars, g.chars + 1, static_cast<size_t>(g.charCount - 1) * sizeof(char16_t));
    --g.charCount;
    return c;
}

bool isShiftDown() {
    return g.shift;
}

bool isControlDown() {
    return g.control;
}

bool isAltDown() {
    return g.alt;
}

bool isCapsLock() {
    return g.driver ? g.driver->isCapsLock() : false;
}

bool isKeyDown(uint32_t key) {
    return key < 256 && g.down[key] != 0;
}

void endFrame() {
    // Events apply in order of arrival, so a key pressed and released within one frame ends up not
    // held.
    for (int i = 0; i < g.eventCount; ++i) g.down[g.events[i] & 0xFF] = (g.events[i] & kKeyDownBit) ? 1 : 0;
    // Control and shift are taken from the table again here; alt changes only through system key
    // messages and reset.
    g.control = g.down[VK_CONTROL] != 0;
    g.shift = g.down[VK_SHIFT] != 0;
    g.eventCount = 0;
    g.charCount = 0;
    if (g.driver) g.driver->endOfFrame();
}

void reset() {
    std::memset(g.down, 0, sizeof g.down);
    g.eventCount = 0;
    g.charCount = 0;
    g.shift = g.control = g.alt = false;
}

void init() {
    reset();
}

void setDriver(Driver* driver) {
    // The new reference is taken first, so setting the current driver again cannot release its
    // last one.
    if (driver) driver->addRef();
    if (g.driver) g.driver->release();
    g.driver = driver;
}

void releaseDriver() {
    if (g.driver) g.driver->release();
    g.driver = nullptr;
}

int eventCount() {
    return g.eventCount;
}

int charCount() {
    return g.charCount;
}

}  // namespace zephra::input::keyboard
