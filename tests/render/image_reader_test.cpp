// The image readers over fixture files: what each header describes and what lands in the
// locked levels, for every depth, origin and layout, and for broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/dds_image_reader.h"
#include "engine/video/jpg_image_reader.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/memory_file.h"

using fixtures::MemoryFile;
using zephra::video::LockedLevels;
using zephra::video::TextureDescription;

namespace {

// Locked memory as a device would hand it out: optionally padded rows, filled with a
// marker so that untouched bytes show.
struct Levels {
    // One buffer for each entry of the locked list, in the same order. The buffers must outlive
    // the readPixels call, because the list only points into them.
    std::vector<std::vector<uint8_t>> memory;
    LockedLevels locked;

    // Appends an entry for one mip level. rowBytes counts the bytes that carry pixels, and the
    // padding only widens the pitch, so a reader that assumes packed rows puts its second row in
    // the wrong place.
    void add(uint32_t level, uint32_t rowBytes, uint32_t rows, uint32_t padding = 0) {
        memory.emplace_back(size_t(rowBytes + padding) * rows, 0xCD);
        auto& entry = locked.levels[locked.count++];
        entry.bits = memory.back().data();
        entry.pitch = static_cast<int32_t>(rowBytes + padding);
        entry.level = level;
    }
    // Re-point after every add (vectors of vectors may move).
    void fix() {
        for (uint32_t i = 0; i < locked.count; ++i) locked.levels[i].bits = memory[i].data();
    }
    // Takes the position in the list, not the mip level: with levels 0, 2 and 5 added, level 5 is
    // entry 2.
    const uint8_t* row(uint32_t entry, uint32_t y) const {
        return memory[entry].data() + size_t(locked.levels[entry].pitch) * y;
    }
};

// One TGA variant. The padding is the number of spare bytes after each destination row.
struct TgaCase {
    uint8_t depth;
    bool rle;
    bool topLeft;
    uint32_t padding;
};

class TgaReaderTest : public ::testing::TestWithParam<TgaCase> {};

// Rows are compared in the same order for both origins, so a file stored bottom row first has to
// come out flipped. The size of 13 by 7 is odd both ways, which shows up mistakes in row length or
// in the middle row of a flip.
TEST_P(TgaReaderTest, DecodesEveryDepthAndOriginUpright) {
    const TgaCase c = GetParam();
    fixtures::TgaImage image = fixtures::patternTga(13, 7, c.depth, c.rle, c.topLeft);
    // The id sits between the 18-byte header and the pixels, so a reader that doesn't skip it
    // decodes everything three bytes out of place.
    image.id = "id!";
    MemoryFile file("pic.tga", fixtures::writeTga(image));
    file.open();
    zephra::video::TGAImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&file, &d));
    // Indexed by bytes per pixel: depth 24 picks entry 3, which is format 2. The numbers are those
    // of the DDS table further down, where 2 is X8R8G8B8 and 8 is A8.
    const uint32_t formats[] = {0, 8, 4, 2, 1};
    EXPECT_EQ(d.width, 13u);
    EXPECT_EQ(d.height, 7u);
    EXPECT_EQ(d.mipLevels, 1u);
    EXPECT_EQ(d.pixelFormat, formats[c.depth / 8]);

    // 24-bit pixels grow to four bytes in the texture, the other depths keep their size. A 24-bit
    // row thus takes 52 bytes, and with a padding of 4 its pitch is 56.
    const uint32_t destBpp = c.depth == 24 ? 4 : c.depth / 8u, srcBpp = c.depth / 8u;
    Levels levels;
    levels.add(0, 13 * destBpp, 7, c.padding);
    levels.fix();
    reader.readPixels(&file, d, &levels.locked, 1);
    for (uint32_t y = 0; y < 7; ++y)
        for (uint32_t x = 0; x < 13; ++x) {
            const uint8_t* got = levels.row(0, y) + x * destBpp;
            const uint8_t* want = image.pixels.data() + (size_t(y) * 13 + x) * srcBpp;
            // Compares just the bytes the file holds. For 24-bit pictures the added fourth byte is
            // checked separately and must be opaque.
            ASSERT_EQ(0, std::memcmp(got, want, srcBpp)) << "pixel " << x << "," << y;
            if (c.depth == 24) {
                ASSERT_EQ(got[3], 0xFF);
            }
        }
}

