#pragma once
#include <cstdint>

#include "engine/core/unknown.h"

namespace zephra::video {

// Engine pixel-format index of an unknown format.
constexpr uint32_t kPixelFormatUnknown = 38;

struct TextureDescription {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 0;
    uint32_t pixelFormat = kPixelFormatUnknown;
};

// The locked levels handed to Texture::fill, in level order; a level whose lock failed is
// missing (the next entry names the next level).
struct LockedLevel {
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t level = 0;
};

struct LockedLevels {
    static constexpr uint32_t kCapacity = 13;
    LockedLevel levels[kCapacity];
    uint32_t count = 0;
};

// A texture knows its size, levels and format and writes its pixels on request; the device
// keeps no copy, so every upload asks the texture again.
class Texture : public Unknown {
public:
    Texture() = default;
    ~Texture() override;

    virtual const char* name() const = 0;
    virtual void fill(LockedLevels& levels) = 0;

    bool dirty() const { return dirty_ != 0; }
    void setDirty(bool dirty) { dirty_ = dirty ? 1 : 0; }
    const TextureDescription& description() const { return description_; }

protected:
    uint8_t dirty_ = 1;
    TextureDescription description_;
};

}  // namespace zephra::video
