// The hint forms over time: positions, scales and alphas of the trail, glow and centre
// sprites from the curves.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/hint_display.h"
#include "tests/fixtures/recording_device.h"
#include "tests/ui/panel_fixture.h"

using paneltest::PanelTest;

namespace {

// The colour holds its alpha in the top byte.
uint32_t alphaOf(const AtlasSprite& s) {
    return s.sprite.colour >> 24;
}

}  // namespace

TEST_F(PanelTest, AHintDisplayStartsIdleAndDrawsNothing) {
    HintDisplay hint;
    EXPECT_FALSE(hint.isRunning());
    fixtures::RecordingDevice device;
    device.install();
    hint.draw();
    // An update of an idle display must not start it, so it is drawn once before and once after.
    hint.update(0.02f);
    hint.draw();
    device.uninstall();
    EXPECT_TRUE(device.drawn.empty());
}

TEST_F(PanelTest, EachHintFormOverTime) {
    enum Form { kOnePoint, kTwoPoint, kGlass, kWalk };
    struct Case {
        const char* what;
        Form form;
        float after;  // seconds of 0.02 s updates after the show
        float scale;
        uint32_t trail0, trail24, glow, centre;  // alphas; glow and centre 0 when not shown
        uint32_t trailFrame, centreFrame;
    };
    // Trail 24 runs 24 x 0.02 = 0.48 s behind trail 0, which is why their alphas differ. At the
    // show the glow is trunc(0.1 x 255) = 25 and the centre trunc(19.2) = 19; at full scale they
    // reach 255 and 192.
    const Case cases[] = {
        // Right after the show: scale 0.1, trail 0 at trunc(0.1 x 0.1 x 255), the centre trunc(0.1 x 192).
        {"one point at once", kOnePoint, 0.0f, 0.1f, 2, 1, 0, 0, 42, 44},
        {"two points at once", kTwoPoint, 0.0f, 0.1f, 2, 1, 25, 19, 40, 44},
        {"glass at once", kGlass, 0.0f, 0.1f, 2, 1, 0, 19, 40, 41},
        {"walk at once", kWalk, 0.0f, 0.1f, 2, 1, 0, 19, 40, 43},
        // At 2.0 s the scale is 1: trail 0 is 2 s old, trail 24 1.52 s.
        {"two points at their brightest", kTwoPoint, 2.0f, 1.0f, 40, 50, 255, 192, 40, 44},
        // At 3.0 s trail 0 has run out; trail 24 is 2.52 s old.
        {"two points late", kTwoPoint, 3.0f, 1.0f, 0, 28, 255, 192, 40, 44},
        {"one point at its end", kOnePoint, 3.98f, 0.5166f, 0, 0, 0, 0, 42, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HintDisplay hint;
        // Trail and centre belong to the first point. The second is passed only in the two-point
        // form and is where the glow sits.
        const POINT at{600, 300}, second{200, 500};
        switch (c.form) {
        case kOnePoint: hint.show(at, nullptr); break;
        case kTwoPoint: hint.show(at, &second); break;
        case kGlass: hint.showGlass(at); break;
        case kWalk: hint.showWalk(at); break;
        }
        // Rounded, not cut: 3.98 / 0.02 in floats may fall just short of 199, and a cast alone
        // would then lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(c.after / 0.02f)); ++i) hint.update(0.02f);
        ASSERT_TRUE(hint.isRunning());
        EXPECT_NEAR(hint.trail[0].sprite.scaleX, c.scale, 1e-3f);
        // Alphas are cut to whole numbers after many small float steps, so a difference of one is
        // allowed.
        EXPECT_NEAR(alphaOf(hint.trail[0]), c.trail0, 1u);
        EXPECT_NEAR(alphaOf(hint.trail[24]), c.trail24, 1u);
        EXPECT_EQ(hint.trail[0].sprite.frame, c.trailFrame);
        EXPECT_EQ(hint.trail[12].sprite.x, 600);
        EXPECT_EQ(hint.trail[12].sprite.y, 300);
        // The glow marks a second point, so only that form has it; the one-point form alone goes
        // without a centre.
        EXPECT_EQ(hint.glowShown, c.form == kTwoPoint);
        EXPECT_EQ(hint.centreShown, c.form != kOnePoint);
        if (hint.glowShown) {
            EXPECT_NEAR(alphaOf(hint.glow), c.glow, 1u);
            EXPECT_EQ(hint.glow.sprite.x, 200);
            EXPECT_EQ(hint.glow.sprite.y, 500);
            // The angle comes straight from the timer, a quarter turn for each second of it, and
            // is not summed up frame by frame.
            EXPECT_NEAR(hint.glow.sprite.rotation, hint.timer * 1.5707964f, 1e-5f);
        }
        if (hint.centreShown) {
            EXPECT_NEAR(alphaOf(hint.centre), c.centre, 1u);
            EXPECT_EQ(hint.centre.sprite.frame, c.centreFrame);
            EXPECT_EQ(hint.centre.sprite.x, 600);
            EXPECT_NEAR(hint.centre.sprite.scaleX, c.scale, 1e-3f);
        }
    }
}

TEST_F(PanelTest, TheTrailTurnsAndSlowsAsItAges) {
    HintDisplay hint;
    hint.show({500, 400}, nullptr);
    EXPECT_FLOAT_EQ(hint.trail[0].sprite.rotation, 0.0f);
    // The 25 sprites start spread over an eighth of a turn, each 1/25 of it further back. Number
    // 24 begins at -0.785 x 0.96, about -0.754.
    EXPECT_NEAR(hint.trail[24].sprite.rotation, -(3.14159265f / 4.0f) * 24.0f / 25.0f, 1e-6f);
    // Fifty steps make one second. The expected angle is 1.178 x 5/6, about 0.982, and the
    // tolerance covers summing in steps instead of integrating.
    for (int i = 0; i < 50; ++i) hint.update(0.02f);
    // Over its first second trail 0 turns by the integral of (1 - age / 3) x 3 pi / 8.
    EXPECT_NEAR(hint.trail[0].sprite.rotation, 1.1780973f * (1.0f - 1.0f / 6.0f), 0.01f);
    // Another two seconds bring trail 0 to an age of three, where the factor 1 - age / 3 reaches
    // zero.
    for (int i = 0; i < 100; ++i) hint.update(0.02f);
    const float stopped = hint.trail[0].sprite.rotation;
    hint.update(0.02f);
    EXPECT_FLOAT_EQ(hint.trail[0].sprite.rotation, stopped) << "still at three seconds of age";
}

TEST_F(PanelTest, TheWalkArrowPointsFromTheScreenCentre) {
    struct Case {
        POINT at;
        float rotation;
    };
    // The angle runs from the centre (512, 384) to the target. As y grows downwards, a target
    // above gives a negative angle: (512, 100) lies straight up, at -pi/2.
    const Case cases[] = {{{512, 100}, -1.5707964f}, {{900, 384}, 0.0f}, {{100, 384}, 3.1415927f}};
    for (const Case& c : cases) {
        HintDisplay hint;
        hint.showWalk(c.at);
        EXPECT_NEAR(hint.centre.sprite.rotation, c.rotation, 1e-5f);
    }
}

TEST_F(PanelTest, AHintEndsAfterFourSecondsOrAtOnceOnALargeStep) {
    HintDisplay hint;
    hint.show({500, 400}, nullptr);
    // 199 steps come to 3.98 s, so the hint is still on.
    for (int i = 0; i < 199; ++i) hint.update(0.02f);
    EXPECT_TRUE(hint.isRunning());
    // The step of 0.03 s goes clearly past four seconds, so the result does not hang on how the
    // float sum rounds.
    hint.update(0.03f);
    EXPECT_FALSE(hint.isRunning());
    fixtures::RecordingDevice device;
    device.install();
    hint.draw();
    device.uninstall();
    EXPECT_TRUE(device.drawn.empty());

    // The same object is used again after it has ended: show is enough to restart it.
    hint.showGlass({10, 10});
    // One step far beyond the end must finish the hint at once, with no further update.
    hint.update(9999.9f);
    EXPECT_FALSE(hint.isRunning());
    hint.showGlass({10, 10});
    EXPECT_FLOAT_EQ(hint.timer, 4.0f) << "a new show starts the four seconds again";
}
