/*
 * Reads a picture description and draws it as one picture with an atlas of frame positions. A
 * description is either a background with sprites below it or a sheet of sprites alone, and that
 * choice decides the numbering, the size and the file format. Parsing makes each frame's written
 * index equal its place in the atlas. Drawing first lays out all frames, which settles the
 * picture's height, and only then creates the canvas and paints each frame at its recorded place.
 * Both steps report failure by returning false with a message.
 */
#include "tools/nl_storygen/story_pictures.h"

#include <cmath>
#include <sstream>

#include "tools/nl_samplegen/sample_canvas.h"
#include "tools/nl_storygen/source_lines.h"

namespace storygen {

namespace {

constexpr int kWidth = 1024;
constexpr int kScreenHeight = 768;

// The length test refuses short forms such as "FFF"; the end test refuses six characters that are
// not all part of the number. The colour may already be overwritten when this returns false.
bool parseColour(const std::string& word, unsigned& colour) {
    if (word.size() != 6) return false;
    char* end = nullptr;
    colour = static_cast<unsigned>(std::strtoul(word.c_str(), &end, 16));
    return end && *end == '\0';
}

// Takes what the >> reads before it left on the line, so a label may contain spaces. Returns an
// empty string when nothing but blanks is left.
std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t first = rest.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first);
}

// A new shape needs its name here as well as a branch in shapePath, which draws a name it doesn't
// know as a box.
bool knownShape(const std::string& shape) {
    for (const char* s : {"box", "disc", "ring", "diamond", "star", "tri", "halo"})
        if (shape == s) return true;
    return false;
}

// Works in the frame's own coordinates, with its corner at 0, 0. The 3-pixel inset leaves room for
// the 2-pixel outline, which reaches 1 pixel beyond the path.
void shapePath(cairo_t* cr, const std::string& shape, double w, double h) {
    const double cx = w / 2, cy = h / 2, rx = w / 2 - 3, ry = h / 2 - 3;
    if (shape == "disc" || shape == "ring" || shape == "halo") {
        // The unit circle is stretched to an ellipse while the path is built. Restoring before the
        // caller strokes keeps the path but drops the scale, so the line has the same width all
        // round.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    } else if (shape == "diamond") {
        cairo_move_to(cr, cx, 3);
        cairo_line_to(cr, w - 3, cy);
        cairo_line_to(cr, cx, h - 3);
        cairo_line_to(cr, 3, cy);
        cairo_close_path(cr);
    } else if (shape == "tri") {
        cairo_move_to(cr, cx, 3);
        cairo_line_to(cr, w - 3, h - 3);
        cairo_line_to(cr, 3, h - 3);
        cairo_close_path(cr);
    } else if (shape == "star") {
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting straight up because y grows downward; the odd
            // ones sit at 0.45 of the radius and form the notches.
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 ? 0.45 : 1.0;
            const double x = cx + std::cos(a) * rx * r, y = cy + std::sin(a) * ry * r;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, 3, 3, w - 6, h - 6);
    }
}

