/*
 * Checks how CFramesHolder turns a binary description into frames and animations, and how Create
 * joins a description with its texture. The earlier tests write bytes with the fixture and pass
 * them through read(), so neither a file nor a texture takes part; the last two serve files from
 * memory and go through Create. Together they fix which input is refused whole, which is cut down
 * and kept, and which lookups clamp to the last frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/filesystem/bounded_reader.h"
#include "engine/particles/frames_holder.h"
#include "engine/video/textures_manager.h"
#include "tests/particles/particle_test_support.h"

using namespace particles_test;
using fixtures::FramesDescriptionSpec;
using zephra::filesystem::BoundedReader;

namespace {

// The reader and, in most calls, the bytes are gone once the call's statement ends, so the tests
// that look at frames and names afterwards rely on the holder keeping its own data.
bool read(CFramesHolder& holder, const std::string& bytes) {
    BoundedReader reader(bytes.data(), bytes.size());
    return holder.readDescription(reader, "fx.dat");
}

// The second frame differs from the first in x and height, so a test can tell the two apart and
// notice swapped fields.
FramesDescriptionSpec twoFrames() {
    FramesDescriptionSpec spec;
    spec.frames = {{0, 0, 16, 16}, {16, 0, 16, 32}};
    return spec;
}

}  // namespace

TEST(FramesHolder, ReadsFramesAndAnimations) {
    FramesDescriptionSpec spec = twoFrames();
    // Sequences of different length: "blink" is found only if the reader steps over exactly the
    // three indices of "spin".
    spec.animations = {{"spin", {1, 0, 1}}, {"blink", {0}}};
    CFramesHolder holder;
    ASSERT_TRUE(read(holder, fixtures::framesDescription(spec)));
    ASSERT_EQ(holder.frameCount, 2u);
    EXPECT_EQ(holder.frames[1].x, 16);
    EXPECT_EQ(holder.frames[1].height, 32);
    ASSERT_EQ(holder.animationCount, 2u);
    const FramesHolderAnimation* spin = holder.findAnimation("spin");
    ASSERT_NE(spin, nullptr);
    ASSERT_EQ(spin->count, 3u);
    EXPECT_EQ(spin->frames[0], 1);
    // The result points into the holder's own table and is not a copy, so addresses can be
    // compared.
    EXPECT_EQ(holder.findAnimation("blink"), &holder.animations[1]);
    // The whole name has to match; the first letters of "spin" are not enough.
    EXPECT_EQ(holder.findAnimation("spi"), nullptr);
    EXPECT_EQ(holder.findAnimation(nullptr), nullptr);
}

// A refused description leaves the holder empty, with no frames counted and no table, even where
// the bytes held some complete frames.
TEST(FramesHolder, RefusedDescriptions) {
    struct Case {
        const char* name;
        std::string bytes;
        // Whether the refusal also reaches the report observer; some refusals are silent.
        bool reported;
    };
    FramesDescriptionSpec versionOne = twoFrames();
    versionOne.version = 1;
    FramesDescriptionSpec noFrames;
    // Six bytes come before the frames and each frame takes 72, so 78 is the least that holds one
    // frame and the 77 bytes used below fall one short.
    std::string full = fixtures::framesDescription(twoFrames());
    FramesDescriptionSpec three = twoFrames();
    three.frames.push_back({0, 0, 1, 1});
    std::string threeBytes = fixtures::framesDescription(three);
    const Case cases[] = {
        {"version 1", fixtures::framesDescription(versionOne), true},
        {"shorter than 78 bytes", full.substr(0, 77), true},
        {"no frames", fixtures::framesDescription(noFrames), false},
        // 2 + 72 x 3 bytes pass a check that forgets the 4 bytes of the counts; the names of
        // the last frame would then run past the end.
        {"frames and names beyond the end", threeBytes.substr(0, 2 + 72 * 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case empties the shared list, so a report from the case before cannot
        // satisfy this one.
        ReportLog log;
        CFramesHolder holder;
        EXPECT_FALSE(read(holder, c.bytes));
        EXPECT_EQ(holder.frameCount, 0u);
        EXPECT_EQ(holder.frames, nullptr);
        EXPECT_EQ(log.has("CFramesHolder::Create"), c.reported);
    }
    // The other side of the limit: 6 + 72 x 3 = 222 bytes just hold three frames and are accepted,
    // where 218 were refused.
    CFramesHolder exact;
    EXPECT_TRUE(read(exact, threeBytes.substr(0, 6 + 72 * 3)));
}

// Too many animations do not refuse the description: the first 22 stay, the rest are dropped and a
// report is made.
TEST(FramesHolder, TwentyThreeAnimationsKeepTwentyTwo) {
    FramesDescriptionSpec spec = twoFrames();
    for (int i = 0; i < 23; ++i) spec.animations.push_back({"a" + std::to_string(i), {0, 1}});
    ReportLog log;
    CFramesHolder holder;
    ASSERT_TRUE(read(holder, fixtures::framesDescription(spec)));
    EXPECT_EQ(holder.animationCount, 22u);
    EXPECT_TRUE(log.has("CFramesHolder::Create"));
    // Names count from a0, so a21 is the 22nd and last one kept, and a22 is the one dropped.
    EXPECT_NE(holder.findAnimation("a21"), nullptr);
    EXPECT_EQ(holder.findAnimation("a22"), nullptr);
}

TEST(FramesHolder, UnsafeAnimationDataIsMended) {
    FramesDescriptionSpec spec = twoFrames();
    // Indices 2 and 900 lie beyond the two frames; the name fills all 16 bytes.
    spec.animations = {{"abcdefghijklmnopq", {0, 2, 1, 900}}, {"next", {1}}};
    CFramesHolder holder;
    ASSERT_TRUE(read(holder, fixtures::framesDescription(spec)));
    ASSERT_EQ(holder.animationCount, 2u);
    const FramesHolderAnimation& a = holder.animations[0];
    // Fifteen letters remain of the sixteen bytes, because the last place is needed for the
    // terminating zero.
    EXPECT_STREQ(a.name, "abcdefghijklmno");
    // The sequence keeps its length and order; what lies beyond the table draws the last frame.
    const uint16_t kept[] = {0, 2, 1, 900};
    // With two frames the last index is 1, so 2 and 900 both draw frames[1]. The clamp happens in
    // frame(), not in the stored sequence.
    const FramesHolderFrame* drawn[] = {&holder.frames[0], &holder.frames[1], &holder.frames[1], &holder.frames[1]};
    ASSERT_EQ(a.count, 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(a.frames[k], kept[k]) << k;
        EXPECT_EQ(&holder.frame(a.frames[k]), drawn[k]) << k;
    }
    // The second name comes out right only if the reader moved past the full name field and all
    // four indices of the first animation.
    EXPECT_STREQ(holder.animations[1].name, "next");

    // Animations made in code keep their indices the same way.
    const uint16_t beyond[] = {7, 0};
    ASSERT_TRUE(holder.addAnimation("coded", beyond, 2));
    ASSERT_EQ(holder.findAnimation("coded")->count, 2u);
    EXPECT_EQ(holder.findAnimation("coded")->frames[0], 7);

    // A count beyond the bytes left keeps the animations before it.
    FramesDescriptionSpec cut = twoFrames();
    cut.animations = {{"first", {0}}, {"second", {1, 1, 1, 1, 1, 1, 1, 1}}};
    std::string bytes = fixtures::framesDescription(cut);
    ReportLog log;
    CFramesHolder partial;
    // Four bytes less leave "second" with a count larger than its data. The read still succeeds,
    // with "first" kept and the cut reported.
    ASSERT_TRUE(read(partial, bytes.substr(0, bytes.size() - 4)));
    EXPECT_EQ(partial.animationCount, 1u);
    EXPECT_TRUE(log.has("CFramesHolder::Create"));
}

TEST(FramesHolder, FrameIndexBeyondTheCountClampsToTheLast) {
    CFramesHolder holder;
    ASSERT_TRUE(read(holder, fixtures::framesDescription(twoFrames())));
    EXPECT_EQ(&holder.frame(1), &holder.frames[1]);
    EXPECT_EQ(&holder.frame(7), &holder.frames[1]);
    // With no frames there is no last one to clamp to; frame() still gives a frame that can be
    // read, of width 0.
    CFramesHolder empty;
    EXPECT_EQ(empty.frame(0).width, 0);
}

TEST(FramesHolder, CreateFindsTheDescriptionAndTheTexture) {
    // The files and the image reader are declared before the holders, so they outlive them: locals
    // are destroyed in reverse order.
    EmitterFiles files;
    TgaReader reader;
    fixtures::FramesDescriptionSpec spec;
    spec.frames = {{0, 0, 8, 8}, {8, 0, 8, 8}};
    spec.animations = {{"flicker", {1, 0}}};
    files.provider.add("smoke.dat", fixtures::framesDescription(spec));
    files.provider.add("smoke.tga", solidTgaBytes(16, 8, 0xFF808080u));
    // The texture is looked for as "dds" first, then "tga", whatever extension is given.
    std::unique_ptr<CFramesHolder> holder(CFramesHolder::Create("fx/smoke.png"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->frameCount, 2u);
    ASSERT_NE(holder->texture, nullptr);
    EXPECT_EQ(holder->texture->description().width, 16u);
    EXPECT_NE(holder->findAnimation("flicker"), nullptr);

    // Without a description: one frame over the whole texture.
    files.provider.add("glow.tga", solidTgaBytes(32, 4, 0xFFFFFFFFu));
    std::unique_ptr<CFramesHolder> glow(CFramesHolder::Create("glow.tga"));
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->frameCount, 1u);
    EXPECT_EQ(glow->frames[0].width, 32);
    EXPECT_EQ(glow->frames[0].height, 4);
    EXPECT_EQ(glow->animationCount, 0u);
}

// A missing description is made up for by one whole frame, but a missing texture or a description
// that is present and refused gives no holder at all.
TEST(FramesHolder, CreateWithoutATextureOrWithARefusedDescriptionGivesNull) {
    EmitterFiles files;
    TgaReader reader;
    files.provider.add("bare.dat", fixtures::framesDescription(twoFrames()));
    EXPECT_EQ(CFramesHolder::Create("bare.tga"), nullptr);
    EXPECT_EQ(CFramesHolder::Create(""), nullptr);
    fixtures::FramesDescriptionSpec old = twoFrames();
    old.version = 1;
    files.provider.add("old.dat", fixtures::framesDescription(old));
    files.provider.add("old.tga", solidTgaBytes(4, 4, 0xFFFFFFFFu));
    EXPECT_EQ(CFramesHolder::Create("old.tga"), nullptr);
    // The texture old.tga exists, so this shows that the failed Create leaves no reference to it
    // behind.
    EXPECT_EQ(zephra::video::texturesmanager::referenceCount("old.tga"), 0);

    // An emitter whose holder cannot be made draws untextured.
    fixtures::EmitterSpec spec;
    spec.framesHolder = "bare.tga";
    spec.frame = 3;
    CParticleEmitter emitter;
    // Loading succeeds all the same, even with frame 3 asked for and no holder to take it from.
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    EXPECT_EQ(emitter.framesHolder(), nullptr);
}
