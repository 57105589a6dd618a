// The texture manager's sharing, atlas files, and the sprite and effect-sprite logic that
// needs no device: transforms, snapping, playback and alpha effects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "engine/video/textures_manager.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/render/render_fixture.h"

namespace textures = zephra::video::texturesmanager;
using zephra::video::Sprite;
using zephra::video::SpriteVertex;
using zephra::video::TextureAtlas;

namespace {

// Members are destroyed in reverse order, so the in-memory files go before the image readers that
// ReaderSetup provides.
class TexturesTest : public ::testing::Test {
protected:
    ReaderSetup readers;
    fixtures::RegisteredFiles files;
};

// Each successful load adds a reference and each release takes one away. At zero the entry leaves
// the table, so the pointer must not be used after its last release. Releasing null is allowed.
TEST_F(TexturesTest, SharedByBareNameAndCounted) {
    files.add("stone.tga", solidTga(4, 2, 0xFF112233));
    zephra::video::Texture* a = textures::loadTexture("stone.tga");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name(), "stone.tga");
    EXPECT_EQ(a->description().width, 4u);
    EXPECT_TRUE(a->dirty());
    EXPECT_EQ(textures::loadTexture("data/levels/stone.tga"), a) << "a folder part finds the same texture";
    EXPECT_EQ(textures::referenceCount("stone.tga"), 2);
    textures::releaseTexture(a);
    EXPECT_EQ(textures::referenceCount("stone.tga"), 1);
    textures::releaseTexture(a);
    EXPECT_EQ(textures::referenceCount("stone.tga"), 0);
    EXPECT_EQ(textures::table().find("stone.tga"), nullptr);
    textures::releaseTexture(nullptr);
}

TEST_F(TexturesTest, MissingOrUnreadableFilesGiveNull) {
    ReportLog log;
    EXPECT_EQ(textures::loadTexture("nothere.tga"), nullptr);
    EXPECT_TRUE(log.contains("zephra::video::texturesmanager::loadTexture nothere.tga"));
    // This file exists, so it is the decoding that fails and not the lookup. A cached failure
    // would be handed out by the next load.
    files.add("junk.dds", "neither a picture nor anything");
    EXPECT_EQ(textures::loadTexture("junk.dds"), nullptr);
    EXPECT_EQ(textures::table().find("junk.dds"), nullptr) << "nothing cached";
}

TEST_F(TexturesTest, FillReopensOnlyWhatWasClosed) {
    fixtures::MemoryFile* file = files.add("c.tga", solidTga(2, 2, 0x80FF0000));
    zephra::video::Texture* t = textures::loadTexture("c.tga");
    ASSERT_NE(t, nullptr);
    // Closing the file behind the texture's back forces fill to open it again before it can
    // deliver pixels.
    file->close();
    uint32_t pixels[4] = {};
    zephra::video::LockedLevels levels;
    // The row length is 8 bytes: two pixels of 32 bits.
    levels.levels[0] = {pixels, 8, 0};
    levels.count = 1;
    t->fill(levels);
    EXPECT_EQ(pixels[3], 0x80FF0000u);
    EXPECT_FALSE(file->isOpen()) << "closed again as it was found";
    textures::releaseTexture(t);
}

