/*
 * Builds and combines the vectors, quaternions and matrices of the header as pure computations: no
 * state is kept, and results come back by value except where a function works in place or through
 * an out pointer. Rotations can go from Euler angles or a matrix to a quaternion, be joined or
 * interpolated there, and return to a matrix through Mat4FromQuat. The quaternion conversions
 * assume pure rotations, so callers normalise first where scale or drift may have crept in. Angles
 * pass through SinCos, square roots through FastSqrt.
 */
#include "engine/core/vector_math.h"

#include "engine/core/scalar_math.h"

Vec2 Vec2Normalize(Vec2 v) {
    float sq = v.x * v.x + v.y * v.y;
    // Guards the division below. Components so small that their squares underflow to 0 also come
    // back unscaled.
    if (sq == 0.0f) return v;
    float inv = 1.0f / FastSqrt(sq);
    return {v.x * inv, v.y * inv};
}

Vec3 Vec3Normalize(Vec3 v) {
    float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (sq == 0.0f) return v;
    float inv = 1.0f / FastSqrt(sq);
    return {v.x * inv, v.y * inv, v.z * inv};
}

Quat QuatNormalize(const Quat& q) {
    float sq = QuatDot(q, q);
    if (sq == 0.0f) return q;
    float inv = 1.0f / FastSqrt(sq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Vec3 Vec3Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

namespace {
// Tests the difference from both sides instead of taking an absolute value. A NaN fails both
// comparisons, so it is near nothing, not even itself.
bool near(float a, float b, float eps) {
    float d = a - b;
    return d <= eps && -d <= eps;
}
}  // namespace

bool Vec3NearlyEqual(Vec3 a, Vec3 b, float eps) {
    return near(a.x, b.x, eps) && near(a.y, b.y, eps) && near(a.z, b.z, eps);
}

bool Vec4NearlyEqual(const Vec4& a, const Vec4& b, float eps) {
    return near(a.x, b.x, eps) && near(a.y, b.y, eps) && near(a.z, b.z, eps) && near(a.w, b.w, eps);
}

bool Vec4NearlyEqual(const Quat& a, const Quat& b, float eps) {
    return Vec4NearlyEqual(Vec4{a.x, a.y, a.z, a.w}, Vec4{b.x, b.y, b.z, b.w}, eps);
}

Vec3 Vec3TransformNormal(Vec3 v, const Mat4& m) {
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
}

// For points; directions go through Vec3TransformNormal, which must not pick up the translation.
Vec3 Vec3TransformCoord(Vec3 v, const Mat4& m) {
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + m.m[12], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + m.m[13],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + m.m[14]};
}

void Vec3RotateY(Vec3* v, float angle) {
    float s, c;
    SinCos(angle, &s, &c);
    // Both old values are needed for both results, so they are copied before v is written. A
    // quarter turn takes (1, 0, 0) to (0, 0, 1), the opposite way from Mat4RotationY.
    float x = v->x, z = v->z;
    v->x = x * c - z * s;
    v->z = x * s + z * c;
}

Vec2 Lerp2D(Vec2 a, Vec2 b, float t) {
    // The ends return the inputs exactly, free of rounding, and t outside 0 to 1 is clamped rather
    // than extrapolated.
    if (t <= kFloatEpsilon) return a;
    if (t >= 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vec3 Vec3Lerp(Vec3 a, Vec3 b, float t) {
    if (t <= kFloatEpsilon) return a;
    if (t >= 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Bounds2D AabbExtend2D(const Bounds2D& bounds, Vec2 point) {
    // A default Bounds2D is the single point (0, 0), so growing one always keeps the origin
    // inside. Start from the first point to get tight bounds.
    Bounds2D b = bounds;
    if (point.x < b.minX) b.minX = point.x;
    if (point.y < b.minY) b.minY = point.y;
    if (point.x > b.maxX) b.maxX = point.x;
    if (point.y > b.maxY) b.maxY = point.y;
    return b;
}

Mat3 Mat3Multiply(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
    return r;
}

float Mat3Determinant(const Mat3& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Each entry is the cofactor of the mirrored position divided by the determinant: for the diagonal
// (2, 4, 1), det is 8 and r(0, 0) is 4 / 8 = 0.5. The result is built in r, so out may point to m
// itself.
bool Mat3Inverse(const Mat3& m, Mat3* out) {
    float det = Mat3Determinant(m);
    if (det == 0.0f) {
        *out = Mat3{};
        return false;
    }
    float inv = 1.0f / det;
    Mat3 r;
    r(0, 0) = (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) * inv;
    r(0, 1) = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) * inv;
    r(0, 2) = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * inv;
    r(1, 0) = (m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2)) * inv;
    r(1, 1) = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * inv;
    r(1, 2) = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) * inv;
    r(2, 0) = (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)) * inv;
    r(2, 1) = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) * inv;
    r(2, 2) = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * inv;
    *out = r;
    return true;
}

Mat3 Mat3Rotation(float angle) {
    float s, c;
    SinCos(angle, &s, &c);
    Mat3 r;
    // Entries not set here keep their identity values. A quarter turn takes (1, 0) to (0, 1).
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

Mat4 Mat4Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    return r;
}

void Mat4Transpose(Mat4* m) {
    // Only the pairs above the diagonal are visited; a full loop would swap each pair twice and
    // leave the matrix as it was.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            float t = (*m)(i, j);
            (*m)(i, j) = (*m)(j, i);
            (*m)(j, i) = t;
        }
}

