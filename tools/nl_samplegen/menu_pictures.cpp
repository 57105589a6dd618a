/*
 * Draws the menus' artwork with cairo and appends the finished files, as bytes in memory, to the
 * caller's list. Most pictures are sheets: a MenuSheet is painted cell by cell, frame() notes each
 * cell's rectangle, and the sheet then yields a .tga and a .dat of the same base name. A frame's
 * number is simply the order of the frame() calls, so moving a drawing block renumbers the frames
 * after it. The page panels have no atlas. No drawing step reports failure itself;
 * drawMenuPictures looks for empty bytes once everything has been drawn.
 */
#include "tools/nl_samplegen/menu_pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"

namespace samplegen {

namespace {

struct Colour {
    double r, g, b, a;
};

// Takes 0xRRGGBB and scales each byte to 0..1: 0xFFD54F gives red 1.0, green 213/255 = 0.835 and
// blue 79/255 = 0.31.
Colour rgb(uint32_t value, double alpha = 1.0) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, alpha};
}

void source(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// A surface and its frames, written as a TGA with straight alpha and an atlas file.
class MenuSheet {
public:
    MenuSheet(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}
    ~MenuSheet() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // Each sheet owns its cairo handles, so a copy would destroy them twice.
    MenuSheet(const MenuSheet&) = delete;
    MenuSheet& operator=(const MenuSheet&) = delete;

    cairo_t* cr() const { return cr_; }
    // The rectangle is in sheet pixels and is narrowed to 16 bits, so coordinates and sizes must
    // stay within 0..65535.
    void frame(int x, int y, int w, int h) {
        atlas_.frames.push_back(
            {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h)});
    }

    // Centres the inked box of the label, not its advance width. The bearings are the ink's offset
    // from the pen: with width 40, x_bearing 2 and cx 128 the pen starts at 106 and the ink covers
    // 108 to 148.
    void text(const char* label, double cx, double cy, double size, Colour c) {
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, label, &e);
        source(cr_, c);
        cairo_move_to(cr_, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
        cairo_show_text(cr_, label);
    }

    // Only builds the path; the caller fills or strokes it. The four corner arcs run clockwise
    // from the top right, and cairo joins them with straight edges.
    void rounded(double x, double y, double w, double h, double r) {
        // text() leaves a current point behind, and without a new sub-path the first arc would be
        // joined to it by a stray line.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr_);
    }

    // Empty when cairo failed.
    std::string tga() {
        // A cairo context keeps its first error, so this one check covers all the drawing done
        // before it.
        if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return "";
        // Pending drawing must reach the pixel memory before it is read directly.
        cairo_surface_flush(surface_);
        fixtures::TgaImage image;
        image.width = static_cast<uint32_t>(cairo_image_surface_get_width(surface_));
        image.height = static_cast<uint32_t>(cairo_image_surface_get_height(surface_));
        image.rle = true;
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (uint32_t y = 0; y < image.height; ++y) {
            // The stride is in bytes and may exceed width * 4, so each row is located through it.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (uint32_t x = 0; x < image.width; ++x) {
                // Each pixel is one native-endian word with alpha in the top byte; shifts 0, 8 and
                // 16 take blue, green and red. At alpha 128 a stored 64 becomes 64 * 255 / 128 =
                // 127. Alpha 0 gives 0, which avoids dividing by zero.
                const uint32_t p = row[x], alpha = p >> 24;
                // The file holds straight colours; cairo keeps them multiplied by alpha.
                for (int shift : {0, 8, 16})
                    image.pixels.push_back(
                        static_cast<uint8_t>(alpha ? std::min<uint32_t>(255, ((p >> shift) & 0xFF) * 255 / alpha) : 0));
                image.pixels.push_back(static_cast<uint8_t>(alpha));
            }
        }
        return fixtures::writeTga(image);
    }
    std::string atlas() const { return fixtures::writeAtlas(atlas_); }

private:
    // Declared before cr_ because members are initialised in this order and the context is created
    // from the surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
    fixtures::AtlasFile atlas_;
};

void add(std::vector<PictureFile>* out, const std::string& name, std::string bytes) {
    out->push_back({name, std::move(bytes)});
}

