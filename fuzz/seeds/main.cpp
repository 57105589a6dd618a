// Writes every registered seed corpus below the folder named on the command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzz/seeds/seed_registry.h"

namespace {
std::map<std::string, SeedWriter>& writers() {
    // Being local, the table is built on first use; registrations run during static
    // initialisation, whose order across source files isn't fixed, so a namespace-scope map might
    // not exist yet.
    static std::map<std::string, SeedWriter> table;
    return table;
}
}  // namespace

bool RegisterSeedWriter(const char* target, SeedWriter writer) {
    // A second writer under the same target name replaces the first.
    writers()[target] = writer;
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    for (auto& [target, writer] : writers()) {
        std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
        std::filesystem::create_directories(dir);
        SeedList seeds;
        writer(seeds);
        for (size_t i = 0; i < seeds.size(); ++i) {
            // Binary mode keeps line ends and raw bytes exactly as the writer made them, on
            // Windows too.
            std::ofstream out(dir / ("seed" + std::to_string(i)), std::ios::binary);
            out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
        }
        std::printf("%s: %zu seeds\n", target.c_str(), seeds.size());
    }
    return 0;
}
