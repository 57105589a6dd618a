#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/core/str_hash_table.h"
#include "engine/filesystem/file.h"
#include "engine/video/texture_atlas.h"

// A font of glyph images: an atlas whose frames are named by group number, and a glyph
// list (the font name with "sym", UTF-16LE) whose n-th space-separated group of
// characters is drawn with the frame named n. Authored for 1280 x 1024.
struct BitmapFont {
    static constexpr uint16_t kNoFrame = 0xFFFF;

    BitmapFont();
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // The atlas frame of a character, or -1.
    int32_t frameOf(char16_t c) const { return map[c] == kNoFrame ? -1 : map[c]; }
    // A character's width in authored pixels (the average width when it has no frame).
    uint32_t glyphWidth(char16_t c) const;

    FixedString<32> name;
    uint32_t lineHeight = 0;
    uint32_t averageWidth = 0;
    uint16_t map[65536];
    zephra::video::TextureAtlas* atlas = nullptr;
};

using FontTable = StrHashTable<BitmapFont*, 16>;
FontTable& GetFontTable();

// The shared font of a name, loaded on first request; null when it can't be built.
BitmapFont* getFont(const char* name);
// getFont for a user of the font (a window file, a game object): a font that can't be
// built is reported with its name and that user, once per name until the table is next
// emptied, so a window of sixteen texts in a missing font says so once.
BitmapFont* getFontFor(const char* name, const char* user);
BitmapFont* LoadBitmapFont(const char* name);
// Also forgets which missing fonts were reported.
void releaseAllFonts();

using FileUnloadCallback = void (*)(zephra::filesystem::File* file);
extern FileUnloadCallback FileUnloadCallbacks[4];
void registerFontUnloadCallback();
void onFontFileUnloaded(zephra::filesystem::File* file);
