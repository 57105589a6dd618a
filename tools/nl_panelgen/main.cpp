// Draws the inventory panel's sample pictures with cairo and writes them as atlases:
//
//   nl_panelgen <data folder>
//
// "nl_interface" (the panel, its buttons, the hint meter steps, the tooltip parts, the
// dream-piece glow and the hint sprites), "nl_cursors" (the arrow and the overlays with
// their sequences), "particle_star", and the sample scene's item atlas with its item table.
// Each frame has a colour and a label of its own, so a screenshot shows what is what.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/image_writers.h"

namespace {

constexpr double kPi = 3.14159265358979;

// One picture of an atlas: its rectangle in atlas pixels and the code that paints it. draw runs
// later, from pictureOf, with the origin moved to the frame's corner and painting clipped to the
// frame; its two integers are the frame's width and height.
struct Frame {
    int x, y, w, h;
    std::function<void(cairo_t*, int, int)> draw;  // in the frame's own pixels
};

// A frame is known by its index in frames, and the animations refer to those indices, so changing
// the order of the frames changes what the numbers mean.
struct Atlas {
    int width, height;
    std::vector<Frame> frames;
    std::vector<fixtures::AtlasFileAnimation> animations;
};

// Sets the source for the painting calls that follow, from a 0xRRGGBB colour. The colour is given
// unmultiplied; cairo applies the alpha itself.
void rgb(cairo_t* c, uint32_t colour, double alpha = 1.0) {
    cairo_set_source_rgba(c, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                          alpha);
}

void label(cairo_t* c, const std::string& text, double x, double y, double size, uint32_t colour = 0xFFFFFF) {
    cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c, size);
    cairo_text_extents_t e;
    cairo_text_extents(c, text.c_str(), &e);
    rgb(c, colour);
    // Centres the inked box of the text, not its advance, on (x, y). The bearings lead from the
    // pen to the ink: with width 20 and x bearing 1 at x = 36 the pen starts at 25 and the ink
    // covers 26 to 46. The y bearing is negative for ink above the baseline, so subtracting it
    // moves the baseline down.
    cairo_move_to(c, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_show_text(c, text.c_str());
}

void roundedBox(cairo_t* c, double x, double y, double w, double h, double r) {
    // Only builds the path; the caller fills or strokes it. The new sub-path keeps the first arc
    // from being joined to an earlier current point. Angles grow clockwise on screen because y
    // points down, cairo joins each arc to the next with a straight edge, and closing the path
    // adds the top edge.
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(c, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(c, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(c);
}

// A labelled button face; the states differ in colour and in the label's position.
Frame button(int x, int y, int w, int h, uint32_t colour, const std::string& text, int state) {
    // The lambda captures by value because it runs after this function has returned. state indexes
    // kShade, so it must lie in 0 to 3.
    return {x, y, w, h, [=](cairo_t* c, int fw, int fh) {
                static const double kShade[4] = {1.0, 1.25, 0.75, 0.45};
                const double s = kShade[state];
                // Shades one channel and caps it at full brightness: 0xC0 in state 1 gives 0.753 *
                // 1.25, about 0.94.
                auto ch = [&](int shift) { return std::fmin(1.0, ((colour >> shift) & 0xFF) / 255.0 * s); };
                // The inset of 2 leaves room for the outline, which is 3 wide and so reaches 1.5
                // beyond the path.
                roundedBox(c, 2, 2, fw - 4, fh - 4, 8);
                cairo_set_source_rgb(c, ch(16), ch(8), ch(0));
                // Keeps the path, which the stroke below needs for the outline.
                cairo_fill_preserve(c);
                rgb(c, state == 2 ? 0xFFFF00 : 0x202020);
                cairo_set_line_width(c, 3);
                cairo_stroke(c);
                label(c, text, fw / 2.0 + (state == 2 ? 2 : 0), fh / 2.0 + (state == 2 ? 2 : 0), fh * 0.3,
                      state == 3 ? 0x808080 : 0xFFFFFF);
            }};
}

Frame disc(int x, int y, int w, int h, uint32_t colour, const std::string& text) {
    return {x, y, w, h, [=](cairo_t* c, int fw, int fh) {
                // One pixel short of the frame's half size, so the smoothed edge isn't cut by the
                // clip.
                cairo_arc(c, fw / 2.0, fh / 2.0, std::fmin(fw, fh) / 2.0 - 1, 0, 2 * kPi);
                rgb(c, colour);
                cairo_fill(c);
                if (!text.empty()) label(c, text, fw / 2.0, fh / 2.0, fh * 0.3);
            }};
}

// A soft ring or star that glows toward its middle.
Frame glow(int x, int y, int w, int h, uint32_t colour, bool star) {
    return {x, y, w, h, [=](cairo_t* c, int fw, int fh) {
                const double r = std::fmin(fw, fh) / 2.0;
                // The gradient fades from white at the centre through the colour at 40% of the
                // radius to nothing at the rim, so even the painted variant leaves the frame's
                // corners transparent.
                cairo_pattern_t* p = cairo_pattern_create_radial(fw / 2.0, fh / 2.0, 0, fw / 2.0, fh / 2.0, r);
                cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
                cairo_pattern_add_color_stop_rgba(p, 0.4, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                                  (colour & 0xFF) / 255.0, 0.8);
                cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
                cairo_set_source(c, p);
                if (star) {
                    for (int i = 0; i < 10; ++i) {
                        // Ten points alternate between the full radius and 0.4 of it, 36 degrees
                        // apart and starting at the top, which makes a five-pointed star. With no
                        // current point yet, the first line_to acts as a move_to.
                        const double a = i * kPi / 5 - kPi / 2, rr = i % 2 ? r * 0.4 : r;
                        cairo_line_to(c, fw / 2.0 + rr * std::cos(a), fh / 2.0 + rr * std::sin(a));
                    }
                    cairo_close_path(c);
                    cairo_fill(c);
                } else {
                    cairo_paint(c);
                }
                // The context holds its own reference to its source, so this releases only the one
                // taken at creation.
                cairo_pattern_destroy(p);
            }};
}

// Frames are set by number, and their place in the picture is independent of it: frame 22 sits
// beside frame 10. All 47 slots must be filled, because pictureOf calls each frame's draw and
// calling an empty std::function throws.
Atlas interfaceAtlas() {
    Atlas a{1024, 512, {}, {}};
    a.frames.resize(47);
    for (int s = 0; s < 4; ++s) {
        a.frames[s] = button(s * 72, 0, 72, 48, 0x3060C0, "goals", s);
        a.frames[4 + s] = button(288 + s * 72, 0, 72, 48, 0x30A050, "menu", s);
    }
    a.frames[8] = disc(576, 0, 64, 64, 0xC08020, "hint");
    a.frames[9] = disc(640, 0, 64, 64, 0xE0A030, "hint");
    a.frames[10] = disc(704, 0, 64, 64, 0x906010, "hint");
    a.frames[22] = disc(768, 0, 64, 64, 0x505050, "hint");
    for (int i = 0; i < 9; ++i) {
        a.frames[11 + i] = {i * 64, 64, 64, 64, [i](cairo_t* c, int fw, int fh) {
                                // The charge as a ring filled in eighths.
                                cairo_set_line_width(c, 6);
                                rgb(c, 0x404040, 0.6);
                                cairo_arc(c, fw / 2.0, fh / 2.0, fw / 2.0 - 4, 0, 2 * kPi);
                                cairo_stroke(c);
                                if (i > 0) {
                                    rgb(c, 0x40E0FF);
                                    // Starts at the top and runs clockwise by i eighths of a turn:
                                    // i = 2 ends at the right, i = 8 closes the ring.
                                    cairo_arc(c, fw / 2.0, fh / 2.0, fw / 2.0 - 4, -kPi / 2, -kPi / 2 + i * kPi / 4);
                                    cairo_stroke(c);
                                }
                                label(c, std::to_string(i), fw / 2.0, fh - 10, 10, 0x40E0FF);
                            }};
    }
    a.frames[20] = {576, 64, 24, 28, [](cairo_t* c, int fw, int fh) {
                        // The box is twice as wide as the frame, and the clip cuts off its right
                        // half. That leaves rounded corners on the left and a straight right edge,
                        // which can meet frame 21 without a seam as both use the same colour and
                        // alpha.
                        roundedBox(c, 0, 0, fw * 2, fh, 10);
                        rgb(c, 0x203040, 0.9);
                        cairo_fill(c);
                    }};
    a.frames[21] = {604, 64, 8, 28, [](cairo_t* c, int, int) {
                        // Painting covers the whole clip area, so it is the clip set in pictureOf
                        // that keeps this inside the frame.
                        rgb(c, 0x203040, 0.9);
                        cairo_paint(c);
                    }};
    for (int s = 0; s < 3; ++s) {
        a.frames[23 + s] = button(620 + s * 36, 64, 36, 48, 0x8040A0, "<", s);
        a.frames[26 + s] = button(728 + s * 36, 64, 36, 48, 0x8040A0, ">", s);
    }
    // Plain discs labelled with their own frame number: frame 31 stands at x = 576 + 2 * 32 = 640.
    for (int i = 29; i <= 35; ++i) a.frames[i] = disc(576 + (i - 29) * 32, 128, 32, 32, 0x606060, std::to_string(i));
    a.frames[36] = {0, 160, 800, 81, [](cairo_t* c, int fw, int fh) {
                        // The gradient's coordinates are the frame's own, as the origin has been
                        // moved by then, so it runs from the panel's top to its bottom wherever
                        // the frame lies.
                        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, fh);
                        cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.30, 0.15);
                        cairo_pattern_add_color_stop_rgb(p, 1, 0.25, 0.15, 0.08);
                        roundedBox(c, 1, 1, fw - 2, fh - 2, 12);
                        cairo_set_source(c, p);
                        cairo_fill_preserve(c);
                        cairo_pattern_destroy(p);
                        rgb(c, 0xD0A060);
                        cairo_set_line_width(c, 3);
                        cairo_stroke(c);
                        label(c, "inventory", fw / 2.0, 10, 10, 0xD0A060);
                    }};
    a.frames[37] = glow(800, 160, 48, 48, 0xA060FF, false);
    a.frames[38] = disc(848, 160, 32, 32, 0x606060, "38");
    a.frames[39] = disc(880, 160, 32, 32, 0x606060, "39");
    a.frames[40] = glow(0, 256, 64, 64, 0xFFE080, false);
    a.frames[41] = {64, 256, 64, 64, [](cairo_t* c, int fw, int) {
                        cairo_set_line_width(c, 6);
                        rgb(c, 0xFFFFFF);
                        // A ring with a handle. At 64 pixels the centre is near 26.9 and the
                        // radius 16, so the ring crosses the diagonal near 38.2, where the handle
                        // starts (0.6 * 64 = 38.4). The width serves for both axes because the
                        // frame is square.
                        cairo_arc(c, fw * 0.42, fw * 0.42, fw * 0.25, 0, 2 * kPi);
                        cairo_stroke(c);
                        cairo_move_to(c, fw * 0.6, fw * 0.6);
                        cairo_line_to(c, fw * 0.9, fw * 0.9);
                        cairo_stroke(c);
                    }};
    a.frames[42] = glow(128, 256, 48, 48, 0x80FFA0, true);
    a.frames[43] = {176, 256, 64, 64, [](cairo_t* c, int fw, int fh) {
                        // Points along +x: the hint turns it toward the point.
                        rgb(c, 0xFFFFFF);
                        cairo_move_to(c, fw - 4, fh / 2.0);
                        cairo_line_to(c, fw / 2.0, 6);
                        cairo_line_to(c, fw / 2.0, fh / 2.0 - 8);
                        cairo_line_to(c, 6, fh / 2.0 - 8);
                        cairo_line_to(c, 6, fh / 2.0 + 8);
                        cairo_line_to(c, fw / 2.0, fh / 2.0 + 8);
                        cairo_line_to(c, fw / 2.0, fh - 6);
                        cairo_close_path(c);
                        cairo_fill(c);
                    }};
    a.frames[44] = disc(240, 256, 64, 64, 0xFF6040, "!");
    a.frames[45] = disc(304, 256, 32, 32, 0x606060, "45");
    a.frames[46] = disc(336, 256, 32, 32, 0x606060, "46");
    return a;
}

// The arrow is pushed first and so is frame 0, outside the animations. The frames of the sequences
// follow in table order, four to a sequence.
Atlas cursorAtlas() {
    Atlas a{512, 64, {}, {}};
    a.frames.push_back({0, 0, 32, 32, [](cairo_t* c, int, int) {
                            cairo_move_to(c, 1, 1);
                            cairo_line_to(c, 1, 26);
                            cairo_line_to(c, 8, 19);
                            cairo_line_to(c, 14, 30);
                            cairo_line_to(c, 18, 28);
                            cairo_line_to(c, 12, 18);
                            cairo_line_to(c, 21, 18);
                            cairo_close_path(c);
                            rgb(c, 0xFFFFFF);
                            cairo_fill_preserve(c);
                            rgb(c, 0x000000);
                            cairo_set_line_width(c, 1.5);
                            cairo_stroke(c);
                        }});
    struct Sequence {
        const char* name;
        uint32_t colour;
    };
    const Sequence sequences[] = {{"wait", 0x40A0FF}, {"look", 0x40E060}, {"gear", 0xE0A040},
                                  {"walk", 0xE060E0}, {"talk", 0xFFFF60}};
    int x = 32;
    for (const Sequence& s : sequences) {
        fixtures::AtlasFileAnimation animation{s.name, {}};
        for (int step = 0; step < 4; ++step) {
            // Taken before the frame is pushed, so it is the index that frame will get: "wait"
            // holds 1 to 4, "look" 5 to 8.
            animation.frames.push_back(uint16_t(a.frames.size()));
            const uint32_t colour = s.colour;
            // Subtracting 32 turns an ASCII lower-case letter into its capital, so names must
            // start with one. "wait" and "walk" both show W and differ by colour.
            const std::string text(1, char(s.name[0] - 32));
            a.frames.push_back({x, 0, 32, 32, [colour, step, text](cairo_t* c, int fw, int fh) {
                                    cairo_arc(c, fw / 2.0, fh / 2.0, 13, 0, 2 * kPi);
                                    rgb(c, colour);
                                    cairo_fill(c);
                                    // A dot that goes round, so each step shows.
                                    const double angle = step * kPi / 2;
                                    // The dot's centre is 10 out and its radius 3, so it touches
                                    // the rim of the disc at 13.
                                    cairo_arc(c, fw / 2.0 + 10 * std::cos(angle), fh / 2.0 + 10 * std::sin(angle), 3, 0,
                                              2 * kPi);
                                    rgb(c, 0x000000);
                                    cairo_fill(c);
                                    label(c, text, fw / 2.0, fh / 2.0, 14, 0x000000);
                                }});
            x += 32;
        }
        a.animations.push_back(animation);
    }
    return a;
}

// key is both the label in the picture and the first column of the table. The three strings go
// into the table unescaped, so they must hold no semicolon or line break.
struct SampleItem {
    const char* key;
    const char* text;
    const char* plural;
    uint32_t colour;
};

// An item's position here gives its frame numbers, 2i and 2i + 1, in both itemAtlas and itemTable,
// so the two stay in step when the list is reordered.
const SampleItem kItems[] = {
    {"key", "Key", "Keys", 0xE0C040},       {"coin", "Coin", "Coins", 0xF0A020},
    {"apple", "Apple", "Apples", 0xE03030}, {"lamp", "Lamp", "Lamps", 0x60C0E0},
    {"feather", "Feather", "Feathers", 0xC0C0FF}, {"book", "Book", "Books", 0x8060C0},
    {"candle", "Candle", "Candles", 0xFFF0C0},  {"shell", "Shell", "Shells", 0xFF80A0},
};

// Each item a single frame and a "many" frame that shows a stack of three.
Atlas itemAtlas() {
    // Room for eight columns and two rows of 64-pixel cells, which the eight items with two frames
    // each fill completely; another item needs a taller atlas.
    Atlas a{512, 128, {}, {}};
    int i = 0;
    for (const SampleItem& item : kItems) {
        for (int many = 0; many < 2; ++many) {
            // Slots run along the rows: the lamp's stack (i = 3, many = 1) is slot 7 at (448, 0),
            // and the feather's single frame is slot 8 at (0, 64). Frames are 60 pixels in a
            // 64-pixel cell, which leaves a gap of 4 between neighbours.
            const int slot = i * 2 + many;
            const uint32_t colour = item.colour;
            const std::string text = item.key;
            a.frames.push_back({slot % 8 * 64, slot / 8 * 64, 60, 60, [colour, text, many](cairo_t* c, int fw, int fh) {
                                    const int copies = many ? 3 : 1;
                                    // The copies are drawn from the back, so the one at offset 6
                                    // ends up on top. The rearmost starts at 16 and is 38 wide,
                                    // ending at 54 inside the 60-pixel frame.
                                    for (int k = copies - 1; k >= 0; --k) {
                                        roundedBox(c, 6 + k * 5, 6 + k * 5, fw - 22, fh - 22, 10);
                                        rgb(c, colour);
                                        cairo_fill_preserve(c);
                                        rgb(c, 0x000000);
                                        cairo_set_line_width(c, 2);
                                        cairo_stroke(c);
                                    }
                                    label(c, text, fw / 2.0, fh / 2.0, 11, 0x000000);
                                }});
        }
        ++i;
    }
    return a;
}

Atlas starAtlas() {
    Atlas a{32, 32, {}, {}};
    a.frames.push_back(glow(0, 0, 32, 32, 0xFFFFA0, true));
    return a;
}

// Cairo keeps premultiplied colour; the picture files keep straight alpha.
std::string pictureOf(const Atlas& atlas) {
    // A new image surface is fully transparent, so whatever the frames leave unpainted stays at
    // alpha 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, atlas.width, atlas.height);
    cairo_t* c = cairo_create(surface);
    for (const Frame& f : atlas.frames) {
        // Save and restore undo the clip and the shift for each frame; otherwise clips would
        // intersect and offsets add up.
        cairo_save(c);
        cairo_rectangle(c, f.x, f.y, f.w, f.h);
        // Clipping also consumes the path, so a frame starts without a current point even when the
        // one before ended in text. The rectangle is in atlas pixels and must come before the
        // translation.
        cairo_clip(c);
        cairo_translate(c, f.x, f.y);
        f.draw(c, f.w, f.h);
        cairo_restore(c);
    }
    // Pending drawing must be finished before the pixels are read directly.
    cairo_surface_flush(surface);
    fixtures::TgaImage image;
    image.rle = true;  // mostly runs of one colour or of transparency
    image.width = uint32_t(atlas.width);
    image.height = uint32_t(atlas.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded beyond width * 4 bytes, so they are addressed by the stride.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < atlas.width; ++x) {
            uint32_t p;
            // Each pixel is a 32-bit word in the machine's own byte order with alpha on top.
            // Reading it as a word makes the shifts below right on either byte order.
            std::memcpy(&p, data + y * stride + x * 4, 4);
            const uint32_t a = p >> 24;
            auto straight = [&](int shift) {
                const uint32_t v = (p >> shift) & 0xFF;
                // Divides the alpha out, rounded to nearest: 64 stored at alpha 128 gives (64 *
                // 255 + 64) / 128 = 128. Alpha 0 holds no colour to recover and would divide by
                // zero.
                return uint8_t(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
            };
            // Blue, green, red, alpha, the byte order of TGA pixels.
            image.pixels.insert(image.pixels.end(), {straight(0), straight(8), straight(16), uint8_t(a)});
        }
    // Only now, as data points into memory the surface owns.
    cairo_destroy(c);
    cairo_surface_destroy(surface);
    return fixtures::writeTga(image);
}

std::string atlasFileOf(const Atlas& atlas) {
    fixtures::AtlasFile file;
    // Keeps the order of the frames, on which the animations' indices depend. Coordinates are
    // narrowed to 16 bits.
    for (const Frame& f : atlas.frames) file.frames.push_back({uint16_t(f.x), uint16_t(f.y), uint16_t(f.w), uint16_t(f.h)});
    file.animations = atlas.animations;
    return fixtures::writeAtlas(file);
}

// Both files come from the same Atlas, so the rectangles in the .dat match the picture. A failed
// .dat means the picture is neither drawn nor written.
bool writeAtlas(const std::string& folder, const std::string& name, const Atlas& atlas) {
    return fixtures::writeFile(folder + "/" + name + ".dat", atlasFileOf(atlas)) &&
           fixtures::writeFile(folder + "/" + name + ".tga", pictureOf(atlas));
}

std::string itemTable() {
    // The table opens with a UTF-8 byte order mark. A row holds key, text, plural, single frame
    // and stack frame: the coin at i = 1 gives "coin;Coin;Coins;2;3".
    std::string csv = "\xEF\xBB\xBF";
    int i = 0;
    for (const SampleItem& item : kItems) {
        csv += std::string(item.key) + ";" + item.text + ";" + item.plural + ";" + std::to_string(i * 2) + ";" +
               std::to_string(i * 2 + 1) + "\r\n";
        ++i;
    }
    return csv;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nl_panelgen <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Stops at the first failure, leaving earlier files in place. The item table comes last, and
    // its frame numbers refer to the atlas written just before it.
    const bool ok = writeAtlas(folder, "nl_interface", interfaceAtlas()) &&
                    writeAtlas(folder, "nl_cursors", cursorAtlas()) &&
                    writeAtlas(folder, "particle_star", starAtlas()) &&
                    writeAtlas(folder, "scene0_inv_items", itemAtlas()) &&
                    fixtures::writeFile(folder + "/scene0_inv_items.csv", itemTable());
    if (!ok) std::fprintf(stderr, "nl_panelgen: can't write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
