// The package provider's scan of one archive of 100,000 entries (directory read, one entry
// file each in the name table, and the provider's destruction) against reading the same
// directory bytes with read(2). The ratio printed last comes from interleaved rounds on
// this thread's CPU clock; a scan that finds the wrong number of entries fails the run.
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/common/interleaved_rounds.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/pak.h"
#include "engine/filesystem/pak_provider.h"
#include "tests/fixtures/fixture_files.h"
#include "tools/pak_writer.h"

namespace {

constexpr uint32_t kEntries = 100000;

struct Archive {
    fixtures::TempDir dir;
    std::string path = dir.file("big.pak");
    size_t directoryBytes = 8 + size_t(kEntries) * kPakEntrySize;

    Archive() {
        paktool::PakWriter writer;
        // Names as a game's data has them: folders, then a file name; each entry a few bytes.
        for (uint32_t i = 0; i < kEntries; ++i)
            writer.add("data/set" + std::to_string(i % 97) + "/item_" + std::to_string(i) + ".dat",
                       std::to_string(i), (i & 1) != 0, (i & 2) != 0);
        writer.writeTo(path);
    }
};

// How many entries a provider walks; only used to check a scan, outside the timing.
uint32_t walked(CCorvexPakProvider& provider) {
    uint32_t n = 0;
    for (zephra::filesystem::File* f = provider.first(); f; f = provider.next(f)) ++n;
    return n;
}

}  // namespace

int main() {
    Archive archive;
    {
        CCorvexPakProvider provider(EngineString(archive.dir.path().c_str()));
        if (walked(provider) != kEntries || !provider.open("item_4711.dat")) {
            std::fprintf(stderr, "the archive's entries were not all found\n");
            return 1;
        }
    }
    auto scan = [&] {
        CCorvexPakProvider provider(EngineString(archive.dir.path().c_str()));
        return provider.packageCount() == 1 && provider.open("item_99999.dat") != nullptr;
    };
    std::vector<char> bytes(archive.directoryBytes);
    auto readDirectory = [&] {
        int fd = ::open(archive.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        return done == bytes.size();
    };
    benchrounds::Options options;
    options.rounds = 11;
    options.warmup = 1;
    options.batchSeconds = 0.05;
    auto r = benchrounds::Rounds::run({{"scan", scan}, {"read directory", readDirectory}}, options);
    benchrounds::Verdict verdict;
    verdict.measured(r);
    std::printf("scan of %u entries: %.1f ms; reading its %zu directory bytes: %.2f ms\n", kEntries,
                r.seconds(0) * 1e3, archive.directoryBytes, r.seconds(1) * 1e3);
    verdict.ratio("archive scan / read(2) of its directory", r.ratio(0, 1), 3.0);
    return verdict.exitCode();
}
