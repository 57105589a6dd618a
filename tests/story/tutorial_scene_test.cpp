// The first scenes' tutorial: the question asked once and its answers, the panel and arrow
// that the tutorial calls place, fill and hide; and the cut-scenes' dialogue lines in their
// place, with the last cut-scene that cannot be skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/story/cut_scenes.h"
#include "content/story/tutorial_scenes.h"
#include "engine/gui/dialog_box.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/video/sprite.h"
#include "game/app/script_functions.h"
#include "game/ui/game_localizer.h"
#include "game/world/cut_scene_angle.h"
#include "tests/fixtures/recording_device.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/story/story_test_support.h"

namespace {

using storytest::StoryTest;

// The scenes' two panel files share this layout: a text that names the image "small" as its parent
// and has the full 0 to 1 extent. The same names in both let panel() and panelText() serve either
// scene.
std::string panelWindow() {
    fixtures::WindowFileWriter window;
    window.image({"small", "", 0.1f, 0.1f, 0.3f, 0.1f}, {});
    window.text({"small_text", "small", 0.0f, 0.0f, 1.0f, 1.0f}, {});
    return window.bytes();
}

// Drives the tutorial scenes frame by frame with no real window or screen: the layouts and the
// first scene's script come from memory, and a button press is imitated by writing its name into
// the message box. A test gets its scene from loaded(), then calls update() and render() itself.
class TutorialSceneTest : public StoryTest {
protected:
    // The base goes first because it brings up the script state and the inventory. The layouts are
    // added before the message box is made and before a test loads a scene, so they are there
    // whenever either asks for them.
    void SetUp() override {
        StoryTest::SetUp();
        device.install();
        fixtures::WindowFileWriter box;
        box.text({"$(MB_TEXT)", "", 0.3f, 0.3f, 0.4f, 0.2f}, {});
        box.imageButton({"mb_btn_yes", "", 0.3f, 0.6f, 0.1f, 0.05f}, {}, {});
        box.imageButton({"mb_btn_no", "", 0.6f, 0.6f, 0.1f, 0.05f}, {}, {});
        files.add("messagebox.wnd", box.bytes());
        files.add("nl_tutorial.wnd", panelWindow());
        files.add("tutorial.wnd", panelWindow());
        // The view's real start is replaced by a counter in a Lua global, which realStarts() reads
        // back.
        files.add("scene00.lua", "realstarts = 0\nfunction loc00_realstart() realstarts = realstarts + 1 end\n");
        GameGlobals::messageBox = new CDialogBox;
        GameGlobals::messageBox->setVisible(false);
    }
    // Undoes SetUp in reverse: the box and the device go while the script state still stands, and
    // the base closes that last.
    void TearDown() override {
        delete GameGlobals::messageBox;
        GameGlobals::messageBox = nullptr;
        device.uninstall();
        StoryTest::TearDown();
    }

    // The pop keeps the Lua stack level however often a test asks. A global that is not set reads
    // as 0.
    int realStarts() {
        lua_State* L = CScriptSystem::State();
        lua_getglobal(L, "realstarts");
        int n = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return n;
    }
    // Both quests are registered before load(), for the second scene too, under the first scene's
    // names. The caller owns the scene and GameGlobals::currentScene only borrows it, so the
    // result must be kept for as long as the scene is in use.
    template <class S>
    std::unique_ptr<S> loaded() {
        auto scene = std::make_unique<S>();
        scene->registerQuest(nl::Scene00::kQuestAsked);
        scene->registerQuest(nl::Scene00::kQuestTutorial);
        scene->load();
        GameGlobals::currentScene = scene.get();
        return scene;
    }
    // Null when the window has no control of that name or it is not an image.
    static CImageCtrl* panel(nl::TutorialScene& scene) {
        return dynamic_cast<CImageCtrl*>(scene.tutorialWindow->findControl("small"));
    }
    static CTextCtrl* panelText(nl::TutorialScene& scene) {
        return dynamic_cast<CTextCtrl*>(scene.tutorialWindow->findControl("small_text"));
    }

