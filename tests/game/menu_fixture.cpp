/*
 * Writes the files the menu tests run on into a test data folder: window files compiled from the
 * text sources below, a string table, a script and, on request, atlases and a glyph font painted
 * in code. writeMenuData is the entry point, and the other writers are its helpers. An atlas frame
 * table and its picture come from one list of rectangles, so the two agree. namePlayers works on
 * the running application's profiles instead of on files, so the application must already have
 * started.
 */
#include "tests/game/menu_fixture.h"

#include <algorithm>
#include <iterator>

#include "game/app/cgame_app.h"
#include "game/app/player_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/window_source.h"

namespace menutest {

namespace {

// Text buttons: white, yellow under the mouse, grey when disabled.
#define BUTTON_LOOK " font=menu_font colour=FFFFFFFF hovercolour=FFFFFF00 pressedcolour=FFFF8000 disabledcolour=FF606060 align=2"

// BUTTON_LOOK is pasted between raw string pieces by literal concatenation, and its leading space
// separates it from the attribute before it. A rect is x, y, width and height as fractions of the
// 1024 x 768 client area. The click points in the header repeat these numbers by hand: btn_play
// has its centre at 0.5, 0.325, which gives 512, 250. Move a button here and its point must move
// too.
const char kTitleSource[] = R"(version 1
text       $(MENU_WELCOME)    rect=0.3,0.2,0.4,0.05 font=menu_font align=2
textbutton btn_play           rect=0.4,0.3,0.2,0.05 text="play")" BUTTON_LOOK R"(
textbutton btn_change_player  rect=0.4,0.4,0.2,0.05 text="players")" BUTTON_LOOK R"(
textbutton btn_options        rect=0.4,0.5,0.2,0.05 text="options")" BUTTON_LOOK R"(
textbutton btn_credits        rect=0.4,0.6,0.2,0.05 text="credits")" BUTTON_LOOK R"(
textbutton btn_exit           rect=0.4,0.7,0.2,0.05 text="exit")" BUTTON_LOOK R"(
)";

const char kPlayersSource[] = R"(version 1
image      back               rect=0.15,0.08,0.7,0.78 atlas=menu_controls frame=5
text       $(PLAYERS)         rect=0.3,0.1,0.4,0.05 font=menu_font align=2
textbutton player1            rect=0.3,0.2,0.4,0.05)" BUTTON_LOOK R"(
textbutton player2            rect=0.3,0.27,0.4,0.05)" BUTTON_LOOK R"(
textbutton player3            rect=0.3,0.34,0.4,0.05)" BUTTON_LOOK R"(
textbutton player4            rect=0.3,0.41,0.4,0.05)" BUTTON_LOOK R"(
textbutton player5            rect=0.3,0.48,0.4,0.05)" BUTTON_LOOK R"(
textbutton player6            rect=0.3,0.55,0.4,0.05)" BUTTON_LOOK R"(
textbutton btn_new_user       rect=0.175,0.75,0.15,0.05 text="new")" BUTTON_LOOK R"(
textbutton btn_delete_user    rect=0.425,0.75,0.15,0.05 text="delete")" BUTTON_LOOK R"(
textbutton btn_close          rect=0.675,0.75,0.15,0.05 text="close")" BUTTON_LOOK R"(
)";

const char kNewPlayerSource[] = R"(version 1
image      back               rect=0.25,0.35,0.5,0.45 atlas=menu_controls frame=6
text       $(TEXT)            rect=0.3,0.4,0.4,0.05 font=menu_font align=2
text       user_name          rect=0.3,0.5,0.4,0.05 font=menu_font align=2 colour=FF80FF80
textbutton btn_ok             rect=0.3,0.875,0.15,0.05 text="ok")" BUTTON_LOOK R"(
textbutton btn_cancel         rect=0.55,0.875,0.15,0.05 text="cancel")" BUTTON_LOOK R"(
)";

const char kCreditsSource[] = R"(version 1
text       $(TITLE)           rect=0.3,0.2,0.4,0.05 font=menu_font align=2
text       $(CREDITS_1)       rect=0.2,0.3,0.6,0.1 font=menu_font align=2
text       $(CREDITS_2)       rect=0.2,0.45,0.6,0.1 font=menu_font align=2
textbutton btn_ok             rect=0.4,0.7,0.2,0.05 text="ok")" BUTTON_LOOK R"(
)";

