#include "engine/filesystem/pak_provider.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/report_error.h"

using zephra::filesystem::File;

CCorvexPakProvider::CCorvexPakProvider(const EngineString& root) : root_(root) {
    GetRealRootFolder();
    scanFolder(root_.c_str());
}

CCorvexPakProvider::~CCorvexPakProvider() {
    // The table's keys live in the entry files, so the table goes before the first of them.
    entries_.clear();
    index_.clear();
    for (CPakFile* file : files_) file->~CPakFile();
    files_.clear();
    fileBlocks_.clear();
    for (CPak* package : packages_) delete package;
    packages_.clear();
}

void CCorvexPakProvider::GetRealRootFolder() {
    root_ = zephra::filesystem::resolveRootFolder(root_, "CCorvexPakProvider::GetRealRootFolder");
}

void CCorvexPakProvider::scanFolder(const std::string& folder) {
    if (!visited_.firstVisit(folder)) return;
    scanListing(folder);
}

void CCorvexPakProvider::scanListing(const std::string& folder) {
    std::vector<zephra::filesystem::FolderEntry> listing;
    if (!zephra::filesystem::listFolder(folder, listing)) {
        ReportError("CCorvexPakProvider::SetCurrentDirectoryA", folder.c_str());
        return;
    }
    const size_t folderUnits = zephra::filesystem::utf16Units(folder);
    const size_t rootBytes = root_.length();
    for (const auto& item : listing) {
        const size_t nameUnits = zephra::filesystem::utf16Units(item.name);
        if (!item.folder) {
            if (!zephra::filesystem::hasPakExtension(item.name.c_str())) continue;
            if (folderUnits + nameUnits + 1 >= zephra::filesystem::kMaxPathUnits) continue;
            // Archives beyond the eighth are not opened at all.
            if (packages_.full()) continue;
            std::string full = folder + item.name;
            if (full.size() >= zephra::filesystem::kMaxPathUnits || full.size() < rootBytes) continue;
            std::string real = full.substr(rootBytes);
            std::string key = real;
            zephra::filesystem::lowerAsciiInPlace(key);
            auto* package = new CPak(key.c_str(), &root_, real.c_str());
            if (!package->open(zephra::filesystem::kOpenRead)) {
                ReportError("CCorvexPakProvider::scanFolder", full.c_str());
                delete package;
                continue;
            }
            packages_.add(package);
        } else {
            if (zephra::filesystem::isIgnoredFolderName(item.name.c_str())) continue;
            if (folderUnits + nameUnits + 2 >= zephra::filesystem::kMaxPathUnits) continue;
            std::string sub = folder + item.name;
            if (sub.back() != '/' && zephra::filesystem::utf16Units(sub) < zephra::filesystem::kMaxPathUnits - 1)
                sub += '/';
            scanFolder(sub);
        }
    }
    // A pass over the same archives as the last one would add nothing: every entry of
    // theirs is in the table already or lost to an earlier one of its file name.
    if (packages_.count() == packagesAtLastPass_) return;
    packagesAtLastPass_ = packages_.count();
    sortPackages();
    for (CPak* package : packages_) addEntries(package);
}

void CCorvexPakProvider::sortPackages() {
    const int n = packages_.count();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (std::strcmp(packages_[j]->name().PathFileName(), packages_[i]->name().PathFileName()) > 0) {
                CPak* t = packages_[i];
                packages_[i] = packages_[j];
                packages_[j] = t;
            }
        }
    }
}

namespace {

// One slot holds either kind of entry file.
constexpr size_t kSlotAlign = alignof(CPakCompressedFile) > alignof(CPakStreamedFile) ? alignof(CPakCompressedFile)
                                                                                      : alignof(CPakStreamedFile);
constexpr size_t kSlotBytes =
    ((sizeof(CPakCompressedFile) > sizeof(CPakStreamedFile) ? sizeof(CPakCompressedFile) : sizeof(CPakStreamedFile)) +
     kSlotAlign - 1) /
    kSlotAlign * kSlotAlign;
static_assert(kSlotAlign <= alignof(std::max_align_t), "slots are aligned as new[] aligns");

}  // namespace

void CCorvexPakProvider::addEntries(CPak* package) {
    uint32_t count = 0;
    const uint8_t* directory = package->readDirectory(count);
    if (!directory || count == 0) return;
    // Storage for every entry of the directory at once; an archive whose entries don't fit
    // in memory contributes none.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[static_cast<size_t>(count) * kSlotBytes]);
    if (!block) {
        ReportError("CCorvexPakProvider::scanFolder", package->name().c_str());
        return;
    }
    const size_t filesBefore = files_.size();
    files_.reserve(files_.size() + count);
    entries_.reserve(count);
    index_.reserve(count);
    // First every entry's file and its name's hash, then the additions in directory order,
    // each asking a few files ahead for the index slot that it will look at first.
    std::vector<CPakFile*> made(count);
    std::vector<uint32_t> hashes(count);
    PakDirectoryEntry entry;
    for (uint32_t i = 0; i < count; ++i) {
        parsePakDirectoryEntry(directory + static_cast<size_t>(i) * kPakEntrySize, entry);
        unsigned char* at = block.get() + static_cast<size_t>(i) * kSlotBytes;
        CPakFile* file;
        if (entry.flags & kPakFlagCompressed) file = new (at) CPakCompressedFile(entry, package);
        else file = new (at) CPakStreamedFile(entry, package);
        made[i] = file;
        hashes[i] = zephra::filesystem::FileNameIndex::hashOf(file);
    }
    constexpr uint32_t kAhead = 16;
    const auto prefetch = index_.prefetcher();
    for (uint32_t i = 0; i < count && i < kAhead; ++i) prefetch(hashes[i]);
    for (uint32_t i = 0; i < count; ++i) {
        if (i + kAhead < count) prefetch(hashes[i + kAhead]);
        CPakFile* file = made[i];
        // The first file of a file name wins; the index says whether this one is new.
        if (!index_.add(file, hashes[i])) {
            // Its slot stays empty: repeats are rare, and the files keep their places.
            file->~CPakFile();
            continue;
        }
        // A full name is never shared by two file names, so a new file name is a new key:
        // the entry goes to its bucket's end without a walk.
        entries_.append(file->name().c_str(), file);
        files_.push_back(file);
    }
    if (files_.size() > filesBefore) fileBlocks_.push_back(std::move(block));
}

File* CCorvexPakProvider::open(const char* fileName) {
    if (!fileName) return nullptr;
    return index_.find(fileName);
}

File* CCorvexPakProvider::first() {
    auto* node = entries_.first();
    return node ? node->value : nullptr;
}

File* CCorvexPakProvider::next(File* file) {
    if (!file) return nullptr;
    auto* node = entries_.next(file->name().c_str());
    return node ? node->value : nullptr;
}
