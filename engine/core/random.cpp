#include "engine/core/random.h"

#include <cstring>

namespace {
uint32_t gSeed = 0;
}

void setRandomSeed(uint32_t seed) {
    gSeed = seed;
}

uint32_t randomSeed() {
    return gSeed;
}

uint32_t randomInt(uint32_t n) {
    gSeed = randomStep(gSeed);
    if (n == 0) return 0;
    return (gSeed >> 16) % n;
}

float randomFloat() {
    gSeed = gSeed * kFloatMultiplier + kFloatAddend;
    uint32_t bits = (gSeed & 0x7FFFFFu) | 0x3F800000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f - 1.0f;
}
