#pragma once
#include <cstdint>

constexpr float kPi = 3.14159265358979323846f;
constexpr float kFloatEpsilon = 1.1920929e-7f;

// Approximate square root and inverse square root on the float's bits with one
// refinement step (constants 1.47 and 0.47): exact at 1 and 4, a little off elsewhere.
// Every normalisation uses them; they are meant for positive input (0 gives 0 here).
float FastSqrt(float x);
float FastInvSqrt(float x);

float Sin(float angle);
float Cos(float angle);
void SinCos(float angle, float* sine, float* cosine);
float Tan(float angle);
// The angle of (x, y) in (-pi, pi].
float Atan2(float y, float x);
// log2(x) x 0.30103.
float Log10(float x);

// A wide value brought into the int32 range: saturated at its ends. Positions read from data
// may sit at those ends, so sums of them are taken wide and brought back with it.
inline int32_t SaturatedInt32(int64_t value) {
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}
