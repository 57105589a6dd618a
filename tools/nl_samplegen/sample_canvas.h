#pragma once
// The drawing surface of the sample pictures: a cairo picture that starts transparent and is
// written out as JPEG (opaque) or as a 32-bit TGA or DDS with straight alpha, and the colour
// helpers every sample picture uses.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"

namespace samplegen {

// Components run from 0 to 1, as cairo expects; alpha is passed separately.
struct Rgb {
    double r, g, b;
};

inline Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// Linear blend: t = 0 gives a, t = 1 gives b. t isn't clamped, so values outside 0..1 overshoot.
inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline const Rgb kWhite{1, 1, 1};
inline const Rgb kBlack{0, 0, 0};

// A cairo picture with transparent pixels to start with, written out as JPEG (opaque) or
// as a 32-bit TGA or DDS with straight alpha.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // A copy would share the cairo handles and destroy them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void colour(Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

    void fillRect(double x, double y, double w, double h, Rgb c, double alpha = 1.0) {
        colour(c, alpha);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
    }

    // Adds a closed path without painting it. The new sub-path keeps the first arc from being
    // joined to a point left by earlier text.
    void roundedRect(double x, double y, double w, double h, double r) {
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr_);
    }

    // Paints the whole surface, so it belongs before anything that should show on top of it.
    void verticalGradient(Rgb top, Rgb bottom) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height_);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr_, p);
        cairo_paint(cr_);
        cairo_pattern_destroy(p);
    }

    // A label centred on (cx, cy).
    void label(const char* text, double cx, double cy, double size, Rgb c, bool bold = true) {
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, text, &e);
        colour(c);
        // Subtracting the bearings centres the visible ink rather than the pen position.
        cairo_move_to(cr_, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
        cairo_show_text(cr_, text);
    }

    // A border of the given thickness round a transparent inside.
    void frame(double thickness, Rgb c) {
        colour(c);
        // With the even-odd rule, the area inside both rectangles counts as outside and stays
        // unpainted. Both run the same way round, so the winding rule would fill the middle too.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr_, 0, 0, width_, height_);
        cairo_rectangle(cr_, thickness, thickness, width_ - 2 * thickness, height_ - 2 * thickness);
        cairo_fill(cr_);
        // The rule persists in the context, so it is put back for later fills.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        colour(mix(c, kWhite, 0.5));
        cairo_set_line_width(cr_, 2);
        // The lighter line runs one pixel outside the opening: at thickness 20 its path is at 19
        // and its 2-pixel width covers 18 to 20, leaving the opening clear.
        cairo_rectangle(cr_, thickness - 1, thickness - 1, width_ - 2 * thickness + 2, height_ - 2 * thickness + 2);
        cairo_stroke(cr_);
    }

    // Alpha is dropped and the premultiplied colours are written as they are, so untouched pixels
    // come out black and half-transparent ones darkened.
    std::string jpeg() {
        if (!ok()) return "";
        cairo_surface_flush(surface_);
        std::vector<uint8_t> rgb;
        rgb.reserve(static_cast<size_t>(width_) * height_ * 3);
        forEachPixel([&](uint32_t argb) {
            rgb.push_back(static_cast<uint8_t>(argb >> 16));
            rgb.push_back(static_cast<uint8_t>(argb >> 8));
            rgb.push_back(static_cast<uint8_t>(argb));
        });
        return fixtures::writeJpeg(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), 3, rgb, false, 92);
    }

    std::string tga() {
        if (!ok()) return "";
        fixtures::TgaImage image;
        image.width = static_cast<uint32_t>(width_);
        image.height = static_cast<uint32_t>(height_);
        image.depth = 32;
        image.rle = true;
        image.pixels = straightBgra();
        return fixtures::writeTga(image);
    }

    // An uncompressed 32-bit DDS (A8R8G8B8), one level.
    std::string dds() {
        if (!ok()) return "";
        fixtures::DdsImage image;
        image.width = static_cast<uint32_t>(width_);
        image.height = static_cast<uint32_t>(height_);
        image.pfFlags = 0x41;  // RGB with alpha
        image.bits = 32;
        image.alpha = 0xFF000000u;
        image.red = 0xFF0000u;
        image.green = 0xFF00u;
        image.blue = 0xFFu;
        const std::vector<uint8_t> pixels = straightBgra();
        image.levels.emplace_back(pixels.begin(), pixels.end());
        return fixtures::writeDds(image);
    }

private:
    // Rows top first, B, G, R, A bytes a pixel: cairo keeps colours premultiplied by alpha,
    // the files hold them straight.
    std::vector<uint8_t> straightBgra() {
        cairo_surface_flush(surface_);
        std::vector<uint8_t> out;
        out.reserve(static_cast<size_t>(width_) * height_ * 4);
        forEachPixel([&](uint32_t argb) {
            uint32_t a = argb >> 24;
            auto straight = [&](int shift) {
                uint32_t c = (argb >> shift) & 0xFF;
                return static_cast<uint8_t>(a ? std::min<uint32_t>(255, c * 255 / a) : 0);
            };
            out.push_back(straight(0));
            out.push_back(straight(8));
            out.push_back(straight(16));
            out.push_back(static_cast<uint8_t>(a));
        });
        return out;
    }

    // Visits pixels row by row from the top, passing each as a native-endian ARGB word. Callers
    // must check ok() and flush the surface first, since this reads its memory directly.
    template <typename Fn>
    void forEachPixel(Fn fn) {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < width_; ++x) fn(row[x]);
        }
    }

    int width_, height_;
    // Must stay declared before cr_, whose initialiser uses it.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The frames of a strip laid out left to right, each width x height.
inline std::string stripAtlas(int count, int width, int height) {
    fixtures::AtlasFile atlas;
    // Three cells 64 wide start at x 0, 64 and 128. Offsets are cut to 16 bits, so the last cell
    // must start no further than 65535.
    for (int i = 0; i < count; ++i)
        atlas.frames.push_back({static_cast<uint16_t>(i * width), 0, static_cast<uint16_t>(width),
                                static_cast<uint16_t>(height)});
    return fixtures::writeAtlas(atlas);
}

}  // namespace samplegen
