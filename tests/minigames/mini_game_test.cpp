// The mini-game base: the skip recharge by difficulty, the help and its dismissing click,
// the finish event under the view's name, the closing click, and the win effect.
#include <cmath>

#include "content/minigames/mini_game_win_effect.h"
#include "engine/gui/text_ctrl.h"
#include "engine/video/texture_atlas.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

// The smallest game: a board that counts what reaches it and solves when told.
class ProbeGame : public nl::MiniGame {
public:
    // This name ends every finish event the tests expect, as in "loc02_miniGameFinish true
    // minigame10", and stands before "SoundEvent" in the sound ones.
    ProbeGame() : MiniGame("minigame10", true) {}
    ~ProbeGame() override { unload(); }
    void load() override {}
    // The destructor comes through here too, and its virtual call still reaches this override. The
    // check keeps a game that a test has already ended from finishing a second time.
    void unload() override {
        if (!finished) finish();
    }
    void start() override {
        MiniGame::start();
        showDescription();
    }
    // When beginFrame() returns false the frame ends before any counter moves, which is how the
    // tests see that the board was left out. solveNow stays set after the solve, so it is the
    // check of won that keeps complete() from running again in each later frame.
    void update(float dt) override {
        if (!beginFrame(dt)) return;
        if (isRestartClicked()) ++restarts;
        // The origin is taken anew before the cursor is tested, so a test that moves the "game"
        // control finds both up to date after one update.
        takeBoardOrigin();
        cursorOnBoard = isCursorOnBoard();
        ++boardSteps;
        if (won == 0 && mouse::hasEvent(kMouseLeftDown)) ++boardPresses;
        if (won == 0 && solveNow) complete(true);
        updateWon(dt);
    }
    int boardSteps = 0, boardPresses = 0, restarts = 0;
    bool solveNow = false, cursorOnBoard = false;
};

// One probe serves all rows of a test. Loops that start it per row must leave it finished, and
// those that solve it must clear solveNow, or the next row would solve itself in its first board
// frame.
class MiniGameBaseTest : public MiniGameTest {
protected:
    void startProbe() {
        game = &probe;
        probe.start();
    }
    // A single frame of 300 s outlasts even the 210 s recharge of the hard game, so the skip
    // button is ready whatever the difficulty.
    void waitOutSkip() { frame(300.0f); }
    // The help's dismissing press first, then a solve in the next frame.
    void solveOnBoard() {
        moveTo(POINT{kBoardX + 300, kBoardY + 200});
        press();
        release();
        // Set only after the release, so the first click belongs wholly to the help and a later
        // closing click starts from a button that is up.
        probe.solveNow = true;
        frame();
    }
    ProbeGame probe;
};

