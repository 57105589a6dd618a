// Renders a glyph-atlas font from an outline font file with FreeType:
//
//   nl_fontgen <font file> <pixel size> <output stem> [padding]
//
// writes <stem>.tga (white glyphs, coverage in alpha), <stem>.dat (one frame per character,
// named by its group number) and <stem>.sym (the glyph list: one group per character). Every
// frame is the character's advance and the padding wide and the font's line high, the glyph
// standing on a common baseline in the middle of its padding, so text set frame after frame
// lines up. The game sets some fonts with a fixed negative spacing (the goal cards' -8
// pixels a glyph, the tooltip's -3): those fonts are made with that much padding, so their
// letters stand as the font spaces them. Printable ASCII and Latin-1.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/image_writers.h"

namespace {

constexpr uint32_t kAtlasWidth = 512;

struct Glyph {
    char16_t character;
    int advance;
    int left, top;  // bitmap placement from the pen on the baseline
    int width, rows;
    std::vector<uint8_t> coverage;
};

std::vector<char16_t> characters() {
    std::vector<char16_t> out;
    for (char16_t c = 0x21; c <= 0x7E; ++c) out.push_back(c);
    for (char16_t c = 0xA1; c <= 0xFF; ++c) out.push_back(c);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: nl_fontgen <font file> <pixel size> <output stem> [padding]\n");
        return 2;
    }
    const int pixelSize = std::atoi(argv[2]);
    const int padding = argc == 5 ? std::atoi(argv[4]) : 0;
    if (padding < 0 || padding > 32) {
        std::fprintf(stderr, "nl_fontgen: padding %s is out of range\n", argv[4]);
        return 2;
    }
    const std::string stem = argv[3];
    if (pixelSize <= 0 || pixelSize > 200) {
        std::fprintf(stderr, "nl_fontgen: pixel size %s is out of range\n", argv[2]);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return 1;
    if (FT_New_Face(library, argv[1], 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
        std::fprintf(stderr, "nl_fontgen: can't open %s\n", argv[1]);
        FT_Done_FreeType(library);
        return 1;
    }
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int lineHeight = std::max(1, int((face->size->metrics.ascender - face->size->metrics.descender) >> 6));

    std::vector<Glyph> glyphs;
    for (char16_t c : characters()) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph g{c, std::max(1, int(slot->advance.x >> 6)) + padding, slot->bitmap_left + padding / 2, slot->bitmap_top,
                int(slot->bitmap.width), int(slot->bitmap.rows), {}};
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) g.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (glyphs.empty()) {
        std::fprintf(stderr, "nl_fontgen: %s has none of the characters\n", argv[1]);
        return 1;
    }

    // Frames in rows, one pixel apart so filtering never reaches a neighbour.
    fixtures::AtlasFile atlas;
    uint32_t x = 0, y = 0;
    for (const Glyph& g : glyphs) {
        if (x + uint32_t(g.advance) > kAtlasWidth) {
            x = 0;
            y += uint32_t(lineHeight) + 1;
        }
        atlas.frames.push_back({uint16_t(x), uint16_t(y), uint16_t(g.advance), uint16_t(lineHeight)});
        atlas.names.push_back(std::to_string(atlas.frames.size() - 1));
        x += uint32_t(g.advance) + 1;
    }
    uint32_t height = 1;
    while (height < y + uint32_t(lineHeight)) height *= 2;

    std::vector<uint8_t> alpha(kAtlasWidth * height, 0);
    std::u16string list;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const fixtures::AtlasFileFrame& f = atlas.frames[i];
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = g.left + gx, py = ascender - g.top + gy;
                if (px < 0 || px >= f.width || py < 0 || py >= f.height) continue;
                alpha[(f.y + py) * kAtlasWidth + f.x + px] = g.coverage[gy * g.width + gx];
            }
        if (i) list += u' ';
        list += g.character;
    }
    fixtures::TgaImage image;
    image.rle = true;  // mostly runs of one colour or of transparency
    image.width = kAtlasWidth;
    image.height = height;
    for (uint8_t a : alpha) image.pixels.insert(image.pixels.end(), {0xFF, 0xFF, 0xFF, a});

    const bool ok = fixtures::writeFile(stem + ".tga", fixtures::writeTga(image)) &&
                    fixtures::writeFile(stem + ".dat", fixtures::writeAtlas(atlas)) &&
                    fixtures::writeFile(stem + ".sym", fixtures::writeGlyphList(list));
    if (!ok) std::fprintf(stderr, "nl_fontgen: can't write %s\n", stem.c_str());
    return ok ? 0 : 1;
}
