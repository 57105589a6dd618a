// Animation clips over any bytes; an accepted clip is sampled, asked for tags and root
// motion across and around its length, and played on a skeleton with more bones than it
// has channels.
#include <cstdint>
#include <memory>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/animation_player.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/skeleton.h"

namespace {

void Quiet(const char*, const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetReportObserver(&Quiet);
    zephra::filesystem::BoundedReader in(data, size);
    std::unique_ptr<CSampleTrack> track(CSampleTrack::parse(in, "fuzz.mea"));
    if (!track) return 0;
    const float d = track->duration();
    uint32_t tags[8];
    Vec3 root;
    for (float t : {-1.0f, 0.0f, d * 0.5f, d, d * 2.0f + 1.0f}) {
        Bone bone;
        track->sample(&bone, t, 0);
        track->tags(tags, t, d - t, 8);
        track->rootMotion(&root, t, d * 0.25f);
    }
    Skeleton skeleton(track->channelCount() < 64 ? track->channelCount() + 2 : 66, 1);
    AnimationPlayer player(&skeleton);
    player.play(track.get(), true, 0.25f);
    for (float dt : {0.1f, -0.3f, 5.0f, 0.0f}) player.update(dt, &root);
    player.play(track.get(), false, 0.0f);
    player.update(d + 1.0f, &root);
    return 0;
}
