#include "engine/filesystem/pak.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <unistd.h>

#include "engine/core/report_error.h"
#include "engine/filesystem/pak_keystream.h"

namespace {

constexpr uint32_t kUnscrambleSlice = 1u << 20;

// Compressed blocks are read into one buffer per thread that grows to the largest block
// and is kept, so an open costs no allocation (nor fresh pages) for its block. Blocks past
// the cap get a buffer of their own that goes again after the open.
constexpr uint32_t kKeptBlockBytes = 16u << 20;

class BlockBuffer {
public:
    uint8_t* get(uint32_t size) {
        if (size > kKeptBlockBytes) {
            own_.reset(new (std::nothrow) uint8_t[size]);
            return own_.get();
        }
        if (size > capacity_) {
            kept_.reset();  // the old one goes before the larger one comes
            kept_.reset(new (std::nothrow) uint8_t[size]);
            capacity_ = kept_ ? size : 0;
        }
        return kept_.get();
    }
    void release() { own_.reset(); }

private:
    std::unique_ptr<uint8_t[]> kept_;
    std::unique_ptr<uint8_t[]> own_;
    uint32_t capacity_ = 0;
};

thread_local BlockBuffer t_blockBuffer;

bool lzoReady() {
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// LZO1X gives at most 255 bytes per input byte (a length run of zero bytes); a size
// beyond that can't come from the block, so nothing is allocated for it.
bool plausibleUnpackedSize(uint8_t method, uint32_t payloadSize, uint32_t size) {
    if (method == kPakMethodStored) return size == payloadSize;
    if (method == kPakMethodLzo1x) return static_cast<uint64_t>(size) <= static_cast<uint64_t>(payloadSize) * 256u + 256u;
    return false;
}

}  // namespace

bool readPakDirectory(zephra::filesystem::BoundedReader& reader, std::vector<PakDirectoryEntry>& out) {
    out.clear();
    if (!reader.seek(0)) return false;
    uint32_t version = reader.u32();
    if (reader.failed() || version != kPakVersion) return false;
    uint32_t count = reader.count(kPakEntrySize);
    if (reader.failed()) return false;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PakDirectoryEntry& e = out.emplace_back();
        reader.readText(e.name, kPakNameSize);
        e.flags = reader.u32();
        e.dataOffset = reader.u32();
        e.storedSize = reader.u32();
        e.size = reader.u32();
        e.reserved = reader.u32();
    }
    if (reader.failed()) {
        out.clear();
        return false;
    }
    return true;
}

bool unpackPakBlock(const uint8_t* block, uint32_t blockSize, uint8_t* destination, uint32_t* destinationSize) {
    if (!block || blockSize < 1 || !destinationSize) return false;
    const uint8_t* payload = block + 1;
    const uint32_t payloadSize = blockSize - 1;
    switch (block[0]) {
    case kPakMethodStored: {
        uint32_t n = payloadSize < *destinationSize ? payloadSize : *destinationSize;
        if (n) std::memcpy(destination, payload, n);
        *destinationSize = n;
        return true;
    }
    case kPakMethodLzo1x: {
        if (!lzoReady()) return false;
        lzo_uint produced = *destinationSize;
        int rc = lzo1x_decompress_safe(payload, payloadSize, destination, &produced, nullptr);
        *destinationSize = static_cast<uint32_t>(produced);
        return rc == LZO_E_OK;
    }
    default:
        return false;
    }
}