    fixtures::RecordingDevice device;
};

// Each case plays one way of leaving the question: update() raises it, render() looks for the
// answer. The split matters, since a render with no button pressed must start nothing.
TEST_F(TutorialSceneTest, TheQuestionComesInTheFirstUpdateAndItsAnswerSetsBothQuests) {
    struct Case {
        const char* button;
        bool asked, tutorial, boxShown;
        int startsInThatFrame;
    };
    const Case cases[] = {
        {"mb_btn_no", true, false, false, 1},
        {"mb_btn_yes", true, true, false, 1},
        // Closed without an answer: asked again.
        {"mb_btn_close", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto scene = loaded<nl::Scene00>();
        CDialogBox* box = GameGlobals::messageBox;
        // The box outlives each case's scene, so what the last case left, its visibility and its
        // pressed button, is cleared first.
        box->setVisible(false);
        box->pressedButton = nullptr;
        // Starts from the opposite of the expected state, so an untouched quest fails the check:
        // for "no" and for closing it begins true and must end false.
        scene->setQuestState(nl::Scene00::kQuestTutorial, !c.tutorial);

        scene->update(0.02f);
        ASSERT_TRUE(box->visible);
        ASSERT_NE(box->getText(), nullptr);
        EXPECT_EQ(std::u16string(box->getText()), std::u16string(CGameLocalizer::Localize("tutorial_question")));
        EXPECT_EQ(realStarts(), 0);
        scene->render();
        EXPECT_EQ(realStarts(), 0) << "no answer yet";

        // Stands in for the click; the next render finds the name and acts on it.
        box->pressedButton = c.button;
        scene->render();
        EXPECT_EQ(scene->getQuestState(nl::Scene00::kQuestAsked), c.asked);
        EXPECT_EQ(scene->getQuestState(nl::Scene00::kQuestTutorial), c.tutorial);
        EXPECT_EQ(static_cast<bool>(box->visible), c.boxShown);
        EXPECT_EQ(realStarts(), c.startsInThatFrame);
        if (c.asked) {
            // From the answer on, every update starts the view again.
            scene->update(0.02f);
            scene->update(0.02f);
            // One start in the frame of the answer and one for each of the two updates: 1 + 2 = 3.
            EXPECT_EQ(realStarts(), 3);
        }
        scene->unload();
        // The script state lasts through the whole test, and the next case expects to begin at 0.
        run("realstarts = 0");
    }
}

// Only a negative x counts as left: (0, 1) turns the arrow by a quarter circle without a flip,
// while (-0.5, -1) flips although it points mostly along y.
TEST_F(TutorialSceneTest, TheArrowTurnsAlongItsDirectionAndFlipsOnlyWhenPointingLeft) {
    struct Case {
        Vec2 direction;
        uint32_t flags;
    };
    const Case cases[] = {
        {{-1.0f, 0.0f}, zephra::video::kSpriteFlipY},
        {{-0.5f, -1.0f}, zephra::video::kSpriteFlipY},
        {{0.0f, 1.0f}, 0u},
        {{1.0f, -1.0f}, 0u},
    };
    auto scene = loaded<nl::Scene00>();
    ASSERT_NE(scene->arrow, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.x);
        // The fractions show that the position is cut to whole pixels: rounding would give 301,
        // not 300.
        const Vec2 at{300.7f, 200.2f};
        scene->showTutorial("hint_key", nullptr, &at, &c.direction);
        EXPECT_EQ(scene->arrow->flags, c.flags);
        EXPECT_FLOAT_EQ(scene->arrow->rotation, std::atan2(c.direction.y, c.direction.x));
        EXPECT_EQ(scene->arrow->x, 300);
        EXPECT_EQ(scene->arrow->y, 200);
        EXPECT_EQ(scene->arrow->effectMode, EffectSprite::kAppear);
    }
}

// The scripts may pass points at both ends of the int range: the direction between them is
// taken wide, and the arrow stands at the edge instead of wrapping.
TEST_F(TutorialSceneTest, TutorialShowTakesPointsAtTheEndsOfTheIntRange) {
    // Makes TutorialShow callable from Lua; the case scripts below fail without it.
    CScriptSystem::RegisterFunctions(kScriptBindings, kScriptBindingRowLimit);
    auto scene = loaded<nl::Scene00>();
    ASSERT_NE(scene->arrow, nullptr);
    struct Case {
        const char* call;
        float rotation;
        int32_t x, y;
    };
    // The last four numbers are the arrow's point and the point it aims at. In the first case the
    // x difference is 4294967295, which wrapped to 32 bits would be -1 and turn the arrow round to
    // pi instead of 0. In the second the y difference is -4294967295, which would wrap to 1 and
    // give +pi/2. A float cannot hold 2147483647 and rounds it up to 2147483648, one past the
    // range, hence the check for INT32_MAX.
    const Case cases[] = {
        {"TutorialShow('key', 0, 0, -2147483648, 0, 2147483647, 0)", 0.0f, INT32_MIN, 0},
        {"TutorialShow('key', 0, 0, 2147483647, 2147483647, 2147483647, -2147483648)", -static_cast<float>(M_PI) / 2,
         INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_FLOAT_EQ(scene->arrow->rotation, c.rotation);
        scene->update(0.02f);  // the arrow bobs along its direction about the point
        EXPECT_EQ(scene->arrow->x, c.x);
        EXPECT_EQ(scene->arrow->y, c.y);
    }
}

TEST_F(TutorialSceneTest, AKeyAndAPanelPointAloneMoveAndFillThePanelAndLeaveTheArrow) {
    auto scene = loaded<nl::Scene00>();
    const Vec2 at{100.0f, 100.0f}, left{-1.0f, 0.0f};
    // Gives the arrow a known place, flip and fading state, so that the second call can be seen to
    // leave all three alone.
    scene->showTutorial("first", nullptr, &at, &left);
    scene->hideTutorial();
    ASSERT_TRUE(panel(*scene)->isHidden());
    EXPECT_EQ(scene->arrow->effectMode, EffectSprite::kDisappear);

    // The middle of a 1024 by 768 screen: 512 / 1024 and 384 / 768 both give the 0.5 expected of
    // the panel, whose positions are fractions of the screen.
    const Vec2 panelAt{512.0f, 384.0f};
    scene->showTutorial("second", &panelAt, nullptr, nullptr);
    EXPECT_FALSE(panel(*scene)->isHidden());
    const Vec2 p = panel(*scene)->getAbsolutePosition();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_EQ(std::u16string(panelText(*scene)->getText()), std::u16string(CGameLocalizer::Localize("second")));
    EXPECT_EQ(scene->arrow->x, 100);
    EXPECT_EQ(scene->arrow->flags, zephra::video::kSpriteFlipY);
    EXPECT_EQ(scene->arrow->effectMode, EffectSprite::kDisappear);
    // The panel is as transparent as the fading arrow.
    scene->arrow->effectTime = scene->arrow->effectDuration;
    scene->update(0.02f);
    // The top byte of a colour is its alpha; the shift leaves the other channels out of the
    // comparison.
    EXPECT_EQ(panel(*scene)->colour >> 24, scene->arrow->colour >> 24);
    EXPECT_EQ(panelText(*scene)->colour >> 24, scene->arrow->colour >> 24);
}

// Hidden and transparent are separate states here: showing the panel clears the hidden flag, moves
// it (256 / 1024 = 0.25) and lets update() change its colour, yet the alpha byte stays 0. The
// arrow's point and direction are passed to show that a scene without an arrow accepts them.
TEST_F(TutorialSceneTest, TheSecondScenesPanelHasNoArrowAndStaysTransparent) {
    auto scene = loaded<nl::Scene01>();
    EXPECT_EQ(scene->arrow, nullptr);
    EXPECT_EQ(panel(*scene)->colour, 0x00FFFFFFu);
    const Vec2 panelAt{256.0f, 192.0f}, at{10.0f, 10.0f}, left{-1.0f, 0.0f};
    scene->showTutorial("hint", &panelAt, &at, &left);
    EXPECT_FALSE(panel(*scene)->isHidden());
    EXPECT_FLOAT_EQ(panel(*scene)->getAbsolutePosition().x, 0.25f);
    scene->update(0.02f);
    EXPECT_EQ(panel(*scene)->colour, 0x00FFFF80u);
    EXPECT_EQ(panelText(*scene)->colour, 0x00FFFF80u);
    scene->hideTutorial();
    EXPECT_TRUE(panel(*scene)->isHidden());
}

class CutSceneLineTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        fixtures::WindowFileWriter window;
        window.image({"dialog_frame", "", 0.0f, 0.8f, 1.0f, 0.2f}, {});
        window.text({"text", "dialog_frame", 0.0f, 0.0f, 1.0f, 1.0f}, {});
        window.imageButton({"btn_skipall", "", 0.9f, 0.0f, 0.1f, 0.05f}, {}, {});
        files.add("cut_scene.wnd", window.bytes());
    }
    // Null in three cases: the view is not a cut-scene view, it has no window, or the window has
    // no control of that name. Tests assert on the result before using it.
    static CCtrl* control(nl::Location* view, const char* name) {
        auto* angle = dynamic_cast<nl::CutSceneAngle*>(view);
        return angle && angle->window ? angle->window->findControl(name) : nullptr;
    }
};

