// Package and look-up costs against their baselines, measured in the same run:
//   compressed entries (open + read + close) against the same work done bare: pread(2) of each
//   entry's LZO payload from the archive into a kept buffer and lzo1x_decompress_safe of it
//   (the decompressor alone, on payloads held in memory, is printed beside it);
//   streamed entry reads against read(2) of the same bytes;
//   openFile of every name, in a shuffled order, over 100 and over 10,000 loose files, beside
//   a plain hash map of the same names probed the same way.
// The ratios printed at the end come from interleaved rounds on this thread's CPU clock; a
// step that fails fails the benchmark.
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
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unistd.h>
#include <vector>

#include "bench/common/interleaved_rounds.h"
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
// One pass over a streamed entry is 4 MiB / 16 KiB = 256 reads.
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
        // The value is up to three noise bytes, starting at the one the next row uses for its id.
        out.append(noise, i % noise.size(), 3);
        out += "\"/>\n";
    }
    // The last row usually runs past n, so it is cut, perhaps in mid-tag, to give exactly n bytes.
    out.resize(n);
    return out;
}

// The archive both sides read, with what the bare side needs to find and check each payload. The
// folder is declared before the provider, so it is destroyed after it.
struct PakSetup {
    fixtures::TempDir dir;
    std::unique_ptr<CCorvexPakProvider> provider;
    std::vector<std::string> blocks;  // the LZO payloads as stored
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> payloadOffsets;  // where each plain entry's payload lies in the archive
    std::string path;
    uint32_t streamOffset = 0;

    PakSetup() {
        std::vector<fixtures::PakEntryInput> inputs;
        for (int i = 0; i < kEntries; ++i) {
            std::string data = textLike(kEntrySize, i + 1);
            std::string block = paktool::makePakBlock(data);
            // Drops the method byte in front, because the decompressor takes the bare LZO stream.
            blocks.push_back(block.substr(1));
            sizes.push_back(static_cast<uint32_t>(data.size()));
            // The first flag marks an entry as compressed, the second as scrambled. Both variants
            // hold the same data, so their timings can be compared with one baseline.
            inputs.push_back({"c" + std::to_string(i) + ".xml", data, true, false});
            inputs.push_back({"cs" + std::to_string(i) + ".xml", data, true, true});
        }
        inputs.push_back({"music.ogg", fixtures::noiseBytes(kStreamSize, 3), false, false});
        inputs.push_back({"musics.ogg", fixtures::noiseBytes(kStreamSize, 3), false, true});
        path = dir.file("data.pak");
        fixtures::writePak(path, inputs);
        provider = std::make_unique<CCorvexPakProvider>(EngineString(dir.path().c_str()));
        // PlainRead seeks here. The offset comes from the unscrambled entry, whose stored bytes
        // are read as they are.
        streamOffset = dynamic_cast<CPakFile*>(provider->open("music.ogg"))->entry().dataOffset;
        for (int i = 0; i < kEntries; ++i) {
            auto* entry = dynamic_cast<CPakFile*>(provider->open(("c" + std::to_string(i) + ".xml").c_str()));
            payloadOffsets.push_back(entry->entry().dataOffset + 1);  // behind the method byte
        }
    }
};

// The archive is built on the first call and shared by all operations until the program ends, so
// both sides of a ratio work on the same bytes.
PakSetup& pakSetup() {
    static PakSetup setup;
    return setup;
}

// One step of each measured operation; false when it went wrong.
struct CompressedEntries {
    // Looked up once and kept, so a step times open, read and close but not the search by name.
    // The pointers are not deleted here.
    std::vector<fs::File*> files;
    std::vector<char> out = std::vector<char>(kEntrySize);
    int i = 0;
    explicit CompressedEntries(const char* prefix) {
        for (int k = 0; k < kEntries; ++k)
            files.push_back(pakSetup().provider->open((prefix + std::to_string(k) + ".xml").c_str()));
    }
    bool step() {
        fs::File* f = files[i++ % kEntries];
        // A failed open skips the read, but close is called either way, so a failed read does not
        // leave the entry open for its next turn.
        bool ok = f->open() && f->read(out.data(), f->size());
        ok &= f->close();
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
        // n goes in as the room in the output buffer and comes back as the number of bytes
        // written, so it must be set again for each step.
        lzo_uint n = out.size();
        int rc = lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(s.blocks[k].data()), s.blocks[k].size(),
                                       out.data(), &n, nullptr);
        benchmark::DoNotOptimize(out.data());
        return rc == LZO_E_OK && n == s.sizes[k];
    }
};

