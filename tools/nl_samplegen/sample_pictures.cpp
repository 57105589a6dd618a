/*
 * Paints the logos, loading screens and window pictures, each on a Canvas of its own, and adds the
 * encoded bytes to the logo or window list. Pictures cut into frames, or placed inside a larger
 * texture, get a .dat atlas with the same base name. A failed drawing is not noticed at once: its
 * empty bytes go into the list like any others. The pass at the end of drawSamplePictures finds
 * them, so both lists are already filled when it reports a failure.
 */
#include "tools/nl_samplegen/sample_pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"
#include "tools/nl_samplegen/sample_canvas.h"

namespace samplegen {

namespace {

// A full-screen JPEG sits in the middle of its 1024 x 1024 texture: its atlas names that part.
std::string fullScreenAtlas() {
    fixtures::AtlasFile atlas;
    // The 768 picture rows leave 256 of the texture's 1024, half above and half below, hence the
    // 128.
    atlas.frames.push_back({0, 128, 1024, 768});
    return fixtures::writeAtlas(atlas);
}

struct Logo {
    const char* file;
    uint32_t colour;
    const char* title;
    const char* subtitle;
};

// The index picks only the shape; any value other than 0 and 1 gets the square.
std::string drawLogo(const Logo& logo, int index) {
    Canvas c(512, 256);
    Rgb base = hex(logo.colour);
    c.verticalGradient(mix(base, kWhite, 0.15), mix(base, kBlack, 0.35));
    // A shape per logo: circle, diamond, square.
    c.colour(mix(base, kWhite, 0.55));
    cairo_t* cr = c.cr();
    if (index == 0) {
        cairo_arc(cr, 86, 128, 52, 0, 2 * M_PI);
    } else if (index == 1) {
        // The corners lie 56 pixels from (86, 128), the centre that the circle and the square
        // share.
        cairo_move_to(cr, 86, 72);
        cairo_line_to(cr, 142, 128);
        cairo_line_to(cr, 86, 184);
        cairo_line_to(cr, 30, 128);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, 40, 82, 92, 92);
    }
    cairo_fill(cr);
    c.label(logo.title, 320, 112, 40, kWhite);
    c.label(logo.subtitle, 320, 168, 22, mix(base, kWhite, 0.8), false);
    return c.jpeg();
}

// The file name has no extension, because both the .jpg and the .dat are named from it.
struct Screen {
    const char* file;
    uint32_t colour;
    const char* title;
    const char* window;
};

std::string drawLoadingScreen(const Screen& screen) {
    Canvas c(1024, 768);
    Rgb base = hex(screen.colour);
    c.verticalGradient(mix(base, kBlack, 0.2), mix(base, kBlack, 0.7));
    c.label(screen.title, 512, 330, 72, kWhite);
    // A bar that looks like progress, so the screen reads as a loading screen.
    c.colour(mix(base, kWhite, 0.3));
    c.roundedRect(262, 430, 500, 28, 14);
    cairo_fill(c.cr());
    c.colour(mix(base, kWhite, 0.8));
    // Starts 4 pixels inside the trough and fills 320 of the 492 pixels available there, about two
    // thirds.
    c.roundedRect(266, 434, 320, 20, 10);
    cairo_fill(c.cr());
    c.label(screen.window, 900, 740, 20, mix(base, kWhite, 0.7), false);
    return c.jpeg();
}

std::string drawFrame(int width, int height, double thickness, uint32_t colour, const char* text) {
    Canvas c(width, height);
    c.frame(thickness, hex(colour));
    // The label sits inside the top border: a thickness of 18 puts its centre at y 9 with size
    // 12.6.
    c.label(text, width / 2.0, thickness / 2.0, thickness * 0.7, kBlack);
    return c.tga();
}

// One button's states side by side: normal, hover, pressed, disabled.
void drawButtonStates(Canvas& c, int x0, int width, int height, uint32_t colour, const char* text) {
    const Rgb base = hex(colour);
    // The disabled state is plain grey whatever the button's colour, and its label is dimmed below
    // to match.
    const Rgb states[4] = {base, mix(base, kWhite, 0.35), mix(base, kBlack, 0.35), Rgb{0.5, 0.5, 0.5}};
    for (int s = 0; s < 4; ++s) {
        const double x = x0 + s * width;
        c.colour(states[s]);
        c.roundedRect(x + 2, 2, width - 4, height - 4, height / 4.0);
        cairo_fill(c.cr());
        c.label(text, x + width / 2.0, height / 2.0, height * 0.45, s == 3 ? Rgb{0.8, 0.8, 0.8} : kWhite);
    }
}

// Accepts empty bytes without complaint; the final check needs the entry to name the picture that
// failed.
void add(std::vector<PictureFile>* out, const std::string& name, std::string bytes) {
    out->push_back({name, std::move(bytes)});
}

}  // namespace

