/*
 * Builds the puzzle atlases from tables of frames and computes three short tunes. Functions such
 * as gauge and cards only describe frames by size, shape, colour and label; writeAtlas gives each
 * a place, has drawFrame paint it there, and appends the picture with its atlas. A frame's
 * position in its table is its number in the atlas, so the numbers in the comments hold only while
 * the order is kept. The tunes share nothing with the drawing but the output type.
 */
#include "tools/nl_samplegen/sample_puzzle_boards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "tests/fixtures/ogg_writer.h"
#include "tools/nl_samplegen/sample_canvas.h"

namespace samplegen {

namespace {

// What a frame shows: a shape in a colour with a label, or a picture of its own.
enum class Shape { Panel, Box, Hex, Disc, Ring, Outline, Corner, Cross, Noise };

// The alpha may be left out and is then opaque. An empty text means no label; Ring, Corner, Cross
// and Noise ignore the text, and Noise also ignores the colour.
struct Frame {
    int width, height;
    Shape shape;
    uint32_t rgb;
    std::string text;
    double alpha = 1.0;
};

void setColour(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Leaves the source colour near white, so a shape must be painted before its label or set its
// colour again.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    if (text.empty()) return;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_show_text(cr, text.c_str());
}

// Only lays the path, for the caller to fill and stroke. A 92 x 80 frame gets a flat top from (23,
// 1) to (69, 1) and side points at (91, 40) and (1, 40); the 1-pixel inset leaves room for half of
// the 2-pixel outline.
void hexPath(cairo_t* cr, double x, double y, double w, double h) {
    cairo_move_to(cr, x + w * 0.25, y + 1);
    cairo_line_to(cr, x + w * 0.75, y + 1);
    cairo_line_to(cr, x + w - 1, y + h / 2);
    cairo_line_to(cr, x + w * 0.75, y + h - 1);
    cairo_line_to(cr, x + w * 0.25, y + h - 1);
    cairo_line_to(cr, x + 1, y + h / 2);
    cairo_close_path(cr);
}

void drawFrame(cairo_t* cr, const Frame& f, double x, double y) {
    const double w = f.width, h = f.height;
    // The clip holds labels and speckles inside the frame's place in the atlas, and the restore
    // removes it before the next frame is drawn.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    switch (f.shape) {
    case Shape::Panel: {
        // The gradient is set in canvas coordinates, so it has to run from this frame's own top to
        // its bottom.
        cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
        const uint32_t c = f.rgb;
        cairo_pattern_add_color_stop_rgb(p, 0, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        // Dividing by 510 instead of 255 halves each channel, so the panel darkens to half its
        // colour at the bottom.
        cairo_pattern_add_color_stop_rgb(p, 1, ((c >> 16) & 0xFF) / 510.0, ((c >> 8) & 0xFF) / 510.0, (c & 0xFF) / 510.0);
        cairo_set_source(cr, p);
        // A paint has no path and fills the whole clip, which here is exactly this frame.
        cairo_paint_with_alpha(cr, f.alpha);
        // Drops only this function's reference; the context holds its own while the pattern is its
        // source.
        cairo_pattern_destroy(p);
        label(cr, f.text, x + w / 2, y + std::min(h / 2, 28.0), std::min(24.0, h / 2));
        break;
    }
    case Shape::Box:
        setColour(cr, f.rgb, f.alpha);
        cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
        // The plain fill would clear the path and leave the stroke below nothing to draw.
        cairo_fill_preserve(cr);
        setColour(cr, 0x000000, 0.5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The width limit keeps labels inside narrow boxes: a 64 x 88 card gets min(39.6, 25.6) =
        // 25.6.
        label(cr, f.text, x + w / 2, y + h / 2, std::min(h * 0.45, w * 0.4));
        break;
    case Shape::Hex:
        setColour(cr, f.rgb, f.alpha);
        hexPath(cr, x, y, w, h);
        cairo_fill_preserve(cr);
        setColour(cr, 0x000000, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        label(cr, f.text, x + w / 2, y + h / 2, h * 0.4);
        break;
    case Shape::Disc:
        setColour(cr, f.rgb, f.alpha);
        cairo_arc(cr, x + w / 2, y + h / 2, std::min(w, h) / 2 - 1, 0, 2 * M_PI);
        cairo_fill(cr);
        label(cr, f.text, x + w / 2, y + h / 2, std::min(w, h) * 0.4);
        break;
    case Shape::Ring:
        setColour(cr, f.rgb, f.alpha);
        cairo_set_line_width(cr, std::max(3.0, std::min(w, h) / 10));
        // The path is inset by a twelfth of the size and the line reaches a twentieth beyond it,
        // so the ring stays inside the frame. At 200 pixels the line is 20 wide and its outer edge
        // has a radius of about 93.
        cairo_arc(cr, x + w / 2, y + h / 2, std::min(w, h) / 2 - std::min(w, h) / 12, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    case Shape::Outline:
        setColour(cr, f.rgb, f.alpha);
        cairo_set_line_width(cr, 4);
        cairo_rectangle(cr, x + 2, y + 2, w - 4, h - 4);
        cairo_stroke(cr);
        label(cr, f.text, x + w / 2, y + 14, 12);
        break;
    case Shape::Corner:
        setColour(cr, f.rgb, f.alpha);
        // Both bars go into one fill, so the square where they overlap is painted once and a
        // translucent colour would not double there.
        cairo_rectangle(cr, x, y, w, 4);
        cairo_rectangle(cr, x, y, 4, h);
        cairo_fill(cr);
        break;
    case Shape::Cross:
        setColour(cr, f.rgb, f.alpha);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x + w / 2, y + 2);
        cairo_line_to(cr, x + w / 2, y + h - 2);
        cairo_move_to(cr, x + 2, y + h / 2);
        cairo_line_to(cr, x + w - 2, y + h / 2);
        cairo_stroke(cr);
        break;
    case Shape::Noise: {
        // Light speckles for a multiplied layer: mostly white, so the screen shows through.
        setColour(cr, 0xFFFFFF, 1.0);
        cairo_paint(cr);
        // A fixed seed gives the same speckles on every run.
        uint32_t seed = 12345;
        // One speckle for every 40 pixels, 7680 for 640 x 480. At 2 x 2 pixels each they cover at
        // most a tenth of the frame.
        for (int i = 0; i < static_cast<int>(w * h / 40); ++i) {
            seed = seed * 1103515245u + 12345u;
            // The shifts drop the lowest bits, which repeat after very few steps in a generator of
            // this kind. A speckle at the right or bottom edge is cut by the clip.
            const double px = (seed >> 8) % f.width, py = (seed >> 4) % f.height;
            setColour(cr, 0xB0B0B0, 1.0);
            cairo_rectangle(cr, x + px, y + py, 2, 2);
            cairo_fill(cr);
        }
        break;
    }
    }
    cairo_restore(cr);
}

// The frames laid out in rows up to 2048 pixels wide; the atlas file names their places.
bool writeAtlas(const std::string& name, const std::vector<Frame>& frames, std::vector<PictureFile>* out,
                std::string* error) {
    constexpr int kMaxWidth = 2048;
    fixtures::AtlasFile atlas;
    int x = 0, y = 0, rowHeight = 0, width = 0;
    for (const Frame& f : frames) {
        // A row may be exactly 2048 wide. In gauge the twenty small frames end at x = 1746, and
        // 1746 + 349 is 2095, so the progress bar opens a new row at y = 392, the height of the
        // tallest frame above.
        if (x + f.width > kMaxWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        atlas.frames.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(f.width),
                                static_cast<uint16_t>(f.height)});
        x += f.width;
        // Keeps the widest row, since the last one may be shorter.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, f.height);
    }
    Canvas canvas(width, y + rowHeight);
    // Painting waits for a second pass because the canvas size is known only after the layout.
    // Positions are read back from the atlas, so picture and table agree.
    for (size_t i = 0; i < frames.size(); ++i) drawFrame(canvas.cr(), frames[i], atlas.frames[i].x, atlas.frames[i].y);
    std::string picture = canvas.tga();
    if (picture.empty()) {
        *error = "can't draw the atlas " + name;
        return false;
    }
    out->push_back({name + ".tga", std::move(picture)});
    out->push_back({name + ".dat", fixtures::writeAtlas(atlas)});
    return true;
}

const uint32_t kCardColours[16] = {0xE74C3C, 0x3498DB, 0x2ECC71, 0xF1C40F, 0x9B59B6, 0x1ABC9C, 0xE67E22, 0x34495E,
                                   0xFF66CC, 0x8E44AD, 0x16A085, 0xD35400, 0x2980B9, 0x7F8C8D, 0xC0392B, 0x27AE60};

std::vector<Frame> gauge() {
    std::vector<Frame> f = {{486, 392, Shape::Panel, 0x2E4053, "minigame04 screen"}};
    // Box i is frame 2 * i + 1 and its ring the one after it: T3 is frame 7 with ring 8.
    for (int i = 0; i < 10; ++i) {
        f.push_back({56, 48, Shape::Box, 0x5DADE2, "T" + std::to_string(i)});
        f.push_back({70, 62, Shape::Ring, 0xF7DC6F, ""});
    }
    f.push_back({349, 20, Shape::Box, 0x1C2833, ""});            // 21 progress bar
    f.push_back({640, 480, Shape::Noise, 0xFFFFFF, ""});         // 22 noise
    f.push_back({640, 480, Shape::Outline, 0x839192, "frame"});  // 23 frame
    f.push_back({8, 8, Shape::Box, 0x58D68D, ""});               // 24 progress fill
    f.push_back({28, 32, Shape::Cross, 0xFF5733, ""});           // 25 aim centre
    f.push_back({18, 18, Shape::Corner, 0xFF5733, ""});          // 26 aim corner
    return f;
}

std::vector<Frame> tunes() {
    return {{640, 480, Shape::Panel, 0x4A235A, "minigame05 tunes"},
            {36, 36, Shape::Disc, 0x58D68D, ""},
            {8, 8, Shape::Box, 0xFFFFFF, ""},
            {22, 30, Shape::Disc, 0xF5B041, ""}};
}

std::vector<Frame> wipe() {
    return {{640, 480, Shape::Panel, 0x5DADE2, "minigame06 picture"},
            {288, 440, Shape::Panel, 0x784212, "dirt"},
            {46, 32, Shape::Box, 0xF4D03F, "brush"}};
}

std::vector<Frame> cards() {
    std::vector<Frame> f = {{640, 480, Shape::Panel, 0x196F3D, ""}};
    // The panel is frame 0, so the card labelled n is frame n; the "?" card follows as frame 17.
    for (int k = 0; k < 16; ++k) f.push_back({64, 88, Shape::Box, kCardColours[k], std::to_string(k + 1)});
    f.push_back({64, 88, Shape::Box, 0x884EA0, "?"});
    return f;
}

std::vector<Frame> hexes() {
    std::vector<Frame> f = {{640, 480, Shape::Panel, 0x283747, "minigame09 hex board"},
                            {434, 60, Shape::Box, 0x229954, "solved"}};
    const char* needs[3] = {"1", "4", "6"};
    const uint32_t looks[3] = {0xC0392B, 0x27AE60, 0x2874A6};  // fewer, exact, more
    // Frame number is 2 + n * 3 + s: need "4" (n = 1) with the exact look (s = 1) is frame 6.
    for (int n = 0; n < 3; ++n)
        for (int s = 0; s < 3; ++s) f.push_back({92, 80, Shape::Hex, looks[s], needs[n]});
    f.push_back({94, 84, Shape::Outline, 0xF7DC6F, ""});  // 11 selection marker
    return f;
}

std::vector<Frame> lights() {
    // Zone sprites 3..8 belong to zones 4, 2, 3, 5, 1, 0 (the order of pressing).
    const uint32_t zoneOfFrame[6] = {4, 2, 3, 5, 1, 0};
    const uint32_t zoneColours[6] = {0xEAFF00, 0xD800FF, 0x0CFF00, 0xFFAE00, 0x000CFF, 0xFF0000};
    std::vector<Frame> f = {{640, 480, Shape::Panel, 0x1B2631, "minigame11 lights"},
                            {376, 312, Shape::Box, 0x28B463, "solved"},
                            {60, 60, Shape::Disc, 0xFFFFFF, ""}};
    for (uint32_t z : zoneOfFrame) f.push_back({44, 110, Shape::Box, zoneColours[z], std::to_string(z + 1)});
    // The alpha climbs from 0.2 to 0.9 over eleven frames; the discs after it climb from 0.1 to
    // 0.9.
    for (int i = 0; i < 11; ++i)
        f.push_back({200, 200, Shape::Ring, 0xFFFFFF, "", 0.2 + 0.07 * i});  // 9..19 press glow
    for (int i = 0; i < 11; ++i)
        f.push_back({300, 300, Shape::Disc, 0xFFFFFF, "", 0.1 + 0.08 * i});  // 20..30 press colour
    f.push_back({216, 60, Shape::Box, 0xC0392B, "wrong"});
    // Same order as the boxes above, so the outline for the box in frame n is n + 29. It is 5
    // pixels larger on each side.
    for (uint32_t z : zoneOfFrame) f.push_back({54, 120, Shape::Outline, zoneColours[z], ""});  // 32..37
    return f;
}

std::vector<Frame> paint() {
    std::vector<Frame> f = {{640, 480, Shape::Panel, 0xD5D8DC, "minigame12 paint"}};
    // Starts at 1 so that the label equals the frame number, the panel being frame 0.
    for (int r = 1; r <= 19; ++r) f.push_back({48, 27, Shape::Box, 0xFFFFFF, std::to_string(r)});
    f.push_back({24, 24, Shape::Disc, 0xFFFFFF, ""});  // 20 held colour
    const uint32_t pots[5] = {0x5D70BE, 0x5CBD67, 0xCB5244, 0xFFFFFF, 0xD9BB40};
    for (uint32_t c : pots) f.push_back({24, 24, Shape::Disc, c, ""});
    // Pots are frames 21 to 25 and rings 26 to 30, so a pot's ring is 5 frames on, with 5 pixels
    // to spare around it.
    for (int i = 0; i < 5; ++i) f.push_back({34, 34, Shape::Ring, 0xF7DC6F, ""});
    f.push_back({518, 20, Shape::Box, 0x58D68D, ""});  // 31 progress bar
    return f;
}

}  // namespace

bool drawPuzzleBoards(std::vector<PictureFile>* out, std::string* error) {
    const struct {
        // The name becomes the base of both file names, without an extension.
        const char* name;
        std::function<std::vector<Frame>()> frames;
    } atlases[] = {
        {"minigame04", gauge}, {"minigame05", tunes}, {"minigame06", wipe},   {"minigame08", cards},
        {"minigame09", hexes}, {"minigame11", lights}, {"minigame12", paint},
        {"minigame05_action",
         [] {
             return std::vector<Frame>{{160, 50, Shape::Box, 0x2874A6, "action"},
                                       {160, 50, Shape::Box, 0x3498DB, "action"},
                                       {160, 50, Shape::Box, 0x1B4F72, "action"},
                                       {160, 50, Shape::Box, 0x566573, "action"}};
         }},
    };
    // Stops at the first atlas that fails; those written before it stay in the output list.
    for (const auto& a : atlases)
        if (!writeAtlas(a.name, a.frames(), out, error)) return false;
    return true;
}

std::vector<PictureFile> puzzleTunes() {
    constexpr int kRate = 22050;
    // Each round's tune: its own notes at its own pitch, a quarter second each.
    const std::vector<double> melodies[3] = {
        {261.63, 329.63, 392.0, 523.25},
        {440.0, 392.0, 349.23, 293.66, 261.63},
        {587.33, 698.46, 587.33, 880.0, 783.99, 987.77},
    };
    std::vector<PictureFile> out;
    for (int t = 0; t < 3; ++t) {
        std::string pcm;
        // Integer division gives 5512 samples, just under a quarter second, so four notes last
        // almost exactly one second.
        const int step = kRate / 4;
        for (size_t n = 0; n < melodies[t].size(); ++n)
            for (int i = 0; i < step; ++i) {
                // Time restarts with each note, so its wave and its fade both begin afresh.
                const double s = static_cast<double>(i) / kRate;
                // The note swells in over the first 5 ms (s * 200 reaches 1 at 0.005), which
                // avoids a click at its start. The decay then brings it down to exp(-1.5), about
                // 0.22 of full strength, by its end.
                const double v = 0.4 * std::sin(2 * M_PI * melodies[t][n] * s) * std::min(1.0, s * 200.0) *
                                 std::exp(-s * 6.0);
                const auto sample = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
                // Samples are stored as 16-bit values, low byte first, in a single channel.
                pcm += static_cast<char>(sample & 0xFF);
                pcm += static_cast<char>((sample >> 8) & 0xFF);
            }
        // The tunes are numbered from 1, giving "1_0.ogg" to "3_0.ogg".
        out.push_back({std::to_string(t + 1) + "_0.ogg", fixtures::oggVorbisFile(pcm, 1, kRate, 0.4f)});
    }
    return out;
}

}  // namespace samplegen
