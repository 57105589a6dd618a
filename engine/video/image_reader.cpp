/*
 * Keeps the list of image readers and picks one for a file by letting each try its header. Readers
 * are tried in the order they were added, so an earlier one wins when two accept the same file.
 * The table stores plain pointers and deletes none of them, so a reader must be removed before it
 * is destroyed.
 */
#include "engine/video/image_reader.h"

#include <cstring>

namespace zephra::video {

bool ImageSizeIsSane(uint32_t width, uint32_t height) {
    // The pixel limit binds before two full sides do: 16384 x 4096 is exactly 64 Mi and passes,
    // 16384 x 8192 does not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<uint64_t>(width) * height <= kMaxImagePixels;
}

IImageReader::IImageReader(const char* extensions) : extensions_(extensions) {
    // Each step jumps over a name and its NUL, so "jpg\0jpeg\0" counts 2.
    for (const char* e = extensions_; e && *e; e += std::strlen(e) + 1) ++extensionCount_;
}

IImageReader::~IImageReader() = default;

const char* IImageReader::extension(uint32_t index) const {
    if (index >= extensionCount_) return nullptr;
    const char* e = extensions_;
    while (index--) e += std::strlen(e) + 1;
    return e;
}

}  // namespace zephra::video

namespace {

zephra::video::IImageReader* gReaders[ImageReaderTable::kCapacity] = {};
int gReaderCount = 0;

}  // namespace

void ImageReaderTable::add(zephra::video::IImageReader* reader) {
    if (!reader || gReaderCount >= kCapacity) return;
    for (int i = 0; i < gReaderCount; ++i)
        if (gReaders[i] == reader) return;
    gReaders[gReaderCount++] = reader;
}

void ImageReaderTable::remove(zephra::video::IImageReader* reader) {
    for (int i = 0; i < gReaderCount; ++i) {
        if (gReaders[i] != reader) continue;
        // Closing the gap by shifting keeps the order in which readers are tried.
        for (int j = i; j + 1 < gReaderCount; ++j) gReaders[j] = gReaders[j + 1];
        gReaders[--gReaderCount] = nullptr;
        return;
    }
}

int ImageReaderTable::count() { return gReaderCount; }

zephra::video::IImageReader* ImageReaderTable::at(int index) {
    return index >= 0 && index < gReaderCount ? gReaders[index] : nullptr;
}

uint32_t ImageReaderTable::extensionCount() {
    uint32_t n = 0;
    for (int i = 0; i < gReaderCount; ++i) n += gReaders[i]->extensionCount();
    return n;
}

const char* ImageReaderTable::extension(uint32_t index) {
    for (int i = 0; i < gReaderCount; ++i) {
        uint32_t n = gReaders[i]->extensionCount();
        if (index < n) return gReaders[i]->extension(index);
        // Makes the index relative to the next reader: with lists of 2 and 3 names, index 3
        // becomes 1 in the second.
        index -= n;
    }
    return nullptr;
}

zephra::video::IImageReader* findImageReader(zephra::filesystem::File* file) {
    if (!file) return nullptr;
    if (!file->isOpen() && !file->open()) return nullptr;
    for (int i = 0; i < gReaderCount; ++i) {
        // A fresh description for each try keeps a refusing reader's leftovers from the next; the
        // result is dropped, so callers read the header again.
        zephra::video::TextureDescription description;
        if (gReaders[i]->readHeader(file, &description)) return gReaders[i];
    }
    return nullptr;
}
