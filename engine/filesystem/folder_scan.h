#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
// Open addressing over one flat array of slots (a hash and a place in the list of files),
// so a scan that adds many files allocates only when the table doubles, and a probe for a
// new name touches one slot.
class FileNameIndex {
public:
    File* find(const char* name) const;
    // The file goes in under its file name; false (and nothing changes) when a file of that
    // name is there already.
    bool add(File* file);
    // The same for a file whose name's hash (hashOf of its file name) is known already.
    bool add(File* file, uint32_t hash);
    // Asks for the slot where a name of a hash is looked for first to be brought into the
    // cache: a scan does it a few files ahead of adding them, so that it does not wait for
    // memory at every file. Taken once before the additions (which must not grow the index:
    // reserve first); it holds the slots' place in registers, where the compiler keeps the
    // prefetch.
    struct Prefetcher {
        const void* slots;
        size_t mask;
        void operator()(uint32_t hash) const {
            if (slots) __builtin_prefetch(static_cast<const char*>(slots) + (hash & mask) * kSlotBytes);
        }
    };
    Prefetcher prefetcher() const {
        return {slots_.empty() ? nullptr : slots_.data(), slots_.empty() ? 0 : slots_.size() - 1};
    }
    // Room for count more files without growing.
    void reserve(size_t count);
    void clear();
    size_t size() const { return files_.size(); }

    static uint32_t hashOf(std::string_view fileName);
    // The file name a look-up of that name asks for, as EngineString::fromPath and
    // PathFileName would give it; converted holds the text when it had to be changed.
    static std::string_view fileNameOf(const char* name, EngineString& converted);
    static uint32_t hashOf(const File* file) { return hashOf(file->name().PathFileName()); }

private:
    struct Slot {
        uint32_t hash;
        uint32_t file;  // 1 + the file's place in files_; 0: a free slot
    };
    static constexpr size_t kSlotBytes = 8;
    static_assert(sizeof(Slot) == kSlotBytes);
    // The slot of the file of that name, or the free slot where it would go.
    size_t probe(std::string_view fileName, uint32_t hash) const;
    void grow(size_t slots);

    std::vector<Slot> slots_;
    std::vector<File*> files_;
};

}  // namespace zephra::filesystem
