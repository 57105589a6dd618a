// Loading a 1024 x 1024 JPEG and a 1024 x 1024 TGA into a device texture as the game does
// (the device creates the texture, locks it, the texture fills it, the device unlocks it),
// against the bare libjpeg decoder and a plain read of the same files into a texture made,
// locked and unlocked with the same device calls. The ratios printed last come from
// interleaved rounds on this thread's CPU clock; a load that fails fails the benchmark.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/common/interleaved_rounds.h"
#include "engine/filesystem/storage_file.h"
#include "engine/video/device_d3d8_win32.h"
#include "engine/video/file_based_texture.h"
#include "engine/video/jpg_image_reader.h"
#include "engine/video/resource_bindings.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/image_writers.h"

namespace {

constexpr uint32_t kSide = 1024;

struct Files {
    fixtures::TempDir dir;
    std::string jpegPath, tgaPath;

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
fixtures::GlTestWindow* g_window = nullptr;

struct BareError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void bareExit(j_common_ptr c) { longjmp(reinterpret_cast<BareError*>(c->err)->jump, 1); }

std::vector<unsigned char> readAll(const char* path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path, "rb");
    if (!f) return bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// libjpeg on its own: the file read into memory and decoded row by row into the level.
bool bareDecode(const char* path, uint8_t* out, int pitch) {
    std::vector<unsigned char> bytes = readAll(path);
    if (bytes.empty()) return false;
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
        JSAMPROW row = out + size_t(d.output_scanline) * pitch;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// The TGA file read whole and its rows copied into the level, nothing decoded.
bool plainTgaCopy(const char* path, uint8_t* out, int pitch) {
    zephra::filesystem::StorageFile file(path, nullptr);
    if (!file.open()) return false;
    std::vector<uint8_t> bytes(file.size());
    const bool ok = file.read(bytes.data(), file.size());
    file.close();
    if (!ok || bytes.size() < 18 + size_t(kSide) * kSide * 4) return false;
    for (uint32_t y = 0; y < kSide; ++y)
        std::memcpy(out + size_t(y) * pitch, bytes.data() + 18 + size_t(y) * kSide * 4, kSide * 4);
    return true;
}

// The device calls of a texture upload around a plain fill: make, lock, fill, unlock, release.
bool intoDeviceTexture(D3DFORMAT format, bool (*fill)(const char*, uint8_t*, int), const std::string& path) {
    IDirect3DDevice8* d3d = g_window->d3d();
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(d3d->CreateTexture(kSide, kSide, 1, zephra::video::DynamicTexturesFlag ? D3DUSAGE_DYNAMIC : 0, format,
                                  D3DPOOL_DEFAULT, &texture)) ||
        !texture)
        return false;
    D3DLOCKED_RECT locked{};
    bool ok = SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0)) &&
              fill(path.c_str(), static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    texture->UnlockRect(0);
    texture->Release();
    return ok;
}

bool bareJpegStep() {
    return intoDeviceTexture(D3DFMT_X8R8G8B8, bareDecode, g_files->jpegPath);
}

bool plainTgaStep() {
    return intoDeviceTexture(D3DFMT_A8R8G8B8, plainTgaCopy, g_files->tgaPath);
}

// The engine's path: a file of the file layer, its reader found by the texture, and the
// device's own upload when the texture is registered.
bool engineStep(const std::string& path) {
    zephra::filesystem::StorageFile file(path.c_str(), nullptr);
    auto* texture = new zephra::video::FileBasedTexture(&file);
    file.close();
    zephra::video::IDevice* device = g_window->device();
    const bool described = texture->description().width == kSide && texture->description().height == kSide;
    device->registerTexture(texture);
    const bool ok = described && device->isTextureRegistered(texture) && !texture->dirty();
    device->unregisterTexture(texture);
    texture->release();
    return ok;
}

template <bool (*Step)()>
void timed(benchmark::State& state) {
    for (auto _ : state)
        if (!Step()) {
            state.SkipWithError("load failed");
            break;
        }
}

bool jpegTextureStep() {
    return engineStep(g_files->jpegPath);
}

bool tgaTextureStep() {
    return engineStep(g_files->tgaPath);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fixtures::GlTestWindow window;
    if (!window.ok()) {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    g_window = &window;
    Files files;
    g_files = &files;
    JPGImageReader jpegReader;
    zephra::video::TGAImageReader tgaReader;
    ImageReaderTable::add(&jpegReader);
    ImageReaderTable::add(&tgaReader);
    benchmark::RegisterBenchmark("BareJpeg", timed<bareJpegStep>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("JpegTexture", timed<jpegTextureStep>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainTgaRead", timed<plainTgaStep>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TgaTexture", timed<tgaTextureStep>)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    benchrounds::Verdict verdict;
    benchrounds::Options options;
    options.rounds = 15;
    options.batchSeconds = 0.03;
    auto r = benchrounds::Rounds::run({{"JPEG texture", jpegTextureStep},
                                       {"bare libjpeg", bareJpegStep},
                                       {"TGA texture", tgaTextureStep},
                                       {"plain TGA read", plainTgaStep}},
                                      options);
    verdict.measured(r);
    std::printf("per load: JPEG texture %.2f ms, bare libjpeg %.2f ms; TGA texture %.2f ms, plain read %.2f ms\n",
                r.seconds(0) * 1e3, r.seconds(1) * 1e3, r.seconds(2) * 1e3, r.seconds(3) * 1e3);
    verdict.ratio("JPEG texture / bare libjpeg", r.ratio(0, 1), 1.2);
    verdict.ratio("TGA texture / plain read", r.ratio(2, 3), 1.2);
    ImageReaderTable::remove(&tgaReader);
    ImageReaderTable::remove(&jpegReader);
    g_files = nullptr;
    g_window = nullptr;
    return verdict.exitCode();
}
