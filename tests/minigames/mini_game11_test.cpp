// The light sequence: the six zones pressed in order win, a wrong press resets, a press
// blocks others while it runs and always ends, and the lamp blends without jumps.
#include "content/minigames/mini_game11.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

// Each entry is a zone's top left corner on the board plus 22 and 30, half of the 44 by 60 zone
// frames, so zone 0 is clicked at 493, 76. The order is the order of play and not left to right.
const POINT kZoneCentres[6] = {{471 + 22, 46 + 30}, {400 + 22, 41 + 30}, {82 + 22, 47 + 30},
                               {180 + 22, 33 + 30}, {350 + 22, 17 + 30}, {261 + 22, 30 + 30}};

class MiniGame11Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // A frame's number is its place in this list, so the order is fixed: 9 to 19 are the
        // eleven pictures that pressGlow steps through as 9 + frameOffset, with offsets 0 to 10.
        std::vector<FrameSize> frames = {{640, 480}, {300, 200}, {40, 40}};
        for (int i = 3; i <= 8; ++i) frames.push_back({44, 60});
        for (int i = 9; i <= 19; ++i) frames.push_back({100, 100});
        for (int i = 20; i <= 30; ++i) frames.push_back({120, 80});
        frames.push_back({200, 60});
        for (int i = 32; i <= 37; ++i) frames.push_back({54, 70});
        addAtlas(files, "minigame11", frames);
        stage("scene05", "loc02");
    }
    void pressZone(int zone) {
        moveTo(POINT{kBoardX + kZoneCentres[zone].x, kBoardY + kZoneCentres[zone].y});
        press();
        release();
    }
    void runPressOut() {
        for (int i = 0; i < 100 && g.isPressRunning(); ++i) frame();
        ASSERT_FALSE(g.isPressRunning());
    }
    nl::MiniGame11 g;
};

TEST_F(MiniGame11Test, TheZonesInOrderWin) {
    begin(g);
    expectGoldenBoard(g, "minigame11_start");
    clearEvents();
    for (int zone = 0; zone < 6; ++zone) {
        ASSERT_EQ(g.won, 0);
        pressZone(zone);
        runPressOut();
        EXPECT_EQ(g.step, uint32_t(zone + 1));
    }
    EXPECT_EQ(g.won, 1);
    EXPECT_EQ(g.lampTarget, 0xFFFFFFFFu);
    EXPECT_EQ(g.solvedPicture->effectMode, EffectSprite::kAppear);
    EXPECT_EQ(events(), std::vector<std::string>(6, "scene05_minigame11SoundEvent"));
    closingClick();
    EXPECT_TRUE(g.finished);
}

TEST_F(MiniGame11Test, AWrongPressSendsTheSequenceBack) {
    begin(g);
    struct Row {
        int zone;
        uint32_t stepAfter;
        bool wrong;
    } rows[] = {{0, 1, false}, {1, 2, false}, {1, 0, true}, {0, 1, false}, {0, 0, true}};
    // The rows run on one game and build on each other. The last one presses zone 0 while zone 1
    // is due: the sequence goes back to 0, and the press does not count as a new first one.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.zone);
        pressZone(r.zone);
        runPressOut();
        EXPECT_EQ(g.step, r.stepAfter);
        EXPECT_EQ(g.lampTarget, nl::MiniGame11::kZoneColours[r.stepAfter]);
        if (r.wrong) {
            EXPECT_NEAR(g.wrongTimer, 1.5f, 0.03f);
            EXPECT_EQ(g.wrongSign->effectMode, EffectSprite::kAppear);
            // The sign stays up while its timer runs, then fades.
            frames(70);
            // 70 frames are 1.4 s of the sign's 1.5 s; ten more take it past the end, and the last
            // 15 cover the fade.
            EXPECT_GT(g.wrongSign->colour >> 24, 200u);
            frames(10);
            EXPECT_LE(g.wrongTimer, 0.0f);
            frames(15);
            EXPECT_EQ(g.wrongSign->colour >> 24, 0u);
        }
    }
}

