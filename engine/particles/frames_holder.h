#pragma once
#include <cstdint>

namespace zephra::video {
class Texture;
}
namespace zephra::filesystem {
class BoundedReader;
}

// A frame rectangle in texels.
struct FramesHolderFrame {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

struct FramesHolderAnimation {
    char name[16] = {0};
    uint32_t count = 0;
    uint16_t* frames = nullptr;  // owned by the holder
};

// The texture and frame rectangles a particle emitter draws with, made from an atlas
// description ("dat") beside the texture.
class CFramesHolder {
public:
    static constexpr uint32_t kMaxAnimations = 22;

    CFramesHolder() = default;
    CFramesHolder(const CFramesHolder&) = delete;
    CFramesHolder& operator=(const CFramesHolder&) = delete;
    virtual ~CFramesHolder();

    // Null when the description is refused or no texture loads.
    static CFramesHolder* Create(const char* name);

    // Reads frames and animations from a description whose first byte is at the reader's
    // start. Animation frame indices are kept as they are, also those beyond the frame
    // count. False (with the holder left empty) when the description is refused; path names
    // it in the reports.
    bool readDescription(zephra::filesystem::BoundedReader& reader, const char* path);
    // Replaces the frame table by copies of the given frames (count at least 1).
    void setFrames(const FramesHolderFrame* source, uint32_t count);
    // Appends an animation (copies of its indices, as given) while fewer than 22 are held.
    // False when full.
    bool addAnimation(const char* name, const uint16_t* indices, uint32_t count);

    const FramesHolderAnimation* findAnimation(const char* name) const;

    // The rectangle of frame index, clamped to the last frame.
    const FramesHolderFrame& frame(uint32_t index) const;

    zephra::video::Texture* texture = nullptr;
    FramesHolderFrame* frames = nullptr;
    uint32_t frameCount = 0;
    FramesHolderAnimation animations[kMaxAnimations];
    uint32_t animationCount = 0;

private:
    void freeAll();
};
