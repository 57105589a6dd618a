#pragma once
#include <cstdint>

#include "engine/core/vector_math.h"

// A piecewise-linear curve through points ascending in x; beyond its ends the first and
// the last segments go on (no clamping).
class FloatCurve {
public:
    FloatCurve() = default;
    FloatCurve(const FloatCurve& other);
    FloatCurve& operator=(const FloatCurve& other);
    ~FloatCurve();

    void build(uint32_t count, const float* xs, const float* ys);
    float evaluate(float x) const;
    void clear();

    uint32_t count() const { return count_; }
    const Vec2* points() const { return points_; }

private:
    Vec2* points_ = nullptr;
    uint32_t count_ = 0;
};

// The natural cubic spline through points ascending in x.
class CubicSpline {
public:
    struct Node {
        float a = 0;  // value at x
        float b = 0;  // first derivative
        float c = 0;  // second derivative
        float d = 0;  // third derivative
        float x = 0;
    };

    CubicSpline() = default;
    CubicSpline(const CubicSpline& other);
    CubicSpline& operator=(const CubicSpline& other);
    ~CubicSpline();

    void build(const float* xs, const float* ys, uint32_t count);
    float evaluate(float x) const;
    void clear();

    uint32_t count() const { return count_; }
    const Node* nodes() const { return nodes_; }

private:
    Node* nodes_ = nullptr;
    uint32_t count_ = 0;
};
