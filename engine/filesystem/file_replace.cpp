#include "engine/filesystem/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zephra::filesystem {

namespace {

bool syncPath(const char* path, int flags) {
    int fd;
    do {
        fd = ::open(path, flags | O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const bool synced = result == 0 || errno == EINVAL;  // EINVAL: nothing there can be flushed
    ::close(fd);
    return synced;
}

// The folder that holds path ("." for a bare name).
std::string folderOf(const char* path) {
    const std::string text(path);
    const size_t slash = text.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return text.substr(0, slash);
}

}  // namespace

bool replaceFile(const char* from, const char* to) {
    if (!from || !to) return false;
    if (!syncPath(from, 0)) return false;
    if (std::rename(from, to) != 0) return false;
    // The rename has happened: a folder that can't be flushed doesn't undo it.
    syncPath(folderOf(to).c_str(), O_DIRECTORY);
    return true;
}

bool removeFile(const char* path) {
    return path && std::remove(path) == 0;
}

}  // namespace zephra::filesystem
