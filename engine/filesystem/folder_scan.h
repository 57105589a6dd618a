#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine_string.h"
#include "engine/filesystem/file.h"

namespace zephra::filesystem {

// Longest path the providers accept, in UTF-16 units, terminator included.
constexpr size_t kMaxPathUnits = 260;

struct FolderEntry {
    std::string name;
    bool folder = false;
};

// The absolute path of root (the working folder when empty) with '/' separators and a
// trailing '/'. A root that can't be resolved is reported under operation and the
// working folder is taken instead.
EngineString resolveRootFolder(const EngineString& root, const char* operation);

// The visible files and folders of a folder, sorted by name byte for byte so that the
// choice among equal file names doesn't depend on the file system. Hidden entries
// (names starting with '.') and anything that is neither a file nor a folder are left out.
bool listFolder(const std::string& folder, std::vector<FolderEntry>& out);

// The folders a scan has entered, by device and inode, so that each folder is scanned at
// most once however many links lead to it: a folder reached again through a link inside
// itself, or a fan-out of links to the same folders, costs one listing per folder.
class FolderVisits {
public:
    // True the first time a folder is seen; false afterwards (or when it can't be looked at).
    bool firstVisit(const std::string& folder);

private:
    struct Id {
        unsigned long long device, inode;
        bool operator==(const Id& other) const { return device == other.device && inode == other.inode; }
    };
    struct IdHash {
        size_t operator()(const Id& id) const { return std::hash<unsigned long long>()(id.inode * 31u + id.device); }
    };
    std::unordered_set<Id, IdHash> seen_;
};

bool isIgnoredFolderName(const char* name);
// True when the name ends with ".pak" exactly; ".PAK" is no archive.
bool hasPakExtension(const char* name);
// UTF-16 units of a UTF-8 text (one per code point, as the conversion keeps 16 bits).
size_t utf16Units(std::string_view text);
void lowerAsciiInPlace(std::string& text);

// Files of a provider by file name. Every file a provider holds has a file name of its
// own (the scan skips repeats), so one look-up gives what a walk in table order would.
class FileNameIndex {
public:
    File* find(const char* name) const;
    void add(File* file);
    void clear() { byName_.clear(); }

private:
    std::unordered_map<std::string_view, File*> byName_;
};

}  // namespace zephra::filesystem
