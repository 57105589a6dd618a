// Loading a 1024 x 1024 JPEG and a 1024 x 1024 TGA into texture memory through the
// engine's readers, against the bare libjpeg decoder and a plain read of the same files.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/filesystem/storage_file.h"
#include "engine/video/file_based_texture.h"
#include "engine/video/jpg_image_reader.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/image_writers.h"

namespace {

constexpr uint32_t kSide = 1024;

struct Files {
    fixtures::TempDir dir;
    std::string jpegPath, tgaPath;
    std::vector<uint8_t> level = std::vector<uint8_t>(size_t(kSide) * kSide * 4);

    Files() {
        std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x) {
                uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
                p[0] = uint8_t(x ^ y);
                p[1] = uint8_t((x * y) >> 6);
                p[2] = uint8_t(x + 2 * y);
            }
        jpegPath = dir.file("photo.jpg");
        fixtures::writeFile(jpegPath, fixtures::writeJpeg(kSide, kSide, 3, rgb, false, 90));
        tgaPath = dir.file("photo.tga");
        fixtures::writeFile(tgaPath, fixtures::writeTga(fixtures::patternTga(kSide, kSide, 32, false, true)));
    }
};

Files* g_files = nullptr;

zephra::video::LockedLevels levelsOver(std::vector<uint8_t>& memory) {
    zephra::video::LockedLevels levels;
    levels.levels[0] = {memory.data(), int32_t(kSide * 4), 0};
    levels.count = 1;
    return levels;
}

struct BareError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void bareExit(j_common_ptr c) { longjmp(reinterpret_cast<BareError*>(c->err)->jump, 1); }

// libjpeg on its own: the file read into memory and decoded into the same layout.
bool bareDecode(const char* path, uint8_t* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    jpeg_decompress_struct d;
    BareError e;
    d.err = jpeg_std_error(&e.base);
    e.base.error_exit = bareExit;
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out + size_t(d.output_scanline) * d.output_width * 4;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

void BareJpeg(benchmark::State& state) {
    for (auto _ : state) {
        bool ok = bareDecode(g_files->jpegPath.c_str(), g_files->level.data());
        benchmark::DoNotOptimize(ok);
    }
}

// The engine's path: a file of the file layer, its reader, a texture filling its level.
void TextureFill(benchmark::State& state, const std::string& path, zephra::video::IImageReader* reader) {
    ImageReaderTable::add(reader);
    for (auto _ : state) {
        zephra::filesystem::StorageFile file(path.c_str(), nullptr);
        auto* texture = new zephra::video::FileBasedTexture(&file);
        file.close();
        auto levels = levelsOver(g_files->level);
        texture->fill(levels);
        texture->release();
        benchmark::DoNotOptimize(g_files->level.data());
    }
    ImageReaderTable::remove(reader);
}

void JpegTexture(benchmark::State& state) {
    JPGImageReader reader;
    TextureFill(state, g_files->jpegPath, &reader);
}

void TgaTexture(benchmark::State& state) {
    zephra::video::TGAImageReader reader;
    TextureFill(state, g_files->tgaPath, &reader);
}

// The TGA file read whole into the level's memory, nothing decoded.
void PlainTgaRead(benchmark::State& state) {
    for (auto _ : state) {
        zephra::filesystem::StorageFile file(g_files->tgaPath.c_str(), nullptr);
        file.open();
        std::vector<uint8_t> bytes(file.size());
        file.read(bytes.data(), file.size());
        file.close();
        std::memcpy(g_files->level.data(), bytes.data() + 18, std::min(bytes.size() - 18, g_files->level.size()));
        benchmark::DoNotOptimize(g_files->level.data());
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times, cpu;
};

}  // namespace

int main(int argc, char** argv) {
    Files files;
    g_files = &files;
    benchmark::RegisterBenchmark("BareJpeg", BareJpeg)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("JpegTexture", JpegTexture)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainTgaRead", PlainTgaRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TgaTexture", TgaTexture)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [](std::map<std::string, double>& t, const char* a, const char* b) {
        double x = t[a], y = t[b];
        return x > 0 && y > 0 ? x / y : 0.0;
    };
    // CPU time as well: on a busy machine the wall clock of one run says little.
    std::printf("JPEG texture / bare libjpeg: %.2fx wall, %.2fx CPU (target 1.2x or less)\n",
                ratio(reporter.times, "JpegTexture", "BareJpeg"), ratio(reporter.cpu, "JpegTexture", "BareJpeg"));
    std::printf("TGA texture / plain read: %.2fx wall, %.2fx CPU (target 1.2x or less)\n",
                ratio(reporter.times, "TgaTexture", "PlainTgaRead"), ratio(reporter.cpu, "TgaTexture", "PlainTgaRead"));
    g_files = nullptr;
    return 0;
}
