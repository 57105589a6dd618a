#pragma once
// A font made with the fixture writers: one 20 x 32 frame per character of kFontChars,
// frames named by their group number, over a white image.
#include <string>

#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/memory_file.h"
#include "tests/render/render_fixture.h"

constexpr char16_t kFontChars[] = u"abcdefghijklmnopqrstuvwxyz^0123456789";

inline void addTestFont(fixtures::MemoryProvider& files, const std::string& name, uint16_t glyphWidth = 20,
                        uint16_t glyphHeight = 32) {
    fixtures::AtlasFile atlas;
    std::u16string list;
    const size_t n = std::char_traits<char16_t>::length(kFontChars);
    for (size_t i = 0; i < n; ++i) {
        atlas.frames.push_back({uint16_t(i * glyphWidth), 0, glyphWidth, glyphHeight});
        atlas.names.push_back(std::to_string(i));
        if (i) list += u' ';
        list += kFontChars[i];
    }
    files.add(name + ".dat", fixtures::writeAtlas(atlas));
    files.add(name + ".sym", fixtures::writeGlyphList(list));
    files.add(name + ".tga", solidTga(uint32_t(n * glyphWidth), glyphHeight, 0xFFFFFFFF));
}
