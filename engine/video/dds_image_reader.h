#pragma once
#include "engine/video/image_reader.h"

namespace zephra::video {

// DirectDraw Surface: DXT1, DXT3, DXT5 or one of the plain layouts, with mip levels.
class DDSImageReader : public IImageReader {
public:
    DDSImageReader();
    bool readHeader(filesystem::File* file, TextureDescription* description) override;
    void readPixels(filesystem::File* file, const TextureDescription& description, LockedLevels* levels,
                    uint32_t levelCount) override;
};

// Bytes of one row and number of rows of a level (rows of 4 x 4 blocks for DXT formats).
void DdsLevelLayout(uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t* rowBytes, uint32_t* rows);

}  // namespace zephra::video
