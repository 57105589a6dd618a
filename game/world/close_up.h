#pragma once
// A location drawn inside the "frame" control of a close-up window: its objects are placed
// relative to the close-up picture in its file and follow the frame on the screen, and its
// 3-D pass is clipped to the frame. The origin is (0, 0) until the first update after a load.
#include <cstdint>

#include "game/world/location.h"

class CCtrl;

namespace nl {

struct ViewSize {
    int32_t width = 0;
    int32_t height = 0;
};

class CloseUP : public Location {
public:
    CloseUP(const char* name, Scene* owner) : Location(name, owner) {}
    ~CloseUP() override { CloseUP::unload(); }

    void unload() override;
    void render() override;
    void update(float dt) override;
    // The control "frame" of the close-up's window; null when the window or the control
    // is missing, and the objects then stay where they are.
    virtual CCtrl* frameControl();
    virtual ViewSize viewSize() { return ViewSize{640, 480}; }

    int32_t originX = 0;
    int32_t originY = 0;

private:
    void moveObjects(int64_t dx, int64_t dy);
};

class CloseUPMini : public CloseUP {
public:
    using CloseUP::CloseUP;

    CCtrl* frameControl() override;
    ViewSize viewSize() override { return ViewSize{320, 240}; }
};

}  // namespace nl
