#pragma once
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/gui/gui_window.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/mouse.h"
#include "engine/video/bitmap_font.h"
#include "port/win32/win32_window.h"
#include "tests/fixtures/registered_files.h"

namespace guitest {

struct Report {
    std::string operation, detail1, detail2;
};

inline std::vector<Report>& reports() {
    static std::vector<Report> list;
    return list;
}

inline void recordReport(const char* op, const char* d1, const char* d2) {
    reports().push_back({op ? op : "", d1 ? d1 : "", d2 ? d2 : ""});
}

// A window that remembers what it was told.
class RecordingWindow : public CGuiWindow {
public:
    using CGuiWindow::CGuiWindow;
    void onButton(const char* controlName) override { fired.push_back(controlName); }
    void onShow(bool shown) override { shows.push_back(shown); }
    std::vector<std::string> fired;
    std::vector<bool> shows;
};

// Window files served from memory, a clean mouse and keyboard, and the reports of each test.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        reports().clear();
        SetReportObserver(&recordReport);
        zephra::input::mouse::reset();
        zephra::input::keyboard::init();
    }
    void TearDown() override {
        SetReportObserver(nullptr);
        releaseAllFonts();
        zephra::input::mouse::reset();
        zephra::input::keyboard::init();
    }

    // The screen is 1024 x 768 pixels while there is no render device.
    static void moveTo(float fx, float fy) {
        zephra::input::mouse::updatePosition({static_cast<LONG>(fx * 1024.0f), static_cast<LONG>(fy * 768.0f)});
    }
    static void press() {
        zephra::input::mouse::pushEvent(0, 0x10);
        zephra::input::mouse::setButtonHeld(0, 1);
    }
    static void release() {
        zephra::input::mouse::pushEvent(0, 0x00);
        zephra::input::mouse::setButtonHeld(0, 0);
    }
    static void key(uint32_t vk) {
        zephra::input::keyboard::processMessage({nullptr, WM_KEYDOWN, vk, 0, 0, {0, 0}});
    }
    // One frame: the window's update, then the end of the frame's input.
    static bool frame(CGuiWindow& window, float dt = 1.0f / 60.0f) {
        bool fired = window.update(dt);
        zephra::input::mouse::endFrame(dt);
        zephra::input::keyboard::endFrame();
        return fired;
    }

    fixtures::RegisteredFiles files;
};

}  // namespace guitest
