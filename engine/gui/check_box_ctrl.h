#pragma once
#include <cstdint>

#include "engine/gui/ctrl.h"

namespace zephra::video {
struct Sprite;
}
class TextObject;
struct BitmapFont;

struct GuiRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// A box that toggles on a click, with a label beside it. Box and label are placed in
// fractions of the control's own size.
class CCheckBoxCtrl : public virtual CCtrl {
public:
    static constexpr uint32_t kFontNameMax = 127;

    CCheckBoxCtrl();
    ~CCheckBoxCtrl() override;

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    GuiRect box{0.0f, 0.0f, 0.25f, 1.0f};
    GuiRect label{0.25f, 0.0f, 0.75f, 1.0f};
    zephra::video::Sprite* sprite = nullptr;
    TextObject* textObject = nullptr;
    uint8_t checked = 0;
    uint32_t shownFrame = 0;
    uint32_t boxColour = 0xFFFFFFFFu;
    uint32_t labelColour = 0xFFFFFFFFu;
    uint32_t uncheckedFrame = 0, checkedFrame = 0, disabledFrame = 0;
    uint32_t uncheckedColour = 0xFFFFFFFFu, hoverColour = 0xFFFFFFFFu;
    uint32_t checkedColour = 0xFFFFFFFFu, disabledColour = 0xFFFFFFFFu;

private:
    void showCheckedState();
    void place(float dt);
};