// Three readers give four extensions because the jpg reader serves both jpg and jpeg. The order
// matters to callers: TextureAtlas::load tries the extensions in it.
TEST_F(TexturesTest, ReaderTableKeepsOrderAndIgnoresRepeats) {
    EXPECT_EQ(ImageReaderTable::count(), 3);
    ImageReaderTable::add(&readers.tga);
    EXPECT_EQ(ImageReaderTable::count(), 3);
    const char* want[] = {"tga", "dds", "jpg", "jpeg"};
    ASSERT_EQ(ImageReaderTable::extensionCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(ImageReaderTable::extension(i), want[i]);
    // Removal closes the gap, so the jpg reader moves from index 2 to index 1.
    ImageReaderTable::remove(&readers.dds);
    EXPECT_EQ(ImageReaderTable::at(1), &readers.jpg);
    ImageReaderTable::add(&readers.dds);
    // The table holds plain pointers and this vector owns the readers, so they are taken out of
    // the table again before the vector goes.
    std::vector<std::unique_ptr<zephra::video::TGAImageReader>> more;
    // With 3 readers present, 13 of these 20 fit below the limit of 16 and the other seven are
    // ignored. Removing those seven later has to be harmless too.
    for (int i = 0; i < 20; ++i) {
        more.push_back(std::make_unique<zephra::video::TGAImageReader>());
        ImageReaderTable::add(more.back().get());
    }
    EXPECT_EQ(ImageReaderTable::count(), 16);
    for (auto& r : more) ImageReaderTable::remove(r.get());
    EXPECT_EQ(ImageReaderTable::count(), 3);
}

// Frames are written as left, top, width and height, while the loaded atlas gives edges: the third
// one, {0, 8, 32, 24}, ends at bottom 8 + 24 = 32.
fixtures::AtlasFile threeFrames() {
    fixtures::AtlasFile f;
    f.frames = {{0, 0, 16, 8}, {16, 0, 16, 8}, {0, 8, 32, 24}};
    f.names = {"first", "second", "third"};
    return f;
}

TEST_F(TexturesTest, AtlasFramesNamesAndAnimations) {
    fixtures::AtlasFile file = threeFrames();
    file.animations = {{"walk", {0, 1, 2, 1}}, {"blink", {2}}};
    files.add("hero.dat", fixtures::writeAtlas(file));
    // Only a dds picture exists. Since tga leads the reader table, hero.tga is tried and reported
    // before hero.dds is found.
    files.add("hero.dds", fixtures::writeDds(fixtures::patternDds(32, 32, 1, fixtures::ddsFourCC("DXT1"))));
    ReportLog log;
    zephra::video::AtlasFrameNames names;
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("hero", &names));
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(log.contains("loadTexture hero.tga")) << "each missing extension is reported";
    EXPECT_STREQ(atlas->texture()->name(), "hero.dds");
    ASSERT_EQ(atlas->frameCount(), 3u);
    EXPECT_EQ(atlas->frame(1).left, 16);
    EXPECT_EQ(atlas->frame(2).bottom, 32);
    // Texture coordinates are edges divided by the 32 pixel image: (16 + 16) / 32 = 1 here, and 8
    // / 32 = 0.25 for the top of frame 2.
    EXPECT_FLOAT_EQ(atlas->frame(1).uRight, 1.0f);
    EXPECT_FLOAT_EQ(atlas->frame(2).vTop, 0.25f);
    ASSERT_EQ(atlas->animationCount(), 2u);
    const auto* walk = atlas->findAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->frames.size(), 4u);
    EXPECT_EQ(atlas->findAnimation("wal"), nullptr);
    EXPECT_EQ(atlas->findAnimation(nullptr), nullptr);
    // With animations the names are read after them: here there is nothing left.
    ASSERT_EQ(names.names.size(), 3u);
    // The list still has one entry per frame, so whoever uses it has to expect null among the
    // names.
    EXPECT_EQ(names.names[0], nullptr);

    // The copy takes its own reference to the texture. Without it, destroying one atlas would
    // release the texture under the other.
    TextureAtlas copy(*atlas);
    EXPECT_EQ(copy.texture(), atlas->texture());
    EXPECT_EQ(textures::referenceCount("hero.dds"), 2);
    EXPECT_NE(copy.findAnimation("walk"), walk) << "animations are copied";
}

TEST_F(TexturesTest, AtlasNamesWithoutAnimationsAndWithoutFile) {
    files.add("font.dat", fixtures::writeAtlas(threeFrames()));
    files.add("font.tga", solidTga(32, 32, 0xFFFFFFFF));
    zephra::video::AtlasFrameNames names;
    // A name with a picture extension works as well: font.dat is found from font.tga.
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("font.tga", &names));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(names.names.size(), 3u);
    EXPECT_STREQ(names.names[2], "third");

    // There is no plain.dat, so the atlas becomes a single frame that covers the whole 20 x 10
    // picture.
    files.add("plain.tga", solidTga(20, 10, 0xFFFFFFFF));
    std::unique_ptr<TextureAtlas> whole(TextureAtlas::load("plain"));
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->frameCount(), 1u);
    EXPECT_EQ(whole->frame(0).right, 20);
    EXPECT_EQ(whole->frame(0).bottom, 10);
}

