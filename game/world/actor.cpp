/*
 * Loads an actor from XML and animates it. Loading builds the mesh instance, then the animation
 * player over its skeleton, then the clips, which are owned in `tracks_` and sorted by type into
 * weighted sets. Playing goes through `start`, whether the clip comes from a set or by name, and
 * `state` records what the actor is doing. Each update advances the player, moves the actor by the
 * clip's motion, restarts talk, run and walk when their clips end, and returns the remaining
 * events before the mesh is next updated.
 */
#include "game/world/actor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/skeleton.h"

namespace {

constexpr const char* kLoadOp = "CActor::loadFromFile";
constexpr float kBlendTime = 0.5f;
constexpr char kClipExtension[] = ".mea";

// Three numbers separated by blanks; missing ones read as 0.
Vec3 ReadCorner(const char* text) {
    float v[3] = {0, 0, 0};
    const char* p = text ? text : "";
    for (float& component : v) {
        char* end = nullptr;
        component = std::strtof(p, &end);
        // No number could be read, so the rest stay 0: "1 2" gives 1, 2, 0.
        if (end == p) {
            component = 0.0f;
            break;
        }
        p = end;
    }
    return {v[0], v[1], v[2]};
}

// The set an animation element's type names, exactly as written; kSetCount for none.
uint32_t SetOfType(const char* type) {
    // The position in this table is the set's index, so its order must agree with kStateOfSet and
    // the set constants.
    static const char* const kTypes[CActor::kSetCount] = {"idle", "talk", "run", "walk"};
    for (uint32_t i = 0; i < CActor::kSetCount; ++i)
        if (std::strcmp(type, kTypes[i]) == 0) return i;
    return CActor::kSetCount;
}

// The pose's bones turned into the matrices the instance skins with.
void UpdateSkinningMatrices(Skeleton& skeleton) {
    skeleton.updateMatrices();
    for (uint32_t i = 0; i < skeleton.boneCount(); ++i) {
        Bone& bone = skeleton.bone(i);
        // Inverse bind first, then world: a vertex goes from the bind pose into the bone's space
        // and on to its present place. This overwrites what updateMatrices left in `matrix`.
        bone.matrix = Mat4Multiply(bone.inverseBind, bone.world);
    }
}

// What a clip set leaves the actor in once one of its clips plays.
constexpr uint32_t kStateOfSet[CActor::kSetCount] = {kActorIdle, kActorTalk, kActorRun, kActorWalk};

}  // namespace

CActor::~CActor() {
    destroy();
}

CActor* CActor::loadFromFile(const char* fileName, const char* actorName, const char* alias) {
    zephra::filesystem::File* file = fileName ? zephra::filesystem::openFile(fileName) : nullptr;
    if (!file) {
        ReportError(kLoadOp, fileName, actorName);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!zephra::filesystem::readWholeFile(file, bytes)) {
        ReportError(kLoadOp, fileName, actorName);
        return nullptr;
    }
    return loadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), fileName, actorName, alias);
}

CActor* CActor::loadFromMemory(const uint8_t* data, uint32_t size, const char* fileName, const char* actorName,
                               const char* alias) {
    pugi::xml_document document;
    const pugi::xml_node root =
        document.load_buffer(data, size) ? document.child("actor") : pugi::xml_node();
    if (!root) {
        ReportError(kLoadOp, fileName);
        return nullptr;
    }
    CMeshInstance* instance = CMeshInstance::load(root.attribute("meshinstance").as_string(""));
    if (!instance) return nullptr;

    auto* actor = new CActor();
    actor->name.assign(actorName);
    actor->alias.assign(alias ? alias : actorName);
    actor->meshInstance_.reset(instance);
    // The instance keeps being tied to this actor and its world matrix, so both must stay at the
    // same address while it lives.
    instance->setOwner(actor, &actor->world);

    if (Skeleton* skeleton = instance->skeleton()) {
        skeleton->updateMatrices();
        actor->player_ = std::make_unique<AnimationPlayer>(skeleton);
        // Head turning is optional: without a "headbone" attribute no controller is made.
        if (const pugi::xml_attribute head = root.attribute("headbone")) {
            actor->headLook_ = std::make_unique<HeadLookController>(
                skeleton, head.as_int(), root.attribute("maxangv").as_float(0.0f), root.attribute("maxangh").as_float(0.0f));
        }
        skeleton->resetToBindPose();
        // The instance is skinned below, before any update: with the local matrices that
        // updateMatrices leaves, every bone past the root would sit one offset too far.
        UpdateSkinningMatrices(*skeleton);
    }
    if (const pugi::xml_node box = root.child("aabb")) {
        actor->pickBox.min = ReadCorner(box.attribute("min").as_string(""));
        actor->pickBox.max = ReadCorner(box.attribute("max").as_string(""));
    }
    instance->update(0.0f);

    for (pugi::xml_node clip = root.child("animation"); clip; clip = clip.next_sibling("animation")) {
        if (actor->trackCount_ >= kTrackCapacity) break;
        const char* clipFile = clip.attribute("file").as_string("");
        zephra::filesystem::File* file = zephra::filesystem::openFile(clipFile);
        CSampleTrack* track = file ? CSampleTrack::load(file) : nullptr;
        if (!track) {
            ReportError(kLoadOp, clipFile, actorName);
            // A clip that fails to load is reported and skipped; the actor still loads with the
            // others.
            continue;
        }
        // The actor owns the track here, while the sets and currentTrack only point to it.
        actor->tracks_[actor->trackCount_++].reset(track);
        const uint32_t set = SetOfType(clip.attribute("type").as_string(""));
        // A clip of an unknown type joins no set, but can still be played by name.
        if (set < kSetCount) actor->sets[set].add(track, clip.attribute("weight").as_float(0.0f));
    }
    // Only now are all the weights known.
    for (WeightedChoice<CSampleTrack>& set : actor->sets) set.normalize();
    return actor;
}