// Each depth runs once raw and once run-length coded, once with either origin, and once with and
// once without padding.
INSTANTIATE_TEST_SUITE_P(Depths, TgaReaderTest,
                         ::testing::Values(TgaCase{8, false, true, 0}, TgaCase{8, true, false, 3},
                                           TgaCase{16, false, false, 0}, TgaCase{16, true, true, 2},
                                           TgaCase{24, false, true, 4}, TgaCase{24, true, false, 0},
                                           TgaCase{32, false, false, 8}, TgaCase{32, true, true, 0}));

TEST(TgaReader, RunLengthPacketsRepeatAndCopy) {
    // 0x83 repeats the next pixel four times, 0x03 copies the next four.
    fixtures::TgaImage image;
    image.width = 8;
    image.height = 1;
    image.depth = 8;
    image.pixels.resize(8);
    // Keeps only the 18-byte header from the writer, so that the packets below can be laid out by
    // hand.
    std::string file = fixtures::writeTga(image).substr(0, 18);
    file[2] = 11;  // run-length grey
    // The top bit of a packet byte marks a run and the low seven bits hold the count less one.
    // 0x83 therefore gives 3 + 1 = 4 pixels from one stored byte, and the seven bytes here fill
    // all eight pixels.
    file += std::string("\x83\x11\x03\x01\x02\x03\x04", 7);
    MemoryFile f("rle.tga", file);
    f.open();
    zephra::video::TGAImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    Levels levels;
    levels.add(0, 8, 1);
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 1);
    const uint8_t want[] = {0x11, 0x11, 0x11, 0x11, 1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(levels.row(0, 0), want, 8));
}

// Each tail is wrong for a picture of eight pixels: two raw bytes where eight are due, a run of
// 128 pixels, a copy of 128 with two bytes present, and a run whose pixel is absent. The header
// stays valid, so readHeader accepts the file and readPixels has to cope.
TEST(TgaReader, TruncatedAndHostileDataLeaveZerosInsideThePicture) {
    struct Case {
        const char* what;
        std::string tail;
    } cases[] = {
        {"raw data ends early", std::string("\x05\x06", 2)},
        {"run packet past the picture", std::string("\xFF\x07", 2)},
        {"raw packet past the input", std::string("\x7F\x01\x02", 3)},
        {"run packet without its pixel", std::string("\x85", 1)},
    };
    for (const Case& c : cases) {
        fixtures::TgaImage image;
        image.width = 4;
        image.height = 2;
        image.depth = 8;
        // The label decides the file type, so renaming the first case here or in the table alone
        // would turn its raw bytes into packets.
        image.rle = std::strcmp(c.what, "raw data ends early") != 0;
        image.pixels.resize(8);
        std::string bytes = fixtures::writeTga(image).substr(0, 18) + c.tail;
        MemoryFile f("t.tga", bytes);
        f.open();
        zephra::video::TGAImageReader reader;
        TextureDescription d;
        ASSERT_TRUE(reader.readHeader(&f, &d)) << c.what;
        Levels levels;
        // Four picture bytes and four of padding make a pitch of 8. Columns 0 to 3 must lose the
        // marker and columns 4 to 7 must keep it, which shows an overlong run spilling out of its
        // row.
        levels.add(0, 4, 2, 4);
        levels.fix();
        reader.readPixels(&f, d, &levels.locked, 1);
        for (uint32_t y = 0; y < 2; ++y) {
            for (uint32_t x = 0; x < 4; ++x) EXPECT_NE(levels.row(0, y)[x], 0xCD) << c.what;
            for (uint32_t x = 4; x < 8; ++x) EXPECT_EQ(levels.row(0, y)[x], 0xCD) << c.what << ": padding kept";
        }
    }
}

