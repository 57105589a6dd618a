/*
 * Wraps one POSIX descriptor as a file whose position and size are kept in the object. Reads and
 * writes go through pread and pwrite at explicit offsets, so the descriptor's own offset plays no
 * part and readAt can run without disturbing a sequential read. Opening resets the position and
 * takes the size afresh; closing drops only the descriptor.
 */
#include "engine/filesystem/storage_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephra::filesystem {

StorageFile::StorageFile(const char* path, const EngineString* root) : StorageFile(path, root, nullptr) {}

StorageFile::StorageFile(const char* path, const EngineString* root, const char* diskPath) : root_(root) {
    name_ = EngineString::fromPath(path);
    if (diskPath) diskPath_ = EngineString::fromPath(diskPath);
    // Closing leaves size_ set, so the size can be asked for without holding a descriptor for each
    // known file.
    if (open(kOpenRead)) close();
}

StorageFile::~StorageFile() {
    if (isOpen()) close();
}

EngineString StorageFile::systemPath() const {
    // The parts are joined with nothing between them, so the separator has to come from the root
    // or the name.
    EngineString path(root_ ? root_->c_str() : "");
    path.append(diskPath_.empty() ? name_.c_str() : diskPath_.c_str());
    return path;
}

bool StorageFile::open(int mode) {
    int flags = 0;
    switch (mode) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenWriteTruncate: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case kOpenWrite: flags = O_WRONLY | O_CREAT; break;
    case kOpenReadWrite: flags = O_RDWR | O_CREAT; break;
    case kOpenReadWriteTruncate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case kOpenReadWriteAlways: flags = O_RDWR | O_CREAT; break;
    case kOpenCreateExclusive: flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    default: return false;
    }
    EngineString path = systemPath();
    if (path.empty()) return false;
    // Only regular files are ours. Opening without blocking keeps a FIFO (or a device) that
    // stands where a file is expected from holding the program up; it is closed at once.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode == kOpenCreateExclusive ? 0600 : 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // Opening again replaces the old handle instead of leaking it.
    if (handle_ >= 0) close();
    struct stat st;
    // size_ holds 32 bits, so a file of 4 GiB or more is refused rather than given a wrapped size.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > UINT32_MAX) {
        ::close(fd);
        return false;
    }
    // Non-blocking mode was needed only for the open itself; the descriptor goes back to ordinary
    // blocking use.
    const int status = fcntl(fd, F_GETFL);
    if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    handle_ = fd;
    size_ = static_cast<uint32_t>(st.st_size);
    position_ = 0;
    return true;
}

bool StorageFile::close() {
    if (handle_ < 0) return false;
    ::close(handle_);
    handle_ = -1;
    return true;
}

// Reaching the end is not a failure: with 10 bytes in the file and the position at 8, a read of 5
// delivers 2, moves the position to 10 and returns true. After an error the position still counts
// the bytes that arrived.
bool StorageFile::read(void* destination, uint32_t count) {
    if (handle_ < 0) return false;
    char* out = static_cast<char*>(destination);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(handle_, out + done, count - done, static_cast<off_t>(position_) + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            position_ += done;
            return false;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    position_ += done;
    return true;
}

bool StorageFile::readAt(uint64_t offset, void* destination, uint32_t count) {
    if (handle_ < 0) return false;
    char* out = static_cast<char*>(destination);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(handle_, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Unlike read, an end of file before count bytes is a failure here; the destination may
        // already be partly filled.
        if (n == 0) return false;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

// Touches no descriptor, so a position beyond the end is accepted. Asking for the current position
// succeeds even while closed.
bool StorageFile::seek(uint32_t position) {
    if (position == position_) return true;
    if (handle_ < 0) return false;
    position_ = position;
    return true;
}

bool StorageFile::write(const void* source, uint32_t count) {
    if (handle_ < 0) return false;
    const char* in = static_cast<const char*>(source);
    uint32_t done = 0;
    bool ok = true;
    while (done < count) {
        ssize_t n = ::pwrite(handle_, in + done, count - done, static_cast<off_t>(position_) + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) {
            ok = false;
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    // Bytes written before a failure still count. With size 100 and position 90, writing 20 bytes
    // ends with both at 110, while writing 5 leaves the size at 100.
    position_ += done;
    if (position_ > size_) size_ = position_;
    return ok;
}

}  // namespace zephra::filesystem
