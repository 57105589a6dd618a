// The tile board: the deal never leaves it solved, quarter turns of the framed block, the
// arrows' limits, selection by a click on a tile, the restart, and a game won by undoing
// the deal with real clicks.
#include <cstdio>
#include <utility>

#include "content/minigames/mini_game02.h"
#include "engine/core/random.h"
#include "engine/gui/text_ctrl.h"
#include "tests/minigames/mini_game_rig.h"
#include "tests/render/font_fixture.h"

using namespace mgtest;

namespace {

// Tiles of 100 x 100 pixels from (312, 123); the arrows and the turn buttons right of them.
std::string tileWindowSource() {
    // Rectangles are fractions of a 1024 x 768 screen: 0.1875 and 0.108073 put the background at
    // (192, 83), and 0.625 of each side gives 640 x 480.
    std::string s = "version 1\nimage background rect=0.1875,0.108073,0.625,0.625 atlas=mg02 frame=0\n";
    char line[256];
    for (int i = 0; i < 16; ++i) {
        // The controls are named 1 to 16 in slot order, row by row. Slot 5, for example, is
        // control 6 at (412, 223).
        std::snprintf(line, sizeof line, "text %d rect=%.8f,%.8f,0.09765625,0.13020833 font=mg_font align=2 lines=1\n",
                      i + 1, (312 + 100 * (i % 4)) / 1024.0, (123 + 100 * (i / 4)) / 768.0);
        s += line;
    }
    struct Button {
        const char* name;
        int x, y;
    } buttons[] = {{"up", 850, 150}, {"down", 850, 350}, {"left", 780, 250}, {"right", 920, 250},
                   {"rot_cw", 800, 450}, {"rot_ccw", 900, 450}};
    for (const Button& b : buttons) {
        // Each button is 60 x 40 pixels; buttonCentre relies on that size when it adds 30 and 20.
        std::snprintf(line, sizeof line,
                      "imagebutton %s rect=%.8f,%.8f,0.05859375,0.05208333 atlas=mg_buttons frame=0\n"
                      "  hover=1,FFFFFFFF pressed=2,FFFFFFFF disabled=3,80FFFFFF\n",
                      b.name, b.x / 1024.0, b.y / 768.0);
        s += line;
    }
    // The frame is 208 pixels square: two tiles of 100 with 4 pixels to spare on each side.
    return s + "image frame rect=0.3,0.15,0.203125,0.27083333 atlas=mg02 frame=1\n";
}

class MiniGame02Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        addAtlas(files, "mg02", {{640, 480}, {208, 208}});
        addTestFont(files, "mg_font");
        files.add("minigame02.wnd", compile(tileWindowSource()));
        // The seed is set directly before begin, so a test can repeat the deal's draws from the
        // same starting point.
        setRandomSeed(5);
        begin(g);
    }
    std::vector<int> values() const {
        std::vector<int> v;
        for (const TileSlot& t : g.tiles) v.push_back(t.value);
        return v;
    }
    POINT tileCentre(int slot) const { return POINT{312 + 100 * (slot % 4) + 50, 123 + 100 * (slot / 4) + 50}; }
    POINT buttonCentre(const char* name) const {
        const Vec2 p = g.window->findControl(name)->getAbsolutePosition();
        return POINT{LONG(p.x * 1024) + 30, LONG(p.y * 768) + 20};
    }
    nl::MiniGame02 g;
};

TEST_F(MiniGame02Test, UndoingTheDealWithClicksWinsTheGame) {
    expectGoldenBoard(g, "minigame02_start");
    // The deal's draws again, from the same seed: block by block, clockwise above 0.5.
    std::vector<std::pair<int, bool>> turns;
    setRandomSeed(5);
    // This board is never loaded or started. It serves only as a number model for rotateBlock and
    // isSolved, so it needs its solved order filled in by hand.
    nl::MiniGame02 replay;
    for (int i = 0; i < 16; ++i) replay.tiles[i].value = i + 1;
    // Passes are repeated whole, so the turns recorded are a multiple of nine, and a pass that
    // happens to end solved is followed by another.
    do {
        // A block is named by its top-left slot. Slots 3, 7 and 11 and the bottom row are left out
        // because a 2 x 2 block there would leave the board.
        for (int block : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
            const bool clockwise = randomFloat() > 0.5f;
            replay.rotateBlock(block, clockwise);
            turns.push_back({block, clockwise});
        }
    } while (replay.isSolved());
    // The recorded turns are worth undoing only if they led to the board on screen, so this stops
    // the test when the draws differ.
    ASSERT_EQ(values(), [&] {
        std::vector<int> v;
        for (const TileSlot& t : replay.tiles) v.push_back(t.value);
        return v;
    }());

    clearEvents();
    // Neighbouring blocks share tiles, so the turns have to be undone last first, each in the
    // opposite direction.
    for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
        ASSERT_EQ(g.won, 0);
        click(tileCentre(it->first));  // frames the block whose top-left tile it is
        ASSERT_EQ(g.frameIndex, it->first);
        click(buttonCentre(it->second ? "rot_ccw" : "rot_cw"));
        // A tile moves at most 100 / 768, about 0.13 of a screen, which takes 7 frames of 0.02 s.
        // Twelve frames let it settle before the next click.
        frames(12);
    }
    EXPECT_EQ(g.won, 1);
    EXPECT_TRUE(sawEvent("scene02_minigame02SoundEvent false"));
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame02"));
}

