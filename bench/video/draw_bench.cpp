// Textured sprite quads drawn one draw call each: through IDevice::drawPrimitiveUP and the
// Direct3D layer, against the same quads drawn with plain OpenGL calls in the same context.
// Both must draw the same picture; the ratios printed last come from interleaved rounds on
// this thread's CPU clock (the submission work; the rasteriser's own threads are not
// counted), and a GL error in a timed frame fails the benchmark.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/interleaved_rounds.h"
#include "engine/video/device_d3d8_win32.h"
#include "engine/video/texture.h"
#include "tests/fixtures/gl_test_window.h"

using namespace zephra::video;

namespace {

// One frame draws this many quads on either side, and main divides frame times by it to get the
// time per draw.
constexpr int kQuads = 1000;
// A side is 8 pixels while the texture has 16 texels across, so sampling is minified and the
// minifying filter decides the picture.
constexpr int kSide = 8;

// Both sides read this same memory, 28 bytes a vertex: position at 0, colour at 16, u and v at 20.
// Changing the layout means changing what both frames pass to their draw calls.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// The pattern is blocks of 4 by 4 texels: (3, 0) gives 0 and half-transparent orange, (4, 0) gives
// 4 and white, (4, 4) gives 0 again. The orange alpha of 0x80 makes blending show in the compared
// pictures.
class CheckerTexture : public Texture {
public:
    CheckerTexture() { description_ = {16, 16, 1, 1}; }
    const char* name() const override { return "checker"; }
    void fill(LockedLevels& levels) override {
        for (uint32_t i = 0; i < levels.count; ++i)
            for (int y = 0; y < 16; ++y) {
                // The pitch is added to a byte pointer before the cast; added to a uint32_t
                // pointer it would step four times too far.
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(levels.levels[i].bits) +
                                                        y * levels.levels[i].pitch);
                for (int x = 0; x < 16; ++x) row[x] = ((x ^ y) & 4) ? 0xFFFFFFFF : 0x80FF8040;
            }
    }
};

struct Scene {
    fixtures::GlTestWindow window;
    CheckerTexture* texture = nullptr;
    CheckerTexture* second = nullptr;
    std::vector<Vertex> quads;
    GLuint glTexture = 0;
    GLuint glSecond = 0;