const char kDifficultySource[] = R"(version 1
text       $(SELECT_DIFFICULTY) rect=0.3,0.2,0.4,0.05 font=menu_font align=2
checkbox   easy               rect=0.3,0.4,0.15,0.05 atlas=menu_controls frames=0,1,2 box=0,0,0.3,1 label=0.3,0,0.7,1
text       $(EASY)            rect=0.3,0.47,0.15,0.05 font=menu_font align=2
checkbox   hard               rect=0.55,0.4,0.15,0.05 atlas=menu_controls frames=0,1,2 box=0,0,0.3,1 label=0.3,0,0.7,1
text       $(HARD)            rect=0.55,0.47,0.15,0.05 font=menu_font align=2
text       $(TEXT)            rect=0.2,0.53,0.6,0.05 font=menu_font align=2
textbutton btn_ok             rect=0.3,0.6,0.15,0.05 text="ok")" BUTTON_LOOK R"(
textbutton btn_close          rect=0.55,0.6,0.15,0.05 text="close")" BUTTON_LOOK R"(
)";

// Both sliders run from 0.25 to 0.75 of the width, x 256 to 768, which is the span the header's
// 256 + 512 v relies on. All four thumb states use frame 4. The checkboxes here give the whole
// rect to the box and leave the label no width, as the caption is a text item of its own beside
// it.
const char kGameMenuSource[] = R"(version 1
image      back               rect=0.2,0.1,0.6,0.8 atlas=menu_controls frame=5
text       $(SOUND)           rect=0.05,0.2,0.2,0.05 font=menu_font
slider     sound_volume       rect=0.25,0.2,0.5,0.05 atlas=menu_controls trackframe=3 thumbframes=4,4,4,4 track=0,0,1,1 thumb=0.05,1 step=0.1
text       $(MUSIC)           rect=0.05,0.3,0.2,0.05 font=menu_font
slider     music_volume       rect=0.25,0.3,0.5,0.05 atlas=menu_controls trackframe=3 thumbframes=4,4,4,4 track=0,0,1,1 thumb=0.05,1 step=0.1
checkbox   full_screen        rect=0.3,0.4,0.1,0.05 atlas=menu_controls frames=0,1,2 box=0,0,1,1 label=1,0,0,1
text       $(FULL_SCREEN)     rect=0.42,0.4,0.3,0.05 font=menu_font
checkbox   game_cursor        rect=0.3,0.5,0.1,0.05 atlas=menu_controls frames=0,1,2 box=0,0,1,1 label=1,0,0,1
text       $(GAME_CURSOR)     rect=0.42,0.5,0.3,0.05 font=menu_font
textbutton btn_difficult      rect=0.3,0.7,0.15,0.05 text="difficulty")" BUTTON_LOOK R"(
textbutton btn_close          rect=0.55,0.7,0.15,0.05 text="close")" BUTTON_LOOK R"(
textbutton btn_mainmenu       rect=0.4,0.8,0.2,0.05 text="main menu")" BUTTON_LOOK R"(
)";

#undef BUTTON_LOOK

// A source that fails to compile marks the test as failed with the compiler's message, but the run
// goes on and whatever bytes there are get returned. The fatal gtest macros would not build here,
// because they need a function returning void.
std::string compiled(const char* source) {
    std::string bytes, error;
    if (!fixtures::compileWindowSource(source, &bytes, &error)) ADD_FAILURE() << error;
    return bytes;
}

// A 32-bit picture filled by a colour function of the pixel.
template <class Colour>
std::string tga(uint32_t width, uint32_t height, Colour colourAt) {
    fixtures::TgaImage image;
    image.width = width;
    image.height = height;
    image.rle = true;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t argb = colourAt(x, y);
            // Lowest byte first turns an ARGB value into the blue, green, red, alpha order of a
            // 32-bit TGA: 0xFFC0392B is stored as 2B, 39, C0, FF.
            for (int k = 0; k < 4; ++k) image.pixels.push_back(static_cast<uint8_t>(argb >> (8 * k)));
        }
    return fixtures::writeTga(image);
}

// A rectangle in texture pixels with its fill colour; the right and bottom edges are exclusive, so
// neighbours can touch without sharing a pixel.
struct Rect {
    uint32_t x, y, w, h, argb;
};

