// The package directory reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/pak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zephra::filesystem::BoundedReader reader(data, size);
    std::vector<PakDirectoryEntry> entries;
    if (readPakDirectory(reader, entries)) {
        for (const PakDirectoryEntry& e : entries) {
            // Every name ends inside its field.
            if (std::memchr(e.name, 0, sizeof e.name) == nullptr) __builtin_trap();
        }
        // The header and all entries returned must fit in the input, so an entry count larger than
        // the bytes can back is caught here. The sum is taken in 64 bits so that it can't wrap.
        if (kPakHeaderSize + static_cast<uint64_t>(entries.size()) * kPakEntrySize > size) __builtin_trap();
    }
    return 0;
}