    Scene() {
        // Without a window there is no device or context, so the textures stay null and quads
        // stays empty; main tests window.ok() before using any of it.
        if (!window.ok()) return;
        texture = new CheckerTexture();
        window.device()->registerTexture(texture);
        second = new CheckerTexture();
        window.device()->registerTexture(second);
        for (int i = 0; i < kQuads; ++i) {
            // Quad 100 gets x = 3700 % 1016 - 0.5 = 651.5 and y = 5300 % 760 - 0.5 = 739.5. The
            // remainder keeps every quad inside 1024 by 768, and the half pixel puts its edges on
            // pixel borders under the projection in plainFrame.
            float x = static_cast<float>((i * 37) % (1024 - kSide)) - 0.5f;
            float y = static_cast<float>((i * 53) % (768 - kSide)) - 0.5f;
            float s = kSide;
            // The corners go in strip order, two triangles from four vertices, and quad i starts
            // at index i * 4 in both frames.
            quads.push_back({x, y, 0, 1, 0xFFFFFFFF, 0, 0});
            quads.push_back({x + s, y, 0, 1, 0xFFFFFFFF, 1, 0});
            quads.push_back({x, y + s, 0, 1, 0xFFFFFFFF, 0, 1});
            quads.push_back({x + s, y + s, 0, 1, 0xFFFFFFFF, 1, 1});
        }
        std::vector<uint32_t> texels(256);
        // This must stay the same pattern as CheckerTexture::fill, or the picture comparison in
        // main fails.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) texels[y * 16 + x] = ((x ^ y) & 4) ? 0xFFFFFFFF : 0x80FF8040;
        glGenTextures(1, &glTexture);
        glBindTexture(GL_TEXTURE_2D, glTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        // GL's default minifying filter reads mipmaps, and only level 0 is uploaded here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The second texture holds the same texels as the first, so alternating changes the binds
        // and not the picture.
        glGenTextures(1, &glSecond);
        glBindTexture(GL_TEXTURE_2D, glSecond);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    ~Scene() {
        for (CheckerTexture* t : {texture, second})
            if (t) {
                // The destructor body runs before the window member is destroyed, so the device
                // still exists here. The pointers are null when the constructor returned early.
                window.device()->unregisterTexture(t);
                t->release();
            }
    }
};

// The benchmark functions get only a State, so they reach the scene through this pointer; main
// sets it before any frame runs.
Scene* g_scene = nullptr;

// What the sprite code does per sprite: states through the caches, then one draw from memory.
void deviceFrame(bool alternate) {
    IDevice* d = g_scene->window.device();
    {
        d->clear(3, 0xFF000000, 1.0f, 0);
        d->beginScene();
        for (int i = 0; i < kQuads; ++i) {
            d->resetTransform(3);
            // The condition groups as (alternate && odd i), so quads 1, 3, 5 take the second
            // texture only when alternating.
            d->setTexture(0, alternate && (i & 1) ? g_scene->second : g_scene->texture);
            d->setTextureStageState(0, 0, 3);
            d->setTextureStageState(0, 3, 3);
            d->setRenderState(6, 2);
            d->setRenderState(10, 1);
            d->setRenderState(3, 1);
            d->setRenderState(9, 4);
            d->drawPrimitiveUP(43, 4, 2, &g_scene->quads[static_cast<size_t>(i) * 4], sizeof(Vertex));
            d->setRenderState(5, 5);
        }
        d->endScene();
        // Waiting for GL to finish keeps one frame's pending commands out of the next timed frame.
        glFinish();
    }
}

void DeviceQuads(benchmark::State& state) {
    for (auto _ : state) deviceFrame(state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// The same picture with the OpenGL calls written out; the device's GL state is put back after.
void plainFrame(bool alternate) {
    {
        // The attribute stacks do not save matrix contents, so the projection and modelview
        // matrices are pushed separately below.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit is one pixel, with -0.5 at the left edge of pixel 0: a quad at x 651.5 covers
        // pixels 652 to 659 exactly. Near 0 and far -1 map z from 0 to 1 onto depth 0 to 1.
        glOrtho(-0.5, 1023.5, -0.5, 767.5, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, 1024, 768);
        // An enabled scissor test also limits glClear, so the box covers the whole picture before
        // the clear.
        glScissor(0, 0, 1024, 768);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        // The lowest texel alpha is 128/255 and the vertex colour is opaque white, so the test
        // runs but rejects nothing.
        glAlphaFunc(GL_GREATER, 1.0f / 255.0f);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, g_scene->glTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (int i = 0; i < kQuads; ++i) {
            const Vertex* v = &g_scene->quads[static_cast<size_t>(i) * 4];
            // Without alternating, the bind made before the loop serves all the quads.
            if (alternate) glBindTexture(GL_TEXTURE_2D, (i & 1) ? g_scene->glSecond : g_scene->glTexture);
            // Three floats are read, so rhw is skipped; the stride still steps over it.
            glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), &v->colour);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // Each pop needs its matrix mode selected first, and glPopAttrib comes later because it
        // also restores the device's matrix mode.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        glFinish();
    }
}

void PlainGlQuads(benchmark::State& state) {
    for (auto _ : state) plainFrame(state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * kQuads);
}

std::vector<uint32_t> picture() {
    std::vector<uint32_t> pixels(1024 * 768);
    // Rows of 1024 four-byte pixels need no padding at any pack alignment, so the vector is
    // exactly the right size.
    glReadPixels(0, 0, 1024, 768, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels that differ between the two ways of drawing a frame.
size_t differingPixels(bool alternate) {
    deviceFrame(alternate);
    std::vector<uint32_t> device = picture();
    plainFrame(alternate);
    std::vector<uint32_t> plain = picture();
    size_t n = 0;
    // All 32 bits must match, so a difference of one step in one channel counts as a differing
    // pixel.
    for (size_t i = 0; i < device.size(); ++i) n += device[i] != plain[i];
    return n;
}

benchrounds::Side side(const char* name, void (*frame)(bool), bool alternate) {
    return {name, [frame, alternate] {
                frame(alternate);
                // The call also clears the flag it reads.
                return glGetError() == GL_NO_ERROR;
            }};
}

}  // namespace

int main(int argc, char** argv) {
    // The 0 keeps a driver the user has already set. This must come before Scene opens its window.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Scene scene;
    if (!scene.window.ok()) {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    g_scene = &scene;
    // Argument 1: every other quad takes the other texture, as sprites of different atlases do.
    benchmark::RegisterBenchmark("PlainGlQuads", PlainGlQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DeviceQuads", DeviceQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    benchrounds::Verdict verdict;
    // Errors left by the earlier runs would otherwise be charged to the first timed frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Both pictures are checked before the timing; a mismatch is recorded in the verdict and the
    // rounds still run.
    for (bool alternate : {false, true}) {
        const size_t n = differingPixels(alternate);
        if (n) verdict.fail(std::to_string(n) + " pixels differ between the device's frame and plain GL's");
    }
    benchrounds::Options options;
    options.rounds = 21;
    options.batchSeconds = 0.02;
    // The order matters: seconds() and ratio() below address these sides by index, 0 and 1 for one
    // texture, 2 and 3 for the switch.
    auto r = benchrounds::Rounds::run({side("device, one texture", deviceFrame, false),
                                       side("plain GL, one texture", plainFrame, false),
                                       side("device, texture switch", deviceFrame, true),
                                       side("plain GL, texture switch", plainFrame, true)},
                                      options);
    verdict.measured(r);
    // A frame of 0.0005 s prints as 0.0005 * 1e9 / 1000 = 500 ns a draw.
    std::printf("per draw: one texture: device %.0f ns, plain GL %.0f ns; texture switch: device %.0f ns, plain GL %.0f ns\n",
                r.seconds(0) * 1e9 / kQuads, r.seconds(1) * 1e9 / kQuads, r.seconds(2) * 1e9 / kQuads,
                r.seconds(3) * 1e9 / kQuads);
    verdict.ratio("device / plain GL, one texture", r.ratio(0, 1), 1.5);
    verdict.ratio("device / plain GL, texture switch per quad", r.ratio(2, 3), 1.5);
    g_scene = nullptr;
    return verdict.exitCode();
}
