// The cut-scene view: the step timer the scene's script drives, free clicks ending a
// step, skip-all, dialogue lines with their speaker, and a view without its files.
#include <gtest/gtest.h>

#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "game/world/cut_scene_angle.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/world/frame_test_support.h"

namespace {

using worldtest::FrameTest;
using worldtest::joined;
using worldtest::TestScene;

// A scene named "scene07" with one cut-scene location. Tests register files and script functions
// first, then call scene.load(), startLocation() and view->start(), because the load looks for the
// view's window and avatars. The base TearDown clears GameGlobals::currentScene before the scene
// member is destroyed, so the global never outlives it.
class CutSceneTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        GameGlobals::currentScene = &scene;
        view = new nl::CutSceneAngle("cutscene_view", &scene);
        scene.addLocation(view);
    }
    // The text control fills its parent, dialog_frame, so its position on screen depends on the
    // frame. Frames 1 and 2 overlap in the avatar atlas, which is harmless because the picture is
    // one solid colour.
    void addViewFiles() {
        fixtures::WindowFileWriter window;
        window.image({"dialog_frame", "", 0.0f, 0.8f, 1.0f, 0.2f}, {});
        window.text({"text", "dialog_frame", 0.0f, 0.0f, 1.0f, 1.0f}, {});
        fixtures::WndButtonStates states;
        states.hoverFrame = 1;
        states.pressedFrame = 2;
        states.disabledFrame = 3;
        window.imageButton({"btn_skipall", "", 0.9f, 0.0f, 0.1f, 0.05f}, {}, states);
        files.add("cut_scene.wnd", window.bytes());
        fixtures::AtlasFile avatars;
        avatars.frames = {{0, 0, 8, 8}, {8, 0, 120, 240}, {0, 8, 100, 200}};
        files.add("avatars.dat", fixtures::writeAtlas(avatars));
        files.add("avatars.tga", solidTga(128, 256, 0xFF808080u));
    }
    // The scene's step function: the answers in turn, then no number.
    void answerSteps(const char* answers) {
        // Lua arrays start at 1 and steps is raised before the lookup, so "1.5, 0" answers 1.5,
        // then 0, then nil from the third call on.
        run(std::string("steps = 0; answers = {") + answers +
            "}; function scene07_nextStep() steps = steps + 1; return answers[steps] end");
    }
    // The counter is a Lua global, read through a small function because the C++ side calls
    // functions by name. Call answerSteps() first, otherwise steps is nil and there is no number
    // to return.
    int steps() {
        float n = -1.0f;
        run("function step_count() return steps end");
        EXPECT_TRUE(CScriptSystem::CallGetNumber("step_count", &n));
        return static_cast<int>(n);
    }

    // The name is the prefix of the script functions the tests expect: scene07_nextStep and
    // scene07_skipAll.
    TestScene scene{"scene07"};
    nl::CutSceneAngle* view = nullptr;
};

TEST_F(CutSceneTest, TheScriptSetsEachStepsLength) {
    answerSteps("1.5, 0");
    scene.load();
    scene.startLocation("cutscene_view");
    view->start();
    EXPECT_EQ(joined(events()), "cutscene_view_start()");
    struct Frame {
        float dt;
        int stepsAsked;
        float timerAfter;
    };
    // Each update takes dt off the timer before deciding whether to ask: 2 - 1 = 1 asks nothing, 1
    // - 1 = 0 asks and gets 1.5. Those lengths are exact in binary, so the timer lands on 0
    // itself; the tolerance is for the 0.02 frames.
    const Frame frames[] = {
        {1.0f, 0, 1.0f},   // the first step lasts 2 s
        {1.0f, 1, 1.5f},   // asked at 0: 1.5 s
        {1.0f, 1, 0.5f},
        {0.5f, 2, 0.0f},   // asked: 0, the next step is due at once
        {0.02f, 3, -0.02f},  // asked again; no number: the timer keeps its value
        {0.02f, 4, -0.04f},  // and is asked every frame
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.dt);
        view->update(f.dt);
        EXPECT_EQ(steps(), f.stepsAsked);
        EXPECT_NEAR(view->stepTimer, f.timerAfter, 1e-5);
    }
    EXPECT_FALSE(view->showsInventoryPanel());
}

TEST_F(CutSceneTest, WithoutAStepFunctionEveryFrameAsksAndAFreeClickStillEndsTheStep) {
    // The recorder script doesn't answer names ending in "_nextStep", so the function is really
    // absent here and each failed call shows up as a report line.
    ReportLog reports;
    scene.startLocation("cutscene_view");
    view->start();
    view->update(2.0f);
    view->update(0.02f);
    view->update(0.02f);
    int asked = 0;
    for (const std::string& line : ReportLog::lines())
        if (line.find("scene07_nextStep") != std::string::npos) ++asked;
    EXPECT_EQ(asked, 3);

    // With dt = 0 in the update below, time can't lower the timer, so a drop from 5 can only come
    // from the click.
    view->stepTimer = 5.0f;
    pointAt(500, 300);
    press();
    view->update(0.0f);
    EXPECT_LE(view->stepTimer, 0.0f) << "a free click ends the step";
    EXPECT_EQ(zephra::input::mouse::eventCount(), 0) << "and is used up there";
    EXPECT_TRUE(events().empty() || joined(events()) == "cutscene_view_start()") << "no scene click";

    // The same press at the same point, now with input locked: the timer must stay at 5 and the
    // event must remain in the queue.
    view->stepTimer = 5.0f;
    scene.setInputLock(true);
    press();
    view->update(0.0f);
    EXPECT_FLOAT_EQ(view->stepTimer, 5.0f) << "blocked input ends nothing";
    EXPECT_EQ(zephra::input::mouse::eventCount(), 1);
}

