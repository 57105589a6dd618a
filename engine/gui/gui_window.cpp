/*
 * Builds a window from its file, owns the controls and runs them frame by frame. Reading takes two
 * passes: readFile creates and loads the controls, then linkParents turns parent names into
 * pointers, since a parent may stand later in the file than its child. update picks at most one
 * control under the mouse, marks it hot, updates the controls that are not hidden and hands the
 * name of one that fired to onButton. render relies on the drawn marks to draw a parent ahead of
 * its children without drawing it twice.
 */
#include "engine/gui/gui_window.h"

#include <cstdio>
#include <cstring>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/ctrl_3d.h"
#include "engine/gui/drag_ctrl.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/gui/text_ctrl.h"

namespace fs = zephra::filesystem;

CGuiWindow::CGuiWindow(const char* fileName) : CCtrl(fileName) {
    type = kCtrlWindow;
    readFile(fileName);
}

CGuiWindow::~CGuiWindow() {
    for (uint32_t i = 0; i < count; ++i) {
        // Controls taken in by addControl are deleted here too, so they must come from new and
        // have no other owner.
        delete controls[i];
        controls[i] = nullptr;
    }
    count = 0;
}

CCtrl* CGuiWindow::createControl(uint8_t controlType) {
    switch (controlType) {
        case kCtrlImage: return new CImageCtrl();
        case kCtrlText: return new CTextCtrl();
        case kCtrlImageBtn: return new CImageBtnCtrl();
        case kCtrlTextBtn: return new CTextBtnCtrl();
        case kCtrlCheckBox: return new CCheckBoxCtrl();
        case kCtrlSlider: return new CSliderCtrl();
        case kCtrlDragBtn: return new CDragBtnCtrl();
        case kCtrl3D: return new C3DCtrl();
        case kCtrlDrag3D: return new CDrag3DCtrl();
        // A bare control (0) and a window (1) are valid kinds, but a file can't ask for them: they
        // end here like an unknown number.
        default: return nullptr;
    }
}

void CGuiWindow::readFile(const char* fileName) {
    const char* op = "CGuiWindow::CGuiWindow";
    fs::File* file = fileName ? fs::openFile(fileName) : nullptr;
    if (!file || !file->open()) {
        ReportError(op, fileName);
        return;
    }
    fs::BoundedReader reader(file);
    uint8_t version = reader.u8();
    uint8_t entries = reader.u8();
    // Versions 0 and 1 are both accepted and read the same way.
    if (!reader.ok() || version > 1) {
        ReportError(op, fileName, reader.ok() ? "version" : "short file");
        file->close();
        return;
    }
    bool cut = false;
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t controlType = reader.u8();
        // Checked before createControl, so that a type byte missing at the end counts as a cut
        // file, whose controls are still linked, and not as an unknown kind.
        if (!reader.ok()) {
            cut = true;
            break;
        }
        CCtrl* control = createControl(controlType);
        if (!control) {
            // An unknown kind leaves the controls before it as they were read, unlinked.
            char detail[32];
            std::snprintf(detail, sizeof detail, "type %u", controlType);
            ReportError(op, fileName, detail);
            file->close();
            return;
        }
        // A record cut short by the end of the file is not kept: only whole controls stay.
        if (!control->load(reader) || !reader.ok()) {
            delete control;
            cut = true;
            break;
        }
        // entries can be 255, one more than the window holds. The extra record is still read, and
        // the control that was refused has to be deleted here.
        if (!addControl(control)) delete control;
    }
    // The controls before a cut are linked as in a whole file, so they sit inside their
    // parents and inherit their hidden and disabled flags.
    if (cut) ReportError(op, fileName, "short file");
    file->close();
    linkParents();
}

void CGuiWindow::linkParents() {
    for (uint32_t i = 0; i < count; ++i) {
        CCtrl* control = controls[i];
        if (!control->parentName[0]) continue;
        // Unlinked controls hold absolute positions, and setParent turns them into offsets: a
        // child read at x 0.5 under a parent at 0.3 ends with 0.2. Since absolute positions are
        // kept, the order of linking doesn't matter. A name that isn't found leaves the control
        // without a parent.
        control->setParent(findControl(control->parentName));
        control->parentName[0] = 0;
    }
}

CCtrl* CGuiWindow::findControl(const char* controlName) const {
    if (!controlName) return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (std::strcmp(controls[i]->name, controlName) == 0) return controls[i];
    return nullptr;
}

bool CGuiWindow::addControl(CCtrl* control) {
    if (!control || count >= kMaxControls) return false;
    controls[count++] = control;
    return true;
}

void CGuiWindow::setVisible(bool shown) {
    uint8_t value = shown ? 1 : 0;
    // Setting the same state again doesn't reach onShow, so a dialog box shown twice keeps its
    // pressedButton.
    if (value == visible) return;
    visible = value;
    onShow(shown);
}

void CGuiWindow::onButton(const char*) {}
void CGuiWindow::onShow(bool) {}

bool CGuiWindow::update(float dt) {
    if (!visible || isHidden()) return false;
    Vec2 mouse = gui::mousePosition();

    CCtrl* chosen = nullptr;
    if (!(flags & kCtrlInputTransparent)) {
        uint32_t chosenDepth = 0;
        for (uint32_t i = 0; i < count; ++i) {
            CCtrl* c = controls[i];
            if ((c->flags & kCtrlInputTransparent) || c->isHidden() || !c->hitTest(mouse)) continue;
            uint32_t d = c->depth();
            // A child beats its parent wherever the two stand in the list: depth 1 at index 5 wins
            // over depth 0 at index 9. Between equally deep controls the later one wins.
            if (!chosen || d >= chosenDepth) {
                chosen = c;
                chosenDepth = d;
            }
        }
    }

    const char* fired = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        CCtrl* c = controls[i];
        // Set before the hidden test, so a control that gets hidden while hot loses the mark.
        c->hot = (c == chosen) ? 1 : 0;
        if (c->isHidden()) continue;
        // A button clicked from code makes itself hot when it fires.
        if (c->update(dt) && c->hot) fired = c->name;
    }
    if (!fired) return false;
    // Called after the loop, so the handler can change the controls without disturbing the walk.
    // If several controls fire, the last one in the list is reported.
    onButton(fired);
    return true;
}

void CGuiWindow::render() {
    if (isHidden()) return;
    // Needs a loop of its own: resetting while drawing would clear the mark of a parent already
    // drawn for an earlier child, and it would be drawn again.
    for (uint32_t i = 0; i < count; ++i) controls[i]->drawn = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!controls[i]->isHidden()) controls[i]->render();
}
