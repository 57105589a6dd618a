/*
 * Checks the lookups that turn the engine's small format and state numbers into Direct3D 8 values,
 * with no window or device. Pixel formats are checked in both directions, the other lookups in
 * one. Numbers past a table's end are tried too, and the answer depends on the lookup: 0 bytes,
 * format 38, or the value passed through unchanged.
 */
#include <gtest/gtest.h>

#include "engine/video/format_tables.h"

using namespace zephra::video;

TEST(FormatTables, BytesPerPixelAndCompressedFormats) {
    struct Case {
        uint32_t format, bytes;
    } cases[] = {{0, 3}, {1, 4}, {2, 4}, {3, 2}, {8, 1}, {15, 1}, {16, 2}, {24, 4}, {25, 4}, {26, 0}, {27, 0},
                 {28, 0}, {29, 0}, {30, 0}, {31, 2}, {32, 4}, {37, 2}, {38, 0}, {39, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) EXPECT_EQ(BytesPerPixel(c.format), c.bytes) << "format " << c.format;
    // Formats 26 to 30 count as 0 bytes per pixel above because they are stored in 4x4 blocks, so
    // sizes can't be width times bytes. The parameter is signed: -26 would pass as 26 if its sign
    // were dropped.
    for (int32_t f : {26, 28, 30}) EXPECT_TRUE(IsCompressedPixelFormat(f)) << f;
    for (int32_t f : {25, 31, 38, -1, -26}) EXPECT_FALSE(IsCompressedPixelFormat(f)) << f;
}

TEST(FormatTables, VertexFormatsBecomeFlexibleVertexFormats) {
    // 41 is 1 + 8 + 32: position, diffuse colour, one texture coordinate set. Adding 2 gives 43,
    // whose position is already in screen space (XYZRHW).
    EXPECT_EQ(VertexFormatToFVF(41), D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(VertexFormatToFVF(43), 0x144u);
    EXPECT_EQ(VertexFormatToFVF(1 | 4 | 32), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    EXPECT_EQ(VertexFormatToFVF(1 | 16 | 4 | 32), 0x100Eu | D3DFVF_NORMAL | D3DFVF_TEX1);
    // Bits 5 to 7 hold a count of texture coordinate sets, not one flag per set: 7 << 5 gives
    // TEX7.
    EXPECT_EQ(VertexFormatToFVF(1 | (7 << 5)), D3DFVF_XYZ | D3DFVF_TEX7);
}

TEST(FormatTables, PixelFormatsMapToDirect3DsNumbersAndUnknownsGive38) {
    // Direct3D 8's D3DFORMAT values as documented (four-character codes little-endian),
    // written out here rather than taken from the port's header.
    constexpr auto fourCC = [](char a, char b, char c, char d) {
        // Going through uint8_t first keeps a negative char from spreading its sign over the
        // higher bytes. 'D', 'X', 'T', '1' gives 0x31545844.
        return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
    };
    const struct {
        uint32_t engine, d3d;
    } cases[] = {
        {0, 20},  {1, 21},  {2, 22},  {3, 23},  {5, 25},  {6, 26},  {8, 28},  {11, 31},
        {15, 50}, {16, 51}, {18, 60}, {24, fourCC('U', 'Y', 'V', 'Y')},
        {26, fourCC('D', 'X', 'T', '1')}, {28, fourCC('D', 'X', 'T', '3')}, {30, fourCC('D', 'X', 'T', '5')},
        {31, 70}, {32, 71}, {34, 75}, {37, 80}, {38, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(PixelFormatToD3D[c.engine]), c.d3d) << "engine format " << c.engine;
        EXPECT_EQ(D3DFormatToPixelFormat(static_cast<D3DFORMAT>(c.d3d)), c.engine) << "D3D format " << c.d3d;
    }
    // Formats outside the table: W11V11U10 (65), INDEX16 (101), and a number no format has.
    for (uint32_t d3d : {65u, 101u, 12345u}) EXPECT_EQ(D3DFormatToPixelFormat(static_cast<D3DFORMAT>(d3d)), 38u) << d3d;
}

TEST(FormatTables, StateValuesMapByKind) {
    struct Case {
        int table;  // 0 render, 1 stage, 2 sampler
        // Kind 8 is clamped to 0..255 as a signed number: 300 gives 255 and -5 gives 0, where an
        // unsigned reading of -5 would give 255.
        uint32_t kind, value;
        DWORD expected;
    } cases[] = {
        {0, 0, 1, TRUE},
        {0, 0, 2, FALSE},
        {0, 0, 0, FALSE},
        {0, 1, 2, D3DFILL_SOLID},
        {0, 6, 1, D3DCULL_CW},
        {0, 6, 2, D3DCULL_CCW},
        {0, 4, 4, D3DBLEND_SRCALPHA},
        {0, 5, 10, D3DBLEND_SRCALPHASAT},
        {0, 7, 3, D3DCMP_LESSEQUAL},
        {0, 9, 6, D3DCMP_GREATEREQUAL},
        {0, 8, 300, 255},
        {0, 8, static_cast<uint32_t>(-5), 0},
        {0, 8, 128, 128},
        {0, 12, 0x00FF8040, 0x00FF8040},  // colours pass unchanged
        {0, 4, 11, 11},                   // beyond the table: unchanged, never read past it
        {1, 0, 3, D3DTOP_MODULATE},
        {1, 3, 20, D3DTOP_LERP},
        {1, 1, 6, D3DTA_DIFFUSE},
        {1, 16, 5, D3DTA_TEMP},
        {1, 13, 4, D3DTTFF_COUNT3},
        {1, 13, 2, D3DTTFF_COUNT2},
        {1, 10, 3, 3},
        {2, 0, 2, D3DTADDRESS_CLAMP},
        {2, 1, 4, D3DTADDRESS_MIRRORONCE},
        {2, 5, 2, D3DTEXF_LINEAR},
        {2, 2, 0xFF00FF00, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        DWORD got = c.table == 0   ? MapRenderStateValue(c.kind, c.value)
                    : c.table == 1 ? MapTextureStageValue(c.kind, c.value)
                                   : MapSamplerValue(c.kind, c.value);
        EXPECT_EQ(got, c.expected) << "table " << c.table << " kind " << c.kind << " value " << c.value;
    }
}
