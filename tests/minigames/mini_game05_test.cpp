// The tune rounds: three action / listen / action / replay rounds won with real clicks on
// the game's own window, presses during a tune doing nothing, and the round lamps.
#include "content/minigames/mini_game05.h"
#include "engine/gui/image_ctrl.h"
#include "engine/sound/sound_manager.h"
#include "tests/fixtures/dsound_fake.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"
#include "tests/minigames/mini_game_rig.h"

using namespace mgtest;

namespace {

using G = nl::MiniGame05;
// Plays the tune game through its single action button, with generated tones as tunes and a fake
// sound device that counts buffer plays. A click leads from idle to listening, the end of the tune
// to waiting, a second click to the replay, and the end of that to the next round. clickAction
// makes the first kind of step and runTuneOut the second, so a full round is each of them twice.
// The sound manager must exist before the game begins and outlive its unload.
constexpr POINT kAction{460, 484};
constexpr float kStep = 0.04f;

class MiniGame05Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        addAtlas(files, "minigame05", {{640, 480}, {40, 40}, {10, 10}, {22, 30}});
        // The four frames are the button's looks: normal, hover, pressed and disabled. Its
        // rectangle is centred near (460, 484), the point kAction clicks.
        addAtlas(files, "mg05_action", sameFrames(4, 102, 46));
        files.add("minigame05.wnd", compile(R"(version 1
imagebutton action rect=0.4,0.6,0.1,0.06 atlas=mg05_action frame=0
                   hover=1,FFFFFFFF pressed=2,FFFFFFFF disabled=3,80FFFFFF
)"));
        // The three tunes differ only in pitch: 330, 495 and 742.5 Hz.
        double pitch = 330.0;
        for (const char* name : {"1_0.ogg", "2_0.ogg", "3_0.ogg"}) {
            files.add(name, fixtures::oggVorbisFile(fixtures::sineTonePcm(22050, 16, 1, pitch, 0.2, 0.5), 1, 22050));
            pitch *= 1.5;
        }
        sounds = std::make_unique<CSoundManager>();
        GameGlobals::soundManager = sounds.get();
        stage("scene03", "loc02");
    }
    void TearDown() override {
        // The game lets go of its sounds while the manager still exists; the global pointer is
        // cleared next, so it never points at a destroyed manager.
        g.unload();
        GameGlobals::soundManager = nullptr;
        sounds.reset();
        MiniGameTest::TearDown();
    }
    // Buffer plays so far, over every tune.
    int plays() const {
        int n = 0;
        // Without a device there are no buffers to count, and the answer is zero.
        if (fake.device())
            for (const fixtures::FakeSoundBuffer* b : fake.device()->buffers) n += b->plays;
        return n;
    }
    void clickAction() {
        moveTo(kAction);
        pushButton(true);
        frame(kStep);
        pushButton(false);
        frame(kStep);
        frame(kStep);
    }
    // Steps of 0.04 s until the state leaves the one it is in, with a guard.
    void runTuneOut() {
        const uint32_t s = g.state;
        // The guard allows 500 * 0.04 = 20 seconds, so a state that never changes fails the test
        // rather than hanging it.
        for (int i = 0; i < 500 && g.state == s; ++i) frame(kStep);
        ASSERT_NE(g.state, s);
        // The fake device never reaches a buffer's end, so a streamed tune would count as
        // still playing; the end comes here, as it would long before 16 s on a real one.
        for (const char* name : {"1_0.ogg", "2_0.ogg", "3_0.ogg"})
            if (CSound* tune = sounds->GetSound(name)) tune->StopAll();
    }
    fixtures::FakeSoundSystem fake;
    std::unique_ptr<CSoundManager> sounds;
    G g;
};

TEST_F(MiniGame05Test, ThreeListenAndReplayRoundsWin) {
    begin(g);
    expectGoldenBoard(g, "minigame05_start");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(g.won, 0);
        ASSERT_EQ(g.state, G::kIdle);
        clickAction();
        EXPECT_EQ(g.state, G::kListen);
        // Each round starts two plays, one to listen and one to replay. In round 2 the count is 3
        // after the first click and 4 after the second.
        EXPECT_EQ(plays(), 2 * round - 1);
        for (uint32_t v : g.tuneValues) {
            EXPECT_GE(v, 1u);
            EXPECT_LE(v, 4u);
        }
        runTuneOut();
        EXPECT_EQ(g.state, G::kWait);
        clickAction();
        EXPECT_EQ(g.state, G::kReplay);
        EXPECT_EQ(plays(), 2 * round);
        EXPECT_EQ(g.round, uint32_t(round - 1)) << "the round counts only after the replay";
        runTuneOut();
        EXPECT_EQ(g.round, uint32_t(round));
    }
    EXPECT_EQ(g.won, 1);
    EXPECT_TRUE(g.done);
    // The button and the lamps are checked one frame after the win, once an update has run in the
    // solved state.
    frame(kStep);
    // From here the button lets input through instead of taking it.
    EXPECT_NE(g.actionButton->flags & kCtrlInputTransparent, 0);
    for (const auto& lamp : g.roundLamps) EXPECT_EQ(lamp->effectMode, EffectSprite::kAppear);
    moveTo(POINT{kBoardX + 20, kBoardY + 20});
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame05"));
}

TEST_F(MiniGame05Test, PressesDuringATuneDoNothing) {
    begin(g);
    clickAction();
    ASSERT_EQ(g.state, G::kListen);
    const float left = g.stateTimer;
    EXPECT_EQ(g.actionButton->getState(), CImageBtnCtrl::kPressed) << "held in its pressed look";
    clickAction();
    EXPECT_EQ(g.state, G::kListen);
    EXPECT_EQ(plays(), 1);
    // Time passes for the tune during the ignored click as well: 2 * 0.02 for the pointer's move
    // and 3 * 0.04 for the click, 0.16 s in all.
    EXPECT_NEAR(g.stateTimer, left - 2 * 0.02f - 3 * kStep, 1e-3f) << "the tune runs on";
    runTuneOut();
    clickAction();
    ASSERT_EQ(g.state, G::kReplay);
    clickAction();
    EXPECT_EQ(g.state, G::kReplay);
    // The replay is the second play; the extra clicks during both tunes have added none.
    EXPECT_EQ(plays(), 2);
}

TEST_F(MiniGame05Test, TheLampsShowTheRoundsDone) {
    begin(g);
    for (int round = 0; round < 2; ++round) {
        // A lamp is lit when its index is below the rounds done: none at first, then only lamp 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.roundLamps[i]->effectMode, i < round ? EffectSprite::kAppear : EffectSprite::kDisappear)
                << round << " " << i;
        clickAction();
        runTuneOut();
        clickAction();
        runTuneOut();
    }
    EXPECT_EQ(g.roundLamps[0]->x, kBoardX + 448);
    // The third lamp stands 90 pixels right of the first.
    EXPECT_EQ(g.roundLamps[2]->x, kBoardX + 448 + 90);
    EXPECT_EQ(g.roundLamps[1]->y, kBoardY + 121);
    EXPECT_EQ(g.pieces[0]->x, kBoardX + 48);
    EXPECT_EQ(g.pieces[0]->y, kBoardY + 319);
    // A new start resets the rounds.
    g.finish();
    // The game is finished with two rounds done, so start itself has to clear the count and put
    // the lamps out.
    g.start();
    EXPECT_EQ(g.round, 0u);
    EXPECT_EQ(g.roundLamps[0]->effectMode, EffectSprite::kDisappear);
}

}  // namespace
