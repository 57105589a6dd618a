// An atlas file of any bytes beside a small image; every animation it names is played.
#include <cstdint>
#include <string>

#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zephra::video::TGAImageReader tga;
    // The reader and the 16 by 16 image are set up once, on the first input; after that only the
    // atlas file differs from run to run.
    static fixtures::MemoryProvider* files = [] {
        ImageReaderTable::add(&tga);
        auto* p = new fixtures::MemoryProvider();
        p->add("a.tga", fixtures::writeTga(fixtures::patternTga(16, 16, 32, false, true)));
        return p;
    }();
    files->add("a.dat", std::string(reinterpret_cast<const char*>(data), size));
    zephra::video::AtlasFrameNames names;
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::load("a", &names);
    if (!atlas) return 0;
    zephra::video::Sprite sprite(atlas);
    for (uint32_t i = 0; i < atlas->animationCount(); ++i) {
        // Animations at even places pass true as the last argument and those at odd places false,
        // so an atlas with two or more tries both.
        if (sprite.playAnimation(atlas->animation(i).name, 12.0f, i % 2 == 0)) {
            for (int k = 0; k < 4; ++k) sprite.update(0.07f);
        }
    }
    // Frame names are tried as animation names too, which may match nothing. Slots in the list can
    // be null and are skipped.
    for (const char* name : names.names)
        if (name) sprite.playAnimation(name, 10.0f, false);
    delete atlas;
    return 0;
}
