// Writes the sample data's drawn pictures, synthesised sounds and text table:
//
//   nl_samplegen <data folder> <picture folder> <strings source>
//
// The start-up logos go to "logo" in the data folder (the game lists that folder beside its
// executable and loads the files by bare name), the sounds and "strings.csv" to the data
// folder itself, the windows' pictures to the picture folder, which the build packs into an
// archive. The strings source holds one "key;text" a line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/strings_csv_writer.h"
#include "tools/nl_samplegen/sample_dialog.h"
#include "tools/nl_samplegen/sample_minigames.h"
#include "tools/nl_samplegen/menu_pictures.h"
#include "tools/nl_samplegen/sample_pictures.h"
#include "tools/nl_samplegen/sample_puzzle_boards.h"
#include "tools/nl_samplegen/sample_sounds.h"

namespace {

bool write(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (fixtures::writeFile(path.string(), bytes)) return true;
    std::fprintf(stderr, "nl_samplegen: can't write %s\n", path.string().c_str());
    return false;
}

// "key;text" lines; blank lines are skipped, a line without ';' is an error.
bool readStrings(const std::string& source, std::vector<fixtures::StringsRow>* rows, std::string* error) {
    size_t start = 0;
    int line = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string text = source.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        size_t cut = text.find(';');
        if (cut == std::string::npos || cut == 0) {
            *error = "line " + std::to_string(line) + " has no key";
            return false;
        }
        rows->push_back({text.substr(0, cut), text.substr(cut + 1)});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: nl_samplegen <data folder> <picture folder> <strings source>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1], pictures = argv[2];
    std::string error;
    std::vector<fixtures::StringsRow> rows;
    if (!fixtures::fileExists(argv[3]) || !readStrings(fixtures::readFile(argv[3]), &rows, &error)) {
        std::fprintf(stderr, "nl_samplegen: %s: %s\n", argv[3], error.empty() ? "not found" : error.c_str());
        return 1;
    }
    std::vector<samplegen::PictureFile> logos, windowPictures;
    if (!samplegen::drawSamplePictures(&logos, &windowPictures, &error) ||
        !samplegen::drawDialogPictures(&windowPictures, &error) ||
        !samplegen::drawMiniGamePictures(&windowPictures, &error) ||
        !samplegen::drawMenuPictures(&windowPictures, &error) ||
        !samplegen::drawPuzzleBoards(&windowPictures, &error)) {
        std::fprintf(stderr, "nl_samplegen: %s\n", error.c_str());
        return 1;
    }
    bool ok = write(data / "strings.csv", fixtures::stringsCsvBytes(rows)) &&
              write(data / "menu.ogg", samplegen::menuMusic()) && write(data / "button.ogg", samplegen::buttonSound()) &&
              write(data / "win.ogg", samplegen::winSound());
    for (const samplegen::PictureFile& f : samplegen::dialogVoices()) ok = ok && write(data / f.name, f.bytes);
    for (const samplegen::PictureFile& f : logos) ok = ok && write(data / f.name, f.bytes);
    for (const samplegen::PictureFile& f : samplegen::puzzleTunes()) ok = ok && write(data / f.name, f.bytes);
    for (const samplegen::PictureFile& f : windowPictures) ok = ok && write(pictures / f.name, f.bytes);
    return ok ? 0 : 1;
}
