#pragma once
#include <cstdint>
#include <vector>

#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/storage_file.h"

// ".pak" archives: a version (2), an entry count, 84-byte directory entries, and the
// entries' data anywhere behind them. All numbers are little-endian u32.
constexpr uint32_t kPakVersion = 2;
constexpr uint32_t kPakHeaderSize = 8;
constexpr uint32_t kPakEntrySize = 84;
constexpr uint32_t kPakNameSize = 64;

constexpr uint32_t kPakFlagCompressed = 1u << 0;  // one block, unpacked whole on open
constexpr uint32_t kPakFlagScrambled = 1u << 1;   // XORed with the keystream

constexpr uint8_t kPakMethodStored = 0;
constexpr uint8_t kPakMethodLzo1x = 1;

struct PakDirectoryEntry {
    char name[kPakNameSize] = {};  // always ends at byte 63 at the latest
    uint32_t flags = 0;
    uint32_t dataOffset = 0;
    uint32_t storedSize = 0;
    uint32_t size = 0;
    uint32_t reserved = 0;
};

// Reads an archive's directory. False for a version other than 2, a count whose entries
// would not fit in the data, or a short read; out then holds nothing.
bool readPakDirectory(zephra::filesystem::BoundedReader& reader, std::vector<PakDirectoryEntry>& out);
// One directory entry from its kPakEntrySize bytes, as readPakDirectory reads it.
void parsePakDirectoryEntry(const uint8_t* bytes, PakDirectoryEntry& out);

// Unpacks a compressed entry's block (method byte, then payload) into destination.
// destinationSize holds the room on entry and the produced length on return. Method 0
// copies the payload (at most the room), method 1 decompresses LZO1X safely; another
// method, or a block without its method byte, gives false.
bool unpackPakBlock(const uint8_t* block, uint32_t blockSize, uint8_t* destination, uint32_t* destinationSize);

// The archive file itself, kept open for reading by the package provider.
class CPak : public zephra::filesystem::StorageFile {
public:
    using StorageFile::StorageFile;
    // The directory's entry count; false for a version other than 2, a count whose entries
    // would not fit in the file, or a short read.
    bool readDirectoryCount(uint32_t& count);
    // Entries first.. first + n - 1 of the directory, kPakEntrySize bytes each, in one read.
    bool readDirectoryEntries(uint32_t first, uint32_t n, uint8_t* destination);
};

// An entry of an archive, handed out by the package provider.
class CPakFile : public zephra::filesystem::File {
public:
    CPakFile(const PakDirectoryEntry& entry, CPak* package);
    bool seek(uint32_t position) override;
    const PakDirectoryEntry& entry() const { return entry_; }
    CPak* package() const { return package_; }

protected:
    PakDirectoryEntry entry_;
    CPak* package_;
};

// Read in place from the archive through a handle of its own, so a reader on another
// thread never shares the archive's handle.
class CPakStreamedFile : public CPakFile {
public:
    using CPakFile::CPakFile;
    ~CPakStreamedFile() override;
    bool read(void* destination, uint32_t count) override;
    bool open() override;
    bool close() override;
    bool isOpen() override { return handle_ >= 0; }

private:
    int handle_ = -1;
};

// Unpacked whole into memory when opened.
class CPakCompressedFile : public CPakFile {
public:
    using CPakFile::CPakFile;
    ~CPakCompressedFile() override;
    bool read(void* destination, uint32_t count) override;
    bool open() override;
    bool close() override;
    bool isOpen() override { return contents_ != nullptr; }

private:
    uint8_t* contents_ = nullptr;
};
