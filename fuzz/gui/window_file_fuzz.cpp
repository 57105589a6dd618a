/*
 * Loads arbitrary bytes as the window file of a dialog box, checks the control list that results,
 * then draws the box and clicks on it. The checks come first, because the later steps walk the
 * same controls. Mouse state is shared by the whole process, so it is reset before the clicks and
 * again at the end.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gui/dialog_box.h"
#include "engine/platform/mouse.h"
#include "tests/fixtures/registered_files.h"

namespace mouse = zephra::input::mouse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fixtures::RegisteredFiles files;
    files.add("messagebox.wnd", std::string(reinterpret_cast<const char*>(data), size));
    CDialogBox box;
    if (box.count > CGuiWindow::kMaxControls) std::abort();
    for (uint32_t i = 0; i < box.count; ++i) {
        CCtrl* c = box.controls[i];
        if (std::memchr(c->name, 0, sizeof c->name) == nullptr) std::abort();
        // A parent chain as long as the number of controls would have to pass through one of them
        // twice.
        if (c->depth() >= box.count) std::abort();  // no loops
        if (box.findControl(c->name) == nullptr) std::abort();
    }
    box.setYesNo(u"?");
    box.setVisible(true);
    // A click in the middle of the screen and one at each control's corner.
    mouse::reset();
    mouse::updatePosition({512, 384});
    mouse::pushEvent(0, 0x10);
    mouse::pushEvent(0, 0x00);
    box.update(0.016f);
    box.render();
    for (uint32_t i = 0; i < box.count && i < 8; ++i) {
        Vec2 a = box.controls[i]->getAbsolutePosition();
        // Positions are fractions of a 1024 by 768 screen: 0.25 across becomes 256. Anything not
        // strictly between 0 and 1 becomes 0, which keeps the cast in range.
        mouse::updatePosition({static_cast<LONG>(a.x > 0 && a.x < 1 ? a.x * 1024 : 0),
                               static_cast<LONG>(a.y > 0 && a.y < 1 ? a.y * 768 : 0)});
        mouse::setButtonHeld(0, 1);
        mouse::pushEvent(0, 0x10);
        box.update(0.016f);
        mouse::endFrame(0.016f);
    }
    mouse::reset();
    return 0;
}
