// The reaction gauge: thirteen hits on the lit target win, the gauge's arithmetic, hits
// after the solve, and the cursor hidden exactly inside the aim area.
#include "content/minigames/game_cursor_flag.h"
#include "content/minigames/mini_game04.h"
#include "engine/core/random.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

// Drives the gauge game either by pressing on the lit target or by setting its progress and timers
// directly and letting frames run. The fixture lends its own cursor object through
// GameGlobals::cursor, fixes the random seed and leaves begin to each test. A hit is worth 0.09,
// capped at 1.02, and each change of target takes 0.01 off, so one hit nets 0.08. Positions that
// the game's sprites report are screen pixels, which is why board points get kBoardX and kBoardY
// added.
class MiniGame04Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // Frame numbers follow the order of the pushes, with targets at 1 to 20. The local name
        // hides the rig's frames() inside this method.
        std::vector<FrameSize> frames = {{486, 392}};
        for (int i = 1; i <= 20; ++i) frames.push_back({50, 44});
        frames.push_back({349, 20});   // 21 progress bar
        frames.push_back({120, 90});   // 22 noise
        frames.push_back({640, 24});   // 23 frame
        frames.push_back({8, 8});      // 24 progress fill
        frames.push_back({28, 32});    // 25 aim centre
        frames.push_back({18, 18});    // 26 aim corner
        addAtlas(files, "minigame04", frames);
        GameGlobals::cursor = &cursorObject;
        setRandomSeed(2024);
    }
    void TearDown() override {
        // The global is only a borrowed pointer to a member of this fixture, so it is cleared
        // before that member is destroyed.
        GameGlobals::cursor = nullptr;
        MiniGameTest::TearDown();
    }
    void hitTarget() {
        // The centre is asked for at every hit, because the one before has moved the light to
        // another target.
        moveTo(g.currentTargetCentre());
        press();
        release();
    }
    nl::Cursor cursorObject;
    nl::MiniGame04 g;
};

TEST_F(MiniGame04Test, ThirteenHitsOnTheLitTargetWin) {
    begin(g);
    expectGoldenBoard(g, "minigame04_start");
    clearEvents();
    for (int i = 0; i < 13; ++i) {
        ASSERT_EQ(g.won, 0) << i;
        const uint32_t before = g.currentTarget;
        hitTarget();
        if (g.won == 0) {
            EXPECT_NE(g.currentTarget, before) << "a hit lights another target at once";
        }
    }
    EXPECT_EQ(g.won, 1);
    // Twelve hits bring 12 * 0.08 = 0.96. The thirteenth would reach 1.05, is capped at 1.02 and
    // then loses 0.01 for the change.
    EXPECT_NEAR(g.progress, 1.01f, 1e-4f);
    EXPECT_EQ(events(), std::vector<std::string>(13, "scene02_minigame04SoundEvent"));
    // A further hit is taken by the game, not as the closing click; no target follows.
    hitTarget();
    EXPECT_FALSE(g.winClickLatch);
    // With no change of target after the solve, nothing is taken off and the cap itself remains.
    EXPECT_NEAR(g.progress, 1.02f, 1e-4f);
    EXPECT_GT(g.targetTimer, 1000.0f);
    // The pointer has to leave the target first, or the closing press would be taken as one more
    // hit.
    moveTo(POINT{kBoardX + 10, kBoardY + 10});
    closingClick();
    EXPECT_TRUE(g.finished);
}

