/*
 * Computes a CRC-32 with tables built at compile time. The main loop folds eight bytes per step
 * through the slice tables, and the rest go one by one through the single table. Both update the
 * same running value, so the split does not affect the result.
 */
#include "engine/core/crc32.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Index 128 shifts down to 1 in seven rounds, and the eighth gives 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

// Slicing by eight: table k gives the CRC of a byte followed by k zero bytes, so eight bytes
// are folded in one step of eight independent look-ups.
constexpr std::array<std::array<uint32_t, 256>, 8> makeSlices() {
    std::array<std::array<uint32_t, 256>, 8> t{};
    t[0] = makeTable();
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr std::array<std::array<uint32_t, 256>, 8> kSlices = makeSlices();

}  // namespace

uint32_t crc32(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        // Only the first four bytes meet the old CRC, which is four bytes wide. Building the word
        // by shifts gives the same value on either byte order.
        const uint32_t lo = crc ^ (static_cast<uint32_t>(p[i]) | static_cast<uint32_t>(p[i + 1]) << 8 |
                                   static_cast<uint32_t>(p[i + 2]) << 16 | static_cast<uint32_t>(p[i + 3]) << 24);
        crc = kSlices[7][lo & 0xFF] ^ kSlices[6][(lo >> 8) & 0xFF] ^ kSlices[5][(lo >> 16) & 0xFF] ^
              kSlices[4][lo >> 24] ^ kSlices[3][p[i + 4]] ^ kSlices[2][p[i + 5]] ^ kSlices[1][p[i + 6]] ^
              kSlices[0][p[i + 7]];
    }
    // At most seven bytes are left: 19 bytes take two steps of eight and three single ones.
    for (; i < size; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t crc32OfText(const char* text) {
    return text ? crc32(text, std::strlen(text)) : 0;
}
