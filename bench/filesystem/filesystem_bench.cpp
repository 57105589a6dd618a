// Package and lookup costs against their baselines, measured in the same run:
//   compressed entries (open + read + close) against lzo1x_decompress_safe on the same blocks;
//   streamed entry reads against read(2) of the same bytes;
//   openFile by name over 100 and over 10,000 loose files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/filesystem/file.h"
#include "engine/filesystem/pak.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_provider.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/pak_fixture.h"
#include "tools/pak_writer.h"

namespace fs = zephra::filesystem;

namespace {

constexpr int kEntries = 8;
constexpr size_t kEntrySize = 256 * 1024;
constexpr size_t kStreamSize = 4 * 1024 * 1024;
constexpr uint32_t kChunk = 16 * 1024;

std::string textLike(size_t n, unsigned seed) {
    // Repetitive but not trivial, like markup and tables.
    std::string noise = fixtures::noiseBytes(n / 8 + 64, seed);
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (out.size() < n) {
        out += "<row id=\"";
        out += std::to_string(static_cast<unsigned char>(noise[i++ % noise.size()]));
        out += "\" value=\"";
        out.append(noise, i % noise.size(), 3);
        out += "\"/>\n";
    }
    out.resize(n);
    return out;
}

struct PakSetup {
    fixtures::TempDir dir;
    std::unique_ptr<CCorvexPakProvider> provider;
    std::vector<std::string> blocks;  // the LZO payloads as stored
    std::vector<uint32_t> sizes;
    std::string streamPath;
    uint32_t streamOffset = 0;

