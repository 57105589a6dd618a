// One frame of a location with its objects (update: hover, highlights, click steps; then
// the draw submission through the device), against plain OpenGL drawing the very quads
// that frame draws, in the same context. Repeated and interleaved, thread CPU time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/common/plain_gl_sprites.h"
#include "engine/video/dds_image_reader.h"
#include "engine/video/image_reader.h"
#include "engine/video/render_pass.h"
#include "engine/video/tga_image_reader.h"
#include "game/app/game_globals.h"
#include "game/ui/game_cursor.h"
#include "game/world/location.h"
#include "tests/fixtures/block_room_fixture.h"
#include "tests/fixtures/gl_test_window.h"

namespace {

constexpr float kDt = 0.02f;

struct Bench {
    fixtures::GlTestWindow window;
    zephra::video::TGAImageReader tga;
    zephra::video::DDSImageReader dds;
    fixtures::RegisteredFiles files;
    nl::Cursor cursor;
    nl::Location room{"block_room", nullptr};
    std::vector<zephra::video::SpriteVertex> quads;  // four per sprite the frame draws
    GLuint texture = 0;
    int frames = 0;

    bool ready() {
        if (!window.ok()) return false;
        ImageReaderTable::add(&tga);
        ImageReaderTable::add(&dds);
        fixtures::addBlockRoomFiles(files);
        if (!room.load("block_room.xml")) return false;
        for (ActiveObject* o : room.activeObjects) o->enabled = 1;
        GameGlobals::cursor = &cursor;
        cursor.setPosition(POINT{320, 520});
        room.start();
        collectQuads();
        texture = benchgl::MakeGreyTexture(1024, 512);
        return true;
    }
    ~Bench() {
        if (texture) glDeleteTextures(1, &texture);
        room.unload();
        GameGlobals::cursor = nullptr;
        ImageReaderTable::remove(&dds);
        ImageReaderTable::remove(&tga);
    }

    // The quads the frame sends: what each drawn sprite would build at its depth.
    void collectQuads() {
        auto add = [&](const zephra::video::Sprite& s, float depth) {
            zephra::video::SpriteVertex q[4];
            if (s.buildQuad(depth, q)) quads.insert(quads.end(), q, q + 4);
        };
        for (HiddenObject* o : room.hiddenObjects) add(o->sprite, o->depth);
        for (EffectSprite* s : room.sprites) add(*s, s->depth);
        for (ActiveObject* o : room.activeObjects)
            if (o->highlight && (o->highlight->colour >> 24) > 0) add(*o->highlight, o->highlight->depth);
    }

};

Bench* g_bench = nullptr;

void LocationFrame(benchmark::State& state) {
    zephra::video::IDevice* device = g_bench->window.device();
    for (auto _ : state) {
        // The pointer goes on and off the chest, so the hover and highlights work too.
        const bool over = (++g_bench->frames & 16) != 0;
        g_bench->cursor.setPosition(over ? POINT{320, 520} : POINT{700, 300});
        g_bench->room.update(kDt);
        device->clear(3, 0xFF000000u, 1.0f, 0);
        device->beginScene();
        g_bench->room.render();
        device->endScene();
        glFinish();
    }
    state.counters["sprites"] = static_cast<double>(g_bench->quads.size() / 4);
}

// The same quads with the OpenGL calls written out; the device's GL state is put back after.
void PlainGlSprites(benchmark::State& state) {
    const std::vector<zephra::video::SpriteVertex>& quads = g_bench->quads;
    for (auto _ : state) benchgl::DrawPlainSprites(quads, g_bench->texture);
    state.counters["sprites"] = static_cast<double>(quads.size() / 4);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            // With repetitions the medians are compared; a single run stands for itself.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.run_type == Run::RT_Aggregate) name = name.substr(0, name.rfind('_'));
            else if (r.repetitions > 1) continue;
            times[name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Bench bench;
    if (!bench.ready()) {
        std::fprintf(stderr, "no OpenGL device or no room\n");
        return 1;
    }
    g_bench = &bench;
    // Repeated and interleaved by default, so that a busy machine disturbs both sides alike;
    // flags given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::RegisterBenchmark("PlainGlSprites", PlainGlSprites)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LocationFrame", LocationFrame)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.times["LocationFrame"], plain = reporter.times["PlainGlSprites"];
    if (frame > 0 && plain > 0)
        std::printf("location frame / plain GL: %.2fx (target 2x or less); CPU time a frame: location %.1f us "
                    "(update and draw submission of %zu sprites), plain GL %.1f us\n",
                    frame / plain, frame, bench.quads.size() / 4, plain);
    g_bench = nullptr;
    return 0;
}
