/*
 * Runs a clip's clock and writes the resulting pose into the skeleton. play rewinds the clock and
 * may save the current pose; update then moves the time, wraps or stops it, and asks the track for
 * root motion, bone poses and tags over that step. The matrices are refreshed last, once the bones
 * are final. Events belong to one update and are discarded by the next.
 */
#include "engine/scene3d/animation_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scalar_math.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/skeleton.h"

using zephra::animationsystem::AnimationTrack;

AnimationPlayer::AnimationPlayer(Skeleton* skeleton)
    : skeleton_(skeleton), snapshot_(skeleton ? skeleton->boneCount() : 0) {
    for (BonePose& pose : snapshot_) {
        pose.scale = {0, 0, 0};
        pose.rotation = {0, 0, 0, 0};
        pose.translation = {0, 0, 0};
    }
}

void SnapshotPose(AnimationPlayer* player) {
    if (!player || !player->skeleton_) return;
    const Skeleton& s = *player->skeleton_;
    const uint32_t n = std::min<uint32_t>(s.boneCount(), static_cast<uint32_t>(player->snapshot_.size()));
    for (uint32_t i = 0; i < n; ++i) {
        const Bone& b = s.bone(i);
        player->snapshot_[i] = {b.scale, b.rotation, b.translation};
    }
}

void AnimationPlayer::play(AnimationTrack* track, bool loop, float blendTime) {
    // The snapshot comes from the skeleton, not from the old clip, so a clip started in the middle
    // of a fade continues from the blended pose without a jump.
    if (blendTime > 0.0f) SnapshotPose(this);
    track_ = track;
    loop_ = loop ? 1 : 0;
    blendLeft_ = blendTime;
    blendDuration_ = blendTime;
    time_ = 0.0f;
}

void AnimationPlayer::addEvent(uint32_t kind, uint32_t value) {
    // Further events are dropped. The end event is added before the tags, so a step that ends the
    // clip has room for 3 tags.
    if (eventCount_ >= kEventCapacity) return;
    events_[eventCount_++] = {kind, track_ ? track_->name() : nullptr, value};
}

void AnimationPlayer::update(float dt, Vec3* rootMotion) {
    eventCount_ = 0;
    blendWeight_ = 0.0f;
    if (rootMotion) *rootMotion = {0, 0, 0};
    if (!track_) {
        if (skeleton_) skeleton_->updateMatrices();
        return;
    }
    if (!std::isfinite(dt)) dt = 0.0f;

    const float previous = time_;
    time_ += dt;
    const float duration = track_->duration();
    bool ended = false;
    // Landing exactly on the duration does not end the clip; the next forward step does.
    if (time_ > duration) {
        if (loop_) {
            // fmod also covers steps longer than the clip: with a duration of 2, time 5 becomes 1.
            time_ = duration > 0.0f ? std::fmod(time_, duration) : 0.0f;
        } else {
            time_ = duration;
            addEvent(AnimationEvent::kEnd, 0);
            ended = true;
        }
    }
    if (time_ < 0.0f) {
        // A clip of no length has nothing to wrap around; it stays at 0.
        if (loop_ && duration > 0.0f) {
            // A negative step can lead here. With a duration of 2, time -0.5 stays -0.5 after fmod
            // and becomes 1.5.
            time_ = std::fmod(time_, duration);
            if (time_ < 0.0f) time_ += duration;
        } else {
            time_ = 0.0f;
        }
    }
    if (rootMotion) track_->rootMotion(rootMotion, previous, time_);

    if (skeleton_) {
        const uint32_t bones = std::min(skeleton_->boneCount(), track_->channelCount());
        if (blendLeft_ > 0.0f) {
            blendLeft_ -= dt;
            // The snapshot's share: with 0.1 left of 0.4 it is 0.25, so the clip counts for 0.75.
            // The last step can take the remaining time below 0, which the clamp turns into 0.
            float w = blendDuration_ > 0.0f ? blendLeft_ / blendDuration_ : 0.0f;
            w = w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
            blendWeight_ = w;
            for (uint32_t i = 0; i < bones && i < snapshot_.size(); ++i) {
                // sample fills a scratch bone, so only rotation and translation are blended into
                // the skeleton and its scale stays.
                Bone scratch;
                track_->sample(&scratch, time_, i);
                Bone& bone = skeleton_->bone(i);
                bone.translation = Vec3Lerp(scratch.translation, snapshot_[i].translation, w);
                bone.rotation = QuatNormalize(QuatSlerp(scratch.rotation, snapshot_[i].rotation, w));
            }
            if (rootMotion) *rootMotion = *rootMotion * (1.0f - w);
        } else {
            // Bones beyond the track's channels keep their pose.
            for (uint32_t i = 0; i < bones; ++i) track_->sample(&skeleton_->bone(i), time_, i);
        }
    }

    uint32_t values[kTagCapacity];
    const uint32_t found = track_->tags(values, previous, time_, kTagCapacity);
    for (uint32_t i = 0; i < found; ++i) addEvent(AnimationEvent::kTag, values[i]);

    // Dropped only now, because the tags and the event names above still need the track. Later
    // updates leave the bones in the final pose.
    if (ended) track_ = nullptr;
    if (skeleton_) skeleton_->updateMatrices();
}

HeadLookController::HeadLookController(Skeleton* s, int32_t head, float maxAngleV, float maxAngleH)
    : skeleton(s), headBone(head), minV(-maxAngleV), maxV(maxAngleV), minH(-maxAngleH), maxH(maxAngleH) {}