// Rectangles of colour on transparent; the last that covers a pixel wins.
std::string rectsTga(uint32_t width, uint32_t height, const std::vector<Rect>& rects) {
    return tga(width, height, [&](uint32_t x, uint32_t y) {
        uint32_t argb = 0;
        for (const Rect& r : rects)
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) argb = r.argb;
        return argb;
    });
}

// The position in the list is the frame number the windows and the game refer to, so inserting an
// entry renumbers those after it. The colour goes only into the picture. The casts are needed
// because braces refuse to narrow 32 bits to 16.
void writeAtlas(fixtures::GameDataFolder& data, const std::string& name, uint32_t width, uint32_t height,
                const std::vector<Rect>& frames) {
    fixtures::AtlasFile atlas;
    for (const Rect& r : frames)
        atlas.frames.push_back({static_cast<uint16_t>(r.x), static_cast<uint16_t>(r.y), static_cast<uint16_t>(r.w),
                                static_cast<uint16_t>(r.h)});
    data.write(name + ".dat", fixtures::writeAtlas(atlas));
    data.write(name + ".tga", rectsTga(width, height, frames));
}

// The backdrop fills the top of a 1024 x 1024 texture, eight coloured pictures and the
// ornament share the rest; frames 9 to 38 are small fillers.
void writeMenuAtlases(fixtures::GameDataFolder& data) {
    std::vector<Rect> frames{{0, 0, 1024, 768, 0xFF202848}};
    const uint32_t colours[8] = {0xFFC0392B, 0xFF27AE60, 0xFF2980B9, 0xFFF1C40F,
                                 0xFF8E44AD, 0xFF16A085, 0xFFD35400, 0xFFECF0F1};
    for (uint32_t i = 0; i < 8; ++i) frames.push_back({i * 128, 768, 128, 96, colours[i]});
    // These fillers hold the numbers 9 to 38 so that the ornament pushed next becomes frame 39.
    // They sit at y 880 to 895, clear of the pictures that end at 863 and of the ornament that
    // starts at 912.
    for (uint32_t i = 9; i < 39; ++i) frames.push_back({(i - 9) * 16, 880, 16, 16, 0xFF404040});
    frames.push_back({0, 912, 770, 64, 0xC0B08040});
    writeAtlas(data, "nl_menu", 1024, 1024, frames);

    std::vector<Rect> small;
    // Three rows of eight fill the left 64 x 24 pixels, for instance frame 10 at x 16, y 8. The
    // gold square that follows is therefore frame 24 and starts at x 64, just beside them.
    for (uint32_t i = 0; i < 24; ++i) small.push_back({(i % 8) * 8, (i / 8) * 8, 8, 8, 0xFF808080});
    small.push_back({64, 0, 40, 40, 0xA0FFD700});
    writeAtlas(data, "nl_menu2", 128, 64, small);

    // Box unchecked, checked, disabled; slider track and thumb; two panels.
    writeAtlas(data, "menu_controls", 256, 64,
               {{0, 0, 16, 16, 0xFF909090}, {16, 0, 16, 16, 0xFF40E040}, {32, 0, 16, 16, 0xFF404040},
                {48, 0, 64, 8, 0xFF5060A0}, {112, 0, 8, 16, 0xFFE0E0F0}, {128, 0, 64, 64, 0xE0182030},
                {192, 0, 64, 64, 0xF0303850}});
}