void drawFrame(samplegen::Canvas& canvas, const PictureFrame& frame) {
    cairo_t* cr = canvas.cr();
    const samplegen::Rgb colour = samplegen::hex(frame.colour);
    const double w = frame.width, h = frame.height;
    if (frame.shape == "halo") {
        // A glow that fades out toward the edge, for highlights over an object.
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::max(w, h) / 2);
        cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.7);
        cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0.0);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // Squashes the circular glow to the frame: for 200 x 100 the scales are 1 and 0.5. The
        // source is set after this because cairo fixes a pattern to the coordinates in force at
        // that moment. A halo gets no outline and no label.
        cairo_scale(cr, w / std::max(w, h), h / std::max(w, h));
        cairo_translate(cr, -w / 2, -h / 2);
        cairo_set_source(cr, glow);
        cairo_arc(cr, w / 2, h / 2, std::max(w, h) / 2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(glow);
        return;
    }
    shapePath(cr, frame.shape, w, h);
    if (frame.shape == "ring") {
        canvas.colour(colour);
        // A sixth of the shorter side, but at least 3: a 96-pixel ring gets a line of 16, a
        // 12-pixel one a line of 3. Without a fill the middle stays transparent.
        cairo_set_line_width(cr, std::max(3.0, std::min(w, h) / 6));
        cairo_stroke(cr);
    } else {
        canvas.colour(colour);
        cairo_fill_preserve(cr);
        canvas.colour(samplegen::mix(colour, samplegen::kBlack, 0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    if (!frame.label.empty()) {
        // Dark text on light shapes and light text on dark ones, sized to fit the frame.
        const double light = 0.3 * colour.r + 0.59 * colour.g + 0.11 * colour.b;
        // A ring's label stands in its transparent middle, not on its colour, so the brightness
        // test doesn't apply there.
        const samplegen::Rgb ink = frame.shape == "ring" || light < 0.5 ? samplegen::kWhite : samplegen::kBlack;
        double size = std::min(h * 0.4, 18.0);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        // Shrinks a point at a time until the text leaves 3 pixels on each side, and stops near 6
        // even if it still doesn't fit; the frame's clip then cuts the rest.
        for (; size > 6; size -= 1) {
            cairo_set_font_size(cr, size);
            cairo_text_extents_t e;
            cairo_text_extents(cr, frame.label.c_str(), &e);
            if (e.width <= w - 6) break;
        }
        canvas.label(frame.label.c_str(), w / 2, h / 2, size, ink);
    }
}

// Paints only the top 768 rows, the atlas's frame 0; the rows below are left for the sprites.
void drawBackground(samplegen::Canvas& canvas, unsigned rgb, const std::string& label) {
    cairo_t* cr = canvas.cr();
    const samplegen::Rgb top = samplegen::hex(rgb);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kScreenHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.05, 0.05, 0.08);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 0, 0, kWidth, kScreenHeight);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // A floor line and a few stones, so the figures and the objects stand against something.
    canvas.colour(samplegen::kWhite, 0.25);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 0, 560);
    cairo_line_to(cr, kWidth, 520);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        // Still in the translucent white of the floor line. The lowest stone ends at 680 + 48 =
        // 728, above the background's bottom edge, which matters because no clip is set here.
        cairo_arc(cr, 120 + i * 190, 640 + (i % 2) * 40, 30 + i * 6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    canvas.label(label.c_str(), kWidth / 2.0, 120, 56, samplegen::kWhite);
}

}  // namespace

// Starts from an empty description, so nothing of an earlier one remains; after a failure, out
// holds the lines read so far.
bool ParsePictureDescription(const std::string& text, PictureDescription& out, std::string& error) {
    out = PictureDescription();
    const bool parsed = ForEachSourceLine(text, [&](const std::string& line, int number) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        const std::string where = "line " + std::to_string(number) + ": ";
        // True until a background or sheet line has been accepted, so a description can't have two
        // of them or one of each.
        const bool first = !out.hasBackground && out.sheetWidth == 0;
        if (word == "sheet") {
            if (!first || !(in >> out.sheetWidth >> out.sheetHeight) || out.sheetWidth < 4 || out.sheetHeight < 4 ||
                out.sheetWidth > 2048 || out.sheetHeight > 2048) {
                error = where + "a sheet is the first line: sheet <w> <h>, each 4 to 2048";
                return false;
            }
        } else if (word == "background") {
            std::string colour;
            in >> colour;
            if (!first || !parseColour(colour, out.backgroundColour)) {
                error = where + "a second background or a colour that is not RRGGBB";
                return false;
            }
            out.hasBackground = true;
            out.backgroundLabel = restOf(in);
        } else if (word == "frame") {
            PictureFrame frame;
            std::string colour;
            // The height has no upper limit here; DrawPictureAtlas checks it through the total
            // number of rows. It also checks the width again, since a sheet may be narrower than
            // 1024.
            if (!(in >> frame.index >> frame.width >> frame.height >> frame.shape >> colour) ||
                !parseColour(colour, frame.colour) || !knownShape(frame.shape) || frame.width < 4 ||
                frame.height < 4 || frame.width > kWidth) {
                error = where + "expected: frame <index> <w> <h> <shape> RRGGBB <label>";
                return false;
            }
            // The background takes atlas frame 0, so its sprites start at 1, while a sheet's start
            // at 0. After two sprites under a background the next index must be 3.
            const int firstIndex = out.sheetWidth ? 0 : 1;
            if (frame.index != static_cast<int>(out.frames.size()) + firstIndex) {
                error = where + "frames are numbered from " + std::to_string(firstIndex) + " in order";
                return false;
            }
            frame.label = restOf(in);
            out.frames.push_back(frame);
        } else {
            error = where + "unknown line \"" + word + "\"";
            return false;
        }
        return true;
    });
    if (!parsed) return false;
    if (!out.hasBackground && out.sheetWidth == 0) {
        error = "no background or sheet line";
        return false;
    }
    return true;
}

