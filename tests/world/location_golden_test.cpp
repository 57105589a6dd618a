// A location and an open close-up in its frame, drawn through the real device over the
// OpenGL layer, compared with their golden pictures (NL_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/gui_window.h"
#include "engine/video/device_d3d8_win32.h"
#include "game/world/close_up.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/render/golden_png.h"
#include "tests/world/frame_test_support.h"

namespace {

// Every frame of "golden_room" is a block of one colour with a 4-pixel border of
// another, so a frame drawn at the wrong place, size or depth shows.
struct Block {
    uint16_t x, y, w, h;
    uint32_t inside, border;  // 0xAARRGGBB
};
const Block kBlocks[] = {
    {0, 0, 512, 384, 0xFF404860u, 0xFF303040u},      // 0 wall quarter
    {512, 0, 320, 240, 0xFFB07030u, 0xFF603010u},    // 1 close-up picture quarter
    {512, 256, 32, 32, 0xFFE02020u, 0xFFFFFFFFu},    // 2 cup
    {560, 256, 64, 48, 0xFF20A040u, 0xFF104020u},    // 3 chest
    {640, 256, 64, 48, 0x90FFE040u, 0xFFFFFF80u},    // 4 chest highlight
    {720, 256, 48, 48, 0xFF3060E0u, 0xFF102060u},    // 5 key
};

std::string roomPicture() {
    fixtures::TgaImage image;
    image.width = 1024;
    image.height = 512;
    image.depth = 32;
    std::vector<uint32_t> argb(1024 * 512, 0);
    for (const Block& b : kBlocks)
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                const bool edge = x < 4 || y < 4 || x >= b.w - 4 || y >= b.h - 4;
                argb[(b.y + y) * 1024 + b.x + x] = edge ? b.border : b.inside;
            }
    for (uint32_t c : argb)
        for (int k = 0; k < 4; ++k) image.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
    return fixtures::writeTga(image);
}

// The close-up window's frame: an opaque grey border around a see-through middle.
std::string framePicture() {
    fixtures::TgaImage image;
    image.width = image.height = 64;
    image.depth = 32;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool edge = x < 2 || y < 2 || x >= 62 || y >= 62;
            const uint32_t c = edge ? 0xFFA0A0A0u : 0x00000000u;
            for (int k = 0; k < 4; ++k) image.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
        }
    return fixtures::writeTga(image);
}

constexpr const char* kRoom = R"(<location name="golden_room" script="room.lua">
  <camera position="0 0 -5" target="0 0 0" fovY="45" zNear="0.5" zFar="50"/>
  <textureatlas file="golden_room">
    <sprite name="wall_a" frameindex="0" position="0 0" depth="0.99"/>
    <sprite name="wall_b" frameindex="0" position="512 0" depth="0.99"/>
    <sprite name="wall_c" frameindex="0" position="0 384" depth="0.99"/>
    <sprite name="wall_d" frameindex="0" position="512 384" depth="0.99"/>
    <hiddenobject name="cup" frameindex="2" position="100 600" depth="0.5"/>
    <hiddenobject name="key" frameindex="5" position="860 120" depth="0.5"/>
    <sprite name="chest" frameindex="3" position="300 500" depth="0.6"/>
    <active_object name="chest_zone" sprite="chest" cursor_type="gear">
      <highlight frameindex="4" position="300 500" depth="0.55"/>
    </active_object>
    <active_object name="far_chest" rectangle="600 500 664 548">
      <highlight frameindex="4" position="600 500" depth="0.55"/>
    </active_object>
  </textureatlas>
</location>)";

// The close-up's objects stand where they lie in its own 640 x 480 picture.
constexpr const char* kCloseUp = R"(<location name="golden_closeup" script="room.lua">
  <camera position="0 0 -5" target="0 0 0" fovY="45" zNear="0.5" zFar="50"/>
  <textureatlas file="golden_room">
    <sprite name="pic_a" frameindex="1" position="0 0" depth="0.99"/>
    <sprite name="pic_b" frameindex="1" position="320 0" depth="0.99"/>
    <sprite name="pic_c" frameindex="1" position="0 240" depth="0.99"/>
    <sprite name="pic_d" frameindex="1" position="320 240" depth="0.99"/>
    <hiddenobject name="key" frameindex="5" position="40 40" depth="0.5"/>
    <hiddenobject name="edge_cup" frameindex="2" position="620 200" depth="0.5"/>
    <sprite name="chest" frameindex="3" position="200 300" depth="0.6"/>
    <active_object name="chest_zone" sprite="chest">
      <highlight frameindex="4" position="200 300" depth="0.55"/>
    </active_object>
  </textureatlas>
