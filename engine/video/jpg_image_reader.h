#pragma once
#include "engine/video/image_reader.h"

// JPEG (baseline and progressive) through libjpeg. The picture is centred in a texture
// whose sides are rounded up to powers of two, transparent black around it. Grey pictures
// are filled like colour ones (grey, grey, grey, 255) into a 32-bit texture.
class JPGImageReader : public zephra::video::IImageReader {
public:
    JPGImageReader();
    bool readHeader(zephra::filesystem::File* file, zephra::video::TextureDescription* description) override;
    void readPixels(zephra::filesystem::File* file, const zephra::video::TextureDescription& description,
                    zephra::video::LockedLevels* levels, uint32_t levelCount) override;
};

// The smallest power of two at or above value (1 for 0).
uint32_t RoundUpToPowerOfTwo(uint32_t value);
