// The paint: the nineteen regions painted from their pots win (eighteen do not), a
// region counts only once fully shown, a wrong colour can be painted over, the right
// click drops the colour, and the cursor hides while a colour is held over the board.
#include "content/minigames/game_cursor_flag.h"
#include "content/minigames/mini_game12.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

using G = nl::MiniGame12;

const char kTake[] = "scene05_minigame12SoundEventTake";
const char kDrop[] = "scene05_minigame12SoundEventDrop";
const char kPaint[] = "scene05_minigame12SoundEventPaint";

class MiniGame12Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // The frames of 30 by 26 and 30 by 30 give the offsets to a region's and a pot's centre
        // used below: 15, 13 and 15, 15.
        std::vector<FrameSize> frames = {{640, 480}};
        for (int i = 1; i <= 19; ++i) frames.push_back({30, 26});
        frames.push_back({24, 24});  // 20 held colour
        for (int i = 21; i <= 25; ++i) frames.push_back({30, 30});
        for (int i = 26; i <= 30; ++i) frames.push_back({40, 40});
        frames.push_back({500, 20});  // 31 progress bar
        addAtlas(files, "minigame12", frames);
        stage("scene05", "loc02");
        // The global cursor points into this fixture, so TearDown() clears it before the fixture
        // is destroyed and no later test meets a dangling pointer.
        GameGlobals::cursor = &cursorObject;
    }
    void TearDown() override {
        GameGlobals::cursor = nullptr;
        MiniGameTest::TearDown();
    }
    // Finds a pot by its exact colour, alpha included. The callers use the result as an index, so
    // each target they pass must occur in kPotTable.
    static int potOf(uint32_t colour) {
        for (int i = 0; i < G::kPots; ++i)
            if (G::kPotTable[i].colour == colour) return i;
        return -1;
    }
    void clickAt(POINT p) {
        moveTo(p);
        press();
        release();
    }
    void clickPot(int i) { clickAt(POINT{kBoardX + G::kPotTable[i].x + 15, kBoardY + G::kPotTable[i].y + 15}); }
    POINT regionCentre(int r) const {
        return POINT{kBoardX + G::kRegionTable[r].x + 15, kBoardY + G::kRegionTable[r].y + 13};
    }
    void clickRegion(int r) { clickAt(regionCentre(r)); }
    // Presses at the place of the last moveTo(). It stops after the update without endFrame(), so
    // that a test can still ask whether the right press was consumed; rightRelease() then closes
    // that step and must follow.
    void rightPress() {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_RIGHT;
        e.button.clicks = 1;
        e.button.x = cursor.x;
        e.button.y = cursor.y;
        SDL_PushEvent(&e);
        drain();
        g.update(0.02f);
    }
    void rightRelease() {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_RIGHT;
        e.button.x = cursor.x;
        e.button.y = cursor.y;
        SDL_PushEvent(&e);
        mouse::endFrame(0.02f);
        frame();
    }
    nl::Cursor cursorObject;
    nl::MiniGame12 g;
};

TEST_F(MiniGame12Test, PaintingTheNineteenRegionsWithTheirPotsWins) {
    begin(g);
    expectGoldenBoard(g, "minigame12_start");
    clearEvents();
    std::vector<std::string> expected;
    int held = -1;
    for (int r = 0; r < G::kRegions; ++r) {
        ASSERT_EQ(g.won, 0) << r;
        const int pot = potOf(G::kRegionTable[r].target);
        // The colour stays held after a paint, so a pot is clicked, and a take expected, only when
        // the next region needs another one.
        if (pot != held) {
            clickPot(pot);
            expected.push_back(kTake);
            held = pot;
        }
        EXPECT_EQ(g.finishedRegions(), r);
        if (r == G::kRegions - 1) {
            EXPECT_EQ(g.won, 0) << "eighteen of nineteen do not solve";
        }
        clickRegion(r);
        expected.push_back(kPaint);
        frames(52);  // the first paint's fade-in runs 1.001 s
    }
    EXPECT_EQ(g.won, 1);
    EXPECT_EQ(g.heldPot, -1) << "the solve drops the colour";
    // The solve itself drops the held colour, which adds one kDrop after the last paint.
    expected.push_back(kDrop);
    EXPECT_EQ(events(), expected);
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame12"));
}

