#include "engine/filesystem/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/filesystem/storage_file.h"

namespace zephra::filesystem {

namespace {

// How many names past the first are tried before a write or a keep gives up: only a folder
// littered on purpose runs out of them.
constexpr int kFreshNames = 100;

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

// "<path><suffix>" for the first try, "<path><suffix>-N" for the tries after it.
std::string nameFor(const char* path, const char* suffix, int attempt) {
    std::string name = std::string(path) + suffix;
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    return name;
}

// The entry moves to the name unless something already has it.
bool moveWithoutReplacing(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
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

bool writeFileReplacing(const char* target, const std::function<bool(StorageFile&)>& write) {
    if (!target || !*target) return false;
    for (int attempt = 0; attempt <= kFreshNames; ++attempt) {
        const std::string temporary = nameFor(target, ".tmp", attempt);
        StorageFile file(temporary.c_str(), nullptr);
        if (!file.open(kOpenCreateExclusive)) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = write(file);
        const bool closed = file.close();
        if (written && closed && replaceFile(temporary.c_str(), target)) return true;
        removeFile(temporary.c_str());
        return false;
    }
    return false;
}

bool entryExists(const char* path) {
    struct stat st;
    return path && ::lstat(path, &st) == 0;
}

bool keepBeside(const char* path, const char* tag, EngineString* kept) {
    if (kept) kept->assign("");
    if (!path || !tag) return false;
    const std::string suffix = std::string(".") + tag;
    for (int attempt = 0; attempt <= kFreshNames; ++attempt) {
        const std::string name = nameFor(path, suffix.c_str(), attempt);
        // A second name leaves the entry where it is, so the place is never empty; where
        // the system refuses one (a folder, a file system without hard links) the entry moves.
        bool done = ::link(path, name.c_str()) == 0;
        if (!done && errno == ENOENT) return !entryExists(path);
        if (!done && errno != EEXIST) done = moveWithoutReplacing(path, name.c_str());
        if (done) {
            syncPath(folderOf(name.c_str()).c_str(), O_DIRECTORY);
            if (kept) kept->assign(name.c_str());
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool removeFile(const char* path) {
    return path && std::remove(path) == 0;
}

}  // namespace zephra::filesystem
