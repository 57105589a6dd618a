#pragma once
#include <cstdint>

// What the game cursor shows; active objects carry one and the scene applies the one under
// the pointer.
enum CursorKind : uint32_t {
    kCursorNormal = 0,
    kCursorWait = 1,
    kCursorLook = 2,
    kCursorGear = 3,
    kCursorWalk = 4,
    kCursorTalk = 5,
};
