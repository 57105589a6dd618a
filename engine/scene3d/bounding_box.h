#pragma once
#include "engine/core/vector_math.h"

// An axis-aligned box; the empty box has min above max on every axis.
struct BoundingBox {
    static constexpr float kEmpty = 1e30f;

    Vec3 min{kEmpty, kEmpty, kEmpty};
    Vec3 max{-kEmpty, -kEmpty, -kEmpty};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void clear() { *this = BoundingBox{}; }
    void expand(Vec3 point);
    void corners(Vec3 out[8]) const;
    // The box around the eight transformed corners. An empty box stays empty, so a mesh
    // without a box never grows one that spans the world.
    BoundingBox transformed(const Mat4& matrix) const;
};