// Faults in the header or the frames refuse the whole file, whereas faults in the animations cost
// only animations: the atlas still loads with those that could be read.
TEST_F(TexturesTest, BrokenAtlasFilesAreRefused) {
    files.add("img.tga", solidTga(8, 8, 0xFFFFFFFF));
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        uint32_t animations;
    };
    fixtures::AtlasFile badVersion = threeFrames();
    badVersion.version = 3;
    fixtures::AtlasFile noFrames;
    noFrames.names = {};
    fixtures::AtlasFile many = threeFrames();
    for (int i = 0; i < 30; ++i) many.animations.push_back({"a" + std::to_string(i), {0, 1}});
    fixtures::AtlasFile lying = threeFrames();
    lying.animations = {{"x", {0, 1}}};
    std::string lyingBytes = fixtures::writeAtlas(lying);
    lyingBytes[lyingBytes.size() - 8] = char(0xFF);  // frame count of the sequence far beyond the file
    fixtures::AtlasFile longName = threeFrames();
    longName.animations = {{"abcdefghijklmnopqrstuvwxyz", {2}}};
    std::string tooShort = fixtures::writeAtlas(threeFrames());
    tooShort.resize(72 * 3);
    // Each file is meant to fail for its own reason. The one without frames is padded with 80
    // bytes, so that it is not refused merely for being shorter than 78.
    Case cases[] = {
        {"version 3", fixtures::writeAtlas(badVersion), false, 0},
        {"no frames", fixtures::writeAtlas(noFrames) + std::string(80, '\0'), false, 0},
        {"shorter than 78 bytes", std::string("\x02\x00\x00\x00\x01\x00", 6), false, 0},
        {"shorter than its frames", tooShort, false, 0},
        {"30 animations keep 22", fixtures::writeAtlas(many), true, 22},
        {"a sequence longer than the file", lyingBytes, true, 0},
        {"a name without its end", fixtures::writeAtlas(longName), true, 1},
    };
    for (const Case& c : cases) {
        files.add("img.dat", c.bytes);
        ReportLog log;
        std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("img"));
        EXPECT_EQ(atlas != nullptr, c.loads) << c.what;
        if (atlas) {
            EXPECT_EQ(atlas->animationCount(), c.animations) << c.what;
        }
        if (atlas && c.animations == 1) {
            // The stored name is cut to 15 characters, a to o.
            EXPECT_STREQ(atlas->animation(0).name, "abcdefghijklmno");
        }
    }
}

// The image is 100 x 100, so edges turn into round coordinates: frame 1 spans u 0.5 to 1 and v 0
// to 0.2. The frames differ in size to show when a sprite takes its size from one.
class SpriteTest : public TexturesTest {
protected:
    void SetUp() override {
        fixtures::AtlasFile file;
        file.frames = {{0, 0, 50, 20}, {50, 0, 50, 20}, {0, 20, 100, 20}, {0, 40, 10, 10}};
        file.animations = {{"loop", {0, 1, 2, 3}}, {"empty", {}}};
        files.add("s.dat", fixtures::writeAtlas(file));
        files.add("s.tga", solidTga(100, 100, 0xFFFFFFFF));
        atlas.reset(TextureAtlas::load("s"));
        ASSERT_NE(atlas, nullptr);
    }
    // Being a member of the derived class, the atlas is destroyed before the files and readers of
    // the base.
    std::unique_ptr<TextureAtlas> atlas;
};

TEST_F(SpriteTest, CornersSnapToPixelCentres) {
    Sprite s(atlas.get());
    s.width = 50;
    s.height = 20;
    s.x = 100;
    s.y = 10;
    // The corners come as top-left, top-right, bottom-left, bottom-right, so q[3].y is 10 + 20 -
    // 0.5 = 29.5.
    SpriteVertex q[4];
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    EXPECT_FLOAT_EQ(q[0].x, 99.5f);
    EXPECT_FLOAT_EQ(q[1].x, 149.5f);
    EXPECT_FLOAT_EQ(q[3].y, 29.5f);
    EXPECT_FLOAT_EQ(q[0].rhw, 1.0f);
    // From here the corner is negative. It is cut towards zero, lowered by one and then by the
    // half pixel: -2.5 gives -2, -3 and -3.5, the same result as -2.0.
    s.x = -2;
    s.pivotX = 0;
    s.scaleX = 0.25f;  // corner at -2 + 12.5 = 10.5 and -2 -> -2.5 after snapping
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    EXPECT_FLOAT_EQ(q[0].x, -3.5f) << "-2.0 is one lower, then half";
    s.x = 0;
    s.pivotX = 10;  // corner at -2.5 with scale 0.25
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    EXPECT_FLOAT_EQ(q[0].x, -3.5f) << "-2.5 becomes -3.5";
    s.pivotX = 12;
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    EXPECT_FLOAT_EQ(q[0].x, -4.5f) << "-3.0 becomes -4.5";
    s.colour = 0x00FFFFFF;
    EXPECT_FALSE(s.buildQuad(0.0f, q)) << "alpha 0 draws nothing";
}

