// Pictures drawn through the real device over the OpenGL layer, headless: sprites at exact
// pixels, flipped and rotated; effect alphas read back; text with markup and wrapping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/video/device_d3d8_win32.h"
#include "engine/video/sprite.h"
#include "engine/video/text_object.h"
#include "engine/video/texture_atlas.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/render/font_fixture.h"
#include "tests/render/golden_png.h"

using zephra::video::Sprite;
using zephra::video::TextureAtlas;

namespace {

// A 32 x 32 picture of four 16 x 16 quadrants (red, green, blue, yellow), each with a
// white texel at its top-left, so position, flips and turns all show.
std::string quadrantsTga() {
    fixtures::TgaImage image;
    image.width = image.height = 32;
    image.depth = 32;
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            uint32_t c = colours[(y / 16) * 2 + x / 16];
            if (x % 16 == 0 && y % 16 == 0) c = 0xFFFFFFFF;
            for (int k = 0; k < 4; ++k) image.pixels.push_back(uint8_t(c >> (8 * k)));
        }
    return fixtures::writeTga(image);
}

class GoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok()) << "no OpenGL device";
        // The test window's device is the current and the created one, as the game's is.
        device = window.device();
        device->clear(3, 0xFF000000, 1.0f, 0);
        device->beginScene();
    }
    void TearDown() override {
        releaseAllFonts();
        atlas.reset();
        if (!device) return;
        device->endScene();
    }
    GoldenImage crop(int x0, int y0, int w, int h) { return GoldenCrop(window, x0, y0, w, h); }

    fixtures::GlTestWindow window;
    zephra::video::DeviceD3D8Win32* device = nullptr;
    ReaderSetup readers;
    fixtures::RegisteredFiles files;
    std::unique_ptr<TextureAtlas> atlas;
};

