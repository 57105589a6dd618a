#include "engine/filesystem/pak_provider.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/report_error.h"

using zephra::filesystem::File;

CCorvexPakProvider::CCorvexPakProvider(const EngineString& root) : root_(root) {
    GetRealRootFolder();
    scanFolder(root_.c_str());
}

CCorvexPakProvider::~CCorvexPakProvider() {
    // The walk's keys live in the entry files, so the table goes before the first of them.
    walk_.clear();
    for (Entry& entry : entries_) delete entry.file;
    entries_.clear();
    slots_.clear();
    directories_.clear();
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

CCorvexPakProvider::Directory* CCorvexPakProvider::directoryOf(CPak* package) {
    for (Directory& directory : directories_)
        if (directory.package == package) return &directory;
    // Read once, by the first pass: a later pass over the same archive reads the same entries.
    uint32_t count = 0;
    std::unique_ptr<uint8_t[]> bytes;
    if (package->readDirectoryCount(count) && count > 0)
        bytes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(count) * kPakEntrySize]);
    if (!bytes && count > 0) ReportError("CCorvexPakProvider::scanFolder", package->name().c_str());
    if (!bytes) count = 0;
    directories_.push_back({package, std::move(bytes), count, 0});
    return &directories_.back();
}

namespace {

// Where an entry's file name lies in its name field: the name as its file will hold it, when
// EngineString::fromPath leaves it as it is (it has no '\\'), and its file name behind the
// last '/' at position 1 or later. False for a name with a '\\'.
struct NamePlace {
    uint8_t start, length;
};

#if defined(__SSE2__)
// The 63 bytes a name can have, sixteen at a time: one mask a byte kind, bit i for byte i.
uint64_t maskOf(const uint8_t* bytes, char c) {
    const __m128i want = _mm_set1_epi8(c);
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, want)))) << (16 * i);
    }
    return mask;
}

bool placeOfName(const uint8_t* bytes, NamePlace& place) {
    // The field's last byte always ends the name.
    const uint64_t ends = maskOf(bytes, 0) | (1ull << (kPakNameSize - 1));
    const unsigned length = static_cast<unsigned>(__builtin_ctzll(ends));
    const uint64_t inside = (1ull << length) - 1;
    if (maskOf(bytes, '\\') & inside) return false;
    const uint64_t slashes = maskOf(bytes, '/') & inside & ~1ull;
    const unsigned start = slashes ? 64u - static_cast<unsigned>(__builtin_clzll(slashes)) : 0u;
    place = {static_cast<uint8_t>(start), static_cast<uint8_t>(length - start)};
    return true;
}
#else
bool placeOfName(const uint8_t* bytes, NamePlace& place) {
    unsigned length = 0, start = 0;
    for (; length < kPakNameSize - 1 && bytes[length]; ++length) {
        if (bytes[length] == '\\') return false;
        if (bytes[length] == '/' && length >= 1) start = length + 1;
    }
    place = {static_cast<uint8_t>(start), static_cast<uint8_t>(length - start)};
    return true;
}
#endif

std::string_view viewOf(const uint8_t* bytes, NamePlace place) {
    return std::string_view(reinterpret_cast<const char*>(bytes) + place.start, place.length);
}

}  // namespace

const uint8_t* CCorvexPakProvider::entryBytes(const Entry& entry) const {
    return directories_[entry.directory].bytes.get() + static_cast<size_t>(entry.index) * kPakEntrySize;
}

std::string_view CCorvexPakProvider::fileNameOf(const Entry& entry) const {
    const uint8_t* bytes = entryBytes(entry);
    NamePlace place;
    if (placeOfName(bytes, place)) return viewOf(bytes, place);
    // A name with a '\\' had its file made when the scan took it.
    return entry.file->name().PathFileName();
}

size_t CCorvexPakProvider::probe(std::string_view fileName, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == 0 || (slot.hash == hash && fileNameOf(entries_[slot.entry - 1]) == fileName)) return i;
    }
}

void CCorvexPakProvider::growIndex(size_t slots) {
    std::vector<Slot> grown(slots, Slot{0, 0});
    const size_t mask = slots - 1;
    for (const Slot& slot : slots_) {
        if (slot.entry == 0) continue;
        size_t i = slot.hash & mask;
        while (grown[i].entry != 0) i = (i + 1) & mask;
        grown[i] = slot;
    }
    slots_.swap(grown);
}

