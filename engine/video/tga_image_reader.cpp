/*
 * Turns a TGA file into a texture description and then into the pixels of level 0. The header step
 * accepts or refuses the picture; the pixel step reads the header again from the start of the
 * file, so it doesn't depend on where the first step left off. Pixels are unpacked into the end of
 * a temporary block, widened there if needed, and then copied to the locked level, flipped unless
 * the file stores its top row first.
 */
#include "engine/video/tga_image_reader.h"

#include <cstring>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/video/format_tables.h"

namespace zephra::video {

namespace {

constexpr uint32_t kHeaderSize = 18;

struct TgaHeader {
    uint8_t bytes[kHeaderSize];
    uint8_t idLength() const { return bytes[0]; }
    uint8_t colourMapType() const { return bytes[1]; }
    uint8_t imageType() const { return bytes[2]; }
    // Low byte first: the bytes 0x80, 0x02 give 0x0280, a width of 640.
    uint32_t width() const { return bytes[12] | (bytes[13] << 8); }
    uint32_t height() const { return bytes[14] | (bytes[15] << 8); }
    uint8_t depth() const { return bytes[16]; }
    uint8_t descriptor() const { return bytes[17]; }
};

bool readTgaHeader(filesystem::File* file, TgaHeader* header) {
    if (!file->seek(0)) return false;
    filesystem::BoundedReader reader(file);
    return reader.readBytes(header->bytes, kHeaderSize);
}

uint32_t formatOfDepth(uint8_t depth) {
    switch (depth) {
    case 8: return 8;    // A8
    case 16: return 4;   // X1R5G5B5
    case 24: return 2;   // X8R8G8B8, widened
    case 32: return 1;   // A8R8G8B8
    default: return kPixelFormatUnknown;
    }
}

// Run-length packets into out, clipped to the input and to the picture: a packet that
// runs past either end stops there, and what it did not reach keeps its zeros.
void decodeRle(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, uint32_t pixelBytes) {
    size_t i = 0, o = 0;
    while (i < inSize && o < outSize) {
        uint8_t packet = in[i++];
        // The low seven bits hold the count less one: 0x82 repeats the next pixel 3 times, 0x02 is
        // followed by 3 pixels of its own.
        size_t pixels = (packet & 0x7F) + 1u;
        if (packet & 0x80) {
            if (inSize - i < pixelBytes) return;
            const uint8_t* pixel = in + i;
            i += pixelBytes;
            for (size_t p = 0; p < pixels && outSize - o >= pixelBytes; ++p, o += pixelBytes)
                std::memcpy(out + o, pixel, pixelBytes);
        } else {
            size_t bytes = pixels * pixelBytes;
            // Rounds down to whole pixels: with 10 bytes left and 3-byte pixels, 9 are copied.
            if (bytes > inSize - i) bytes = (inSize - i) / pixelBytes * pixelBytes;
            if (bytes > outSize - o) bytes = outSize - o;
            std::memcpy(out + o, in + i, bytes);
            // This may step past the input, but then the packet was clipped and the return below
            // comes before the index is used again.
            i += pixels * pixelBytes;
            o += bytes;
            if (bytes < pixels * pixelBytes) return;
        }
    }
}

}  // namespace

TGAImageReader::TGAImageReader() : IImageReader("tga\0") {}

bool TGAImageReader::readHeader(filesystem::File* file, TextureDescription* description) {
    TgaHeader header;
    if (!file || !readTgaHeader(file, &header)) return false;
    // A picture with a colour map, of type 1, stored right to left (descriptor bit 0x10) or of a
    // depth without a format is refused and reported.
    bool accepted = header.colourMapType() == 0 && header.imageType() != 1 && !(header.descriptor() & 0x10) &&
                    formatOfDepth(header.depth()) != kPixelFormatUnknown;
    if (!accepted) {
        ReportError(file->name().c_str());
        return false;
    }
    description->width = header.width();
    description->height = header.height();
    description->mipLevels = 1;
    description->pixelFormat = formatOfDepth(header.depth());
    return true;
}

void TGAImageReader::readPixels(filesystem::File* file, const TextureDescription& description, LockedLevels* levels,
                                uint32_t levelCount) {
    // Only level 0 is written, so a list that doesn't begin with it is left untouched.
    if (!file || !levels || levelCount == 0 || levels->count == 0 || levels->levels[0].level != 0) return;
    TgaHeader header;
    if (!readTgaHeader(file, &header)) return;
    const uint32_t width = description.width, height = description.height;
    const uint32_t destPixel = BytesPerPixel(description.pixelFormat);
    const uint32_t srcPixel = header.depth() / 8u;
    // A source pixel wider than the destination one would make the source larger than the block
    // and wrap the offset taken below.
    if (destPixel == 0 || srcPixel == 0 || srcPixel > destPixel || !ImageSizeIsSane(width, height)) return;

    filesystem::BoundedReader reader(file);
    if (!reader.skip(header.idLength())) return;

    const size_t destRow = size_t(width) * destPixel;
    const size_t destSize = destRow * height;
    const size_t srcSize = size_t(width) * height * srcPixel;
    // Zero-filled, so data that ends early uploads zeros; the source sits at the end of
    // the block so that widening can run in place.
    std::vector<uint8_t> block(destSize, 0);
    uint8_t* source = block.data() + (destSize - srcSize);
    // Set in the run-length types 9 to 11, clear in the raw types 1 to 3.
    if (header.imageType() & 0x08) {
        std::vector<uint8_t> packed(reader.remaining());
        reader.readBytes(packed.data(), static_cast<uint32_t>(packed.size()));
        decodeRle(packed.data(), packed.size(), source, srcSize, srcPixel);
    } else {
        uint32_t available = reader.remaining();
        reader.readBytes(source, static_cast<uint32_t>(srcSize < available ? srcSize : available));
    }

    if (srcPixel == 3 && destPixel == 4) {
        uint8_t* out = block.data();
        const uint8_t* in = source;
        // Writing never catches up with unread input: with 4 pixels the source starts at byte 4,
        // pixel 0 fills bytes 0 to 3, and the last one, read from 13 to 15, goes to 12 to 15.
        // There a pixel overlaps its own source, hence the three locals.
        for (size_t p = 0, n = size_t(width) * height; p < n; ++p, in += 3, out += 4) {
            uint8_t b = in[0], g = in[1], r = in[2];
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out[3] = 0xFF;
        }
    }

    const bool topDown = (header.descriptor() & 0x20) != 0;
    LockedLevel& level = levels->levels[0];
    uint8_t* bits = static_cast<uint8_t*>(level.bits);
    // A single copy will do only when the rows need no flip and the level has no padding between
    // them.
    if (topDown && level.pitch == static_cast<int32_t>(destRow)) {
        std::memcpy(bits, block.data(), destSize);
        return;
    }
    for (uint32_t y = 0; y < height; ++y) {
        // In a bottom-up file the row stored last is the top one: with a height of 4, y 0 takes
        // row 3.
        const uint8_t* row = block.data() + destRow * (topDown ? y : height - 1 - y);
        std::memcpy(bits + size_t(level.pitch) * y, row, destRow);
    }
}

}  // namespace zephra::video
