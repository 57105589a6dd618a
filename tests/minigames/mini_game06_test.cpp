// The wipe: two target areas wiped with the button held win, the dirt's steps per moving
// frame, the solve threshold waiting for the release, a missing atlas, and the surface
// drawn from user memory with per-vertex alpha through the real device.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "content/minigames/game_cursor_flag.h"
#include "content/minigames/mini_game06.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

using G = nl::MiniGame06;

class MiniGame06Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // A 288 x 192 surface puts the nodes 8 pixels apart.
        addAtlas(files, "minigame06", {{640, 480}, {288, 192}, {46, 32}});
        GameGlobals::cursor = &cursorObject;
    }
    void TearDown() override {
        GameGlobals::cursor = nullptr;
        MiniGameTest::TearDown();
    }
    static POINT nodePoint(int c, int r) { return POINT{kBoardX + 181 + c * 8, kBoardY + 17 + r * 8}; }
    // A held drag along a row of the screen, one pixel step per two frames.
    void sweep(int y, int fromX, int toX) {
        moveTo(POINT{fromX, y});
        press();
        const int step = fromX < toX ? 2 : -2;
        for (int x = fromX; x != toX; x += step) moveTo(POINT{x + step, y});
        release();
    }
    void setTargets(uint8_t value, int cleanCount) {
        int n = 0;
        for (int r : {21, 22})
            for (int c = 2; c <= 12; ++c) g.dirt[G::node(c, r)] = n++ < cleanCount ? 0 : value;
        for (int c = 23; c <= 29; ++c) g.dirt[G::node(c, 6)] = n++ < cleanCount ? 0 : value;
    }
    nl::Cursor cursorObject;
    nl::MiniGame06 g;
};

TEST_F(MiniGame06Test, WipingTheTwoAreasWins) {
    begin(g);
    expectGoldenBoard(g, "minigame06_start");
    EXPECT_EQ(g.targetDirt(), 29 * 255);
    const POINT low = nodePoint(0, 21), high = nodePoint(0, 6);
    sweep(low.y + 4, kBoardX + 181, kBoardX + 181 + 14 * 8);
    EXPECT_EQ(g.won, 0);
    sweep(high.y, kBoardX + 181 + 21 * 8, kBoardX + 181 + 32 * 8);
    EXPECT_EQ(g.won, 1);
    EXPECT_LT(g.targetDirt(), 800);
    EXPECT_GT(g.dirt[G::node(30, 20)], 0) << "the rest may stay dirty";
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame06"));
}

TEST_F(MiniGame06Test, ANodeLosesThirtyTwoPerMovingFrameAndNothingWhenStill) {
    begin(g);
    const POINT p = nodePoint(18, 12);
    moveTo(p);
    press();
    const int n = G::node(18, 12);
    const uint8_t expected[] = {223, 191, 159, 127, 95, 63, 31, 0, 0};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        moveTo(POINT{p.x + (i % 2 ? 0 : 1), p.y});
        EXPECT_EQ(g.dirt[n], expected[i]);
        if (i == 3) {
            frames(10);  // held still
            EXPECT_EQ(g.dirt[n], expected[i]);
        }
    }
    release();
    // Without the button a move wipes nothing.
    const int other = G::node(5, 3);
    moveTo(nodePoint(5, 3));
    moveTo(POINT{nodePoint(5, 3).x + 1, nodePoint(5, 3).y});
    EXPECT_EQ(g.dirt[other], 255);
}

TEST_F(MiniGame06Test, TheBrushRectangleIsTurnedAndIncludesItsEdges) {
    const float a = G::kBrushAngle;
    // A local point (lx, ly) lies on the screen at lx (cos a, sin a) + ly (-sin a, cos a).
    auto screen = [&](float lx, float ly) {
        return std::pair<float, float>{lx * std::cos(a) - ly * std::sin(a), lx * std::sin(a) + ly * std::cos(a)};
    };
    struct Row {
        float lx, ly;
        bool covered;
    } rows[] = {{0, 0, true}, {22.99f, 15.99f, true}, {-22.99f, -15.99f, true}, {23.3f, 0, false},
                {0, -16.3f, false}, {0, 22.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lx << ", " << r.ly);
        const auto [dx, dy] = screen(r.lx, r.ly);
        EXPECT_EQ(G::brushCovers(dx, dy), r.covered);
        // The screen point turns back into the brush's frame.
        const Vec2 local = G::brushLocal(dx, dy);
        EXPECT_NEAR(local.x, r.lx, 1e-4f);
        EXPECT_NEAR(local.y, r.ly, 1e-4f);
    }
    // In its own frame the rectangle holds its edges exactly, and nothing a float beyond.
    const float w = G::kBrushHalfWidth, h = G::kBrushHalfHeight;
    ASSERT_EQ(w, 23.0f);
    ASSERT_EQ(h, 16.0f);
    for (const Vec2 corner : {Vec2{w, h}, Vec2{-w, -h}, Vec2{w, -h}, Vec2{-w, h}}) {
        SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
        EXPECT_TRUE(G::brushRectangleHolds(corner));
        const float out = std::numeric_limits<float>::infinity();
        EXPECT_FALSE(G::brushRectangleHolds(Vec2{std::nextafter(corner.x, std::copysign(out, corner.x)), corner.y}));
        EXPECT_FALSE(G::brushRectangleHolds(Vec2{corner.x, std::nextafter(corner.y, std::copysign(out, corner.y))}));
    }
    // The long side rises to the right: a point 12 right and 17 up is on the brush,
    // 12 right and 17 down is not.
    EXPECT_TRUE(G::brushCovers(12.0f, -17.0f));
    EXPECT_FALSE(G::brushCovers(12.0f, 17.0f));
}

