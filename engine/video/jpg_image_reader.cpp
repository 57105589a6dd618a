/*
 * Decodes JPEG files into 32-bit texture levels through libjpeg. The header pass reports a texture
 * size rounded up to powers of two, and the pixel pass decodes the picture into the middle of a
 * level of that size. Each pass seeks to the start of the file and builds its own decoder, error
 * manager and input stream on the stack. A fatal libjpeg error jumps back to the setjmp in the
 * pass that is running, which destroys the decoder and returns false.
 */
#include "engine/video/jpg_image_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "engine/filesystem/bounded_reader.h"

namespace {

using zephra::filesystem::BoundedReader;
using zephra::filesystem::File;

// libjpeg reports a fatal error by calling error_exit, which must not return; we jump
// back to the decoding call. Nothing with a destructor lives across the jump.
struct JpegErrorManager {
    // Must stay the first member: onJpegError casts libjpeg's pointer to this member back to the
    // whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
};

void onJpegError(j_common_ptr decoder) { longjmp(reinterpret_cast<JpegErrorManager*>(decoder->err)->jump, 1); }
void onJpegMessage(j_common_ptr) {}

// The decoder's input: the engine file from offset 0. A read delivers what is left of
// the file; once the file is exhausted the end-of-file flag is set and an end-of-image
// marker is handed over, so a truncated picture decodes as far as its data goes.
struct JpegDecoderFileStream {
    static constexpr uint32_t kChunk = 16384;
    // Must stay the first member, because fill and skip cast decoder->src back to the whole
    // stream.
    jpeg_source_mgr base;
    BoundedReader* reader;
    bool endOfFile;
    JOCTET buffer[kChunk];

    static void init(j_decompress_ptr) {}
    static void term(j_decompress_ptr) {}

    static boolean fill(j_decompress_ptr decoder) {
        auto* self = reinterpret_cast<JpegDecoderFileStream*>(decoder->src);
        uint32_t left = self->reader->remaining();
        uint32_t n = left < kChunk ? left : kChunk;
        // Covers both an exhausted file and a failed read; either way libjpeg gets the two marker
        // bytes FF D9 and stops asking for picture data.
        if (n == 0 || !self->reader->readBytes(self->buffer, n)) {
            self->endOfFile = true;
            self->buffer[0] = 0xFF;
            self->buffer[1] = JPEG_EOI;
            n = 2;
        } else if (n < kChunk) {
            self->endOfFile = true;
        }
        self->base.next_input_byte = self->buffer;
        self->base.bytes_in_buffer = n;
        return TRUE;
    }

    // Skips may run past the buffer. With 5000 bytes buffered and a count of 20000, 15000 remain
    // after the first pass, fill loads up to 16384, and the pointer then moves 15000 into them. At
    // the end of the file each fill still supplies two bytes, so the loop ends.
    static void skip(j_decompress_ptr decoder, long count) {
        auto* self = reinterpret_cast<JpegDecoderFileStream*>(decoder->src);
        if (count <= 0) return;
        while (count > static_cast<long>(self->base.bytes_in_buffer)) {
            count -= static_cast<long>(self->base.bytes_in_buffer);
            fill(decoder);
        }
        self->base.next_input_byte += count;
        self->base.bytes_in_buffer -= static_cast<size_t>(count);
    }

