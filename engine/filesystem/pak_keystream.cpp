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

// One run of the key without a wrap: out[i] = in[i] ^ key[i], four registers at a time.
template <typename V>
inline void xorRun(uint8_t* out, const uint8_t* in, const uint8_t* key, uint32_t run) {
    constexpr uint32_t kStep = 4 * sizeof(V);
    uint32_t i = 0;
    constexpr uint32_t w = sizeof(V);
    for (; i + kStep <= run; i += kStep) {
        V a0, a1, a2, a3, b0, b1, b2, b3;
        std::memcpy(&a0, in + i, w);
        std::memcpy(&a1, in + i + w, w);
        std::memcpy(&a2, in + i + 2 * w, w);
        std::memcpy(&a3, in + i + 3 * w, w);
        std::memcpy(&b0, key + i, w);
        std::memcpy(&b1, key + i + w, w);
        std::memcpy(&b2, key + i + 2 * w, w);
        std::memcpy(&b3, key + i + 3 * w, w);
        a0 ^= b0;
        a1 ^= b1;
        a2 ^= b2;
        a3 ^= b3;
        std::memcpy(out + i, &a0, w);
        std::memcpy(out + i + w, &a1, w);
        std::memcpy(out + i + 2 * w, &a2, w);
        std::memcpy(out + i + 3 * w, &a3, w);
    }
    for (; i + sizeof(V) <= run; i += sizeof(V)) {
        V a, b;
        std::memcpy(&a, in + i, sizeof(V));
        std::memcpy(&b, key + i, sizeof(V));
        a ^= b;
        std::memcpy(out + i, &a, sizeof(V));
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

namespace {

// The key repeats every 4096 bytes, so it is laid out once over a whole span plus one period:
// from any index k, the key for the next kSpan bytes lies in one unbroken run, and each span
// is a single wide XOR of two arrays with no split at the wraps.
constexpr uint32_t kSpan = 4096;

const uint8_t* laidOutKey() {
    static const struct LaidOut {
        uint8_t bytes[kSpan + PakKeystream::kSize];
        LaidOut() {
            const uint8_t* key = PakKeystream::table();
            for (uint32_t i = 0; i < sizeof bytes; ++i) bytes[i] = key[i & (PakKeystream::kSize - 1)];
        }
    } laidOut;
    return laidOut.bytes;
}

}  // namespace

void unscramblePakData(void* destination, const void* source, uint32_t count, uint32_t firstIndex) {
    static const RunFunction xorKeyRun = pickRunFunction();
    const uint8_t* key = laidOutKey();
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t k = firstIndex & (PakKeystream::kSize - 1);
    while (count) {
        const uint32_t run = count < kSpan ? count : kSpan;
        xorKeyRun(out, in, key + k, run);
        in += run;
        out += run;
        count -= run;
        k = (k + run) & (PakKeystream::kSize - 1);
    }
}
