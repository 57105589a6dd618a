#include "engine/filesystem/folder_scan.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/report_error.h"

namespace zephra::filesystem {

EngineString resolveRootFolder(const EngineString& root, const char* operation) {
    char resolved[PATH_MAX];
    bool ok = false;
    if (!root.empty()) {
        ok = realpath(root.c_str(), resolved) != nullptr;
        if (!ok) ReportError(operation, root.c_str());
    }
    if (!ok && !getcwd(resolved, sizeof resolved)) {
        ReportError(operation, "getcwd");
        resolved[0] = '/';
        resolved[1] = 0;
    }
    EngineString out;
    out.assignPath(resolved);
    if (out.length() == 0 || out.c_str()[out.length() - 1] != '/') out.append('/');
    return out;
}

bool listFolder(const std::string& folder, std::vector<FolderEntry>& out) {
    out.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    int dirFd = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (fstatat(dirFd, e->d_name, &st, 0) != 0) continue;
        if (S_ISDIR(st.st_mode)) out.push_back({e->d_name, true});
        else if (S_ISREG(st.st_mode)) out.push_back({e->d_name, false});
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

bool isIgnoredFolderName(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, ".svn") == 0 ||
           std::strcmp(name, ".cvs") == 0;
}

bool hasPakExtension(const char* name) {
    size_t n = std::strlen(name);
    return n >= 4 && std::memcmp(name + n - 4, ".pak", 4) == 0;
}

size_t utf16Units(std::string_view text) {
    size_t units = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++units;
    return units;
}

void lowerAsciiInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

File* FileNameIndex::find(const char* name) const {
    EngineString path = EngineString::fromPath(name);
    auto it = byName_.find(std::string_view(path.PathFileName()));
    return it == byName_.end() ? nullptr : it->second;
}

void FileNameIndex::add(File* file) {
    byName_.emplace(std::string_view(file->name().PathFileName()), file);
}

}  // namespace zephra::filesystem
