// Writes the story's sample data from its readable sources:
//   nl_storygen <data folder> <pictures folder> <story sources>
// - pictures/<atlas>.txt: a view's atlas (or a particle sheet) drawn with cairo
//   (story_pictures.h), into the pictures folder that the build packs;
// - the views no description names get a background in a colour of their own with the
//   view's name across it and the overlay sprites the effect views move (a dot, a ring and a
//   disc after the background);
// - items/scene<N>_inv_items.txt: that scene's item table (story_items.h), loose in the data
//   folder; a later scene without one shows the first scene's items;
// - sounds/*.txt: the voices, effects and music (story_sounds.h), loose in the data folder.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/fixture_files.h"
#include "tools/nl_storygen/story_items.h"
#include "tools/nl_storygen/story_pictures.h"
#include "tools/nl_storygen/story_sounds.h"

namespace {

struct View {
    const char* name;
    uint32_t colour;
};

// The overlay sprites the effect views move: a white dot, a gold ring and a pale disc.
storygen::PictureDescription plainView(const View& view) {
    storygen::PictureDescription description;
    description.hasBackground = true;
    description.backgroundColour = view.colour;
    description.backgroundLabel = view.name;
    description.frames = {{1, 32, 32, "disc", 0xFFFFFF, ""}, {2, 96, 96, "ring", 0xE8B030, ""},
                          {3, 96, 96, "disc", 0xFFF4C0, ""}};
    return description;
}

namespace fs = std::filesystem;

bool readText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return static_cast<bool>(in);
}

std::vector<fs::path> sourcesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool fail(const fs::path& source, const std::string& error) {
    std::fprintf(stderr, "nl_storygen: %s: %s\n", source.string().c_str(), error.c_str());
    return false;
}

bool writeDescribedAtlases(const fs::path& sources, const std::string& pictures, std::vector<std::string>& described) {
    for (const fs::path& source : sourcesIn(sources / "pictures")) {
        std::string text, error, atlas, picture;
        storygen::PictureDescription description;
        if (!readText(source, text) || !storygen::ParsePictureDescription(text, description, error) ||
            !storygen::DrawPictureAtlas(description, atlas, picture, error))
            return fail(source, error.empty() ? "can't read it" : error);
        const std::string stem = pictures + "/" + source.stem().string();
        if (!fixtures::writeFile(stem + ".dat", atlas) ||
            !fixtures::writeFile(stem + "." + storygen::PictureExtension(description), picture))
            return fail(stem, "can't write it");
        described.push_back(source.stem().string());
    }
    return true;
}

bool writeItemTables(const fs::path& sources, const std::string& folder) {
    std::vector<std::string> written;
    for (const fs::path& source : sourcesIn(sources / "items")) {
        std::string text, error;
        storygen::ItemTableFiles files;
        if (!readText(source, text) || !storygen::MakeItemTable(text, files, error))
            return fail(source, error.empty() ? "can't read it" : error);
        const std::string stem = folder + "/" + source.stem().string();
        if (!fixtures::writeFile(stem + ".csv", files.csv) || !fixtures::writeFile(stem + ".dat", files.atlas) ||
            !fixtures::writeFile(stem + ".tga", files.picture))
            return fail(stem, "can't write it");
        written.push_back(source.stem().string());
    }
    for (int scene = 1; scene <= 5; ++scene) {
        const std::string name = "scene" + std::to_string(scene) + "_inv_items";
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        for (const char* ext : {".csv", ".dat", ".tga"}) {
            std::error_code ec;
            fs::copy_file(folder + "/scene0_inv_items" + ext, folder + "/" + name + ext,
                          fs::copy_options::overwrite_existing, ec);
            if (ec) return fail(folder + "/" + name + ext, ec.message());
        }
    }
    return true;
}

bool writeSounds(const fs::path& sources, const std::string& folder) {
    for (const fs::path& source : sourcesIn(sources / "sounds")) {
        std::string text, error;
        std::vector<std::pair<std::string, std::string>> sounds;
        if (!readText(source, text) || !storygen::MakeSounds(text, sounds, error))
            return fail(source, error.empty() ? "can't read it" : error);
        for (const auto& [file, bytes] : sounds)
            if (!fixtures::writeFile(folder + "/" + file, bytes)) return fail(folder + "/" + file, "can't write it");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: nl_storygen <data folder> <pictures folder> <story sources>\n");
        return 2;
    }
    const std::string folder = argv[1], pictures = argv[2];
    const fs::path sources = argv[3];
    const View kViews[] = {
        {"loc00", 0x3A5F8F},      {"cutscene_tunnel", 0x4B2C6F}, {"loc01", 0x7F5A3A},   {"loc02", 0x8F7A3A},
        {"loc04", 0x2F6F5F},      {"loc07", 0x5F6F7F},           {"loc10", 0x6F3A5A},   {"loc12", 0x34495E},
        {"loc13", 0x2E7F9F},      {"loc16", 0x7F2F2F},           {"cutscene2", 0x5B3F8F}, {"cutscene3", 0x3F8F5B},
        {"cutscene4", 0x8F5B3F},  {"cutscene4_2", 0x8F3F6B},     {"cutscene5", 0x3F6B8F}, {"cutscene5_2", 0x6B8F3F},
        {"cutscene6", 0x8F8F3F},
    };
    // Earlier builds wrote the views' pictures loose into the data folder, where they would
    // hide the packed ones.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (name.rfind("story_", 0) == 0 && (ext == ".tga" || ext == ".dds" || ext == ".dat"))
            fs::remove(entry.path(), ec);
    }
    std::vector<std::string> described;
    if (!writeDescribedAtlases(sources, pictures, described)) return 1;
    for (const View& view : kViews) {
        const std::string name = std::string("story_") + view.name;
        if (std::find(described.begin(), described.end(), name) != described.end()) continue;
        const std::string stem = pictures + "/" + name;
        std::string atlas, picture, error;
        if (!storygen::DrawPictureAtlas(plainView(view), atlas, picture, error)) {
            fail(stem, error);
            return 1;
        }
        if (!fixtures::writeFile(stem + ".dat", atlas) || !fixtures::writeFile(stem + ".tga", picture)) {
            fail(stem, "can't write it");
            return 1;
        }
    }
    return writeItemTables(sources, folder) && writeSounds(sources, folder) ? 0 : 1;
}