// The bare way to the same contents: read the payload out of the archive, decompress it.
struct ReadLzoBlocks {
    // Closed by the destructor, so an object must not be copied: run builds its own in place and
    // side holds one through a shared_ptr.
    int fd;
    std::vector<unsigned char> block;
    std::vector<unsigned char> out = std::vector<unsigned char>(kEntrySize);
    int i = 0;
    ReadLzoBlocks() : fd(::open(pakSetup().path.c_str(), O_RDONLY)) {
        // The buffer is sized for the largest payload up front, so no step allocates and every
        // pread fits.
        size_t largest = 0;
        for (const std::string& b : pakSetup().blocks) largest = std::max(largest, b.size());
        block.resize(largest);
    }
    ~ReadLzoBlocks() { ::close(fd); }
    bool step() {
        PakSetup& s = pakSetup();
        int k = i++ % kEntries;
        const size_t size = s.blocks[k].size();
        // A short read counts as a failure, since the rest of the block would still hold bytes of
        // an earlier payload. pread takes its offset directly and leaves the file position alone.
        if (::pread(fd, block.data(), size, s.payloadOffsets[k]) != static_cast<ssize_t>(size)) return false;
        lzo_uint n = out.size();
        int rc = lzo1x_decompress_safe(block.data(), size, out.data(), &n, nullptr);
        benchmark::DoNotOptimize(out.data());
        return rc == LZO_E_OK && n == s.sizes[k];
    }
};

struct StreamedEntry {
    fs::File* f;
    std::vector<char> out = std::vector<char>(kChunk);
    uint32_t pos = 0;
    // Opened once for the object's whole life, so a step times only the seek and the read.
    explicit StreamedEntry(const char* name) : f(pakSetup().provider->open(name)) { f->open(); }
    ~StreamedEntry() { f->close(); }
    bool step() {
        // Starts over when a whole chunk no longer fits. For 4 MiB, the 256th read leaves pos at
        // 4194304 and the next step goes back to 0. The entry must hold at least one chunk.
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
    // Starting at the end makes the first step take the wrap-around branch, which seeks to the
    // payload; from 0 it would read the head of the archive instead.
    uint32_t pos = kStreamSize;
    PlainRead() : fd(::open(pakSetup().path.c_str(), O_RDONLY)) {}
    ~PlainRead() { ::close(fd); }
    bool step() {
        if (pos + kChunk > kStreamSize) {
            pos = 0;
            lseek(fd, pakSetup().streamOffset, SEEK_SET);
        }
        // The file position moves on by itself, so a seek is needed only at the start of a pass,
        // while StreamedEntry seeks on each step.
        bool ok = ::read(fd, out.data(), kChunk) == static_cast<ssize_t>(kChunk);
        pos += kChunk;
        benchmark::DoNotOptimize(out.data());
        return ok;
    }
};

struct TreeSetup {
    fixtures::TempDir dir;
    std::unique_ptr<CCorvexStorageProvider> provider;
    std::vector<std::string> probes;  // every file's name, in a shuffled order