// The cases hold factories rather than scenes, so each scene is built, loaded and unloaded in its
// own turn. Hidden and disabled are checked separately, in each view, because either flag could be
// set without the other.
TEST_F(CutSceneLineTest, OnlyTheLastCutSceneHidesAndDisablesSkipAllInEveryView) {
    struct Case {
        std::function<nl::Scene*()> make;
        bool skippable;
    };
    const Case cases[] = {
        {[] { return new nl::CutScene02; }, true}, {[] { return new nl::CutScene03; }, true},
        {[] { return new nl::CutScene04; }, true}, {[] { return new nl::CutScene05; }, true},
        {[] { return new nl::CutScene06; }, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<nl::Scene> scene(c.make());
        SCOPED_TRACE(scene->name.c_str());
        scene->load();
        for (nl::Location* view : scene->locations) {
            SCOPED_TRACE(view->getName());
            CCtrl* skip = control(view, "btn_skipall");
            ASSERT_NE(skip, nullptr);
            EXPECT_EQ(skip->isHidden(), !c.skippable);
            EXPECT_EQ(skip->isDisabled(), !c.skippable);
        }
        scene->unload();
    }
}

TEST_F(CutSceneLineTest, TheTutorialCallsReachTheCurrentViewsLineOnlyInACutSceneView) {
    nl::CutScene02 scene;
    // A plain Location, so it fails the cast to a cut-scene view and has no dialogue frame.
    auto* plain = new nl::Location("plain_view", &scene);
    scene.addLocation(plain);
    scene.load();
    GameGlobals::currentScene = &scene;
    // No current view: nothing to show it in.
    scene.showTutorial("line_one", nullptr, nullptr, nullptr);
    // With no view started, both calls must simply return; there is no state to check.
    scene.hideTutorial();

    ASSERT_TRUE(scene.startLocation("cutscene2"));
    nl::Location* view = scene.currentView();
    CCtrl* frame = control(view, "dialog_frame");
    ASSERT_NE(frame, nullptr);
    // Points that would move a tutorial panel or arrow; here the line still appears with its text.
    const Vec2 ignored{1.0f, 1.0f};
    scene.showTutorial("line_one", &ignored, &ignored, &ignored);
    EXPECT_FALSE(frame->isHidden());
    auto* text = dynamic_cast<CTextCtrl*>(control(view, "text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text->getText()), std::u16string(CGameLocalizer::Localize("line_one")));
    scene.hideTutorial();
    EXPECT_TRUE(frame->isHidden());
    // The frame is made visible again before the view changes; otherwise the last check could not
    // tell whether hideTutorial() had reached it.
    scene.showTutorial("line_two", nullptr, nullptr, nullptr);
    EXPECT_FALSE(frame->isHidden());

    // A view that is no cut-scene view takes no line; the other view's stays as it was.
    ASSERT_TRUE(scene.startLocation("plain_view"));
    scene.hideTutorial();
    EXPECT_FALSE(frame->isHidden());
    scene.unload();
}

}  // namespace