TEST_F(GoldenTest, AtlasFramesAsSpritesFlippedAndRotated) {
    fixtures::AtlasFile file;
    file.frames = {{0, 0, 32, 32}, {16, 0, 16, 16}};
    files.add("quad.dat", fixtures::writeAtlas(file));
    files.add("quad.tga", quadrantsTga());
    atlas.reset(TextureAtlas::load("quad"));
    ASSERT_NE(atlas, nullptr);

    Sprite s(atlas.get());
    s.width = s.height = 32;
    s.x = 10;
    s.y = 8;
    s.draw();
    s.x = 50;
    s.flags = zephra::video::kSpriteFlipX;
    s.draw();
    s.x = 90;
    s.flags = zephra::video::kSpriteFlipY;
    s.draw();
    // A quarter turn about the centre.
    s.flags = 0;
    s.x = 146;
    s.y = 24;
    s.pivotX = s.pivotY = 16;
    s.rotation = static_cast<float>(M_PI / 2);
    s.draw();
    // The second frame alone, scaled twice.
    Sprite green(atlas.get());
    green.setFrame(1);
    green.width = green.height = 16;
    green.scaleX = green.scaleY = 2.0f;
    green.x = 170;
    green.y = 8;
    green.draw();

    GoldenImage picture = crop(0, 0, 208, 48);
    // Exact pixels: the first sprite's top-left texel is white at (10, 8), nothing at (9, 8).
    EXPECT_EQ(picture.pixels[8 * 208 + 10], 0xFFFFFFu);
    EXPECT_EQ(picture.pixels[8 * 208 + 9], 0u);
    EXPECT_EQ(picture.pixels[39 * 208 + 41], 0xFFFF00u) << "bottom-right texel at (41, 39)";
    EXPECT_EQ(picture.pixels[8 * 208 + 80], 0xFF0000u) << "flipped: red at the right";
    EXPECT_EQ(picture.pixels[8 * 208 + 81], 0xFFFFFFu) << "with its white corner outermost";
    EXPECT_EQ(picture.pixels[38 * 208 + 90], 0xFF0000u) << "flipped vertically: red at the bottom";
    EXPECT_EQ(picture.pixels[9 * 208 + 132], 0x0000FFu) << "turned clockwise: blue at the top left";
    std::string diff = CompareWithGolden(picture, "sprites", 4);
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(GoldenTest, JpegPictureCentredInItsTexture) {
    // 300 x 200 in a 512 x 256 texture: columns 106 to 405, rows 28 to 227.
    files.add("photo.jpg", fixtures::writeJpeg(300, 200, 3, fixtures::patternRgb(300, 200, 3), false, 98));
    atlas.reset(TextureAtlas::load("photo"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->frame(0).right, 512);
    Sprite s(atlas.get());
    s.width = 512;
    s.height = 256;
    s.y = 300;
    s.draw();
    window.readBack();
    auto blue = [&](int x, int y) { return int(window.pixel(x, 300 + y) & 0xFF); };
    auto red = [&](int x, int y) { return int((window.pixel(x, 300 + y) >> 16) & 0xFF); };
    EXPECT_EQ(blue(105, 100), 0);
    EXPECT_NEAR(blue(106, 100), 128, 6);
    EXPECT_NEAR(blue(405, 100), 128, 6);
    EXPECT_EQ(blue(406, 100), 0);
    EXPECT_EQ(blue(200, 27), 0);
    EXPECT_NEAR(blue(200, 28), 128, 6);
    EXPECT_NEAR(blue(200, 227), 128, 6);
    EXPECT_EQ(blue(200, 228), 0);
    EXPECT_NEAR(red(405, 100), 255, 8) << "the picture's right column";
}

TEST_F(GoldenTest, EffectAlphaReadBack) {
    files.add("white.tga", solidTga(8, 8, 0xFFFFFFFF));
    atlas.reset(TextureAtlas::load("white"));
    ASSERT_NE(atlas, nullptr);
    SpriteDesc desc{0, 0, 0, 1.0f, 1.0f, 0, "fx"};
    struct Case {
        const char* what;
        uint32_t mode;
        float amplitude, time;
        int want;
    } cases[] = {
        {"appear at a quarter", EffectSprite::kAppear, 0.0f, 0.5f, 63},
        {"appear at the end", EffectSprite::kAppear, 0.0f, 2.5f, 255},
        {"pulse at its peak", EffectSprite::kPulse, 0.5f, 0.999f, 254},
        {"pulse at three quarters", EffectSprite::kPulse, 0.5f, 1.5f, 191},
    };
    int column = 0;
    for (const Case& c : cases) {
        EffectSprite e(atlas.get(), desc);
        e.startEffect(c.mode, false, 1.0f, c.amplitude);
        e.update(c.time - 0.001f);
        e.x = 20 + 20 * column++;
        e.y = 20;
        e.draw();
    }
    window.readBack();
    column = 0;
    for (const Case& c : cases) {
        int got = int(window.pixel(24 + 20 * column++, 24) & 0xFF);
        EXPECT_NEAR(got, c.want, 2) << c.what;
    }
}

TEST_F(GoldenTest, TextWithColourMarkupAndWrapping) {
    // Glyph images: each frame a frame of white with a dark centre, so glyphs show apart.
    fixtures::AtlasFile atlasFile;
    std::u16string list;
    fixtures::TgaImage image;
    const size_t n = std::char_traits<char16_t>::length(kFontChars);
    image.width = uint32_t(n * 20);
    image.height = 32;
    image.depth = 32;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            uint32_t gx = x % 20;
            bool ink = gx >= 2 && gx < 18 && y >= 4 && y < 28 && !(gx >= 6 && gx < 14 && y >= 10 && y < 22);
            uint32_t c = ink ? 0xFFFFFFFF : 0x00000000;
            for (int k = 0; k < 4; ++k) image.pixels.push_back(uint8_t(c >> (8 * k)));
        }
    for (size_t i = 0; i < n; ++i) {
        atlasFile.frames.push_back({uint16_t(i * 20), 0, 20, 32});
        atlasFile.names.push_back(std::to_string(i));
        if (i) list += u' ';
        list += kFontChars[i];
    }
    files.add("ink.dat", fixtures::writeAtlas(atlasFile));
    files.add("ink.sym", fixtures::writeGlyphList(list));
    files.add("ink.tga", fixtures::writeTga(image));
    BitmapFont* font = getFont("ink");
    ASSERT_NE(font, nullptr);

    TextObject* text = new TextObject(font);
    text->setPosition(16.0f / 1024.0f, 16.0f / 768.0f);
    text->setSize(6.5f * 16.0f / 1024.0f, 100.0f / 768.0f);
    text->setLineMode(TextObject::kWrapWords);
    text->setText(u"ab ^900cd^C ef ^090ghij");
    text->layout();
    text->draw();
    text->release();

    GoldenImage picture = crop(0, 0, 144, 96);
    // Line one "ab " then "cd" in red; "ef" white on line two, "ghij" green after it.
    EXPECT_EQ(picture.pixels[(16 + 4) * 144 + 16 + 2] & 0xFF0000, 0xFF0000u);
    std::string diff = CompareWithGolden(picture, "text", 8);
    EXPECT_TRUE(diff.empty()) << diff;
}

// What the updater writes must read back pixel for pixel, or a refreshed golden picture would
// quietly differ from the drawing it was taken from.
TEST(GoldenPng, WrittenPicturesReadBackExactly) {
    GoldenImage odd;
    odd.width = 5;
    odd.height = 3;
    for (uint32_t i = 0; i < 15; ++i) odd.pixels.push_back(i * 0x110F07u ^ (i & 1 ? 0xFF0000u : 0x00FFFFu));
    GoldenImage back;
    ASSERT_TRUE(DecodeGoldenPng(EncodeGoldenPng(odd), &back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, odd.pixels);

    GoldenImage mismatched = odd;
    mismatched.pixels.pop_back();
    EXPECT_EQ(EncodeGoldenPng(mismatched), "");
    std::string cut = EncodeGoldenPng(odd);
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(DecodeGoldenPng(cut, &back));
    EXPECT_FALSE(DecodeGoldenPng("not a picture", &back));
}

}  // namespace
