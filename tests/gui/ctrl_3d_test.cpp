// 3-D controls over a recording device: the viewport, camera, light and draw sequence of the
// render, and the mesh advanced and turned by the updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/scalar_math.h"
#include "engine/gui/ctrl_3d.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/render_pass.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/recording_device.h"
#include "tests/gui/gui_test_support.h"

namespace {

class ThreeDControl : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        device.install();
        MeshReaderTable::add(&reader);
        meshtool::MaterialSpec plain;
        files.add("cube.msh", meshtool::buildMesh(meshtool::cubeMesh()));
        files.add("cube.msi", meshtool::buildInstanceBin("cube.msh", {plain}));
        cube.reset(CMeshInstance::load("cube.msi"));
        ASSERT_TRUE(cube);
        savedAmbient = *GetAmbientColour();
    }
    void TearDown() override {
        *GetAmbientColour() = savedAmbient;
        cube.reset();
        CMeshCollector::Clear();
        MeshReaderTable::remove(&reader);
        device.uninstall();
        GuiTest::TearDown();
    }

    static void place(CCtrl& c, float x, float y, float w, float h) {
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
    }
    size_t indexOf(const std::string& prefix) const {
        auto it = std::find_if(device.calls.begin(), device.calls.end(),
                               [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return static_cast<size_t>(it - device.calls.begin());
    }

    fixtures::RecordingDevice device;
    CMshReader reader;
    std::unique_ptr<CMeshInstance> cube;
    uint32_t savedAmbient = 0;
};

// A point through the view and projection the render left on the device, divided by w.
Vec3 project(const fixtures::RecordingDevice& d, Vec3 p) {
    const Mat4 m = Mat4Multiply(d.lastTransforms[1], d.lastTransforms[2]);
    float out[4];
    for (int c = 0; c < 4; ++c) out[c] = p.x * m(0, c) + p.y * m(1, c) + p.z * m(2, c) + m(3, c);
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST_F(ThreeDControl, RenderFramesTheMeshInTheClampedRectangle) {
    C3DCtrl ctrl;
    // Half off the right and the top of the screen: 768..1024 x 0..192 pixels remain.
    place(ctrl, 0.75f, -0.25f, 0.5f, 0.5f);
    ctrl.setMeshInstance(cube.get());
    EXPECT_EQ(cube->ownerWorld(), &ctrl.transform);
    ctrl.setColour(0xFF604020u);
    EXPECT_FALSE(ctrl.update(0.0f));
    device.clearCalls();
    ctrl.render();

    ASSERT_FALSE(device.calls.empty());
    EXPECT_EQ(device.calls.front(), "setViewport 768 0 1024 192");
    EXPECT_EQ(device.calls.back(), "setViewport 0 0 1024 768") << "the whole back buffer again";
    EXPECT_FLOAT_EQ(ctrl.viewRadius, 0.5f);
    EXPECT_EQ(*GetAmbientColour(), 0xFF604020u);
    EXPECT_EQ(device.renderStates[17], 0xFF604020u) << "the draw is lit with the ambient colour";
    // The depth is cleared before the part is drawn with its material and the one light.
    const size_t clear = indexOf("clear 2 00000000 1 0"), light = indexOf("setLight 0 light"),
                 draw = indexOf("drawIndexedPrimitive");
    ASSERT_LT(draw, device.calls.size());
    EXPECT_LT(indexOf("setRenderState 17 "), clear);
    EXPECT_LT(clear, light);
    EXPECT_LT(light, draw);
    EXPECT_EQ(device.count("drawIndexedPrimitive"), 1);
    EXPECT_EQ(device.count("setLight 1 null"), 1);

    // The camera backs off until the front face (z = 0.5) just fills the height of a view
    // of pi/3, and the viewport's 4:3 shape keeps the face square in pixels (within the
    // approximate square root the camera's axes are normalised with).
    const Vec3 top = project(device, {0.0f, 0.5f, 0.5f});
    const Vec3 corner = project(device, {0.5f, -0.5f, 0.5f});
    const Vec3 centre = project(device, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(top.y, 1.0f, 5e-3f);
    EXPECT_NEAR(corner.y, -1.0f, 5e-3f);
    EXPECT_NEAR(std::fabs(corner.x), 0.75f, 5e-3f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    EXPECT_GT(centre.z, top.z) << "the centre lies behind the front face";
}

TEST_F(ThreeDControl, NothingToFrameDrawsNothing) {
    const struct {
        const char* label;
        float x, y, w, h;
        bool attach, update;
    } cases[] = {
        {"no mesh", 0.25f, 0.25f, 0.5f, 0.5f, false, true},
        {"right of the screen", 1.0f, 0.25f, 0.25f, 0.25f, true, true},
        {"above the screen", 0.25f, -0.5f, 0.25f, 0.25f, true, true},
        {"no height", 0.25f, 0.25f, 0.25f, 0.0f, true, true},
        {"negative width", 0.5f, 0.25f, -0.25f, 0.25f, true, true},
        {"NaN position", std::nanf(""), 0.25f, 0.25f, 0.25f, true, true},
        {"mesh not yet updated: an empty box", 0.25f, 0.25f, 0.5f, 0.5f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cube.reset(CMeshInstance::load("cube.msi"));
        C3DCtrl ctrl;
        place(ctrl, c.x, c.y, c.w, c.h);
        if (c.attach) ctrl.setMeshInstance(cube.get());
        if (c.update) ctrl.update(0.0f);
        device.clearCalls();
        ctrl.render();
        EXPECT_TRUE(device.calls.empty()) << device.calls.front();
        EXPECT_EQ(ctrl.drawn, 1);
    }
}

TEST_F(ThreeDControl, DraggableControlTurnsItsMeshAndKeepsItsLargestRadius) {
    CDrag3DCtrl spinner;
    place(spinner, 0.25f, 0.25f, 0.5f, 0.5f);
    spinner.setMeshInstance(cube.get());
    // A quarter of pi per second; the mesh is advanced with the turn already applied.
    spinner.update(1.0f);
    EXPECT_FLOAT_EQ(spinner.spinAngle, kPi / 4.0f);
    const Mat4 turned = Mat4RotationY(kPi / 4.0f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(spinner.transform.m[i], turned.m[i]) << i;
    EXPECT_NEAR(cube->box().max.x, std::sqrt(0.5f), 1e-5f) << "the box turned with the cube";
    spinner.render();
    EXPECT_NEAR(spinner.viewRadius, std::sqrt(0.5f), 1e-5f);

    // While dragged it stands still, but the mesh still advances.
    spinner.dragging = 1;
    spinner.update(1.0f);
    EXPECT_FLOAT_EQ(spinner.spinAngle, kPi / 4.0f);
    spinner.dragging = 0;

    // A further quarter turn squares the box again; the radius does not shrink with it, so
    // the turning cube keeps its size on screen.
    spinner.update(1.0f);
    EXPECT_NEAR(cube->box().max.x, 0.5f, 1e-5f);
    spinner.drawn = 0;
    spinner.render();
    EXPECT_NEAR(spinner.viewRadius, std::sqrt(0.5f), 1e-5f);

    // A plain 3-D control advances its mesh but never turns it.
    C3DCtrl still;
    auto other = std::unique_ptr<CMeshInstance>(CMeshInstance::load("cube.msi"));
    ASSERT_TRUE(other);
    still.setMeshInstance(other.get());
    EXPECT_TRUE(other->box().empty());
    still.update(1.0f);
    EXPECT_NEAR(other->box().max.x, 0.5f, 1e-5f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(still.transform.m[i], Mat4{}.m[i]) << i;
}

}  // namespace