// Every case changes a single header byte of a file that is otherwise well formed, so a refusal
// can only come from that byte.
TEST(TgaReader, RefusesWhatItCannotRead) {
    fixtures::TgaImage base = fixtures::patternTga(2, 2, 32, false, true);
    std::string good = fixtures::writeTga(base);
    struct Case {
        const char* what;
        int offset;
        char value;
    } cases[] = {{"colour map", 1, 1}, {"colour-mapped type", 2, 1}, {"right-to-left", 17, 0x30},
                 {"depth 15", 16, 15}, {"depth 0", 16, 0}};
    zephra::video::TGAImageReader reader;
    for (const Case& c : cases) {
        std::string bad = good;
        bad[c.offset] = c.value;
        MemoryFile f("bad.tga", bad);
        f.open();
        TextureDescription d;
        EXPECT_FALSE(reader.readHeader(&f, &d)) << c.what;
    }
    // One byte short of the 18-byte header.
    MemoryFile shortFile("short.tga", good.substr(0, 17));
    shortFile.open();
    TextureDescription d;
    EXPECT_FALSE(reader.readHeader(&shortFile, &d));
}

TEST(TgaReader, OnlyLevelZeroAndOnlyWithALevelList) {
    fixtures::TgaImage image = fixtures::patternTga(2, 2, 8, false, true);
    MemoryFile f("a.tga", fixtures::writeTga(image));
    f.open();
    zephra::video::TGAImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    reader.readPixels(&f, d, nullptr, 0);  // nothing to do, nothing to crash
    Levels levels;
    // A TGA file holds a single picture. A list that asks only for level 1 gets nothing, and the
    // marker must survive.
    levels.add(1, 2, 2);
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 1);
    EXPECT_EQ(levels.row(0, 0)[0], 0xCD);
}

// One pixel layout: either a four-character code or a bit count with channel masks, and the format
// number that the reader should derive from it.
struct DdsCase {
    const char* name;
    uint32_t fourCC, pfFlags, bits, red, green, blue, alpha, format;
};

class DdsFormatTest : public ::testing::TestWithParam<DdsCase> {};

TEST_P(DdsFormatTest, TakesItsFormatAndEveryLevel) {
    const DdsCase c = GetParam();
    // Odd sizes: 13 x 5 with 4 levels (13, 6, 3, 1 by 5, 2, 1, 1).
    fixtures::DdsImage image = fixtures::patternDds(13, 5, 4, c.fourCC, c.pfFlags, c.bits, c.red, c.green, c.blue, c.alpha);
    MemoryFile f("t.dds", fixtures::writeDds(image));
    f.open();
    zephra::video::DDSImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    EXPECT_EQ(d.width, 13u);
    EXPECT_EQ(d.height, 5u);
    EXPECT_EQ(d.mipLevels, 4u);
    EXPECT_EQ(d.pixelFormat, c.format);
    Levels levels;
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t w = std::max(13u >> i, 1u), h = std::max(5u >> i, 1u), rowBytes, rows;
        // For the DXT formats a row is a row of 4 x 4 blocks. DXT1 at 13 x 5 needs four blocks
        // across and two down, so 32 bytes by 2 rows.
        zephra::video::DdsLevelLayout(c.format, w, h, &rowBytes, &rows);
        // Only level 1 is padded, so the reader must use each entry's own pitch. In A8R8G8B8 that
        // level is 6 x 2, with 24-byte rows 40 bytes apart.
        levels.add(i, rowBytes, rows, i == 1 ? 16 : 0);
    }
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t w = std::max(13u >> i, 1u), h = std::max(5u >> i, 1u), rowBytes, rows;
        zephra::video::DdsLevelLayout(c.format, w, h, &rowBytes, &rows);
        // Has to hold before the rows are compared, or memcmp could run past the end of the
        // fixture's level.
        ASSERT_EQ(size_t(rowBytes) * rows, image.levels[i].size()) << "level " << i;
        for (uint32_t r = 0; r < rows; ++r)
            ASSERT_EQ(0, std::memcmp(levels.row(i, r), image.levels[i].data() + size_t(r) * rowBytes, rowBytes))
                << "level " << i << " row " << r;
    }
}

