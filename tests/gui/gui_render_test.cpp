// A window of pictures, texts, buttons, a check box and a slider drawn through the real render
// device, compared with its golden picture. NL_UPDATE_GOLDEN=1 writes the picture anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/ctrl_3d.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/platform/mouse.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/bitmap_font.h"
#include "engine/video/dds_image_reader.h"
#include "engine/video/image_reader.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/registered_files.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/render/font_fixture.h"
#include "tests/render/golden_png.h"

using namespace fixtures;

namespace {

// Text objects lay out on the 1024 x 768 screen whatever the back buffer, as the game's is.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Pixels as B, G, R, A bytes; each 16 x 16 frame of the parts atlas has a 3-pixel border
// of one colour around another, so a frame cut or stretched wrongly shows.
std::string partsAtlasImage() {
    const uint32_t border[4] = {0xFFFFFFFFu, 0xFFFFD000u, 0xFF00C0FFu, 0xFF606060u};
    const uint32_t inside[4] = {0xFF2040C0u, 0xFFC02020u, 0xFF20A020u, 0xFFE0E0E0u};
    TgaImage image;
    image.width = 64;
    image.height = 16;
    image.depth = 32;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint32_t f = x / 16, fx = x % 16;
            bool edge = fx < 3 || fx > 12 || y < 3 || y > 12;
            uint32_t c = edge ? border[f] : inside[f];
            for (int k = 0; k < 4; ++k) image.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
        }
    return writeTga(image);
}

// A vertical ramp, for a picture without an atlas file.
std::string panelImage() {
    TgaImage image;
    image.width = 8;
    image.height = 8;
    image.depth = 32;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t v = static_cast<uint8_t>(40 + y * 20);
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(v + 40), v, static_cast<uint8_t>(v / 2), 255});
        }
    return writeTga(image);
}

std::string windowFile() {
    WindowFileWriter w;
    w.image({"panel", "", 0.0625f, 0.0625f, 0.875f, 0.875f}, {"panel"});
    WndButtonStates states{1, 0xFFFFFFFFu, 2, 0xFFFFFFFFu, 3, 0x80FFFFFFu};
    w.imageButton({"hovered", "panel", 0.125f, 0.125f, 0.25f, 0.125f}, {"parts", 0, 0, 0xFFFFFFFFu}, states);
    w.imageButton({"plain", "panel", 0.5f, 0.125f, 0.25f, 0.125f}, {"parts", 0, 0, 0xFFFFFFFFu}, states);
    w.imageButton({"disabled", "panel", 0.5f, 0.3125f, 0.25f, 0.125f}, {"parts", 0, 0, 0xFFFFFFFFu}, states);
    w.image({"hidden", "panel", 0.125f, 0.3125f, 0.25f, 0.125f}, {"parts", 0, 2, 0xFFFFFFFFu});
    WndCheckBox box;
    box.atlas = "parts";
    box.uncheckedFrame = 3;
    box.checkedFrame = 2;
    box.checked = 1;
    box.checkedColour = 0xFFFFC0C0u;
    box.font = "glyphs";
    box.labelText = u"sound";
    box.label = {0.375f, 0.25f, 0.625f, 0.5f};
    w.checkBox({"check", "panel", 0.125f, 0.5f, 0.5f, 0.125f}, box);
    WndSlider slider;
    slider.atlas = "parts";
    slider.trackFrame = 3;
    slider.normalThumbFrame = 1;
    slider.normalColour = 0xFF80FF80u;
    slider.value = 0.25f;
    slider.track = {0.0f, 0.375f, 1.0f, 0.25f};
    slider.thumbW = 0.125f;
    slider.thumbH = 1.0f;
    w.slider({"slider", "panel", 0.125f, 0.6875f, 0.75f, 0.125f}, slider);
    // Glyphs of the test font are plain boxes: the layout, colours and clipping show.
    w.text({"title", "panel", 0.125f, 0.0625f, 0.75f, 0.0625f},
           {"glyphs", u"title ^900red^C 42", 0xFFFFFF40u, 2, 0, 2.0f, 0.0f});
    w.textButton({"more", "panel", 0.125f, 0.3125f, 0.3125f, 0.125f}, {"glyphs", u"more words to wrap", 0xFF80C0FFu, 0, 2},
                 {0xFF00FF00u, 0xFFFF0000u, 0xFF808080u});
    // A flipped, additive picture over the panel's corner.
    w.image({"glow", "", 0.75f, 0.75f, 0.1875f, 0.1875f}, {"parts", 1 | 4, 1, 0xFFFFFFFFu});
    return w.bytes();
}

std::string goldenPath() { return std::string(NL_SOURCE_DIR) + "/tests/gui/golden/window.png"; }

