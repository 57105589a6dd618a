// Package and look-up costs against their baselines, measured in the same run:
//   compressed entries (open + read + close) against lzo1x_decompress_safe on the same blocks;
//   streamed entry reads against read(2) of the same bytes;
//   openFile by name over 100 and over 10,000 loose files.
// Each pair also runs interleaved (batches of one and the other in turn, processor time of
// this thread, fastest batch of each), so load on the machine hits both alike; the ratios
// printed at the end come from those runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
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
    std::string path;
    uint32_t streamOffset = 0;

    PakSetup() {
        std::vector<fixtures::PakEntryInput> inputs;
        for (int i = 0; i < kEntries; ++i) {
            std::string data = textLike(kEntrySize, i + 1);
            std::string block = paktool::makePakBlock(data);
            blocks.push_back(block.substr(1));
            sizes.push_back(static_cast<uint32_t>(data.size()));
            inputs.push_back({"c" + std::to_string(i) + ".xml", data, true, false});
            inputs.push_back({"cs" + std::to_string(i) + ".xml", data, true, true});
        }
        inputs.push_back({"music.ogg", fixtures::noiseBytes(kStreamSize, 3), false, false});
        inputs.push_back({"musics.ogg", fixtures::noiseBytes(kStreamSize, 3), false, true});
        path = dir.file("data.pak");
        fixtures::writePak(path, inputs);
        provider = std::make_unique<CCorvexPakProvider>(EngineString(dir.path().c_str()));
        streamOffset = dynamic_cast<CPakFile*>(provider->open("music.ogg"))->entry().dataOffset;
    }
};

PakSetup& pakSetup() {
    static PakSetup setup;
    return setup;
}

// One step of each measured operation; false when it went wrong.
struct CompressedEntries {
    std::vector<fs::File*> files;
    std::vector<char> out = std::vector<char>(kEntrySize);
    int i = 0;
    explicit CompressedEntries(const char* prefix) {
        for (int k = 0; k < kEntries; ++k)
            files.push_back(pakSetup().provider->open((prefix + std::to_string(k) + ".xml").c_str()));
    }
    bool step() {
        fs::File* f = files[i++ % kEntries];
        bool ok = f->open() && f->read(out.data(), f->size());
        f->close();
        benchmark::DoNotOptimize(out.data());
        return ok;
    }
};

struct LzoBlocks {
    std::vector<unsigned char> out = std::vector<unsigned char>(kEntrySize);
    int i = 0;
    bool step() {
        PakSetup& s = pakSetup();
        int k = i++ % kEntries;
        lzo_uint n = out.size();
        int rc = lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(s.blocks[k].data()), s.blocks[k].size(),
                                       out.data(), &n, nullptr);
        benchmark::DoNotOptimize(out.data());
        return rc == LZO_E_OK && n == s.sizes[k];
    }
};

struct StreamedEntry {
    fs::File* f;
    std::vector<char> out = std::vector<char>(kChunk);
    uint32_t pos = 0;
    explicit StreamedEntry(const char* name) : f(pakSetup().provider->open(name)) { f->open(); }
    ~StreamedEntry() { f->close(); }
    bool step() {
        if (pos + kChunk > f->size()) pos = 0;
        bool ok = f->seek(pos) && f->read(out.data(), kChunk);
        pos += kChunk;
        benchmark::DoNotOptimize(out.data());
        return ok;
    }
};

struct PlainRead {
    int fd;
    std::vector<char> out = std::vector<char>(kChunk);
    uint32_t pos = kStreamSize;
    PlainRead() : fd(::open(pakSetup().path.c_str(), O_RDONLY)) {}
    ~PlainRead() { ::close(fd); }
    bool step() {
        if (pos + kChunk > kStreamSize) {
            pos = 0;
            lseek(fd, pakSetup().streamOffset, SEEK_SET);
        }
        bool ok = ::read(fd, out.data(), kChunk) == static_cast<ssize_t>(kChunk);
        pos += kChunk;
        benchmark::DoNotOptimize(out.data());
        return ok;
    }
};

struct TreeSetup {
    fixtures::TempDir dir;
    std::unique_ptr<CCorvexStorageProvider> provider;
    std::vector<std::string> probes;

