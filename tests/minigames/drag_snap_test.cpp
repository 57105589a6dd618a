// The drag-and-snap games: each won by dragging every piece home with real mouse events,
// the snap limits, the hit boxes' edges, the tray's bounds and a fresh deal after a solve.
#include <functional>

#include "content/minigames/mini_game03.h"
#include "content/minigames/mini_game07.h"
#include "content/minigames/mini_game14.h"
#include "engine/core/random.h"
#include "tests/minigames/mini_game_rig.h"

using namespace mgtest;

namespace {

// Plays three drag-and-snap games through one set of tests, run once for each row of kKinds. A row
// brings a factory, the atlas frame sizes and the squared snap limit, and SetUp turns it into a
// running game: atlas first, then the seed, then the game itself. Drags are given in board
// coordinates and pass through screenOf and dragPiece as mouse input, while the tests read results
// straight from the game's pieces. Several tests also write piece positions directly, to clear the
// ground before a drag.
struct GameKind {
    const char* name;
    std::function<nl::DragSnapGame*()> make;
    std::vector<FrameSize> frames;
    int32_t snapLimit;
};

// The list's order gives the frame numbers: head, then one 85 x 85 frame per piece, then tail. For
// minigame03 that is 1 + 10 + 1 = 12 frames, for minigame07 2 + 6 + 6 = 14. Because head is taken
// by value, it can be extended and returned.
std::vector<FrameSize> framesOf(std::vector<FrameSize> head, int pieces, std::vector<FrameSize> tail = {}) {
    for (int i = 0; i < pieces; ++i) head.push_back({85, 85});
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const GameKind kKinds[] = {
    {"minigame03", [] { return new nl::MiniGame03; }, framesOf({{640, 480}}, 10, {{101, 101}}), 200},
    {"minigame07", [] { return new nl::MiniGame07; }, framesOf({{640, 480}, {640, 40}}, 6, std::vector<FrameSize>(6, {95, 95})), 800},
    {"minigame14", [] { return new nl::MiniGame14; }, framesOf({{640, 480}, {640, 40}, {101, 101}}, 12), 200},
};

// GoogleTest finds this by argument lookup, so it must stay in GameKind's namespace. Without it a
// failure would print the struct's raw bytes.
void PrintTo(const GameKind& kind, std::ostream* out) {
    *out << kind.name;
}

class DragSnapTest : public MiniGameTest, public ::testing::WithParamInterface<GameKind> {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        addAtlas(files, GetParam().name, GetParam().frames);
        // The deal draws from this generator, so the fixed seed must come before begin for the
        // golden start board to match.
        setRandomSeed(7);
        g.reset(GetParam().make());
        begin(*g);
    }
    void TearDown() override {
        // The game goes before the rig is torn down; left to the member's destructor, it would
        // outlive MiniGameTest::TearDown.
        g.reset();
        MiniGameTest::TearDown();
    }
    POINT screenOf(int32_t bx, int32_t by) const { return POINT{kBoardX + bx, kBoardY + by}; }
    // Picks the piece up 40 pixels into it and lets go where its corner lands at (x, y).
    void dragPiece(int i, int32_t x, int32_t y) {
        const DragSnapPiece* p = g->pieces[i];
        // Both ends carry the same 40 pixels, so the corner moves exactly to (x, y). An offset of
        // 40 lies well inside an 85 pixel piece.
        dragTo(screenOf(p->x + 40, p->y + 40), screenOf(x + 40, y + 40));
    }
    void solveAll() {
        // The highest index first, so the piece under the pointer is always the one meant.
        for (int i = g->pieces.count() - 1; i >= 0; --i) {
            const POINT t = g->layout.targets[i];
            dragPiece(i, t.x, t.y);
        }
    }
    std::unique_ptr<nl::DragSnapGame> g;
};

TEST_P(DragSnapTest, DraggingEveryPieceHomeWinsTheGame) {
    expectGoldenBoard(*g, std::string(GetParam().name) + "_start");
    // Events from the start are dropped, so the later comparison sees one sound per piece and
    // nothing else.
    clearEvents();
    solveAll();
    for (int i = 0; i < g->pieces.count(); ++i) {
        EXPECT_TRUE(g->pieces[i]->locked) << i;
        // A locked piece is drawn in full white; a loose one carries the darker 0xFFBFBFBF, as the
        // deal test checks.
        EXPECT_EQ(g->pieces[i]->sprite.colour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(g->won, 1);
    const std::string sound = std::string("scene02_") + GetParam().name + "SoundEvent";
    EXPECT_EQ(events(), std::vector<std::string>(size_t(g->pieces.count()), sound));
    closingClick();
    EXPECT_TRUE(g->finished);
    EXPECT_TRUE(sawEvent(std::string("loc02_miniGameFinish true ") + GetParam().name));
}

TEST_P(DragSnapTest, APieceSnapsUpToTheSquaredDistanceLimit) {
    const int32_t limit = GetParam().snapLimit;
    // Whole-pixel offsets exactly at the limit and one or two past it (squared distances
    // 200 and 202, 800 and 801), and further off; none leaves the board, whose edge would
    // hold the piece closer than it was dropped.
    struct Row {
        int32_t dx, dy;
        bool snaps;
    } rows200[] = {{10, 10, true}, {14, -2, true}, {11, 9, false}, {9, -11, false}, {0, 15, false}},
      rows800[] = {{20, 20, true}, {28, -4, true}, {24, 15, false}, {15, -24, false}, {0, 29, false}};
    const Row* rows = limit == 200 ? rows200 : rows800;
    for (int k = 0; k < 5; ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy);
        // A snap of piece 0 solves the board: every row has a fresh game of its own.
        g.reset(GetParam().make());
        begin(*g);
        const POINT t = g->layout.targets[0];
        const int last = g->pieces.count() - 1;
        // Piece 0 alone at a free spot first, so nothing lies over it.
        for (int i = 1; i <= last; ++i) g->pieces[i]->x = g->pieces[i]->y = 0, g->pieces[i]->setLocked(true);
        g->pieces[0]->x = 300;
        g->pieces[0]->y = 390;
        dragPiece(0, t.x + r.dx, t.y + r.dy);
        EXPECT_EQ(g->pieces[0]->locked != 0, r.snaps);
        EXPECT_EQ(g->pieces[0]->x, r.snaps ? t.x : t.x + r.dx) << "snapped home, or left loose where it was dropped";
        EXPECT_EQ(g->pieces[0]->y, r.snaps ? t.y : t.y + r.dy);
    }
}

TEST_P(DragSnapTest, APieceSnapsOnlyOntoItsOwnPlace) {
    // Index 5 is the highest that each game has, since minigame07 deals only six pieces.
    const POINT other = g->layout.targets[5];
    for (int i = 0; i < g->pieces.count(); ++i) g->pieces[i]->x = g->pieces[i]->y = 0;
    g->pieces[2]->x = 300;
    g->pieces[2]->y = 390;
    // The drop is at distance zero from place 5, so a snap that searched for the nearest place
    // would lock piece 2 here.
    dragPiece(2, other.x, other.y);
    EXPECT_FALSE(g->pieces[2]->locked);
    EXPECT_EQ(g->pieces[2]->x, other.x);
}

TEST_P(DragSnapTest, TheHitBoxEdges) {
    DragSnapPiece& p = *g->pieces[0];
    p.x = 100;
    p.y = 300;
    p.update(0.0f);
    // The box games leave the right and bottom edges outside; 07's picture includes them.
    const bool pictureBox = GetParam().snapLimit == 800;
    struct Row {
        int32_t x, y;
        bool box, picture;
    } rows[] = {{100, 300, true, true}, {184, 384, true, true}, {185, 300, false, true},
                {100, 385, false, true}, {186, 300, false, false}, {99, 300, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        EXPECT_EQ(g->contains(p, POINT{r.x, r.y}), pictureBox ? r.picture : r.box);
    }
}

TEST_P(DragSnapTest, DraggingFarBeyondTheBoardKeepsThePieceOnIt) {
    // The last piece lies on top of the others, so the press cannot pick up a neighbour.
    DragSnapPiece* p = g->pieces[g->pieces.count() - 1];
    const POINT from = screenOf(p->x + 10, p->y + 10);
    moveTo(from);
    press();
    moveTo(POINT{1020, 760});
    // The corner is held to 640 - 85 = 555 across and 480 - 85 = 395 down, which keeps the whole
    // piece on the board.
    EXPECT_EQ(p->x, 555);
    EXPECT_EQ(p->y, 395);
    moveTo(POINT{2, 2});
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    moveTo(screenOf(300, 200));
    // Clamping must not change the stored grab point: 300 - 10 = 290 and 200 - 10 = 190, even
    // after both corners were hit.
    EXPECT_EQ(p->x, 290) << "the grab offset stays";
    EXPECT_EQ(p->y, 190);
    release();
}

TEST_P(DragSnapTest, TheDealKeepsPiecesInTheTray) {
    for (int i = 0; i < g->pieces.count(); ++i) {
        const DragSnapPiece* p = g->pieces[i];
        EXPECT_GE(p->x, 10);
        // At the far end of the range a piece reaches 544 + 85 = 629 across and 394 + 85 = 479
        // down, still inside the board.
        EXPECT_LE(p->x, 544);
        EXPECT_GE(p->y, 286);
        EXPECT_LE(p->y, 394);
        EXPECT_FALSE(p->locked);
        EXPECT_EQ(p->sprite.colour, 0xFFBFBFBFu);
    }
}

TEST_P(DragSnapTest, ARestartAfterASolveDealsAFreshUnsolvedBoard) {
    solveAll();
    ASSERT_EQ(g->won, 1);
    closingClick();
    ASSERT_TRUE(g->finished);
    // The same object starts again without a new load, so won, finished, done and the locks all
    // have to be reset by start itself.
    g->start();
    frames(3);
    EXPECT_FALSE(g->finished);
    EXPECT_EQ(g->won, 0);
    EXPECT_FALSE(g->done);
    EXPECT_FALSE(g->isSolved());
    for (int i = 0; i < g->pieces.count(); ++i) EXPECT_GE(g->pieces[i]->y, 286);
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Games, DragSnapTest, ::testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<GameKind>& info) { return std::string(info.param.name); });

}  // namespace