// Must agree with the format DrawPictureAtlas encodes, since the caller names the file by it.
const char* PictureExtension(const PictureDescription& description) {
    return description.sheetWidth ? "dds" : "tga";
}

bool DrawPictureAtlas(const PictureDescription& description, std::string& atlasFile, std::string& picture,
                      std::string& error) {
    // Shelves below the background (a sheet's from its top), left to right, a new shelf when
    // a frame does not fit. A turned or scaled sprite samples a texel beyond its frame's edge,
    // so transparent rows and columns keep each frame from the background and its neighbours.
    constexpr int kGap = 2;
    const bool sheet = description.sheetWidth != 0;
    const int width = sheet ? description.sheetWidth : kWidth;
    fixtures::AtlasFile atlas;
    if (!sheet) atlas.frames.push_back({0, 0, kWidth, kScreenHeight});
    int x = 0, y = sheet ? 0 : kScreenHeight + kGap, shelf = 0;
    for (const PictureFrame& frame : description.frames) {
        // Starting a new shelf could not help such a frame, so it is refused before the layout.
        if (frame.width > width) {
            error = "frame " + std::to_string(frame.index) + " is wider than the picture";
            return false;
        }
        // x already includes the gap after the frame before: of two 600-pixel frames on a 1024
        // picture the second would start at 602 and end at 1202, so it goes to a new shelf.
        if (x + frame.width > width) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        atlas.frames.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(frame.width),
                                static_cast<uint16_t>(frame.height)});
        x += frame.width + kGap;
        shelf = std::max(shelf, frame.height);
    }
    const int used = y + shelf;
    // With a background the sprites start at row 770, so one shelf of 96 ends at 866 and 1024 rows
    // do; the height becomes 2048 once more than 1024 are used. A sheet keeps the height it was
    // given.
    const int height = sheet ? description.sheetHeight : used > 1024 ? 2048 : 1024;
    if (used > height) {
        error = "the frames need " + std::to_string(used) + " rows, more than " + std::to_string(height);
        return false;
    }
    samplegen::Canvas canvas(width, height);
    if (!sheet) drawBackground(canvas, description.backgroundColour, description.backgroundLabel);
    for (size_t i = 0; i < description.frames.size(); ++i) {
        // Skips the background's entry, which the description's frames don't include.
        const fixtures::AtlasFileFrame& place = atlas.frames[i + (sheet ? 0 : 1)];
        cairo_save(canvas.cr());
        cairo_rectangle(canvas.cr(), place.x, place.y, place.width, place.height);
        // Keeps a wide line or long label out of the neighbouring frames. Clipping also empties
        // the path, so an arc doesn't begin with a line from the label before.
        cairo_clip(canvas.cr());
        cairo_translate(canvas.cr(), place.x, place.y);
        drawFrame(canvas, description.frames[i]);
        cairo_restore(canvas.cr());
    }
    atlasFile = fixtures::writeAtlas(atlas);
    picture = sheet ? canvas.dds() : canvas.tga();
    if (picture.empty()) {
        error = "cairo could not draw the atlas";
        return false;
    }
    return true;
}

}  // namespace storygen