// Some layouts differ only in alpha: A1R5G5B5 and X1R5G5B5 share their colour masks and are told
// apart by flag 0x1 and the mask 0x8000, giving formats 5 and 4. The last argument names each test
// after its layout.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DdsFormatTest,
    ::testing::Values(DdsCase{"DXT1", fixtures::ddsFourCC("DXT1"), 0, 0, 0, 0, 0, 0, 26},
                      DdsCase{"DXT3", fixtures::ddsFourCC("DXT3"), 0, 0, 0, 0, 0, 0, 28},
                      DdsCase{"DXT5", fixtures::ddsFourCC("DXT5"), 0, 0, 0, 0, 0, 0, 30},
                      DdsCase{"A8", 0, 0x2, 8, 0, 0, 0, 0xFF, 8},
                      DdsCase{"L8", 0, 0x20000, 8, 0xFF, 0, 0, 0, 15},
                      DdsCase{"A8L8", 0, 0x20001, 16, 0xFF, 0, 0, 0xFF00, 16},
                      DdsCase{"A1R5G5B5", 0, 0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 5},
                      DdsCase{"X1R5G5B5", 0, 0x40, 16, 0x7C00, 0x3E0, 0x1F, 0, 4},
                      DdsCase{"R5G6B5", 0, 0x40, 16, 0xF800, 0x7E0, 0x1F, 0, 3},
                      DdsCase{"A4R4G4B4", 0, 0x41, 16, 0xF00, 0xF0, 0xF, 0xF000, 6},
                      DdsCase{"R8G8B8", 0, 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0},
                      DdsCase{"A8R8G8B8", 0, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 1},
                      DdsCase{"X8R8G8B8", 0, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DdsReader, ReadsOnlyTheListedLevels) {
    fixtures::DdsImage image = fixtures::patternDds(256, 256, 9, 0, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    MemoryFile f("m.dds", fixtures::writeDds(image));
    f.open();
    zephra::video::DDSImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    EXPECT_EQ(d.mipLevels, 9u);
    // Levels 0, 2 and 5: the ones in between are skipped in the file.
    Levels levels;
    // Levels lie one after another in the file, so the 65536 bytes of level 1 (128 x 128 x 4) must
    // be passed over before level 2 is read.
    for (uint32_t i : {0u, 2u, 5u}) levels.add(i, (256 >> i) * 4, 256 >> i);
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 3);
    // Counts list entries while i names the mip level; the two part after the first one.
    uint32_t e = 0;
    for (uint32_t i : {0u, 2u, 5u}) {
        EXPECT_EQ(0, std::memcmp(levels.memory[e].data(), image.levels[i].data(), image.levels[i].size())) << i;
        ++e;
    }
}

TEST(DdsReader, HostileHeadersAreRefusedOrClamped) {
    // Writes the picture to a memory file, reads back the header alone and returns the verdict
    // with the description. Taking the picture by value leaves base untouched for the next case.
    auto header = [](fixtures::DdsImage image) {
        MemoryFile f("h.dds", fixtures::writeDds(image));
        f.open();
        zephra::video::DDSImageReader reader;
        TextureDescription d;
        bool ok = reader.readHeader(&f, &d);
        return std::make_pair(ok, d);
    };
    fixtures::DdsImage base = fixtures::patternDds(8, 8, 1, fixtures::ddsFourCC("DXT1"));
    EXPECT_TRUE(header(base).first);

    fixtures::DdsImage huge = base;
    // 65536 x 65536 is 2^32, which wraps to zero in 32 bits, so a limit checked on a 32-bit
    // product would let it through.
    huge.width = huge.height = 0x10000;
    EXPECT_FALSE(header(huge).first) << "65536 x 65536";
    fixtures::DdsImage wide = base;
    // 2^28 pixels fit in 32 bits, so this one tests the limit itself and not the overflow.
    wide.width = 16384;
    wide.height = 16384;
    EXPECT_FALSE(header(wide).first) << "more pixels than allowed";
    fixtures::DdsImage zero = base;
    zero.width = 0;
    EXPECT_FALSE(header(zero).first);
    fixtures::DdsImage size = base;
    size.headerSize = 100;
    EXPECT_FALSE(header(size).first);
    fixtures::DdsImage both = base;
    both.flags |= 0x8 | 0x80000;
    EXPECT_FALSE(header(both).first) << "pitch and linear size";
    fixtures::DdsImage pf = base;
    pf.pixelFormatSize = 24;
    EXPECT_FALSE(header(pf).first);
    fixtures::DdsImage missing = base;
    // Lacks the lowest bit of 0x1007, the caps, height, width and pixel format flags that a DDS
    // header has to carry.
    missing.flags = 0x1006;
    EXPECT_FALSE(header(missing).first);

    fixtures::DdsImage mips = base;
    mips.mipCountFlag = true;
    // Cut down to what the size allows: 8, 4, 2 and 1.
    mips.mipCount = 200;
    EXPECT_EQ(header(mips).second.mipLevels, 4u) << "8 x 8 has four levels";
    // A width of 8192 allows 14 levels, one more than the list holds, so here the list sets the
    // limit and not the picture size. The pixel data is dropped because only the header is read.
    fixtures::DdsImage big = fixtures::patternDds(8192, 4, 1, fixtures::ddsFourCC("DXT1"));
    big.levels.clear();
    big.mipCountFlag = true;
    big.mipCount = 40;
    EXPECT_EQ(header(big).second.mipLevels, 13u) << "the level list holds 13";

    fixtures::DdsImage dxt2 = base;
    dxt2.fourCC = fixtures::ddsFourCC("DXT2");
    EXPECT_EQ(header(dxt2).second.pixelFormat, 38u);
}

TEST(DdsReader, TruncatedLevelsAreZeroFilled) {
    fixtures::DdsImage image = fixtures::patternDds(8, 8, 2, fixtures::ddsFourCC("DXT5"));
    std::string bytes = fixtures::writeDds(image);
    // Removes all 16 bytes of level 1 and the last 10 of level 0. Level 0 has four DXT5 blocks, 64
    // bytes, so 54 remain and the data stops 22 bytes into the second block row.
    bytes.resize(bytes.size() - image.levels[1].size() - 10);
    MemoryFile f("t.dds", bytes);
    f.open();
    zephra::video::DDSImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    Levels levels;
    levels.add(0, 32, 2);
    levels.add(1, 16, 1);
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 2);
    EXPECT_EQ(0, std::memcmp(levels.memory[0].data(), image.levels[0].data(), 54));
    // The rest of a partly read row must be zero and not keep the 0xCD marker, and so must the
    // whole of a level with no data at all.
    for (size_t k = 54; k < 64; ++k) EXPECT_EQ(levels.memory[0][k], 0) << k;
    for (uint8_t b : levels.memory[1]) EXPECT_EQ(b, 0);
}

