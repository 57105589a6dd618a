/*
 * Describes every mini-game picture as a list of frames, each a size plus a callback that paints
 * it. Small builders such as board, piece and ring make the common frames, and addStrip paints a
 * list left to right on one canvas and appends a TGA with its matching atlas. The order of a list
 * is the frame numbering in the atlas, so inserting or moving an entry renumbers those after it.
 * Once a strip fails, the later ones are skipped, but files already appended stay in the output
 * list.
 */
#include "tools/nl_samplegen/sample_minigames.h"

#include <cstdio>
#include <functional>

#include "tools/nl_samplegen/sample_canvas.h"

namespace samplegen {

namespace {

// The callback gets the corner and size of its place in the strip, so it must offset all it draws
// by x and y.
struct Frame {
    int width, height;
    std::function<void(Canvas&, double x, double y, double w, double h)> draw;
};

// The frames side by side in one picture, and the atlas that names them.
bool addStrip(std::vector<PictureFile>* out, const std::string& name, const std::vector<Frame>& frames,
              std::string* error) {
    int width = 0, height = 1;
    fixtures::AtlasFile atlas;
    for (const Frame& f : frames) {
        // The running width is this frame's left edge: after a 640 board and one 85 piece, the
        // next frame starts at 725. The drawing loop below adds up the same widths, so both must
        // walk the list in the same order.
        atlas.frames.push_back({static_cast<uint16_t>(width), 0, static_cast<uint16_t>(f.width),
                                static_cast<uint16_t>(f.height)});
        width += f.width;
        height = std::max(height, f.height);
    }
    Canvas c(width, height);
    double left = 0;
    for (const Frame& f : frames) {
        // The clip keeps a frame from painting over its neighbours. A clip can only shrink, so the
        // restore is needed to open it for the next frame; it also drops the colour and line width
        // the callback set.
        cairo_save(c.cr());
        cairo_rectangle(c.cr(), left, 0, f.width, f.height);
        cairo_clip(c.cr());
        f.draw(c, left, 0, f.width, f.height);
        cairo_restore(c.cr());
        left += f.width;
    }
    // The picture is encoded before anything is appended, so a strip adds both of its files or
    // neither.
    std::string tga = c.tga();
    if (tga.empty()) {
        *error = "can't draw " + name;
        return false;
    }
    out->push_back({name + ".tga", tga});
    out->push_back({name + ".dat", fixtures::writeAtlas(atlas)});
    return true;
}

// Pieces take their colour by index, so a loop over this table can run to 12 at most.
const uint32_t kColours[] = {0xE74C3C, 0x3498DB, 0x2ECC71, 0xF1C40F, 0x9B59B6, 0x1ABC9C,
                             0xE67E22, 0xEC7063, 0x5DADE2, 0x58D68D, 0xF4D03F, 0xAF7AC5};

Frame board(uint32_t colour, const std::string& text) {
    // Captures by copy because the callback runs in addStrip, long after this function's
    // parameters are gone.
    return {640, 480, [=](Canvas& c, double x, double y, double w, double h) {
                c.fillRect(x, y, w, h, mix(hex(colour), kBlack, 0.55));
                c.colour(hex(colour));
                cairo_set_line_width(c.cr(), 6);
                cairo_rectangle(c.cr(), x + 3, y + 3, w - 6, h - 6);
                cairo_stroke(c.cr());
                c.label(text.c_str(), x + w / 2, y + 18, 18, mix(hex(colour), kWhite, 0.6));
            }};
}

// The alpha applies to the shape and not to the label; the translucent pieces below pass an empty
// text.
Frame piece(int size, uint32_t colour, const std::string& text, double alpha = 1.0) {
    return {size, size, [=](Canvas& c, double x, double y, double w, double h) {
                c.colour(hex(colour), alpha);
                c.roundedRect(x + 1, y + 1, w - 2, h - 2, 10);
                cairo_fill(c.cr());
                c.label(text.c_str(), x + w / 2, y + h / 2, h / 3, kWhite);
            }};
}

Frame ring(int width, int height, uint32_t colour, double thickness) {
    return {width, height, [=](Canvas& c, double x, double y, double w, double h) {
                c.colour(hex(colour));
                cairo_set_line_width(c.cr(), thickness);
                // The inset is the full thickness, while the stroke reaches only half of it to
                // each side. With thickness 5 the line covers 2.5 to 7.5 pixels from the edge, and
                // the middle stays unpainted.
                c.roundedRect(x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness, 12);
                cairo_stroke(c.cr());
            }};
}

// An overlay drawn over the pieces: a band of the picture's own colour at the top.
Frame overlay(uint32_t colour, const std::string& text) {
    // The frame has the board's full size, but only its top 36 rows are painted, hence the unnamed
    // height parameter.
    return {640, 480, [=](Canvas& c, double x, double y, double w, double) {
                c.fillRect(x, y, w, 36, hex(colour), 0.85);
                c.label(text.c_str(), x + w / 2, y + 18, 16, kWhite);
            }};
}

std::string number(const char* prefix, int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, i);
    return text;
}

Frame button(uint32_t colour, const std::string& text) {
    return {56, 40, [=](Canvas& c, double x, double y, double w, double h) {
                c.colour(hex(colour));
                c.roundedRect(x + 1, y + 1, w - 2, h - 2, 8);
                cairo_fill(c.cr());
                c.label(text.c_str(), x + w / 2, y + h / 2, 14, kWhite);
            }};
}

}  // namespace

