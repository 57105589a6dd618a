// A location and an open close-up in its frame, drawn through the real device over the
// OpenGL layer, compared with their golden pictures (NL_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/gui_window.h"
#include "engine/video/device_d3d8_win32.h"
#include "game/world/close_up.h"
#include "tests/fixtures/block_room_fixture.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/render/golden_png.h"
#include "tests/world/frame_test_support.h"

namespace {

class LocationGoldenTest : public worldtest::FrameTest {
protected:
    void SetUp() override {
        worldtest::FrameTest::SetUp();
        ASSERT_TRUE(screen.ok()) << "no OpenGL device";
        fixtures::addBlockRoomFiles(files);
        fixtures::WindowFileWriter window;
        // 640 x 480 of picture 16 and 23 pixels inside the frame's corner.
        window.image({"frame", "", 0.1f, 0.1f, 672.0f / 1024.0f, 526.0f / 768.0f}, {"block_frame"});
        files.add("close_up.wnd", window.bytes());
        closeUpWindow = std::make_unique<CGuiWindow>("close_up.wnd");
        GameGlobals::closeUpWindow = closeUpWindow.get();

        room = new nl::Location("block_room", &scene);
        closeUp = new nl::CloseUP("block_closeup", &scene);
        scene.addLocation(room);
        scene.addLocation(closeUp);
        ASSERT_TRUE(room->load("block_room.xml"));
        ASSERT_TRUE(closeUp->load("block_closeup.xml"));
        for (nl::Location* l : {room, static_cast<nl::Location*>(closeUp)})
            for (ActiveObject* o : l->activeObjects) o->enabled = 1;
        ASSERT_TRUE(scene.startLocation("block_room"));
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
    ASSERT_TRUE(scene.openCloseUp("block_closeup"));
    closeUp->start();
    scene.update(0.0f);
    EXPECT_EQ(closeUp->originX, 118);
    EXPECT_EQ(closeUp->originY, 99);
    EXPECT_TRUE(closeUp->findActiveObject("chest_zone")->isHighlighted());
    // The cup at 620 reaches past the 640-pixel picture: the viewport cuts it at the edge.
    EXPECT_EQ(CompareWithGolden(draw(), "close_up_in_frame", 8), "");
}

}  // namespace
