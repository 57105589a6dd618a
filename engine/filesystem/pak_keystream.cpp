#include "engine/filesystem/pak_keystream.h"

#include <cstring>

#include "engine/core/random.h"

namespace {
uint8_t gKey[PakKeystream::kSize];
bool gBuilt = false;
// Sixteen bytes at a time; the compiler maps it onto the machine's vector registers.
typedef uint8_t Block __attribute__((vector_size(16)));
}  // namespace

void PakKeystream::build() {
    // A private seed: building the table must not move the shared random sequence.
    uint32_t seed = kSeed;
    for (uint32_t i = 0; i < kSize; ++i) {
        seed = randomStep(seed);
        gKey[i] = static_cast<uint8_t>(seed >> 16);
    }
    gBuilt = true;
}

bool PakKeystream::isBuilt() {
    return gBuilt;
}

const uint8_t* PakKeystream::table() {
    if (!gBuilt) build();
    return gKey;
}

void unscramblePakData(void* destination, const void* source, uint32_t count, uint32_t firstIndex) {
    const uint8_t* key = PakKeystream::table();
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // In runs up to each wrap of the key index, so the loop is a plain XOR of two arrays.
    uint32_t k = firstIndex & (PakKeystream::kSize - 1);
    while (count) {
        uint32_t run = PakKeystream::kSize - k;
        if (run > count) run = count;
        uint32_t i = 0;
        for (; i + 4 * sizeof(Block) <= run; i += 4 * sizeof(Block)) {
            Block a0, a1, a2, a3, b0, b1, b2, b3;
            std::memcpy(&a0, in + i, 16);
            std::memcpy(&a1, in + i + 16, 16);
            std::memcpy(&a2, in + i + 32, 16);
            std::memcpy(&a3, in + i + 48, 16);
            std::memcpy(&b0, key + k + i, 16);
            std::memcpy(&b1, key + k + i + 16, 16);
            std::memcpy(&b2, key + k + i + 32, 16);
            std::memcpy(&b3, key + k + i + 48, 16);
            a0 ^= b0;
            a1 ^= b1;
            a2 ^= b2;
            a3 ^= b3;
            std::memcpy(out + i, &a0, 16);
            std::memcpy(out + i + 16, &a1, 16);
            std::memcpy(out + i + 32, &a2, 16);
            std::memcpy(out + i + 48, &a3, 16);
        }
        for (; i + sizeof(Block) <= run; i += sizeof(Block)) {
            Block a, b;
            std::memcpy(&a, in + i, sizeof a);
            std::memcpy(&b, key + k + i, sizeof b);
            a ^= b;
            std::memcpy(out + i, &a, sizeof a);
        }
        for (; i < run; ++i) out[i] = in[i] ^ key[k + i];
        in += run;
        out += run;
        count -= run;
        k = 0;
    }
}
