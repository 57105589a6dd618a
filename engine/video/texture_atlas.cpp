/*
 * Builds atlases from a "dat" file and the image beside it, or from a texture handed in. load()
 * checks the header and the frame rectangles before it loads the texture, so a bad file is turned
 * down with nothing to give back; animations and frame names follow once the atlas exists. Frames
 * are kept in pixels, and computeTextureCoordinates() derives their texture coordinates.
 * holdsTextureReference_ decides whether the destructor releases the texture.
 */
#include "engine/video/texture_atlas.h"

#include <cstring>

#include "engine/core/engine_string.h"
#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/video/image_reader.h"
#include "engine/video/textures_manager.h"

namespace zephra::video {

namespace {

// The smallest file with one frame: 6 header bytes plus the 72 bytes a frame takes up, 8 of them
// its rectangle.
constexpr uint32_t kMinimumFileSize = 78;
constexpr uint32_t kFrameNameSize = 64;
constexpr uint32_t kAnimationNameSize = 16;

struct AtlasFileFrame {
    uint16_t x, y, width, height;
};

}  // namespace

// The caller owns the result. A missing "dat" file is no error and gives one frame over the whole
// image, but a file with a bad header or bad frames gives null. A damaged animation only ends the
// list of animations.
TextureAtlas* TextureAtlas::load(const char* name, AtlasFrameNames* names) {
    if (!name) return nullptr;
    EngineString datName(name);
    datName.PathReplaceExtension("dat");
    filesystem::File* file = filesystem::openFile(datName.c_str());

    std::vector<AtlasFileFrame> fileFrames;
    uint32_t animationCount = 0;
    bool wasOpen = false;
    if (file) {
        wasOpen = file->isOpen();
        if (!wasOpen && !file->open()) return nullptr;
    }
    // Closes the file again when we opened it, on every way out.
    struct Closer {
        filesystem::File* file;
        bool wasOpen;
        ~Closer() {
            if (file && !wasOpen) file->close();
        }
    } closer{file, wasOpen};

    filesystem::BoundedReader reader(file ? file : nullptr);
    if (file) {
        // A file that was already open may stand anywhere, hence the seek to the start.
        if (file->size() < kMinimumFileSize || !file->seek(0)) return nullptr;
        uint16_t version = reader.u16();
        if (!reader.ok()) return nullptr;
        if (version != 2) {
            ReportError("zephra::video::TextureAtlas::load", name);
            return nullptr;
        }
        animationCount = reader.u16();
        // Unlike a wrong version this is not fatal: the error is reported and the first 22
        // animations are used.
        if (animationCount > kMaxAnimations) {
            ReportError("zephra::video::TextureAtlas::load", name);
            animationCount = kMaxAnimations;
        }
        uint32_t frameCount = reader.u16();
        if (!reader.ok() || frameCount == 0) return nullptr;
        if (file->size() < 72 * frameCount + 2) return nullptr;
        // The count comes from the file, so it is checked before memory is set aside for it.
        if (!reader.checkCount(frameCount, 8)) return nullptr;
        fileFrames.resize(frameCount);
        for (AtlasFileFrame& f : fileFrames) {
            f.x = reader.u16();
            f.y = reader.u16();
            f.width = reader.u16();
            f.height = reader.u16();
        }
        if (!reader.ok()) return nullptr;
    }

    Texture* texture = nullptr;
    EngineString imageName(name);
    // The extensions are tried in table order and the first image that loads wins.
    for (uint32_t i = 0, n = ImageReaderTable::extensionCount(); i < n && !texture; ++i) {
        imageName.PathReplaceExtension(ImageReaderTable::extension(i));
        texture = texturesmanager::loadTexture(imageName.c_str());
    }
    if (!texture) return nullptr;

    auto* atlas = new TextureAtlas();
    atlas->texture_ = texture;
    // Empty only when there was no file, since a file with zero frames was turned down above.
    if (fileFrames.empty()) {
        TextureAtlasFrame whole;
        whole.left = 0;
        whole.top = 0;
        whole.right = static_cast<int32_t>(texture->description().width);
        whole.bottom = static_cast<int32_t>(texture->description().height);
        atlas->frames_.push_back(whole);
    } else {
        for (const AtlasFileFrame& f : fileFrames) {
            TextureAtlasFrame frame;
            frame.left = f.x;
            frame.top = f.y;
            // The file stores sizes, the frame stores edges: x 10 and width 20 give right = 30,
            // one past the last column.
            frame.right = f.x + f.width;
            frame.bottom = f.y + f.height;
            atlas->frames_.push_back(frame);
        }
    }
    atlas->computeTextureCoordinates();
    if (!file) {
        if (names) {
            names->atlas = atlas;
            names->names.assign(atlas->frames_.size(), nullptr);
        }
        return atlas;
    }

    const uint32_t frameCount = static_cast<uint32_t>(fileFrames.size());
    // The animations lie behind all frame data: with two frames at 6 + 144 = 150.
    if (animationCount > 0 && reader.seek(6 + 72 * frameCount)) {
        for (uint32_t a = 0; a < animationCount; ++a) {
            TextureAtlasAnimation animation;
            reader.readText(animation.name, kAnimationNameSize);
            uint32_t n = reader.u32();
            // A broken entry is dropped, while the animations read before it stay in the atlas.
            if (!reader.ok() || !reader.checkCount(n, 2)) break;
            animation.frames.resize(n);
            for (uint16_t& index : animation.frames) index = reader.u16();
            if (!reader.ok()) break;
            animation.nameLength = static_cast<uint32_t>(std::strlen(animation.name));
            atlas->animations_.push_back(std::move(animation));
        }
    }

    if (names) {
        names->atlas = atlas;
        names->names.assign(frameCount, nullptr);
        uint32_t count = reader.ok() ? reader.remaining() / kFrameNameSize : 0;
        if (count > frameCount) count = frameCount;
        // Sized once, before pointers into it are handed out; resizing the block later would leave
        // the entries of names dangling.
        names->block.assign(size_t(count) * kFrameNameSize, 0);
        for (uint32_t i = 0; i < count; ++i) {
            char* slot = names->block.data() + size_t(i) * kFrameNameSize;
            if (!reader.readText(slot, kFrameNameSize)) break;
            names->names[i] = slot;
        }
    }
    return atlas;
}

// The flag is cleared after construction, so the destructor leaves the target alone; the target
// must outlive the atlas.
TextureAtlas* TextureAtlas::createForRenderTarget(Texture* target) {
    if (!target) return nullptr;
    TextureAtlasFrame whole;
    whole.left = 0;
    whole.top = 0;
    whole.right = static_cast<int32_t>(target->description().width);
    whole.bottom = static_cast<int32_t>(target->description().height);
    auto* atlas = new TextureAtlas(target, &whole, 1);
    atlas->holdsTextureReference_ = false;
    return atlas;
}

TextureAtlas::TextureAtlas(Texture* texture, const TextureAtlasFrame* frames, uint32_t count)
    : texture_(texture), frames_(frames, frames + count) {
    computeTextureCoordinates();
}

// An owning copy loads the texture again by name to get a reference of its own; a copy of a render
// target atlas only shares the pointer.
TextureAtlas::TextureAtlas(const TextureAtlas& other)
    : animations_(other.animations_), frames_(other.frames_), holdsTextureReference_(other.holdsTextureReference_) {
    if (other.texture_ && holdsTextureReference_) texture_ = texturesmanager::loadTexture(other.texture_->name());
    else texture_ = other.texture_;
}

TextureAtlas::~TextureAtlas() {
    if (holdsTextureReference_) texturesmanager::releaseTexture(texture_);
}

// Exact, case-sensitive match; the first of several equal names wins. The result points into the
// atlas and is valid only as long as the atlas lives.
const TextureAtlasAnimation* TextureAtlas::findAnimation(const char* name) const {
    if (!name) return nullptr;
    for (const TextureAtlasAnimation& a : animations_)
        if (std::strcmp(a.name, name) == 0) return &a;
    return nullptr;
}

// In a 256 wide texture the edges 64 and 128 become 0.25 and 0.5. Without a texture, or with one
// of size zero, the coordinates stay as they were.
void TextureAtlas::computeTextureCoordinates() {
    if (!texture_) return;
    const float w = static_cast<float>(texture_->description().width);
    const float h = static_cast<float>(texture_->description().height);
    if (w <= 0.0f || h <= 0.0f) return;
    for (TextureAtlasFrame& f : frames_) {
        f.uLeft = f.left / w;
        f.vTop = f.top / h;
        f.uRight = f.right / w;
        f.vBottom = f.bottom / h;
    }
}

}  // namespace zephra::video
