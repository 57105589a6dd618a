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

namespace {

// One run of the key without a wrap: out[i] = in[i] ^ key[i].
template <typename V>
inline void xorRun(uint8_t* out, const uint8_t* in, const uint8_t* key, uint32_t run) {
    uint32_t i = 0;
    for (; i + 2 * sizeof(V) <= run; i += 2 * sizeof(V)) {
        V a0, a1, b0, b1;
        std::memcpy(&a0, in + i, sizeof(V));
        std::memcpy(&a1, in + i + sizeof(V), sizeof(V));
        std::memcpy(&b0, key + i, sizeof(V));
        std::memcpy(&b1, key + i + sizeof(V), sizeof(V));
        a0 ^= b0;
        a1 ^= b1;
        std::memcpy(out + i, &a0, sizeof(V));
        std::memcpy(out + i + sizeof(V), &a1, sizeof(V));
    }
    for (; i < run; ++i) out[i] = in[i] ^ key[i];
}

using RunFunction = void (*)(uint8_t*, const uint8_t*, const uint8_t*, uint32_t);

void xorRunPlain(uint8_t* out, const uint8_t* in, const uint8_t* key, uint32_t run) {
    xorRun<Block>(out, in, key, run);
}

#if defined(__x86_64__) && defined(__GNUC__)
typedef uint8_t WideBlock __attribute__((vector_size(32)));
__attribute__((target("avx2"))) void xorRunWide(uint8_t* out, const uint8_t* in, const uint8_t* key, uint32_t run) {
    xorRun<WideBlock>(out, in, key, run);
}
#endif

// Wider registers where the processor has them, chosen once.
RunFunction pickRunFunction() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return &xorRunWide;
#endif
    return &xorRunPlain;
}

}  // namespace

void unscramblePakData(void* destination, const void* source, uint32_t count, uint32_t firstIndex) {
    static const RunFunction xorKeyRun = pickRunFunction();
    const uint8_t* key = PakKeystream::table();
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // In runs up to each wrap of the key index, so each run is a plain XOR of two arrays.
    uint32_t k = firstIndex & (PakKeystream::kSize - 1);
    while (count) {
        uint32_t run = PakKeystream::kSize - k;
        if (run > count) run = count;
        xorKeyRun(out, in, key + k, run);
        in += run;
        out += run;
        count -= run;
        k = 0;
    }
}
