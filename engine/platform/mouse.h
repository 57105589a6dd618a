/*
 * Defines the mouse event codes, the message record that processMessage reads, and the interface
 * that separates mouse state from system calls. DriverWin32 carries out those calls for one
 * window. The free functions share a single state, so all callers see the same queue, and an event
 * one of them consumes is gone for the others.
 */
#pragma once
#include <cstdint>

#include "engine/core/unknown.h"
#include "port/win32/windows.h"

// One-byte mouse event codes: the button in the low bits, the kind in bits 4 and 5.
enum MouseEvent : uint8_t {
    kMouseLeftUp = 0x00,
    kMouseRightUp = 0x01,
    kMouseMiddleUp = 0x02,
    kMouseX1Up = 0x03,
    kMouseX2Up = 0x04,
    kMouseLeftDown = 0x10,
    kMouseRightDown = 0x11,
    kMouseMiddleDown = 0x12,
    kMouseX1Down = 0x13,
    kMouseX2Down = 0x14,
    kMouseLeftDouble = 0x20,
    kMouseRightDouble = 0x21,
    kMouseMiddleDouble = 0x22,
    kMouseX1Double = 0x23,
    kMouseX2Double = 0x24,
    // Wheel codes set bit 3, which keeps them apart from the button numbers 0 to 4.
    kMouseWheelAway = 0x08,
    kMouseWheelToward = 0x18,
    kMouseHWheelPositive = 0x38,
    kMouseHWheelNegative = 0x28,
};

namespace zephra::input {

struct MessageRecord {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT point;
};

namespace mouse {

constexpr int kQueueCapacity = 16;

// Reference counted: setDriver adds a reference and releaseDriver gives it back.
class Driver : public zephra::Unknown {
public:
    // Called by endFrame; the Win32 version reports its result through updatePosition.
    virtual void position(float dt) = 0;
    virtual void releaseCapture() = 0;
    virtual void setCursorPos(POINT point) = 0;
    virtual void capture(bool on) = 0;
};

class DriverWin32 : public Driver {
public:
    explicit DriverWin32(HWND window) : window_(window) {}
    ~DriverWin32() override;
    void position(float dt) override;
    void releaseCapture() override;
    void setCursorPos(POINT point) override;
    void capture(bool on) override;
    int captureCount() const { return captureCount_; }

private:
    HWND window_;
    // Presses not yet matched by a release; the window has the capture requested while this is
    // above 0.
    int32_t captureCount_ = 0;
};

// Returns false for messages it does not handle, such as WM_MOUSEMOVE. The driver given here
// receives the capture calls, may be null, and is separate from the one installed with setDriver.
bool processMessage(const MessageRecord& message, Driver* driver);
bool hasEvent(uint8_t code);
void consumeEvent(uint8_t code);
void pushEvent(uint8_t button, uint8_t kind);
bool isLeftHeld();
bool isHeld(int index);
void setButtonHeld(int index, uint8_t value);
POINT getPosition();
POINT getDelta();
void setPosition(POINT point);
void updatePosition(POINT point);
int wheelTotal();
int horizontalWheelTotal();
void endFrame(float dt);
void clearButtons();
void reset();
void setDriver(Driver* driver);
void releaseDriver();
Driver* driver();
int eventCount();
uint8_t eventAt(int index);

}  // namespace mouse
}  // namespace zephra::input