// Every character of the names and labels a test types or shows, one 12 x 20 glyph each;
// glyph i is a box with a bar at height i % 8, so words of the same length differ.
void writeMenuFont(fixtures::GameDataFolder& data) {
    // There are 42 characters, giving a strip of 504 x 20 pixels. Capitals and the space have no
    // glyph, so a new label needs lower case or an addition here. The order ties together the
    // frame, the list entry and the drawn glyph.
    const std::u16string chars = u"abcdefghijklmnopqrstuvwxyz0123456789.,!?_'";
    const uint16_t gw = 12, gh = 20;
    fixtures::AtlasFile atlas;
    std::u16string list;
    for (size_t i = 0; i < chars.size(); ++i) {
        atlas.frames.push_back({static_cast<uint16_t>(i * gw), 0, gw, gh});
        atlas.names.push_back(std::to_string(i));
        if (i) list += u' ';
        list += chars[i];
    }
    data.write("menu_font.dat", fixtures::writeAtlas(atlas));
    data.write("menu_font.sym", fixtures::writeGlyphList(list));
    data.write("menu_font.tga", tga(static_cast<uint32_t>(chars.size() * gw), gh, [&](uint32_t x, uint32_t y) {
                   const uint32_t i = x / gw, gx = x % gw;
                   const bool edge = gx == 1 || gx == gw - 2 || y == 1 || y == gh - 2;
                   // The bar is two pixels thick and moves down by two per step: glyph 0 has it in
                   // rows 3 and 4, glyph 7 in rows 17 and 18, where it meets the lower edge. The
                   // pattern repeats after eight, so "a" and "i" look the same.
                   const bool bar = y >= 3 + (i % 8) * 2 && y < 5 + (i % 8) * 2 && gx > 1 && gx < gw - 2;
                   // Keeps the outermost pixels clear, since the edge test alone would run the top
                   // and bottom lines through columns 0 and 11 and join neighbouring glyphs.
                   const bool gap = gx == 0 || gx == gw - 1 || y == 0 || y == gh - 1;
                   return !gap && (edge || bar) ? 0xFFFFFFFFu : 0u;
               }));
}

}  // namespace

void writeMenuData(fixtures::GameDataFolder& data, bool pictures) {
    data.write("menu_title.wnd", compiled(kTitleSource));
    data.write("menu_change_player.wnd", compiled(kPlayersSource));
    data.write("menu_new_player.wnd", compiled(kNewPlayerSource));
    data.write("menu_credits.wnd", compiled(kCreditsSource));
    data.write("menu_select_difficult.wnd", compiled(kDifficultySource));
    data.write("game_menu.wnd", compiled(kGameMenuSource));

    // The menu texts are added to the default rows and the whole list is written in one call.
    std::vector<fixtures::StringsRow> rows = fixtures::GameDataFolder::defaultStrings();
    const std::vector<fixtures::StringsRow> menu = {
        {"menu_welcome", "welcome, $(PLAYER_NAME)!"},
        {"menu_players", "players"},
        {"mb_text_new_user", "your name?"},
        {"mb_credits_title", "credits"},
        {"mb_credits_1", "made by code"},
        {"mb_credits_2", "thanks"},
        {"menu_difficult", "difficulty"},
        {"menu_difficult_easy", "easy"},
        {"menu_difficult_hard", "hard"},
        {"menu_difficult_note", "choose"},
        {"menu_difficult_note_easy", "hints come fast"},
        {"menu_difficult_note_hard", "hints come slow"},
        {"mb_text_delete_user", "delete $(PLAYER_NAME)?"},
        {"menu_sound", "sound"},
        {"menu_music", "music"},
        {"menu_fullscreen", "full screen"},
        {"menu_gamecursor", "game cursor"},
    };
    rows.insert(rows.end(), menu.begin(), menu.end());
    data.writeStrings(rows);
    data.writeScript(kStartGameScript);
    // Tests that compare no pictures stop here, with windows, texts and script but none of the
    // atlases or the font.
    if (!pictures) return;
    writeMenuAtlases(data);
    writeMenuFont(data);
}

void namePlayers(std::initializer_list<const char16_t*> names) {
    // True only with exactly one profile. Then anna, ben and cleo rename the first record and add
    // two, making three profiles; with any other count each name is added as a new profile.
    bool first = CGameApp::GetPlayerCount() == 1;
    for (const char16_t* name : names) {
        if (first) {
            PlayerRecord& record = CGameApp::GetPlayers()[0];
            const std::u16string text(name);
            // Clears the whole field first, because the copy writes no terminator and the tail of
            // a longer old name would otherwise remain: "ben" over "player" would read "benyer".
            std::fill(std::begin(record.name), std::end(record.name), u'\0');
            std::copy(text.begin(), text.end(), record.name);
            record.changed = 1;
            first = false;
            continue;
        }
        CGameApp::AddPlayer(name);
    }
    // Runs after the additions, and also for an empty list, so the first profile ends up current.
    // A test that wants another one must select it after this call, as the golden test does.
    CGameApp::SetCurrentPlayer(0);
}

}  // namespace menutest
