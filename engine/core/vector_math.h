#pragma once
#include <cstdint>

// Single-precision vectors, quaternions and matrices. Matrices are row-major with the
// row-vector convention: a point is multiplied from the left, so the translation is the
// last row (elements 12, 13, 14 of a Mat4, 6 and 7 of a Mat3). Vectors start as zero,
// quaternions and matrices as the identity.

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float& operator()(int row, int column) { return m[row * 3 + column]; }
    float operator()(int row, int column) const { return m[row * 3 + column]; }
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& operator()(int row, int column) { return m[row * 4 + column]; }
    float operator()(int row, int column) const { return m[row * 4 + column]; }
};

struct Bounds2D {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline float Vec2Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Vec3Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float QuatDot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Multiplied by 1 / FastSqrt(length²); a zero vector stays zero.
Vec2 Vec2Normalize(Vec2 v);
Vec3 Vec3Normalize(Vec3 v);
Quat QuatNormalize(const Quat& q);

Vec3 Vec3Cross(Vec3 a, Vec3 b);
bool Vec3NearlyEqual(Vec3 a, Vec3 b, float eps);
bool Vec4NearlyEqual(const Vec4& a, const Vec4& b, float eps);
bool Vec4NearlyEqual(const Quat& a, const Quat& b, float eps);

// v times the upper 3 x 3 part of m.
Vec3 Vec3TransformNormal(Vec3 v, const Mat4& m);
// v times m plus its translation row, without the division by w.
Vec3 Vec3TransformCoord(Vec3 v, const Mat4& m);
// In place about the y axis: x' = x cos - z sin, z' = x sin + z cos.
void Vec3RotateY(Vec3* v, float angle);

// a at t <= epsilon, b at t >= 1, linear in between.
Vec2 Lerp2D(Vec2 a, Vec2 b, float t);
Vec3 Vec3Lerp(Vec3 a, Vec3 b, float t);
Bounds2D AabbExtend2D(const Bounds2D& bounds, Vec2 point);

Mat3 Mat3Multiply(const Mat3& a, const Mat3& b);
float Mat3Determinant(const Mat3& m);
// The inverse by cofactors; a zero determinant gives the identity and false.
bool Mat3Inverse(const Mat3& m, Mat3* out);
Mat3 Mat3Rotation(float angle);

Mat4 Mat4Multiply(const Mat4& a, const Mat4& b);
void Mat4Transpose(Mat4* m);
// The general inverse by cofactors; a zero determinant gives the identity (and false
// through invertible when asked).
Mat4 Mat4Inverse(const Mat4& m, bool* invertible = nullptr);
Mat4 Mat4FromQuat(const Quat& q);
Mat4 Mat4RotationAxis(Vec3 axis, float angle);
Mat4 Mat4RotationY(float angle);
Mat4 Mat4RotationZ(float angle);

// The Hamilton product a ⊗ b.
Quat QuatMultiply(const Quat& a, const Quat& b);
// From angles about x, y and z in radians, in the engine's own sign convention.
Quat QuatFromEuler(float ax, float ay, float az);
Quat QuatFromMat4(const Mat4& m);
// Along the shorter arc; not normalised.
Quat QuatSlerp(const Quat& a, const Quat& b, float t);
