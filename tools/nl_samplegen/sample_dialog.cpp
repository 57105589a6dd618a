/*
 * Draws the dialogue's avatar strip and text panel, lists the avatar frames, and computes a
 * one-second voice clip, all in memory. Both drawings go onto a cairo RGB24 surface, which
 * opaqueTga turns into TGA bytes; a failed drawing becomes an empty string, and drawDialogPictures
 * turns that into an error. The avatar picture and its atlas are made separately but share
 * kPortraits and the size constants, which keeps frame positions, names and pixels in step.
 */
#include "tools/nl_samplegen/sample_dialog.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/ogg_writer.h"

namespace samplegen {

namespace {

constexpr int kAvatarWidth = 150, kAvatarHeight = 200;

struct Portrait {
    const char* name;
    uint32_t colour;
};

// The avatars in frame order, as the dialogue window names them.
const Portrait kPortraits[] = {
    {"victor", 0x7B241C}, {"victor_in_shirt", 0x1A5276}, {"eric", 0x196F3D}, {"guide", 0x7D6608}};

// Moves each channel the given share of the way to white: 0 keeps the colour and 1 gives white.
// For red 0x7B (0.48) and 0.55 the result is 0.48 + 0.52 * 0.55, about 0.77.
void setRgb(cairo_t* cr, uint32_t rgb, double lighten = 0.0) {
    auto channel = [&](int shift) {
        const double c = ((rgb >> shift) & 0xFF) / 255.0;
        return c + (1.0 - c) * lighten;
    };
    cairo_set_source_rgb(cr, channel(16), channel(8), channel(0));
}

// Centres the inked box on cx, cy. Cairo places text by its baseline origin, so the bearings,
// which lead from that origin to the ink, are subtracted. The text takes the current source
// colour, so set that first.
void centredText(cairo_t* cr, const char* text, double cx, double cy, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

// An opaque surface (no premultiplied alpha to undo) as a 32-bit TGA of one alpha.
std::string opaqueTga(cairo_surface_t* surface, uint8_t alpha) {
    // Pending drawing must reach the surface's memory before the pixels are read directly.
    cairo_surface_flush(surface);
    fixtures::TgaImage image;
    image.width = static_cast<uint32_t>(cairo_image_surface_get_width(surface));
    image.height = static_cast<uint32_t>(cairo_image_surface_get_height(surface));
    image.depth = 32;
    image.rle = true;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (uint32_t y = 0; y < image.height; ++y) {
        // The stride counts bytes and may be larger than width * 4, so each row start is found
        // from it.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (uint32_t x = 0; x < image.width; ++x) {
            // RGB24 holds a pixel as one native-endian word with red in bits 16 to 23, so the
            // shifts give blue, green, red on either byte order: 0x7B241C is stored as 1C 24 7B,
            // then the alpha.
            const uint32_t rgb = row[x];
            image.pixels.push_back(static_cast<uint8_t>(rgb));
            image.pixels.push_back(static_cast<uint8_t>(rgb >> 8));
            image.pixels.push_back(static_cast<uint8_t>(rgb >> 16));
            image.pixels.push_back(alpha);
        }
    }
    return fixtures::writeTga(image);
}

// A head and shoulders over the speaker's colour, the name below: four side by side.
std::string drawAvatars() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4 * kAvatarWidth, kAvatarHeight);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < 4; ++i) {
        const double x0 = i * kAvatarWidth;
        setRgb(cr, kPortraits[i].colour);
        cairo_rectangle(cr, x0, 0, kAvatarWidth, kAvatarHeight);
        cairo_fill(cr);
        setRgb(cr, kPortraits[i].colour, 0.55);
        cairo_arc(cr, x0 + kAvatarWidth / 2.0, 70, 34, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_move_to(cr, x0 + 20, 165);
        cairo_curve_to(cr, x0 + 30, 110, x0 + kAvatarWidth - 30, 110, x0 + kAvatarWidth - 20, 165);
        cairo_close_path(cr);
        cairo_fill(cr);
        setRgb(cr, 0xFFFFFF);
        centredText(cr, kPortraits[i].name, x0 + kAvatarWidth / 2.0, 185, i == 1 ? 13 : 18);
        setRgb(cr, kPortraits[i].colour, 0.8);
        cairo_set_line_width(cr, 4);
        // A stroke is centred on its path, so a 4-pixel line inset by 2 stays inside this avatar's
        // frame.
        cairo_rectangle(cr, x0 + 2, 2, kAvatarWidth - 4, kAvatarHeight - 4);
        cairo_stroke(cr);
    }
    // A cairo context keeps its first error, so one check after the drawing covers the calls
    // before it.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    std::string bytes = ok ? opaqueTga(surface, 255) : "";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

std::string avatarAtlas() {
    fixtures::AtlasFile atlas;
    for (int i = 0; i < 4; ++i) {
        // Frame 2, for example, is {300, 0, 150, 200}, the place where drawAvatars paints portrait
        // 2.
        atlas.frames.push_back({static_cast<uint16_t>(i * kAvatarWidth), 0, static_cast<uint16_t>(kAvatarWidth),
                                static_cast<uint16_t>(kAvatarHeight)});
        atlas.names.push_back(kPortraits[i].name);
    }
    return fixtures::writeAtlas(atlas);
}

// The strip behind the dialogue text, a little see-through, named in its corner.
std::string drawPanel() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 112);
    cairo_t* cr = cairo_create(surface);
    setRgb(cr, 0x1C2833);
    cairo_paint(cr);
    setRgb(cr, 0xAF7AC5);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, 1021, 109);
    cairo_stroke(cr);
    setRgb(cr, 0xAF7AC5, 0.3);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, 900, 104);
    cairo_show_text(cr, "dialog_system.wnd");
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    std::string bytes = ok ? opaqueTga(surface, 210) : "";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

}  // namespace