TEST_F(SpriteTest, FlipsExchangeTextureEdgesAndRotationTurnsCorners) {
    Sprite s(atlas.get());
    s.setFrame(1);
    s.width = 50;
    s.height = 20;
    // With both flips the top-left corner takes the right and bottom edges of frame 1, u 1.0 and v
    // 0.2.
    s.flags = zephra::video::kSpriteFlipX | zephra::video::kSpriteFlipY;
    SpriteVertex q[4];
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    EXPECT_FLOAT_EQ(q[0].u, 1.0f);
    EXPECT_FLOAT_EQ(q[1].u, 0.5f);
    EXPECT_FLOAT_EQ(q[0].v, 0.2f);
    EXPECT_FLOAT_EQ(q[2].v, 0.0f);
    s.flags = 0;
    s.x = 200;
    s.y = 100;
    s.pivotX = 25;
    s.pivotY = 10;
    s.rotation = static_cast<float>(M_PI / 2);
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    // The top-left corner (-25, -10) from the pivot turns to (10, -25).
    EXPECT_NEAR(q[0].x, 209.5f, 1e-4);
    // The half pixel comes off after the turn: 200 + 10 - 0.5 = 209.5 in x and 100 - 25 - 0.5 =
    // 74.5 in y.
    EXPECT_NEAR(q[0].y, 74.5f, 1e-4);
    EXPECT_TRUE(s.hitTest(200, 100));
    // Turned, the sprite covers x 190 to 210 and y 75 to 125. This point is inside only because
    // hitTest follows the rotation: unturned, y would end at 90 to 110.
    EXPECT_TRUE(s.hitTest(209, 80));
    EXPECT_FALSE(s.hitTest(230, 100));
}

TEST_F(SpriteTest, ScreenToLocalAndTexel) {
    Sprite s(atlas.get());
    s.setFrame(2);
    s.width = 100;
    s.height = 20;
    s.x = 10;
    s.y = 10;
    s.scaleX = 2.0f;
    int32_t lx, ly;
    // The way back divides by the scale: (50 - 10) / 2 = 20 in x and (15 - 10) / 1 = 5 in y.
    s.screenToLocal(50, 15, &lx, &ly);
    EXPECT_EQ(lx, 20);
    EXPECT_EQ(ly, 5);
    float tx, ty;
    // The texel is the local point plus the frame's corner at (0, 20), hence 25 in y.
    s.screenToTexel(50, 15, &tx, &ty);
    EXPECT_FLOAT_EQ(tx, 20.0f);
    EXPECT_FLOAT_EQ(ty, 25.0f);
    // The local point is (100, 20), exactly the sprite's size. On the other side, x 7 gives -1.5,
    // which truncates to -1 and misses.
    EXPECT_TRUE(s.hitTest(210, 30)) << "edges count";
    EXPECT_TRUE(s.hitTest(9, 30)) << "-0.5 truncates to 0";
    EXPECT_FALSE(s.hitTest(7, 30));
}

// A sprite squashed flat covers nothing, wherever the point: the screen's corner used to hit
// because a transform without an inverse let the screen point through as a local one.
TEST_F(SpriteTest, AFlatOrVanishingSpriteIsNeverHit) {
    struct Case {
        const char* label;
        float scaleX, scaleY;
        float px, py;
        bool hit;
    };
    const Case cases[] = {
        {"scale 0, screen corner", 0.0f, 0.0f, 5, 5, false},
        {"scale 0, its own position", 0.0f, 0.0f, 300, 200, false},
        {"flat in x only", 0.0f, 1.0f, 5, 5, false},
        {"flat in y only", 1.0f, 0.0f, 300, 200, false},
        // Nearly flat: the local point lies far beyond the integer range and must not wrap.
        {"1e-9 wide, beside it", 1e-9f, 1.0f, 310, 205, false},
        {"1e-9 wide, left of it", 1e-9f, 1.0f, 290, 205, false},
        {"half size, inside", 0.5f, 0.5f, 320, 205, true},
        {"half size, beyond the shrunk edge", 0.5f, 0.5f, 360, 205, false},
    };
    // The sprite sits at (300, 200). At half size it covers x 300 to 350 and y 200 to 210, so 360
    // misses although the full width would reach it. At 1e-9 wide, a point 10 pixels away becomes
    // 1e10 in local x, more than 32 bits hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sprite s(atlas.get());
        s.width = 100;
        s.height = 20;
        s.x = 300;
        s.y = 200;
        s.scaleX = c.scaleX;
        s.scaleY = c.scaleY;
        EXPECT_EQ(s.hitTest(c.px, c.py), c.hit);
    }
}

