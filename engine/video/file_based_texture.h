#pragma once
#include "engine/filesystem/file.h"
#include "engine/video/image_reader.h"
#include "engine/video/texture.h"

namespace zephra::video {

// A texture decoded from its image file again at every upload; the file stays with its
// provider and is left open between uploads. Made only by the texture manager.
class FileBasedTexture : public Texture {
public:
    explicit FileBasedTexture(filesystem::File* file);
    ~FileBasedTexture() override;

    const char* name() const override;
    void fill(LockedLevels& levels) override;

    filesystem::File* file() const { return file_; }
    IImageReader* reader() const { return reader_; }

private:
    filesystem::File* file_;
    IImageReader* reader_ = nullptr;
};

}  // namespace zephra::video
