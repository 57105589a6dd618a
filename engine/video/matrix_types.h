#pragma once
// The vector and matrix layouts the device reads: Vec3 {x, y, z}; Mat4 row-major, row-vector
// convention, translation in elements 12 to 14, the identity when constructed. These match
// the engine's math types (engine/core/vector_math.h), which take their place once merged.
namespace zephra::video {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace zephra::video
