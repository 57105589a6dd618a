// A dialogue line as the player sees it, drawn through the real device: the guide's avatar
// at the bottom left, the text box beside it; and nothing at all once the dialogue stops.
#include <gtest/gtest.h>

#include "engine/video/device_d3d8_win32.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/render/golden_png.h"
#include "tests/ui/dialog_fixture.h"

namespace {

class DialogRenderTest : public dialogtest::DialogFixture {
protected:
    // The screen below y 480, every second pixel.
    GoldenImage drawLowerScreen() {
        zephra::video::IDevice* device = window.device();
        device->clear(3, 0xFF000000, 1.0f, 0);
        device->beginScene();
        dialog->render();
        device->endScene();
        window.readBack();
        GoldenImage image;
        image.width = 512;
        image.height = 144;
        for (int y = 480; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2) image.pixels.push_back(window.pixel(x, y) & 0xFFFFFF);
        return image;
    }

    fixtures::GlTestWindow window;
};

TEST_F(DialogRenderTest, LineWithItsAvatar) {
    ASSERT_TRUE(window.ok()) << "no OpenGL device";
    open({{"g", "guide", "the path is open", ""}}, {});
    dialog->startLine("g");
    // The avatar's appear effect has run its course.
    dialog->update(1.0f);
    GoldenImage image = drawLowerScreen();
    // The guide's frame is the fourth: its colour fills the 64 x 64 corner at (0, 496).
    EXPECT_EQ(window.pixel(10, 506) & 0xFFFFFF, dialogtest::kAvatarColours[3] & 0xFFFFFF);
    EXPECT_EQ(window.pixel(70, 506) & 0xFFFFFF, 0u);
    std::string diff = CompareWithGolden(image, "dialog_line", 4);
    EXPECT_TRUE(diff.empty()) << diff;

    dialog->stop();
    GoldenImage after = drawLowerScreen();
    for (uint32_t p : after.pixels) ASSERT_EQ(p, 0u) << "a stopped dialogue still draws";
}

}  // namespace