TEST_F(MiniGame06Test, TheSolveWaitsForTheReleaseAndASumBelowEightHundred) {
    begin(g);
    struct Row {
        uint8_t rest;
        int clean;
        bool solved;
    } rows[] = {{31, 0, false}, {31, 3, false}, {31, 4, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clean);
        setTargets(r.rest, r.clean);
        frame();
        EXPECT_EQ(g.won, r.solved ? 1 : 0);
    }
    g.finish();
    g.start();
    moveTo(POINT{kBoardX + 5, kBoardY + 5});
    press();
    setTargets(0, 0);
    frames(3);
    EXPECT_EQ(g.won, 0) << "not while the button is held";
    release();
    EXPECT_EQ(g.won, 1);
}

TEST_F(MiniGame06Test, ADragOutsideTheBoardWipesAlongItsEdgeWithTheCursorShown) {
    begin(g);
    moveTo(POINT{kBoardX + 100, kBoardY + 240});
    EXPECT_FALSE(IsGameCursorVisible());
    press();
    moveTo(POINT{kBoardX - 50, kBoardY + 240});
    EXPECT_EQ(g.brushX, kBoardX);
    moveTo(POINT{kBoardX + 700, kBoardY - 20});
    EXPECT_EQ(g.brushX, kBoardX + 640) << "both edges belong to the brush's range";
    EXPECT_EQ(g.brushY, kBoardY);
    EXPECT_TRUE(IsGameCursorVisible());
    release();
}

class MiniGame06NoAtlasTest : public MiniGameTest {};

TEST_F(MiniGame06NoAtlasTest, WithoutItsAtlasTheGameHasNoSurface) {
    nl::MiniGame06 g;
    g.load();
    EXPECT_EQ(g.surfaceWidth, 0);
    EXPECT_EQ(g.surfaceHeight, 0);
    g.start();
    g.update(0.02f);
    g.render();
    g.finish();
}

TEST_F(MiniGame06Test, TheSurfaceBlendsByPerVertexAlphaOverTheBackground) {
    begin(g);
    const uint32_t surface = 0xE04040, back = 0x203040;
    auto draw = [&] {
        zephra::video::IDevice* device = gl.device();
        device->clear(3, 0xFF000000, 1.0f, 0);
        device->beginScene();
        g.render();
        device->endScene();
        gl.readBack();
    };
    auto near = [](uint32_t a, uint32_t b, int tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(a >> (8 * k) & 0xFF) - int(b >> (8 * k) & 0xFF)) > tolerance) return false;
        return true;
    };
    // Column 10 clean, everything else fully dirty: at the clean column the background
    // shows, half way to the next column the two are mixed, beyond it the surface covers.
    for (int r = 0; r < G::kRows; ++r) g.dirt[G::node(10, r)] = 0;
    draw();
    const POINT at = nodePoint(10, 12);
    EXPECT_TRUE(near(gl.pixel(at.x, at.y), back, 24)) << std::hex << gl.pixel(at.x, at.y);
    const uint32_t mid = gl.pixel(at.x + 4, at.y);
    EXPECT_FALSE(near(mid, back, 24)) << std::hex << mid;
    EXPECT_FALSE(near(mid, surface, 24)) << std::hex << mid;
    EXPECT_TRUE(near(gl.pixel(at.x + 12, at.y), surface, 8)) << std::hex << gl.pixel(at.x + 12, at.y);
    // Outside the surface's rectangle the background shows.
    EXPECT_TRUE(near(gl.pixel(kBoardX + 100, kBoardY + 300), back, 8));
}

}  // namespace