TEST_F(MiniGameBaseTest, SkipRechargeFollowsTheDifficulty) {
    struct Row {
        const char* name;
        bool player;
        int32_t difficulty;
        float seconds;
    } rows[] = {{"no player", false, 0, 120.0f}, {"easy", true, 1, 120.0f}, {"hard", true, 2, 210.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setPlayer(r.player, r.difficulty);
        startProbe();
        EXPECT_FLOAT_EQ(probe.skipDuration, r.seconds);
        EXPECT_TRUE(probe.skipButton->isDisabled());
        // The two frames bracket the end of the recharge: for the hard game the button is still
        // disabled at 209.5 s and enabled at 210.5 s. The half second on either side keeps float
        // rounding out of the result.
        frame(r.seconds - 0.5f);
        EXPECT_TRUE(probe.skipButton->isDisabled()) << "still recharging half a second before the end";
        frame(1.0f);
        EXPECT_FALSE(probe.skipButton->isDisabled());
        probe.finish();
    }
}

TEST_F(MiniGameBaseTest, FinishEventIsNamedAfterTheViewAndSaysWhetherTheGameWasDone) {
    enum End { kBySkip, kBySolve, kByClose };
    // The prefix comes from the innermost name there is: the close-up, else the location, else the
    // scene, else none at all. The word after the event name is true for a solved and for a
    // skipped game, and false only for a closed one.
    struct Row {
        const char* name;
        bool scene;
        const char* closeUp;
        const char* location;
        End end;
        const char* event;
    } rows[] = {
        {"close-up open, solved", true, "loc14_closeup", "loc14", kBySolve, "loc14_closeup_miniGameFinish true minigame10"},
        {"location only, skipped", true, "", "loc14", kBySkip, "loc14_miniGameFinish true minigame10"},
        {"no view, closed", true, "", "", kByClose, "scene02_miniGameFinish false minigame10"},
        {"no scene, skipped", false, "", "", kBySkip, "miniGameFinish true minigame10"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.scene) stage("scene02", r.location, r.closeUp);
        else unstage();
        clearEvents();
        startProbe();
        // Needed for the skip ending, whose button is disabled until the recharge is over.
        waitOutSkip();
        moveTo(POINT{kBoardX + 300, kBoardY + 200});
        press();  // dismisses the help
        release();
        switch (r.end) {
        case kBySkip: click(kSkip); break;
        case kByClose: click(kClose); break;
        case kBySolve:
            // Skip and close end the game with their own click, while a solved game stays open
            // until a separate closing click.
            probe.solveNow = true;
            frame();
            closingClick();
            break;
        }
        EXPECT_TRUE(probe.finished);
        // The list was cleared before the start, so comparing all of it also demands that the
        // start, the help's click and the ending raise nothing else.
        EXPECT_EQ(events(), std::vector<std::string>{r.event});
        probe.solveNow = false;
    }
}

TEST_F(MiniGameBaseTest, SoundEventsAreNamedAfterTheSceneAndNeverCalledUnderACutName) {
    const std::string longScene(31, 's');  // the longest scene name
    // With the 31-character scene name, "_minigame10SoundEvent" adds 21 and "Move" 4, and the name
    // of 56 characters goes out whole. "ValidCombination" brings it to 68, and then no event is
    // raised rather than one under a shortened name.
    struct Row {
        const char* name;
        const char* scene;  // null: no current scene
        const char* suffix;
        std::vector<std::string> events;
    } rows[] = {
        {"no scene", nullptr, "Move", {}},
        {"no suffix", "scene02", nullptr, {"scene02_minigame10SoundEvent apple"}},
        {"long scene, fits", longScene.c_str(), "Move", {longScene + "_minigame10SoundEventMove apple"}},
        {"long scene, would be cut", longScene.c_str(), "ValidCombination", {}},
    };
    const ScriptArg arg = ScriptArg::String("apple");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A location is staged as well, yet the expected names begin with the scene: unlike the
        // finish event, sound events take no notice of the view.
        if (r.scene) stage(r.scene, "loc02");
        else unstage();
        clearEvents();
        // True is expected in all four rows, including the two that raise nothing, so the result
        // does not tell whether an event went out.
        EXPECT_TRUE(probe.raiseSoundEvent(r.suffix, &arg, 1)) << "no scene switched";
        EXPECT_EQ(events(), r.events);
    }
}

TEST_F(MiniGameBaseTest, APressWhileTheHelpShowsHidesItAndNeverReachesTheBoard) {
    startProbe();
    EXPECT_FLOAT_EQ(probe.helpTimer, 4.5f);
    moveTo(POINT{kBoardX + 100, kBoardY + 100});
    // Frames last 0.02 s, so 30 of them make 0.6 s: longer than the 0.5 s of a full fade, and well
    // short of the 4.5 s after which the help would go by itself.
    frames(30);
    EXPECT_EQ(probe.helpImage->colour >> 24, 255u) << "faded in at two per second";
    press();
    EXPECT_LE(probe.helpTimer, 0.0f);
    EXPECT_EQ(probe.boardPresses, 0);
    release();
    press();
    EXPECT_EQ(probe.boardPresses, 1) << "once the help is gone the board takes presses";
    release();
    frames(30);
    EXPECT_EQ(probe.helpImage->colour >> 24, 0u);
    EXPECT_EQ(probe.descriptionText->colour >> 24, 0u) << "the description fades with the picture";
    click(kHelp);
    // Compared with 4.4 and not 4.5, because the frames of the click itself may already have run
    // the timer down a little.
    EXPECT_GT(probe.helpTimer, 4.4f);
    frames(226);  // 4.52 s
    EXPECT_LE(probe.helpTimer, 0.0f);
}

