/*
 * Reads a sampled clip into flat arrays and answers queries about it by time. load handles the
 * file, while parse checks the header and counts, then fills the names, root motion, rotations,
 * translations and tags. sample and rootMotion turn seconds into two neighbouring frames and blend
 * them; tags scans whole frames instead. These queries rely on parse having refused clips without
 * a frame or a positive rate, since they use the last frame's index freely.
 */
#include "engine/scene3d/animation_track.h"

#include <cmath>
#include <cstring>

#include "engine/core/crc32.h"
#include "engine/core/fixed_string.h"
#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/skeleton.h"

using zephra::filesystem::BoundedReader;
using zephra::filesystem::File;

namespace zephra::animationsystem {

void AnimationTrack::setChannelCount(uint32_t count) {
    channelCount_ = count;
    channelNames_.assign(count, ChannelName{});
    channelHashes_.assign(count, 0);
}

void AnimationTrack::setChannelName(uint32_t index, const char* name) {
    if (index >= channelCount_) return;
    // The hash is taken from the shortened text, so names that differ only after the kept
    // characters share a hash.
    FixedString<kNameCapacity> text(name);
    std::memcpy(channelNames_[index].text, text.text, kNameCapacity);
    channelHashes_[index] = crc32OfText(text.text);
}

}  // namespace zephra::animationsystem

namespace {

constexpr const char* kOp = "CSampleTrack::load";
// Seven floats of 4 bytes.
constexpr uint32_t kFrameBytes = 28;  // rotation x, y, z, w and translation x, y, z

}  // namespace

CSampleTrack* CSampleTrack::load(File* file) {
    if (!file) return nullptr;
    if (file->isOpen()) {
        // An open file is read from its start, wherever it stood before.
        if (!file->seek(0)) return nullptr;
    } else if (!file->open()) {
        ReportError(kOp, file->name().PathFileName());
        return nullptr;
    }
    BoundedReader in(file);
    CSampleTrack* track = parse(in, file->name().PathFileName());
    file->close();
    // The track keeps this pointer for name() and does not own the file, which must outlive the
    // track's use of it.
    if (track) track->sourceFile_ = file;
    return track;
}

CSampleTrack* CSampleTrack::parse(BoundedReader& in, const char* name) {
    const uint8_t version = in.u8();
    if (!in.ok() || version != 1) {
        ReportError(kOp, name, "version");
        return nullptr;
    }
    const uint32_t channels = in.u32();
    const float fps = in.f32();
    const uint32_t frameCount = in.u32();
    if (!in.ok()) {
        ReportError(kOp, name, "header");
        return nullptr;
    }
    // A clip needs a frame and a positive rate for its duration and frame lookup.
    if (frameCount == 0 || !(fps > 0.0f) || !std::isfinite(fps)) {
        ReportError(kOp, name, "frames");
        return nullptr;
    }
    // Each channel takes at least its name length and its frames, so the counts are
    // checked against the bytes left before anything is allocated for them.
    const uint64_t channelBytes = 4 + uint64_t{frameCount} * kFrameBytes;
    // Root motion takes 12 bytes a frame and is set aside first; dividing the rest avoids a
    // product that could overflow. With 10 frames a channel needs at least 284 bytes, so 700 bytes
    // left allow (700 - 120) / 284 = 2 channels.
    if (!in.checkCount(frameCount, 12) || uint64_t{channels} > (in.remaining() - uint64_t{frameCount} * 12) / channelBytes) {
        ReportError(kOp, name, "counts");
        return nullptr;
    }

    auto* track = new CSampleTrack;
    track->frameCount_ = frameCount;
    track->framesPerSecond_ = fps;
    // Time runs between frames, so 31 frames at 30 per second last 1 second, and a single frame
    // lasts 0.
    track->duration_ = static_cast<float>(frameCount - 1) / fps;
    track->setChannelCount(channels);
    track->rootMotion_.resize(frameCount);
    // Braces guarantee that the reads run from left to right, which keeps x, y, z in file order;
    // function arguments would not.
    for (Vec3& p : track->rootMotion_) p = {in.f32(), in.f32(), in.f32()};

    // The frames of a channel lie together: with 10 frames, channel 2 frame 3 is at 2 * 10 + 3 =
    // 23. Widening to size_t comes before the multiplication.
    track->rotations_.resize(size_t{channels} * frameCount);
    track->translations_.resize(size_t{channels} * frameCount);
    for (uint32_t c = 0; c < channels && in.ok(); ++c) {
        const uint32_t length = in.count(1);
        char text[AnimationTrack::kNameCapacity] = {};
        // One byte stays free for the terminator. Of a 40-byte name 31 are kept and 9 skipped, so
        // that the reader stands at the channel's frames.
        const uint32_t kept = length < AnimationTrack::kNameCapacity - 1 ? length : AnimationTrack::kNameCapacity - 1;
        in.readBytes(text, kept);
        in.skip(length - kept);
        track->setChannelName(c, text);
        if (!in.checkCount(frameCount, kFrameBytes)) break;
        for (uint32_t f = 0; f < frameCount; ++f) {
            const size_t k = size_t{c} * frameCount + f;
            track->rotations_[k] = {in.f32(), in.f32(), in.f32(), in.f32()};
            track->translations_[k] = {in.f32(), in.f32(), in.f32()};
        }
    }
    // -1 means no tag, so a stored value of 0xFFFFFFFF counts as none. If two tags name the same
    // frame, the later one wins.
    track->tagTable_.assign(frameCount, -1);
    const uint32_t tagCount = in.count(8);
    for (uint32_t t = 0; t < tagCount; ++t) {
        const uint32_t frame = in.u32();
        const uint32_t value = in.u32();
        // The table has one entry per frame; tags beyond the clip are dropped.
        if (in.ok() && frame < frameCount) track->tagTable_[frame] = static_cast<int32_t>(value);
    }
    if (!in.ok()) {
        ReportError(kOp, name, "truncated");
        // A partly filled track is freed here and not handed to the caller.
        delete track;
        return nullptr;
    }
    return track;
}