// Appends in table order and stops at the first empty file, so after a failure the list may
// already hold earlier ones.
bool drawDialogPictures(std::vector<PictureFile>* windows, std::string* error) {
    const PictureFile made[] = {
        {"avatars.tga", drawAvatars()}, {"avatars.dat", avatarAtlas()}, {"dialog_panel.tga", drawPanel()}};
    for (const PictureFile& f : made) {
        if (f.bytes.empty()) {
            *error = "can't draw " + f.name;
            return false;
        }
        windows->push_back(f);
    }
    return true;
}

std::vector<PictureFile> dialogVoices() {
    constexpr int kRate = 44100;
    const int total = kRate;
    std::string pcm;
    pcm.reserve(static_cast<size_t>(total) * 2);
    double phase = 0.0;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A pitch that rises and falls like a spoken phrase, in four syllables.
        const double pitch = 160.0 + 50.0 * std::sin(2 * M_PI * 0.7 * t);
        // The phase is summed step by step because the pitch changes; sin(2 * pi * pitch * t)
        // would not follow the intended frequency.
        phase += 2 * M_PI * pitch / kRate;
        // The squared sine is zero at both ends of each quarter second, so the syllables join
        // without clicks.
        const double syllable = std::pow(std::sin(M_PI * std::fmod(t * 4.0, 1.0)), 2.0);
        // The sum stays within 0.4 * 1.35 = 0.54, so the clamp below is only a guard.
        const double value = 0.4 * syllable * (std::sin(phase) + 0.35 * std::sin(3 * phase));
        const auto s = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, value)) * 32767.0));
        pcm += static_cast<char>(s & 0xFF);
        pcm += static_cast<char>((s >> 8) & 0xFF);
    }
    return {{"sample_greeting.ogg", fixtures::oggVorbisFile(pcm, 1, kRate, 0.3f)}};
}

}  // namespace samplegen
