#pragma once
#include <memory>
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
    void GetRealRootFolder();
    void scanFolder(const std::string& folder);
    void scanListing(const std::string& folder);
    void sortPackages();
    void addEntries(CPak* package);

    EngineString root_;
    StrHashTable<CPakFile*, 1024> entries_;
    FixedArray<CPak*, kMaxPackages> packages_;
    zephra::filesystem::FileNameIndex index_;
    zephra::filesystem::FolderVisits visited_;
    std::vector<CPakFile*> files_;  // every entry file, in the order the scan made them
    // The entry files of each archive's pass live in one block of storage of that pass.
    std::vector<std::unique_ptr<unsigned char[]>> fileBlocks_;
    int packagesAtLastPass_ = 0;
};
