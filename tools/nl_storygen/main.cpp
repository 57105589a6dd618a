// Draws the story views' sample pictures with cairo: one background per view, each in a
// colour of its own with the view's name written across it, and the overlay sprites the
// views with effects move (the noise and its anchor, the medallion and its glow). Each
// view's atlas "story_<view>" holds the background as frame 0 and the small sprites after it.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/image_writers.h"

namespace {

constexpr int kSize = 1024;
constexpr int kScreenHeight = 768;

struct View {
    const char* name;
    uint32_t colour;
};

// The small sprites below the background, left to right: a dot, a ring and a disc.
const fixtures::AtlasFileFrame kSprites[] = {{0, 768, 32, 32}, {32, 768, 96, 96}, {128, 768, 96, 96}};

void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

std::string drawView(const View& view) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kScreenHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, ((view.colour >> 16) & 0xFF) / 255.0,
                                     ((view.colour >> 8) & 0xFF) / 255.0, (view.colour & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.05, 0.05, 0.08);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 0, 0, kSize, kScreenHeight);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // A floor line and a few shapes, so the 3-D figures and effects stand against something.
    setColour(cr, 0xFFFFFF, 0.25);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 0, 560);
    cairo_line_to(cr, kSize, 520);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, 120 + i * 190, 640 + (i % 2) * 40, 30 + i * 6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    setColour(cr, 0xFFFFFF);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 64);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, view.name, &extents);
    cairo_move_to(cr, (kSize - extents.width) / 2 - extents.x_bearing, 200);
    cairo_show_text(cr, view.name);
    // The sprites: a white dot, a gold ring, a pale disc.
    setColour(cr, 0xFFFFFF, 0.8);
    cairo_arc(cr, 16, 784, 12, 0, 2 * M_PI);
    cairo_fill(cr);
    setColour(cr, 0xE8B030);
    cairo_set_line_width(cr, 10);
    cairo_arc(cr, 80, 816, 38, 0, 2 * M_PI);
    cairo_stroke(cr);
    setColour(cr, 0xFFF4C0, 0.6);
    cairo_arc(cr, 176, 816, 46, 0, 2 * M_PI);
    cairo_fill(cr);

    cairo_surface_flush(surface);
    fixtures::TgaImage image;
    image.width = kSize;
    image.height = kSize;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    image.pixels.reserve(static_cast<size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint32_t argb;
            std::memcpy(&argb, data + y * stride + x * 4, 4);
            // cairo keeps premultiplied alpha; the picture wants it straight.
            const uint32_t a = argb >> 24;
            auto un = [a](uint32_t c) { return a ? (c * 255 + a / 2) / a : 0u; };
            image.pixels.push_back(static_cast<uint8_t>(un(argb & 0xFF)));
            image.pixels.push_back(static_cast<uint8_t>(un((argb >> 8) & 0xFF)));
            image.pixels.push_back(static_cast<uint8_t>(un((argb >> 16) & 0xFF)));
            image.pixels.push_back(static_cast<uint8_t>(a));
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return fixtures::writeTga(image);
}

std::string viewAtlas() {
    fixtures::AtlasFile atlas;
    atlas.frames.push_back({0, 0, kSize, kScreenHeight});
    for (const auto& sprite : kSprites) atlas.frames.push_back(sprite);
    return fixtures::writeAtlas(atlas);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nl_storygen <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const View kViews[] = {
        {"loc00", 0x3A5F8F},      {"cutscene_tunnel", 0x4B2C6F}, {"loc01", 0x7F5A3A},   {"loc02", 0x8F7A3A},
        {"loc04", 0x2F6F5F},      {"loc07", 0x5F6F7F},           {"loc10", 0x6F3A5A},   {"loc12", 0x34495E},
        {"loc13", 0x2E7F9F},      {"loc16", 0x7F2F2F},           {"cutscene2", 0x5B3F8F}, {"cutscene3", 0x3F8F5B},
        {"cutscene4", 0x8F5B3F},  {"cutscene4_2", 0x8F3F6B},     {"cutscene5", 0x3F6B8F}, {"cutscene5_2", 0x6B8F3F},
        {"cutscene6", 0x8F8F3F},
    };
    const std::string atlas = viewAtlas();
    bool ok = true;
    for (const View& view : kViews) {
        const std::string stem = folder + "/story_" + view.name;
        ok = ok && fixtures::writeFile(stem + ".dat", atlas) && fixtures::writeFile(stem + ".tga", drawView(view));
    }
    if (!ok) std::fprintf(stderr, "nl_storygen: can't write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
