#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds ".pak" archives (version 2) in memory: the archive builder and the test fixtures
// share this code, and scramble with the engine's own keystream.
namespace paktool {

struct PakWriterEntry {
    std::string name;  // stored as given, at most 63 bytes
    uint32_t flags = 0;
    std::string stored;  // the bytes as they lie in the archive
    uint32_t size = 0;   // bytes of the contents
};

// The compressed block of data: method 1 (LZO1X) when that is smaller than storing,
// else method 0; the method byte first.
std::string makePakBlock(const std::string& data, bool allowLzo = true);

class PakWriter {
public:
    // A streamed entry (the contents in place) or a compressed one (one block); either
    // may be scrambled. False for a name of more than 63 bytes or an empty one.
    bool add(const std::string& name, const std::string& data, bool compress, bool scramble);
    // An entry whose stored bytes, flags and size are taken as they are (for damaged
    // archives in tests).
    bool addRaw(const std::string& name, uint32_t flags, const std::string& stored, uint32_t size);

    // The whole archive: header, directory, then each entry's data in order.
    std::string build() const;
    bool writeTo(const std::string& path) const;

    const std::vector<PakWriterEntry>& entries() const { return entries_; }

private:
    std::vector<PakWriterEntry> entries_;
};

}  // namespace paktool
