#pragma once
#include <cstdint>

#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/ctrl.h"

// A thumb on a track; value runs from 0 at the track's left end to 1 at its right end.
// Track and thumb are placed in fractions of the control's own size.
class CSliderCtrl : public virtual CCtrl {
public:
    CSliderCtrl();
    ~CSliderCtrl() override;

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    zephra::video::Sprite* trackSprite = nullptr;
    zephra::video::Sprite* thumbSprite = nullptr;
    GuiRect track{0.05f, 0.25f, 0.9f, 0.5f};
    // x and y follow from the value; w and h are the thumb's size.
    GuiRect thumb{0.0f, 0.0f, 0.1f, 0.5f};
    float step = 0.0f;
    float value = 0.5f;
    uint8_t dragging = 0;
    uint32_t normalColour = 0xFFFFFFFFu, hoverColour = 0xFFFFFFFFu;
    uint32_t pressedColour = 0xFFFFFFFFu, disabledColour = 0xFFFFFFFFu;
    uint32_t currentColour = 0xFFFFFFFFu;
    uint32_t normalThumbFrame = 0, hoverThumbFrame = 0, pressedThumbFrame = 0, disabledThumbFrame = 0;
    uint32_t currentThumbFrame = 0;
    uint32_t trackFrame = 0;

private:
    void show(uint32_t colourShown, uint32_t thumbFrameShown) {
        currentColour = colourShown;
        currentThumbFrame = thumbFrameShown;
    }
    void placeThumb();
};
