/*
 * Converts test pictures between packed 0xRRGGBB pixels and PNG bytes, and checks a drawn picture
 * against a stored one. A test crops the window into a GoldenImage and hands it to the comparison,
 * which either encodes it to disk or decodes the stored file and looks for the largest channel
 * difference. Failures travel as text, and an empty string means the comparison passed.
 */
#include "tests/render/golden_png.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gl_test_window.h"

std::string EncodeGoldenPng(const GoldenImage& image) {
    // libpng is given only a pointer to the pixel bytes, so a count that disagrees with width
    // times height would make it read past the buffer.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return "";
    std::vector<uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (uint32_t p : image.pixels) {
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The zero after the pixel pointer is
    // the row stride, which means tightly packed rows.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr)) return "";
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgb.data(), 0, nullptr)) return "";
    out.resize(size);
    return out;
}

bool DecodeGoldenPng(const std::string& bytes, GoldenImage* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which works out three bytes per pixel from it.
    // It also makes libpng convert grey, palette or alpha files to RGB.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->pixels.resize(static_cast<size_t>(png.width) * png.height);
    for (size_t i = 0; i < image->pixels.size(); ++i)
        image->pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}

bool UpdateGoldenImages() {
    const char* v = std::getenv("NL_UPDATE_GOLDEN");
    // Only the exact value "1" switches updating on; "true" or "0" still compares.
    return v && std::strcmp(v, "1") == 0;
}

std::string CompareWithGolden(const GoldenImage& image, const std::string& name, int tolerance) {
    const std::string path = std::string(NL_SOURCE_DIR) + "/tests/render/golden/" + name + ".png";
    if (UpdateGoldenImages()) {
        if (!fixtures::writeFile(path, EncodeGoldenPng(image))) return "can't write " + path;
        return "";
    }
    GoldenImage stored;
    if (!DecodeGoldenPng(fixtures::readFile(path), &stored)) return "no golden picture " + path;
    if (stored.width != image.width || stored.height != image.height) return "size differs from " + path;
    int worst = 0;
    size_t worstAt = 0;
    // Channels are compared one by one, and the strict test below keeps the first of several
    // equally bad pixels.
    for (size_t i = 0; i < stored.pixels.size(); ++i)
        for (int s : {16, 8, 0}) {
            int d = std::abs(int((stored.pixels[i] >> s) & 0xFF) - int((image.pixels[i] >> s) & 0xFF));
            if (d > worst) {
                worst = d;
                worstAt = i;
            }
        }
    if (worst <= tolerance) return "";
    char text[160];
    // The index turns back into coordinates: 1674 in a picture 208 wide is pixel 10,8.
    std::snprintf(text, sizeof text, "pixel %d,%d differs by %d (got %06x, stored %06x)", int(worstAt % image.width),
                  int(worstAt / image.width), worst, image.pixels[worstAt], stored.pixels[worstAt]);
    return text;
}

GoldenImage GoldenCrop(fixtures::GlTestWindow& window, int x0, int y0, int w, int h) {
    // The read-back must come first, since the loop takes its pixels from it. The mask drops the
    // top byte, which a PNG stored as RGB couldn't keep.
    window.readBack();
    GoldenImage out;
    out.width = w;
    out.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.pixels.push_back(window.pixel(x0 + x, y0 + y) & 0xFFFFFF);
    return out;
}