    explicit TreeSetup(int files) {
        for (int i = 0; i < files; ++i) {
            std::string folder = "f" + std::to_string(i % 37) + "/s" + std::to_string(i % 5);
            // The factor scatters the numbers: file 13 becomes 102947 % 100003 = 2944, in folder
            // f13/s3. As 100003 is prime, names do not repeat below that many files, and for
            // 10,000 files the product stays well within int.
            std::string name = "file_" + std::to_string(i * 7919 % 100003) + ".dat";
            fixtures::writeFile(dir.file(folder + "/" + name), "x");
            // The file is written with '/' before its name but probed with '\', so a look-up
            // succeeds only if the provider treats the two alike.
            probes.push_back(folder + "\\" + name);
        }
        provider = std::make_unique<CCorvexStorageProvider>(EngineString(dir.path().c_str()));
        // Seeded with the file count, so a tree of a given size is probed in the same order on
        // each run.
        std::mt19937 random(static_cast<unsigned>(files));
        std::shuffle(probes.begin(), probes.end(), random);
    }
};

// Keeps one tree per file count, so Lookup and PlainMapLookup of the same size share files and
// probe order. The unique_ptr keeps a returned reference valid when further trees are added.
TreeSetup& tree(int files) {
    static std::map<int, std::unique_ptr<TreeSetup>> trees;
    auto& t = trees[files];
    if (!t) t = std::make_unique<TreeSetup>(files);
    return *t;
}

constexpr int kProbesPerStep = 64;

// openFile over one tree's provider, every name in turn.
struct Lookup {
    TreeSetup& t;
    size_t i = 0;
    explicit Lookup(int files) : t(tree(files)) {}
    bool step() {
        // The provider list belongs to no one object and the rounds alternate between trees, so
        // each step registers its own provider and clears the list after. That cost is part of the
        // step, spread over 64 look-ups.
        fs::resetProviders();
        fs::registerProvider(t.provider.get());
        bool ok = true;
        for (int k = 0; k < kProbesPerStep; ++k) {
            ok &= fs::openFile(t.probes[i].c_str()) != nullptr;
            // The position carries over between steps. With 100 names the first step stops at 64,
            // the second wraps and stops at 28, so all names get their turn.
            i = i + 1 == t.probes.size() ? 0 : i + 1;
        }
        fs::unregisterAllProviders();
        return ok;
    }
};

// The same names in a plain hash map, probed in the same order. The map keeps copies of
// its own, made in the tree's order, as the provider's files keep theirs: a key compared is
// then not the very bytes just hashed.
struct PlainMapLookup {
    TreeSetup& t;
    // byName holds views into these strings. Each has its own allocation, so the views stay valid
    // while the vector grows, and being declared first the strings outlive the map.
    std::vector<std::unique_ptr<std::string>> keys;
    std::unordered_map<std::string_view, int> byName;
    size_t i = 0;
    explicit PlainMapLookup(int files) : t(tree(files)) {
        std::vector<std::string> ordered = t.probes;
        std::sort(ordered.begin(), ordered.end());
        for (const std::string& name : ordered) keys.push_back(std::make_unique<std::string>(name));
        for (size_t k = 0; k < keys.size(); ++k) byName.emplace(*keys[k], static_cast<int>(k));
    }
    bool step() {
        bool ok = true;
        for (int k = 0; k < kProbesPerStep; ++k) {
            // Built from the C string so that the length has to be found anew, as openFile must do
            // with the bare pointer it is given.
            auto it = byName.find(std::string_view(t.probes[i].c_str()));
            ok &= it != byName.end();
            benchmark::DoNotOptimize(it);
            i = i + 1 == t.probes.size() ? 0 : i + 1;
        }
        return ok;
    }
};

// Carries a failure from the registered benchmarks to main, which turns it into the exit code.
bool g_failed = false;

template <typename Op, typename... Args>
void run(benchmark::State& state, Args... args) {
    // Constructed before the timed loop, so opening files and building trees in a constructor is
    // not measured.
    Op op(args...);
    for (auto _ : state)
        if (!op.step()) {
            g_failed = true;
            state.SkipWithError("operation failed");
            // After SkipWithError the loop has to be left by hand.
            break;
        }
}

template <typename Op>
benchrounds::Side side(const char* name, std::shared_ptr<Op> op) {
    // The lambda shares ownership of the operation, so it lives as long as any copy of the Side,
    // and all copies advance the same position.
    return {name, [op] { return op->step(); }};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("compressed/entry_open_read", run<CompressedEntries, const char*>, "c");
    benchmark::RegisterBenchmark("compressed/entry_open_read_scrambled", run<CompressedEntries, const char*>, "cs");
    benchmark::RegisterBenchmark("compressed/pread_lzo1x_decompress_safe", run<ReadLzoBlocks>);
    benchmark::RegisterBenchmark("compressed/lzo1x_decompress_safe", run<LzoBlocks>);
    benchmark::RegisterBenchmark("streamed/entry_read_16k", run<StreamedEntry, const char*>, "music.ogg");
    benchmark::RegisterBenchmark("streamed/entry_read_16k_scrambled", run<StreamedEntry, const char*>, "musics.ogg");
    benchmark::RegisterBenchmark("streamed/read2_16k", run<PlainRead>);
    benchmark::RegisterBenchmark("lookup/openFile_x64/100", run<Lookup, int>, 100);
    benchmark::RegisterBenchmark("lookup/openFile_x64/10000", run<Lookup, int>, 10000);
    benchmark::RegisterBenchmark("lookup/unordered_map_x64/100", run<PlainMapLookup, int>, 100);
    benchmark::RegisterBenchmark("lookup/unordered_map_x64/10000", run<PlainMapLookup, int>, 10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    benchrounds::Verdict verdict;
    // The failure is recorded but the rounds below still run and print their ratios; the exit code
    // stays 1.
    if (g_failed) verdict.fail("a benchmark step failed");
    {
        // The position in this list is the index used below: 0 and 1 are the provider's entries, 2
        // the baseline with the read, 3 the decompressor alone.
        auto r = benchrounds::Rounds::run({side("compressed", std::make_shared<CompressedEntries>("c")),
                                           side("compressed scrambled", std::make_shared<CompressedEntries>("cs")),
                                           side("pread + lzo1x_decompress_safe", std::make_shared<ReadLzoBlocks>()),
                                           side("lzo1x_decompress_safe", std::make_shared<LzoBlocks>())});
        verdict.measured(r);
        std::printf("against the decompressor alone (payloads already in memory): %.3fx, scrambled %.3fx\n",
                    r.ratio(0, 3), r.ratio(1, 3));
        verdict.ratio("compressed entry open+read / pread+lzo1x_decompress_safe", r.ratio(0, 2), 1.1);
        verdict.ratio("scrambled compressed entry / pread+lzo1x_decompress_safe", r.ratio(1, 2), 1.1);
    }
    {
        auto r = benchrounds::Rounds::run({side("streamed", std::make_shared<StreamedEntry>("music.ogg")),
                                           side("streamed scrambled", std::make_shared<StreamedEntry>("musics.ogg")),
                                           side("read(2)", std::make_shared<PlainRead>())});
        verdict.measured(r);
        verdict.ratio("streamed entry read / read(2)", r.ratio(0, 2), 1.25);
        verdict.ratio("scrambled streamed entry read / read(2)", r.ratio(1, 2), 1.25);
    }
    {
        auto r = benchrounds::Rounds::run({side("openFile 10000", std::make_shared<Lookup>(10000)),
                                           side("openFile 100", std::make_shared<Lookup>(100)),
                                           side("map 10000", std::make_shared<PlainMapLookup>(10000)),
                                           side("map 100", std::make_shared<PlainMapLookup>(100))});
        verdict.measured(r);
        std::printf("openFile over 10000 files / over 100: %.3fx; unordered_map of the same names: %.3fx\n",
                    r.ratio(0, 1), r.ratio(2, 3));
        // Compares growth, not speed: if openFile takes 1.5 times as long per step on the large
        // tree and the map 2.0 times, the result is 0.75 and within the target, however much
        // slower openFile is in itself.
        verdict.ratio("openFile growth 100 -> 10000 files / unordered_map's", r.ratioOfRatios(0, 1, 2, 3), 1.0);
    }
    benchmark::Shutdown();
    return verdict.exitCode();
}
