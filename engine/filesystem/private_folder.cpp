#include "engine/filesystem/private_folder.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephra::filesystem {

namespace {

// A group is the user's alone when the user is its only member, as its primary group or
// listed in it (the private group most systems give each user). A group nobody has as a
// primary group and that lists nobody belongs to no one the program can vouch for.
bool groupOfUserAlone(gid_t gid, uid_t uid) {
    const group* g = getgrgid(gid);
    if (!g) return false;
    const passwd* self = getpwuid(uid);
    if (!self) return false;
    const std::string name = self->pw_name;
    int members = 0;
    for (char** member = g->gr_mem; member && *member; ++member) {
        if (name != *member) return false;
        ++members;
    }
    bool othersHaveIt = false;
    setpwent();
    while (const passwd* entry = getpwent()) {
        if (entry->pw_gid != gid) continue;
        if (entry->pw_uid != uid) othersHaveIt = true;
        else ++members;
    }
    endpwent();
    return !othersHaveIt && members > 0;
}

int openNoFollow(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

FolderTrust checkPrivateFolder(const char* path) {
    if (!path || !*path) return FolderTrust::NotAFolder;
    std::string folder(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The folder is looked at through what opening it gives, so a link at its name is
    // refused rather than judged by the folder it points at.
    const int fd = openNoFollow(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return FolderTrust::NotAFolder;
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    ::close(fd);
    if (!known || !S_ISDIR(st.st_mode)) return FolderTrust::NotAFolder;
    const uid_t uid = getuid();
    if (st.st_uid != uid) return FolderTrust::OwnedByAnother;
    if (st.st_mode & S_IWOTH) return FolderTrust::OthersCanWrite;
    if ((st.st_mode & S_IWGRP) && !groupOfUserAlone(st.st_gid, uid)) return FolderTrust::OthersCanWrite;
    return FolderTrust::Private;
}

const char* describeFolderTrust(FolderTrust trust) {
    switch (trust) {
    case FolderTrust::Private: return "private";
    case FolderTrust::NotAFolder: return "not a folder";
    case FolderTrust::OwnedByAnother: return "owned by another user";
    case FolderTrust::OthersCanWrite: return "writable by others";
    }
    return "";
}

FolderLock::~FolderLock() {
    release();
}

LockResult FolderLock::acquire(const char* path) {
    release();
    if (!path || !*path) return LockResult::Failed;
    const int fd = openNoFollow(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return LockResult::Failed;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        ::close(fd);
        return LockResult::Failed;
    }
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool elsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return elsewhere ? LockResult::HeldElsewhere : LockResult::Failed;
    }
    fd_ = fd;
    return LockResult::Held;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zephra::filesystem