TEST_F(MiniGame04Test, TheGaugeGainsPerHitAndLosesPerChange) {
    begin(g);
    struct Row {
        const char* name;
        float before;
        bool hit;
        float after;
    } rows[] = {
        {"timeout", 0.5f, false, 0.49f},
        {"timeout at nothing stays at nothing", 0.005f, false, 0.0f},
        {"hit nets 0.08", 0.3f, true, 0.38f},
        {"hit near the top is capped before the change", 0.99f, true, 1.01f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both values are set together so that the drawn gauge does not lag behind the row's
        // starting point.
        g.progress = g.shownProgress = r.before;
        const uint32_t before = g.currentTarget;
        if (r.hit) {
            hitTarget();
        } else {
            // Parked off the targets, the pointer cannot score, so only the timer can change the
            // target.
            moveTo(POINT{kBoardX + 5, kBoardY + 5});
            while (g.currentTarget == before) frame();
        }
        EXPECT_NEAR(g.progress, r.after, 1e-4f);
        // The last row passes the winning mark, and a solved game lights no further target to wait
        // for.
        if (g.won) break;
    }
}

TEST_F(MiniGame04Test, AMissCostsNothingAndStaysQueued) {
    begin(g);
    g.progress = 0.4f;
    // Below every target.
    moveTo(POINT{kBoardX + 2, kBoardY + 470});
    pushButton(true);
    drain();
    // The frame's steps are run by hand here, so the queue can be looked at after the update and
    // before mouse::endFrame.
    g.update(0.02f);
    EXPECT_TRUE(mouse::hasEvent(kMouseLeftDown));
    EXPECT_NEAR(g.progress, 0.4f, 1e-6f);
    mouse::endFrame(0.02f);
    release();
}

TEST_F(MiniGame04Test, TheTargetEdgesCountAsHits) {
    begin(g);
    const EffectSprite& t = *g.targets[g.currentTarget];
    // This is one pixel past the last drawn column and row, so both comparisons must include the
    // far edge. From zero, the hit gives 0.09 - 0.01 = 0.08.
    moveTo(POINT{t.x + t.width, t.y + t.height});
    press();
    EXPECT_NEAR(g.progress, 0.08f, 1e-4f);
    release();
}

TEST_F(MiniGame04Test, TheFillFollowsAtAFifthPerSecondAndStopsAtItsWidth) {
    begin(g);
    g.progress = 1.02f;
    g.shownProgress = 0.0f;
    // A long timer keeps the target from changing, which would take 0.01 off the progress.
    g.targetTimer = 100.0f;
    frames(50);  // one second
    EXPECT_NEAR(g.shownProgress, 0.2f, 1e-3f);
    // The fill is sized before the gauge moves on in the same update.
    const float shown = g.shownProgress;
    frame();
    // The width is cut down to whole pixels: a shown value of 0.2 gives 68.2, so 68.
    EXPECT_EQ(g.progressFill->width, static_cast<int32_t>(shown * 341));
    g.shownProgress = 1.02f;
    frame();
    // 1.02 * 341 would be 347 pixels, but the fill stops at 341.
    EXPECT_EQ(g.progressFill->width, 341);
    EXPECT_EQ(g.progressFill->height, 12);
}

TEST_F(MiniGame04Test, TheCursorHidesExactlyInsideTheAimArea) {
    begin(g);
    struct Row {
        int32_t x, y;
        bool visible;
    } rows[] = {{78, 200, true}, {79, 200, false}, {563, 200, false}, {564, 200, true},
                {300, 31, true}, {300, 32, false}, {300, 448, false}, {300, 449, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        moveTo(POINT{kBoardX + r.x, kBoardY + r.y});
        EXPECT_EQ(IsGameCursorVisible(), r.visible);
        if (!r.visible) {
            EXPECT_EQ(g.aimCentre->x, kBoardX + r.x);
        }
    }
}

TEST_F(MiniGame04Test, TheAimCornersFrameTheTargetUnderThePointer) {
    begin(g);
    const POINT c = g.currentTargetCentre();
    moveTo(c);
    const EffectSprite& t = *g.targets[g.currentTarget];
    // Corners are 18 pixels square and targets 50 x 44, so the far ones start at 50 - 18 = 32 and
    // 44 - 18 = 26.
    const POINT onTarget[4] = {{t.x, t.y}, {t.x + 32, t.y}, {t.x, t.y + 26}, {t.x + 32, t.y + 26}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.aimCorners[i]->x, onTarget[i].x) << i;
        EXPECT_EQ(g.aimCorners[i]->y, onTarget[i].y) << i;
        EXPECT_EQ(g.aimCorners[i]->flags, uint32_t(i));
    }
    moveTo(POINT{kBoardX + 5, kBoardY + 470});
    // Off the targets the corners close around the pointer with a one pixel gap: 5 + 1 = 6 on the
    // right, and 470 - 1 - 18 = 451 above.
    EXPECT_EQ(g.aimCorners[3]->x, kBoardX + 6);
    EXPECT_EQ(g.aimCorners[0]->y, kBoardY + 451);
}

}  // namespace