TEST_F(CutSceneTest, SkipAllFiresOnlyFromItsPressedButton) {
    addViewFiles();
    answerSteps("10");
    scene.load();
    scene.startLocation("cutscene_view");
    view->start();
    // Drops the start event, so the comparison below sees only what the button raises.
    clearEvents();
    auto* skip = dynamic_cast<CImageBtnCtrl*>(view->window->findControl("btn_skipall"));
    ASSERT_NE(skip, nullptr);
    // Sets the button's click countdown directly instead of sending mouse input; the 0.02 s update
    // outlasts the 0.01 s left, so the click falls due within that one call.
    skip->clickTimer = 0.01f;
    view->update(0.02f);
    EXPECT_EQ(joined(events()), "scene07_skipAll()");

    clearEvents();
    view->disableSkipAll();
    EXPECT_TRUE(skip->flags & kCtrlHidden);
    EXPECT_TRUE(skip->flags & kCtrlDisabled);
    // The countdown that fired above is armed again, so the empty log shows that a disabled button
    // raises nothing even with a click pending.
    skip->clickTimer = 0.01f;
    view->update(0.02f);
    EXPECT_TRUE(events().empty());
}

TEST_F(CutSceneTest, TheSpeakerInTheLineIdPicksTheAvatarAndTheLinesPlace) {
    addViewFiles();
    scene.load();
    ASSERT_NE(view->window, nullptr);
    ASSERT_NE(view->avatars[0], nullptr);
    ASSERT_NE(view->avatars[1], nullptr);
    EXPECT_EQ(view->avatars[2], nullptr);
    EXPECT_EQ(view->avatars[0]->frame, 1u);
    EXPECT_EQ(view->avatars[1]->y, 527);
    auto* text = dynamic_cast<CTextCtrl*>(view->window->findControl("text"));
    CCtrl* frame = view->window->findControl("dialog_frame");
    ASSERT_NE(text, nullptr);
    struct Case {
        const char* key;
        const char* avatar;  // "" none
        float x, w;
    };
    // On a 1024 x 768 screen the text starts at x = 154 with an avatar and x = 4 without, and ends
    // at 1020 both times (154 + 866, 4 + 1016). The third key contains both names and must pick
    // viktor, although eric comes first in it.
    const Case cases[] = {
        {"cs2_viktor_03", "viktor", 0.15039062f, 0.8457031f},
        {"cs2_eric_01", "eric", 0.15039062f, 0.8457031f},
        {"cs2_eric_asks_viktor", "viktor", 0.15039062f, 0.8457031f},
        {"cs2_narrator_01", "", 0.00390625f, 0.9921875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Hiding first means the visible frame checked below has to come from this case's
        // showDialogLine().
        view->hideDialogLine();
        EXPECT_TRUE(frame->flags & kCtrlHidden);
        view->showDialogLine(c.key);
        EXPECT_FALSE(frame->flags & kCtrlHidden);
        EXPECT_STREQ(view->currentAvatar ? view->currentAvatar->name.c_str() : "", c.avatar);
        // On the screen, whatever frame the window puts the text in.
        EXPECT_FLOAT_EQ(text->getAbsolutePosition().x, c.x);
        EXPECT_FLOAT_EQ(text->getAbsolutePosition().y, 0.8177083f);
        EXPECT_FLOAT_EQ(text->w, c.w);
    }
    // A line with a speaker is shown first, so a null key that cleared the avatar would be
    // noticed.
    view->showDialogLine("cs2_eric_01");
    view->showDialogLine(nullptr);
    EXPECT_NE(view->currentAvatar, nullptr) << "a null key changes nothing";
    EXPECT_EQ(view->findAvatar("no speaker"), nullptr);

    // The line is left open so that the unload happens while currentAvatar is set. The text and
    // frame pointers belong to the window and must not be used after it.
    view->showDialogLine("cs2_viktor_03");
    scene.unload();
    EXPECT_EQ(view->currentAvatar, nullptr) << "no freed avatar survives the unload";
    EXPECT_EQ(view->window, nullptr);
    EXPECT_EQ(view->avatars[0], nullptr);
}

TEST_F(CutSceneTest, AViewWithoutItsWindowAndAvatarsStillRuns) {
    answerSteps("1");
    scene.load();
    EXPECT_EQ(view->window, nullptr);
    for (EffectSprite* avatar : view->avatars) EXPECT_EQ(avatar, nullptr);
    scene.startLocation("cutscene_view");
    view->start();
    view->showDialogLine("cs2_viktor_03");
    view->hideDialogLine();
    view->disableSkipAll();
    EXPECT_EQ(view->currentAvatar, nullptr);
    // 2 - 2.5 = -0.5: overshooting the first step by half a second still asks the script only
    // once.
    view->update(2.5f);
    EXPECT_EQ(steps(), 1);
    // The second unload checks that unloading a scene already unloaded is harmless.
    scene.unload();
    scene.unload();
}

}  // namespace
