/*
 * Drives a window's controls with simulated mouse input, frame by frame, and checks their looks,
 * their values and the names the window records as fired. The fixture writes a small window file,
 * loads it into a recording window and keeps typed pointers to four of its controls. A typical
 * test moves the mouse, queues a press or release, runs a step and then reads the control and the
 * fired list. Mouse, control and window state carry over between steps, so the order of statements
 * within a test matters. Tests that inspect the remaining mouse events call the window's update
 * directly. The last ones add controls by hand, including a probe that logs the drawing order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/ctrl_3d.h"
#include "engine/gui/drag_ctrl.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/gui/gui_test_support.h"

using namespace fixtures;
namespace mouse = zephra::input::mouse;

namespace {

using Fired = std::vector<std::string>;

// A panel at the top left with a button, a text button, a check box and a slider in it,
// plus a stand-alone button on the right.
class Controls : public guitest::GuiTest {
protected:
    // The file must be registered before the window is constructed, because the window loads its
    // controls by that name. Showing the window here is also the first entry in its list of
    // visibility changes.
    void SetUp() override {
        GuiTest::SetUp();
        WindowFileWriter w;
        w.image({"panel", "", 0.0f, 0.0f, 0.5f, 0.5f}, {});
        // The four looks use frames 0 to 3 and colours ending in 00 to 03, for normal, hover,
        // pressed and disabled in that order. Keeping them distinct matters because getState reads
        // the state back from the current look.
        w.imageButton({"button", "panel", 0.125f, 0.125f, 0.125f, 0.125f}, {"", 0, 0, 0xFF000000u},
                      {1, 0xFF000001u, 2, 0xFF000002u, 3, 0xFF000003u});
        w.textButton({"text", "panel", 0.125f, 0.25f, 0.25f, 0.0625f}, {"", u"Go", 0xFF000010u},
                     {0xFF000011u, 0xFF000012u, 0xFF000013u});
        w.checkBox({"check", "panel", 0.125f, 0.375f, 0.25f, 0.0625f}, {});
        // Track from x 0.5 + 0.5 * 0.0 = 0.5 to 1.0 of the screen: value = mouse x * 2 - 1.
        WndSlider track;
        track.track = {0.0f, 0.0f, 1.0f, 1.0f};
        track.thumbW = 0.05f;
        track.thumbH = 1.0f;
        w.slider({"slider", "", 0.5f, 0.75f, 0.5f, 0.125f}, track);
        w.imageButton({"right", "", 0.75f, 0.0f, 0.125f, 0.125f}, {}, {});
        files.add("controls.wnd", w.bytes());
        window = std::make_unique<guitest::RecordingWindow>("controls.wnd");
        window->setVisible(true);
        button = dynamic_cast<CImageBtnCtrl*>(window->findControl("button"));
        text = dynamic_cast<CTextBtnCtrl*>(window->findControl("text"));
        check = dynamic_cast<CCheckBoxCtrl*>(window->findControl("check"));
        slider = dynamic_cast<CSliderCtrl*>(window->findControl("slider"));
        // A failed dynamic_cast gives null. A fatal failure in SetUp keeps the test body from
        // running, so the tests can use these four pointers without checking them.
        ASSERT_TRUE(button && text && check && slider);
    }

    // One frame at 60 Hz unless a test passes its own time, as the click timer tests do. The
    // result tells whether a control fired through the window.
    bool step(float dt = 1.0f / 60.0f) { return frame(*window, dt); }
    // The button's centre: 0.125 + 0.125 / 2 = 0.1875 on both axes.
    static void overButton() { moveTo(0.1875f, 0.1875f); }
    // Below the panel, which ends at y 0.5, and left of the slider, which starts at x 0.5, so no
    // control lies here.
    static void elsewhere() { moveTo(0.0f, 0.9f); }

    // The raw pointers below refer to controls found in this window; the fixture does not delete
    // them.
    std::unique_ptr<guitest::RecordingWindow> window;
    CImageBtnCtrl* button = nullptr;
    CTextBtnCtrl* text = nullptr;
    CCheckBoxCtrl* check = nullptr;
    CSliderCtrl* slider = nullptr;
};

TEST_F(Controls, ButtonFiresOnPressAndReleaseOverIt) {
    overButton();
    press();
    release();
    EXPECT_TRUE(step());  // both in one frame
    EXPECT_EQ(window->fired, Fired{"button"});

    window->fired.clear();
    press();
    EXPECT_FALSE(step());
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kPressed);
    EXPECT_FALSE(step());  // held
    release();
    EXPECT_TRUE(step());
    EXPECT_EQ(window->fired, Fired{"button"});
    step();
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kHover);
}

// A click that fires also consumes its events. This calls update directly so that the queue can be
// examined straight after it.
TEST_F(Controls, ButtonTakesItsEventsFromTheQueue) {
    overButton();
    press();
    release();
    EXPECT_TRUE(window->update(0.016f));
    EXPECT_FALSE(mouse::hasEvent(0x10));
    EXPECT_FALSE(mouse::hasEvent(0x00));
}

// Leaving clears the button's pressed mark, and coming back does not restore it. The later release
// therefore finds no press to complete.
TEST_F(Controls, LeavingTheButtonBetweenPressAndReleaseCancelsTheClick) {
    overButton();
    press();
    step();
    elsewhere();
    step();
    EXPECT_EQ(button->pressed, 0);
    overButton();
    step();
    release();
    EXPECT_FALSE(step());
    EXPECT_TRUE(window->fired.empty());
}

// The image button needs a press of its own, so a press that began elsewhere and was dragged onto
// it does nothing. The text button then gets a press and a release, while the check box fires on a
// release alone.
TEST_F(Controls, ReleaseAfterAPressElsewhereFiresTextButtonAndCheckBoxOnly) {
    elsewhere();
    press();
    step();
    overButton();
    step();
    release();
    EXPECT_FALSE(step());
    EXPECT_TRUE(window->fired.empty());

    moveTo(0.25f, 0.28125f);  // the text button
    press();
    step();
    release();
    EXPECT_TRUE(step());
    moveTo(0.15f, 0.40625f);  // the check box
    release();
    EXPECT_TRUE(step());
    EXPECT_EQ(window->fired, (Fired{"text", "check"}));
}

TEST_F(Controls, ButtonStatesFollowTheMouse) {
    elsewhere();
    step();
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kNormal);
    EXPECT_EQ(button->frame, 0u);
    overButton();
    step();
    EXPECT_EQ(button->hot, 1);
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kHover);
    EXPECT_EQ(button->colour, 0xFF000001u);
    press();
    step();
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kPressed);
    EXPECT_EQ(button->frame, 2u);

    // A frame and colour set by the game that match no state read as disabled.
    button->frame = 9;
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kDisabled);
    // setFrame changes the normal look as well.
    button->setFrame(7);
    EXPECT_EQ(button->normalFrame, 7u);
}

// The flag is set on the panel, so the button must look up its parent to know that it is disabled.
TEST_F(Controls, DisabledButtonShowsItsDisabledLookAndNeverFires) {
    window->findControl("panel")->flags |= kCtrlDisabled;  // disabled through its parent
    overButton();
    press();
    release();
    EXPECT_FALSE(step());
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kDisabled);
    EXPECT_EQ(button->frame, 3u);
    EXPECT_EQ(button->colour, 0xFF000003u);
    EXPECT_TRUE(window->fired.empty());
    // The timer still runs down on a disabled button, from 0.01 to about -0.01 here, but its
    // expiry fires nothing.
    button->clickTimer = 0.01f;
    EXPECT_FALSE(step(0.02f));
    EXPECT_LE(button->clickTimer, 0.0f);
}

// The countdown goes 0.01, 0.006, 0.002 and then below zero on the third step, which is the one
// that fires. Until then the button shows its pressed look, although the mouse is elsewhere.
TEST_F(Controls, ClickTimerFiresTheButtonWhereverTheMouseIs) {
    elsewhere();
    button->clickTimer = 0.01f;
    EXPECT_FALSE(step(0.004f));
    EXPECT_EQ(button->getState(), CImageBtnCtrl::kPressed);
    EXPECT_FALSE(step(0.004f));
    EXPECT_TRUE(step(0.02f));
    EXPECT_EQ(window->fired, Fired{"button"});
    EXPECT_FALSE(step(0.02f));  // once only
    EXPECT_EQ(window->fired.size(), 1u);
}

TEST_F(Controls, HotControlIsTheDeepestThenTheLastUnderTheMouse) {
    // The panel is a picture (never hot); the button inside it wins over anything behind.
    overButton();
    step();
    EXPECT_EQ(button->hot, 1);
    EXPECT_EQ(window->findControl("panel")->hot, 0);

    // Two overlapping controls of the same depth: the later one.
    auto* a = new CImageBtnCtrl();
    auto* b = new CImageBtnCtrl();
    std::snprintf(a->name, sizeof a->name, "a");
    std::snprintf(b->name, sizeof b->name, "b");
    // Both get the same rectangle, x 0.75 to 0.875 and y 0.5 to 0.625, so the order of adding is
    // all that separates them.
    for (CImageBtnCtrl* c : {a, b}) {
        c->x = 0.75f;
        c->y = 0.5f;
        c->w = c->h = 0.125f;
        window->addControl(c);
    }
    moveTo(0.8f, 0.55f);
    step();
    EXPECT_EQ(a->hot, 0);
    EXPECT_EQ(b->hot, 1);
    // A child wins over its parent even when the parent comes later.
    a->setParent(b);
    step();
    EXPECT_EQ(a->hot, 1);
    EXPECT_EQ(b->hot, 0);
    // A hidden parent hides its child from the search and the update.
    b->flags |= kCtrlHidden;
    // The 0.02 step would exhaust this timer if the child were updated, so an unchanged 0.01
    // proves that it was skipped.
    a->clickTimer = 0.01f;
    step(0.02f);
    EXPECT_EQ(a->hot, 0);
    EXPECT_FLOAT_EQ(a->clickTimer, 0.01f);
    // Cleared so that the leftover countdown cannot fire once the parent is shown again.
    a->clickTimer = 0.0f;
    // An input-transparent window has no hot control at all.
    b->flags = 0;
    window->flags |= kCtrlInputTransparent;
    step();
    EXPECT_EQ(a->hot, 0);
}

// Being closed and being hidden by flag are separate conditions, and either one stops the update.
// The second half relies on the first having left the click in the queue.
TEST_F(Controls, HiddenOrClosedWindowDoesNothing) {
    overButton();
    press();
    release();
    window->setVisible(false);
    EXPECT_FALSE(window->update(0.016f));
    EXPECT_TRUE(mouse::hasEvent(0x10));
    window->setVisible(true);
    window->flags |= kCtrlHidden;
    EXPECT_FALSE(window->update(0.016f));
    EXPECT_TRUE(mouse::hasEvent(0x10));
}

// The first true comes from SetUp. Of the four calls here, the first and third change nothing, so
// just false and true are added.
TEST_F(Controls, SetVisibleReportsOnlyChanges) {
    window->setVisible(true);
    window->setVisible(false);
    window->setVisible(false);
    window->setVisible(true);
    EXPECT_EQ(window->shows, (std::vector<bool>{true, false, true}));
}

TEST_F(Controls, TextButtonColoursFollowTheMouse) {
    moveTo(0.25f, 0.28125f);
    step();
    EXPECT_EQ(text->colour, 0xFF000011u);
    // The pressed colour follows the held state of the mouse button; no press event is queued
    // here.
    mouse::setButtonHeld(0, 1);
    step();
    EXPECT_EQ(text->colour, 0xFF000012u);
    elsewhere();
    step();
    EXPECT_EQ(text->colour, 0xFF000010u);
    text->flags |= kCtrlDisabled;
    moveTo(0.25f, 0.28125f);
    release();
    EXPECT_TRUE(step());  // a disabled text button still fires
    EXPECT_EQ(text->colour, 0xFF000013u);
}

TEST_F(Controls, CheckBoxTogglesOnEachClickAndKeepsItsStateWhileDisabled) {
    moveTo(0.15f, 0.40625f);
    EXPECT_EQ(check->checked, 0);
    release();
    EXPECT_TRUE(step());
    EXPECT_EQ(check->checked, 1);
    EXPECT_EQ(check->shownFrame, check->checkedFrame);
    release();
    step();
    EXPECT_EQ(check->checked, 0);
    EXPECT_EQ(check->shownFrame, check->uncheckedFrame);
    step();  // no release, no change
    EXPECT_EQ(check->checked, 0);

    // A disabled check box still reports the click as fired, but neither toggles nor shows its
    // checked or unchecked frame.
    check->flags |= kCtrlDisabled;
    release();
    EXPECT_TRUE(step());
    EXPECT_EQ(check->checked, 0);
    EXPECT_EQ(check->shownFrame, check->disabledFrame);
    EXPECT_EQ(window->fired, (Fired{"check", "check", "check"}));
    // The release is left for others.
    release();
    window->update(0.016f);
    EXPECT_TRUE(mouse::hasEvent(0x00));
}

// The slider's track spans x 0.5 to 1.0 of the screen, y 0.75 to 0.875; the thumb is
// 0.025 of the screen wide, centred on the value.
TEST_F(Controls, SliderClickOnTheTrackStepsTowardsTheMouse) {
    // A click moves the value by 0.1 towards the mouse and then clamps it to 0 to 1. From 0.5 with
    // the mouse at 0.6, which stands for value 0.2, it becomes 0.4. From 0.95 the step gives 1.05,
    // cut to 1.0, so it may pass the mouse's own value of 0.98. In that case the thumb ends at x
    // 0.9875, so 0.99 just misses it and counts as a track click.
    struct Case {
        float start, mouseX, expected;
    } cases[] = {
        {0.5f, 0.9f, 0.6f}, {0.5f, 0.6f, 0.4f}, {0.95f, 0.6f, 0.85f}, {0.95f, 0.99f, 1.0f}, {0.05f, 0.51f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        slider->value = c.start;
        moveTo(0.0f, 0.0f);
        step();  // places the thumb for the value
        moveTo(c.mouseX, 0.8125f);
        release();
        EXPECT_TRUE(step());
        EXPECT_NEAR(slider->value, c.expected, 1e-6f);
        EXPECT_EQ(slider->currentColour, slider->pressedColour);
        EXPECT_EQ(slider->dragging, 0);
    }
}

// Value 0.5 puts the thumb's centre at x 0.5 + 0.5 * 0.5 = 0.75, where the press lands. Moving to
// 0.625 gives 0.625 * 2 - 1 = 0.25.
TEST_F(Controls, SliderDragFollowsTheMouseAndStopsAtTheEnds) {
    slider->value = 0.5f;
    moveTo(0.0f, 0.0f);
    step();
    moveTo(0.75f, 0.8125f);  // on the thumb
    press();
    EXPECT_TRUE(step());
    EXPECT_EQ(slider->dragging, 1);
    moveTo(0.625f, 0.8125f);
    step();
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    // Dragged past either end, and off the slider: exactly 0 or 1, still reported.
    moveTo(0.2f, 0.1f);
    EXPECT_FALSE(step());  // fires, but is not the hot control
    EXPECT_EQ(slider->value, 0.0f);
    // Asked directly, the slider reports the drag even with the mouse off it. The mouse stands for
    // 0.2 * 2 - 1 = -0.6, which is clamped to 0.
    EXPECT_TRUE(slider->update(0.016f));
    moveTo(1.0f, 0.8125f);
    step();
    EXPECT_EQ(slider->value, 1.0f);
    release();
    step();
    EXPECT_EQ(slider->dragging, 0);
    EXPECT_EQ(window->fired.size(), 2u);
    for (const auto& name : window->fired) EXPECT_EQ(name, "slider");
}

// The first pass takes the width from the control and the second from its track. Either way there
// is no length to scale the mouse position by, so a drag must leave the value alone.
TEST_F(Controls, SliderWithoutWidthKeepsItsValue) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        slider->value = 0.3f;
        slider->w = which == 0 ? 0.0f : 0.5f;
        slider->track.w = which == 0 ? 1.0f : 0.0f;
        slider->dragging = 1;
        moveTo(0.7f, 0.8f);
        slider->update(0.016f);
        EXPECT_FLOAT_EQ(slider->value, 0.3f);
        slider->dragging = 0;
    }
}

TEST_F(Controls, DraggedButtonFollowsTheMouseAtItsGrabOffset) {
    auto* token = new CDragBtnCtrl();
    window->addControl(token);
    EXPECT_EQ(token->type, kCtrlDragBtn);
    EXPECT_EQ(token->flags, 0);
    // The offset is added to the mouse position while dragging: x is 0.5 - 0.125 = 0.375 and y
    // stays 0.25.
    token->grabOffset = {-0.125f, 0.0f};
    moveTo(0.5f, 0.25f);
    step();
    EXPECT_FLOAT_EQ(token->x, 0.0f);  // not dragging
    token->dragging = 1;
    step();
    EXPECT_FLOAT_EQ(token->x, 0.375f);
    EXPECT_FLOAT_EQ(token->y, 0.25f);
}

// Both share one rectangle with the mouse at its centre. The later control would normally win, so
// the spinner becomes hot because the other one is passed over. It fires on a release without
// having a mesh.
TEST_F(Controls, ThreeDControlsWithoutAMesh) {
    auto* plain = new C3DCtrl();
    auto* spinner = new CDrag3DCtrl();
    std::snprintf(plain->name, sizeof plain->name, "plain");
    std::snprintf(spinner->name, sizeof spinner->name, "spinner");
    for (CCtrl* c : {static_cast<CCtrl*>(plain), static_cast<CCtrl*>(spinner)}) {
        c->x = 0.0f;
        c->y = 0.625f;
        c->w = c->h = 0.125f;
    }
    window->addControl(spinner);
    window->addControl(plain);  // later, but input-transparent
    moveTo(0.0625f, 0.6875f);
    release();
    EXPECT_TRUE(step());
    EXPECT_EQ(window->fired, Fired{"spinner"});
    EXPECT_EQ(plain->hot, 0);
}

// Records the order the window draws its controls in.
class RenderProbe : public CCtrl {
public:
    RenderProbe(const char* name, std::vector<std::string>* log) : CCtrl(name), log_(log) {}
    void render() override {
        // Logging after this check means that a name appears just when the control would really
        // draw.
        if (!beginRender()) return;
        log_->push_back(name);
    }

private:
    // Borrowed from the test, which declares the log before the window so that it outlives the
    // window.
    std::vector<std::string>* log_;
};

// The child is added before its parent, yet the parent is drawn first, and it is not drawn again
// when its own turn comes. A hidden parent suppresses its child too. This window draws without a
// call to setVisible, but its hidden flag stops it.
TEST_F(Controls, RenderDrawsParentsFirstOnceEachAndSkipsHiddenOnes) {
    std::vector<std::string> log;
    CGuiWindow empty("none.wnd");
    auto* child = new RenderProbe("child", &log);
    auto* parent = new RenderProbe("parent", &log);
    auto* other = new RenderProbe("other", &log);
    auto* hiddenParent = new RenderProbe("hiddenParent", &log);
    auto* hiddenChild = new RenderProbe("hiddenChild", &log);
    for (CCtrl* c : {static_cast<CCtrl*>(child), static_cast<CCtrl*>(other), static_cast<CCtrl*>(parent),
                     static_cast<CCtrl*>(hiddenChild), static_cast<CCtrl*>(hiddenParent)})
        empty.addControl(c);
    child->setParent(parent);
    hiddenChild->setParent(hiddenParent);
    hiddenParent->flags |= kCtrlHidden;
    empty.render();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "other"}));
    EXPECT_EQ(hiddenChild->drawn, 0);
    log.clear();
    empty.render();  // drawn is cleared for every render
    EXPECT_EQ(log.size(), 3u);
    empty.flags |= kCtrlHidden;
    log.clear();
    empty.render();
    EXPECT_TRUE(log.empty());
}

}  // namespace