bool drawSamplePictures(std::vector<PictureFile>* logos, std::vector<PictureFile>* windows, std::string* error) {
    const Logo kLogos[] = {
        {"logo/logo_1.jpg", 0x1F3A93, "Nightloom", "logo 1 of 3"},
        {"logo/logo_2.jpg", 0xD35400, "Sample Data", "logo 2 of 3"},
        {"logo/logo_3.jpg", 0x1E8449, "Drawn by Code", "logo 3 of 3"},
    };
    for (int i = 0; i < 3; ++i) add(logos, kLogos[i].file, drawLogo(kLogos[i], i));

    const Screen kScreens[] = {
        {"loading_screen", 0x6C3483, "Loading", "loading_screen.wnd"},
        {"loading_screen_1", 0x117A65, "Loading the story", "loading_screen_1.wnd"},
        {"loading_screen_2", 0x922B21, "Loading the scene", "loading_screen_2.wnd"},
    };
    for (const Screen& s : kScreens) {
        add(windows, std::string(s.file) + ".jpg", drawLoadingScreen(s));
        add(windows, std::string(s.file) + ".dat", fullScreenAtlas());
    }

    add(windows, "close_up_frame.tga", drawFrame(640, 480, 18, 0xC9A227, "close_up.wnd"));
    add(windows, "mini_close_up_frame.tga", drawFrame(320, 240, 14, 0xAAB7B8, "mini_close_up.wnd"));
    {
        Canvas c(4 * 48, 48);
        drawButtonStates(c, 0, 48, 48, 0xC0392B, "X");
        add(windows, "close_button.tga", c.tga());
        add(windows, "close_button.dat", stripAtlas(4, 48, 48));
    }

    {
        Canvas c(1024, 768);
        c.verticalGradient(hex(0x34495E), hex(0x17202A));
        c.label("minigame.wnd", 512, 40, 28, hex(0xD6EAF8));
        // The shared window is drawn over the game's board: the board's place stays clear.
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_CLEAR);
        // The clear operator turns this area transparent, which is why the picture is saved as
        // TGA: JPEG has no alpha. The hole is centred across, (1024 - 640) / 2 = 192, and must be
        // cut after the gradient, or the gradient would cover it again.
        cairo_rectangle(c.cr(), 192, 83, 640, 480);
        cairo_fill(c.cr());
        // The operator stays set on the context, so anything drawn later would erase instead of
        // paint without this.
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_OVER);
        add(windows, "minigame_panel.tga", c.tga());
        add(windows, "minigame_panel.dat", stripAtlas(1, 1024, 768));
    }
    add(windows, "minigame_board.tga", drawFrame(640, 480, 12, 0x48C9B0, "game 640 x 480"));
    {
        // Skip, help, close and restart, four states each.
        const struct {
            const char* text;
            uint32_t colour;
        } buttons[] = {{"Skip", 0x2874A6}, {"Help", 0x7D3C98}, {"Close", 0xB03A2E}, {"Restart", 0x1E8449}};
        Canvas c(16 * 96, 40);
        // Frame number is b * 4 + state: "Close" (2) pressed (2) is frame 10, at x = 960.
        for (int b = 0; b < 4; ++b) drawButtonStates(c, b * 4 * 96, 96, 40, buttons[b].colour, buttons[b].text);
        add(windows, "minigame_buttons.tga", c.tga());
        add(windows, "minigame_buttons.dat", stripAtlas(16, 96, 40));
    }
    {
        Canvas c(400, 200);
        c.colour(hex(0xF7DC6F), 0.9);
        c.roundedRect(0, 0, 400, 200, 24);
        cairo_fill(c.cr());
        c.label("help", 200, 100, 48, hex(0x7E5109));
        add(windows, "minigame_help.tga", c.tga());
    }

    {
        Canvas c(512, 307);
        c.colour(hex(0x1B2631), 0.92);
        c.roundedRect(0, 0, 512, 307, 28);
        cairo_fill(c.cr());
        c.colour(hex(0x5DADE2));
        cairo_set_line_width(c.cr(), 4);
        // The 4-pixel line covers 2 to 6 pixels from the edge, so it lies wholly on the panel. The
        // radius is 4 less than the panel's, which keeps the two curves parallel.
        c.roundedRect(4, 4, 504, 299, 24);
        cairo_stroke(c.cr());
        c.label("messagebox.wnd", 256, 24, 14, hex(0x5DADE2), false);
        add(windows, "mb_back.tga", c.tga());
    }
    {
        // OK, yes and no, four states each (frames 0-3, 4-7, 8-11).
        Canvas c(12 * 96, 40);
        drawButtonStates(c, 0, 96, 40, 0x2E86C1, "OK");
        drawButtonStates(c, 4 * 96, 96, 40, 0x229954, "Yes");
        drawButtonStates(c, 8 * 96, 96, 40, 0xCB4335, "No");
        add(windows, "mb_button.tga", c.tga());
        add(windows, "mb_button.dat", stripAtlas(12, 96, 40));
    }

    // Goes through the whole lists, so an empty entry that the caller had put there before also
    // counts as a failure. Only the first one found is named.
    for (const auto* list : {logos, windows})
        for (const PictureFile& f : *list)
            if (f.bytes.empty()) {
                *error = "can't draw " + f.name;
                return false;
            }
    return true;
}

}  // namespace samplegen