    explicit TreeSetup(int files) {
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i) {
            std::string folder = "f" + std::to_string(i % 37) + "/s" + std::to_string(i % 5);
            std::string name = "file_" + std::to_string(i * 7919 % 100003) + ".dat";
            fixtures::writeFile(dir.file(folder + "/" + name), "x");
            names.push_back(folder + "\\" + name);
        }
        provider = std::make_unique<CCorvexStorageProvider>(EngineString(dir.path().c_str()));
        // The same number of names spread over either tree, so only the tree's size
        // differs (a walk over every file would grow a hundredfold).
        for (size_t k = 0; k < 100; ++k) probes.push_back(names[k * names.size() / 100]);
    }
};

TreeSetup& tree(int files) {
    static std::map<int, std::unique_ptr<TreeSetup>> trees;
    auto& t = trees[files];
    if (!t) t = std::make_unique<TreeSetup>(files);
    return *t;
}

struct Lookup {
    TreeSetup& t;
    size_t i = 0;
    explicit Lookup(int files) : t(tree(files)) {}
    bool step() {
        fs::resetProviders();
        fs::registerProvider(t.provider.get());
        bool ok = true;
        for (int k = 0; k < 64; ++k) ok &= fs::openFile(t.probes[(i++ * 37) % t.probes.size()].c_str()) != nullptr;
        fs::unregisterAllProviders();
        return ok;
    }
};

template <typename Op, typename... Args>
void run(benchmark::State& state, Args... args) {
    Op op(args...);
    for (auto _ : state)
        if (!op.step()) state.SkipWithError("operation failed");
}

double threadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

template <typename A, typename B>
double interleavedRatio(A& a, B& b, int batch, int rounds = 40) {
    double bestA = 1e30, bestB = 1e30;
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < 2; ++which) {
            bool first = (which == 0) == (r % 2 == 0);
            double t0 = threadSeconds();
            for (int k = 0; k < batch; ++k) first ? a.step() : b.step();
            double t = threadSeconds() - t0;
            double& best = first ? bestA : bestB;
            best = std::min(best, t);
        }
    }
    return bestA / bestB;
}

void printRatio(const char* what, double ratio, double target) {
    std::printf("ratio %-52s %6.3fx (target %.2fx) %s\n", what, ratio, target, ratio <= target ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("compressed/entry_open_read", run<CompressedEntries, const char*>, "c");
    benchmark::RegisterBenchmark("compressed/entry_open_read_scrambled", run<CompressedEntries, const char*>, "cs");
    benchmark::RegisterBenchmark("compressed/lzo1x_decompress_safe", run<LzoBlocks>);
    benchmark::RegisterBenchmark("streamed/entry_read_16k", run<StreamedEntry, const char*>, "music.ogg");
    benchmark::RegisterBenchmark("streamed/entry_read_16k_scrambled", run<StreamedEntry, const char*>, "musics.ogg");
    benchmark::RegisterBenchmark("streamed/read2_16k", run<PlainRead>);
    benchmark::RegisterBenchmark("lookup/openFile_x64/100", run<Lookup, int>, 100);
    benchmark::RegisterBenchmark("lookup/openFile_x64/10000", run<Lookup, int>, 10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    {
        CompressedEntries entries("c"), scrambled("cs");
        LzoBlocks lzo;
        printRatio("compressed entry open+read / lzo1x_decompress_safe", interleavedRatio(entries, lzo, 8), 1.1);
        printRatio("scrambled compressed entry / lzo1x_decompress_safe", interleavedRatio(scrambled, lzo, 8), 1.1);
    }
    {
        StreamedEntry entry("music.ogg"), scrambled("musics.ogg");
        PlainRead plain;
        printRatio("streamed entry read / read(2)", interleavedRatio(entry, plain, 64), 1.25);
        printRatio("scrambled streamed entry read / read(2)", interleavedRatio(scrambled, plain, 64), 1.25);
    }
    {
        Lookup big(10000), small(100);
        printRatio("openFile over 10000 files / over 100", interleavedRatio(big, small, 64), 1.5);
    }
    benchmark::Shutdown();
    return 0;
}
