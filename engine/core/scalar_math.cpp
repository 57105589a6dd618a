/*
 * Provides square roots from a bit estimate, and angle functions over the standard library. Tan
 * and Atan2 first fold their input into a small range, then undo the fold by sign or offset.
 * Angles are in radians.
 */
#include "engine/core/scalar_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float refinedInvSqrt(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // The difference is taken as signed and shifted arithmetically; below 0.25 the first
    // estimate comes out negative, which the absolute value at the end repairs.
    int32_t i = static_cast<int32_t>(0xBE800000u - bits) >> 1;
    float y;
    std::memcpy(&y, &i, sizeof y);
    // For x = 4 the estimate is already 0.5 and this step keeps it: 0.5 * (1.47 - 0.47 * 4 * 0.25)
    // = 0.5.
    y = y * (1.47f - 0.47f * x * y * y);
    return std::fabs(y);
}

}  // namespace

float FastSqrt(float x) {
    return x * refinedInvSqrt(x);
}

float FastInvSqrt(float x) {
    return refinedInvSqrt(x);
}

float Sin(float angle) {
    return std::sin(angle);
}

float Cos(float angle) {
    return std::cos(angle);
}

void SinCos(float angle, float* sine, float* cosine) {
    if (sine) *sine = std::sin(angle);
    if (cosine) *cosine = std::cos(angle);
}

float Tan(float angle) {
    angle -= std::floor(angle / kPi) * kPi;  // into [0, pi)
    float sign = 1.0f;
    if (angle > kPi / 2) {
        angle = kPi - angle;
        sign = -1.0f;
    }
    // Above pi/4 the identity tan(a) = 1 / tan(pi/2 - a) keeps the argument small.
    float t = angle > kPi / 4 ? 1.0f / std::tan(kPi / 2 - angle) : std::tan(angle);
    return sign * t;
}

float Atan2(float y, float x) {
    if (y == 0.0f) return x >= 0.0f ? 0.0f : kPi;
    float ax = std::fabs(x), ay = std::fabs(y);
    // The smaller side goes over the larger: y = 1, x = -1 gives pi/4 here and 3 pi/4 after the
    // mirroring below.
    float a = ax > ay ? std::atan2(ay, ax) : kPi / 2 - std::atan2(ax, ay);
    if (x < 0.0f) a = kPi - a;
    return y < 0.0f ? -a : a;
}

float Log10(float x) {
    return std::log2(x) * 0.30103f;
}
