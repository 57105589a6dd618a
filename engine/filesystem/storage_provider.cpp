/*
 * Walks a folder tree once and makes a closed StorageFile for each file it accepts. The
 * constructor resolves the root first, because the scan cuts that prefix off every path. Each file
 * then goes into two tables: index_ answers open by name, and files_ gives first and next their
 * order. The provider owns the files, and they point at its root_, so they must not outlive it.
 */
#include "engine/filesystem/storage_provider.h"

#include <vector>

#include "engine/core/report_error.h"

using zephra::filesystem::File;
using zephra::filesystem::StorageFile;

CCorvexStorageProvider::CCorvexStorageProvider(const EngineString& root) : root_(root) {
    GetRealRootFolder();
    scanFolder(root_.c_str());
}

CCorvexStorageProvider::~CCorvexStorageProvider() {
    // The table's keys live in the files, so the walk ends before the first file goes.
    std::vector<StorageFile*> owned;
    files_.forEach([&](auto* node) { owned.push_back(node->value); });
    files_.clear();
    index_.clear();
    for (StorageFile* file : owned) delete file;
}

void CCorvexStorageProvider::GetRealRootFolder() {
    root_ = zephra::filesystem::resolveRootFolder(root_, "CCorvexStorageProvider::GetRealRootFolder");
}

void CCorvexStorageProvider::scanFolder(const std::string& folder) {
    // A folder reached a second time is not listed again, which also ends the recursion there.
    if (!visited_.firstVisit(folder)) return;
    scanListing(folder);
}

void CCorvexStorageProvider::scanListing(const std::string& folder) {
    std::vector<zephra::filesystem::FolderEntry> entries;
    if (!zephra::filesystem::listFolder(folder, entries)) {
        ReportError("CCorvexStorageProvider::SetCurrentDirectoryA", folder.c_str());
        return;
    }
    const size_t folderUnits = zephra::filesystem::utf16Units(folder);
    const size_t rootBytes = root_.length();
    for (const auto& entry : entries) {
        const size_t nameUnits = zephra::filesystem::utf16Units(entry.name);
        if (!entry.folder) {
            if (folderUnits + nameUnits + 1 >= zephra::filesystem::kMaxPathUnits) continue;
            std::string full = folder + entry.name;
            // Bytes are checked apart from UTF-16 units because a non-ASCII name takes more bytes
            // than units.
            if (full.size() >= zephra::filesystem::kMaxPathUnits || full.size() < rootBytes) continue;
            // With root "/data/" (6 bytes), "/data/Maps/A.TXT" gives the real path "Maps/A.TXT"
            // and the key "maps/a.txt".
            std::string real = full.substr(rootBytes);
            std::string key = real;
            zephra::filesystem::lowerAsciiInPlace(key);
            // The first file found under a name wins, so the listing order matters; a subfolder is
            // scanned in full before the entries listed after it.
            if (open(key.c_str())) continue;
            auto* file = new StorageFile(key.c_str(), &root_, real.c_str());
            // The file-name index has just said the name is new: no walk along the bucket.
            files_.append(file->name().c_str(), file);
            index_.add(file);
        } else {
            if (zephra::filesystem::isIgnoredFolderName(entry.name.c_str())) continue;
            if (folderUnits + nameUnits + 2 >= zephra::filesystem::kMaxPathUnits) continue;
            std::string sub = folder + entry.name;
            if (sub.back() != '/' && zephra::filesystem::utf16Units(sub) < zephra::filesystem::kMaxPathUnits - 1)
                sub += '/';
            scanFolder(sub);
        }
    }
}

File* CCorvexStorageProvider::open(const char* fileName) {
    if (!fileName) return nullptr;
    return index_.find(fileName);
}

File* CCorvexStorageProvider::first() {
    auto* node = files_.first();
    return node ? node->value : nullptr;
}

File* CCorvexStorageProvider::next(File* file) {
    if (!file) return nullptr;
    // No cursor is kept between calls: the place in the walk is found again from the file's name.
    auto* node = files_.next(file->name().c_str());
    return node ? node->value : nullptr;
}