</location>)";

class LocationGoldenTest : public worldtest::FrameTest {
protected:
    void SetUp() override {
        worldtest::FrameTest::SetUp();
        ASSERT_TRUE(screen.ok()) << "no OpenGL device";
        fixtures::AtlasFile atlas;
        for (const Block& b : kBlocks) atlas.frames.push_back({b.x, b.y, b.w, b.h});
        files.add("golden_room.dat", fixtures::writeAtlas(atlas));
        files.add("golden_room.tga", roomPicture());
        files.add("golden_frame.tga", framePicture());
        fixtures::WindowFileWriter window;
        // 640 x 480 of picture 16 and 23 pixels inside the frame's corner.
        window.image({"frame", "", 0.1f, 0.1f, 672.0f / 1024.0f, 526.0f / 768.0f}, {"golden_frame"});
        files.add("close_up.wnd", window.bytes());
        closeUpWindow = std::make_unique<CGuiWindow>("close_up.wnd");
        GameGlobals::closeUpWindow = closeUpWindow.get();

        room = new nl::Location("golden_room", &scene);
        closeUp = new nl::CloseUP("golden_closeup", &scene);
        scene.addLocation(room);
        scene.addLocation(closeUp);
        ASSERT_TRUE(load(*room, kRoom));
        ASSERT_TRUE(load(*closeUp, kCloseUp));
        for (nl::Location* l : {room, static_cast<nl::Location*>(closeUp)})
            for (ActiveObject* o : l->activeObjects) o->enabled = 1;
        ASSERT_TRUE(scene.startLocation("golden_room"));
        GameGlobals::currentScene = &scene;
    }
    void TearDown() override {
        scene.unload();
        worldtest::FrameTest::TearDown();
    }

    // The game's order: the scene, then the close-up window over it.
    GoldenImage draw() {
        auto* device = screen.device();
        device->clear(3, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        scene.render();
        if (closeUpWindow->visible) closeUpWindow->render();
        device->endScene();
        screen.readBack();
        // Every fourth pixel: small enough to keep, fine enough for 4-pixel borders.
        GoldenImage picture;
        picture.width = 256;
        picture.height = 192;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 256; ++x) picture.pixels.push_back(screen.pixel(x * 4 + 1, y * 4 + 1) & 0xFFFFFFu);
        return picture;
    }

    fixtures::GlTestWindow screen;
    std::unique_ptr<CGuiWindow> closeUpWindow;
    worldtest::TestScene scene{"scene07"};
    nl::Location* room = nullptr;
    nl::CloseUP* closeUp = nullptr;
};

TEST_F(LocationGoldenTest, ALocationWithItsHoveredActiveObject) {
    pointAt(320, 520);  // over the near chest only
    room->start();
    EXPECT_TRUE(room->findActiveObject("chest_zone")->isHighlighted());
    EXPECT_FALSE(room->findActiveObject("far_chest")->isHighlighted());
    EXPECT_EQ(CompareWithGolden(draw(), "location_hovered_object", 8), "");
}

TEST_F(LocationGoldenTest, AnOpenCloseUpInsideItsFrame) {
    pointAt(118 + 210, 99 + 310);  // over the close-up's chest
    ASSERT_TRUE(scene.openCloseUp("golden_closeup"));
    closeUp->start();
    scene.update(0.0f);
    EXPECT_EQ(closeUp->originX, 118);
    EXPECT_EQ(closeUp->originY, 99);
    EXPECT_TRUE(closeUp->findActiveObject("chest_zone")->isHighlighted());
    // The cup at 620 reaches past the 640-pixel picture: the viewport cuts it at the edge.
    EXPECT_EQ(CompareWithGolden(draw(), "close_up_in_frame", 8), "");
}

}  // namespace