bool drawMiniGamePictures(std::vector<PictureFile>* out, std::string* error) {
    // The win effect: a band, a star and a picture.
    std::vector<Frame> win{
        {256, 64, [](Canvas& c, double x, double y, double w, double h) {
             c.fillRect(x, y, w, h, hex(0x1F618D), 0.8);
             c.fillRect(x, y + h / 2 - 2, w, 4, hex(0xF7DC6F));
         }},
        {48, 48, [](Canvas& c, double x, double y, double w, double h) {
             c.colour(hex(0xF7DC6F));
             for (int k = 0; k < 10; ++k) {
                 // Ten points, 36 degrees apart, start straight up, since y grows downwards. Even
                 // ones lie on the outer radius and odd ones on the inner: in a 48-pixel frame
                 // that is 24 and 9.6, so point 1 falls near (29.6, 16.2).
                 const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? w * 0.2 : w * 0.5;
                 const double px = x + w / 2 + r * std::cos(a), py = y + h / 2 + r * std::sin(a);
                 if (k == 0) cairo_move_to(c.cr(), px, py);
                 else cairo_line_to(c.cr(), px, py);
             }
             cairo_close_path(c.cr());
             cairo_fill(c.cr());
         }},
        {568, 116, [](Canvas& c, double x, double y, double w, double h) {
             c.colour(hex(0x145A32), 0.9);
             c.roundedRect(x + 2, y + 2, w - 4, h - 4, 20);
             cairo_fill(c.cr());
             c.label("Solved!", x + w / 2, y + h / 2, 56, hex(0xF9E79F));
         }},
    };
    bool ok = addStrip(out, "minigame_win", win, error);

    std::vector<Frame> g03{board(0x2E86C1, "minigame03 - ten pieces")};
    for (int i = 0; i < 10; ++i) g03.push_back(piece(85, kColours[i], number("", i + 1)));
    // Frame 11, after the board (0) and the pieces (1 to 10). It is 16 pixels larger than a piece,
    // which leaves 8 on each side when centred over one.
    g03.push_back(ring(101, 101, 0xF4D03F, 5));
    ok = ok && addStrip(out, "minigame03", g03, error);

    std::vector<Frame> g07{board(0x8E44AD, "minigame07 - six pieces with glows")};
    g07.push_back(overlay(0x6C3483, "overlay"));
    for (int i = 0; i < 6; ++i) g07.push_back(piece(85, kColours[i], number("", i + 1)));
    // The glows are frames 8 to 13, so the glow for the piece in frame n is n + 6. At 95 pixels
    // they reach 5 beyond an 85-pixel piece on each side.
    for (int i = 0; i < 6; ++i) g07.push_back(piece(95, 0xFDFEFE, "", 0.45));
    ok = ok && addStrip(out, "minigame07", g07, error);

    std::vector<Frame> g14{board(0x16A085, "minigame14 - twelve pieces")};
    g14.push_back(overlay(0x0E6655, "solved"));
    // Here the ring comes before the pieces, as frame 2, so piece i is frame i + 3.
    g14.push_back(ring(101, 101, 0xF4D03F, 5));
    for (int i = 0; i < 12; ++i) g14.push_back(piece(85, kColours[i], number("", i + 1)));
    ok = ok && addStrip(out, "minigame14", g14, error);

    std::vector<Frame> g15{{640, 480, [](Canvas& c, double x, double y, double w, double h) {
                                c.fillRect(x, y, w, h, hex(0x1C2833));
                                // Top-left corners of piece-sized places, in the order top, left,
                                // centre, right, bottom. Adding 42, about half of an 85-pixel
                                // piece, gives the centre: the top spot is at (320, 84).
                                const double spots[5][2] = {{278, 42}, {122, 198}, {278, 198}, {434, 198}, {278, 354}};
                                c.colour(hex(0x85929E));
                                cairo_set_line_width(c.cr(), 6);
                                // Joins the left and right spots to the top, centre and bottom
                                // ones, six lines in one stroke. They come before the discs, which
                                // then cover the line ends.
                                for (int a : {1, 3})
                                    for (int b : {0, 2, 4}) {
                                        cairo_move_to(c.cr(), x + spots[a][0] + 42, y + spots[a][1] + 42);
                                        cairo_line_to(c.cr(), x + spots[b][0] + 42, y + spots[b][1] + 42);
                                    }
                                cairo_stroke(c.cr());
                                for (const auto& s : spots) {
                                    c.colour(hex(0x566573));
                                    // The radius of 46 is a little over half a piece, so a rim
                                    // shows around a piece lying on the spot.
                                    cairo_arc(c.cr(), x + s[0] + 42, y + s[1] + 42, 46, 0, 2 * M_PI);
                                    cairo_fill(c.cr());
                                }
                                c.label("minigame15", x + w / 2, y + 18, 18, hex(0xD5D8DC));
                            }}};
    const char* tokens[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) g15.push_back(piece(85, kColours[i], tokens[i]));
    g15.push_back(ring(95, 95, 0xF4D03F, 5));
    ok = ok && addStrip(out, "minigame15", g15, error);

    std::vector<Frame> g10{{640, 480, [](Canvas& c, double x, double y, double w, double h) {
                                c.fillRect(x, y, w, h, hex(0x17202A));
                                for (int cell = 0; cell < 48; ++cell) {
                                    // Eight columns by six rows: cell 19 is column 3, row 2.
                                    const int col = cell % 8, row = cell / 8;
                                    // The bottom row keeps only columns 2 to 5. Those four cells
                                    // at 76 pixels each span 304, the width of the ring in frame
                                    // 1.
                                    if (row == 5 && (col < 2 || col > 5)) continue;
                                    // Squares of 72 at a step of 76 leave gaps of 4. The last
                                    // column ends at 18 + 532 + 72 = 622, so the right margin is
                                    // 18 like the left one.
                                    c.fillRect(x + 18 + 76 * col, y + 14 + 76 * row, 72, 72,
                                               (col + row) % 2 ? hex(0x273746) : hex(0x2C3E50));
                                }
                                c.label("minigame10", x + w / 2, y + 470, 12, hex(0xAEB6BF));
                            }},
                           ring(304, 85, 0xF5B041, 4)};
    const char* kinds[5] = {"1", "2", "3", "4", "5"};
    for (int k = 0; k < 5; ++k) g10.push_back(piece(70, kColours[k], kinds[k]));
    // The selected look of each kind.
    for (int k = 0; k < 5; ++k) g10.push_back(piece(70, kColours[k + 7], kinds[k]));
    ok = ok && addStrip(out, "minigame10", g10, error);

    // The dodecahedron's board with its twelve face markers and their highlights.
    std::vector<Frame> g01{board(0x7D3C98, "minigame01")};
    for (int i = 0; i < 12; ++i) g01.push_back(piece(24, kColours[i], number("", i + 1)));
    // Highlights are frames 13 to 24, so the one for the marker in frame n is n + 12.
    for (int i = 0; i < 12; ++i) g01.push_back(ring(26, 26, 0xFDFEFE, 2));
    ok = ok && addStrip(out, "minigame01", g01, error);
    // The amulet's board and, at frame 9, the overlay that shows with the help.
    std::vector<Frame> g13{board(0x1F618D, "minigame13")};
    // Eight tiny, fully transparent frames take numbers 1 to 8, so that the overlay lands on frame
    // 9.
    for (int i = 1; i < 9; ++i) g13.push_back(piece(8, 0x000000, "", 0.0));
    g13.push_back(overlay(0x154360, "turn the amulet upright"));
    ok = ok && addStrip(out, "minigame13", g13, error);
    // The arrows of the turning games: four states each of up, down, left and right.
    std::vector<Frame> arrowsAtlas;
    // Frame number is direction * 4 + state: "left" (2) in state 1 is frame 9.
    for (const char* a : {"up", "down", "left", "right"})
        for (uint32_t s : {0x117A65u, 0x48C9B0u, 0x0B5345u, 0x566573u}) arrowsAtlas.push_back(button(s, a));
    ok = ok && addStrip(out, "minigame_arrows", arrowsAtlas, error);

    // The tile board's window pictures: background, frame, and six buttons of four states.
    std::vector<Frame> g02{board(0xCA6F1E, "minigame02"), ring(208, 208, 0xF4D03F, 6)};
    const char* arrows[6] = {"up", "right", "down", "left", "cw", "ccw"};
    const uint32_t states[4] = {0x2874A6, 0x5DADE2, 0x1B4F72, 0x566573};
    // The two pictures come first, so a button's frame is 2 + button * 4 + state: "down" (2) in
    // state 1 is 11, and the last is 25.
    for (const char* a : arrows)
        for (uint32_t s : states) g02.push_back(button(s, a));
    ok = ok && addStrip(out, "minigame02_parts", g02, error);
    return ok;
}

}  // namespace samplegen
