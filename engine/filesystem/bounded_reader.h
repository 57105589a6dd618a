#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/fixed_string.h"
#include "engine/filesystem/file.h"

namespace zephra::filesystem {

// The one way loaders read binary data: little-endian fields in file order, exact reads,
// counts checked against the bytes left before anything is allocated, and a failure
// that sticks from the first short read on (every later read fails and gives 0).
//
// Over a File it reads from the file's current position up to its size; the file must be
// open. Over memory it reads the given bytes, which must outlive the reader.
class BoundedReader {
public:
    explicit BoundedReader(File* file);
    BoundedReader(const void* data, size_t size);

    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

    // Bytes between the position and the end.
    uint32_t remaining() const;
    uint32_t position() const;
    uint32_t size() const;
    // The name of the file read; "" for bytes in memory.
    const char* fileName() const;

    bool readBytes(void* destination, uint32_t count);
    bool skip(uint32_t count);
    // An absolute position within the data; past the end fails.
    bool seek(uint32_t position);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t s32();
    float f32();

    bool read(uint8_t& out) { out = u8(); return ok(); }
    bool read(uint16_t& out) { out = u16(); return ok(); }
    bool read(uint32_t& out) { out = u32(); return ok(); }
    bool read(int32_t& out) { out = s32(); return ok(); }
    bool read(float& out) { out = f32(); return ok(); }

    // A fixed-length text field of fieldLength bytes into out (capacity at least
    // fieldLength); its last byte is forced to 0. On failure out holds "".
    bool readText(char* out, uint32_t fieldLength);
    template <int N>
    bool readText(FixedString<N>& out, uint32_t fieldLength = N) {
        char buffer[N];
        if (fieldLength > static_cast<uint32_t>(N)) {
            // Longer fields keep what fits; the rest of the field is skipped.
            if (!readText(buffer, N) || !skip(fieldLength - N)) {
                out.assign("");
                return false;
            }
        } else if (!readText(buffer, fieldLength)) {
            out.assign("");
            return false;
        }
        out.assign(buffer);
        return true;
    }

    // True when count elements of elementSize bytes can still be read; otherwise the
    // reader fails. Use before allocating for count elements.
    bool checkCount(uint32_t count, uint32_t elementSize);
    // Reads a u32 count and checks it as above; 0 on failure.
    uint32_t count(uint32_t elementSize);

private:
    File* file_ = nullptr;
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;  // memory only
    bool failed_ = false;
};

// Reads a whole file into out (its size in bytes), opening it when it is closed and
// closing it again then; false on any short read.
bool readWholeFile(File* file, std::vector<uint8_t>& out);

}  // namespace zephra::filesystem
