/*
 * Loads actors from files built in memory and checks what they hold, which clips they play and
 * what an update does to their pose, position, mesh and events. The fixture registers a mesh
 * reader and the files before a test body runs, and the bodies then write an actor file and load
 * it by name. Failures inside the engine arrive through a report observer that appends to one
 * global list, so a test clears that list before the step whose reports it compares. Playing and
 * state changes are checked on the actor and on its animation player together, since both must
 * name the same track.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/report_error.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/scene3d/skeleton.h"
#include "engine/video/vertex_buffer.h"
#include "game/world/actor.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/registered_files.h"

using fixtures::ActorClipSpec;
using fixtures::ActorFileSpec;
using namespace meshtool;

namespace {

// Global because the observer is a plain function pointer and cannot carry a fixture with it.
// SetUp empties it, and loops over cases empty it again so that one case does not see the reports
// of the one before.
std::vector<std::string> g_reports;

// Joins the three parts with bars and turns a null part into an empty one, so a missing clip reads
// CActor::loadFromFile|gone.mea|maya and a load without a path reads CMeshInstance::load||.
void Collect(const char* op, const char* d1, const char* d2) {
    g_reports.push_back(std::string(op ? op : "") + "|" + (d1 ? d1 : "") + "|" + (d2 ? d2 : ""));
}

// Looks for an exact match anywhere in the list, so other reports may stand before or after it.
bool Reported(const std::string& entry) {
    for (const std::string& r : g_reports)
        if (r == entry) return true;
    return false;
}

// A clip of the arm lasting one second (11 frames at 10 per second) with tags.
std::string Clip(std::vector<AnimTagSpec> tags = {}) {
    AnimSpec clip = armBendClip(11, 10.0f, 1.0f);
    clip.tags = std::move(tags);
    return buildMea(clip);
}

// The caller owns the result, and a failed load gives an empty pointer. The default name matters
// to the tests: it is the last part of many expected reports, and it is also the alias when none
// is passed.
std::unique_ptr<CActor> Load(const char* file, const char* name = "maya", const char* alias = nullptr) {
    return std::unique_ptr<CActor>(CActor::loadFromFile(file, name, alias));
}

ActorClipSpec Typed(const std::string& file, const std::string& type, float weight) {
    return ActorClipSpec{file, type, weight};
}

// The arm and a cube, their instances and a handful of clips, served from memory.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        // Hooked up before any file is loaded, and unhooked in TearDown so that later tests do not
        // write into this list.
        SetReportObserver(&Collect);
        // The table is given the address of a fixture member, so TearDown has to take it out again
        // before the fixture is destroyed.
        MeshReaderTable::add(&reader_);
        files_.add("arm.msh", buildMesh(armMesh()));
        files_.add("arm.msi", buildInstanceBin("arm.msh", {MaterialSpec{}}));
        files_.add("cube.msh", buildMesh(cubeMesh()));
        files_.add("cube.msi", buildInstanceBin("cube.msh", {MaterialSpec{}}));
        // The odd last name serves the track name test, where asking for .mea must find it.
        for (const char* clip : {"idle_a.mea", "idle_b.mea", "talk_a.mea", "talk_b.mea", "run.mea", "named.mea",
                                 ".mea.mea"})
            files_.add(clip, Clip());
        // Each tag is a frame and a value: 42 at frame 3 and 7 at frame 5, so at 10 frames per
        // second they fall at 0.3 and 0.5 seconds.
        files_.add("wave.mea", Clip({{3, 42}, {5, 7}}));
        AnimSpec old = armBendClip(11, 10.0f, 1.0f);
        // Only the version differs from the other clips, so a refusal of this file can come from
        // nothing else.
        old.version = 2;
        files_.add("old.mea", buildMea(old));
    }
    void TearDown() override {
        // The actors are locals of the test bodies and are already destroyed here, so the reader
        // and the collected meshes go after their users.
        MeshReaderTable::remove(&reader_);
        CMeshCollector::Clear();
        SetReportObserver(nullptr);
    }

    void addActor(const std::string& name, const ActorFileSpec& spec) { files_.add(name, fixtures::actorFileBytes(spec)); }

    // An arm actor with two idle clips (weights 1 and 3), two talk clips, a run clip and
    // a clip reachable by name only.
    std::unique_ptr<CActor> sampleActor() {
        ActorFileSpec spec;
        spec.meshInstance = "arm.msi";
        // The order counts: tracks are numbered as listed, from 0 for idle_a.mea to 6 for
        // wave.mea. The last two have no type and so belong to no set, which keeps them out of
        // random play.
        spec.clips = {Typed("idle_a.mea", "idle", 1), Typed("idle_b.mea", "idle", 3), Typed("talk_a.mea", "talk", 1),
                      Typed("talk_b.mea", "talk", 1),  Typed("run.mea", "run", 1),    {"named.mea", {}, {}},
                      {"wave.mea", {}, {}}};
        addActor("sample.act", spec);
        return Load("sample.act");
    }

    CMshReader reader_;
    fixtures::RegisteredFiles files_;
};

}  // namespace

// Writes one actor file per case and compares the tracks, the four sets and the reports. A bad
// clip costs only that clip, while a bad mesh instance costs the whole actor.
TEST_F(ActorTest, ActorFilesLoadWhatTheyName) {
    std::vector<ActorClipSpec> many;
    // One clip more than an actor takes. Of the 33, 32 become tracks, and the idle set stops at 8
    // while the remaining tracks are still loaded, which is why that case expects 32 and 8.
    for (int i = 0; i < 33; ++i) many.push_back(Typed("idle_a.mea", "idle", 1));
    struct Case {
        const char* what;
        ActorFileSpec spec;
        bool loads;
        uint32_t tracks;
        // In the order idle, talk, run, walk, the same order as the set numbers.
        int setCounts[4];
        const char* report;  // expected among the reports; null for no report at all
    };
    const Case cases[] = {
        {"types go into their sets",
         {.meshInstance = "arm.msi",
          .clips = {Typed("idle_a.mea", "idle", 1), Typed("talk_a.mea", "talk", 1), Typed("run.mea", "run", 1),
           Typed("named.mea", "walk", 1)}},
         true, 4, {1, 1, 1, 1}, nullptr},
        {"a type in another case goes into no set",
         {.meshInstance = "arm.msi", .clips = {Typed("idle_a.mea", "Idle", 1), Typed("idle_b.mea", "idle", 1)}},
         true, 2, {1, 0, 0, 0}, nullptr},
        {"other or no type: by name only",
         {.meshInstance = "arm.msi", .clips = {Typed("idle_a.mea", "jump", 1), {"named.mea", {}, {}}}},
         true, 2, {0, 0, 0, 0}, nullptr},
        {"a missing clip is reported and skipped",
         {.meshInstance = "arm.msi", .clips = {Typed("gone.mea", "idle", 1), Typed("idle_b.mea", "idle", 1)}},
         true, 1, {1, 0, 0, 0}, "CActor::loadFromFile|gone.mea|maya"},
        {"a clip of another version is reported and skipped",
         {.meshInstance = "arm.msi", .clips = {Typed("old.mea", "talk", 1)}},
         true, 0, {0, 0, 0, 0}, "CActor::loadFromFile|old.mea|maya"},
        {"a 33rd clip is not loaded", {.meshInstance = "arm.msi", .clips = many}, true, 32, {8, 0, 0, 0}, nullptr},
        {"no meshinstance: no actor", {.clips = {Typed("idle_a.mea", "idle", 1)}}, false, 0,
         {0, 0, 0, 0}, "CMeshInstance::load||"},
        {"a mesh instance that is missing: no actor", {.meshInstance = "gone.msi"}, false, 0,
         {0, 0, 0, 0}, "CMeshInstance::load|gone.msi|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_reports.clear();
        // The same file name is used for every case, so the load has to see the bytes added last.
        addActor("case.act", c.spec);
        std::unique_ptr<CActor> actor = Load("case.act");
        // An assertion that ends the test, because the counts below would otherwise be read
        // through a null actor or skipped unnoticed.
        ASSERT_EQ(actor != nullptr, c.loads);
        if (c.report)
            EXPECT_TRUE(Reported(c.report)) << (g_reports.empty() ? "no report" : g_reports.front());
        else
            EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        // A case without an actor is finished once its report has been checked.
        if (!actor) continue;
        EXPECT_EQ(actor->trackCount(), c.tracks);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(actor->sets[s].count(), c.setCounts[s]) << "set " << s;
    }
}

// Covers a file that cannot be found, broken markup, a wrong root element and an empty file. Only
// the missing file is reported with the actor's name; the other three leave that part empty.
TEST_F(ActorTest, FilesThatAreNoActorFilesGiveNoActor) {
    // The animation element is not closed, so the markup itself is malformed, whereas the next
    // file is well formed and fails only by its root element.
    files_.add("broken.act", "<actor meshinstance=\"arm.msi\"><animation file=\"idle_a.mea\"></actor>");
    files_.add("other.act", "<prop meshinstance=\"arm.msi\"/>");
    files_.add("empty.act", "");
    struct Case {
        const char* file;
        const char* report;
    };
    const Case cases[] = {
        {"missing.act", "CActor::loadFromFile|missing.act|maya"},
        {"broken.act", "CActor::loadFromFile|broken.act|"},
        {"other.act", "CActor::loadFromFile|other.act|"},
        {"empty.act", "CActor::loadFromFile|empty.act|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        g_reports.clear();
        EXPECT_EQ(Load(c.file), nullptr);
        // Exactly one report is wanted, and the assertion also guards the index on the next line.
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0], c.report);
    }
}

// Loads one actor per case to check the optional parts of the file: the picking box, the head look
// limits and the alias that falls back to the name.
TEST_F(ActorTest, PickingBoxHeadLookAndNames) {
    struct Case {
        const char* what;
        ActorFileSpec spec;
        const char* alias;
        Vec3 min, max;
        bool headLook;
        // The file gives one limit per direction and the actor makes a symmetric range of it: 0.5
        // for the vertical becomes -0.5 to 0.5. A limit left out counts as 0.
        float maxV, maxH;
        const char* wantAlias;
    };
    // Without an aabb the corners stay at this value and its negation. That differs from an aabb
    // whose numbers are missing, which gives zeros: "1 2" is read as (1, 2, 0) and "x" as (0, 0,
    // 0).
    const float e = BoundingBox::kEmpty;
    // Head look needs both a headbone and a mesh with bones. Bone 0 is a real choice and not a
    // sign for none, so one case names it; limits alone, or a headbone on the cube, give no head
    // look.
    const Case cases[] = {
        {"no aabb: an empty box", {.meshInstance = "arm.msi"}, nullptr, {e, e, e}, {-e, -e, -e}, false, 0, 0, "maya"},
        {"aabb corners", {.meshInstance = "arm.msi", .box = true, .boxMin = "-1 0.5 2", .boxMax = "3 4 5.25"}, "girl",
         {-1, 0.5f, 2}, {3, 4, 5.25f}, false, 0, 0, "girl"},
        {"aabb without corners reads 0 0 0", {.meshInstance = "arm.msi", .box = true, .boxMin = ""}, nullptr,
         {0, 0, 0}, {0, 0, 0}, false, 0, 0, "maya"},
        {"aabb with too few numbers", {.meshInstance = "arm.msi", .box = true, .boxMin = "1 2", .boxMax = "x"},
         nullptr, {1, 2, 0}, {0, 0, 0}, false, 0, 0, "maya"},
        {"headbone with limits", {.meshInstance = "arm.msi", .headBone = 1, .maxAngleV = 0.5f, .maxAngleH = 1.25f},
         nullptr, {e, e, e}, {-e, -e, -e}, true, 0.5f, 1.25f, "maya"},
        {"headbone without limits", {.meshInstance = "arm.msi", .headBone = 0}, nullptr, {e, e, e}, {-e, -e, -e},
         true, 0, 0, "maya"},
        {"limits without headbone", {.meshInstance = "arm.msi", .maxAngleV = 0.5f, .maxAngleH = 0.5f}, nullptr,
         {e, e, e}, {-e, -e, -e}, false, 0, 0, "maya"},
        {"headbone on a mesh without bones", {.meshInstance = "cube.msi", .headBone = 1, .maxAngleV = 0.5f}, nullptr,
         {e, e, e}, {-e, -e, -e}, false, 0, 0, "maya"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addActor("case.act", c.spec);
        std::unique_ptr<CActor> actor = Load("case.act", "maya", c.alias);
        ASSERT_TRUE(actor);
        EXPECT_STREQ(actor->name.c_str(), "maya");
        EXPECT_STREQ(actor->alias.c_str(), c.wantAlias);
        EXPECT_EQ(actor->pickBox.min, c.min);
        EXPECT_EQ(actor->pickBox.max, c.max);
        ASSERT_EQ(actor->headLook() != nullptr, c.headLook);
        // The checks below go through the head look pointer and the optional headBone, and both
        // are set only in the cases that pass this line.
        if (!c.headLook) continue;
        EXPECT_EQ(actor->headLook()->headBone, *c.spec.headBone);
        EXPECT_EQ(actor->headLook()->minV, -c.maxV);
        EXPECT_EQ(actor->headLook()->maxV, c.maxV);
        EXPECT_EQ(actor->headLook()->minH, -c.maxH);
        EXPECT_EQ(actor->headLook()->maxH, c.maxH);
        // The same skeleton object and not a copy, so the head look works on the bones that the
        // animation moves.
        EXPECT_EQ(actor->headLook()->skeleton, actor->meshInstance()->skeleton());
    }
}

// Checks the links between actor, instance, player and skeleton right after loading, and that
// nothing plays yet.
TEST_F(ActorTest, LoadedActorOwnsItsInstanceAndPoseIsTheBindPose) {
    std::unique_ptr<CActor> actor = sampleActor();
    ASSERT_TRUE(actor);
    CMeshInstance* instance = actor->meshInstance();
    EXPECT_EQ(instance->owner, actor.get());
    // The instance points at the actor's own matrix, so a change to world reaches the instance
    // without being copied over.
    EXPECT_EQ(instance->ownerWorld(), &actor->world);
    ASSERT_TRUE(actor->player());
    EXPECT_EQ(actor->player()->skeleton(), instance->skeleton());
    EXPECT_EQ(actor->player()->track(), nullptr);
    EXPECT_EQ(actor->state, 0u);
    EXPECT_EQ(actor->visible, 1);
    EXPECT_EQ(actor->currentAnimationName(), nullptr);
    // The forearm's bind pose sits one unit along x from the upper arm.
    const Bone& forearm = instance->skeleton()->bone(1);
    // Row 3 of a matrix holds the translation, so (3, 0) is the x position.
    EXPECT_NEAR(forearm.world(3, 0), 1.0f, 1e-5f);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < actor->trackCount(); ++i) names.push_back(actor->track(i)->name());
    EXPECT_EQ(names, (std::vector<std::string>{"idle_a.mea", "idle_b.mea", "talk_a.mea", "talk_b.mea", "run.mea",
                                               "named.mea", "wave.mea"}));
}

// Asks one actor for tracks under many spellings. The comparison heeds case, and a miss gives null
// and one report that quotes the name as it was asked for, without an added extension.
TEST_F(ActorTest, TrackNamesGetTheClipExtension) {
    ActorFileSpec spec;
    spec.meshInstance = "arm.msi";
    spec.clips = {{"named.mea", {}, {}}, {".mea.mea", {}, {}}};
    addActor("names.act", spec);
    std::unique_ptr<CActor> actor = Load("names.act");
    ASSERT_TRUE(actor);
    struct Case {
        const char* name;
        int track;  // -1: none, reported
    };
    // A name that already ends in the extension is taken as it is, but one that is nothing more
    // than the extension still gets it added: .mea becomes .mea.mea and finds track 1. A null name
    // is reported like an empty one.
    const Case cases[] = {
        {"named", 0}, {"named.mea", 0}, {".mea", 1}, {"Named", -1}, {"named.MEA", -1}, {"name", -1}, {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        g_reports.clear();
        EXPECT_EQ(actor->getAnimationTrack(c.name), c.track < 0 ? nullptr : actor->track(c.track));
        if (c.track < 0) {
            ASSERT_EQ(g_reports.size(), 1u);
            EXPECT_EQ(g_reports[0], std::string("CActor::getAnimationTrack|") + (c.name ? c.name : "") + "|maya");
        } else {
            EXPECT_TRUE(g_reports.empty());
        }
    }
}

// Checks the weighted choice against the random number that decides it, instead of counting picks
// over many runs.
TEST_F(ActorTest, IdleChoiceFollowsTheWeights) {
    std::unique_ptr<CActor> actor = sampleActor();
    ASSERT_TRUE(actor);
    bool sawA = false, sawB = false;
    for (uint32_t seed = 11; seed < 400; seed += 37) {
        // Seeding twice with the same value makes playRandom draw the very number read into r.
        // This holds only while the choice is made from the first number drawn after seeding.
        setRandomSeed(seed);
        const float r = randomFloat();
        setRandomSeed(seed);
        ASSERT_TRUE(actor->playRandom(CActor::kIdleSet, false, false));
        // The weights are 1 and 3, so the first clip owns the lowest 1/4 of the range: 0.2 picks
        // idle_a.mea and 0.25 already picks idle_b.mea.
        const char* want = r < 0.25f ? "idle_a.mea" : "idle_b.mea";
        EXPECT_STREQ(actor->currentAnimationName(), want) << "r = " << r;
        (r < 0.25f ? sawA : sawB) = true;
    }
    // Makes sure the seeds landed on both sides of 0.25, since otherwise half of the rule would go
    // untested.
    EXPECT_TRUE(sawA && sawB);
}

// Runs a single play call per case on a fresh actor. A successful call sets track, loop, blend and
// state together, and a failed one leaves the state alone and starts nothing.
TEST_F(ActorTest, PlayOperationsSetClipLoopBlendAndState) {
    struct Case {
        const char* what;
        uint32_t stateBefore;
        enum { kRandom, kNamed } op;
        uint32_t set;
        const char* name;
        bool loop, blend;
        bool result;
        // Random play sets the state that belongs to the set: 0 for idle, 2 for talk, 3 for run.
        // Play by name ends in state 0 whatever the state was before, as the case going from 2 to
        // 0 shows.
        uint32_t stateAfter;
        std::vector<std::string> clips;  // one of these plays; empty: nothing started
    };
    // Set 3 exists but holds no clips, and set 4 is past the last set. Both must fail in the same
    // quiet way.
    const Case cases[] = {
        {"random talk", 0, Case::kRandom, 1, nullptr, true, true, true, 2, {"talk_a.mea", "talk_b.mea"}},
        {"random run without blend", 2, Case::kRandom, 2, nullptr, false, false, true, 3, {"run.mea"}},
        {"random idle from talk", 2, Case::kRandom, 0, nullptr, false, true, true, 0, {"idle_a.mea", "idle_b.mea"}},
        {"an empty set", 2, Case::kRandom, 3, nullptr, true, true, false, 2, {}},
        {"a set that does not exist", 2, Case::kRandom, 4, nullptr, true, true, false, 2, {}},
        {"by name, from talk to idle", 2, Case::kNamed, 0, "named", true, false, true, 0, {"named.mea"}},
        {"by a name not loaded", 3, Case::kNamed, 0, "nothing", true, false, false, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CActor> actor = sampleActor();
        ASSERT_TRUE(actor);
        actor->state = c.stateBefore;
        const bool result = c.op == Case::kRandom ? actor->playRandom(c.set, c.loop, c.blend)
                                                  : actor->playAnimation(c.name, c.loop, c.blend);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(actor->state, c.stateAfter);
        const AnimationPlayer* player = actor->player();
        if (c.clips.empty()) {
            EXPECT_EQ(actor->currentTrack, nullptr);
            EXPECT_EQ(player->track(), nullptr);
            continue;
        }
        ASSERT_NE(actor->currentTrack, nullptr);
        EXPECT_EQ(player->track(), actor->currentTrack);
        // A set with two clips may play either, so the name has to be one of the list.
        EXPECT_NE(std::find(c.clips.begin(), c.clips.end(), actor->currentAnimationName()), c.clips.end());
        EXPECT_EQ(player->looping(), c.loop);
        // Blending takes half a second, and without it the duration is 0.
        EXPECT_EQ(player->blendDuration(), c.blend ? 0.5f : 0.0f);
    }
}

// Sets the old state directly and then calls setState, so that only the change itself can start a
// clip.
TEST_F(ActorTest, SetStateStartsTheClipsTheNewStateAsksFor) {
    struct Case {
        uint32_t from, to;
        std::vector<std::string> clips;  // empty: no clip starts
        bool loop;
    };
    // States 0 and 1 both count as idle, so moving between them starts nothing, while coming from
    // 2 or 3 starts an idle clip. Only run is started looping. An unknown state such as 9 is
    // stored all the same.
    const Case cases[] = {
        {0, 0, {}, false},
        {2, 2, {}, false},
        {2, 0, {"idle_a.mea", "idle_b.mea"}, false},
        {3, 1, {"idle_a.mea", "idle_b.mea"}, false},
        {1, 0, {}, false},  // 1 already counts as idle
        {0, 1, {}, false},
        {0, 2, {"talk_a.mea", "talk_b.mea"}, false},
        {0, 3, {"run.mea"}, true},
        {2, 4, {}, false},  // no walk clips: only the state changes
        {0, 9, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        std::unique_ptr<CActor> actor = sampleActor();
        ASSERT_TRUE(actor);
        actor->state = c.from;
        actor->setState(c.to);
        EXPECT_EQ(actor->state, c.to);
        const AnimationPlayer* player = actor->player();
        // No clip started means that both the player and the actor are still without a track, as
        // after loading.
        if (c.clips.empty()) {
            EXPECT_EQ(player->track(), nullptr);
            EXPECT_EQ(actor->currentTrack, nullptr);
            continue;
        }
        ASSERT_NE(player->track(), nullptr);
        EXPECT_EQ(player->track(), actor->currentTrack);
        EXPECT_NE(std::find(c.clips.begin(), c.clips.end(), actor->currentAnimationName()), c.clips.end());
        EXPECT_EQ(player->looping(), c.loop);
        EXPECT_EQ(player->blendDuration(), 0.5f);
    }
}

// Lets a clip of each kind run out. Talk and run go on with a new clip of their set and hide the
// end from the caller, while idle stops and hands the end over.
TEST_F(ActorTest, EndsOfTalkClipsRenewAndEndsOfIdleClipsAreReported) {
    struct Case {
        const char* what;
        uint32_t set;
        uint32_t state;
        bool renewed;  // a new clip of the set plays and the end stays inside
    };
    const Case cases[] = {
        {"talk", CActor::kTalkSet, 2, true},
        {"run", CActor::kRunSet, 3, true},
        {"idle", CActor::kIdleSet, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CActor> actor = sampleActor();
        ASSERT_TRUE(actor);
        // Not looping, so the one-second clip ends within the second update.
        ASSERT_TRUE(actor->playRandom(c.set, false, false));
        // Remembered because the actor has no current animation name any more once an idle clip
        // has ended.
        const CSampleTrack* first = actor->currentTrack;
        EXPECT_TRUE(actor->update(0.6f).empty());
        // The two updates add up to 1.2 seconds, past the end at 1.0. The span does not own the
        // events, so they are read before the next update.
        const std::span<const AnimationEvent> events = actor->update(0.6f);
        EXPECT_EQ(actor->state, c.state);
        if (c.renewed) {
            EXPECT_TRUE(events.empty());
            ASSERT_NE(actor->player()->track(), nullptr);
            EXPECT_EQ(actor->player()->track(), actor->currentTrack);
            // The new clip begins at its start; the 0.2 seconds left over from the old one are not
            // carried into it.
            EXPECT_EQ(actor->player()->time(), 0.0f);
            EXPECT_EQ(actor->player()->blendDuration(), 0.5f);
            // The renewed run clip loops although the first was started without looping, while a
            // talk clip is again played once.
            EXPECT_EQ(actor->player()->looping(), c.set != CActor::kTalkSet);
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, AnimationEvent::kEnd);
            EXPECT_STREQ(events[0].trackName, first->name());
            // The player stopped; the actor holds its last pose and reports nothing more.
            EXPECT_EQ(actor->currentAnimationName(), nullptr);
            EXPECT_TRUE(actor->update(0.6f).empty());
        }
    }
}

TEST_F(ActorTest, TagsReachTheCallerWithTheirValues) {
    std::unique_ptr<CActor> actor = sampleActor();
    ASSERT_TRUE(actor);
    actor->state = 2;  // a talking actor still reports tags
    ASSERT_TRUE(actor->playAnimation("wave", false, false));
    EXPECT_EQ(actor->state, 0u);
    // Play by name has put the state back to 0. It is written directly here because setState(2)
    // would start a talk clip and replace the one with the tags.
    actor->state = 2;
    // At 10 frames per second 0.35 seconds reach frame 3.5, so the tag at frame 3 is passed and
    // the one at frame 5 is not.
    std::span<const AnimationEvent> events = actor->update(0.35f);  // frames 0 to 3
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AnimationEvent::kTag);
    EXPECT_EQ(events[0].value, 42u);
    EXPECT_STREQ(events[0].trackName, "wave.mea");
    events = actor->update(0.9f);  // frames 4 to 10: the tag of 5 and the end, which talking swallows
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AnimationEvent::kTag);
    EXPECT_EQ(events[0].value, 7u);
}

// Checks that the root's movement in the clip is added to the actor's position, turned and scaled
// by its matrix.
TEST_F(ActorTest, RootMotionMovesThePositionAlongTheActorsAxes) {
    std::unique_ptr<CActor> actor = sampleActor();
    ASSERT_TRUE(actor);
    // Turned a quarter about y and scaled by 2, standing at (5, 0, 1).
    Mat4 world = Mat4RotationY(1.5707964f);
    // Elements 0 to 11 are the three axis rows; scaling stops there so that the position row keeps
    // its values.
    for (int i = 0; i < 12; ++i) world.m[i] *= 2.0f;
    world(3, 0) = 5;
    world(3, 2) = 1;
    actor->world = world;
    ASSERT_TRUE(actor->playAnimation("named", true, false));
    actor->update(0.5f);  // the clip's root moves 0.1 along x a frame: 0.5 by frame 5
    // Transforms a direction, so the position is left out. The 0.5 units grow to a step of length
    // 1 through the scale of 2.
    const Vec3 step = Vec3TransformNormal({0.5f, 0, 0}, world);
    EXPECT_NEAR(actor->world(3, 0), 5 + step.x, 1e-4f);
    EXPECT_NEAR(actor->world(3, 1), step.y, 1e-4f);
    EXPECT_NEAR(actor->world(3, 2), 1 + step.z, 1e-4f);
    // The axes stay as they were.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(actor->world.m[i], world.m[i]) << i;
}

// Plays the same clip on a visible and a hidden actor. Both get new bone matrices, but only the
// visible one gets new vertices and a new box.
TEST_F(ActorTest, VisibleActorsSkinAndInvisibleOnesLeaveTheirMeshAlone) {
    // Reads the position of vertex 8 straight from the skinned buffer, using the stride and offset
    // of its layout. The bytes are copied because the buffer has no float type to read through.
    auto forearmTip = [](const CActor& actor) {
        const zephra::video::VertexBuffer* b = actor.meshInstance()->skinBuffer();
        float p[3];
        std::memcpy(p, b->data() + 8 * b->stride() + b->layout().position, sizeof p);
        return Vec3{p[0], p[1], p[2]};
    };
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        std::unique_ptr<CActor> actor = sampleActor();
        ASSERT_TRUE(actor);
        const Vec3 rest = forearmTip(*actor);
        EXPECT_NEAR(rest.x, 2.0f, 1e-5f);  // loading skinned the bind pose once
        // Taken before the actor is moved, so the visible case can expect it 10 higher and the
        // hidden case unchanged.
        const Vec3 boxMin = actor->meshInstance()->box().min;
        actor->visible = visible ? 1 : 0;
        actor->world(3, 1) = 10.0f;
        ASSERT_TRUE(actor->playAnimation("named", false, false));
        actor->update(1.0f);  // the forearm bent by 1 radian
        const Vec3 tip = forearmTip(*actor);
        // The vertices stay in the actor's own space: the expected tip is about (1.456, 0.895),
        // with neither the 10 units of height nor the root motion in it. Those go into the actor's
        // matrix, and the box is what follows them.
        if (visible) {
            // (2, 0.1) turned by 1 radian about the elbow at (1, 0).
            EXPECT_NEAR(tip.x, 1 + std::cos(1.0f) - 0.1f * std::sin(1.0f), 1e-3f);
            EXPECT_NEAR(tip.y, std::sin(1.0f) + 0.1f * std::cos(1.0f), 1e-3f);
            EXPECT_NEAR(actor->meshInstance()->box().min.y, boxMin.y + 10.0f, 1e-4f);
        } else {
            EXPECT_EQ(tip, rest);
            EXPECT_EQ(actor->meshInstance()->box().min, boxMin);
        }
        // Either way the bones carry their skinning matrices.
        const Bone& forearm = actor->meshInstance()->skeleton()->bone(1);
        // The inverse bind matrix comes first: it takes a vertex into the bone's space, and the
        // bone's matrix then takes it to the current pose.
        const Mat4 skinning = Mat4Multiply(forearm.inverseBind, forearm.world);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(forearm.matrix.m[i], skinning.m[i]) << i;
    }
}

// A mesh without bones gives an actor without a player. Its clips are still loaded as tracks, but
// no play call can succeed.
TEST_F(ActorTest, ActorWithoutBonesOnlyPlacesItsMesh) {
    ActorFileSpec spec;
    spec.meshInstance = "cube.msi";
    spec.clips = {Typed("idle_a.mea", "idle", 1), Typed("talk_a.mea", "talk", 1)};
    addActor("cube.act", spec);
    std::unique_ptr<CActor> actor = Load("cube.act");
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->player(), nullptr);
    EXPECT_EQ(actor->trackCount(), 2u);
    EXPECT_FALSE(actor->playRandom(CActor::kIdleSet, true, true));
    EXPECT_FALSE(actor->playAnimation("idle_a", true, true));
    // The state changes even though no clip can start for it.
    actor->setState(2);
    EXPECT_EQ(actor->state, 2u);
    EXPECT_EQ(actor->currentTrack, nullptr);
    EXPECT_EQ(actor->currentAnimationName(), nullptr);
    actor->world(3, 0) = 3.0f;
    EXPECT_TRUE(actor->update(0.5f).empty());
    // The cube reaches from -0.5, so moving the actor to x = 3 puts the lower edge of its box at
    // 2.5.
    EXPECT_NEAR(actor->meshInstance()->box().min.x, 2.5f, 1e-5f);
    EXPECT_EQ(actor->world(3, 0), 3.0f);
}

// Destroys an actor in the middle of a clip and checks that its pointers are cleared and that
// later calls do nothing instead of using what was freed.
TEST_F(ActorTest, DestroyedActorPlaysAndUpdatesNothing) {
    std::unique_ptr<CActor> actor = sampleActor();
    ASSERT_TRUE(actor);
    ASSERT_TRUE(actor->playRandom(CActor::kTalkSet, false, true));
    actor->destroy();
    EXPECT_EQ(actor->meshInstance(), nullptr);
    EXPECT_EQ(actor->player(), nullptr);
    EXPECT_EQ(actor->trackCount(), 0u);
    EXPECT_EQ(actor->currentTrack, nullptr);
    EXPECT_TRUE(actor->update(2.0f).empty());
    EXPECT_FALSE(actor->playRandom(CActor::kTalkSet, false, true));
    // The actor held the last reference to the mesh, so destroying it must bring the count to 0.
    EXPECT_EQ(CMeshCollector::References("arm.msh"), 0);
    actor->destroy();  // a second time finds nothing left
}