// "nl_menu": frame 0 the backdrop, 1 to 8 the pictures, 9 to 38 small stars, 39 the ornament.
void drawMenuAtlas(std::vector<PictureFile>* out) {
    // The backdrop fills the left 1024 x 768, the pictures and stars sit to its right, and the
    // ornament lies below it from y 780.
    MenuSheet sheet(2048, 1024);
    cairo_t* cr = sheet.cr();

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 768);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.07, 0.20);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.20, 0.10, 0.28);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    sheet.text("nl_menu backdrop", 900, 750, 14, rgb(0x8E7CC3));
    sheet.frame(0, 0, 1024, 768);

    const struct {
        uint32_t colour;
        const char* label;
    } pictures[8] = {{0xC0392B, "picture 1"}, {0x27AE60, "picture 2"}, {0x2980B9, "picture 3"},
                     {0xF39C12, "picture 4"}, {0x8E44AD, "picture 5"}, {0x16A085, "picture 6"},
                     {0xD35400, "picture 7"}, {0x7F8C8D, "picture 8"}};
    for (int i = 0; i < 8; ++i) {
        // Four cells to a row, right of the backdrop: picture 5 lands at x 1024 + 256 = 1280, y
        // 192.
        const int x = 1024 + (i % 4) * 256, y = (i / 4) * 192;
        source(cr, rgb(0xF5F0E1));
        cairo_rectangle(cr, x, y, 256, 192);
        cairo_fill(cr);
        source(cr, rgb(pictures[i].colour));
        cairo_rectangle(cr, x + 10, y + 10, 236, 172);
        cairo_fill(cr);
        // A shape per picture, so each reads apart from the others.
        source(cr, rgb(0xFFFFFF, 0.6));
        // The radius grows from 20 to 62; the largest circle ends at y + 148, above the label.
        cairo_arc(cr, x + 128, y + 86, 20 + 6 * i, 0, 2 * M_PI);
        cairo_fill(cr);
        sheet.text(pictures[i].label, x + 128, y + 165, 20, rgb(0x1B1B1B));
        sheet.frame(x, y, 256, 192);
    }
    for (int i = 0; i < 30; ++i) {
        const int x = 1024 + i * 32, y = 400;
        source(cr, rgb(0xFFF2B3, 0.9));
        cairo_move_to(cr, x + 16, y + 2);
        // Starting from the top tip, nine more points 36 degrees apart alternate between radius 6
        // and 14, making a five-pointed star.
        for (int k = 1; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? 6 : 14;
            cairo_line_to(cr, x + 16 + r * std::cos(a), y + 16 + r * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        sheet.frame(x, y, 32, 32);
    }
    // The ornament over the top of the screen, drawn at (127, 0).
    source(cr, rgb(0xB08D57, 0.95));
    sheet.rounded(0, 780, 770, 90, 30);
    cairo_fill(cr);
    sheet.text("Nightloom", 385, 825, 44, rgb(0x2C1E0F));
    sheet.frame(0, 780, 770, 90);
    add(out, "nl_menu.tga", sheet.tga());
    add(out, "nl_menu.dat", sheet.atlas());
}

// "nl_menu2": frames 0 to 23 small corners, frame 24 the turning marker.
void drawMenu2Atlas(std::vector<PictureFile>* out) {
    MenuSheet sheet(256, 256);
    cairo_t* cr = sheet.cr();
    for (int i = 0; i < 24; ++i) {
        const int x = (i % 8) * 32, y = (i / 8) * 32;
        source(cr, rgb(0xB08D57, 0.8));
        // Each half disc is turned 15 degrees further than the last, so the 24 frames make one
        // full turn.
        cairo_arc(cr, x + 16, y + 16, 10, i * M_PI / 12, i * M_PI / 12 + M_PI);
        cairo_fill(cr);
        sheet.frame(x, y, 32, 32);
    }
    cairo_set_line_width(cr, 6);
    source(cr, rgb(0xFFD54F, 0.9));
    for (int k = 0; k < 4; ++k) {
        // Four arcs of 1.1 radians with gaps between them. Their centre (48, 160) is also the
        // middle of the 96 x 96 frame, so the marker turns in place.
        cairo_arc(cr, 48, 160, 36, k * M_PI / 2 + 0.2, k * M_PI / 2 + 1.3);
        cairo_stroke(cr);
    }
    sheet.frame(0, 112, 96, 96);
    add(out, "nl_menu2.tga", sheet.tga());
    add(out, "nl_menu2.dat", sheet.atlas());
}

// The menus' buttons, four states each in a row: normal, hover, pressed, disabled.
void drawMenuButtons(std::vector<PictureFile>* out) {
    // The count of 12 is repeated in the sheet's height and the loop below; a new label needs all
    // three changed.
    const char* labels[] = {"Play",   "Players", "Options", "Credits",    "Exit",      "New",
                            "Delete", "Close",   "OK",      "Cancel",     "Difficulty", "Main menu"};
    const int w = 192, h = 48;
    MenuSheet sheet(4 * w, 12 * h);
    cairo_t* cr = sheet.cr();
    const uint32_t looks[4] = {0x5B3A29, 0x8A5A3C, 0x3A2418, 0x555555};
    // Frames go label by label, so a button's frame is b * 4 + s: "Options" under the pointer is 2
    // * 4 + 1 = 9.
    for (int b = 0; b < 12; ++b)
        for (int s = 0; s < 4; ++s) {
            const int x = s * w, y = b * h;
            source(cr, rgb(looks[s], 0.95));
            sheet.rounded(x + 3, y + 3, w - 6, h - 6, 12);
            cairo_fill(cr);
            source(cr, rgb(0xE8C98A));
            cairo_set_line_width(cr, 2);
            // A stroke is centred on its path, so this 2-pixel line covers insets 3 to 5 and its
            // outer edge meets the fill's.
            sheet.rounded(x + 4, y + 4, w - 8, h - 8, 11);
            cairo_stroke(cr);
            sheet.text(labels[b], x + w / 2.0, y + h / 2.0, 20, s == 3 ? rgb(0xAAAAAA) : rgb(0xFFF4DC));
            sheet.frame(x, y, w, h);
        }
    add(out, "menu_buttons.tga", sheet.tga());
    add(out, "menu_buttons.dat", sheet.atlas());
}

// Check box (unchecked, checked, disabled), slider track and thumb, the line under a player.
void drawMenuControls(std::vector<PictureFile>* out) {
    MenuSheet sheet(512, 128);
    cairo_t* cr = sheet.cr();
    // The boxes take frames 0 to 2, which leaves 3 for the track and 4 for the thumb.
    for (int s = 0; s < 3; ++s) {
        const int x = s * 48;
        source(cr, rgb(s == 2 ? 0x555555 : 0xF5E6C8));
        sheet.rounded(x + 4, 4, 40, 40, 6);
        cairo_fill(cr);
        if (s == 1) {
            source(cr, rgb(0x2E7D32));
            cairo_set_line_width(cr, 6);
            cairo_move_to(cr, x + 12, 24);
            cairo_line_to(cr, x + 21, 34);
            cairo_line_to(cr, x + 37, 12);
            cairo_stroke(cr);
        }
        sheet.frame(x, 0, 48, 48);
    }
    source(cr, rgb(0x8A5A3C));
    // A radius of half the height gives the track fully round ends.
    sheet.rounded(0, 56, 480, 16, 8);
    cairo_fill(cr);
    sheet.frame(0, 56, 480, 16);
    source(cr, rgb(0xFFD54F));
    sheet.rounded(0, 80, 24, 44, 8);
    cairo_fill(cr);
    sheet.frame(0, 80, 24, 44);
    add(out, "menu_controls.tga", sheet.tga());
    add(out, "menu_controls.dat", sheet.atlas());
}

// A framed panel behind a page, one frame over its whole picture.
std::string drawPanel(int width, int height, const char* label) {
    MenuSheet sheet(width, height);
    cairo_t* cr = sheet.cr();
    source(cr, rgb(0x1E1420, 0.98));
    sheet.rounded(0, 0, width, height, 28);
    cairo_fill(cr);
    source(cr, rgb(0xB08D57));
    cairo_set_line_width(cr, 4);
    // Inset and radius change together, 28 - 4 = 24, which keeps the border's corners concentric
    // with the panel's.
    sheet.rounded(4, 4, width - 8, height - 8, 24);
    cairo_stroke(cr);
    sheet.text(label, width - 90.0, height - 16.0, 12, rgb(0xB08D57));
    return sheet.tga();
}

}  // namespace

bool drawMenuPictures(std::vector<PictureFile>* windows, std::string* error) {
    // The list may already hold other pictures, so only entries added from here on are checked. On
    // failure they stay in the list and the error names the first empty one.
    const size_t first = windows->size();
    drawMenuAtlas(windows);
    drawMenu2Atlas(windows);
    drawMenuButtons(windows);
    drawMenuControls(windows);
    add(windows, "menu_panel.tga", drawPanel(640, 560, "menu panel"));
    add(windows, "menu_dialog.tga", drawPanel(512, 300, "menu dialog"));
    for (size_t i = first; i < windows->size(); ++i)
        if ((*windows)[i].bytes.empty()) {
            *error = "can't draw " + (*windows)[i].name;
            return false;
        }
    return true;
}

}  // namespace samplegen