TEST_F(MiniGame02Test, QuarterTurnsOfTheFirstBlockOnTheSolvedBoard) {
    struct Row {
        // The block holds 1 2 over 5 6. Clockwise, 5 rises into the first slot and 1 moves right,
        // giving 5 1 over 6 2; the other way gives 2 6 over 1 5.
        bool clockwise;
        std::vector<int> firstRows;
    } rows[] = {{true, {5, 1, 3, 4, 6, 2, 7, 8}}, {false, {2, 6, 3, 4, 1, 5, 7, 8}}};
    for (const Row& r : rows) {
        for (int i = 0; i < 16; ++i) g.tiles[i].value = i + 1;
        g.rotateBlock(0, r.clockwise);
        const std::vector<int> v = values();
        EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 8), r.firstRows) << r.clockwise;
    }
}

TEST_F(MiniGame02Test, TheArrowsStopAtTheBlockCorners) {
    struct Row {
        // The block's column is frame % 4 and its row frame / 4, both from 0 to 2. Frame 2 is the
        // top right corner, so up and right are disabled; frame 5 is the middle, with all four
        // free.
        int frame;
        bool up, right, down, left;  // disabled
    } rows[] = {{2, true, true, false, false}, {8, false, false, true, true}, {5, false, false, false, false},
                {0, true, false, false, true}, {10, false, true, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        g.frameIndex = r.frame;
        // Writing frameIndex alone leaves the buttons as they were; updateFrame brings them into
        // line.
        g.updateFrame();
        EXPECT_EQ(g.window->findControl("up")->isDisabled(), r.up);
        EXPECT_EQ(g.window->findControl("right")->isDisabled(), r.right);
        EXPECT_EQ(g.window->findControl("down")->isDisabled(), r.down);
        EXPECT_EQ(g.window->findControl("left")->isDisabled(), r.left);
    }
    g.frameIndex = 0;
    g.updateFrame();
    click(buttonCentre("right"));
    // Right adds one to the index and down adds four: 0, then 1, then 5.
    EXPECT_EQ(g.frameIndex, 1);
    click(buttonCentre("down"));
    EXPECT_EQ(g.frameIndex, 5);
    EXPECT_TRUE(sawEvent("scene02_minigame02SoundEvent true"));
}

TEST_F(MiniGame02Test, AClickOnATileFramesItsBlockAndTheLastRowAndColumnDoNothing) {
    struct Row {
        int x, y, frame;
    } rows[] = {{611, 422, 10}, {612, 200, 10}, {400, 423, 10}, {312, 123, 0}, {311, 200, 0}, {420, 230, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        moveTo(POINT{r.x, r.y});
        press();
        release();
        EXPECT_EQ(g.frameIndex, r.frame);
    }
}

TEST_F(MiniGame02Test, ATurnedTileTravelsHomeAtOneScreenPerSecond) {
    const std::vector<int> before = values();
    click(buttonCentre("rot_cw"));
    CCtrl* tile = g.window->findControl("1");
    // The release frame turned the block; one frame later the control has moved 0.02.
    const Vec2 home4 = g.tiles[4].home, home0 = g.tiles[0].home;
    const Vec2 at = tile->getAbsolutePosition();
    EXPECT_NEAR(at.x, home4.x, 1e-6f);
    EXPECT_NEAR(home4.y - at.y, 0.02f, 2e-3f);
    EXPECT_EQ(g.tiles[0].value, before[4]) << "the slot shows the number that came from below";
    EXPECT_TRUE(g.isAnyTileMoving());
    // The whole way is about 0.13 of a screen, so ten more frames are more than enough for the
    // tile to arrive.
    frames(10);
    EXPECT_FALSE(g.isAnyTileMoving());
    EXPECT_FLOAT_EQ(tile->getAbsolutePosition().y, home0.y);
}

TEST_F(MiniGame02Test, TheRestartBringsBackTheDealAndLeavesTheFrame) {
    frame(300.0f);
    const std::vector<int> dealt = values();
    click(buttonCentre("right"));
    click(buttonCentre("rot_cw"));
    click(buttonCentre("rot_ccw"));
    click(buttonCentre("rot_ccw"));
    // One turn one way and two the other do not cancel out, so the restart has something to undo.
    ASSERT_NE(values(), dealt);
    click(kRestart);
    EXPECT_EQ(values(), dealt);
    EXPECT_FALSE(g.isAnyTileMoving());
    // Only the tiles go back; the frame stays where the right arrow put it.
    EXPECT_EQ(g.frameIndex, 1);
}

// Each deal starts from the solved board, whatever the board held, and turns the nine
// blocks once each in order, clockwise when its draw is above 0.5: nine draws of the shared
// sequence and no more. (No pass of nine such turns leaves the board solved, so no deal
// needs a second pass.) The dealt numbers are what the restart brings back.
TEST_F(MiniGame02Test, EveryDealIsOnePassOfTurnsOverTheSolvedBoard) {
    for (uint32_t seed : {0u, 1u, 5u, 77u, 31337u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        setRandomSeed(seed);
        nl::MiniGame02 expected;
        for (int i = 0; i < 16; ++i) expected.tiles[i].value = i + 1;
        for (int block : {0, 1, 2, 4, 5, 6, 8, 9, 10}) expected.rotateBlock(block, randomFloat() > 0.5f);
        const uint32_t seedAfterTheDeal = randomSeed();

        g.finish();
        g.frameIndex = 5;
        g.rotateBlock(5, true);  // the last board, played on
        setRandomSeed(seed);
        g.start();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(g.tiles[i].value, expected.tiles[i].value) << i;
            EXPECT_EQ(g.tiles[i].dealtValue, g.tiles[i].value) << i;
        }
        EXPECT_EQ(randomSeed(), seedAfterTheDeal) << "nine draws";
        EXPECT_EQ(g.frameIndex, 0);
    }
}

}  // namespace
