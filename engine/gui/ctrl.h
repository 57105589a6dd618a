#pragma once
#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/filesystem/bounded_reader.h"

// Control kinds as the window file numbers them (0 a bare control, 1 a window).
enum CtrlType : uint8_t {
    kCtrlBare = 0,
    kCtrlWindow = 1,
    kCtrlImage = 2,
    kCtrlText = 3,
    kCtrlImageBtn = 4,
    kCtrlTextBtn = 5,
    kCtrlCheckBox = 6,
    kCtrlSlider = 7,
    kCtrlDragBtn = 8,
    kCtrl3D = 9,
    kCtrlDrag3D = 10,
};

enum CtrlFlags : uint8_t {
    kCtrlHidden = 1,
    kCtrlDisabled = 2,
    // Never becomes the control under the mouse.
    kCtrlInputTransparent = 4,
};

constexpr int kCtrlNameSize = 64;

// The base of every control and of the window. Positions are fractions of the screen,
// relative to the parent's absolute position (absolute without a parent).
class CCtrl {
public:
    explicit CCtrl(const char* name = "");
    CCtrl(const CCtrl&) = delete;
    CCtrl& operator=(const CCtrl&) = delete;
    virtual ~CCtrl();

    virtual void render() {}
    // Reads the common record; false once the reader has run short.
    virtual bool load(zephra::filesystem::BoundedReader& reader);
    // True when the control fired this frame.
    virtual bool update(float dt);

    Vec2 getAbsolutePosition() const;
    void setAbsolutePosition(Vec2 p);
    bool hitTest(Vec2 p) const;
    // This control or any control above it has the flag.
    bool hasFlagInParents(uint8_t flag) const;
    // Keeps the absolute position. A parent that is this control or one of its own
    // descendants would close a loop: refused (reported), the control stays as it was.
    bool setParent(CCtrl* newParent);
    uint32_t depth() const;

    bool isHidden() const { return hasFlagInParents(kCtrlHidden); }
    bool isDisabled() const { return hasFlagInParents(kCtrlDisabled); }

    float x = 0.0f, y = 0.0f;
    float w = 1.0f, h = 1.0f;
    uint8_t type = kCtrlBare;
    uint8_t flags = 0;
    uint8_t drawn = 0;
    uint8_t hot = 0;
    CCtrl* parent = nullptr;
    char name[kCtrlNameSize] = {};
    char parentName[kCtrlNameSize] = {};

protected:
    // The rule every control's render starts with: false when already drawn this
    // render; otherwise the parent is drawn first and the control is marked drawn.
    bool beginRender();
};

namespace gui {

// Events of this frame's mouse queue the controls react to.
constexpr uint8_t kLeftPress = 0x10;
constexpr uint8_t kLeftRelease = 0x00;

// The back buffer's size in pixels; the logical screen while there is no device.
Vec2 backBufferSize();
// The cursor in fractions of the back buffer.
Vec2 mousePosition();

}  // namespace gui
