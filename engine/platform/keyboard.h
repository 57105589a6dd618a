/*
 * Declares the calls that take window messages and answer questions about key events, characters
 * and modifiers, together with a driver interface whose Win32 version leaves both hooks empty and
 * supplies just the Caps Lock state.
 */
#pragma once
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/platform/mouse.h"

namespace zephra::input::keyboard {

constexpr int kEventCapacity = 32;
constexpr int kCharCapacity = 32;
// The top bit, so setting it leaves the lower 31 bits of a value unchanged.
constexpr uint32_t kKeyDownBit = 0x80000000u;

class Driver : public zephra::Unknown {
public:
    virtual void endOfFrame() = 0;
    virtual void secondHook() = 0;
    virtual bool isCapsLock() = 0;
};

class DriverWin32 : public Driver {
public:
    void endOfFrame() override {}
    void secondHook() override {}
    bool isCapsLock() override;
};

bool processMessage(const MessageRecord& message);
bool wasPressed(uint32_t key);
bool hasKeyEvent(uint32_t value);
char16_t popChar();
bool isShiftDown();
bool isControlDown();
bool isAltDown();
bool isCapsLock();
bool isKeyDown(uint32_t key);
void endFrame();
void reset();
void init();
void setDriver(Driver* driver);
void releaseDriver();
int eventCount();
int charCount();

}  // namespace zephra::input::keyboard