// A picture and the texture expected for it. Each side is rounded up to a power of two by itself:
// 5 x 130 becomes 8 x 256.
struct JpegCase {
    const char* name;
    uint32_t width, height, components;
    bool progressive;
    uint32_t texWidth, texHeight;
};

class JpegReaderTest : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegReaderTest, CentresThePictureInAPowerOfTwoTexture) {
    const JpegCase c = GetParam();
    std::vector<uint8_t> rgb = fixtures::patternRgb(c.width, c.height, c.components);
    MemoryFile f("pic.jpg", fixtures::writeJpeg(c.width, c.height, c.components, rgb, c.progressive, 98));
    f.open();
    JPGImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    EXPECT_EQ(d.width, c.texWidth);
    EXPECT_EQ(d.height, c.texHeight);
    EXPECT_EQ(d.mipLevels, 1u);
    EXPECT_EQ(d.pixelFormat, 2u) << "grey pictures are 32-bit as well";
    Levels levels;
    levels.add(0, c.texWidth * 4, c.texHeight, 12);
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 1);
    // The division rounds down, so an odd margin puts its extra texel at the right or bottom: 33
    // in 64 leaves 15 on the left and 16 on the right.
    const uint32_t top = (c.texHeight - c.height) / 2, left = (c.texWidth - c.width) / 2;
    int worst = 0;
    for (uint32_t y = 0; y < c.texHeight; ++y)
        for (uint32_t x = 0; x < c.texWidth; ++x) {
            const uint8_t* t = levels.row(0, y) + x * 4;
            bool inside = x >= left && x < left + c.width && y >= top && y < top + c.height;
            if (!inside) {
                // The margin has to be written as zeros, alpha included; an untouched texel would
                // still hold 0xCD and fail.
                ASSERT_EQ(t[0] | t[1] | t[2] | t[3], 0) << "margin texel " << x << "," << y;
                continue;
            }
            ASSERT_EQ(t[3], 0xFF);
            // The subtractions are unsigned and can't wrap, because texels above or left of the
            // picture have already been passed over.
            const uint8_t* p = rgb.data() + (size_t(y - top) * c.width + (x - left)) * c.components;
            // Grey pictures have one component, which must appear in all three colour channels.
            // The texel itself is stored blue first, hence t[2] against red.
            uint8_t r = p[0], g = c.components == 3 ? p[1] : p[0], b = c.components == 3 ? p[2] : p[0];
            worst = std::max({worst, std::abs(t[2] - r), std::abs(t[1] - g), std::abs(t[0] - b)});
        }
    // JPEG loses detail, so the largest channel error is limited instead of asking for equal
    // bytes.
    EXPECT_LE(worst, 12) << "decoded close to the encoded bands";
}

