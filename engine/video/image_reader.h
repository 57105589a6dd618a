#pragma once
#include <cstdint>

#include "engine/filesystem/file.h"
#include "engine/video/texture.h"

namespace zephra::video {

// Largest picture a reader accepts: a side of 16384 and 64 Mi pixels, so every size
// computed from a header fits 32 bits and no hostile header makes us allocate gigabytes.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = 64ull * 1024 * 1024;
bool ImageSizeIsSane(uint32_t width, uint32_t height);

// A decoder of one image format. The extension list is a run of NUL-terminated names
// ended by an empty one ("jpg\0jpeg\0").
class IImageReader {
public:
    explicit IImageReader(const char* extensions);
    IImageReader(const IImageReader&) = delete;
    IImageReader& operator=(const IImageReader&) = delete;
    virtual ~IImageReader();

    // Whether the file is in this reader's format; fills the description when it is.
    virtual bool readHeader(filesystem::File* file, TextureDescription* description) = 0;
    // Writes the pixels of the listed levels (levels may be null).
    virtual void readPixels(filesystem::File* file, const TextureDescription& description, LockedLevels* levels,
                            uint32_t levelCount) = 0;

    const char* extensions() const { return extensions_; }
    uint32_t extensionCount() const { return extensionCount_; }
    // The extension at index (0-based), null beyond the list.
    const char* extension(uint32_t index) const;

private:
    const char* extensions_;
    uint32_t extensionCount_ = 0;
};

}  // namespace zephra::video

// The registered image readers in registration order (at most 16, no repeats).
struct ImageReaderTable {
    static constexpr int kCapacity = 16;

    static void add(zephra::video::IImageReader* reader);
    static void remove(zephra::video::IImageReader* reader);
    static int count();
    static zephra::video::IImageReader* at(int index);
    // Extensions of every reader, readers in order and each reader's list in order.
    static uint32_t extensionCount();
    static const char* extension(uint32_t index);
};

// The first registered reader that accepts the file (opened first when closed), or null.
zephra::video::IImageReader* findImageReader(zephra::filesystem::File* file);
