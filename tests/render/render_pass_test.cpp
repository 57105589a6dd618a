// The 3-D pass over the recording device: the order of the depth-sorted sprites, where fog
// is on, two-sided blended parts, capacities, and the camera's matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/app/profiler.h"
#include "engine/scene3d/camera.h"
#include "engine/video/render_pass.h"
#include "engine/video/sprite.h"
#include "engine/video/text_object.h"
#include "engine/video/texture_atlas.h"
#include "tests/fixtures/recording_device.h"
#include "tests/render/font_fixture.h"

using zephra::video::RenderingObject;
using zephra::video::Sprite;

namespace {

// Meshes of the test: parts with material flags (-1: no material).
struct TestMesh : RenderingObject {
    // One entry per part. The hooks below cast a queued mesh to this type without a check, so the
    // mesh objects queued in these tests have to be TestMesh.
    TestMesh(std::vector<int> partFlags, const char* meshName)
        : RenderingObject(kMeshInstance), flags(std::move(partFlags)), name(meshName) {}
    std::vector<int> flags;
    std::string name;
};

struct TestEmitter : RenderingObject {
    explicit TestEmitter(const char* emitterName) : RenderingObject(kParticleEmitter), name(emitterName) {}
    std::string name;
};

// The hook lambdas capture nothing, so they reach the running test's device through this pointer.
// It is set in SetUp and cleared in TearDown.
fixtures::RecordingDevice* gDevice = nullptr;

// Hook notes go into the same list as the device's own calls, which gives both one common order
// for sequence() to read.
void note(const std::string& what) { gDevice->calls.push_back(what); }

class RenderPassTest : public ::testing::Test {
protected:
    // The device has to be installed and the hooks filled before a test queues anything, since
    // queueing and drawing go through them. The fatal check at the end keeps a test body from
    // running without the atlas its sprites point to.
    void SetUp() override {
        device = new fixtures::RecordingDevice();
        device->install();
        gDevice = device;
        RenderHooks.partCount = [](RenderingObject* o) { return uint32_t(static_cast<TestMesh*>(o)->flags.size()); };
        RenderHooks.partMaterialFlags = [](RenderingObject* o, uint32_t part, uint32_t* flags) {
            int f = static_cast<TestMesh*>(o)->flags[part];
            // A negative entry stands for a part without material: the hook returns false and
            // leaves the output flags unwritten.
            if (f < 0) return false;
            *flags = uint32_t(f);
            return true;
        };
        RenderHooks.applyMaterial = [](const RenderQueueEntry& e) {
            note("material " + static_cast<TestMesh*>(e.object)->name + std::to_string(e.part));
        };
        // The fog and cull states are read at the moment of the draw, so the text records what the
        // part was drawn with, not what the pass left behind.
        RenderHooks.drawPart = [](const RenderQueueEntry& e) {
            note("part " + static_cast<TestMesh*>(e.object)->name + std::to_string(e.part) + " fog " +
                 std::to_string(gDevice->renderStates[11]) + " cull " + std::to_string(gDevice->renderStates[6]));
        };
        RenderHooks.drawEmitter = [](const RenderQueueEntry& e) {
            note("emitter " + static_cast<TestEmitter*>(e.object)->name + " fog " +
                 std::to_string(gDevice->renderStates[11]) + " context " + std::to_string(e.context[3]));
        };
        files.add("spr.tga", solidTga(8, 8, 0xFFFFFFFF));
        atlas.reset(zephra::video::TextureAtlas::load("spr"));
        ASSERT_NE(atlas, nullptr);
    }
    // Fog and hooks are global and would leak into the next test. The atlas goes while the device
    // is still installed, and gDevice is cleared last because the hooks use it.
    void TearDown() override {
        SetFogEnabled(false);
        RenderHooks = RenderObjectHooks{};
        atlas.reset();
        device->uninstall();
        device->release();
        gDevice = nullptr;
    }
    // Sprites tagged by their x, so the draws can be told apart.
    Sprite* sprite(int tag) {
        // The fixture owns the sprites through pointers, so one handed out earlier stays valid
        // when the vector grows.
        sprites.push_back(std::make_unique<Sprite>(atlas.get()));
        sprites.back()->x = tag;
        sprites.back()->width = 4;
        sprites.back()->height = 4;
        return sprites.back().get();
    }
    // The tags of the sprites drawn, and "z" for depth-tested ones, with the fog state.
    std::vector<std::string> sequence() const {
        std::vector<std::string> out;
        // Index into the recorded vertex data, which advances once per drawPrimitiveUP call. The
        // two lists pair up by position, so a test that empties one and then calls this must empty
        // the other too.
        size_t drawn = 0;
        for (const std::string& call : device->calls) {
            if (call.rfind("drawPrimitiveUP", 0) == 0) {
                const auto* v = reinterpret_cast<const zephra::video::SpriteVertex*>(device->drawn[drawn++].bytes.data());
                // Vertices lie half a pixel to the left of the sprite's x, so tag 20 arrives as
                // 19.5 and adding 0.5 restores it before the cut to int. A z other than zero marks
                // a sprite drawn with a depth.
                out.push_back("sprite " + std::to_string(int(v[0].x + 0.5f)) + (v[0].z != 0.0f ? "z" : "") + " fog " +
                              std::to_string(device->renderStates[11]));
            } else if (call.rfind("part", 0) == 0 || call.rfind("emitter", 0) == 0 ||
                       call.rfind("material", 0) == 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    fixtures::RecordingDevice* device = nullptr;
    ReaderSetup readers;
    fixtures::MemoryProvider files;
    std::unique_ptr<zephra::video::TextureAtlas> atlas;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

// Covers the whole order of a pass: sprites of depth 1 and 2, opaque parts, sprites of depth 0.5,
// blended parts, emitters, then sprites of depth 0 and -1. Within a group of sprites the larger
// depth comes first.
TEST_F(RenderPassTest, DrawsInItsFixedOrderWithFogOnlyOnThe3DObjects) {
    TestMesh rock({0, 0x20, -1, 0x60}, "rock");  // opaque, blended, no material, opaque (0x60)
    TestMesh veil({0x20 | 8}, "veil");             // blended, two-sided
    TestEmitter smoke("smoke");
    RenderQueueEntry e;
    e.object = &rock;
    RenderQueue::add(e);
    e.object = &veil;
    RenderQueue::add(e);
    e.object = &smoke;
    // The entry is reused for the third object. The value 77 has to travel through the queue
    // unchanged to the emitter hook, which prints it.
    e.context[3] = 77;
    RenderQueue::add(e);
    // One add per object is split into parts. The rock gives two opaque parts (0 and 0x60) and one
    // blended (0x20), and its part without material is dropped. With the veil and the emitter the
    // blended queue holds three.
    EXPECT_EQ(OpaqueQueue().count, 2u);
    EXPECT_EQ(BlendedQueue().count, 3u);

    // Appended out of order; equal depths keep theirs.
    DepthList().add(sprite(40), 0.0f);
    DepthList().add(sprite(10), 1.0f);
    DepthList().add(sprite(30), 0.5f);
    DepthList().add(sprite(20), 2.0f);
    DepthList().add(sprite(11), 1.0f);
    DepthList().add(sprite(31), 0.5f);
    DepthList().add(sprite(50), -1.0f);

    SetFogEnabled(true);
    renderObjects();
    // The veil has the two-sided bit 8, so its part is drawn twice, first with cull 1 and then
    // with cull 2, and its material is applied again before the second draw.
    std::vector<std::string> want = {
        "sprite 20 fog 0", "sprite 10 fog 0", "sprite 11 fog 0",
        "material rock0", "part rock0 fog 1 cull 0", "material rock3", "part rock3 fog 1 cull 0",
        "sprite 30z fog 0", "sprite 31z fog 0",
        "material rock1", "part rock1 fog 1 cull 0",
        "material veil0", "part veil0 fog 1 cull 1", "material veil0", "part veil0 fog 1 cull 2",
        "emitter smoke fog 1 context 77",
        "sprite 40 fog 0", "sprite 50 fog 0",
    };
    // The sprites' own cull state (2) shows in the parts drawn after a sprite.
    std::vector<std::string> got = sequence();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i].rfind("part rock", 0) == 0) {
            // Seven characters are the length of " cull 0". They are cut from both sides because
            // the cull state of a one-sided part depends on what was drawn before it.
            EXPECT_EQ(got[i].substr(0, want[i].size() - 7), want[i].substr(0, want[i].size() - 7)) << i;
        } else {
            EXPECT_EQ(got[i], want[i]) << i;
        }
    }
    // The pass empties what it has drawn, so objects have to be queued again for each frame.
    EXPECT_EQ(OpaqueQueue().count, 0u);
    EXPECT_EQ(BlendedQueue().count, 0u);
    EXPECT_EQ(DepthList().count, 0u);

    // Calls and vertex data are cleared together, because sequence() matches them by index.
    device->clearCalls();
    device->drawn.clear();
    renderObjects();
    EXPECT_TRUE(sequence().empty()) << "a second pass draws nothing unless queued again";
    EXPECT_GE(Profiler::addSection("RenderObjects"), 0);
}

TEST_F(RenderPassTest, WithoutFogTheFlagStaysOff) {
    TestMesh rock({0}, "rock");
    RenderQueueEntry e;
    e.object = &rock;
    RenderQueue::add(e);
    renderObjects();
    EXPECT_EQ(device->count("setRenderState 11 1"), 0);
    ASSERT_EQ(sequence().size(), 2u);
    // Entry 0 is the material and entry 1 the part. The first 16 characters end right after the
    // fog digit, which leaves the cull state out of the comparison.
    EXPECT_EQ(sequence()[1].substr(0, 16), "part rock0 fog 0");
}

TEST_F(RenderPassTest, CapacitiesAreKept) {
    ReportLog log;
    TestEmitter smoke("smoke");
    RenderQueueEntry e;
    e.object = &smoke;
    // An emitter takes one slot per add, so the last five find the queue full. They are dropped
    // with a report and the count stays at the capacity.
    for (uint32_t i = 0; i < RenderQueue::kCapacity + 5; ++i) RenderQueue::add(e);
    EXPECT_EQ(BlendedQueue().count, RenderQueue::kCapacity);
    Sprite* s = sprite(1);
    // The same sprite may be listed many times. Unlike the queue, this list also tells the caller
    // by its return value that an entry was refused.
    for (uint32_t i = 0; i < DepthSortedDrawList::kCapacity; ++i) EXPECT_TRUE(DepthList().add(s, 0.5f));
    EXPECT_FALSE(DepthList().add(s, 0.5f));
    EXPECT_TRUE(log.contains("DepthSortedDrawList::add"));
    EXPECT_TRUE(log.contains("RenderQueue::add"));
    // Without an emitter hook the pass must still run to its end and empty both lists, though they
    // are full.
    RenderHooks.drawEmitter = nullptr;
    renderObjects();
    EXPECT_EQ(BlendedQueue().count, 0u);
    EXPECT_EQ(DepthList().count, 0u);
}

TEST_F(RenderPassTest, LinearFogAndRenderGlobals) {
    setLinearFog(5.0f, 50.0f, 0xFF336699);
    // The fog colour reaches the device at once, before a pass has run.
    EXPECT_EQ(device->renderStates[12], 0xFF336699u);
    EXPECT_FLOAT_EQ(FogStart(), 5.0f);
    EXPECT_FLOAT_EQ(FogEnd(), 50.0f);
    // The pointer leads to a global that the pass copies to the device. The test writes the
    // default back at its end, because this line relies on finding it.
    EXPECT_EQ(*GetAmbientColour(), 0xFF1F1F1Fu);
    *GetAmbientColour() = 0xFF202020;
    renderObjects();
    EXPECT_EQ(device->renderStates[17], 0xFF202020u);
    *GetAmbientColour() = 0xFF1F1F1F;
}

TEST_F(RenderPassTest, CameraMatricesReachTheDevice) {
    zephra::video::DeviceRect full{0, 0, 1024, 768};
    device->setViewport(&full);
    PerspectiveCamera scene;
    scene.nearPlane = 1.0f;
    scene.farPlane = 101.0f;
    scene.position = {0, 0, -10};
    scene.target = {0, 0, 0};
    // A field of 90 degrees makes the numbers easy to check: 1 / tan(45 degrees) is 1 for the
    // height, and 768 / 1024 turns that into 0.75 for the width.
    scene.fov = static_cast<float>(M_PI / 2);
    GlobalCamera.assign(scene);
    GlobalCamera.fov = scene.fov;
    GlobalCamera.update();
    EXPECT_FLOAT_EQ(GlobalCamera.projection(0, 0), 0.75f);
    EXPECT_FLOAT_EQ(GlobalCamera.projection(1, 1), 1.0f);
    // With near 1 and far 101 these two terms map z = 1 to (1.02 - 2.02) / 1 = -1 and z = 101 to
    // (103.02 - 2.02) / 101 = 1. The 1 in the last column makes w equal to z.
    EXPECT_FLOAT_EQ(GlobalCamera.projection(2, 2), 102.0f / 100.0f);
    EXPECT_FLOAT_EQ(GlobalCamera.projection(3, 2), -202.0f / 100.0f);
    EXPECT_FLOAT_EQ(GlobalCamera.projection(2, 3), 1.0f);
    // Looking down +z from z = -10: the view moves the eye to the origin.
    Vec3 p = Vec3TransformCoord({0, 0, 0}, GlobalCamera.view);
    EXPECT_NEAR(p.z, 10.0f, 0.05) << "the engine normalises with its approximate square root";
    Ray centre = GlobalCamera.screenToRay(512, 384);
    EXPECT_NEAR(centre.direction.z, 1.0f, 0.01);
    // The top right pixel. Screen y grows downwards, so y = 0 gives a ray that points up. The
    // exact direction is (4/3, 1, 1), about (0.69, 0.51, 0.51) at length 1, and the bounds leave
    // room for the approximate root.
    Ray corner = GlobalCamera.screenToRay(1024, 0);
    EXPECT_GT(corner.direction.x, 0.5f);
    EXPECT_GT(corner.direction.y, 0.4f);
    renderObjects();
    // One call for each matrix over the whole test: the pass sends them, and the camera's update
    // must not have sent them already.
    EXPECT_EQ(device->count("setTransform 1"), 1);
    EXPECT_EQ(device->count("setTransform 2"), 1);
    EXPECT_FLOAT_EQ(device->lastTransforms[2].m[0], 0.75f);
    CameraRecord saved;
    GlobalCamera.saveCopy(&saved);
    EXPECT_FLOAT_EQ(saved.farPlane, 101.0f);
}

TEST_F(RenderPassTest, SpriteDrawsSetTheirStates) {
    Sprite* s = sprite(100);
    s->flags = zephra::video::kSpriteAdditive;
    s->draw();
    EXPECT_EQ(device->renderStates[4], 4u);
    // Additive drawing changes this factor to 1 for the draw. If 5 were not restored, sprites
    // drawn later would be added as well.
    EXPECT_EQ(device->renderStates[5], 5u) << "the destination factor is put back";
    EXPECT_EQ(device->count("setRenderState 5 1"), 1) << "additive while drawing";
    EXPECT_EQ(device->renderStates[0], 0u);
    EXPECT_EQ(device->count("registerTexture spr.tga"), 1);
    // The same sprite is drawn a second time, now at a depth, so the texture count further down
    // can show that the registration of the first draw is kept.
    s->drawAtDepth(0.25f);
    EXPECT_EQ(device->renderStates[0], 1u) << "depth testing stays on";
    EXPECT_EQ(device->renderStates[7], 3u);
    EXPECT_EQ(device->count("registerTexture spr.tga"), 1) << "registered once";
    EXPECT_EQ(device->stageStates[0][0], 3u);
    EXPECT_EQ(device->stageStates[1][0], 0u);

    // drawScaled (0.5, 1.0) of a 100 x 20 sprite at (200, 300): x 199.5 to 249.5, the left
    // half of its frame.
    Sprite* bar = sprite(200);
    bar->y = 300;
    bar->width = 100;
    bar->height = 20;
    device->drawn.clear();
    bar->drawScaled(0.5f, 1.0f);
    ASSERT_EQ(device->drawn.size(), 1u);
    const auto* v = reinterpret_cast<const zephra::video::SpriteVertex*>(device->drawn[0].bytes.data());
    EXPECT_FLOAT_EQ(v[0].x, 199.5f);
    // Vertex 3 is the corner opposite vertex 0: 199.5 + 100 x 0.5 across and 299.5 + 20 x 1.0
    // down.
    EXPECT_FLOAT_EQ(v[3].x, 249.5f);
    EXPECT_FLOAT_EQ(v[3].y, 319.5f);
    EXPECT_FLOAT_EQ(v[3].u, 0.5f);
    device->drawn.clear();
    bar->drawScaledEx(0.0f, 0.0f, 0.25f, 1.0f);
    ASSERT_EQ(device->drawn.size(), 1u);
    // The pointer has to be fetched again, since clearing the list destroyed the bytes it pointed
    // to.
    v = reinterpret_cast<const zephra::video::SpriteVertex*>(device->drawn[0].bytes.data());
    EXPECT_FLOAT_EQ(v[0].x, 199.5f);
    EXPECT_FLOAT_EQ(v[1].x, 224.5f);
    EXPECT_FLOAT_EQ(v[3].y, 319.5f);
    // Both ends of the range 0 to 0.25 are shifted by -0.005, which is 0.5 / 100, half a pixel of
    // the sprite's width. The positions keep their usual half pixel.
    EXPECT_NEAR(v[0].u, -0.005f, 1e-6);
    EXPECT_NEAR(v[1].u, 0.245f, 1e-6);
}

TEST_F(RenderPassTest, TextDrawsOneBatch) {
    addTestFont(files, "ui");
    BitmapFont* font = getFont("ui");
    ASSERT_NE(font, nullptr);
    TextObject* text = new TextObject(font);
    // The text object registers its vertex buffer when it is constructed, and the last release
    // must take it back, as the end of the test checks.
    EXPECT_EQ(device->count("registerVertexBuffer"), 1);
    text->setSize(1.0f, 1.0f);
    text->draw();
    EXPECT_EQ(device->count("drawPrimitive 3"), 0) << "nothing laid out";
    text->setText(u"abc");
    text->layout();
    text->draw();
    // Three letters at two triangles each give the 6, all in a single call.
    EXPECT_EQ(device->count("drawPrimitive 3 0 6"), 1);
    EXPECT_EQ(device->stageStates[0][1], 2u) << "texture first";
    text->release();
    EXPECT_EQ(device->count("unregisterVertexBuffer"), 1);
    // The text is released before the fonts because it was built on one of them, and both go while
    // the device is still installed.
    releaseAllFonts();
}

}  // namespace
