#pragma once
#include <cstdint>

#include "engine/gui/ctrl.h"
#include "engine/gui/image_ctrl.h"

// The part of a draggable control: while dragging, the control follows the mouse at
// its grab offset.
class CDragCtrl : public virtual CCtrl {
public:
    bool update(float dt) override;

    uint8_t dragging = 0;
    Vec2 grabOffset;

protected:
    CDragCtrl() = default;
};

class CDragBtnCtrl : public CImageBtnCtrl, public CDragCtrl {
public:
    CDragBtnCtrl();

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;
};