void parsePakDirectoryEntry(const uint8_t* bytes, PakDirectoryEntry& out) {
    auto u32At = [bytes](uint32_t at) {
        return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
               static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    std::memcpy(out.name, bytes, kPakNameSize);
    out.name[kPakNameSize - 1] = 0;
    out.flags = u32At(kPakNameSize);
    out.dataOffset = u32At(kPakNameSize + 4);
    out.storedSize = u32At(kPakNameSize + 8);
    out.size = u32At(kPakNameSize + 12);
    out.reserved = u32At(kPakNameSize + 16);
}

bool CPak::readDirectoryCount(uint32_t& count) {
    count = 0;
    zephra::filesystem::BoundedReader header(this);
    if (!header.seek(0)) return false;
    const uint32_t version = header.u32();
    const uint32_t entries = header.count(kPakEntrySize);
    if (header.failed() || version != kPakVersion) return false;
    count = entries;
    return true;
}

bool CPak::readDirectoryEntries(uint32_t first, uint32_t n, uint8_t* destination) {
    // Many entries in one read, parsed from memory afterwards: a read per field would cost
    // six system calls an entry.
    return readAt(kPakHeaderSize + static_cast<uint64_t>(first) * kPakEntrySize, destination, n * kPakEntrySize);
}

CPakFile::CPakFile(const PakDirectoryEntry& entry, CPak* package) : entry_(entry), package_(package) {
    entry_.name[kPakNameSize - 1] = 0;
    // A name that fromPath would leave as it is stays in the entry's copy: a scan of a large
    // archive then makes no string per entry.
    const size_t length = std::strlen(entry_.name);
    if (std::memchr(entry_.name, '\\', length)) name_ = EngineString::fromPath(entry_.name);
    else name_.assignBorrowed(entry_.name, static_cast<uint32_t>(length));
    size_ = entry_.size;
}

bool CPakFile::seek(uint32_t position) {
    position_ = position;
    return true;
}

CPakStreamedFile::~CPakStreamedFile() {
    if (handle_ >= 0) ::close(handle_);
}

bool CPakStreamedFile::open() {
    if (handle_ >= 0) return false;
    if (static_cast<uint64_t>(entry_.dataOffset) + entry_.size > package_->size()) {
        ReportError("CPakStreamedFile::open", entry_.name, package_->name().c_str());
        return false;
    }
    EngineString path = package_->systemPath();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    handle_ = fd;
    position_ = 0;
    return true;
}

bool CPakStreamedFile::close() {
    if (handle_ < 0) return false;
    int rc = ::close(handle_);
    handle_ = -1;
    return rc == 0;
}

bool CPakStreamedFile::read(void* destination, uint32_t count) {
    if (handle_ < 0) return false;
    if (static_cast<uint64_t>(position_) + count > size_) return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t start = static_cast<uint64_t>(entry_.dataOffset) + position_;
    const bool scrambled = (entry_.flags & kPakFlagScrambled) != 0;
    // Scrambled data is read a slice at a time and unscrambled while the slice is still
    // in the cache.
    const uint32_t slice = scrambled ? kUnscrambleSlice : count;
    uint32_t done = 0;
    while (done < count) {
        uint32_t want = count - done < slice ? count - done : slice;
        ssize_t n = ::pread(handle_, out + done, want, static_cast<off_t>(start + done));
        if (n < 0 && errno == EINTR) continue;
        // An archive cut short under us is a failed read, never a partial one.
        if (n <= 0) return false;
        if (scrambled) unscramblePakData(out + done, out + done, static_cast<uint32_t>(n), position_ + done);
        done += static_cast<uint32_t>(n);
    }
    position_ += count;
    return true;
}

CPakCompressedFile::~CPakCompressedFile() {
    std::free(contents_);
}

bool CPakCompressedFile::open() {
    if (contents_) return false;
    const uint32_t stored = entry_.storedSize;
    const bool scrambled = (entry_.flags & kPakFlagScrambled) != 0;
    uint8_t method = 0;
    bool ok = stored != 0 && static_cast<uint64_t>(entry_.dataOffset) + stored <= package_->size() &&
              package_->readAt(entry_.dataOffset, &method, 1);
    if (ok && scrambled) unscramblePakData(&method, &method, 1, 0);
    // Nothing is allocated for a size the block can't hold.
    ok = ok && plausibleUnpackedSize(method, stored - 1, entry_.size);

    uint8_t* contents = nullptr;
    if (ok) {
        contents = static_cast<uint8_t*>(std::malloc(entry_.size ? entry_.size : 1));
        ok = contents != nullptr;
    }
    if (ok && method == kPakMethodStored) {
        // A stored payload is the contents: read in place, no block buffer.
        ok = package_->readAt(static_cast<uint64_t>(entry_.dataOffset) + 1, contents, entry_.size);
        if (ok && scrambled) unscramblePakData(contents, contents, entry_.size, 1);
    } else if (ok) {
        uint8_t* block = t_blockBuffer.get(stored);
        ok = block && package_->readAt(entry_.dataOffset, block, stored);
        if (ok && scrambled) unscramblePakData(block, block, stored, 0);
        uint32_t produced = entry_.size;
        ok = ok && unpackPakBlock(block, stored, contents, &produced) && produced == entry_.size;
        t_blockBuffer.release();
    }
    if (!ok) {
        std::free(contents);
        ReportError("CPakCompressedFile::open", entry_.name, package_->name().c_str());
        return false;
    }
    contents_ = contents;
    position_ = 0;
    return true;
}

bool CPakCompressedFile::close() {
    std::free(contents_);
    contents_ = nullptr;
    return true;
}

bool CPakCompressedFile::read(void* destination, uint32_t count) {
    if (!contents_) return false;
    if (static_cast<uint64_t>(position_) + count > size_) return false;
    if (count) std::memcpy(destination, contents_ + position_, count);
    position_ += count;
    return true;
}
