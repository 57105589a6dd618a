#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/scalar_math.h"
#include "engine/core/vector_math.h"

class Skeleton;
namespace zephra::animationsystem {
class AnimationTrack;
}

struct BonePose {
    Vec3 scale;
    Quat rotation;
    Vec3 translation;
};

struct AnimationEvent {
    static constexpr uint32_t kEnd = 0;
    static constexpr uint32_t kTag = 1;

    uint32_t kind = kEnd;
    const char* trackName = nullptr;
    uint32_t value = 0;  // the tag value; none for an end event
};

// Plays one clip at a time on a skeleton it does not own: loops or stops at the end,
// cross-fades from the pose the skeleton had when the clip started, and reports the end
// and the tags it passes.
class AnimationPlayer {
public:
    static constexpr uint32_t kEventCapacity = 4;
    static constexpr uint32_t kTagCapacity = 4;

    explicit AnimationPlayer(Skeleton* skeleton);

    // Restarts at time 0; with a blend time above 0 the current pose is taken as the
    // snapshot to fade from.
    void play(zephra::animationsystem::AnimationTrack* track, bool loop, float blendTime);
    // Advances by dt, poses the skeleton, fills the events and (when given) the root
    // motion of the step; then the skeleton's matrices.
    void update(float dt, Vec3* rootMotion = nullptr);

    Skeleton* skeleton() const { return skeleton_; }
    zephra::animationsystem::AnimationTrack* track() const { return track_; }
    float time() const { return time_; }
    bool looping() const { return loop_ != 0; }
    float blendTimeLeft() const { return blendLeft_; }
    float blendDuration() const { return blendDuration_; }
    // The weight of the snapshot in the last update (0 when not blending).
    float blendWeight() const { return blendWeight_; }
    uint32_t eventCount() const { return eventCount_; }
    const AnimationEvent& event(uint32_t i) const { return events_[i]; }
    const std::vector<BonePose>& snapshot() const { return snapshot_; }

private:
    friend void SnapshotPose(AnimationPlayer* player);
    void addEvent(uint32_t kind, uint32_t value);

    Skeleton* skeleton_;
    std::vector<BonePose> snapshot_;
    zephra::animationsystem::AnimationTrack* track_ = nullptr;
    float time_ = 0.0f;
    uint8_t loop_ = 0;
    float blendLeft_ = 0.0f;
    float blendDuration_ = 0.0f;
    float blendWeight_ = 0.0f;
    AnimationEvent events_[kEventCapacity];
    uint32_t eventCount_ = 0;
};

// Copies every bone's scale, rotation and translation into the player's snapshot.
void SnapshotPose(AnimationPlayer* player);

// The record an actor file can ask for; nothing turns the head.
struct HeadLookController {
    HeadLookController(Skeleton* skeleton, int32_t headBone, float maxAngleV, float maxAngleH);

    Skeleton* skeleton;
    int32_t headBone;
    float minV, maxV;
    float minH, maxH;
    float angleV = 0.0f, angleH = 0.0f;
    float speedV = kPi / 2, speedH = kPi / 2;
    uint8_t active = 0;
    float work[16] = {};
};