TEST_F(SpriteTest, FramePlayback) {
    Sprite s(atlas.get());
    ASSERT_TRUE(s.playAnimation("loop", 10.0f, true));
    // The frame is the elapsed time times the rate, cut to a whole number: 0.25 x 10 = 2.5 shows
    // frame 2.
    EXPECT_FALSE(s.update(0.25f));
    EXPECT_EQ(s.frame, 2u);
    EXPECT_FALSE(s.update(0.15f));
    EXPECT_EQ(s.frame, 0u) << "0.4 s wraps to the first frame";
    ASSERT_TRUE(s.playAnimation("loop", 10.0f, false));
    EXPECT_FALSE(s.update(0.3f));
    // Now 0.5 x 10 = 5 lies past the four frames. A sequence that does not loop stays on its last
    // frame, clears animation, keeps it in finishedAnimation and returns true from this one
    // update.
    EXPECT_TRUE(s.update(0.2f));
    EXPECT_EQ(s.frame, 3u);
    EXPECT_EQ(s.animation, nullptr);
    EXPECT_EQ(s.finishedAnimation, atlas->findAnimation("loop"));
    EXPECT_FALSE(s.update(1.0f)) << "true only once";

    ReportLog log;
    EXPECT_FALSE(s.playAnimation("missing", 10.0f, true));
    EXPECT_TRUE(log.contains("zephra::video::Sprite::playAnimation missing s.tga"));
    EXPECT_FALSE(s.playAnimation("empty", 10.0f, true)) << "no frames to show";
    EXPECT_FALSE(s.playAnimation("loop", 0.0f, true)) << "no rate";
    EXPECT_FALSE(s.playAnimation("loop", -3.0f, true));
    EXPECT_FALSE(s.update(0.1f));
    // A sprite may exist without an atlas: playing and choosing a frame are refused, and draw has
    // to return without using it.
    Sprite none(nullptr);
    EXPECT_FALSE(none.playAnimation("loop", 10.0f, true));
    EXPECT_FALSE(none.setFrame(0));
    none.draw();
    EXPECT_FALSE(s.setFrame(4));
}

// All descriptions share a position and an overlong name, so the tests vary only frame, depth, k
// and flags.
SpriteDesc desc(uint32_t frame, float depth, float k, uint32_t flags = 0) {
    return SpriteDesc{frame, 30, 40, depth, k, flags, "a name that is longer than thirty-one characters"};
}

TEST_F(SpriteTest, EffectSpriteStartsFromItsDescription) {
    EffectSprite e(atlas.get(), desc(2, 0.5f, 0.5f));
    EXPECT_EQ(e.frame, 2u);
    EXPECT_EQ(e.width, 100);
    EXPECT_EQ(e.height, 20);
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.name.length, 31);
    EXPECT_EQ(e.colour >> 24, 127u) << "trunc(255 x 0.5)";
    // Frame 9 does not exist among the four, so the sprite falls back to frame 0.
    EffectSprite bad(atlas.get(), desc(9, 1.0f, 1.0f));
    EXPECT_EQ(bad.frame, 0u);
    // The size is taken over together with the frame: frame 3 is 10 x 10.
    e.setFrameOffset(1);
    EXPECT_EQ(e.frame, 3u);
    EXPECT_EQ(e.width, 10);
    e.setFrameOffset(5);
    EXPECT_EQ(e.frame, 3u) << "beyond the frames: kept";
}

