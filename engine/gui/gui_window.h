#pragma once
#include <cstdint>

#include "engine/gui/ctrl.h"

// A screen laid out by a designer: the named controls of a window file (".wnd").
class CGuiWindow : public CCtrl {
public:
    static constexpr uint32_t kMaxControls = 254;

    // Reads the window file of that name through the file providers; a file that is
    // missing, of an unknown version or broken leaves the window with what was read whole.
    explicit CGuiWindow(const char* fileName);
    ~CGuiWindow() override;

    void render() override;
    bool update(float dt) override;
    // The control that fired in this frame's update, by its name field.
    virtual void onButton(const char* controlName);
    virtual void onShow(bool shown);

    // The first control of that exact name; null when none.
    CCtrl* findControl(const char* controlName) const;
    // Ignored once the window is full; true when added.
    bool addControl(CCtrl* control);
    void setVisible(bool shown);

    // The control of a window-file type; null for a type outside the file's kinds.
    static CCtrl* createControl(uint8_t controlType);

    CCtrl* controls[kMaxControls] = {};
    uint32_t count = 0;
    uint8_t visible = 0;

private:
    void readFile(const char* fileName);
    void linkParents();
};
