/*
 * Reads DDS textures in two steps. readHeader checks the header and turns it into an engine
 * description; readPixels then uses that description to work out the size of each mip level and
 * copies the levels the caller has locked. The description must therefore come from the same file,
 * but both steps seek to a fixed position, so where the file stood before doesn't matter.
 */
#include "engine/video/dds_image_reader.h"

#include <cstring>

#include "engine/filesystem/bounded_reader.h"
#include "engine/video/format_tables.h"

namespace zephra::video {

namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kRequiredFlags = 0x1007;  // caps, height, width, pixel format
constexpr uint32_t kPitchFlag = 0x8;
constexpr uint32_t kLinearSizeFlag = 0x80000;
constexpr uint32_t kMipCountFlag = 0x20000;

constexpr uint32_t kFourCC = 0x4, kAlpha = 0x2, kAlphaPixels = 0x1, kRgb = 0x40, kLuminance = 0x20000;

// Packs the characters low byte first, as they lie in the file: "DXT1" becomes 0x31545844.
constexpr uint32_t fourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// The fields follow the file's order and are all 32 bits wide, 31 in number, so readDdsHeader can
// fill them as one array. Adding or reordering a field breaks that.
struct DdsHeader {
    uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipCount;
    uint32_t reserved[11];
    uint32_t pfSize, pfFlags, pfFourCC, pfBits, pfRed, pfGreen, pfBlue, pfAlpha;
    uint32_t caps[4], reserved2;
};
static_assert(sizeof(DdsHeader) == kHeaderSize);

// The flags, bit count and channel masks that identify an uncompressed layout, and the engine
// format number it maps to.
struct PlainLayout {
    uint32_t flags, bits, alpha, red, green, blue, format;
};

// First match wins; a zero mask is not compared.
constexpr PlainLayout kPlainLayouts[] = {
    {kAlpha, 8, 0xFF, 0, 0, 0, 8},
    {kLuminance, 8, 0, 0xFF, 0, 0, 15},
    {kAlphaPixels | kLuminance, 16, 0xFF00, 0xFF, 0, 0, 16},
    {kAlphaPixels | kRgb, 16, 0x8000, 0x7C00, 0x3E0, 0x1F, 5},
    {kRgb, 16, 0, 0x7C00, 0x3E0, 0x1F, 4},
    {kRgb, 16, 0, 0xF800, 0x7E0, 0x1F, 3},
    {kAlphaPixels | kRgb, 16, 0xF000, 0xF00, 0xF0, 0xF, 6},
    {kRgb, 24, 0, 0xFF0000, 0xFF00, 0xFF, 0},
    {kAlphaPixels | kRgb, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, 1},
    {kRgb, 32, 0, 0xFF0000, 0xFF00, 0xFF, 2},
};

bool readDdsHeader(filesystem::File* file, DdsHeader* header) {
    if (!file->seek(0)) return false;
    filesystem::BoundedReader reader(file);
    if (reader.u32() != kMagic) return false;
    uint32_t* fields = &header->size;
    for (uint32_t i = 0; i < kHeaderSize / 4; ++i) fields[i] = reader.u32();
    // One check after the loop covers all the reads, so a truncated header is refused here.
    return reader.ok();
}

uint32_t formatOf(const DdsHeader& h) {
    if (h.pfFlags & kFourCC) {
        if (h.pfFourCC == fourCC("DXT1")) return 26;
        if (h.pfFourCC == fourCC("DXT3")) return 28;
        if (h.pfFourCC == fourCC("DXT5")) return 30;
    }
    // Flags are tested as a subset, so order matters: a 32-bit image with alpha also satisfies the
    // last entry, and gets format 1 rather than 2 only because that entry comes first.
    for (const PlainLayout& l : kPlainLayouts) {
        if ((h.pfFlags & l.flags) != l.flags || h.pfBits != l.bits) continue;
        if (l.alpha && h.pfAlpha != l.alpha) continue;
        if (l.red && h.pfRed != l.red) continue;
        if (l.green && h.pfGreen != l.green) continue;
        if (l.blue && h.pfBlue != l.blue) continue;
        return l.format;
    }
    return kPixelFormatUnknown;
}

// Counts the halvings of the longer side down to 1, plus the full-size level: 256 x 64 allows 9
// levels, unless the capacity is smaller.
uint32_t levelsAllowed(uint32_t width, uint32_t height) {
    uint32_t side = width > height ? width : height, levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels < LockedLevels::kCapacity ? levels : LockedLevels::kCapacity;
}

void readOrZero(filesystem::BoundedReader& reader, uint8_t* out, uint32_t count) {
    // Asking for no more than remains keeps a partial tail: with 40 bytes left of 64 wanted, 40
    // are read and 24 become zero. A failed reader yields zeros throughout.
    uint32_t got = reader.ok() && reader.remaining() < count ? reader.remaining() : count;
    if (!reader.ok() || !reader.readBytes(out, got)) got = 0;
    std::memset(out + got, 0, count - got);
}

}  // namespace

