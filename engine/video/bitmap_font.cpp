/*
 * Turns a glyph list and a texture atlas into fonts that map each 16-bit character directly to an
 * atlas frame, and shares them by name. A request looks in one global table first and builds the
 * font only on a miss, storing it only when the build succeeds. The table owns its fonts: emptying
 * it, or unloading a font's glyph list file, deletes them and invalidates pointers handed out
 * earlier.
 */
#include "engine/video/bitmap_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/engine_string.h"
#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"

namespace {

// 1022 bytes are 511 UTF-16 units, which with the terminator fill the 512-element list in
// LoadBitmapFont.
constexpr uint32_t kMaxGlyphListBytes = 1022;

FontTable gFonts;
// The missing fonts already reported; past this many names a missing one is reported at every
// request, so what a run of broken files names cannot grow the set without end.
constexpr size_t kRememberedMissingFonts = 64;
std::unordered_set<std::string> gReportedMissing;

struct GlyphPair {
    char16_t character;
    uint32_t frame;
};

// Reads the glyph list: at most 511 characters, always terminated inside the buffer.
bool readGlyphList(const char* name, char16_t* out, uint32_t capacity) {
    EngineString symName(name);
    symName.PathReplaceExtension("sym");
    zephra::filesystem::File* file = zephra::filesystem::openFile(symName.c_str());
    if (!file) return false;
    // A file that was already open is left open for its other user; only one opened here is closed
    // again.
    bool wasOpen = file->isOpen();
    if (!wasOpen && !file->open()) return false;
    bool ok = file->seek(0);
    uint32_t bytes = std::min(file->size(), kMaxGlyphListBytes);
    uint8_t raw[kMaxGlyphListBytes];
    if (ok) {
        zephra::filesystem::BoundedReader reader(file);
        ok = reader.readBytes(raw, bytes);
    }
    if (!wasOpen) file->close();
    if (!ok) return false;
    // An odd trailing byte is dropped: 7 bytes give 3 characters.
    uint32_t count = std::min(bytes / 2, capacity - 1);
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    out[count] = 0;
    return true;
}

}  // namespace

FileUnloadCallback FileUnloadCallbacks[4] = {};

// Zero is a valid frame index, so unmapped characters need the separate marker.
BitmapFont::BitmapFont() { std::fill(std::begin(map), std::end(map), kNoFrame); }

BitmapFont::~BitmapFont() { delete atlas; }

uint32_t BitmapFont::glyphWidth(char16_t c) const {
    int32_t f = frameOf(c);
    if (f < 0 || !atlas || static_cast<uint32_t>(f) >= atlas->frameCount()) return averageWidth;
    return static_cast<uint32_t>(atlas->frame(static_cast<uint32_t>(f)).width());
}

FontTable& GetFontTable() { return gFonts; }