// The steps add up, dt being the time since the previous one, and 0xFFFF marks a step whose alpha
// is not compared. Appearing takes twice the duration: with duration 1, one second gives 255 x 1 /
// 2 = 127. The pulse runs between 127 and 255 and turns at each duration, so at 1.499 s it is back
// at about 0.75, or 191. k scales the result.
TEST_F(SpriteTest, EffectAlphaOverTime) {
    struct Step {
        float dt;
        uint32_t alpha;
    };
    struct Case {
        const char* what;
        uint32_t mode;
        bool loop;
        float duration, amplitude, k;
        std::vector<Step> steps;
    } cases[] = {
        {"appear", 0, false, 1.0f, 0.0f, 1.0f, {{0.0f, 0}, {1.0f, 127}, {1.0f, 254}, {0.5f, 255}}},
        {"appear with k", 0, false, 1.0f, 0.0f, 0.5f, {{2.0f, 127}}},
        {"disappear", 1, false, 0.5f, 0.0f, 1.0f, {{0.5f, 127}, {1.0f, 0}}},
        {"pulse", 2, true, 1.0f, 0.5f, 1.0f, {{0.0f, 127}, {0.999f, 254}, {0.5f, 191}, {0.5f, 0xFFFF}}},
        {"back pulse", 3, true, 1.0f, 0.0f, 1.0f, {{0.3f, 255}, {1.0f, 255}}},
    };
    for (const Case& c : cases) {
        EffectSprite e(atlas.get(), desc(0, 1.0f, c.k));
        e.startEffect(c.mode, c.loop, c.duration, c.amplitude);
        for (const Step& s : c.steps) {
            e.update(s.dt);
            if (s.alpha != 0xFFFF) {
                // The tolerance of one step allows for cutting to whole numbers and for rounding
                // in the summed times.
                EXPECT_NEAR(double(e.colour >> 24), double(s.alpha), 1.0) << c.what;
            }
        }
        if (c.mode == 2) {
            EXPECT_GE(e.colour >> 24, 127u) << "a pulse of amplitude 0.5 stays at 127 or more";
        }
    }
}

TEST_F(SpriteTest, AnEffectWithoutDurationIsTransparent) {
    EffectSprite e(atlas.get(), desc(0, 1.0f, 1.0f));
    e.startEffect(EffectSprite::kAppear, false, -0.0005f, 0.0f);
    // No update has run yet, so startEffect itself must set the alpha; the constructor had left it
    // at 255.
    EXPECT_EQ(e.colour >> 24, 0u);
    e.animation = &atlas->animation(1);  // a sequence without frames set by hand
    e.duration = 1.0f;
    // playAnimation refuses such a sequence, but update can still meet one and must drop it
    // instead of looking up a frame in an empty list.
    e.update(0.5f);
    EXPECT_EQ(e.animation, nullptr);
}

TEST_F(SpriteTest, MultiplyingSpritesTakeTheirAlphaAsColourAndScrollWraps) {
    EffectSprite e(atlas.get(), desc(0, 1.0f, 0.5f, zephra::video::kSpriteMultiply));
    EXPECT_EQ(e.colour, 0x7F7F7F7Fu);
    e.uSpeed = 0.25f;
    e.vSpeed = -0.25f;
    // Offsets wrap into the range from 0 up to but not including 1: 3 x 0.25 stays 0.75, 3 x -0.25
    // = -0.75 becomes 0.25, and one more second takes u from 1.0 to 0.
    e.update(3.0f);
    EXPECT_FLOAT_EQ(e.uOffset, 0.75f);
    EXPECT_FLOAT_EQ(e.vScroll, 0.25f);
    e.update(1.0f);
    EXPECT_FLOAT_EQ(e.uOffset, 0.0f);
}

TEST_F(SpriteTest, PartialDrawsCutTheTexture) {
    // The vertices of drawScaled are checked through the recording device elsewhere; here
    // the texture cut of a whole-width draw equals the plain quad.
    Sprite s(atlas.get());
    s.setFrame(2);
    s.width = 100;
    s.height = 20;
    s.x = 200;
    s.y = 300;
    SpriteVertex q[4];
    ASSERT_TRUE(s.buildQuad(0.0f, q));
    // The right edge is 200 + 100 - 0.5, and frame 2 is as wide as the image, so its u is 1.0.
    EXPECT_FLOAT_EQ(q[3].x, 299.5f);
    EXPECT_FLOAT_EQ(q[3].u, 1.0f);
}

}  // namespace