const char* CSampleTrack::name() const {
    return sourceFile_ ? sourceFile_->name().PathFileName() : nullptr;
}

CSampleTrack::FramePair CSampleTrack::frames(float time) const {
    float x = time * framesPerSecond_;
    const float last = static_cast<float>(frameCount_ - 1);
    if (!(x > 0.0f)) x = 0.0f;  // also NaN
    if (x > last) x = last;
    uint32_t i0 = static_cast<uint32_t>(x);
    // For very large counts the float limit can round up past the last frame, so the integer is
    // limited as well.
    if (i0 > frameCount_ - 1) i0 = frameCount_ - 1;
    const uint32_t i1 = i0 + 1 == frameCount_ ? i0 : i0 + 1;
    return {i0, i1, x - static_cast<float>(i0)};
}

void CSampleTrack::sample(Bone* bone, float time, uint32_t channel) const {
    // An unknown channel leaves the bone as it was.
    if (!bone || channel >= channelCount_) return;
    const FramePair p = frames(time);
    const size_t base = size_t{channel} * frameCount_;
    bone->rotation = QuatNormalize(QuatSlerp(rotations_[base + p.i0], rotations_[base + p.i1], p.fraction));
    bone->translation = Vec3Lerp(translations_[base + p.i0], translations_[base + p.i1], p.fraction);
}

Vec3 CSampleTrack::rootAt(float time) const {
    const FramePair p = frames(time);
    return Vec3Lerp(rootMotion_[p.i0], rootMotion_[p.i1], p.fraction);
}

void CSampleTrack::rootMotion(Vec3* out, float from, float to) const {
    if (!out) return;
    if (from == to) {
        *out = {0, 0, 0};
        return;
    }
    // An end time before the start means the clip wrapped, so the way to the last frame is added
    // to the new position. With the last frame at 10, a at 9 and b at 1 the motion is (10 - 9) + 1
    // = 2.
    const Vec3 a = rootAt(from);
    const Vec3 b = rootAt(to);
    *out = to > from ? b - a : (rootMotion_[frameCount_ - 1] - a) + b;
}

int64_t CSampleTrack::frameCeil(float time) const {
    // In float, as the frame lookup computes it: 10 / fps times fps is exactly frame 10.
    const float x = std::ceil(time * framesPerSecond_);
    if (!(x > 0.0f)) return 0;
    // The result may be one past the last frame, which makes the scan in tags empty.
    return x > static_cast<float>(frameCount_) ? frameCount_ : static_cast<int64_t>(x);
}

int64_t CSampleTrack::frameTrunc(float time) const {
    const float x = std::trunc(time * framesPerSecond_);
    // A time a full frame or more before the start gives -1, again an empty scan; NaN does too.
    if (!(x > -1.0f)) return -1;
    return x > static_cast<float>(frameCount_ - 1) ? frameCount_ - 1 : static_cast<int64_t>(x);
}

// Both ends of the scan are included: 0.05 to 0.25 seconds at 30 frames per second covers frames 2
// to 7. When the output is full, the tags passed later are left out.
uint32_t CSampleTrack::tags(uint32_t* out, float from, float to, uint32_t capacity) const {
    uint32_t written = 0;
    auto collect = [&](int64_t first, int64_t last) {
        for (int64_t f = first; f <= last && written < capacity; ++f) {
            // The two frame helpers keep f between 0 and the last frame, so the table needs no
            // check here.
            const int32_t tag = tagTable_[static_cast<size_t>(f)];
            if (tag != -1) out[written++] = static_cast<uint32_t>(tag);
        }
    };
    if (!out || capacity == 0) return 0;
    if (from <= to) {
        collect(frameCeil(from), frameTrunc(to));
    } else {
        // After a wrap the rest of the clip is scanned before its beginning, so tags come out in
        // playing order and share one capacity.
        collect(frameCeil(from), int64_t{frameCount_} - 1);
        collect(0, frameTrunc(to));
    }
    return written;
}
