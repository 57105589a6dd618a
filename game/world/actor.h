#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/fixed_string.h"
#include "engine/core/vector_math.h"
#include "engine/scene3d/animation_player.h"
#include "engine/scene3d/bounding_box.h"
#include "game/world/weighted_choice.h"

class CMeshInstance;
class CSampleTrack;

// ActorState: 1 counts as idle wherever the state is tested.
enum ActorState : uint32_t {
    kActorIdle = 0,
    kActorIdleToo = 1,
    kActorTalk = 2,
    kActorRun = 3,
    kActorWalk = 4,
};

// A 3-D character or prop of a scene: a mesh instance placed by the world matrix, the clips
// of its actor file (".act") and four weighted sets of them to pick from. The actor owns
// its mesh instance, player, clips and head-look record; the instance keeps a pointer to
// the world matrix, so an actor never moves or copies.
class CActor {
public:
    static constexpr uint32_t kTrackCapacity = 32;
    // The clip sets, in file-type order.
    enum Set : uint32_t { kIdleSet = 0, kTalkSet = 1, kRunSet = 2, kWalkSet = 3, kSetCount = 4 };

    CActor() = default;
    CActor(const CActor&) = delete;
    CActor& operator=(const CActor&) = delete;
    ~CActor();

    // Null (reported under "CActor::loadFromFile") for a missing file, bad XML, no "actor"
    // element, or a mesh instance that can't be loaded. Clips that can't be loaded are
    // reported and skipped. alias null: the alias is the name.
    static CActor* loadFromFile(const char* fileName, const char* actorName, const char* alias);
    // The same over the file's bytes (loadFromFile and the fuzz target).
    static CActor* loadFromMemory(const uint8_t* data, uint32_t size, const char* fileName, const char* actorName,
                                  const char* alias);

    // Deletes what the actor owns; the actor then plays and draws nothing.
    void destroy();

    // The loaded clip named name, ".mea" appended unless the name already ends in it;
    // null (reported) for none.
    CSampleTrack* getAnimationTrack(const char* name) const;
    // A clip of the set starts (0.5 s blend with blend set) and the state follows the set.
    // False, with nothing changed, without a player or when the set picks nothing.
    bool playRandom(uint32_t set, bool loop, bool blend);
    // The named clip starts and the state becomes idle; false as playRandom.
    bool playAnimation(const char* name, bool loop, bool blend);
    // Starts a clip of the new state's set where the state asks for one (idle only when
    // coming from another state); the state changes whether a clip started or not.
    void setState(uint32_t newState);
    // The player's clip; null when nothing plays.
    const char* currentAnimationName() const;
    // Advances the clip, moves by its root motion, renews talk, run and walk clips that
    // end, and skins the mesh when visible. The events stay valid until the next update.
    std::span<const AnimationEvent> update(float dt);

    static bool isIdle(uint32_t state) { return state == kActorIdle || state == kActorIdleToo; }

    CMeshInstance* meshInstance() const { return meshInstance_.get(); }
    AnimationPlayer* player() const { return player_.get(); }
    HeadLookController* headLook() const { return headLook_.get(); }
    uint32_t trackCount() const { return trackCount_; }
    CSampleTrack* track(uint32_t i) const { return i < trackCount_ ? tracks_[i].get() : nullptr; }

    // Rows: right, up and forward axes with their scale, then the position.
    Mat4 world;
    CSampleTrack* currentTrack = nullptr;  // the clip most recently started here; not owned
    WeightedChoice<CSampleTrack> sets[kSetCount];  // idle, talk, run, walk
    uint32_t state = kActorIdle;
    uint8_t visible = 1;
    FixedString<32> name;
    FixedString<32> alias;
    BoundingBox pickBox;  // in the actor's own space; empty unless the file gives one

private:
    // A clip of the set starts on the player; false when there is none to start.
    bool startFromSet(uint32_t set, bool loop, float blendTime);
    void start(CSampleTrack* track, bool loop, float blendTime);

    std::unique_ptr<CMeshInstance> meshInstance_;
    std::unique_ptr<AnimationPlayer> player_;
    std::unique_ptr<HeadLookController> headLook_;
    std::unique_ptr<CSampleTrack> tracks_[kTrackCapacity];
    uint32_t trackCount_ = 0;
    AnimationEvent events_[AnimationPlayer::kEventCapacity];
    uint32_t eventCount_ = 0;
};
