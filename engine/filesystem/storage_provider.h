#pragma once
#include <string>

#include "engine/core/engine_string.h"
#include "engine/core/str_hash_table.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/folder_scan.h"
#include "engine/filesystem/storage_file.h"

// Every visible file below a folder, scanned once when constructed. Files are keyed by
// their lower-cased path relative to the root and opened by their real path.
class CCorvexStorageProvider : public zephra::filesystem::IProvider {
public:
    explicit CCorvexStorageProvider(const EngineString& root);
    ~CCorvexStorageProvider() override;

    zephra::filesystem::File* open(const char* fileName) override;
    zephra::filesystem::File* first() override;
    zephra::filesystem::File* next(zephra::filesystem::File* file) override;

    const EngineString& root() const { return root_; }

private:
    void GetRealRootFolder();
    void scanFolder(const std::string& folder);
    void scanListing(const std::string& folder);

    EngineString root_;
    StrHashTable<zephra::filesystem::StorageFile*, 1024> files_;
    zephra::filesystem::FileNameIndex index_;
    zephra::filesystem::FolderVisits visited_;
};
