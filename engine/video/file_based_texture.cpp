/*
 * Finds an image reader for a file at construction, then has that same reader decode the pixels
 * into locked levels at each fill.
 */
#include "engine/video/file_based_texture.h"

#include <cstring>

namespace zephra::video {

FileBasedTexture::FileBasedTexture(filesystem::File* file) : file_(file) {
    reader_ = findImageReader(file);
    if (reader_) reader_->readHeader(file, &description_);
    dirty_ = 1;
}

FileBasedTexture::~FileBasedTexture() = default;

const char* FileBasedTexture::name() const {
    if (!file_) return "";
    const char* name = file_->name().c_str();
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

void FileBasedTexture::fill(LockedLevels& levels) {
    if (!file_ || !reader_) return;
    bool wasOpen = file_->isOpen();
    if (!wasOpen && !file_->open()) return;
    // A zero level count is passed on as a null list, which readers must accept.
    reader_->readPixels(file_, description_, levels.count ? &levels : nullptr, levels.count);
    if (!wasOpen) file_->close();
}

}  // namespace zephra::video
