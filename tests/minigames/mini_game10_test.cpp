// The match-three board: a prepared board won by a swap whose line lets a piece fall into
// the tray, the click mapping at the grid's edges, selection, swaps that keep or bounce,
// the gaps beside the tray and the restart's renewal.
#include "content/minigames/mini_game10.h"
#include "engine/core/random.h"
#include "tests/minigames/mini_game_rig.h"

using namespace mgtest;

namespace {

class MiniGame10Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        std::vector<FrameSize> frames = {{640, 480}, {304, 6}};
        for (int i = 0; i < 10; ++i) frames.push_back({70, 70});
        addAtlas(files, "minigame10", frames);
        setRandomSeed(11);
        begin(g);
        prepare();
    }
    // Kind (c + 2r) mod 5 has no line and no two equal neighbours in a column; then the
    // tray holds 3 3 4 0 and column 4 reads 3 (row 2), 0, 4, 4 from row 2 down, so a swap
    // of cells 27 and 28 lines up 4 4 4 in column 4 and lets the 3 fall into the tray.
    void prepare() {
        for (int cell = 0; cell < nl::MiniGame10::kCells; ++cell) {
            const int c = cell % 8, r = cell / 8;
            g.placePieceForTest(cell, nl::MiniGame10::isTrayGap(cell) ? -1 : (c + 2 * r) % 5);
        }
        g.placePieceForTest(36, 4);
        g.placePieceForTest(42, 3);
        g.placePieceForTest(43, 3);
        ASSERT_FALSE(g.findRuns());
        frame();
        ASSERT_EQ(g.cells[0]->mode, MatchPiece::kResting);
    }
    POINT centreOf(int cell) const {
        return POINT{kBoardX + 54 + 76 * (cell % 8), kBoardY + 50 + 76 * (cell / 8)};
    }
    void clickCell(int cell) {
        moveTo(centreOf(cell));
        press();
        release();
    }
    nl::MiniGame10 g;
};

TEST_F(MiniGame10Test, ALineThatDropsAThirdPieceIntoTheTrayWins) {
    expectGoldenBoard(g, "minigame10_prepared");
    clearEvents();
    clickCell(27);
    EXPECT_EQ(g.selected, 27);
    clickCell(28);
    EXPECT_EQ(g.selected, -1);
    EXPECT_TRUE(sawEvent("scene02_minigame10SoundEventMove true"));
    // The column's line reaches the tray's row and vanishes without solving.
    for (int i = 0; i < 100 && !sawEvent("scene02_minigame10SoundEventValidCombination"); ++i) frame();
    EXPECT_EQ(g.won, 0);
    for (int i = 0; i < 200 && g.won == 0; ++i) frame();
    EXPECT_EQ(g.won, 1);
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame10"));
}

TEST_F(MiniGame10Test, ClicksMapToCellsAndBesideTheGridSelectNothing) {
    struct Row {
        int32_t x, y;  // board pixels
        int cell;
    } rows[] = {
        {16, 12, 0},   {15, 12, -1},  {16, 11, -1},  {623, 12, 7}, {624, 12, -1},
        {16, 391, 32}, {16, 392, -1}, {300, 200, 19}, {-40, 100, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        EXPECT_EQ(nl::MiniGame10::cellAt(POINT{r.x, r.y}), r.cell);
        g.selected = -1;
        moveTo(POINT{kBoardX + r.x, kBoardY + r.y});
        press();
        release();
        EXPECT_EQ(g.selected, r.cell);
    }
}

TEST_F(MiniGame10Test, SelectionSwapsAndBounces) {
    clickCell(9);
    clickCell(9);
    EXPECT_EQ(g.selected, -1) << "a second click on the selected cell drops it";
    clickCell(9);
    clickCell(25);
    EXPECT_EQ(g.selected, 25) << "two rows away selects instead";
    clearEvents();
    const int32_t before = g.cells[26]->kind();
    clickCell(26);
    EXPECT_EQ(events(), std::vector<std::string>{"scene02_minigame10SoundEventMove false"});
    EXPECT_EQ(g.cells[26]->kind(), before) << "swapped back";
    frames(3);
    EXPECT_TRUE(g.cells[25]->mode == MatchPiece::kBouncing || g.cells[25]->mode == MatchPiece::kSliding);
    frames(40);
    EXPECT_EQ(g.cells[25]->mode, MatchPiece::kResting);
    EXPECT_EQ(g.cells[26]->kind(), before);
}

TEST_F(MiniGame10Test, AnEmptyCellSelectsNothingAndTheTrayGapsStayEmpty) {
    g.placePieceForTest(5, -1);
    g.placePieceForTest(4, -1);
    g.selected = -1;
    g.cells[12].reset();
    clickCell(12);
    EXPECT_NE(g.selected, 12);
    frames(100);
    for (int gap : {40, 41, 46, 47}) EXPECT_EQ(g.cells[gap], nullptr) << gap;
}

TEST_F(MiniGame10Test, NewTopPiecesDifferFromTheirLeftNeighbour) {
    for (int round = 0; round < 20; ++round) {
        for (int c = 0; c < 8; ++c) g.placePieceForTest(c, -1);
        g.placePieceForTest(0, 2);
        frame();
        for (int c = 1; c < 8; ++c)
            if (g.cells[c] && g.cells[c - 1] && g.cells[c]->mode == MatchPiece::kFalling) {
                EXPECT_NE(g.cells[c]->kind(), g.cells[c - 1]->kind()) << c;
            }
    }
}

TEST_F(MiniGame10Test, TheRestartRenewsEveryPiece) {
    frame(300.0f);  // the skip has recharged; the restart works at any time
    clearEvents();
    click(kRestart);
    EXPECT_TRUE(sawEvent("scene02_minigame10SoundEventAllRenew"));
    frames(30);
    int pieces = 0;
    for (int cell = 0; cell < nl::MiniGame10::kCells; ++cell) pieces += g.cells[cell] ? 1 : 0;
    EXPECT_LT(pieces, 44) << "the old pieces vanish and the board fills from the top";
}

}  // namespace
