// The item atlas the story tool draws from an item table, read back as the game reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/memory_provider.h"
#include "tools/nl_storygen/story_items.h"

namespace {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    uint32_t alphaAt(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x] >> 24; }
};

Picture decode(const std::string& tga) {
    fixtures::MemoryFile file("items.tga", tga);
    file.open();
    zephra::video::TGAImageReader reader;
    zephra::video::TextureDescription description;
    Picture picture;
    if (!reader.readHeader(&file, &description)) return picture;
    picture.width = description.width;
    picture.height = description.height;
    picture.pixels.resize(size_t(picture.width) * picture.height);
    zephra::video::LockedLevels levels;
    levels.levels[0].bits = picture.pixels.data();
    levels.levels[0].pitch = int32_t(picture.width * 4);
    levels.count = 1;
    reader.readPixels(&file, description, &levels, 1);
    return picture;
}

// Each disc of a row of discs is drawn alone: nothing reaches past the outlines of an
// icon's discs (one-letter keys keep the labels well inside them), so no line joins one
// icon's label to the next disc.
TEST(StoryItemAtlas, EveryDiscIsDrawnWithinItsOwnOutline) {
    // Five items fill a row of eight cells and start the next one.
    const std::string table =
        "a;A;As;disc;E03030\nb;B;Bs;disc;30E030\nc;C;Cs;disc;3030E0\nd;D;Ds;disc;E0E030\ne;E;Es;disc;30E0E0\n";
    storygen::ItemTableFiles files;
    std::string error;
    ASSERT_TRUE(storygen::MakeItemTable(table, files, error)) << error;
    const Picture picture = decode(files.picture);
    ASSERT_EQ(picture.width, 512u);
    ASSERT_EQ(picture.height, 128u);

    // A single frame shows one disc of 38 pixels at (6, 6) in its 64-pixel cell, a "many"
    // frame a stack of three, each 5 pixels further; the outline is 2 pixels wide, and its
    // smoothed edge takes one pixel more.
    auto insideAnIcon = [](uint32_t x, uint32_t y) {
        const uint32_t slot = y / 64 * 8 + x / 64;
        if (slot >= 10) return false;
        const double cx = x % 64 + 0.5, cy = y % 64 + 0.5;
        for (int k = 0; k <= (slot % 2 ? 2 : 0); ++k) {
            const double centre = 6 + k * 5 + 19;
            if (std::hypot(cx - centre, cy - centre) <= 19 + 2) return true;
        }
        return false;
    };
    int stray = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            if (!insideAnIcon(x, y) && picture.alphaAt(x, y) != 0 && stray++ < 5)
                ADD_FAILURE() << "drawn outside the icons at " << x << "," << y;
    EXPECT_EQ(stray, 0);
}

}  // namespace
