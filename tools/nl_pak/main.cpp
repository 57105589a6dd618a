// nl_pak: packs files and folders into a ".pak" archive.
//
//   nl_pak [--compress] [--scramble] [--stream EXT]... output.pak input...
//
// A folder is packed with every file below it, named by its path relative to that
// folder; a file is named by its own file name. --compress stores each entry as one
// block (LZO1X when that is smaller, else stored as it is); --stream EXT keeps files
// with that extension streamed even then (music is read in place while it plays).
// --scramble XORs the stored data with the engine's keystream.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pak_writer.h"

namespace {

struct Input {
    std::string name;
    std::filesystem::path path;
};

bool readAll(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string lowerExtension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

int usage() {
    std::fprintf(stderr, "usage: nl_pak [--compress] [--scramble] [--stream EXT]... output.pak input...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool compress = false, scramble = false;
    std::vector<std::string> streamed;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--compress") compress = true;
        else if (a == "--scramble") scramble = true;
        else if (a == "--stream" && i + 1 < argc) {
            std::string ext = argv[++i];
            if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            streamed.push_back(ext);
        } else if (a.rfind("--", 0) == 0) return usage();
        else positional.push_back(a);
    }
    if (positional.size() < 2) return usage();

    std::vector<Input> inputs;
    std::error_code ec;
    for (size_t i = 1; i < positional.size(); ++i) {
        std::filesystem::path p(positional[i]);
        if (std::filesystem::is_directory(p, ec)) {
            std::vector<Input> found;
            for (auto it = std::filesystem::recursive_directory_iterator(p, ec);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (ec) break;
                if (!it->is_regular_file(ec)) continue;
                found.push_back({std::filesystem::relative(it->path(), p, ec).generic_string(), it->path()});
            }
            std::sort(found.begin(), found.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else if (std::filesystem::is_regular_file(p, ec)) {
            inputs.push_back({p.filename().string(), p});
        } else {
            std::fprintf(stderr, "nl_pak: %s: no such file or folder\n", positional[i].c_str());
            return 1;
        }
    }

    paktool::PakWriter writer;
    for (const Input& in : inputs) {
        std::string data;
        if (!readAll(in.path, data)) {
            std::fprintf(stderr, "nl_pak: %s: can't read\n", in.path.string().c_str());
            return 1;
        }
        bool stream = std::find(streamed.begin(), streamed.end(), lowerExtension(in.path)) != streamed.end();
        if (!writer.add(in.name, data, compress && !stream, scramble)) {
            std::fprintf(stderr, "nl_pak: %s: name longer than 63 bytes or file too large\n", in.name.c_str());
            return 1;
        }
    }
    if (!writer.writeTo(positional[0])) {
        std::fprintf(stderr, "nl_pak: %s: can't write\n", positional[0].c_str());
        return 1;
    }
    std::printf("nl_pak: %zu entries written to %s\n", inputs.size(), positional[0].c_str());
    return 0;
}
