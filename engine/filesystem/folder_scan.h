#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The folders of a scan from the root down to the current one, so that a folder reached
// again through a link inside itself is not scanned without end.
class FolderTrail {
public:
    // False when the folder is already on the trail (or can't be looked at).
    bool enter(const std::string& folder);
    void leave() {
        if (!trail_.empty()) trail_.pop_back();
    }

private:
    struct Id {
        unsigned long long device, inode;
    };
    std::vector<Id> trail_;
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
