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

bool FolderVisits::firstVisit(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return false;
    return seen_.insert({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)})
        .second;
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
    // The file name as EngineString::fromPath and PathFileName would give it: behind the
    // last '/' or '\\' at position 1 or later, else the whole text.
    const char* cut = nullptr;
    for (const char* p = name + (name[0] ? 1 : 0); *p; ++p)
        if (*p == '/' || *p == '\\') cut = p;
    std::string_view fileName;
    EngineString converted;
    if (cut) {
        fileName = std::string_view(cut + 1);
    } else if (name[0] != '\\') {
        fileName = std::string_view(name);
    } else {
        // A leading '\\' becomes part of the file name as '/'.
        converted = EngineString::fromPath(name);
        fileName = std::string_view(converted.c_str());
    }
    auto it = byName_.find(fileName);
    return it == byName_.end() ? nullptr : it->second;
}

void FileNameIndex::add(File* file) {
    byName_.emplace(std::string_view(file->name().PathFileName()), file);
}

}  // namespace zephra::filesystem
