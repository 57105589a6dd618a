// The amulet: the turn rate of each held arrow, the glide that starts near upright, an
// upright amulet that completes at once, and a game won by holding the arrows in a closed
// loop on how upright the amulet stands.
#include <cmath>

#include "content/minigames/mini_game13.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/world/actor.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/minigames/mini_game_rig.h"
#include "tools/mesh_writer.h"

using namespace mgtest;

namespace {

float angleBetween(const Quat& a, const Quat& b) {
    const float d = std::fabs(QuatDot(a, b));
    return 2.0f * std::acos(std::min(d, 1.0f));
}

class MiniGame13Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        std::vector<FrameSize> frames(10, FrameSize{64, 64});
        frames[0] = {640, 480};
        addAtlas(files, "minigame13", frames);
        files.add("minigame13.wnd", compile(arrowWindowSource()));
        begin(g);
    }
    POINT arrow(const char* name) const { return insideControl(*g.window, name); }
    nl::MiniGame13 g;
};

TEST_F(MiniGame13Test, EachHeldArrowTurnsTheAmuletAtHalfARadianPerSecond) {
    for (const char* name : {"left", "right", "up", "down"}) {
        SCOPED_TRACE(name);
        moveTo(arrow(name));
        const Quat before = g.orientation;
        pushButton(true);
        frames(50);  // one second held over the button
        const Quat after = g.orientation;
        release();
        EXPECT_NEAR(angleBetween(before, after), 0.5f, 0.002f);
    }
}

TEST_F(MiniGame13Test, HoldingTheArrowsInAClosedLoopStandsTheAmuletUpright) {
    expectGoldenBoard(g, "minigame13_start");
    const char* order[4] = {"left", "right", "up", "down"};
    int b = 0;
    for (int tries = 0; tries < 60 && g.alignTimer < 0.0f && g.won == 0; ++tries) {
        moveTo(arrow(order[b]));
        pushButton(true);
        int held = 0;
        float last;
        do {
            last = g.uprightness();
            frame(0.005f);
            ++held;
        } while (g.uprightness() > last && g.alignTimer < 0.0f && held < 2000);
        // The release frame still shows the button pressed: a short one keeps the step small.
        pushButton(false);
        frame(0.005f);
        if (held <= 2) b = (b + 1) % 4;  // this arrow turns it away: try the next
    }
    ASSERT_GE(g.alignTimer, 0.0f) << "the glide starts near upright";
    frames(110);  // the 2 s glide
    EXPECT_EQ(g.won, 1);
    EXPECT_TRUE(g.isAligned());
    EXPECT_FALSE(g.window->visible) << "the arrows go with the solve";
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame13"));
}

TEST_F(MiniGame13Test, AnUprightAmuletCompletesAtTheNextUpdate) {
    g.orientation = Quat{};
    frame();
    EXPECT_EQ(g.won, 1);
}

TEST_F(MiniGame13Test, TheGlideEndsExactlyUprightWithinTwoSeconds) {
    // A turn of 0.01 rad about x leaves it just inside the glide's start.
    g.orientation = QuatFromEuler(0.01f, 0.0f, 0.0f);
    frame();
    EXPECT_GE(g.alignTimer, 1.9f);
    EXPECT_EQ(g.won, 0);
    frames(101);
    EXPECT_EQ(g.won, 1);
    EXPECT_FLOAT_EQ(g.uprightness(), 1.0f);
}

// With an amulet of its own the first material's opacity follows how upright it stands.
TEST_F(MiniGame13Test, TheAmuletsFirstMaterialShowsOnlyNearUpright) {
    CMshReader meshes;
    MeshReaderTable::add(&meshes);
    files.add("cube.msh", meshtool::buildMesh(meshtool::cubeMesh()));
    files.add("cube.msi", meshtool::buildInstanceBin("cube.msh", {meshtool::MaterialSpec{}}));
    fixtures::ActorFileSpec spec;
    spec.meshInstance = "cube.msi";
    files.add("loc16_amulet.act", fixtures::actorFileBytes(spec));
    nl::MiniGame13 withActor;
    withActor.load();
    ASSERT_NE(withActor.amulet, nullptr);
    withActor.start();
    game = &withActor;
    struct Row {
        float upright;  // the amulet's up axis's height
        int opacity;
    } rows[] = {{0.6f, 0}, {0.7f, 0}, {0.8f, 25}, {0.9f, 50}, {1.0f, 76}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.upright);
        withActor.orientation = QuatFromEuler(std::acos(r.upright), 0.0f, 0.0f);
        frame();
        EXPECT_NEAR(withActor.amulet->meshInstance()->material(0)->opacity, r.opacity, 1);
    }
    withActor.unload();
    game = &g;
    MeshReaderTable::remove(&meshes);
}

}  // namespace