void CCorvexPakProvider::addEntries(CPak* package) {
    Directory* directory = directoryOf(package);
    const uint32_t count = directory->count;
    if (count == 0) return;
    const uint32_t directoryIndex = static_cast<uint32_t>(directory - directories_.data());
    // At most half the slots in use, so probes stay short; no growing during the additions.
    size_t slots = slots_.empty() ? 16 : slots_.size();
    while ((entries_.size() + count) * 2 > slots) slots *= 2;
    if (slots != slots_.size()) growIndex(slots);
    entries_.reserve(entries_.size() + count);
    const size_t mask = slots_.size() - 1;
    const Slot* slotsAt = slots_.data();
    // A run of entries at a time: read (at the first pass), then each one's file name and
    // hash, then the additions in directory order, each asking a few entries ahead for the
    // index slot it will look at first. The run's bytes and notes stay in the cache.
    constexpr uint32_t kRun = 2048, kAhead = 16;
    std::vector<uint32_t> hashes(kRun);
    std::vector<NamePlace> places(kRun);
    std::vector<EngineString> converted(kRun);  // the names fromPath changes, rare
    std::vector<uint8_t> plain(kRun);
    for (uint32_t run = 0; run < count; run += kRun) {
        const uint32_t n = std::min(kRun, count - run);
        uint8_t* first = directory->bytes.get() + static_cast<size_t>(run) * kPakEntrySize;
        if (directory->read == run) {
            if (!package->readDirectoryEntries(run, n, first)) {
                // The entries taken so far stay; the archive gives no more.
                ReportError("CCorvexPakProvider::scanFolder", package->name().c_str());
                directory->count = run;
                return;
            }
            directory->read = run + n;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* bytes = first + static_cast<size_t>(i) * kPakEntrySize;
            std::string_view fileName;
            plain[i] = placeOfName(bytes, places[i]);
            if (plain[i]) {
                fileName = viewOf(bytes, places[i]);
            } else {
                char name[kPakNameSize];
                std::memcpy(name, bytes, kPakNameSize - 1);
                name[kPakNameSize - 1] = 0;
                converted[i] = EngineString::fromPath(name);
                fileName = converted[i].PathFileName();
            }
            hashes[i] = zephra::filesystem::FileNameIndex::hashOf(fileName);
        }
        for (uint32_t i = 0; i < n && i < kAhead; ++i) __builtin_prefetch(slotsAt + (hashes[i] & mask));
        for (uint32_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(slotsAt + (hashes[i + kAhead] & mask));
            const uint8_t* bytes = first + static_cast<size_t>(i) * kPakEntrySize;
            const std::string_view fileName =
                plain[i] ? viewOf(bytes, places[i]) : std::string_view(converted[i].PathFileName());
            // The first entry of a file name wins; the index says whether this one is new.
            Slot& slot = slots_[probe(fileName, hashes[i])];
            if (slot.entry != 0) continue;
            entries_.push_back({directoryIndex, run + i, nullptr});
            slot = {hashes[i], static_cast<uint32_t>(entries_.size())};
            // A name fromPath changes is compared through its file, so that file comes now.
            if (!plain[i] && !fileOf(entries_.back())) {
                entries_.pop_back();
                slot = {0, 0};
                ReportError("CCorvexPakProvider::scanFolder", package->name().c_str());
            }
        }
    }
}

CPakFile* CCorvexPakProvider::fileOf(Entry& entry) {
    if (entry.file) return entry.file;
    PakDirectoryEntry parsed;
    parsePakDirectoryEntry(entryBytes(entry), parsed);
    CPak* package = directories_[entry.directory].package;
    if (parsed.flags & kPakFlagCompressed) entry.file = new (std::nothrow) CPakCompressedFile(parsed, package);
    else entry.file = new (std::nothrow) CPakStreamedFile(parsed, package);
    return entry.file;
}

void CCorvexPakProvider::makeWalkable() {
    if (walkable_) return;
    walk_.reserve(entries_.size());
    // A full name is never shared by two file names, so a new file name is a new key: each
    // entry goes to its bucket's end without a walk, in the order the scan took them.
    for (Entry& entry : entries_)
        if (CPakFile* file = fileOf(entry)) walk_.append(file->name().c_str(), file);
    walkable_ = true;
}

File* CCorvexPakProvider::open(const char* fileName) {
    if (!fileName) return nullptr;
    EngineString converted;
    const std::string_view name = zephra::filesystem::FileNameIndex::fileNameOf(fileName, converted);
    std::lock_guard<std::mutex> lock(filesLock_);
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[probe(name, zephra::filesystem::FileNameIndex::hashOf(name))];
    return slot.entry ? fileOf(entries_[slot.entry - 1]) : nullptr;
}

File* CCorvexPakProvider::first() {
    std::lock_guard<std::mutex> lock(filesLock_);
    makeWalkable();
    auto* node = walk_.first();
    return node ? node->value : nullptr;
}

File* CCorvexPakProvider::next(File* file) {
    if (!file) return nullptr;
    std::lock_guard<std::mutex> lock(filesLock_);
    makeWalkable();
    auto* node = walk_.next(file->name().c_str());
    return node ? node->value : nullptr;
}