Mat4 Mat4Inverse(const Mat4& mat, bool* invertible) {
    const float* m = mat.m;
    float inv[16];
    // inv collects the transposed cofactors, still unscaled. Index 4 of inv therefore belongs to
    // element 1 of m, and the signs alternate like a chessboard.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row, reusing the cofactors already in the first column of inv.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (invertible) *invertible = det != 0.0f;
    if (det == 0.0f) return Mat4{};
    float s = 1.0f / det;
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * s;
    return r;
}

// Expects a unit quaternion, as the formula does not divide by its length. A quarter turn about z,
// (0, 0, 0.707, 0.707), gives m[0] = 0 and m[1] = 1, the same as Mat4RotationZ.
Mat4 Mat4FromQuat(const Quat& q) {
    Mat4 r;
    r.m[0] = 1 - 2 * (q.y * q.y + q.z * q.z);
    r.m[1] = 2 * (q.x * q.y + q.z * q.w);
    r.m[2] = 2 * (q.x * q.z - q.y * q.w);
    r.m[4] = 2 * (q.x * q.y - q.z * q.w);
    r.m[5] = 1 - 2 * (q.x * q.x + q.z * q.z);
    r.m[6] = 2 * (q.y * q.z + q.x * q.w);
    r.m[8] = 2 * (q.x * q.z + q.y * q.w);
    r.m[9] = 2 * (q.y * q.z - q.x * q.w);
    r.m[10] = 1 - 2 * (q.x * q.x + q.y * q.y);
    return r;
}

Mat4 Mat4RotationAxis(Vec3 axis, float angle) {
    // The formula needs a unit axis. A zero axis stays zero and leaves only the cosine on the
    // diagonal, which is no rotation, so pass a real direction.
    Vec3 a = Vec3Normalize(axis);
    float s, c;
    SinCos(angle, &s, &c);
    float k = 1 - c;
    Mat4 r;
    r.m[0] = c + a.x * a.x * k;
    r.m[1] = a.x * a.y * k + a.z * s;
    r.m[2] = a.x * a.z * k - a.y * s;
    r.m[4] = a.x * a.y * k - a.z * s;
    r.m[5] = c + a.y * a.y * k;
    r.m[6] = a.y * a.z * k + a.x * s;
    r.m[8] = a.x * a.z * k + a.y * s;
    r.m[9] = a.y * a.z * k - a.x * s;
    r.m[10] = c + a.z * a.z * k;
    return r;
}