TEST_F(MiniGame12Test, ARegionInItsColourCountsOnlyOnceFullyShown) {
    begin(g);
    clickPot(potOf(G::kRegionTable[0].target));
    clickRegion(0);
    frames(25);  // 0.5 s after the click: the colour's blend is done, the fade is not
    EXPECT_EQ(g.paintRegion, -1);
    // The alpha is masked out because the fade is still raising it.
    EXPECT_EQ(g.regions[0]->colour & 0xFFFFFF, G::kRegionTable[0].target & 0xFFFFFF);
    EXPECT_FALSE(g.isRegionFinished(0));
    // Meanwhile it still shows the preview and takes paint.
    frame();
    EXPECT_EQ(g.overlays[0]->effectMode, EffectSprite::kPulse);
    // 25 + 1 + 25 frames after the click make 1.02 s, just past the 1.001 s of the fade.
    frames(25);
    EXPECT_TRUE(g.isRegionFinished(0));
    // Hovered anew, a finished region shows no preview.
    moveTo(POINT{kBoardX + 600, kBoardY + 20});
    moveTo(regionCentre(0));
    EXPECT_EQ(g.overlays[0]->effectMode, EffectSprite::kDisappear);
    clearEvents();
    clickRegion(0);
    EXPECT_TRUE(events().empty()) << "nor takes paint";
}

TEST_F(MiniGame12Test, AWrongColourCanBePaintedOver) {
    begin(g);
    const int right = potOf(G::kRegionTable[1].target);
    const int wrong = (right + 1) % G::kPots;
    clickPot(wrong);
    clickRegion(1);
    // At 1.1 s the fade is over, so only the colour can keep the region unfinished, and the whole
    // value can be compared, alpha included.
    frames(55);
    EXPECT_EQ(g.regions[1]->colour, G::kPotTable[wrong].colour);
    EXPECT_FALSE(g.isRegionFinished(1));
    EXPECT_EQ(g.overlays[1]->effectMode, EffectSprite::kPulse);
    clearEvents();
    clickPot(right);
    EXPECT_EQ(events(), std::vector<std::string>{kTake}) << "a swap sounds the take only";
    EXPECT_EQ(g.pots[wrong]->effectMode, EffectSprite::kAppear);
    clickRegion(1);
    // The blend runs from the wrong colour to the right one in half a second.
    frames(26);
    EXPECT_TRUE(g.isRegionFinished(1));
}

TEST_F(MiniGame12Test, WhileAPaintRunsOtherRegionsWaitButPotsTakeClicks) {
    begin(g);
    clickPot(0);
    moveTo(regionCentre(2));
    press();
    ASSERT_EQ(g.paintRegion, 2);
    release();
    moveTo(regionCentre(6));
    pushButton(true);
    drain();
    g.update(0.02f);
    EXPECT_TRUE(mouse::hasEvent(kMouseLeftDown)) << "the click on another region stays queued";
    mouse::endFrame(0.02f);
    release();
    // The pot takes the click in the middle of region 2's paint. That paint took its colour when
    // it began, so holding pot 1 now does not change it.
    clickPot(1);
    EXPECT_EQ(g.heldPot, 1);
    frames(20);
    EXPECT_EQ(g.regions[2]->colour & 0xFFFFFF, G::kPotTable[0].colour & 0xFFFFFF) << "the paint keeps its colour";
}

TEST_F(MiniGame12Test, TheRightClickDropsAHeldColourOnly) {
    begin(g);
    moveTo(POINT{kBoardX + 600, kBoardY + 20});
    clearEvents();
    rightPress();
    EXPECT_TRUE(mouse::hasEvent(kMouseRightDown)) << "nothing held: the press stays";
    rightRelease();
    clickPot(3);
    EXPECT_FALSE(IsGameCursorVisible()) << "the held colour stands in for the cursor";
    moveTo(POINT{kBoardX + 600, kBoardY + 20});
    rightPress();
    EXPECT_FALSE(mouse::hasEvent(kMouseRightDown));
    EXPECT_EQ(g.heldPot, -1);
    EXPECT_EQ(g.pots[3]->effectMode, EffectSprite::kAppear);
    rightRelease();
    // The first right press left no sound, so the single drop belongs to the second.
    EXPECT_EQ(events(), (std::vector<std::string>{kTake, kDrop}));
    EXPECT_TRUE(IsGameCursorVisible());
}

TEST_F(MiniGame12Test, TheBarGrowsByHalfItsWidthPerSecondAtMost) {
    begin(g);
    const int pot = potOf(G::kRegionTable[4].target);
    clickPot(pot);
    // These four regions share one target, so a single take serves them all.
    for (int r : {0, 4, 9, 13}) {
        clickRegion(r);
        frames(52);
    }
    ASSERT_EQ(g.finishedRegions(), 4);
    // The fourth region moves the bar from 3/19 to 4/19, about 0.053; at 0.5 per second that takes
    // about 0.11 s, and ten frames give 0.2 s.
    frames(10);
    EXPECT_NEAR(g.progressShown, 4.0f / 19.0f, 1e-5f);
    g.progressShown = 0.0f;
    // From zero the speed is the limit: 0.2 s at 0.5 per second gives 0.1, still short of 4/19,
    // about 0.21.
    frames(10);
    EXPECT_NEAR(g.progressShown, 0.1f, 1e-4f);
    // Outside the board the normal cursor shows though a colour is held.
    moveTo(POINT{kBoardX - 20, kBoardY + 100});
    EXPECT_TRUE(IsGameCursorVisible());
}

}  // namespace
