#pragma once
#include "engine/video/image_reader.h"

namespace zephra::video {

// Truevision TGA: true-colour or grey, raw or run-length encoded, 8, 16, 24 or 32 bits.
// 8-bit pictures are alpha masks; 24-bit ones are widened to 32 bits, opaque.
class TGAImageReader : public IImageReader {
public:
    TGAImageReader();
    bool readHeader(filesystem::File* file, TextureDescription* description) override;
    void readPixels(filesystem::File* file, const TextureDescription& description, LockedLevels* levels,
                    uint32_t levelCount) override;
};

}  // namespace zephra::video
