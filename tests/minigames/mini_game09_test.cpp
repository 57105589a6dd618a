// The hex board: the neighbour and move rules, a cancel without a sound, the twelve-move
// solution clicked with real clicks, and a start after a solve that is not won again.
#include "content/minigames/mini_game09.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

class MiniGame09Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        std::vector<FrameSize> frames = {{640, 480}, {300, 60}};
        for (int i = 0; i < 9; ++i) frames.push_back({90, 78});
        frames.push_back({94, 84});
        addAtlas(files, "minigame09", frames);
        stage("scene04", "loc02");
    }
    static POINT cellCentre(int c, int r) {
        const POINT at = nl::MiniGame09::cellPosition(c, r);
        return POINT{kBoardX + at.x + 46, kBoardY + at.y + 40};
    }
    void clickCell(int c, int r) {
        moveTo(cellCentre(c, r));
        press();
        release();
    }
    int pieceAt(int c, int r) const {
        for (int i = 0; i < nl::MiniGame09::kPieces; ++i)
            if (g.pieces[i]->column == c && g.pieces[i]->row == r) return i;
        return -1;
    }
    // Every need-4 piece of the rim steps inwards, then every need-1 piece takes a place
    // the need-4 pieces left.
    void playSolution() {
        static const int kMoves[12][4] = {
            {1, 0, 1, 1}, {3, 0, 2, 1}, {0, 2, 1, 2}, {4, 2, 3, 2}, {1, 4, 1, 3}, {3, 4, 2, 3},
            {2, 0, 1, 0}, {3, 1, 3, 0}, {0, 1, 0, 2}, {3, 3, 4, 2}, {0, 3, 1, 4}, {2, 4, 3, 4},
        };
        for (const auto& m : kMoves) {
            ASSERT_EQ(g.won, 0);
            clickCell(m[0], m[1]);
            clickCell(m[2], m[3]);
        }
    }
    nl::MiniGame09 g;
};

TEST_F(MiniGame09Test, TwentyFourClicksSolveTheBoard) {
    begin(g);
    expectGoldenBoard(g, "minigame09_start");
    clearEvents();
    playSolution();
    EXPECT_EQ(g.won, 1);
    EXPECT_TRUE(g.done);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back("scene04_minigame09SoundEventSelect");
        expected.push_back("scene04_minigame09SoundEventMove");
    }
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(g.overlay->effectMode, EffectSprite::kAppear);
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame09"));
}

TEST_F(MiniGame09Test, AStartAfterASolveIsNotWon) {
    begin(g);
    playSolution();
    ASSERT_EQ(g.won, 1);
    closingClick();
    ASSERT_TRUE(g.finished);
    g.start();
    EXPECT_EQ(g.won, 0);
    EXPECT_FALSE(g.done);
    EXPECT_FALSE(g.isSolved());
    EXPECT_EQ(pieceAt(1, 0), 6) << "the pieces stand on their start cells";
    EXPECT_EQ(pieceAt(1, 1), -1);
}

