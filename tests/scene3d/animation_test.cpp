/*
 * Builds animation clips in memory, parses them into tracks, and checks what a track samples,
 * reports and refuses before an AnimationPlayer runs such tracks over a small skeleton. The shared
 * clip is a ramp whose x equals the frame number, so at 30 frames per second an expected position
 * is 30 times the time. Player tests start a clip with play, advance it with update, and then read
 * time, events and bones. The player works on a plain pointer, so the test keeps the track alive
 * while it plays. The last two tests use skeletons without a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/crc32.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/animation_player.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/skeleton.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/registered_files.h"
#include "tests/scene3d/test_support.h"

using namespace meshtool;

namespace {

// Gives null when the track is refused. The file name passed here does not become the track's
// name: name() stays null for a track that was parsed rather than loaded from a file.
std::unique_ptr<CSampleTrack> Parse(const std::string& bytes) {
    zephra::filesystem::BoundedReader in(bytes.data(), bytes.size());
    return std::unique_ptr<CSampleTrack>(CSampleTrack::parse(in, "clip.mea"));
}

// One channel whose translation x is the frame number, 31 frames at 30 per second, root
// motion x = frame x 0.1.
AnimSpec Ramp(uint32_t frames = 31, float fps = 30.0f) {
    // 31 frames span 30 steps, so the default clip lasts exactly one second. Root motion is stored
    // as the position reached at each frame, not as the step from one frame to the next.
    AnimSpec a;
    a.frameCount = frames;
    a.framesPerSecond = fps;
    AnimChannelSpec c{"ramp", {}};
    for (uint32_t f = 0; f < frames; ++f) {
        AnimFrame frame;
        frame.translation[0] = static_cast<float>(f);
        c.frames.push_back(frame);
        a.rootMotion.push_back({0.1f * static_cast<float>(f), 0, 0});
    }
    a.channels = {c};
    return a;
}

// The buffer is cut to the count that tags() returns. A count above the capacity would show up as
// extra zeros in the comparison.
std::vector<uint32_t> Tags(const CSampleTrack& t, float from, float to, uint32_t capacity = 16) {
    std::vector<uint32_t> out(capacity);
    out.resize(t.tags(out.data(), from, to, capacity));
    return out;
}

// Keeps the order in which the player reported the events, so callers can check the order as well
// as the values.
std::vector<uint32_t> EventValues(const AnimationPlayer& p, uint32_t kind) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < p.eventCount(); ++i)
        if (p.event(i).kind == kind) out.push_back(p.event(i).value);
    return out;
}

}  // namespace

TEST(SampleTrack, SamplesAtAndBetweenFrames) {
    AnimSpec spec = Ramp();
    // A quarter turn about z by the last frame.
    for (uint32_t f = 0; f < 31; ++f) {
        const float angle = 1.5707964f * f / 30.0f;
        // A rotation about z by an angle has the sine of half the angle in its z part and the
        // cosine in its w part.
        spec.channels[0].frames[f].rotation[2] = std::sin(angle / 2);
        spec.channels[0].frames[f].rotation[3] = std::cos(angle / 2);
    }
    auto t = Parse(buildMea(spec));
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->duration(), 1.0f);
    EXPECT_EQ(t->name(), nullptr);
    struct Case {
        float time;
        float x;
    };
    // 1/60 of a second is half a frame and gives 0.5, and 0.99 gives 29.7. Times before the start
    // or past the end are held at the first or last frame and do not wrap, since wrapping is the
    // player's job.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, 15.0f}, Case{1.0f / 60.0f, 0.5f}, Case{1.0f, 30.0f},
                          Case{0.99f, 29.7f}, Case{2.0f, 30.0f}, Case{-1.0f, 0.0f}}) {
        Bone bone;
        // The scale starts at 2 so that a sample which wrote it would be noticed. Sampling sets
        // translation and rotation and leaves scale as it was.
        bone.scale = {2, 2, 2};
        t->sample(&bone, c.time, 0);
        EXPECT_NEAR(bone.translation.x, c.x, 1e-3f) << c.time;
        // The expected x is also the frame position, so the angle can be derived from it. The
        // tolerance is wider than for x to allow for how rotations are blended.
        const float angle = 1.5707964f * c.x / 30.0f;
        EXPECT_NEAR(bone.rotation.z, std::sin(angle / 2), 2e-3f) << c.time;
        EXPECT_NEAR(bone.rotation.w, std::cos(angle / 2), 2e-3f) << c.time;
        EXPECT_EQ(bone.scale.x, 2.0f);
    }
    // A channel the track does not have leaves the bone alone.
    Bone untouched;
    untouched.translation = {7, 7, 7};
    t->sample(&untouched, 0.5f, 1);
    EXPECT_EQ(untouched.translation.x, 7.0f);
}

// Each case spoils one thing in a clip that is otherwise good, so a refusal can be traced to it. A
// refusal means a null result together with a report.
TEST(SampleTrack, RefusesWhatItCannotPlay) {
    struct Case {
        const char* name;
        std::function<void(AnimSpec&)> damage;
    };
    const Case cases[] = {
        {"version 2", [](AnimSpec& a) { a.version = 2; }},
        {"version 0", [](AnimSpec& a) { a.version = 0; }},
        {"no frames", [](AnimSpec& a) {
             // The root motion has one entry per frame, so it is emptied along with the count.
             a.frameCount = 0;
             a.rootMotion.clear();
         }},
        {"rate 0", [](AnimSpec& a) { a.framesPerSecond = 0; }},
        {"negative rate", [](AnimSpec& a) { a.framesPerSecond = -30; }},
        {"rate not a number", [](AnimSpec& a) { a.framesPerSecond = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimSpec spec = Ramp();
        c.damage(spec);
        scene3dtest::ReportLog log;
        EXPECT_FALSE(Parse(buildMea(spec)));
        EXPECT_TRUE(log.has("CSampleTrack::load"));
    }
    const std::string bytes = buildMea(Ramp());
    // Cuts the file at each length from 0 to one byte short, so a read at any position has to
    // notice the missing end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        scene3dtest::ReportLog log;
        EXPECT_FALSE(Parse(bytes.substr(0, cut))) << cut;
    }
    // Counts far beyond the bytes are refused before anything is allocated for them.
    for (size_t at : {size_t{1}, size_t{9}}) {
        std::string many = bytes;
        many[at] = many[at + 1] = many[at + 2] = '\xFF';
        scene3dtest::ReportLog log;
        EXPECT_FALSE(Parse(many)) << at;
        EXPECT_TRUE(log.has("CSampleTrack::load"));
    }
}

TEST(SampleTrack, LoadsFromAFileAndNamesItselfAfterIt) {
    // Declared before the track, so it outlives it: sourceFile() hands back this very object, not
    // a copy. Loading opens the file and has to close it again.
    fixtures::MemoryFile file("anims/walk.mea", buildMea(Ramp()));
    std::unique_ptr<CSampleTrack> t(CSampleTrack::load(&file));
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->name(), "walk.mea");
    EXPECT_EQ(t->sourceFile(), &file);
    EXPECT_FALSE(file.isOpen());
}

TEST(SampleTrack, KeepsTagsInsideTheClipAndCutsLongNames) {
    AnimSpec spec = Ramp();
    spec.channels[0].name = std::string(40, 'n');
    // Frame 30 is the last of the 31, so its tag is kept. The tags for 31 and 1000 lie outside and
    // are dropped without making the clip invalid.
    spec.tags = {{3, 1}, {3, 2}, {30, 9}, {31, 5}, {1000, 6}};
    auto t = Parse(buildMea(spec));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tagAt(3), 2);  // the later tag for a frame wins
    EXPECT_EQ(t->tagAt(30), 9);
    EXPECT_EQ(t->tagAt(4), -1);
    EXPECT_EQ(std::string(t->channelName(0)), std::string(31, 'n'));
    // The hash is taken over the 31 letters that were kept, so a lookup has to cut a longer name
    // in the same way first.
    EXPECT_EQ(t->channelHash(0), crc32OfText(std::string(31, 'n').c_str()));
}

TEST(SampleTrack, TagsBetweenTwoTimes) {
    AnimSpec spec = Ramp();
    // Values are the frame plus 100, so a result that returned frame numbers instead of tag values
    // would fail.
    for (uint32_t f : {0u, 2u, 6u, 10u, 11u, 28u, 30u}) spec.tags.push_back({f, 100 + f});
    auto t = Parse(buildMea(spec));
    ASSERT_TRUE(t);
    const float fps = 30.0f;
    struct Case {
        float from, to;
        uint32_t capacity;
        std::vector<uint32_t> tags;
    };
    // A start of 10.5 frames rounds up to 11 and an end of 10.9 rounds down to 10. The wrapped
    // case runs from 27.3 to 6.3, so it takes frames 28 to 30 and then 0 to 6, and its capacity
    // counts across both stretches. From 28.5 to 29.7 lies just frame 29, which has no tag.
    const Case cases[] = {
        {10.0f / fps, 11.0f / fps, 16, {110, 111}},          // both ends included
        {10.5f / fps, 11.0f / fps, 16, {111}},
        {10.0f / fps, 10.9f / fps, 16, {110}},
        {0.0f, 1.0f, 16, {100, 102, 106, 110, 111, 128, 130}},
        {0.0f, 1.0f, 3, {100, 102, 106}},
        {0.91f, 0.21f, 16, {128, 130, 100, 102, 106}},         // wrapped: to the end, then from 0
        {0.91f, 0.21f, 4, {128, 130, 100, 102}},
        {0.95f, 0.99f, 16, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tags(*t, c.from, c.to, c.capacity), c.tags) << c.from << " " << c.to;
}

TEST(SampleTrack, RootMotionForwardAndWrapped) {
    auto t = Parse(buildMea(Ramp()));
    ASSERT_TRUE(t);
    // Filled with 9 to show that the result is overwritten, even with zero, and not added to what
    // was there.
    Vec3 r{9, 9, 9};
    t->rootMotion(&r, 0.5f, 0.5f);
    EXPECT_EQ(r.x, 0.0f);
    t->rootMotion(&r, 0.1f, 0.6f);
    EXPECT_NEAR(r.x, 1.5f, 1e-4f);
    t->rootMotion(&r, 0.91f, 0.21f);
    // The way from 0.91 to the end is 3.0 - 2.73 = 0.27 and from the start to 0.21 it is 0.63,
    // together 0.9. Subtracting the two positions directly would give a jump backwards.
    EXPECT_NEAR(r.x, (3.0f - 2.73f) + 0.63f, 1e-4f);
}

class PlayerTest : public ::testing::Test {
protected:
    // The player is given the skeleton's address, so the skeleton is declared, and therefore
    // constructed, first.
    PlayerTest() : skeleton_(2, 1), player_(&skeleton_) {
        skeleton_.bone(1).parent = 0;
        skeleton_.bone(0).inverseBind = Mat4{};
        skeleton_.bone(1).inverseBind = Mat4{};
        // The pose is derived from the inverse bind matrices, so they have to be set before this
        // call. Identity matrices put both bones at the origin.
        skeleton_.resetToBindPose();
    }
    Skeleton skeleton_;
    AnimationPlayer player_;
};

TEST_F(PlayerTest, LoopingWrapsWithRootMotionAndTagsInOrder) {
    AnimSpec spec = Ramp();
    for (uint32_t f : {1u, 3u, 5u, 6u, 7u, 28u, 29u}) spec.tags.push_back({f, f});
    auto t = Parse(buildMea(spec));
    player_.play(t.get(), true, 0.0f);
    player_.update(0.91f);
    EXPECT_FLOAT_EQ(player_.time(), 0.91f);
    Vec3 root;
    player_.update(0.3f, &root);
    // 0.91 + 0.3 = 1.21, which wraps to 0.21 in a clip of one second.
    EXPECT_NEAR(player_.time(), 0.21f, 1e-5f);
    EXPECT_NEAR(root.x, (3.0f - 2.73f) + 0.63f, 1e-4f);
    // Frames 28 to 30 and then 0 to 6, the first four found.
    EXPECT_EQ(EventValues(player_, AnimationEvent::kTag), (std::vector<uint32_t>{28, 29, 1, 3}));
    EXPECT_EQ(player_.track(), t.get());
    EXPECT_NEAR(skeleton_.bone(0).translation.x, 6.3f, 1e-3f);
}

TEST_F(PlayerTest, ANonLoopingClipEndsOnceAndHoldsItsLastFrame) {
    auto t = Parse(buildMea(Ramp()));
    player_.play(t.get(), false, 0.0f);
    player_.update(0.5f);
    EXPECT_EQ(player_.eventCount(), 0u);
    // The step would reach 1.25, so the time is held at 1.0 and the end is reported. The player
    // then lets go of the track.
    player_.update(0.75f);
    ASSERT_EQ(player_.eventCount(), 1u);
    EXPECT_EQ(player_.event(0).kind, AnimationEvent::kEnd);
    EXPECT_EQ(player_.track(), nullptr);
    EXPECT_FLOAT_EQ(player_.time(), 1.0f);
    EXPECT_FLOAT_EQ(skeleton_.bone(0).translation.x, 30.0f);
    Vec3 root{1, 1, 1};
    // Without a track an update still clears the events, writes zero root motion and leaves the
    // pose alone. If the old events stayed, the end would be reported twice.
    player_.update(0.5f, &root);
    EXPECT_EQ(player_.eventCount(), 0u);
    EXPECT_FLOAT_EQ(skeleton_.bone(0).translation.x, 30.0f);
    EXPECT_EQ(root.x, 0.0f);
    // The world matrices still follow the pose.
    EXPECT_FLOAT_EQ(skeleton_.bone(0).world(3, 0), 30.0f);
}

TEST_F(PlayerTest, CrossFadeWeightsFallFromTheSnapshotToTheClip) {
    auto t = Parse(buildMea(Ramp()));
    // Set before play, because starting a clip with a fade copies the current pose as the snapshot
    // to fade from.
    skeleton_.bone(0).translation = {-10, 0, 0};
    player_.play(t.get(), true, 0.5f);
    EXPECT_EQ(player_.snapshot()[0].translation.x, -10.0f);
    struct Step {
        float dt;
        float weight;
    };
    float time = 0.0f;
    // The weight is 1 - time / 0.5, with the steps added up: 0.01 gives 0.98, 0.125 gives 0.75,
    // 0.25 gives 0.5. From 0.5 on it stays at 0.
    for (const Step& s : {Step{0.01f, 0.98f}, Step{0.115f, 0.75f}, Step{0.125f, 0.5f}, Step{0.25f, 0.0f},
                          Step{0.1f, 0.0f}}) {
        Vec3 root;
        player_.update(s.dt, &root);
        time += s.dt;
        EXPECT_NEAR(player_.blendWeight(), s.weight, 1e-4f);
        const float clip = 30.0f * time;
        // At 0.125 seconds the clip is at 3.75 and the weight 0.75, so x is 3.75 - 13.75 x 0.75 =
        // -6.5625.
        EXPECT_NEAR(skeleton_.bone(0).translation.x, clip + (-10.0f - clip) * s.weight, 1e-2f) << time;
        // Root motion counts by the clip's share alone, using the weight after the step, so a
        // character picks up speed as the fade goes on.
        EXPECT_NEAR(root.x, 0.1f * 30.0f * s.dt * (1.0f - s.weight), 1e-3f) << time;
    }
}

TEST_F(PlayerTest, FiveTagsInOneUpdateReportFour) {
    AnimSpec spec = Ramp();
    for (uint32_t f = 1; f <= 5; ++f) spec.tags.push_back({f, f});
    auto t = Parse(buildMea(spec));
    player_.play(t.get(), false, 0.0f);
    player_.update(0.5f);
    // With five tags passed, the earliest four are reported and the last is dropped.
    EXPECT_EQ(EventValues(player_, AnimationEvent::kTag), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(player_.event(0).trackName, t->name());
}

TEST_F(PlayerTest, NegativeStepsAndZeroLengthClipsStayInside) {
    // One frame makes a clip of length zero. Wrapping by repeated steps of the length would not
    // end, so the time has to stay at 0.
    auto single = Parse(buildMea(Ramp(1)));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->duration(), 0.0f);
    player_.play(single.get(), true, 0.0f);
    player_.update(-0.5f);  // must return: nothing to wrap around
    EXPECT_EQ(player_.time(), 0.0f);
    player_.update(0.5f);
    EXPECT_EQ(player_.time(), 0.0f);

    auto t = Parse(buildMea(Ramp()));
    player_.play(t.get(), true, 0.0f);
    player_.update(0.25f);
    player_.update(-0.5f);
    // 0.25 - 0.5 = -0.25, which wraps to 0.75. The large step after it has to land in the range
    // from 0 up to but not including the length.
    EXPECT_NEAR(player_.time(), 0.75f, 1e-5f);
    player_.update(-25.0f);
    EXPECT_GE(player_.time(), 0.0f);
    EXPECT_LT(player_.time(), 1.0f);
    player_.play(t.get(), false, 0.0f);
    player_.update(-0.5f);
    // A clip that does not loop is held at its start when stepped back, just as it is held at its
    // end.
    EXPECT_EQ(player_.time(), 0.0f);

    // A blend stepped backwards does not weigh the snapshot beyond 1.
    player_.play(t.get(), true, 0.5f);
    // Unlimited, the weight would be 1 + 0.25 / 0.5 = 1.5 and push the bone past the snapshot.
    player_.update(-0.25f);
    EXPECT_EQ(player_.blendWeight(), 1.0f);
}

TEST_F(PlayerTest, BonesWithoutAChannelKeepTheirPose) {
    auto t = Parse(buildMea(Ramp()));
    skeleton_.bone(1).translation = {0, 4, 0};
    player_.play(t.get(), true, 0.0f);
    player_.update(0.5f);
    EXPECT_EQ(skeleton_.bone(1).translation.y, 4.0f);
    // The child takes x = 15 from its parent and adds its own y = 4, so its world matrix moves
    // though the clip has no channel for it.
    EXPECT_NEAR(skeleton_.bone(1).world(3, 0), 15.0f, 1e-3f);
    EXPECT_NEAR(skeleton_.bone(1).world(3, 1), 4.0f, 1e-3f);
}

TEST(Skeleton, BindPoseRoundTripsThroughTheMatrices) {
    Skeleton s(3, 1);
    s.bone(1).parent = 0;
    s.bone(2).parent = 1;
    const Quat quarter{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    Mat4 world0 = Mat4FromQuat(quarter);
    world0(3, 0) = 5;
    Mat4 local1;
    local1(3, 0) = 2;
    Mat4 local2 = Mat4FromQuat(quarter);
    local2(3, 1) = 1;
    // The child's matrix stands on the left and the parent's on the right, with translations in
    // row 3. Swapping the factors would turn and shift in the wrong order.
    const Mat4 world1 = Mat4Multiply(local1, world0);
    const Mat4 world2 = Mat4Multiply(local2, world1);
    s.bone(0).inverseBind = Mat4Inverse(world0);
    s.bone(1).inverseBind = Mat4Inverse(world1);
    s.bone(2).inverseBind = Mat4Inverse(world2);
    // Recovers each bone's pose relative to its parent from the inverse world matrices. Bone 1
    // must come back as a plain shift of 2, without the quarter turn of its parent.
    s.resetToBindPose();
    EXPECT_EQ(s.bone(1).scale.x, 1.0f);
    EXPECT_NEAR(s.bone(1).rotation.w, 1.0f, 1e-4f);
    EXPECT_NEAR(s.bone(1).translation.x, 2.0f, 1e-4f);
    EXPECT_NEAR(s.bone(2).rotation.z, std::sqrt(0.5f), 2e-3f);
    // Multiplies the recovered poses down the chain again, which has to lead back to the matrices
    // built by hand.
    s.updateMatrices();
    // Within what the engine's approximate square roots allow.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(s.bone(0).world.m[i], world0.m[i], 1e-2f);
        EXPECT_NEAR(s.bone(2).world.m[i], world2.m[i], 1e-2f);
    }
}

TEST(HeadLookController, LimitsAreSymmetricPerAxisAndTheHeadStaysPut) {
    // Distinct vertical and horizontal angles show a swapped axis or a lost sign.
    const struct {
        int32_t head;
        // The last case has the index -1 and a negative limit: both are stored as given, and the
        // minimum is the plain negation, here 0.5, without sorting the two.
        float maxV, maxH;
    } cases[] = {{0, 0.5f, 1.0f}, {2, 1.25f, 0.25f}, {1, 0.0f, 3.0f}, {-1, -0.5f, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        Skeleton s(3, 1);
        s.bone(1).parent = 0;
        s.bone(2).parent = 1;
        s.bone(1).rotation = Quat{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
        s.bone(1).translation = Vec3{1.0f, 2.0f, 3.0f};
        s.updateMatrices();
        const Mat4 before = s.bone(1).world;
        HeadLookController look(&s, c.head, c.maxV, c.maxH);
        EXPECT_EQ(look.skeleton, &s);
        EXPECT_EQ(look.headBone, c.head);
        EXPECT_EQ(look.minV, -c.maxV);
        EXPECT_EQ(look.maxV, c.maxV);
        EXPECT_EQ(look.minH, -c.maxH);
        EXPECT_EQ(look.maxH, c.maxH);
        EXPECT_EQ(look.angleV, 0.0f);
        EXPECT_EQ(look.angleH, 0.0f);
        EXPECT_EQ(look.active, 0);
        // Nothing turns the head: the skeleton's pose is what it was.
        s.updateMatrices();
        // Compared exactly, since the same pose run through the same calculation must give the
        // same bits when nothing changed it.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(s.bone(1).world.m[i], before.m[i]) << i;
    }
}
