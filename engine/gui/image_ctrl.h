#pragma once
#include <cstdint>

#include "engine/gui/ctrl.h"

namespace zephra::video {
struct Sprite;
}

// A picture: one atlas frame stretched over the control.
class CImageCtrl : public virtual CCtrl {
public:
    CImageCtrl();
    ~CImageCtrl() override;

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    virtual void setFrame(uint32_t newFrame);
    virtual void setColour(uint32_t newColour);

    zephra::video::Sprite* sprite = nullptr;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t frame = 0;
};

// A picture with a look for each of its states that fires on a click.
class CImageBtnCtrl : public virtual CImageCtrl {
public:
    enum State : uint32_t { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    CImageBtnCtrl();

    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    // Also become the normal look.
    void setFrame(uint32_t newFrame) override;
    void setColour(uint32_t newColour) override;

    // The state whose look is shown; disabled also when the look matches no state.
    uint32_t getState() const;

    uint32_t normalFrame = 0, hoverFrame = 0, pressedFrame = 0, disabledFrame = 0;
    uint32_t normalColour = 0xFFFFFFFFu, hoverColour = 0xFFFFFFFFu;
    uint32_t pressedColour = 0xFFFFFFFFu, disabledColour = 0xFFFFFFFFu;
    // Set to a small positive time to click the button from code.
    float clickTimer = 0.0f;
    uint8_t pressed = 0;

protected:
    void show(uint32_t shownFrame, uint32_t shownColour) {
        frame = shownFrame;
        colour = shownColour;
    }
};
