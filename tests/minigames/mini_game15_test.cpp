// The token cross: the moves the start allows, the spot tolerance, slides that take half
// a second, and the eight-click solution played with real clicks.
#include "content/minigames/mini_game15.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

class MiniGame15Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        addAtlas(files, "minigame15", {{640, 480}, {85, 85}, {85, 85}, {85, 85}, {85, 85}, {95, 95}});
    }
    // A click in the middle of the spot's token, then the slide's half second.
    void clickSpot(int spot) {
        const POINT s = nl::MiniGame15::kSpotPositions[spot];
        moveTo(POINT{kBoardX + s.x + 42, kBoardY + s.y + 42});
        press();
        release();
        frames(30);
    }
    nl::MiniGame15 g;
};

TEST_F(MiniGame15Test, EightClicksSolveTheCross) {
    begin(g);
    expectGoldenBoard(g, "minigame15_start");
    clearEvents();
    // A right to bottom, B centre to right, C left to centre, D top to left, B right to
    // top, A bottom to right, D left to bottom, C centre to left.
    for (int spot : {3, 2, 1, 0, 3, 4, 1, 2}) {
        ASSERT_EQ(g.won, 0);
        clickSpot(spot);
    }
    EXPECT_EQ(g.won, 1);
    EXPECT_TRUE(g.isSolved());
    EXPECT_EQ(events(), std::vector<std::string>(8, "scene02_minigame15SoundEvent"));
    ASSERT_NE(g.winEffect, nullptr);
    EXPECT_GT(g.winEffect->elapsed, 0.0f) << "the win effect runs";
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame15"));
}

TEST_F(MiniGame15Test, AtTheStartOnlyTheLeftAndRightTokensMoveAndBothToTheBottom) {
    begin(g);
    struct Row {
        const char* name;
        SlideToken* token;
        bool movable;
    } rows[] = {{"A", g.tokenA.get(), true}, {"B", g.tokenB.get(), false}, {"C", g.tokenC.get(), true},
                {"D", g.tokenD.get(), false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(g.canMove(r.token), r.movable);
        if (r.movable) {
            EXPECT_EQ(g.freeLinkedSpot(r.token), 4);
        }
    }
    EXPECT_FALSE(g.canMove(nullptr));
    EXPECT_EQ(g.freeLinkedSpot(nullptr), 0);

    // Over the centre token nothing is hovered, and the press stays for others.
    moveTo(POINT{kBoardX + 278 + 42, kBoardY + 198 + 42});
    EXPECT_EQ(g.hovered, nullptr);
    pushButton(true);
    drain();
    g.update(0.02f);
    EXPECT_TRUE(mouse::hasEvent(kMouseLeftDown));
    mouse::endFrame(0.02f);
    release();
    EXPECT_TRUE(g.allTokensIdle());
}

TEST_F(MiniGame15Test, ATokenStandsOnASpotWithinFivePixels) {
    begin(g);
    struct Row {
        int dx, dy, spot;
    } rows[] = {{0, 0, 3}, {5, -5, 3}, {-5, 5, 3}, {6, 0, 0}, {0, -6, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy);
        const POINT s = nl::MiniGame15::kSpotPositions[3];
        g.tokenA->setPosition(POINT{s.x + r.dx, s.y + r.dy});
        EXPECT_EQ(g.spotOf(g.tokenA.get()), r.spot);
    }
}

TEST_F(MiniGame15Test, ASlideTakesHalfASecondEndsOnTheSpotAndBlocksClicks) {
    begin(g);
    moveTo(POINT{kBoardX + 434 + 42, kBoardY + 198 + 42});
    ASSERT_EQ(g.hovered, g.tokenA.get());
    press();
    EXPECT_FALSE(g.tokenA->isIdle());
    // Meanwhile the left token could move, but nothing is hovered while one slides.
    moveTo(POINT{kBoardX + 122 + 42, kBoardY + 198 + 42});
    EXPECT_EQ(g.hovered, nullptr);
    frames(21);  // 0.46 s since the press
    EXPECT_FALSE(g.tokenA->isIdle());
    frames(3);
    EXPECT_TRUE(g.tokenA->isIdle());
    EXPECT_EQ(g.tokenA->position.x, 278);
    EXPECT_EQ(g.tokenA->position.y, 354);
    EXPECT_EQ(g.spotOf(g.tokenA.get()), 4);
}

TEST_F(MiniGame15Test, ASecondStartPutsTheTokensBack) {
    begin(g);
    clickSpot(3);
    g.finish();
    g.start();
    EXPECT_EQ(g.spotOf(g.tokenA.get()), 3);
    EXPECT_EQ(g.spotOf(g.tokenD.get()), 0);
    EXPECT_FALSE(g.isSpotTaken(4));
}

}  // namespace
