#pragma once
#include <memory>
#include <mutex>
#include <string_view>
#include <string>
#include <vector>

#include "engine/core/engine_string.h"
#include "engine/core/fixed_array.h"
#include "engine/core/str_hash_table.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/folder_scan.h"
#include "engine/filesystem/pak.h"

// The entries of every ".pak" archive below a folder (at most 8 archives), scanned once
// when constructed. Of entries with one file name the first archive in processing order
// wins; in one folder that is the archive whose file name sorts last.
//
// The scan keeps each archive's directory and indexes its entries by file name; an entry's
// file is made the first time it is opened (or when the entries are first walked), so a
// large archive costs its directory and one index slot an entry until its files are used.
// Opening and walking are safe from several threads.
class CCorvexPakProvider : public zephra::filesystem::IProvider {
public:
    static constexpr int kMaxPackages = 8;

    explicit CCorvexPakProvider(const EngineString& root);
    ~CCorvexPakProvider() override;

    zephra::filesystem::File* open(const char* fileName) override;
    zephra::filesystem::File* first() override;
    zephra::filesystem::File* next(zephra::filesystem::File* file) override;

    const EngineString& root() const { return root_; }
    int packageCount() const { return packages_.count(); }
    CPak* package(int index) const { return packages_[index]; }

private:
    // An archive's directory, read run by run at its first pass.
    struct Directory {
        CPak* package;
        std::unique_ptr<uint8_t[]> bytes;
        uint32_t count;
        uint32_t read;  // entries read so far
    };
    // An entry the scan took: which directory, which of its entries, its file once made.
    struct Entry {
        uint32_t directory;
        uint32_t index;
        CPakFile* file;
    };
    struct Slot {
        uint32_t hash;
        uint32_t entry;  // 1 + the entry's place in entries_; 0: a free slot
    };

    void GetRealRootFolder();
    void scanFolder(const std::string& folder);
    void scanListing(const std::string& folder);
    void sortPackages();
    void addEntries(CPak* package);
    Directory* directoryOf(CPak* package);
    std::string_view fileNameOf(const Entry& entry) const;
    const uint8_t* entryBytes(const Entry& entry) const;
    size_t probe(std::string_view fileName, uint32_t hash) const;
    void growIndex(size_t slots);
    CPakFile* fileOf(Entry& entry);
    void makeWalkable();

    EngineString root_;
    FixedArray<CPak*, kMaxPackages> packages_;
    zephra::filesystem::FolderVisits visited_;
    std::vector<Directory> directories_;
    std::vector<Entry> entries_;  // in the order the scan took them
    std::vector<Slot> slots_;     // the file-name index: open addressing, at most half full
    // The walk's table, filled on the first walk; its keys live in the entry files.
    StrHashTable<CPakFile*, 1024> walk_;
    bool walkable_ = false;
    int packagesAtLastPass_ = 0;
    mutable std::mutex filesLock_;  // making files and filling the walk's table
};
