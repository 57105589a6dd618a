#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/vector_math.h"

struct Bone;
namespace zephra::filesystem {
class File;
class BoundedReader;
}

namespace zephra::animationsystem {

// A clip: named channels that drive bones by position, over a duration in seconds.
class AnimationTrack {
public:
    static constexpr uint32_t kNameCapacity = 32;

    AnimationTrack() = default;
    AnimationTrack(const AnimationTrack&) = delete;
    AnimationTrack& operator=(const AnimationTrack&) = delete;
    virtual ~AnimationTrack() = default;

    virtual const char* name() const = 0;
    // The channel's rotation and translation at time into bone; the scale is left alone.
    virtual void sample(Bone* bone, float time, uint32_t channel) const = 0;
    virtual void rootMotion(Vec3* out, float from, float to) const = 0;
    // The tag values passed from one time to the other, at most capacity of them.
    virtual uint32_t tags(uint32_t* out, float from, float to, uint32_t capacity) const = 0;

    // Keeps at most 31 characters of name, and their CRC-32.
    void setChannelName(uint32_t index, const char* name);
    const char* channelName(uint32_t index) const { return channelNames_[index].text; }
    uint32_t channelHash(uint32_t index) const { return channelHashes_[index]; }
    uint32_t channelCount() const { return channelCount_; }
    float duration() const { return duration_; }

protected:
    void setChannelCount(uint32_t count);

    struct ChannelName {
        char text[kNameCapacity];
    };
    std::vector<ChannelName> channelNames_;
    std::vector<uint32_t> channelHashes_;
    uint32_t channelCount_ = 0;
    float duration_ = 0.0f;
};

}  // namespace zephra::animationsystem

// A clip sampled at a fixed rate, read from an animation file (".mea").
class CSampleTrack : public zephra::animationsystem::AnimationTrack {
public:
    // Null (reported under "CSampleTrack::load") for a file that can't be opened, is not
    // version 1 or does not hold what its counts promise. The file is closed again.
    static CSampleTrack* load(zephra::filesystem::File* file);
    // The same over a reader (the fuzz target and load); the track has no source file.
    static CSampleTrack* parse(zephra::filesystem::BoundedReader& in, const char* name);

    const char* name() const override;
    void sample(Bone* bone, float time, uint32_t channel) const override;
    void rootMotion(Vec3* out, float from, float to) const override;
    uint32_t tags(uint32_t* out, float from, float to, uint32_t capacity) const override;

    uint32_t frameCount() const { return frameCount_; }
    float framesPerSecond() const { return framesPerSecond_; }
    // -1 for a frame without tag.
    int32_t tagAt(uint32_t frame) const { return frame < frameCount_ ? tagTable_[frame] : -1; }
    zephra::filesystem::File* sourceFile() const { return sourceFile_; }

private:
    CSampleTrack() = default;

    struct FramePair {
        uint32_t i0, i1;
        float fraction;
    };
    FramePair frames(float time) const;
    Vec3 rootAt(float time) const;
    // frame index of time x fps rounded up or cut towards zero, kept inside the clip.
    int64_t frameCeil(float time) const;
    int64_t frameTrunc(float time) const;

    std::vector<Quat> rotations_;
    std::vector<Vec3> rootMotion_;
    std::vector<Vec3> translations_;
    uint32_t frameCount_ = 0;
    float framesPerSecond_ = 0.0f;
    zephra::filesystem::File* sourceFile_ = nullptr;
    std::vector<int32_t> tagTable_;
};