TEST_F(MiniGameBaseTest, TheClosingClickNeedsAPressAndAReleaseInDifferentFrames) {
    struct Row {
        const char* name;
        bool pressFrame, releaseInSameFrame, releaseFrame;
        bool finished;
    } rows[] = {
        {"press and release in one frame", true, true, false, false},
        {"press alone", true, false, false, false},
        {"press, then release a frame later", true, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        startProbe();
        solveOnBoard();
        ASSERT_EQ(probe.won, 1);
        // Both changes of the button go in before the one frame() call, so the game meets them
        // together. This branch is tested first because the row has pressFrame set as well.
        if (r.releaseInSameFrame) {
            pushButton(true);
            pushButton(false);
            frame();
        } else if (r.pressFrame) {
            press();
        }
        // The idle frames make the game remember its press for a while: the release that closes it
        // need not come in the very next frame.
        frames(3);
        if (r.releaseFrame) release();
        frames(2);
        EXPECT_EQ(probe.finished, r.finished);
        if (!probe.finished) probe.finish();
        probe.solveNow = false;
    }
}

TEST_F(MiniGameBaseTest, AfterASolveTheButtonsAreInertAndTheBoardTakesNoInput) {
    startProbe();
    solveOnBoard();
    EXPECT_TRUE(probe.done);
    const int presses = probe.boardPresses;
    // A click on a button does not pass for the closing click either, which is why the pointer
    // goes back to the board before the real one.
    click(kClose);
    EXPECT_FALSE(probe.finished) << "after a solve the close button no longer closes";
    moveTo(POINT{kBoardX + 300, kBoardY + 200});
    closingClick();
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(probe.boardPresses, presses);
    EXPECT_EQ(events(), std::vector<std::string>{"loc02_miniGameFinish true minigame10"});
}

TEST_F(MiniGameBaseTest, TheCloseButtonStopsTheBoardInTheFrameItFinishes) {
    startProbe();
    // No click puts the help away first, so the close button has to answer while the help is still
    // up.
    moveTo(kClose);
    press();
    release();
    // The count must stand still through both the next frame and the stray update, so beginFrame()
    // has to return false in each.
    const int steps = probe.boardSteps;
    frame();
    EXPECT_TRUE(probe.finished);
    probe.update(0.02f);  // the scene drops a finished game; a stray update must not reach the board either
    EXPECT_EQ(probe.boardSteps, steps);
}

// Every game adds its board's offsets to the origin, so a "game" control far off the screen
// gives an origin held 2^30 from the corner, where those sums stay in range.
TEST_F(MiniGameBaseTest, ABoardFarOffTheScreenKeepsItsOriginInReach) {
    startProbe();
    CCtrl* board = GameGlobals::miniGameWindow->findControl("game");
    ASSERT_NE(board, nullptr);
    // Positions are fractions of a 1024 x 768 screen: 0.1875 x 1024 = 192 and 0.108073 x 768 = 83.
    // A product such as -1.0e30 x 1024 has no int32_t value, and converting it is undefined, so
    // the limit has to be applied while it is still a float.
    struct Row {
        float x, y;
        int32_t originX, originY;
    } rows[] = {
        {0.1875f, 0.108073f, 192, 83},
        // 1024 x 2097151.875 is the largest float below 2^31.
        {2097151.875f, -3.0e6f, 1 << 30, -(1 << 30)},
        {-1.0e30f, 1.0e30f, -(1 << 30), 1 << 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        board->x = r.x;
        board->y = r.y;
        moveTo(POINT{kBoardX + 10, kBoardY + 10});
        EXPECT_EQ(probe.originX, r.originX);
        EXPECT_EQ(probe.originY, r.originY);
        // The pointer stays near the board's usual corner, so only the row that leaves the board
        // there has it inside.
        EXPECT_EQ(probe.cursorOnBoard, r.originX == 192);
    }
}

TEST_F(MiniGameBaseTest, TheRestartButtonFiresOnceForItsClick) {
    startProbe();
    waitOutSkip();
    EXPECT_FALSE(probe.restartButton->isHidden());
    click(kRestart);
    // Further frames without input would show a click that is reported more than once.
    frames(3);
    EXPECT_EQ(probe.restarts, 1);
}

TEST_F(MiniGameBaseTest, TheSkipOverlayGrowsWithTheRecharge) {
    startProbe();
    ASSERT_NE(probe.skipOverlay, nullptr);
    EXPECT_EQ(probe.skipOverlay->x, 192);
    EXPECT_EQ(probe.skipOverlay->y, 660);
    EXPECT_EQ(probe.skipOverlay->width, 96);
    EXPECT_FLOAT_EQ(1.0f - probe.skipTimer / probe.skipDuration, 0.0f);
    // With 0.1 s of 120 s left the share is 1 - 0.1 / 120 = 0.9992, inside the tolerance of 0.002.
    frame(119.9f);
    EXPECT_NEAR(1.0f - probe.skipTimer / probe.skipDuration, 1.0f, 0.002f);
}

// Missing pictures give a game without the overlay's or the effect's pictures, never a
// copy of a null atlas.
TEST_F(MiniGameBaseTest, MissingAtlasesGiveNoOverlayPicturesAndAnEffectWithoutPictures) {
    // The files are replaced before the window is rebuilt and the game started, so both are made
    // with the empty atlases in place.
    files.add("mg_buttons.dat", "");
    files.add("minigame_win.dat", "");
    delete GameGlobals::miniGameWindow;
    GameGlobals::miniGameWindow = new CGuiWindow("minigame.wnd");
    startProbe();
    EXPECT_EQ(probe.skipOverlayAtlas, nullptr);
    ASSERT_NE(probe.winEffect, nullptr);
    EXPECT_EQ(probe.winEffect->pictureAtlas, nullptr);
    moveTo(POINT{kBoardX + 300, kBoardY + 200});
    press();
    release();
    probe.solveNow = true;
    frames(10);
    probe.render();
    closingClick();
    EXPECT_TRUE(probe.finished);
}

TEST_F(MiniGameBaseTest, WithoutTheSharedWindowAGameStillRunsAndEnds) {
    delete GameGlobals::miniGameWindow;
    GameGlobals::miniGameWindow = nullptr;
    startProbe();
    EXPECT_EQ(probe.skipButton, nullptr);
    // Solved without a dismissing press, so the help is still up when the first closing click
    // comes and a second is needed.
    probe.solveNow = true;
    frame();
    probe.render();
    closingClick();  // the first press only hides the help
    EXPECT_FALSE(probe.finished);
    closingClick();
    EXPECT_TRUE(probe.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame10"));
}

TEST_F(MiniGameBaseTest, WinEffectSlidesItsBandAndFadesOutBy652Seconds) {
    MiniGameWinEffect effect(zephra::video::TextureAtlas::load("minigame_win"));
    EXPECT_EQ(effect.picture.width, 200);
    EXPECT_EQ(effect.star.width, 128);
    EXPECT_EQ(effect.star.pivotX, 64);
    struct Row {
        float at;
        int32_t bandX, starX;
        uint32_t bandAlpha, pictureAlpha;
    } rows[] = {
        {0.0f, 0, 378, 0, 0}, {0.44f, 7, 405, 255, 6}, {1.66f, 28, 483, 255, 132}, {6.6f, 110, 792, 0, 0},
    };
    float at = 0.0f;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Rows give the time since the start but update() takes the time passed, so the steps are
        // 0, 0.44, 1.22 and 4.94 s.
        effect.update(r.at - at);
        at = r.at;
        EXPECT_EQ(effect.band.x, r.bandX);
        EXPECT_EQ(effect.star.x, r.starX);
        EXPECT_NEAR(effect.band.colour >> 24, r.bandAlpha, 1u);
        EXPECT_NEAR(effect.picture.colour >> 24, r.pictureAlpha, 1u);
    }
    EXPECT_EQ(effect.star.colour >> 24, 0u);
    // 3.83972 radians are 220 degrees.
    EXPECT_FLOAT_EQ(effect.star.rotation, 3.83972f);
}

}  // namespace
