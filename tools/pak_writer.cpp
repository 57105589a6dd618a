/*
 * Collects entries in their stored form and lays them out as one archive. Compression and
 * scrambling happen when an entry is added, so building only has to write the header, the
 * directory and the stored bytes. Directory and data are written in the same entry order, which is
 * what makes the running offsets right.
 */
#include "tools/pak_writer.h"

#include <cstdio>
#include <cstring>
#include <lzo/lzo1x.h>
#include <vector>

#include "engine/filesystem/pak.h"
#include "engine/filesystem/pak_keystream.h"

namespace paktool {

namespace {

// Low byte first, whatever the byte order of the host.
void putU32(std::string& out, uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    out.append(b, 4);
}

std::string scrambled(const std::string& bytes) {
    std::string out(bytes.size(), '\0');
    // The keystream is its own inverse.
    unscramblePakData(out.data(), bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    return out;
}

}  // namespace

std::string makePakBlock(const std::string& data, bool allowLzo) {
    if (allowLzo && !data.empty() && lzo_init() == LZO_E_OK) {
        std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
        // Room for LZO's worst case, as data that doesn't compress comes out longer than it went
        // in.
        std::string packed(data.size() + data.size() / 16 + 64 + 3, '\0');
        lzo_uint packedSize = packed.size();
        int rc = lzo1x_999_compress(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                    reinterpret_cast<unsigned char*>(packed.data()), &packedSize, work.data());
        // A tie goes to the stored method, which needs no unpacking.
        if (rc == LZO_E_OK && packedSize < data.size()) {
            std::string block(1, static_cast<char>(kPakMethodLzo1x));
            block.append(packed.data(), packedSize);
            return block;
        }
    }
    std::string block(1, static_cast<char>(kPakMethodStored));
    block += data;
    return block;
}

bool PakWriter::add(const std::string& name, const std::string& data, bool compress, bool scramble) {
    // The name must leave room for a closing zero, and the size limit leaves room for the method
    // byte that a stored block adds.
    if (name.empty() || name.size() >= kPakNameSize || data.size() > UINT32_MAX - 1) return false;
    PakWriterEntry e;
    e.name = name;
    e.size = static_cast<uint32_t>(data.size());
    e.flags = (compress ? kPakFlagCompressed : 0) | (scramble ? kPakFlagScrambled : 0);
    e.stored = compress ? makePakBlock(data) : data;
    // Scrambling comes last and covers the method byte too, so a reader must unscramble before it
    // unpacks.
    if (scramble) e.stored = scrambled(e.stored);
    entries_.push_back(std::move(e));
    return true;
}

bool PakWriter::addRaw(const std::string& name, uint32_t flags, const std::string& stored, uint32_t size) {
    if (name.size() >= kPakNameSize) return false;
    entries_.push_back({name, flags, stored, size});
    return true;
}

std::string PakWriter::build() const {
    std::string out;
    putU32(out, kPakVersion);
    putU32(out, static_cast<uint32_t>(entries_.size()));
    // Offsets count from the start of the archive: if the first entry stores 10 bytes, the second
    // one's offset is 10 higher.
    uint64_t offset = kPakHeaderSize + static_cast<uint64_t>(kPakEntrySize) * entries_.size();
    for (const PakWriterEntry& e : entries_) {
        // Zero-filled, so the rest of the fixed-size name field is always zeros.
        char name[kPakNameSize] = {};
        std::memcpy(name, e.name.data(), e.name.size());
        out.append(name, kPakNameSize);
        putU32(out, e.flags);
        putU32(out, static_cast<uint32_t>(offset));
        putU32(out, static_cast<uint32_t>(e.stored.size()));
        putU32(out, e.size);
        putU32(out, 0);
        offset += e.stored.size();
    }
    for (const PakWriterEntry& e : entries_) out += e.stored;
    return out;
}

bool PakWriter::writeTo(const std::string& path) const {
    std::string bytes = build();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // buffered bytes that couldn't be written.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace paktool