TEST_F(MiniGame11Test, APressBlocksOtherZonesWhileItRuns) {
    begin(g);
    pressZone(0);
    ASSERT_TRUE(g.isPressRunning());
    moveTo(POINT{kBoardX + kZoneCentres[1].x, kBoardY + kZoneCentres[1].y});
    // The button goes down over zone 1 while zone 0's press still runs; reading the queue before
    // endFrame() shows that the game left the event alone.
    pushButton(true);
    drain();
    g.update(0.02f);
    EXPECT_TRUE(mouse::hasEvent(kMouseLeftDown)) << "the press stays queued";
    EXPECT_EQ(g.pressedZone, 0u);
    mouse::endFrame(0.02f);
    release();
    frames(5);
    EXPECT_EQ(g.zoneGlows[1]->effectMode, EffectSprite::kDisappear) << "no glow lights during a press";
    runPressOut();
    frame();
    EXPECT_EQ(g.zoneGlows[1]->effectMode, EffectSprite::kAppear) << "the hovered zone glows again";
}

TEST_F(MiniGame11Test, ThePressLightStepsThroughItsFramesAndAlwaysEnds) {
    begin(g);
    struct Row {
        float left;        // press time left after the step
        uint32_t offset;   // 0: not stepped yet
        bool running;
    } rows[] = {{0.85f, 0, true}, {0.79f, 1, true}, {0.5f, 5, true}, {0.15f, 10, true}, {0.12f, 0, false}};
    ASSERT_TRUE(g.pressZone(2));
    float t = 1.0f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.left);
        // t is the time left before the step, starting from a full press of 1 s, so the first row
        // advances by 1.0 - 0.85 = 0.15 s.
        g.update(t - r.left);
        t = r.left;
        EXPECT_EQ(g.isPressRunning(), r.running);
        // The last row's offset is not compared, because its press has ended.
        if (r.running) {
            EXPECT_EQ(g.pressColour->frameOffset, r.offset);
            EXPECT_EQ(g.pressGlow->frame, 9 + r.offset);
        }
    }
    // One step past the whole press, as after a stall, ends it too.
    for (float dt : {0.9f, 1.0f, 3.0f}) {
        SCOPED_TRACE(dt);
        // Zone 2 was a wrong first press, so this loop starts at step 0. The step is copied
        // because the update that ends the press moves it on.
        const uint32_t step = g.step;
        ASSERT_TRUE(g.pressZone(int(step)));
        g.update(dt);
        EXPECT_FALSE(g.isPressRunning());
        EXPECT_EQ(g.step, step + 1);
        EXPECT_EQ(g.zones[step]->effectMode, EffectSprite::kAppear);
    }
}

TEST_F(MiniGame11Test, TheLampBlendsFromWhatItShows) {
    begin(g);
    const uint32_t c0 = nl::MiniGame11::kZoneColours[0], c1 = nl::MiniGame11::kZoneColours[1];
    pressZone(0);
    runPressOut();
    ASSERT_EQ(g.step, 1u);
    EXPECT_EQ(g.lampStart & 0xFFFFFF, c0 & 0xFFFFFF);
    frames(50);
    EXPECT_EQ(g.lamp->colour & 0xFFFFFF, c1 & 0xFFFFFF);
    // Half way to the next colour a wrong press blends back from the colour shown.
    pressZone(0);
    ASSERT_TRUE(g.isPressRunning());
    // Zone 0 is wrong at step 1. Setting the blend by hand during the press puts the lamp on its
    // way from c1 to the third colour when the press ends.
    g.blend = 0.0f;
    g.lampStart = c1;
    g.lampTarget = nl::MiniGame11::kZoneColours[2];
    uint32_t shown = g.lamp->colour;
    while (g.isPressRunning()) {
        // Read before each frame, so after the loop shown holds the colour from just before the
        // press ended, which the new blend must start from.
        shown = g.lamp->colour;
        frame();
    }
    EXPECT_NE(shown & 0xFFFFFF, c1 & 0xFFFFFF) << "the lamp was between two colours";
    EXPECT_EQ(g.step, 0u);
    EXPECT_EQ(g.lampStart & 0xFFFFFF, shown & 0xFFFFFF);
    EXPECT_EQ(g.lampTarget, c0);
}

}  // namespace
