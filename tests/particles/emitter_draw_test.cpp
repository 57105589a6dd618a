// What an emitter asks of the device, over a recording device, and a picture of emitters
// drawn through the real device over OpenGL, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene3d/camera.h"
#include "engine/video/device_d3d8_win32.h"
#include "engine/video/render_pass.h"
#include "engine/video/textures_manager.h"
#include "engine/video/vertex_buffer.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/recording_device.h"
#include "tests/particles/particle_test_support.h"
#include "tests/render/golden_png.h"

using namespace particles_test;
using fixtures::EmitterSpec;

namespace {

// Keeps the recording device installed for as long as the object lives, also when an ASSERT leaves
// the test early. It is declared first in a test, so that the emitters are destroyed before the
// device is uninstalled.
struct RecordingSetup {
    fixtures::RecordingDevice device;
    RecordingSetup() { device.install(); }
    ~RecordingSetup() { device.uninstall(); }
};

// A soft round spot: white, its alpha falling from the centre.
std::string spotTga(uint32_t size) {
    fixtures::TgaImage image;
    image.width = image.height = size;
    image.depth = 32;
    float half = static_cast<float>(size) / 2.0f;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Distances are measured from pixel centres, which keeps the spot symmetric: at size 8
            // the first pixel lies at (0.5 - 4) / 4 = -0.875 and the last at 0.875.
            float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
            float a = 1.0f - std::sqrt(dx * dx + dy * dy);
            // In the corners the distance exceeds 1 and a is negative. Converting a negative float
            // to uint8_t is undefined, so it becomes 0 first.
            uint8_t alpha = static_cast<uint8_t>(a > 0 ? a * 255.0f : 0.0f);
            // A TGA file stores a pixel as blue, green, red, alpha.
            const uint8_t bgra[4] = {255, 255, 255, alpha};
            image.pixels.insert(image.pixels.end(), bgra, bgra + 4);
        }
    return fixtures::writeTga(image);
}

}  // namespace

TEST(EmitterDraw, StatesAndOneTriangleListOfTheLiveParticles) {
    RecordingSetup rig;
    EmitterFiles files;
    TgaReader reader;
    files.provider.add("spot.tga", spotTga(8));
    EmitterSpec spec;
    spec.framesHolder = "spot.tga";
    spec.maxLifetime = 1.0f;
    spec.maxParticles = 8;
    spec.flags = kEmitterBurst | kEmitterAdditive;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    ASSERT_EQ(rig.device.vertexBuffers.size(), 1u);
    // Sized at load for the full 8 particles, with 6 vertices each for two separate triangles.
    EXPECT_EQ(emitter.vertexBuffer()->count(), 48u);
    EXPECT_EQ(emitter.vertexBuffer()->vertexFormat(), 0x29u);

    // Nothing live: nothing drawn.
    rig.device.clearCalls();
    emitter.draw();
    EXPECT_TRUE(rig.device.calls.empty());

    // The emitter has to be active before the update. A burst then brings out its 8 particles in
    // that single update.
    emitter.setActive(true);
    emitter.update(0.1f, kIdentityCamera);
    ASSERT_EQ(emitter.liveCount(), 8u);
    emitter.draw();
    EXPECT_EQ(rig.device.count("registerTexture spot.tga"), 1);
    EXPECT_EQ(rig.device.stageTextures[0], emitter.framesHolder()->texture);
    // One call for the whole emitter, starting at vertex 0: 8 quads of 2 triangles make 16.
    EXPECT_EQ(rig.device.count("drawPrimitive 3 0 16"), 1);
    // This points into the device's own array, so the check after the untextured draw reads the
    // new values through it.
    const uint32_t* rs = rig.device.renderStates;
    EXPECT_EQ(rs[6], 0u) << "no culling";
    EXPECT_EQ(rs[10], 1u) << "alpha blending";
    EXPECT_EQ(rs[4], 4u) << "source alpha";
    EXPECT_EQ(rs[5], 1u) << "additive: destination one";
    EXPECT_EQ(rs[3], 0u) << "no alpha test";
    EXPECT_EQ(rs[0], 1u) << "depth test";
    EXPECT_EQ(rs[2], 0u) << "no depth writes";
    EXPECT_EQ(rs[16], 0u) << "no lighting";
    EXPECT_EQ(rig.device.stageStates[0][0], 3u);
    EXPECT_EQ(rig.device.stageStates[0][3], 3u);
    EXPECT_EQ(rig.device.stageStates[1][0], 0u);
    EXPECT_EQ(rig.device.stageStates[1][3], 0u);
    // A second draw finds the texture registered.
    emitter.draw();
    // The calls were not cleared in between, so the count covers both draws and must stay at 1.
    EXPECT_EQ(rig.device.count("registerTexture"), 1);

    // Without a frames holder the stage is unbound; normal blending uses inverse source alpha.
    EmitterSpec plain = spec;
    plain.framesHolder.clear();
    plain.flags = kEmitterBurst;
    CParticleEmitter untextured;
    ASSERT_TRUE(files.loadBinary(untextured, plain, "plain.emt"));
    untextured.setActive(true);
    untextured.update(0.1f, kIdentityCamera);
    untextured.draw();
    // The first emitter left its texture bound, so null here means that the draw unbinds the stage
    // actively. Skipping the call would let the spot show on these particles.
    EXPECT_EQ(rig.device.stageTextures[0], nullptr);
    EXPECT_EQ(rs[5], 5u);

    // Clearing gives the vertex buffer back to the device.
    emitter.clear();
    untextured.clear();
    EXPECT_TRUE(rig.device.vertexBuffers.empty());
}

