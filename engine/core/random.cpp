/*
 * Keeps one seed that both kinds of draw advance, each by its own step.
 */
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

int randomInt(int n) {
    gSeed = randomStep(gSeed);
    if (n == 0) return 0;
    return static_cast<int>((gSeed >> 16) % static_cast<uint32_t>(n));
}

float randomFloat() {
    gSeed = gSeed * kFloatMultiplier + kFloatAddend;
    // The low 23 bits become the fraction of a float in [1, 2): 0x400000 gives 1.5, returned as
    // 0.5.
    uint32_t bits = (gSeed & 0x7FFFFFu) | 0x3F800000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f - 1.0f;
}
