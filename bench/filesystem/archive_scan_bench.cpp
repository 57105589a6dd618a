// The package provider's scan of one archive of 100,000 entries (directory read, every
// entry indexed by its file name with the first of a name winning, one name opened, and the
// provider's destruction) against a plain loop doing the same work: read(2) of the directory
// into memory that is kept, each entry's file name (behind its last '/') put into a
// std::unordered_map unless it is there already, the same name looked up, all freed. Reading
// the directory alone is printed beside it. The ratio printed last comes from interleaved
// rounds on this thread's CPU clock; a scan that finds the wrong number of entries fails
// the run.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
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
    auto readInto = [&](char* bytes) {
        int fd = ::open(archive.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        size_t done = 0;
        while (done < archive.directoryBytes) {
            ssize_t n = ::read(fd, bytes + done, archive.directoryBytes - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        return done == archive.directoryBytes;
    };
    std::vector<char> kept(archive.directoryBytes);
    auto readDirectory = [&] { return readInto(kept.data()); };
    auto plainIndex = [&] {
        std::unique_ptr<char[]> bytes(new char[archive.directoryBytes]);
        if (!readInto(bytes.get())) return false;
        std::unordered_map<std::string_view, uint32_t> byName;
        byName.reserve(kEntries);
        for (uint32_t i = 0; i < kEntries; ++i) {
            const char* name = bytes.get() + 8 + size_t(i) * kPakEntrySize;
            const size_t length = ::strnlen(name, kPakNameSize - 1);
            // Behind the last '/' at position 1 or later, as the engine reads it.
            size_t start = length;
            while (start > 1 && name[start - 1] != '/') --start;
            if (start == 1) start = 0;
            byName.try_emplace(std::string_view(name + start, length - start), i);
        }
        return byName.count("item_99999.dat") == 1;
    };
    benchrounds::Options options;
    options.rounds = 11;
    options.warmup = 1;
    options.batchSeconds = 0.05;
    auto r = benchrounds::Rounds::run(
        {{"scan", scan}, {"plain index", plainIndex}, {"read directory", readDirectory}}, options);
    benchrounds::Verdict verdict;
    verdict.measured(r);
    std::printf("scan of %u entries: %.1f ms; plain index of the same names: %.1f ms; reading its %zu "
                "directory bytes: %.2f ms (scan / read %.2fx)\n",
                kEntries, r.seconds(0) * 1e3, r.seconds(1) * 1e3, archive.directoryBytes, r.seconds(2) * 1e3,
                r.ratio(0, 2));
    verdict.ratio("archive scan / plain read and unordered_map index", r.ratio(0, 1), 1.0);
    return verdict.exitCode();
}