// Between them the cases cover colour and grey, baseline and progressive, and a 64 x 64 picture
// that fills its texture and leaves no margin.
INSTANTIATE_TEST_SUITE_P(Pictures, JpegReaderTest,
                         ::testing::Values(JpegCase{"colour_300x200", 300, 200, 3, false, 512, 256},
                                           JpegCase{"progressive_64x64", 64, 64, 3, true, 64, 64},
                                           JpegCase{"grey_33x17", 33, 17, 1, false, 64, 32},
                                           JpegCase{"grey_progressive_5x130", 5, 130, 1, true, 8, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first file has good data under the wrong name and the second a good name over bad data, so
// each refusal has one cause. "jpeg" still counts among the reader's extensions, although a file
// so named is refused.
TEST(JpegReader, NameMustEndInJpgAndDataMustBeJpeg) {
    std::vector<uint8_t> rgb = fixtures::patternRgb(8, 8, 3);
    std::string jpeg = fixtures::writeJpeg(8, 8, 3, rgb, false);
    JPGImageReader reader;
    TextureDescription d;
    MemoryFile jpegName("pic.jpeg", jpeg);
    jpegName.open();
    EXPECT_FALSE(reader.readHeader(&jpegName, &d)) << "\"jpeg\" is listed but not read";
    MemoryFile junk("junk.jpg", "not a picture at all");
    junk.open();
    EXPECT_FALSE(reader.readHeader(&junk, &d));
    EXPECT_EQ(reader.extensionCount(), 2u);
    EXPECT_STREQ(reader.extension(1), "jpeg");
}

TEST(JpegReader, TruncatedPictureDecodesWithoutHarm) {
    std::vector<uint8_t> rgb = fixtures::patternRgb(64, 64, 3);
    std::string jpeg = fixtures::writeJpeg(64, 64, 3, rgb, true);
    // Half the data still contains the whole header, so readHeader succeeds and the shortage only
    // shows while decoding.
    MemoryFile f("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    f.open();
    JPGImageReader reader;
    TextureDescription d;
    ASSERT_TRUE(reader.readHeader(&f, &d));
    Levels levels;
    levels.add(0, 64 * 4, 64);
    levels.fix();
    reader.readPixels(&f, d, &levels.locked, 1);
    // The picture fills the texture, so the first texel of each row belongs to it. An alpha of
    // 0xFF there differs from the marker and proves that the row was written, whatever its colours
    // are.
    for (uint32_t y = 0; y < 64; ++y) EXPECT_EQ(levels.row(0, y)[3], 0xFF) << "every row written";
}

}  // namespace
