#pragma once
#include <cstdint>

// The one pseudo-random sequence every subsystem draws from; each draw advances the
// shared seed, so the sequence depends on the order of all draws.

// randomInt's linear congruential step. The package keystream is made by the same step
// from its own fixed seed, so archives and the game agree.
constexpr uint32_t kRandomMultiplier = 214013u;
constexpr uint32_t kRandomAddend = 2531011u;
constexpr uint32_t randomStep(uint32_t seed) {
    return seed * kRandomMultiplier + kRandomAddend;
}

// randomFloat's step, a separate multiplier and addend on the same seed.
constexpr uint32_t kFloatMultiplier = 1664525u;
constexpr uint32_t kFloatAddend = 1013904223u;

void setRandomSeed(uint32_t seed);
uint32_t randomSeed();
// 0..n-1, the modulo taken unsigned; 0 for n = 0 (the seed still advances).
int randomInt(int n);
// [0, 1).
float randomFloat();