TEST(GuiRender, WindowMatchesItsGoldenImage) {
    GlTestWindow screen(kWidth, kHeight);
    ASSERT_TRUE(screen.ok()) << "no OpenGL device";
    // The test window's device is the current one, as the game's is: sprites draw through it.
    zephra::video::TGAImageReader tga;
    zephra::video::DDSImageReader dds;
    ImageReaderTable::add(&tga);
    ImageReaderTable::add(&dds);
    for (uint32_t kind : {3u, 4u, 5u}) zephra::video::CurrentDevice->setSamplerState(0, kind, 2);
    {
        RegisteredFiles files;
        fixtures::AtlasFile atlas;
        atlas.frames = {{0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 16, 16}, {48, 0, 16, 16}};
        files.add("parts.dat", writeAtlas(atlas));
        files.add("parts.tga", partsAtlasImage());
        files.add("panel.tga", panelImage());
        files.add("gui.wnd", windowFile());
        addTestFont(files, "glyphs", 10, 16);

        CGuiWindow window("gui.wnd");
        ASSERT_EQ(window.count, 10u);
        window.findControl("hidden")->flags |= kCtrlHidden;
        window.findControl("disabled")->flags |= kCtrlDisabled;
        window.setVisible(true);
        zephra::input::mouse::reset();
        zephra::input::mouse::updatePosition({280, 160});  // over "hovered"
        window.update(0.0f);
        EXPECT_EQ(dynamic_cast<CImageBtnCtrl*>(window.findControl("hovered"))->getState(), CImageBtnCtrl::kHover);

        auto* device = screen.device();
        device->clear(3, 0xFF101018u, 1.0f, 0);
        device->beginScene();
        window.render();
        device->endScene();
        std::vector<uint32_t> pixels = screen.readBack();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));

        GoldenImage picture;
        picture.width = kWidth;
        picture.height = kHeight;
        for (uint32_t c : pixels) picture.pixels.push_back(c & 0xFFFFFFu);
        if (UpdateGoldenImages()) {
            ASSERT_TRUE(writeFile(goldenPath(), EncodeGoldenPng(picture)));
        }
        GoldenImage golden;
        ASSERT_TRUE(DecodeGoldenPng(readFile(goldenPath()), &golden)) << "no golden image: run with NL_UPDATE_GOLDEN=1";
        ASSERT_EQ(golden.pixels.size(), picture.pixels.size());
        int worst = 0, differing = 0;
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                int d = std::abs(static_cast<int>((golden.pixels[i] >> (8 * k)) & 0xFF) -
                                 static_cast<int>((picture.pixels[i] >> (8 * k)) & 0xFF));
                if (d > 2) ++differing;
                if (d > worst) worst = d;
            }
        EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
        if (differing) writeFile(std::string(NL_BINARY_DIR) + "/gui_window_actual.png", EncodeGoldenPng(picture));
        zephra::input::mouse::reset();
        // Fonts hold textures read from the provider's files.
        releaseAllFonts();
    }
    ImageReaderTable::remove(&dds);
    ImageReaderTable::remove(&tga);
}

// The sample cube, textured and lit as the sample data has it, in a draggable 3-D control a
// little turned: the control frames it in its own viewport and leaves the rest of the screen.
TEST(GuiRender, ThreeDControlShowsTheSampleCube) {
    constexpr int kSide = 160, kTall = 120;
    GlTestWindow screen(kSide, kTall);
    ASSERT_TRUE(screen.ok()) << "no OpenGL device";
    zephra::video::TGAImageReader tga;
    CMshReader meshes;
    ImageReaderTable::add(&tga);
    MeshReaderTable::add(&meshes);
    {
        meshtool::MaterialSpec lit;
        lit.diffuse = 0xC0C0C0;
        lit.specular = 0x404040;
        lit.specularPower = 8.0f;
        lit.flags = 0x10 | 0x04;
        lit.map = "checker.tga";
        RegisteredFiles files;
        files.add("checker.tga", sampleCheckerTga());
        files.add("cube.msh", meshtool::buildMesh(meshtool::cubeMesh()));
        files.add("cube.msi", meshtool::buildInstanceBin("cube.msh", {lit}));
        files.add("spin.wnd", WindowFileWriter().drag3D({"spinner", "", 0.25f, 0.125f, 0.5f, 0.75f}).bytes());

        std::unique_ptr<CMeshInstance> cube(CMeshInstance::load("cube.msi"));
        ASSERT_TRUE(cube);
        CGuiWindow window("spin.wnd");
        auto* spinner = dynamic_cast<CDrag3DCtrl*>(window.findControl("spinner"));
        ASSERT_NE(spinner, nullptr);
        spinner->setMeshInstance(cube.get());
        spinner->setColour(0xFF808080u);
        window.setVisible(true);
        zephra::input::mouse::reset();
        for (int i = 0; i < 6; ++i) window.update(0.1f);  // a turn of 0.15 pi: two faces, lit apart

        auto* device = screen.device();
        device->clear(3, 0xFF182030u, 1.0f, 0);
        device->beginScene();
        window.render();
        device->endScene();
        const std::vector<uint32_t> pixels = screen.readBack();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kSide * kTall));
        // Whatever the stored picture says: the background outside the control and at its
        // corners, the cube at its centre.
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kSide + x] & 0xFFFFFFu; };
        EXPECT_EQ(at(0, 0), 0x182030u);
        EXPECT_EQ(at(kSide - 1, kTall - 1), 0x182030u);
        EXPECT_EQ(at(41, 16), 0x182030u);
        EXPECT_NE(at(kSide / 2, kTall / 2), 0x182030u);

        GoldenImage picture;
        picture.width = kSide;
        picture.height = kTall;
        for (uint32_t c : pixels) picture.pixels.push_back(c & 0xFFFFFFu);
        const std::string diff = CompareWithGolden(picture, "ctrl_3d_cube", 6);
        EXPECT_EQ(diff, "");
        if (!diff.empty())
            writeFile(std::string(NL_BINARY_DIR) + "/ctrl_3d_cube_actual.png", EncodeGoldenPng(picture));
        spinner->setMeshInstance(nullptr);
        cube.reset();
        CMeshCollector::Clear();
    }
    MeshReaderTable::remove(&meshes);
    ImageReaderTable::remove(&tga);
}

}  // namespace