    void attach(j_decompress_ptr decoder, BoundedReader* source) {
        reader = source;
        endOfFile = false;
        base.init_source = init;
        base.fill_input_buffer = fill;
        base.skip_input_data = skip;
        base.resync_to_restart = jpeg_resync_to_restart;
        base.term_source = term;
        base.next_input_byte = nullptr;
        // An empty buffer makes libjpeg call fill before it reads its first byte.
        base.bytes_in_buffer = 0;
        decoder->src = &base;
    }
};

struct JpegInfo {
    uint32_t width, height, components;
};

bool nameEndsInJpg(File* file) {
    const char* name = file->name().c_str();
    size_t n = std::strlen(name);
    return n >= 3 && std::strcmp(name + n - 3, "jpg") == 0;
}

void startDecoder(jpeg_decompress_struct* decoder, JpegErrorManager* errors, JpegDecoderFileStream* stream,
                  BoundedReader* reader) {
    // The error manager has to be in place before jpeg_create_decompress, which can itself report
    // an error. The source is attached afterwards because creation clears the rest of the decoder
    // struct. Callers must have run setjmp already.
    decoder->err = jpeg_std_error(&errors->base);
    errors->base.error_exit = onJpegError;
    errors->base.output_message = onJpegMessage;
    jpeg_create_decompress(decoder);
    stream->attach(decoder, reader);
}

bool readJpegInfo(BoundedReader* reader, JpegInfo* info) {
    jpeg_decompress_struct decoder;
    JpegErrorManager errors;
    JpegDecoderFileStream stream;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    startDecoder(&decoder, &errors, &stream, reader);
    jpeg_read_header(&decoder, TRUE);
    info->width = decoder.image_width;
    info->height = decoder.image_height;
    info->components = static_cast<uint32_t>(decoder.num_components);
    // Other colour spaces, such as CMYK, are refused here, so the pixel pass is not chosen for
    // them.
    bool usable = decoder.jpeg_color_space == JCS_GRAYSCALE || decoder.jpeg_color_space == JCS_YCbCr ||
                  decoder.jpeg_color_space == JCS_RGB;
    jpeg_destroy_decompress(&decoder);
    return usable;
}

// Decodes into the level at (left, top); every texel outside the picture becomes 0.
bool decodeInto(BoundedReader* reader, uint8_t* bits, int32_t pitch, uint32_t width, uint32_t height) {
    jpeg_decompress_struct decoder;
    JpegErrorManager errors;
    JpegDecoderFileStream stream;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    startDecoder(&decoder, &errors, &stream, reader);
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_EXT_BGRA;  // blue, green, red, alpha 255, grey pictures included
    jpeg_start_decompress(&decoder);
    const uint32_t w = decoder.output_width, h = decoder.output_height;
    // The file is parsed anew here, so its size is checked against the level again. Without this
    // the unsigned subtractions below would wrap and rows would land outside the level.
    if (w > width || h > height) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    // A 100 x 60 picture in a 128 x 64 level gets left 14 and top 2. An odd remainder goes to the
    // right or bottom: width 5 in 8 leaves 1 on the left and 2 on the right.
    const uint32_t top = (height - h) / 2, left = (width - w) / 2;
    const size_t rowBytes = size_t(width) * 4;
    // Clears the full rows above and below the picture; the side margins are cleared row by row in
    // the decoding loop.
    for (uint32_t y = 0; y < top; ++y) std::memset(bits + size_t(pitch) * y, 0, rowBytes);
    for (uint32_t y = top + h; y < height; ++y) std::memset(bits + size_t(pitch) * y, 0, rowBytes);
    while (decoder.output_scanline < h) {
        // The row address is taken before jpeg_read_scanlines, which advances output_scanline. The
        // pitch, not the width, separates rows, as a locked level may have padding.
        uint8_t* row = bits + size_t(pitch) * (top + decoder.output_scanline);
        std::memset(row, 0, size_t(left) * 4);
        std::memset(row + size_t(left + w) * 4, 0, size_t(width - left - w) * 4);
        JSAMPROW target = row + size_t(left) * 4;
        jpeg_read_scanlines(&decoder, &target, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

}  // namespace

// Gives 128 for both 100 and 128. Stops at 0x80000000 even for larger values, because another
// shift would make p zero and the loop would never end.
uint32_t RoundUpToPowerOfTwo(uint32_t value) {
    uint32_t p = 1;
    while (p < value && p < 0x80000000u) p <<= 1;
    return p;
}

// The literal's own closing NUL serves as the empty name that ends the list.
JPGImageReader::JPGImageReader() : IImageReader("jpg\0jpeg\0") {}

bool JPGImageReader::readHeader(File* file, zephra::video::TextureDescription* description) {
    // The seek matters because another reader may already have moved the file position.
    if (!file || !nameEndsInJpg(file) || !file->seek(0)) return false;
    BoundedReader reader(file);
    JpegInfo info{};
    if (!readJpegInfo(&reader, &info)) return false;
    uint32_t width = RoundUpToPowerOfTwo(info.width), height = RoundUpToPowerOfTwo(info.height);
    // The limit applies to the rounded size: 9000 x 5000 becomes 16384 x 8192 and is refused. The
    // description is written only after this, so a refusal leaves it untouched.
    if (!zephra::video::ImageSizeIsSane(width, height)) return false;
    description->width = width;
    description->height = height;
    description->mipLevels = 1;
    description->pixelFormat = 2;  // X8R8G8B8, grey pictures too
    return true;
}

void JPGImageReader::readPixels(File* file, const zephra::video::TextureDescription& description,
                                zephra::video::LockedLevels* levels, uint32_t levelCount) {
    // Only level 0 is ever written, and it must be the first in the list.
    if (!file || !levels || levelCount == 0 || levels->count == 0 || levels->levels[0].level != 0) return;
    if (description.pixelFormat != 2 || !zephra::video::ImageSizeIsSane(description.width, description.height)) return;
    zephra::video::LockedLevel& level = levels->levels[0];
    uint8_t* bits = static_cast<uint8_t*>(level.bits);
    if (!file->seek(0)) return;
    BoundedReader reader(file);
    // A failure may come after some rows were written, so the whole level is cleared.
    if (!decodeInto(&reader, bits, level.pitch, description.width, description.height)) {
        // A broken picture shows as transparent black, not as what the lock held.
        for (uint32_t y = 0; y < description.height; ++y)
            std::memset(bits + size_t(level.pitch) * y, 0, size_t(description.width) * 4);
    }
}
