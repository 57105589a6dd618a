#pragma once
#include <cstdint>

#include "engine/filesystem/file.h"

namespace zephra::filesystem {

// Open modes of StorageFile::open; every mode shares reading with other openers.
enum StorageOpenMode : int {
    kOpenRead = 1,            // must exist
    kOpenWriteTruncate = 2,   // emptied or created
    kOpenWrite = 3,           // opened or created
    kOpenReadWrite = 4,       // opened or created
    kOpenReadWriteTruncate = 5,
    kOpenReadWriteAlways = 6,
    // A new file only for this opener: write access, created with mode 0600, failing when
    // anything (a file, a folder, a link, even a broken one) already has the name; errno
    // then says why.
    kOpenCreateExclusive = 7,
};

// A file on disk, named relative to a root folder (owned by the provider) or, with no
// root, by a full or working-folder-relative path.
class StorageFile : public File {
public:
    // Learns the size by opening in read mode and closing again at once.
    StorageFile(const char* path, const EngineString* root);
    // The same, where the name the engine knows the file by (diskPath folded to lower
    // case) differs from its real path below the root.
    StorageFile(const char* path, const EngineString* root, const char* diskPath);
    ~StorageFile() override;

    bool read(void* destination, uint32_t count) override;
    bool seek(uint32_t position) override;
    bool open() override { return open(kOpenRead); }
    bool open(int mode);
    bool close() override;
    bool isOpen() override { return handle_ >= 0; }

    // Writes at the position; the size grows when the position passes it. True only
    // when every byte was written.
    bool write(const void* source, uint32_t count);

    // Reads count bytes at an absolute offset without moving the position; false unless
    // all of them arrive.
    bool readAt(uint64_t offset, void* destination, uint32_t count);

    // The path handed to the system: the root followed by the real name.
    EngineString systemPath() const;
    const EngineString* root() const { return root_; }

private:
    int handle_ = -1;
    const EngineString* root_ = nullptr;
    EngineString diskPath_;  // empty when the name is the real path
};

}  // namespace zephra::filesystem