TEST(EmitterDraw, TheBlendedPassDrawsQueuedEmitters) {
    RecordingSetup rig;
    EmitterFiles files;
    EmitterSpec spec;
    spec.flags = kEmitterBurst;
    spec.maxParticles = 5;
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    emitter.update(0.1f, kIdentityCamera);
    // The entry merely points at the emitter, which has to stay alive until renderObjects() has
    // run.
    RenderQueueEntry entry;
    entry.object = &emitter;
    RenderQueue::add(entry);
    // The emitter lands in the blended queue even without the additive flag.
    EXPECT_EQ(BlendedQueue().count, 1u);
    EXPECT_EQ(OpaqueQueue().count, 0u);
    // The load and the update may have called the device, so the list is emptied to count the pass
    // alone.
    rig.device.clearCalls();
    renderObjects();
    // 5 particles of 2 triangles each. The pass also empties its queue, or the next frame would
    // draw the emitter again.
    EXPECT_EQ(rig.device.count("drawPrimitive 3 0 10"), 1);
    EXPECT_EQ(BlendedQueue().count, 0u);
}

TEST(EmitterDraw, PrewarmAndUprightQuadsFaceTheGlobalCamera) {
    EmitterFiles files;
    EmitterSpec spec;
    // The pre-warm fills the emitter inside setActive(), so this test has live particles without
    // calling update(). No camera is passed in, which leaves the global one to face.
    spec.flags = kEmitterPrewarm | kEmitterUpright;
    spec.maxLifetime = 1.0f;
    spec.startSpeedFrom = spec.startSpeedTo = 0.0f;
    Camera saved;
    // The global camera is shared with the other tests, so it is copied here and put back at the
    // end.
    saved.assign(GlobalCamera);
    // The global camera looks along +x: its right row is -z.
    GlobalCamera.lookAt({-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    CParticleEmitter emitter;
    ASSERT_TRUE(files.loadBinary(emitter, spec));
    emitter.setActive(true);
    ASSERT_GT(emitter.liveCount(), 0u);
    // The first vertices belong to the first particle. Vertices 0 and 2 lie on opposite sides of
    // its quad, so their difference shows which way it spans.
    const ParticleVertex* v = emitter.vertices();
    // Built by the pre-warm's last update: the quad spans z, not x.
    EXPECT_NEAR(v[0].x, v[2].x, 1e-5f);
    // The absolute value is taken because the camera's right is -z, and which side comes first
    // does not matter here.
    EXPECT_NEAR(std::fabs(v[0].z - v[2].z), 1.0f, 1e-5f);
    GlobalCamera.assign(saved);
}

// Three emitters drawn through the blended pass: additive sparks in a box, a stretched rain
// column falling straight down and flat ripples, each with its own colour controllers.
TEST(EmitterDraw, GoldenPictureThroughTheRealDevice) {
    fixtures::GlTestWindow window(256, 192);
    ASSERT_TRUE(window.ok()) << "no OpenGL device";
    // If the device still has to be made current, the global pointer gets a reference of its own,
    // given back at the end. If it is current already, the count and the pointer are left alone.
    zephra::video::DeviceD3D8Win32* device = window.device();
    // The window may already have made its device the current one.
    const bool install = zephra::video::CurrentDevice != device;
    if (install) {
        device->addRef();
        zephra::video::CurrentDevice = device;
    }
    {
        EmitterFiles files;
        TgaReader reader;
        files.provider.add("spot.tga", spotTga(16));

        Camera saved;
        saved.assign(GlobalCamera);
        // The field of view is kept apart and set again after the camera is assigned back.
        float savedFov = GlobalCamera.fov;
        GlobalCamera.position = {0.0f, 5.0f, -12.0f};
        GlobalCamera.target = {0.0f, 0.5f, 0.0f};
        GlobalCamera.fov = 1.0f;
        GlobalCamera.nearPlane = 0.5f;
        GlobalCamera.farPlane = 100.0f;
        // Called once the fields above are set and before an emitter uses the camera, so that the
        // view follows from the new values.
        GlobalCamera.update();

        EmitterSpec sparks;
        sparks.framesHolder = "spot.tga";
        sparks.width = 4.0f;
        sparks.height = 2.0f;
        sparks.depth = 1.0f;
        // Additive particles brighten what lies behind them, so overlapping sparks add up.
        sparks.flags = kEmitterBurst | kEmitterAdditive;
        sparks.maxLifetime = 2.0f;
        sparks.maxParticles = 40;
        sparks.startSpeedFrom = 0.5f;
        sparks.startSpeedTo = 1.5f;
        sparks.startRadiusFrom = 0.6f;
        sparks.startRadiusTo = 1.2f;
        sparks.startDirAngle = 0.8f;
        sparks.controllers = {fixtures::colorerCtrl(0xFFFF4000u, 0xFFFFFF80u, 0xFF4080FFu, 0.5f),
                              fixtures::gravityCtrl(0.5f)};
        EmitterSpec rain;
        rain.framesHolder = "spot.tga";
        rain.width = 3.0f;
        rain.depth = 1.0f;
        rain.height = 4.0f;
        rain.flags = kEmitterBurst | kEmitterStretched;
        rain.maxLifetime = 3.0f;
        rain.maxParticles = 24;
        // Equal limits give each drop the same speed, and the same holds for the radius below. The
        // drops then differ in place and not in pace.
        rain.startSpeedFrom = rain.startSpeedTo = 2.0f;
        rain.startRadiusFrom = rain.startRadiusTo = 0.8f;
        rain.widthScale = 0.2f;
        rain.heightScale = 2.0f;
        // Three equal colours give a fixed tint, whatever the age. Gravity turns the drops
        // downwards.
        rain.controllers = {fixtures::gravityCtrl(3.0f), fixtures::colorerCtrl(0xFF60A0FFu, 0xFF60A0FFu,
                                                                                0xFF60A0FFu, 0.5f)};
        EmitterSpec ripples;
        ripples.framesHolder = "spot.tga";
        ripples.width = 5.0f;
        ripples.depth = 3.0f;
        ripples.flags = kEmitterBurst | kEmitterFlat | kEmitterRandomRotation;
        ripples.maxLifetime = 2.0f;
        ripples.maxParticles = 12;
        ripples.startSpeedFrom = ripples.startSpeedTo = 0.0f;
        ripples.startRadiusFrom = 1.0f;
        ripples.startRadiusTo = 2.0f;
        ripples.controllers = {fixtures::sizerCtrl(0.2f, 1.0f, 0.5f, 0.5f, false),
                               fixtures::alphaCtrl(255, 255, 0, 0.2f, 0.2f),
                               fixtures::colorerCtrl(0xFF40FF40u, 0xFF40FF40u, 0xFF40FF40u, 0.5f)};

        CParticleEmitter a, b, c;
        ASSERT_TRUE(files.loadBinary(a, sparks, "sparks.emt"));
        ASSERT_TRUE(files.loadBinary(b, rain, "rain.emt"));
        // This emitter is read from XML and the other two from the binary form, so the picture
        // depends on both loaders.
        ASSERT_TRUE(files.loadXml(c, ripples, "ripples.emt"));
        a.setPosition({-2.5f, 2.0f, 0.0f});
        b.setPosition({3.0f, 3.0f, 0.0f});
        c.setPosition({0.0f, -1.0f, 0.0f});
        // The emitters share one random generator and are run in the order a, b, c. Changing the
        // seed, this order or the number of steps gives other particles and no longer matches the
        // stored picture.
        setRandomSeed(2024);
        for (CParticleEmitter* e : {&a, &b, &c}) {
            e->setActive(true);
            // 20 steps of 0.05 make 1 s: half of the longest life of sparks and ripples, a third
            // of the rain's. The particles are then well into their colour changes and still alive
            // in good number.
            for (int i = 0; i < 20; ++i) e->update(0.05f, GlobalCamera);
        }
        // The rain falls straight down, parallel to the camera's up, and still draws.
        for (uint32_t i = 0; i < b.liveCount() * 6; ++i) ASSERT_TRUE(std::isfinite(b.vertices()[i].x));

        device->clear(3, 0xFF101018, 1.0f, 0);
        device->beginScene();
        // Blending depends on what is already on the screen, so the order in which the emitters
        // are queued is part of the picture.
        for (CParticleEmitter* e : {&c, &b, &a}) {
            RenderQueueEntry entry;
            entry.object = e;
            RenderQueue::add(entry);
        }
        renderObjects();
        device->endScene();

        // The pixels are fetched once, after the scene has ended; pixel() is read below from that
        // copy.
        window.readBack();
        GoldenImage picture;
        picture.width = window.width();
        picture.height = window.height();
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(window.pixel(x, y) & 0xFFFFFF);
        // Something of each emitter shows: sparks left, rain right, ripples below the middle.
        auto brightest = [&](int x0, int x1, int y0, int y1) {
            uint32_t best = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                    uint32_t sum = (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
                    if (sum > best) best = sum;
                }
            return best;
        };
        // The columns 0 to 109 and 150 to 255 are looked at apart, leaving out the middle, so that
        // one bright emitter cannot stand in for the other.
        EXPECT_GT(brightest(0, 110, 0, 192), 200u);
        EXPECT_GT(brightest(150, 256, 0, 192), 200u);
        // The result is a text that is empty on a match and otherwise serves as the failure
        // message.
        std::string diff = CompareWithGolden(picture, "../../particles/golden/emitters", 6);
        EXPECT_TRUE(diff.empty()) << diff;

        // Put back inside the block, before the emitters, the provider and the reader are
        // destroyed. They in turn go while the device is still current.
        GlobalCamera.assign(saved);
        GlobalCamera.fov = savedFov;
    }
    if (install) {
        // The global pointer is cleared before the reference is given back, so it does not outlast
        // the reference it stood for.
        zephra::video::CurrentDevice = nullptr;
        device->release();
    }
}
