#pragma once
#include <cstdint>
#include <vector>

#include "engine/video/texture.h"

namespace zephra::video {

struct TextureAtlasFrame {
    int32_t left = 0x7FFFFFFF, top = 0x7FFFFFFF, right = -0x7FFFFFFF, bottom = -0x7FFFFFFF;
    float uLeft = 1e30f, vTop = 1e30f, uRight = -1e30f, vBottom = -1e30f;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

struct TextureAtlasAnimation {
    char name[16] = {};
    uint32_t nameLength = 0;
    float speed = 1.0f;
    std::vector<uint16_t> frames;
};

class TextureAtlas;

// The frame names of an atlas file, on request: one entry per frame, null for a frame
// the file names no name for.
struct AtlasFrameNames {
    std::vector<char> block;
    std::vector<const char*> names;
    TextureAtlas* atlas = nullptr;
};

// A texture with pixel rectangles (frames) and named frame sequences (animations).
class TextureAtlas {
public:
    static constexpr uint32_t kMaxAnimations = 22;

    // The atlas file is the name with "dat" for its extension; the image lies beside it
    // under one of the image readers' extensions. Null when it can't be built.
    static TextureAtlas* load(const char* name, AtlasFrameNames* names = nullptr);
    // One frame covering the render target; no texture reference is taken for it.
    static TextureAtlas* createForRenderTarget(Texture* target);

    // Takes over one texture reference of the caller.
    TextureAtlas(Texture* texture, const TextureAtlasFrame* frames, uint32_t count);
    // A copy takes its own reference on the shared texture.
    TextureAtlas(const TextureAtlas& other);
    TextureAtlas& operator=(const TextureAtlas&) = delete;
    virtual ~TextureAtlas();

    const TextureAtlasAnimation* findAnimation(const char* name) const;

    Texture* texture() const { return texture_; }
    uint32_t frameCount() const { return static_cast<uint32_t>(frames_.size()); }
    const TextureAtlasFrame& frame(uint32_t index) const { return frames_[index]; }
    uint32_t animationCount() const { return static_cast<uint32_t>(animations_.size()); }
    const TextureAtlasAnimation& animation(uint32_t index) const { return animations_[index]; }

private:
    TextureAtlas() = default;
    void computeTextureCoordinates();

    std::vector<TextureAtlasAnimation> animations_;
    Texture* texture_ = nullptr;
    std::vector<TextureAtlasFrame> frames_;
    bool holdsTextureReference_ = true;
};

}  // namespace zephra::video
