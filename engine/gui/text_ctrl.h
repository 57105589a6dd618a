#pragma once
#include <cstdint>

#include "engine/gui/ctrl.h"

class TextObject;
struct BitmapFont;

// Longest text a text object holds, without its terminator.
constexpr uint32_t kGuiTextMax = 2047;

// A text laid out in the control's box.
class CTextCtrl : public virtual CCtrl {
public:
    CTextCtrl();
    ~CTextCtrl() override;

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    void setText(const char16_t* text);
    const char16_t* getText() const;
    void setFont(const char* fontName);

    TextObject* textObject = nullptr;
    BitmapFont* font = nullptr;
    uint32_t colour = 0xFFFFFFFFu;

private:
    // A font that can't be loaded is reported with the user: the window file being read.
    void applyFont(const char* fontName, const char* user);
};

// A text that fires on a left release while the mouse is over it.
class CTextBtnCtrl : public virtual CTextCtrl {
public:
    CTextBtnCtrl();

    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    uint32_t normalColour = 0xFFFFFFFFu, hoverColour = 0xFFFFFFFFu;
    uint32_t pressedColour = 0xFFFFFFFFu, disabledColour = 0xFFFFFFFFu;
};

namespace gui {

// A UTF-16 text field of count units: at most capacity - 1 are kept and terminated, the
// rest is skipped so the reader stays in step. False on a short read.
bool readUtf16(zephra::filesystem::BoundedReader& reader, uint32_t count, char16_t* out, uint32_t capacity);

}  // namespace gui