TEST_F(MiniGame09Test, CellsOverlapTowardsTheLowerRowAndColumn) {
    struct Row {
        POINT point;
        POINT cell;
    } rows[] = {
        {{55, 157}, {0, 0}},    // row 0's column 0 is found although it is no valid cell
        {{146, 236}, {0, 0}},   // inside both (0, 0) and (1, 0): the lower column wins
        {{147, 236}, {0, 1}},   // right edge of (0, 0) is outside; (0, 1) lies below it
        {{128, 199}, {0, 0}},   // (0, 1)'s top-left corner lies in row 0's box too
        {{219, 278}, {0, 1}},   // (0, 1)'s last pixel
        {{220, 278}, {1, 2}},   // one to the right, in row 2's box
        {{0, 0}, {-1, -1}},
        {{639, 479}, {-1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.point.x << ", " << r.point.y);
        const POINT cell = nl::MiniGame09::cellAt(r.point);
        EXPECT_EQ(cell.x, r.cell.x);
        EXPECT_EQ(cell.y, r.cell.y);
    }
    EXPECT_EQ(nl::MiniGame09::cellPosition(4, 2).x, 128 + 4 * 73);
    EXPECT_EQ(nl::MiniGame09::cellPosition(4, 2).y, 283 - 4 * 42);
    EXPECT_EQ(nl::MiniGame09::cellPosition(1, 5).x, 0);
    EXPECT_EQ(nl::MiniGame09::cellPosition(1, -1).y, 0);
}

TEST_F(MiniGame09Test, NeighboursFollowTheRowParity) {
    begin(g);
    // Put piece 0 (need 1) on a cell and one need-4 piece beside it, the rest far away in
    // the corners, and read piece 0's state.
    struct Row {
        POINT at, other;
        uint32_t state;
    } rows[] = {
        {{2, 2}, {3, 2}, HexPiece::kExact},  // same row, next column
        {{2, 2}, {4, 2}, HexPiece::kFewer},  // same row, two columns on
        {{2, 2}, {2, 1}, HexPiece::kExact},  // even row: c and c - 1 above
        {{2, 2}, {1, 1}, HexPiece::kExact},
        {{2, 2}, {3, 1}, HexPiece::kFewer},
        {{2, 1}, {3, 0}, HexPiece::kExact},  // odd row: c + 1 and c above
        {{2, 1}, {2, 0}, HexPiece::kExact},
        {{2, 1}, {1, 0}, HexPiece::kFewer},
        {{2, 1}, {3, 2}, HexPiece::kExact},  // and below alike
        {{2, 1}, {1, 2}, HexPiece::kFewer},
    };
    HexPiece* all[2] = {g.pieces[0].get(), g.pieces[6].get()};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.at.x << "," << r.at.y << " beside " << r.other.x << "," << r.other.y);
        all[0]->column = r.at.x;
        all[0]->row = r.at.y;
        all[1]->column = r.other.x;
        all[1]->row = r.other.y;
        all[0]->update(all, 2, POINT{0, 0}, 0.0f);
        EXPECT_EQ(all[0]->state, r.state);
        EXPECT_EQ(all[0]->frame, 2 + r.state);
    }
    // Two pieces on one cell do not count each other; the need-6 piece alone is fewer.
    all[1]->column = all[0]->column;
    all[1]->row = all[0]->row;
    all[0]->update(all, 2, POINT{0, 0}, 0.0f);
    EXPECT_EQ(all[0]->state, HexPiece::kFewer);
    HexPiece* centre[1] = {g.pieces[12].get()};
    centre[0]->update(centre, 1, POINT{0, 0}, 0.0f);
    EXPECT_EQ(centre[0]->state, HexPiece::kFewer);
    EXPECT_EQ(centre[0]->frame, 8u);
}

TEST_F(MiniGame09Test, ClicksSelectMoveExchangeAndCancel) {
    begin(g);
    clearEvents();
    struct Step {
        POINT cell;
        int selectedAfter;
        const char* sound;  // nullptr: none
    } steps[] = {
        {{2, 1}, -1, nullptr},                                  // empty cell, nothing selected
        {{2, 0}, 0, "scene04_minigame09SoundEventSelect"},      // piece 0
        {{0, 0}, -1, nullptr},                                  // not one of the 19: silent cancel
        {{2, 0}, 0, "scene04_minigame09SoundEventSelect"},
        {{2, 0}, -1, "scene04_minigame09SoundEventMove"},       // itself: stays, with the move sound
        {{2, 0}, 0, "scene04_minigame09SoundEventSelect"},
        {{1, 0}, -1, "scene04_minigame09SoundEventMove"},       // onto piece 6: exchange
        {{2, 2}, 12, "scene04_minigame09SoundEventSelect"},
        {{2, 1}, -1, "scene04_minigame09SoundEventMove"},       // to a free cell
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.cell.x << "," << s.cell.y);
        clearEvents();
        clickCell(s.cell.x, s.cell.y);
        EXPECT_EQ(g.selected, s.selectedAfter);
        EXPECT_EQ(events(), s.sound ? std::vector<std::string>{s.sound} : std::vector<std::string>{});
        EXPECT_FALSE(mouse::hasEvent(kMouseLeftDown)) << "every press is consumed";
    }
    EXPECT_EQ(pieceAt(1, 0), 0);
    EXPECT_EQ(pieceAt(2, 0), 6);
    EXPECT_EQ(pieceAt(2, 1), 12);
    EXPECT_EQ(pieceAt(2, 2), -1);
}

TEST_F(MiniGame09Test, TheMarkerStandsOnTheSelectedCell) {
    begin(g);
    clickCell(3, 1);
    ASSERT_EQ(g.selected, 2);
    const POINT at = nl::MiniGame09::cellPosition(3, 1);
    EXPECT_EQ(g.marker->x, kBoardX + at.x);
    EXPECT_EQ(g.marker->y, kBoardY + at.y);
    EXPECT_EQ(g.marker->pivotX, 1);
    EXPECT_EQ(g.marker->pivotY, 3);
}

}  // namespace
