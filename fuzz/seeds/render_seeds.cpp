/*
 * Seeds the image, atlas and glyph-list targets with small generated files. Each group varies the
 * format rather than the picture: pixel depth and compression for TGA, block-compressed and masked
 * pixels for DDS, colour and grey for JPEG.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"

NL_FUZZ_SEEDS(fuzz_tga) {
    // Four depths, each with rle off and on, give eight seeds; the last argument follows rle.
    for (uint8_t depth : {8, 16, 24, 32})
        for (bool rle : {false, true}) out.push_back(fixtures::writeTga(fixtures::patternTga(9, 5, depth, rle, rle)));
}

NL_FUZZ_SEEDS(fuzz_dds) {
    out.push_back(fixtures::writeDds(fixtures::patternDds(16, 8, 5, fixtures::ddsFourCC("DXT1"))));
    out.push_back(fixtures::writeDds(fixtures::patternDds(7, 9, 3, fixtures::ddsFourCC("DXT5"))));
    out.push_back(fixtures::writeDds(fixtures::patternDds(8, 8, 4, 0, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)));
    // These masks describe 16-bit 5-6-5 pixels: five bits of red, six of green, five of blue.
    out.push_back(fixtures::writeDds(fixtures::patternDds(5, 3, 1, 0, 0x40, 16, 0xF800, 0x7E0, 0x1F)));
}

NL_FUZZ_SEEDS(fuzz_jpg) {
    out.push_back(fixtures::writeJpeg(30, 20, 3, fixtures::patternRgb(30, 20, 3), false, 80));
    out.push_back(fixtures::writeJpeg(17, 9, 3, fixtures::patternRgb(17, 9, 3), true, 60));
    out.push_back(fixtures::writeJpeg(12, 12, 1, fixtures::patternRgb(12, 12, 1), false, 90));
}

NL_FUZZ_SEEDS(fuzz_atlas) {
    fixtures::AtlasFile atlas;
    atlas.frames = {{0, 0, 8, 8}, {8, 0, 8, 8}, {0, 8, 16, 8}};
    atlas.names = {"0", "1", "2"};
    out.push_back(fixtures::writeAtlas(atlas));
    // One animation has no frames, and another names frame 9 where the atlas has only 0 to 2.
    atlas.animations = {{"walk", {0, 1, 2}}, {"empty", {}}, {"far", {9, 0}}};
    out.push_back(fixtures::writeAtlas(atlas));
}

NL_FUZZ_SEEDS(fuzz_glyph_list) {
    out.push_back(fixtures::writeGlyphList(u"ab cd e f g h"));
    out.push_back(fixtures::writeGlyphList(u"\u00e9\u00e8 ^ 0123 x y"));
}