// Builds a font without entering it in the table, so the caller owns the result.
BitmapFont* LoadBitmapFont(const char* name) {
    if (!name) return nullptr;
    char16_t list[kMaxGlyphListBytes / 2 + 1];
    if (!readGlyphList(name, list, sizeof list / sizeof list[0])) return nullptr;

    zephra::video::AtlasFrameNames names;
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::load(name, &names);
    if (!atlas) return nullptr;
    // Every failure between here and the creation of the font must go through this, as nothing
    // else owns the atlas yet.
    auto fail = [&]() -> BitmapFont* {
        delete atlas;
        return nullptr;
    };
    if (names.block.empty()) return fail();
    const uint32_t frameCount = atlas->frameCount();

    // Groups and the characters listed in them.
    uint32_t groups = 0, listed = 0;
    // A run of spaces separates groups only once: "AB  C" has 2 groups and 3 listed characters.
    bool inGroup = false;
    for (const char16_t* c = list; *c; ++c) {
        if (*c == u' ') {
            inGroup = false;
            continue;
        }
        if (!inGroup) ++groups;
        inGroup = true;
        ++listed;
    }
    // An empty list must stop here, since pairs[0] and the division by pairs.size() below need at
    // least one character.
    if (listed == 0 || groups > frameCount) return fail();

    // Every frame must be named with a group number below the frame count.
    std::vector<uint32_t> groupOfFrame(frameCount);
    for (uint32_t f = 0; f < frameCount; ++f) {
        if (f >= names.names.size() || !names.names[f]) return fail();
        char digits[64];
        std::memcpy(digits, names.names[f], 63);
        digits[63] = 0;
        // A name that doesn't start with a number yields 0 and so counts as group 0.
        long group = std::atol(digits);
        if (group < 0 || static_cast<unsigned long>(group) >= frameCount) return fail();
        groupOfFrame[f] = static_cast<uint32_t>(group);
    }

    std::vector<GlyphPair> pairs;
    pairs.reserve(listed);
    uint32_t group = 0;
    inGroup = false;
    for (const char16_t* c = list; *c; ++c) {
        if (*c == u' ') {
            if (inGroup) ++group;
            inGroup = false;
            continue;
        }
        inGroup = true;
        // The position found is the frame index, and the first of several frames with the same
        // number wins. With frames named "1" and "0", group 0 is drawn with frame 1.
        auto it = std::find(groupOfFrame.begin(), groupOfFrame.end(), group);
        if (it == groupOfFrame.end()) return fail();
        pairs.push_back({*c, static_cast<uint32_t>(it - groupOfFrame.begin())});
    }
    // After sorting, pairs[0] is the lowest character code, whose frame sets the line height.
    // Stability keeps repeated characters in list order, so the last one listed decides the map
    // entry.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const GlyphPair& a, const GlyphPair& b) { return a.character < b.character; });

    auto* font = new BitmapFont();
    font->atlas = atlas;
    font->name.assign(name);
    font->lineHeight = static_cast<uint32_t>(atlas->frame(pairs[0].frame).height());
    uint64_t widths = 0;
    for (const GlyphPair& p : pairs) {
        font->map[p.character] = static_cast<uint16_t>(p.frame);
        widths += static_cast<uint32_t>(atlas->frame(p.frame).width());
    }
    // Three quarters of the mean width: 10, 20 and 30 give 3 * 60 / 12 = 15.
    font->averageWidth = static_cast<uint32_t>(3 * widths / (4 * uint64_t(pairs.size())));
    return font;
}

BitmapFont* getFont(const char* name) {
    if (!name) return nullptr;
    // The table is keyed by the font's own (fixed-length) name.
    FixedString<32> key(name);
    if (FontTable::Node* node = gFonts.find(key.c_str())) return node->value;
    BitmapFont* font = LoadBitmapFont(name);
    if (!font) return nullptr;
    gFonts.insert(font->name.c_str(), font);
    return font;
}

BitmapFont* getFontFor(const char* name, const char* user) {
    BitmapFont* font = getFont(name);
    // The null test must come before count, which builds a std::string from the name.
    if (font || !name || gReportedMissing.count(name)) return font;
    if (gReportedMissing.size() < kRememberedMissingFonts) gReportedMissing.insert(name);
    ReportError("getFont", name, user);
    return font;
}

void releaseAllFonts() {
    gReportedMissing.clear();
    // Pointers are gathered first so the table is already empty when the fonts are deleted.
    std::vector<BitmapFont*> fonts;
    gFonts.forEach([&](FontTable::Node* node) { fonts.push_back(node->value); });
    gFonts.clear();
    for (BitmapFont* font : fonts) delete font;
    for (FileUnloadCallback& slot : FileUnloadCallbacks)
        if (slot == &onFontFileUnloaded) slot = nullptr;
}

// Repeated calls occupy one slot; with all four taken by others, nothing is registered.
// releaseAllFonts frees the slot, so call this again afterwards.
void registerFontUnloadCallback() {
    for (FileUnloadCallback slot : FileUnloadCallbacks)
        if (slot == &onFontFileUnloaded) return;
    for (FileUnloadCallback& slot : FileUnloadCallbacks) {
        if (!slot) {
            slot = &onFontFileUnloaded;
            return;
        }
    }
}

void onFontFileUnloaded(zephra::filesystem::File* file) {
    if (!file || std::strcmp(file->name().PathExtension(), "sym") != 0) return;
    EngineString fontName = file->name().PathStripExtension();
    FontTable::Node* node = gFonts.find(fontName.c_str());
    if (!node) return;
    // The pointer is taken before remove, after which the node must not be used.
    BitmapFont* font = node->value;
    gFonts.remove(fontName.c_str());
    delete font;
}