Mat4 Mat4RotationY(float angle) {
    float s, c;
    SinCos(angle, &s, &c);
    Mat4 r;
    r.m[0] = c;
    // Same signs as Mat4RotationAxis about (0, 1, 0).
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

Mat4 Mat4RotationZ(float angle) {
    float s, c;
    SinCos(angle, &s, &c);
    Mat4 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// Order matters: turned into a matrix, the product rotates by b first and then by a, the reverse
// of the argument order in Mat4Multiply.
Quat QuatMultiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Equals the product X ⊗ Y ⊗ Z of the three single-axis quaternions with negated angles, so z acts
// first and x last. With az alone at a quarter turn z is -0.707, which matches Mat4RotationZ of
// the negative angle.
Quat QuatFromEuler(float ax, float ay, float az) {
    float sx, cx, sy, cy, sz, cz;
    SinCos(ax * 0.5f, &sx, &cx);
    SinCos(ay * 0.5f, &sy, &cy);
    SinCos(az * 0.5f, &sz, &cz);
    return {cx * sy * sz - sx * cy * cz, -(cx * sy * cz + sx * cy * sz), sx * sy * cz - cx * cy * sz,
            sx * sy * sz + cx * cy * cz};
}

Quat QuatFromMat4(const Mat4& m) {
    float trace = m.m[0] + m.m[5] + m.m[10];
    Quat q;
    // For a rotation matrix trace + 1 is 4w², so s is 2w and the differences of mirrored entries,
    // each 4w times a component, are divided by 4w. The identity has trace 3, giving s = 2 and w =
    // 1.
    if (trace > 0.0f) {
        float s = FastSqrt(trace + 1.0f);
        q.w = s / 2;
        float f = 0.5f / s;
        q.x = (m.m[6] - m.m[9]) * f;
        q.y = (m.m[8] - m.m[2]) * f;
        q.z = (m.m[1] - m.m[4]) * f;
        return q;
    }
    // Here w may be near 0 and unfit as a divisor, so the largest of x, y and z is found from the
    // diagonal and solved first. A half turn about x has the diagonal (1, -1, -1): i is 0, s is 2,
    // x becomes 1 and w 0.
    int i = 0;
    if (m(1, 1) > m(0, 0)) i = 1;
    if (m(2, 2) > m(i, i)) i = 2;
    // The cyclic order of i, j and k keeps the sign of w right in the difference below.
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    float s = FastSqrt(m(i, i) - (m(j, j) + m(k, k)) + 1.0f);
    float v[3];
    v[i] = s / 2;
    float f = 0.5f / s;
    q.w = (m(j, k) - m(k, j)) * f;
    v[j] = (m(i, j) + m(j, i)) * f;
    v[k] = (m(i, k) + m(k, i)) * f;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

Quat QuatSlerp(const Quat& a, const Quat& bIn, float t) {
    if (t <= kFloatEpsilon) return a;
    if (t >= 1.0f) return bIn;
    if (Vec4NearlyEqual(bIn, a, kFloatEpsilon)) return bIn;
    Quat b = bIn;
    float cosine = QuatDot(a, b);
    // q and -q are the same rotation; flipping b when the dot product is negative picks the
    // shorter way round. At t >= 1 bIn was already returned with its own sign.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa, wb;
    // Dividing by the sine loses precision as the angle nears 0, so almost equal inputs use linear
    // weights. A cosine rounded above 1 also lands there, which keeps s2 positive here.
    if (1.0f - cosine > 1e-6f) {
        float s2 = 1.0f - cosine * cosine;
        float inv = FastInvSqrt(s2);
        // s2 * inv is the sine of the angle between the inputs. For a cosine of 0 and t = 0.5,
        // omega is a quarter turn and both weights are about 0.707.
        float omega = Atan2(s2 * inv, cosine);
        wa = inv * Sin((1.0f - t) * omega);
        wb = inv * Sin(t * omega);
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}
