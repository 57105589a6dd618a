#pragma once
// The vector and matrix layouts the device reads: Vec3 {x, y, z}; Mat4 row-major, row-vector
// convention, translation in elements 12 to 14.
namespace zephra::video {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return Mat4{}; }
};

}  // namespace zephra::video
