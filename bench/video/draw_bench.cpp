// Textured sprite quads drawn one draw call each: through IDevice::drawPrimitiveUP and the
// Direct3D layer, against the same quads drawn with plain OpenGL calls in the same context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/video/device_d3d8_win32.h"
#include "engine/video/texture.h"
#include "tests/fixtures/gl_test_window.h"

using namespace zephra::video;

namespace {

constexpr int kQuads = 1000;
constexpr int kSide = 8;

struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

class CheckerTexture : public Texture {
public:
    CheckerTexture() { description_ = {16, 16, 1, 1}; }
    const char* name() const override { return "checker"; }
    void fill(LockedLevels& levels) override {
        for (uint32_t i = 0; i < levels.count; ++i)
            for (int y = 0; y < 16; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(levels.levels[i].bits) +
                                                        y * levels.levels[i].pitch);
                for (int x = 0; x < 16; ++x) row[x] = ((x ^ y) & 4) ? 0xFFFFFFFF : 0x80FF8040;
            }
    }
};

struct Scene {
    fixtures::GlTestWindow window;
    CheckerTexture* texture = nullptr;
    std::vector<Vertex> quads;
    GLuint glTexture = 0;

    Scene() {
        if (!window.ok()) return;
        texture = new CheckerTexture();
        window.device()->registerTexture(texture);
        for (int i = 0; i < kQuads; ++i) {
            float x = static_cast<float>((i * 37) % (1024 - kSide)) - 0.5f;
            float y = static_cast<float>((i * 53) % (768 - kSide)) - 0.5f;
            float s = kSide;
            quads.push_back({x, y, 0, 1, 0xFFFFFFFF, 0, 0});
            quads.push_back({x + s, y, 0, 1, 0xFFFFFFFF, 1, 0});
            quads.push_back({x, y + s, 0, 1, 0xFFFFFFFF, 0, 1});
            quads.push_back({x + s, y + s, 0, 1, 0xFFFFFFFF, 1, 1});
        }
        std::vector<uint32_t> texels(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) texels[y * 16 + x] = ((x ^ y) & 4) ? 0xFFFFFFFF : 0x80FF8040;
        glGenTextures(1, &glTexture);
        glBindTexture(GL_TEXTURE_2D, glTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ~Scene() {
        if (texture) {
            window.device()->unregisterTexture(texture);
            texture->release();
        }
    }
};

Scene* g_scene = nullptr;

// What the sprite code does per sprite: states through the caches, then one draw from memory.
void DeviceQuads(benchmark::State& state) {
    IDevice* d = g_scene->window.device();
    for (auto _ : state) {
        d->clear(3, 0xFF000000, 1.0f, 0);
        d->beginScene();
        for (int i = 0; i < kQuads; ++i) {
            d->resetTransform(3);
            d->setTexture(0, g_scene->texture);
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
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// The same picture with the OpenGL calls written out; the device's GL state is put back after.
void PlainGlQuads(benchmark::State& state) {
    for (auto _ : state) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-0.5, 1023.5, -0.5, 767.5, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, 1024, 768);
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
            glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), &v->colour);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Scene scene;
    if (!scene.window.ok()) {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    g_scene = &scene;
    benchmark::RegisterBenchmark("PlainGlQuads", PlainGlQuads)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DeviceQuads", DeviceQuads)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double device = reporter.times["DeviceQuads"], plain = reporter.times["PlainGlQuads"];
    if (device > 0 && plain > 0)
        std::printf("device / plain GL: %.2fx (target 1.5x or less); per draw: device %.0f ns, plain GL %.0f ns\n",
                    device / plain, device * 1000.0 / kQuads, plain * 1000.0 / kQuads);
    g_scene = nullptr;
    return 0;
}
