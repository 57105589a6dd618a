/*
 * Combines packed colours one byte at a time, treating alpha like the other channels.
 */
#include "engine/core/color_math.h"

namespace {
uint32_t clampChannel(int v) {
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
}  // namespace

uint32_t ColorModulate(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        // The added ones make 255 neutral: 255 with 128 gives 33023 >> 8 = 128, where a plain
        // product would give 127.
        out |= clampChannel(((ca + 1) * (cb + 1) - 1) >> 8) << shift;
    }
    return out;
}

uint32_t ColorLerp(uint32_t a, uint32_t b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        out |= clampChannel(static_cast<int>(ca * (1.0f - t) + cb * t)) << shift;
    }
    return out;
}
