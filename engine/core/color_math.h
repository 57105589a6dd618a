#pragma once
#include <cstdint>

// 32-bit colours of four 8-bit channels (ARGB as the device takes them).

// Per channel ((a + 1)(b + 1) - 1) >> 8: white leaves a colour as it is, black gives black.
uint32_t ColorModulate(uint32_t a, uint32_t b);
// a at t <= 0, b at t >= 1, else per channel truncate(a (1 - t) + b t).
uint32_t ColorLerp(uint32_t a, uint32_t b, float t);
