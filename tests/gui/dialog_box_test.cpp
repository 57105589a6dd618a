/*
 * Feeds key presses and mouse clicks to a CDialogBox and reads back the name of the button it
 * settled on. SetUp registers the window bytes before a test builds its box, because the default
 * constructor takes its controls from that entry. A test then queues input and calls frame, which
 * updates the box and afterwards ends the input frame, so input has to come first. Closing the box
 * clears the answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/dialog_box.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/gui/gui_test_support.h"

namespace {

class MessageBox : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        files.add("messagebox.wnd", fixtures::messageBoxWindowBytes());
    }
    // A null answer becomes "(none)", since a std::string must not be built from a null pointer.
    static std::string pressed(const CDialogBox& box) {
        return box.getPressedButton() ? box.getPressedButton() : "(none)";
    }
    // The name must exist in the window, as the result of findControl is used unchecked. This
    // reads the control's own flag and ignores a hidden parent.
    static bool isHidden(CDialogBox& box, const char* name) { return box.findControl(name)->flags & kCtrlHidden; }
};

TEST_F(MessageBox, OkModeAnswersOkToEnterAndEscape) {
    CDialogBox box;
    ASSERT_EQ(box.count, 7u);
    EXPECT_EQ(box.mode, CDialogBox::kModeOk);
    EXPECT_EQ(box.getPressedButton(), nullptr);
    box.setVisible(true);
    key(VK_RETURN);
    EXPECT_TRUE(frame(box));
    EXPECT_EQ(pressed(box), "mb_btn_ok2");
    box.setVisible(false);
    EXPECT_EQ(box.getPressedButton(), nullptr);
    // The keys count even while the box is closed.
    key(VK_ESCAPE);
    EXPECT_TRUE(frame(box));
    EXPECT_EQ(pressed(box), "mb_btn_ok2");
}

TEST_F(MessageBox, YesNoQuestionShowsOnlyYesAndNo) {
    CDialogBox box;
    box.setYesNo(u"Leave the game?");
    EXPECT_EQ(box.mode, CDialogBox::kModeYesNo);
    for (const char* name : {"mb_btn_ok2", "mb_btn_ok", "mb_btn_cancel"}) EXPECT_TRUE(isHidden(box, name)) << name;
    for (const char* name : {"mb_btn_yes", "mb_btn_no"}) EXPECT_FALSE(isHidden(box, name)) << name;
    EXPECT_EQ(box.visible, 0);  // the caller opens it
    ASSERT_NE(box.getText(), nullptr);
    EXPECT_EQ(std::u16string(box.getText()), u"Leave the game?");
    box.setYesNo(nullptr);  // no text is an empty text
    EXPECT_EQ(std::u16string(box.getText()), u"");
    EXPECT_EQ(box.mode, CDialogBox::kModeYesNo);
}

TEST_F(MessageBox, YesNoAnswersByMouseAndKeys) {
    CDialogBox box;
    box.setYesNo(u"Overwrite?");
    struct Answer {
        const char* label;
        float mouseX;  // 0 for none
        uint32_t keys[2];
        const char* expected;
    } answers[] = {
        {"click yes", 0.40625f, {0, 0}, "mb_btn_yes"},
        {"click no", 0.59375f, {0, 0}, "mb_btn_no"},
        {"click where the hidden ok button is", 0.5f, {0, 0}, "(none)"},
        {"enter", 0.0f, {VK_RETURN, 0}, "mb_btn_yes"},
        {"escape", 0.0f, {VK_ESCAPE, 0}, "mb_btn_no"},
        // Escape is handled first, then Enter.
        {"escape and enter", 0.0f, {VK_ESCAPE, VK_RETURN}, "mb_btn_yes"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.label);
        box.setVisible(true);
        // In pixels, the clicks land at x 416, 608 and 512, with y at 0.625 * 768 = 480. Key rows
        // park the pointer at 0,0, so the last click position does not carry over.
        moveTo(a.mouseX, a.mouseX > 0.0f ? 0.625f : 0.0f);
        if (a.mouseX > 0.0f) {
            press();
            release();
        }
        for (uint32_t k : a.keys)
            if (k) key(k);
        // The return value is ignored because one row presses no button.
        frame(box);
        EXPECT_EQ(pressed(box), a.expected);
        box.setVisible(false);
        EXPECT_EQ(box.getPressedButton(), nullptr);
    }
}

TEST_F(MessageBox, MissingWindowFileStillAnswersKeys) {
    // Replaces the entry made by SetUp, so it must come before the box is built.
    files.add("messagebox.wnd", "");
    CDialogBox box;
    EXPECT_EQ(box.count, 0u);
    box.setYesNo(u"Anything?");
    // With no controls there is nowhere to keep the question, yet the mode is still set: Enter
    // below answers with the yes button's name although no such control exists.
    EXPECT_EQ(box.getText(), nullptr);
    key(VK_RETURN);
    EXPECT_TRUE(frame(box));
    EXPECT_EQ(pressed(box), "mb_btn_yes");
}

}  // namespace
