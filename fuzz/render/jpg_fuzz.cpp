/*
 * Feeds arbitrary bytes to the JPG reader through the shared image harness, keeping one reader
 * throughout.
 */
#include "engine/video/jpg_image_reader.h"
#include "fuzz/render/image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static JPGImageReader reader;
    FuzzImageReader(reader, "fuzz.jpg", data, size);
    return 0;
}
