// A glyph list of any bytes over a fixed font atlas; a font that loads lays the same
// bytes out as text in every line mode.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/bitmap_font.h"
#include "engine/video/text_object.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zephra::video::TGAImageReader tga;
    // The font atlas and its image are built once; only the glyph list changes with the input.
    static fixtures::MemoryProvider* files = [] {
        ImageReaderTable::add(&tga);
        auto* p = new fixtures::MemoryProvider();
        fixtures::AtlasFile atlas;
        // Frames start 8 pixels apart and are 4 to 11 wide, so the later ones overlap and the
        // last, from 56 to 67, passes the 64-pixel image. The names run 0 to 5 and then repeat 0
        // and 1.
        for (uint16_t i = 0; i < 8; ++i) {
            atlas.frames.push_back({uint16_t(i * 8), 0, uint16_t(4 + i), 16});
            atlas.names.push_back(std::to_string(i % 6));
        }
        p->add("f.dat", fixtures::writeAtlas(atlas));
        p->add("f.tga", fixtures::writeTga(fixtures::patternTga(64, 16, 32, false, true)));
        return p;
    }();
    files->add("f.sym", std::string(reinterpret_cast<const char*>(data), size));
    BitmapFont* font = LoadBitmapFont("f");
    if (!font) return 0;
    // One unit more than the pairs need stays zero and ends the text: 5 input bytes give 2 units,
    // the odd byte is dropped, and the third unit is the end.
    std::vector<char16_t> text(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2) text[i / 2] = char16_t(data[i] | data[i + 1] << 8);
    TextObject* object = new TextObject(font);
    object->setSize(0.05f, 0.05f);
    for (uint32_t mode = 0; mode < 3; ++mode) {
        object->setLineMode(mode);
        object->setAlignment(mode);
        object->setText(text.data());
        object->layout();
    }
    // The text object was made with a pointer to the font, so it is let go first.
    object->release();
    delete font;
    return 0;
}
