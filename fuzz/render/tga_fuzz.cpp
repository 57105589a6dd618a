/*
 * Feeds arbitrary bytes to the TGA reader through the shared image harness, with one reader kept
 * for all inputs.
 */
#include "engine/video/tga_image_reader.h"
#include "fuzz/render/image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zephra::video::TGAImageReader reader;
    FuzzImageReader(reader, "fuzz.tga", data, size);
    return 0;
}
