/*
 * Supplies the steps of a folder scan: resolving the root, listing one folder, telling whether a
 * folder was entered before, and an index that finds files by name. The index keeps two vectors in
 * step: files_ holds the pointers in the order they were added, and a used slot holds a hash and a
 * place in that list. Look-ups and additions both go through probe, which relies on a power-of-two
 * slot count and at least one free slot; add and reserve grow the table ahead of need to keep both
 * true.
 */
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
    // Reached for an empty root as well as a failed realpath. If getcwd fails too, "/" stands in,
    // so the result is still an absolute path.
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
        // Looked up relative to the open folder, so no full path is built. Flags of 0 follow
        // links: a link to a folder counts as a folder, and a dangling link is skipped.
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
    // stat follows links, so two paths to one folder give the same pair, and the second insert
    // reports false.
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
    // Continuation bytes (10xxxxxx) are not counted, so a two-byte letter adds one.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++units;
    return units;
}

void lowerAsciiInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string_view FileNameIndex::fileNameOf(const char* name, EngineString& converted) {
    // Behind the last '/' or '\\' at position 1 or later, else the whole text.
    const char* cut = nullptr;
    // Starting at 1 keeps a leading separator from being a cut: "dir/a.txt" gives "a.txt", but
    // "/a.txt" stays whole. An empty name starts at its terminator.
    for (const char* p = name + (name[0] ? 1 : 0); *p; ++p)
        if (*p == '/' || *p == '\\') cut = p;
    if (cut) return std::string_view(cut + 1);
    if (name[0] != '\\') return std::string_view(name);
    // A leading '\\' becomes part of the file name as '/'.
    converted = EngineString::fromPath(name);
    // This view points into converted, which must outlive it; the other returns point into name.
    return std::string_view(converted.c_str());
}

File* FileNameIndex::find(const char* name) const {
    EngineString converted;
    const std::string_view fileName = fileNameOf(name, converted);
    // Must come before probe, whose mask would wrap around on an empty table.
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[probe(fileName, hashOf(fileName))];
    return slot.file ? files_[slot.file - 1] : nullptr;
}

uint32_t FileNameIndex::hashOf(std::string_view fileName) {
    // Eight bytes a step, each step mixed by one multiplication; the tail is one more word,
    // read with fixed-size loads (two overlapping halves, or three bytes of a short tail).
    const char* p = fileName.data();
    size_t n = fileName.size();
    // The length tells apart names whose tail words match: "a" and "aaa" both load the same three
    // bytes below.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    uint64_t w = 0;
    if (n >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        w = (static_cast<uint64_t>(high) << 32) | low;
    } else if (n > 0) {
        const auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        w = byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
    }
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    // Brings the well-mixed high bits down, since the slot is picked from the low bits.
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

size_t FileNameIndex::probe(std::string_view fileName, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.file == 0) return i;
        if (slot.hash != hash) continue;
        const char* stored = files_[slot.file - 1]->name().PathFileName();
        // fileName carries its own length, so the terminator check is what rejects a longer stored
        // name with the same beginning.
        if (std::strncmp(stored, fileName.data(), fileName.size()) == 0 && stored[fileName.size()] == 0) return i;
    }
}

bool FileNameIndex::add(File* file) {
    return add(file, hashOf(file));
}

bool FileNameIndex::add(File* file, uint32_t hash) {
    const std::string_view fileName(file->name().PathFileName());
    // Grows before the slot is taken, as growing would leave the reference dangling. With 16 slots
    // the eighth file still fits (16 > 16 is false); the ninth doubles the table to 32.
    if ((files_.size() + 1) * 2 > slots_.size()) grow(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& slot = slots_[probe(fileName, hash)];
    if (slot.file != 0) return false;
    files_.push_back(file);
    // The size after the push is the place plus one, which leaves 0 to mean a free slot.
    slot = {hash, static_cast<uint32_t>(files_.size())};
    return true;
}

void FileNameIndex::reserve(size_t count) {
    // At most half the slots in use, so probes stay short.
    size_t slots = slots_.empty() ? 16 : slots_.size();
    while ((files_.size() + count) * 2 > slots) slots *= 2;
    if (slots != slots_.size()) grow(slots);
    files_.reserve(files_.size() + count);
}

// Drops the pointers only; the files themselves are not deleted.
void FileNameIndex::clear() {
    slots_.clear();
    files_.clear();
}

void FileNameIndex::grow(size_t slots) {
    std::vector<Slot> grown(slots, Slot{0, 0});
    const size_t mask = slots - 1;
    for (const Slot& slot : slots_) {
        if (slot.file == 0) continue;
        // Slots are placed again by their stored hash. Names need no comparing, because add has
        // already kept out repeats.
        size_t i = slot.hash & mask;
        while (grown[i].file != 0) i = (i + 1) & mask;
        grown[i] = slot;
    }
    slots_.swap(grown);
}

}  // namespace zephra::filesystem
