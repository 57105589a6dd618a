/*
 * Builds window files in memory, loads them through the CGuiWindow constructor and checks the
 * controls that come out. A test fills a WindowFileWriter, hands its bytes to the fixture's file
 * table under a name, and then constructs the window with that name; the bytes must be added first
 * because the constructor does the reading. Load faults don't throw: they arrive in the shared
 * reports() list, which the fixture empties before each test, so exact report counts can be
 * asserted. The geometry test at the end needs no file and works on a bare control.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/ctrl_3d.h"
#include "engine/gui/drag_ctrl.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/video/text_object.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/gui/gui_test_support.h"

using namespace fixtures;
using guitest::reports;

namespace {

// Adds nothing to GuiTest; it gives these tests a suite name of their own while keeping the
// in-memory files, the report list and the input reset.
class WindowFile : public guitest::GuiTest {};

// Loads one control of each type from 2 to 10 and checks the fields that each class reads for
// itself. A reader that took too few or too many bytes for one record would also spoil the records
// after it.
TEST_F(WindowFile, EveryControlKindIsReadWithItsFields) {
    files.add("every.wnd", everyControlWindowBytes());
    CGuiWindow window("every.wnd");
    ASSERT_EQ(window.count, 9u);
    EXPECT_STREQ(window.name, "every.wnd");
    EXPECT_EQ(window.type, kCtrlWindow);
    // Loading doesn't show the window; that takes a separate setVisible(true).
    EXPECT_EQ(window.visible, 0);
    // Three controls name the font "font", which is not there: the window says so once.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].operation, "getFont");
    EXPECT_EQ(reports()[0].detail1, "font");
    EXPECT_EQ(reports()[0].detail2, "every.wnd");

    // Both tables are indexed by position in the file, which controls[] keeps: entry 0 has type 2
    // and entry 8 has type 10.
    const uint8_t expectedTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    const uint8_t expectedFlags[] = {4, 4, 0, 0, 0, 0, 0, 4, 0};
    for (uint32_t i = 0; i < window.count; ++i) {
        EXPECT_EQ(window.controls[i]->type, expectedTypes[i]) << i;
        EXPECT_EQ(window.controls[i]->flags, expectedFlags[i]) << i;
        EXPECT_EQ(window.controls[i]->parentName[0], 0) << "linked names are emptied";
    }

    // findControl returns the base class, so each cast doubles as a check of the class that was
    // created, and the null assertion has to come before the fields are read.
    auto* button = dynamic_cast<CImageBtnCtrl*>(window.findControl("ok"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->normalFrame, 0u);
    EXPECT_EQ(button->hoverFrame, 1u);
    EXPECT_EQ(button->pressedFrame, 2u);
    EXPECT_EQ(button->disabledFrame, 3u);
    EXPECT_EQ(button->disabledColour, 0x80808080u);
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kNormal);

    auto* more = dynamic_cast<CTextBtnCtrl*>(window.findControl("more"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->normalColour, 0xFFFFFFFFu);
    EXPECT_EQ(more->hoverColour, 0xFFFFFF00u);
    EXPECT_EQ(more->pressedColour, 0xFFFF0000u);

    auto* box = dynamic_cast<CCheckBoxCtrl*>(window.findControl("fullscreen"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->checked, 1);
    // The frame on show must already agree with the checked state after loading, without an update
    // having run.
    EXPECT_EQ(box->shownFrame, box->checkedFrame);
    EXPECT_FLOAT_EQ(box->label.x, 0.25f);

    auto* slider = dynamic_cast<CSliderCtrl*>(window.findControl("volume"));
    ASSERT_NE(slider, nullptr);
    // The value fixes where the thumb is expected below: 0.5 * 0.9 + 0.05 puts its centre at 0.5,
    // and taking off half its width, 0.05, leaves the left edge at 0.45.
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
    EXPECT_FLOAT_EQ(slider->step, 0.1f);
    // The thumb is centred on the value along the track and on the track's height.
    EXPECT_FLOAT_EQ(slider->thumb.x, 0.5f * 0.9f + 0.05f - 0.05f);
    EXPECT_FLOAT_EQ(slider->thumb.y, 0.25f);

    auto* title = dynamic_cast<CTextCtrl*>(window.findControl("title"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getText(), nullptr);
    EXPECT_EQ(std::u16string(title->getText()), u"Options");
    EXPECT_EQ(title->colour, 0xFFFFFF00u);
    ASSERT_NE(box->textObject, nullptr);
    EXPECT_EQ(std::u16string(box->textObject->text()), u"Full screen");

    EXPECT_NE(dynamic_cast<CDragBtnCtrl*>(window.findControl("token")), nullptr);
    EXPECT_NE(dynamic_cast<CDrag3DCtrl*>(window.findControl("spinner")), nullptr);
    // The checked down-cast refuses a control of another class.
    EXPECT_EQ(dynamic_cast<CSliderCtrl*>(window.findControl("ok")), nullptr);
    // depth() counts the parent links up to a control without a parent, so 2 means that the
    // spinner's parent has a parent itself.
    EXPECT_EQ(window.findControl("spinner")->depth(), 2u);
}

// Names compare with case, and among equal names the earliest in the file is found: "same" gives
// index 1, not 2. An empty or null name finds nothing.
TEST_F(WindowFile, FindControlIsExactAndFirstWins) {
    WindowFileWriter w;
    w.image({"Same", "", 0.1f, 0.1f}, {});
    w.image({"same", "", 0.2f, 0.2f}, {});
    w.image({"same", "", 0.3f, 0.3f}, {});
    files.add("find.wnd", w.bytes());
    CGuiWindow window("find.wnd");
    ASSERT_EQ(window.count, 3u);
    EXPECT_EQ(window.findControl("same"), window.controls[1]);
    EXPECT_EQ(window.findControl("Same"), window.controls[0]);
    EXPECT_EQ(window.findControl("SAME"), nullptr);
    EXPECT_EQ(window.findControl(""), nullptr);
    EXPECT_EQ(window.findControl(nullptr), nullptr);
}

// The file stores absolute positions, and linking turns a child's into an offset from its parent.
// Linking therefore has to wait until the controls are read, or a child placed before its parent
// would find no match.
TEST_F(WindowFile, ChildrenBecomeRelativeToTheirParentInAnyFileOrder) {
    WindowFileWriter w;
    w.image({"child", "parent", 0.1f, 0.1f, 0.05f, 0.05f}, {});  // before its parent
    w.image({"parent", "", 0.05f, 0.05f, 0.5f, 0.5f}, {});
    w.image({"orphan", "nobody", 0.3f, 0.4f}, {});
    files.add("parents.wnd", w.bytes());
    CGuiWindow window("parents.wnd");
    CCtrl* child = window.findControl("child");
    CCtrl* parent = window.findControl("parent");
    CCtrl* orphan = window.findControl("orphan");
    ASSERT_TRUE(child && parent && orphan);
    EXPECT_EQ(child->parent, parent);
    // 0.1 - 0.05 = 0.05. The offset stays in screen units and isn't scaled by the parent's size of
    // 0.5.
    EXPECT_FLOAT_EQ(child->x, 0.05f);
    EXPECT_FLOAT_EQ(child->y, 0.05f);
    EXPECT_FLOAT_EQ(child->getAbsolutePosition().x, 0.1f);
    EXPECT_FLOAT_EQ(child->getAbsolutePosition().y, 0.1f);
    // A parent name that matches nothing leaves the file's coordinates absolute.
    EXPECT_EQ(orphan->parent, nullptr);
    EXPECT_FLOAT_EQ(orphan->getAbsolutePosition().x, 0.3f);

    // Moving the parent leaves the child's offset of 0.05 alone, so the child lands at 0.25 + 0.05
    // = 0.3 and 0.5 + 0.05 = 0.55.
    parent->setAbsolutePosition({0.25f, 0.5f});
    EXPECT_FLOAT_EQ(child->getAbsolutePosition().x, 0.3f);
    EXPECT_FLOAT_EQ(child->getAbsolutePosition().y, 0.55f);
    // Re-parenting keeps the absolute position.
    child->setParent(nullptr);
    // Without a parent, x and y are absolute again, so setParent has to write the old absolute
    // position back into them.
    EXPECT_FLOAT_EQ(child->x, 0.3f);
    EXPECT_FLOAT_EQ(child->y, 0.55f);
}

// Covers loops of one, two and three controls. Links are made in file order and only the one that
// would close a loop is refused. A closed loop would leave a walk up the parents, as for an
// absolute position or a depth, without an end.
TEST_F(WindowFile, ParentLoopsAreRefusedAndLeftUnlinked) {
    WindowFileWriter w;
    w.image({"self", "self", 0.1f, 0.1f}, {});
    w.image({"a", "b", 0.2f, 0.2f}, {});
    w.image({"b", "a", 0.3f, 0.3f}, {});
    w.image({"p", "q", 0.1f, 0.0f}, {});
    w.image({"q", "r", 0.2f, 0.0f}, {});
    w.image({"r", "p", 0.3f, 0.0f}, {});
    files.add("loops.wnd", w.bytes());
    CGuiWindow window("loops.wnd");
    ASSERT_EQ(window.count, 6u);
    CCtrl* self = window.findControl("self");
    EXPECT_EQ(self->parent, nullptr);
    EXPECT_FLOAT_EQ(self->getAbsolutePosition().x, 0.1f);
    // a links to b first; b's link back to a would close the loop.
    EXPECT_EQ(window.findControl("a")->parent, window.findControl("b"));
    EXPECT_EQ(window.findControl("b")->parent, nullptr);
    EXPECT_EQ(window.findControl("r")->parent, nullptr);
    // p links to q and q to r before r's link back to p is refused, which leaves a chain of two
    // links above p.
    EXPECT_EQ(window.findControl("p")->depth(), 2u);
    // Every control keeps the absolute position the file gave it.
    const float absoluteX[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
    for (uint32_t i = 0; i < window.count; ++i)
        EXPECT_FLOAT_EQ(window.controls[i]->getAbsolutePosition().x, absoluteX[i]) << i;
    // One refusal for each loop: self to itself, b to a, and r to p. Other reports are not
    // counted.
    int refusals = 0;
    for (const auto& r : reports())
        if (r.operation == "CCtrl::setParent") ++refusals;
    EXPECT_EQ(refusals, 3);
    // A direct call is refused too, with false as its result. It comes after the count, so a
    // report from it can't disturb the expected three.
    EXPECT_FALSE(self->setParent(self));
}

// A name keeps at most 63 characters and its terminator. Names that fill or overrun that space
// must be cut without running into the neighbouring field or the next record.
TEST_F(WindowFile, NamesEndAtTheirLastByte) {
    std::string longName(64, 'n');
    WindowFileWriter w;
    w.image({longName, std::string(70, 'p'), 0.1f, 0.1f}, {});
    w.image({"next", "", 0.2f, 0.2f}, {});
    files.add("names.wnd", w.bytes());
    CGuiWindow window("names.wnd");
    ASSERT_EQ(window.count, 2u);
    EXPECT_EQ(std::string(window.controls[0]->name), std::string(63, 'n'));
    EXPECT_STREQ(window.controls[1]->name, "next");

    // The constructor that takes a name applies the same limit as the file reader: 100 characters
    // become 63.
    CCtrl bare(std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(bare.name), std::string(63, 'x'));
    EXPECT_EQ(bare.type, kCtrlBare);
    EXPECT_FLOAT_EQ(bare.w, 1.0f);
}

// Texts are cut to 2047 characters, but the reader must still step over the whole stored length.
// If it skipped only what it kept, the 953 characters left of the 3000 would be read as the next
// record.
TEST_F(WindowFile, OverlongTextsAreCutAndTheReaderStaysInStep) {
    WindowFileWriter w;
    // The empty font name here brings no report, which is why the test expects just the one for
    // the check box's font.
    w.text({"long", "", 0.1f, 0.1f}, {"", std::u16string(3000, u'a'), 0xFF00FF00u, 2, 1, 0, 0});
    WndCheckBox box;
    box.font = std::string(200, 'f');
    box.labelText = std::u16string(2100, u'b');
    box.checked = 1;
    box.alignment = 7;
    w.checkBox({"box", "", 0.2f, 0.2f}, box);
    w.image({"after", "", 0.3f, 0.3f}, {"", 0, 5, 0xFF123456u});
    files.add("long.wnd", w.bytes());
    CGuiWindow window("long.wnd");
    ASSERT_EQ(window.count, 3u);
    // Only the font that is not there, under the name the box keeps.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].detail1, std::string(CCheckBoxCtrl::kFontNameMax, 'f'));
    auto* text = dynamic_cast<CTextCtrl*>(window.controls[0]);
    EXPECT_EQ(text->colour, 0xFF00FF00u);
    EXPECT_EQ(std::u16string(text->getText()), std::u16string(2047, u'a'));
    auto* check = dynamic_cast<CCheckBoxCtrl*>(window.controls[1]);
    EXPECT_EQ(check->checked, 1);
    EXPECT_EQ(std::u16string(check->textObject->text()), std::u16string(2047, u'b'));
    // This last record is the proof of step: its class, name, frame and colour come out right only
    // if both long records were passed exactly.
    auto* after = dynamic_cast<CImageCtrl*>(window.controls[2]);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after->name, "after");
    EXPECT_EQ(after->frame, 5u);
    EXPECT_EQ(after->colour, 0xFF123456u);
}

// Version 0 is accepted with the same record layout as version 1, while the broken-file table
// below shows version 2 being refused.
TEST_F(WindowFile, VersionZeroReadsLikeOne) {
    WindowFileWriter w(0);
    w.image({"only", "", 0.1f, 0.1f}, {});
    files.add("v0.wnd", w.bytes());
    CGuiWindow window("v0.wnd");
    EXPECT_EQ(window.count, 1u);
}

// A window holds 254 controls. The file has c0 to c254, so the last one is dropped, and without a
// report, unlike the broken files below.
TEST_F(WindowFile, EntriesBeyondTheLimitAreReadAndDropped) {
    WindowFileWriter w;
    for (int i = 0; i < 255; ++i) w.image({"c" + std::to_string(i), "", 0.0f, 0.0f}, {});
    files.add("full.wnd", w.bytes());
    CGuiWindow window("full.wnd");
    EXPECT_EQ(window.count, 254u);
    EXPECT_NE(window.findControl("c253"), nullptr);
    EXPECT_EQ(window.findControl("c254"), nullptr);
    EXPECT_TRUE(reports().empty());
    // Checked after the reports, since the window is already full here and the direct addControl
    // must say so through its result.
    CCtrl extra("extra");
    EXPECT_FALSE(window.addControl(&extra));  // the window does not take it
}

// One row of the table below: the file's bytes and what should remain of them. The linked field is
// looked at only when two controls are kept, so in the other rows it has no effect.
struct BrokenFile {
    const char* label;
    std::string bytes;
    uint32_t keptControls;
    bool reported;
    bool linked;
};

// Each broken file keeps the controls read whole before the fault. After a cut they are linked
// as in a whole file; after an unknown control type they stay unlinked.
TEST_F(WindowFile, BrokenFilesKeepTheWholeControlsBeforeTheFault) {
    WndCommon first{"first", "", 0.1f, 0.1f};
    WndCommon second{"second", "first", 0.2f, 0.2f};
    WndCommon third{"third", "first", 0.3f, 0.3f};
    std::string two = WindowFileWriter().image(first, {}).image(second, {}).bytes();
    // Type 11 lies just past the types 2 to 10 that the first test loads, and both records before
    // it are whole.
    std::string twoAndBadType = WindowFileWriter().image(first, {}).image(second, {}).raw(11, "").bytes();
    // Three bytes off the end fall inside the last record, so that record is incomplete and must
    // be dropped whole.
    std::string twoAndCut = two.substr(0, two.size() - 3);
    std::string three = WindowFileWriter().image(first, {}).image(second, {}).image(third, {}).bytes();
    std::string threeAndCut = three.substr(0, three.size() - 3);
    std::string twoAndTextCut =
        WindowFileWriter().image(first, {}).image(second, {}).text(third, {"", u"hello"}).bytes();
    twoAndTextCut.resize(twoAndTextCut.size() - 20);
    std::string textCut = WindowFileWriter().image(first, {}).text(second, {"", u"hello"}).bytes();
    textCut.resize(textCut.size() - 20);
    // The declared count promises one entry more than the file holds, so the reader runs out of
    // data at a record boundary and not in the middle of a record.
    std::string countTooLarge = WindowFileWriter().image(first, {}).declareCount(2).bytes();
    std::string twoAndCountTooLarge = WindowFileWriter().image(first, {}).image(second, {}).declareCount(3).bytes();
    // The record stops right after a text length of 0xFFFFFFF0. The length must be checked against
    // the bytes that are left; doubled for 16-bit characters in 32-bit arithmetic it would wrap to
    // 0xFFFFFFE0.
    std::string hugeTextLength = WindowFileWriter().image(first, {}).raw(3, wndCommonRecord(second) +
        std::string(64, '\0') + wndU32(0xFFFFFFF0u)).bytes();
    std::string twoAndHugeTextLength = WindowFileWriter().image(first, {}).image(second, {}).raw(3,
        wndCommonRecord(third) + std::string(64, '\0') + wndU32(0xFFFFFFF0u)).bytes();
    const BrokenFile cases[] = {
        {"two whole controls", two, 2, false, true},
        {"version 2", std::string("\x02\x01", 2) + two.substr(2), 0, true, false},
        {"empty file", "", 0, true, false},
        {"no count", std::string("\x01", 1), 0, true, false},
        {"type 11 after two", twoAndBadType, 2, true, false},
        {"type 1 first", WindowFileWriter().raw(1, wndCommonRecord(first)).bytes(), 0, true, false},
        {"second record cut", twoAndCut, 1, true, false},
        {"third record cut", threeAndCut, 2, true, true},
        {"text cut", textCut, 1, true, false},
        {"text cut after two", twoAndTextCut, 2, true, true},
        {"count beyond the entries", countTooLarge, 1, true, false},
        {"count beyond two entries", twoAndCountTooLarge, 2, true, true},
        {"text length beyond the file", hugeTextLength, 1, true, false},
        {"text length beyond the file after two", twoAndHugeTextLength, 2, true, true},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.label);
        // The list lasts for the whole test, so each case has to empty it or it would see the
        // reports of the case before. The file name is reused as well, with the new bytes taking
        // the place of the old.
        reports().clear();
        files.add("broken.wnd", c.bytes);
        CGuiWindow window("broken.wnd");
        EXPECT_EQ(window.count, c.keptControls);
        EXPECT_EQ(reports().empty(), !c.reported);
        for (const auto& r : reports()) {
            EXPECT_EQ(r.operation, "CGuiWindow::CGuiWindow");
            EXPECT_EQ(r.detail1, "broken.wnd");
        }
        // Only first and second can be the two kept controls, so the link between them shows
        // whether the linking step ran.
        if (window.count == 2) {
            CCtrl* parent = window.findControl("first");
            CCtrl* child = window.findControl("second");
            EXPECT_EQ(child->parent == parent, c.linked);
            EXPECT_EQ(child->parentName[0] == 0, c.linked) << "a linked name is emptied";
            // The same either way: linked, it is the parent's 0.1 plus an offset of 0.1; unlinked,
            // it is the 0.2 from the file.
            EXPECT_FLOAT_EQ(child->getAbsolutePosition().x, 0.2f);
            // A linked child follows its parent's flags and moves with it.
            parent->flags |= kCtrlHidden | kCtrlDisabled;
            EXPECT_EQ(child->isHidden(), c.linked);
            EXPECT_EQ(child->isDisabled(), c.linked);
            parent->setAbsolutePosition({0.5f, 0.5f});
            // A linked child keeps its offset of 0.1 and moves to 0.5 + 0.1 = 0.6, while an
            // unlinked one stays at 0.2.
            EXPECT_FLOAT_EQ(child->getAbsolutePosition().x, c.linked ? 0.6f : 0.2f);
        }
    }
}

// A missing file is reported once under the constructor's name and leaves a window that can still
// be used, with no controls in it.
TEST_F(WindowFile, MissingFileGivesAnEmptyWindow) {
    CGuiWindow window("nowhere.wnd");
    EXPECT_EQ(window.count, 0u);
    EXPECT_EQ(window.findControl("anything"), nullptr);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].operation, "CGuiWindow::CGuiWindow");
    EXPECT_EQ(reports()[0].detail1, "nowhere.wnd");
    // An empty window updates and renders without anything to do.
    window.setVisible(true);
    EXPECT_FALSE(window.update(0.016f));
    window.render();
}

// The box covers 0.25 up to 0.5 across and 0.5 up to 0.75 down, with the far edges left out, so
// two controls side by side never both claim a point on their shared edge. These bounds are exact
// in binary floating point, so the edge rows don't depend on rounding.
TEST(CtrlGeometry, HitTestTakesLeftAndTopEdgesOnly) {
    CCtrl c("c");
    c.x = 0.25f;
    c.y = 0.5f;
    c.w = 0.25f;
    c.h = 0.25f;
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {
        {0.25f, 0.5f, true},   {0.49f, 0.74f, true},  {0.5f, 0.6f, false},
        {0.3f, 0.75f, false}, {0.2499f, 0.6f, false}, {0.3f, 0.4999f, false},
    };
    for (const Case& k : cases) EXPECT_EQ(c.hitTest({k.x, k.y}), k.hit) << k.x << "," << k.y;
}

}  // namespace
