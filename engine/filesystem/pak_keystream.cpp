#include "engine/filesystem/pak_keystream.h"

#include "engine/core/random.h"

namespace {
uint8_t gKey[PakKeystream::kSize];
bool gBuilt = false;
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
    for (uint32_t i = 0; i < count; ++i) out[i] = in[i] ^ key[(firstIndex + i) & (PakKeystream::kSize - 1)];
}
