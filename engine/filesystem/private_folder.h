#pragma once
// The folder the program keeps its own files in (settings, profiles, the single-instance
// lock) must be the user's alone: another user who can plant a file or a link in it could
// make the program write over a file of the player's, or keep it from starting.

namespace zephra::filesystem {

enum class FolderTrust {
    Private,         // a folder (not a link to one) of the user's own that nobody else can write
    NotAFolder,      // missing, a link, or something other than a folder
    OwnedByAnother,  // another user's folder
    OthersCanWrite,  // writable by all, or by a group with someone besides the user in it
};

FolderTrust checkPrivateFolder(const char* path);

// Words for a report: "not a folder", "owned by another user", "writable by others".
const char* describeFolderTrust(FolderTrust trust);

enum class LockResult {
    Held,           // this process holds it now
    HeldElsewhere,  // another process holds it
    Failed,         // it could not be made (the name is taken by something else than the
                    // user's own regular file, or the folder refuses a new file)
};

// An exclusive lock on a file of a private folder, held while the object lives and
// dropped by the system when the process dies. The file is the user's own regular file,
// never reached through a link, mode 0600.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    LockResult acquire(const char* path);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace zephra::filesystem