    PakSetup() {
        std::vector<fixtures::PakEntrySpec> specs;
        for (int i = 0; i < kEntries; ++i) {
            std::string data = textLike(kEntrySize, i + 1);
            specs.push_back({"c" + std::to_string(i) + ".xml", data, true, false});
            specs.push_back({"cs" + std::to_string(i) + ".xml", data, true, true});
            std::string block = paktool::makePakBlock(data);
            blocks.push_back(block.substr(1));
            sizes.push_back(static_cast<uint32_t>(data.size()));
        }
        specs.push_back({"music.ogg", fixtures::noiseBytes(kStreamSize, 3), false, false});
        specs.push_back({"musics.ogg", fixtures::noiseBytes(kStreamSize, 3), false, true});
        streamPath = dir.file("data.pak");
        fixtures::writePak(streamPath, specs);
        provider = std::make_unique<CCorvexPakProvider>(EngineString(dir.path().c_str()));
        auto* music = dynamic_cast<CPakFile*>(provider->open("music.ogg"));
        streamOffset = music->entry().dataOffset;
    }
};

PakSetup& pakSetup() {
    static PakSetup setup;
    return setup;
}

void BM_CompressedEntryOpenRead(benchmark::State& state, const char* prefix) {
    PakSetup& s = pakSetup();
    std::vector<char> out(kEntrySize);
    std::vector<fs::File*> files;
    for (int i = 0; i < kEntries; ++i) files.push_back(s.provider->open((prefix + std::to_string(i) + ".xml").c_str()));
    int i = 0;
    for (auto _ : state) {
        fs::File* f = files[i++ % kEntries];
        if (!f->open() || !f->read(out.data(), f->size())) state.SkipWithError("entry failed");
        f->close();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

void BM_CompressedBaselineLzo(benchmark::State& state) {
    PakSetup& s = pakSetup();
    std::vector<unsigned char> out(kEntrySize);
    int i = 0;
    for (auto _ : state) {
        const std::string& b = s.blocks[i++ % kEntries];
        lzo_uint n = out.size();
        int rc = lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(b.data()), b.size(), out.data(), &n, nullptr);
        if (rc != LZO_E_OK || n != s.sizes[(i - 1) % kEntries]) state.SkipWithError("baseline failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kEntrySize);
}

void BM_StreamedEntryRead(benchmark::State& state, const char* name) {
    PakSetup& s = pakSetup();
    fs::File* f = s.provider->open(name);
    f->open();
    std::vector<char> out(kChunk);
    uint32_t pos = 0;
    for (auto _ : state) {
        if (pos + kChunk > f->size()) pos = 0;
        f->seek(pos);
        f->read(out.data(), kChunk);
        pos += kChunk;
        benchmark::DoNotOptimize(out.data());
    }
    f->close();
    state.SetBytesProcessed(state.iterations() * kChunk);
}

void BM_StreamedBaselineRead(benchmark::State& state) {
    PakSetup& s = pakSetup();
    int fd = ::open(s.streamPath.c_str(), O_RDONLY);
    std::vector<char> out(kChunk);
    uint32_t pos = kStreamSize;
    for (auto _ : state) {
        if (pos + kChunk > kStreamSize) {
            pos = 0;
            lseek(fd, s.streamOffset, SEEK_SET);
        }
        benchmark::DoNotOptimize(::read(fd, out.data(), kChunk));
        pos += kChunk;
        benchmark::DoNotOptimize(out.data());
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * kChunk);
}

struct TreeSetup {
    fixtures::TempDir dir;
    std::unique_ptr<CCorvexStorageProvider> provider;
    std::vector<std::string> names;

    explicit TreeSetup(int files) {
        for (int i = 0; i < files; ++i) {
            std::string folder = "f" + std::to_string(i % 37) + "/s" + std::to_string(i % 5);
            std::string name = "file_" + std::to_string(i * 7919 % 100003) + ".dat";
            fixtures::writeFile(dir.file(folder + "/" + name), "x");
            names.push_back(folder + "\\" + name);
        }
        provider = std::make_unique<CCorvexStorageProvider>(EngineString(dir.path().c_str()));
    }
};

void BM_OpenFileByName(benchmark::State& state) {
    static std::map<int, std::unique_ptr<TreeSetup>> trees;
    const int files = static_cast<int>(state.range(0));
    auto& tree = trees[files];
    if (!tree) tree = std::make_unique<TreeSetup>(files);
    fs::resetProviders();
    fs::registerProvider(tree->provider.get());
    // The same 100 names spread over either tree, so only the tree's size differs (a walk
    // over every file would grow a hundredfold).
    std::vector<std::string> probes;
    for (size_t k = 0; k < 100; ++k) probes.push_back(tree->names[k * tree->names.size() / 100]);
    size_t i = 0;
    for (auto _ : state) {
        fs::File* f = fs::openFile(probes[(i * 37) % probes.size()].c_str());
        benchmark::DoNotOptimize(f);
        ++i;
    }
    fs::unregisterAllProviders();
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The fastest repetition in processor time: other work on the machine only ever adds.
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            auto [it, fresh] = times.emplace(r.run_name.str(), r.GetAdjustedCPUTime());
            if (!fresh && r.GetAdjustedCPUTime() < it->second) it->second = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter& r, const char* what, const std::string& a, const std::string& b, double target) {
    auto ia = r.times.find(a), ib = r.times.find(b);
    if (ia == r.times.end() || ib == r.times.end()) return;
    double ratio = ia->second / ib->second;
    std::printf("ratio %-48s %6.3fx (target %.2fx) %s\n", what, ratio, target, ratio <= target ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("compressed/entry_open_read", BM_CompressedEntryOpenRead, "c");
    benchmark::RegisterBenchmark("compressed/entry_open_read_scrambled", BM_CompressedEntryOpenRead, "cs");
    benchmark::RegisterBenchmark("compressed/lzo1x_decompress_safe", BM_CompressedBaselineLzo);
    benchmark::RegisterBenchmark("streamed/entry_read", BM_StreamedEntryRead, "music.ogg");
    benchmark::RegisterBenchmark("streamed/entry_read_scrambled", BM_StreamedEntryRead, "musics.ogg");
    benchmark::RegisterBenchmark("streamed/read2", BM_StreamedBaselineRead);
    benchmark::RegisterBenchmark("lookup/openFile", BM_OpenFileByName)->Arg(100)->Arg(10000);
    // Repetitions unless asked otherwise; the ratios use the fastest of each.
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5";
    bool asked = false;
    for (int i = 1; i < argc; ++i) asked |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    if (!asked) args.push_back(reps.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "compressed entry / lzo1x_decompress_safe", "compressed/entry_open_read",
               "compressed/lzo1x_decompress_safe", 1.1);
    printRatio(reporter, "scrambled compressed entry / lzo1x_decompress_safe", "compressed/entry_open_read_scrambled",
               "compressed/lzo1x_decompress_safe", 1.1);
    printRatio(reporter, "streamed entry / read(2)", "streamed/entry_read", "streamed/read2", 1.25);
    printRatio(reporter, "scrambled streamed entry / read(2)", "streamed/entry_read_scrambled", "streamed/read2", 1.25);
    printRatio(reporter, "openFile over 10000 files / over 100", "lookup/openFile/10000", "lookup/openFile/100", 1.5);
    benchmark::Shutdown();
    return 0;
}