// For example, a 10 x 10 level in format 26 has (10 + 3) / 4 = 3 blocks across and down, which
// gives 24 bytes per row and 3 rows.
void DdsLevelLayout(uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t* rowBytes, uint32_t* rows) {
    if (IsCompressedPixelFormat(static_cast<int32_t>(pixelFormat))) {
        // A partial block still takes a whole block.
        *rowBytes = (width + 3) / 4 * (pixelFormat == 26 ? 8u : 16u);
        *rows = (height + 3) / 4;
    } else {
        *rowBytes = width * BytesPerPixel(pixelFormat);
        *rows = height;
    }
}

DDSImageReader::DDSImageReader() : IImageReader("dds\0") {}

bool DDSImageReader::readHeader(filesystem::File* file, TextureDescription* description) {
    DdsHeader h;
    if (!file || !readDdsHeader(file, &h)) return false;
    if (h.size != kHeaderSize || (h.flags & kRequiredFlags) != kRequiredFlags) return false;
    // Pitch and linear size share one header field, so a header claiming both is contradictory.
    if ((h.flags & kPitchFlag) && (h.flags & kLinearSizeFlag)) return false;
    if (h.pfSize != 32 || !ImageSizeIsSane(h.width, h.height)) return false;
    description->width = h.width;
    description->height = h.height;
    // A missing or zero mip count means one level; a larger count than the image can have is cut
    // down.
    uint32_t mips = (h.flags & kMipCountFlag) ? h.mipCount : 1;
    if (mips == 0) mips = 1;
    uint32_t allowed = levelsAllowed(h.width, h.height);
    description->mipLevels = mips < allowed ? mips : allowed;
    // An unrecognised format doesn't fail the header; it is reported as unknown, and readPixels
    // does nothing for it.
    description->pixelFormat = formatOf(h);
    return true;
}

void DDSImageReader::readPixels(filesystem::File* file, const TextureDescription& description, LockedLevels* levels,
                                uint32_t levelCount) {
    if (!file || !levels || levelCount == 0 || description.pixelFormat >= kPixelFormatUnknown) return;
    if (!ImageSizeIsSane(description.width, description.height)) return;
    if (!file->seek(4 + kHeaderSize)) return;
    filesystem::BoundedReader reader(file);
    uint32_t count = levels->count < levelCount ? levels->count : levelCount;
    if (count > LockedLevels::kCapacity) count = LockedLevels::kCapacity;
    uint32_t entry = 0;
    // The file stores levels from largest to smallest. The locked entries must be in rising level
    // order too, since each is compared just with the level being passed.
    for (uint32_t i = 0; i < description.mipLevels && entry < count; ++i) {
        // The shorter side reaches zero first and is held at 1: 8 x 2 at level 2 becomes 2 x 1.
        uint32_t w = description.width >> i, h = description.height >> i;
        if (w == 0) w = 1;
        if (h == 0) h = 1;
        uint32_t rowBytes = 0, rows = 0;
        DdsLevelLayout(description.pixelFormat, w, h, &rowBytes, &rows);
        if (rowBytes == 0) return;
        const LockedLevel& level = levels->levels[entry];
        if (level.level != i) {
            // A level nobody locked still has to be stepped over to reach the next one.
            reader.skip(rowBytes * rows);
            continue;
        }
        ++entry;
        // Data that ends early leaves zeros, never what the lock happened to hold.
        uint8_t* bits = static_cast<uint8_t*>(level.bits);
        // With no padding between rows the whole level can be read at once.
        if (level.pitch == static_cast<int32_t>(rowBytes)) {
            readOrZero(reader, bits, rowBytes * rows);
        } else {
            // A pitch shorter than the row cuts each row and skips the rest of it in the file.
            // With a longer one, say 32 for 24-byte rows, rows start 32 bytes apart and the
            // padding is left alone.
            uint32_t copy = level.pitch > 0 && static_cast<uint32_t>(level.pitch) < rowBytes ? level.pitch : rowBytes;
            for (uint32_t r = 0; r < rows; ++r) {
                readOrZero(reader, bits + size_t(level.pitch) * r, copy);
                if (copy < rowBytes) reader.skip(rowBytes - copy);
            }
        }
    }
}

}  // namespace zephra::video