void CActor::destroy() {
    // The plain pointers to the clips are dropped before the clips themselves are deleted.
    currentTrack = nullptr;
    for (WeightedChoice<CSampleTrack>& set : sets) set = WeightedChoice<CSampleTrack>();
    eventCount_ = 0;
    // The player points into the instance's skeleton and at the clips: it goes first.
    headLook_.reset();
    player_.reset();
    for (uint32_t i = 0; i < trackCount_; ++i) tracks_[i].reset();
    trackCount_ = 0;
    meshInstance_.reset();
}

CSampleTrack* CActor::getAnimationTrack(const char* clipName) const {
    const size_t length = clipName ? std::strlen(clipName) : 0;
    FixedString<260> wanted;
    // Five characters at least, so something must stand before the extension: ".mea" alone does
    // not count as having one.
    const bool hasExtension = length >= 5 && std::strcmp(clipName + length - 4, kClipExtension) == 0;
    // A name cut to fit would find another clip.
    if (clipName && length + (hasExtension ? 0 : 4) < 260) {
        if (hasExtension)
            wanted.assign(clipName);
        else
            wanted.format("%s%s", clipName, kClipExtension);
        for (uint32_t i = 0; i < trackCount_; ++i) {
            const char* trackName = tracks_[i]->name();
            if (trackName && std::strcmp(trackName, wanted.c_str()) == 0) return tracks_[i].get();
        }
    }
    ReportError("CActor::getAnimationTrack", clipName, name.c_str());
    return nullptr;
}

// Needs a player, which an actor without a skeleton lacks; both callers test for it first.
void CActor::start(CSampleTrack* track, bool loop, float blendTime) {
    currentTrack = track;
    player_->play(track, loop, blendTime);
}

bool CActor::startFromSet(uint32_t set, bool loop, float blendTime) {
    if (set >= kSetCount) return false;
    CSampleTrack* track = sets[set].pick();
    // On failure nothing has changed: the present clip plays on and the callers can report it.
    if (!track || !player_) return false;
    start(track, loop, blendTime);
    return true;
}

bool CActor::playRandom(uint32_t set, bool loop, bool blend) {
    if (!startFromSet(set, loop, blend ? kBlendTime : 0.0f)) return false;
    // Set directly, since setState would start a second clip from the set.
    state = kStateOfSet[set];
    return true;
}

bool CActor::playAnimation(const char* clipName, bool loop, bool blend) {
    CSampleTrack* track = getAnimationTrack(clipName);
    if (!track || !player_) return false;
    start(track, loop, blend ? kBlendTime : 0.0f);
    // A clip played by name counts as idle, so update passes its end event to the caller instead
    // of renewing it.
    state = kActorIdle;
    return true;
}

void CActor::setState(uint32_t newState) {
    if (newState == state) return;
    switch (newState) {
    case kActorIdle:
    case kActorIdleToo:
        // Going from one idle state to the other lets the present clip play on.
        if (!isIdle(state)) startFromSet(kIdleSet, false, kBlendTime);
        break;
    // Talk does not loop: at each end update picks from the set again, which varies the clips. Run
    // and walk loop.
    case kActorTalk: startFromSet(kTalkSet, false, kBlendTime); break;
    case kActorRun: startFromSet(kRunSet, true, kBlendTime); break;
    case kActorWalk: startFromSet(kWalkSet, true, kBlendTime); break;
    default: break;
    }
    // The state changes even when no clip could be started.
    state = newState;
}

const char* CActor::currentAnimationName() const {
    if (!player_ || !player_->track()) return nullptr;
    return player_->track()->name();
}

std::span<const AnimationEvent> CActor::update(float dt) {
    eventCount_ = 0;
    if (!meshInstance_) return {};
    if (player_) {
        Vec3 motion;
        player_->update(dt, &motion);
        // The motion is in the actor's own space. It is transformed as a direction, so the
        // position in row 3 is not mixed in, and then added to that row.
        const Vec3 moved = Vec3TransformNormal(motion, world);
        world(3, 0) += moved.x;
        world(3, 1) += moved.y;
        world(3, 2) += moved.z;
        for (uint32_t i = 0; i < player_->eventCount(); ++i) {
            const AnimationEvent& event = player_->event(i);
            if (event.kind == AnimationEvent::kEnd && !isIdle(state)) {
                // Talk, run and walk renew themselves; the caller never sees their ends.
                const uint32_t renewed = state;
                // setState ignores the state it is already in, so without this step the renewal
                // would do nothing.
                state = kActorIdle;
                setState(renewed);
                continue;
            }
            events_[eventCount_++] = event;
        }
    }
    // Done after the player has posed the bones, and for a hidden actor too; just the instance's
    // update is skipped then.
    if (Skeleton* skeleton = meshInstance_->skeleton()) UpdateSkinningMatrices(*skeleton);
    if (visible) meshInstance_->update(dt);
    // The span points into the actor's own array, which the next update overwrites, so callers
    // must read it before then.
    return {events_, eventCount_};
}
