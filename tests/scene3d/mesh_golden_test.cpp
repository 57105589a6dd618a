// A lit, textured mesh drawn through the real render device over the OpenGL layer, compared
// with a stored picture (tests/render/golden). NL_UPDATE_GOLDEN=1 writes the picture anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/image_reader.h"
#include "engine/video/light.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/registered_files.h"
#include "tests/render/golden_png.h"
#include "tests/fixtures/mesh_writer.h"

namespace video = zephra::video;

namespace {

// The window is square, which lets the projection below use one scale for both x and y.
constexpr int kSize = 128;

class MeshGolden : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs, with readers that
        // were not added.
        ASSERT_TRUE(window_.ok()) << "no OpenGL device";
        MeshReaderTable::add(&reader_);
        ImageReaderTable::add(&tga_);
    }
    void TearDown() override {
        // The cache is emptied while window_ still exists, because the cached buffers belong to
        // its device.
        CMeshCollector::Clear();
        ImageReaderTable::remove(&tga_);
        MeshReaderTable::remove(&reader_);
    }

    // Its device is the current one, as the game's is.
    fixtures::GlTestWindow window_{kSize, kSize};
    CMshReader reader_;
    video::TGAImageReader tga_;
};

}  // namespace

TEST_F(MeshGolden, LitTexturedCube) {
    // White diffuse and no specular leave the picture to the checker texture and the lights alone.
    meshtool::MaterialSpec spec;
    spec.diffuse = 0xFFFFFF;
    spec.specular = 0;
    spec.flags = CMaterial::kDepthTest;
    spec.map = "checker.tga";
    // Declared before the instance, so the files outlive the mesh that was read from them. All
    // three are registered before load, which follows the names from instance to mesh and texture.
    fixtures::RegisteredFiles files;
    files.add("checker.tga", fixtures::sampleCheckerTga());
    files.add("cube.msh", meshtool::buildMesh(meshtool::cubeMesh()));
    files.add("cube.msi", meshtool::buildInstanceBin("cube.msh", {spec}));

    std::unique_ptr<CMeshInstance> cube(CMeshInstance::load("cube.msi"));
    ASSERT_TRUE(cube);
    ASSERT_NE(cube->material(0), nullptr);
    ASSERT_NE(cube->material(0)->texture, nullptr);

    Mat4 world = Mat4Multiply(Mat4RotationY(0.6f), Mat4RotationAxis({1, 0, 0}, 0.5f));
    // The cube reaches at most 0.5 * sqrt(3), about 0.87, from its centre. At depth 2.5 it spans
    // about 1.63 to 3.37, well inside the near and far planes at 0.5 and 20.
    world(3, 2) = 2.5f;
    cube->setOwnerWorld(&world);

    video::IDevice* d = window_.device();
    Mat4 projection;
    std::memset(projection.m, 0, sizeof projection.m);
    // m[11] puts the view depth into w. After the division, depth 0.5 becomes 0 and depth 20
    // becomes 1. The scale s is about 1.83, for a half angle of 0.5 radians.
    const float zn = 0.5f, zf = 20.0f, s = 1.0f / std::tan(0.5f);
    projection.m[0] = s;
    projection.m[5] = s;
    projection.m[10] = zf / (zf - zn);
    projection.m[11] = 1.0f;
    projection.m[14] = -zn * zf / (zf - zn);
    Mat4 view;
    d->setTransform(1, &view);
    d->setTransform(2, &projection);
    d->setRenderState(17, 0xFF303030);  // ambient

    video::DirectionalLight sun;
    // The direction is divided by its length, sqrt(0.09 + 0.25 + 1), about 1.16, so that lighting
    // gets a unit vector.
    const float len = std::sqrt(0.3f * 0.3f + 0.5f * 0.5f + 1.0f);
    sun.direction = {0.3f / len, -0.5f / len, 1.0f / len};
    RenderContext context;
    context.object = cube.get();
    context.lights[0] = &sun;

    d->clear(3, 0xFF102040, 1.0f, 0);
    d->beginScene();
    cube->update(0.0f);
    // The material sets the states, lights and world that drawPart then uses, so it has to come
    // first.
    cube->material(0)->apply(context);
    cube->drawPart(0);
    d->endScene();
    const std::vector<uint32_t> pixels = window_.readBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));

    // What the picture must show whatever its store says: the background at the corners, a
    // lit face with the checker's two tones in the middle.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x102040u);
    EXPECT_EQ(pixels[kSize * kSize - 1] & 0xFFFFFF, 0x102040u);
    EXPECT_NE(pixels[kSize * (kSize / 2) + kSize / 2] & 0xFFFFFF, 0x102040u);

    GoldenImage image;
    image.width = image.height = kSize;
    // Alpha is masked off, so the comparison covers colour only.
    for (uint32_t p : pixels) image.pixels.push_back(p & 0xFFFFFF);
    EXPECT_EQ(CompareWithGolden(image, "mesh_lit_textured_cube", 6), "");
}
