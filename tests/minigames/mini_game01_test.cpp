// The dodecahedron: the turn rate of each held arrow once it has grown, and a game won by
// holding the arrows in a closed loop on how squarely the current face looks at the
// viewer, face after face in their fixed order.
#include <cmath>

#include "content/minigames/mini_game01.h"
#include "tests/minigames/mini_game_rig.h"

using namespace mgtest;

namespace {

class MiniGame01Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        std::vector<FrameSize> sprites(25, FrameSize{24, 24});
        sprites[0] = {640, 480};
        addAtlas(files, "minigame01", sprites);
        files.add("minigame01.wnd", compile(arrowWindowSource()));
        begin(g);
        frames(50);  // grown in
    }
    POINT arrow(const char* name) const { return insideControl(*g.window, name); }
    nl::MiniGame01 g;
};

TEST_F(MiniGame01Test, EachHeldArrowTurnsTheGrownDodecahedronAtOneRadianPerSecond) {
    EXPECT_FLOAT_EQ(g.growScale, 1.0f);
    for (const char* name : {"left", "right", "up", "down"}) {
        SCOPED_TRACE(name);
        moveTo(arrow(name));
        const Quat before = g.orientation;
        pushButton(true);
        frames(25);  // half a second
        const Quat after = g.orientation;
        release();
        // The camera's axes come from the engine's fast square root, a little off unit
        // length, and the turn axis is not renormalised.
        EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, std::fabs(QuatDot(before, after)))), 0.5f, 0.006f);
    }
}

TEST_F(MiniGame01Test, TurningEachFaceToTheViewerInOrderSolvesIt) {
    expectGoldenBoard(g, "minigame01_start");
    clearEvents();
    const char* order[4] = {"left", "right", "up", "down"};
    int b = 0;
    for (int tries = 0; tries < 400 && g.won == 0; ++tries) {
        const uint32_t face = g.currentFace;
        moveTo(arrow(order[b]));
        pushButton(true);
        int held = 0;
        float last;
        do {
            last = g.facing(face);
            frame();
            ++held;
        } while (g.currentFace == face && g.facing(face) < last && held < 400);
        pushButton(false);
        frame();
        if (held <= 2) b = (b + 1) % 4;  // this arrow turns the face away: try the next
    }
    ASSERT_EQ(g.won, 1);
    EXPECT_EQ(g.currentFace, 12u);
    EXPECT_EQ(events(), std::vector<std::string>(12, "scene02_minigame01SoundEvent"));
    frames(60);
    EXPECT_FLOAT_EQ(g.growScale, 0.001f) << "it shrinks away after the solve";
    moveTo(POINT{kBoardX + 300, kBoardY + 200});  // off the arrows, which would take the press
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame01"));

    g.start();
    frame();
    EXPECT_EQ(g.currentFace, 0u) << "a new start begins with the first face again";
    EXPECT_EQ(g.won, 0);
}

}  // namespace
