#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/color_math.h"
#include "engine/core/float_curve.h"
#include "engine/core/random.h"
#include "engine/core/ray_tests.h"
#include "engine/core/scalar_math.h"
#include "engine/core/vector_math.h"

namespace {
void expectMat4Near(const Mat4& a, const Mat4& b, float eps) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}
Quat unit(Quat q) {
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}
void expectQuatNear(const Quat& a, const Quat& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}
}  // namespace

TEST(FastSqrt, BitExactValues) {
    // The expected values follow the bit trick and the 1.47 / 0.47 step exactly.
    struct Case {
        float x, root, inverse;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f},
        {4.0f, 2.0f, 0.5f},
        {2.0f, 0x1.6970a4p+0f, 0.7059375047683716f},
        {0.01f, 0x1.9728bap-4f, 9.940407752990723f},  // negative first estimate, repaired by |y|
        {100.0f, 0x1.3ee0ccp+3f, 0.09964941442012787f},
        {0.3f, 0x1.187492p-1f, 1.8258811235427856f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FastSqrt(c.x), c.root) << c.x;
        EXPECT_EQ(FastInvSqrt(c.x), c.inverse) << c.x;
    }
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
}

TEST(ScalarMath, TrigAndLog) {
    for (float a : {-7.0f, -2.0f, -0.3f, 0.0f, 0.2f, 0.7f, 1.2f, 2.0f, 3.0f, 5.5f, 9.0f})
        EXPECT_NEAR(Tan(a), std::tan(a), 1e-4f * (1.0f + std::fabs(std::tan(a)))) << a;
    EXPECT_EQ(Atan2(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Atan2(0.0f, -1.0f), kPi);
    EXPECT_EQ(Atan2(-0.0f, -1.0f), kPi);  // (-pi, pi]: never -pi
    for (float y : {-3.0f, -1.0f, -0.5f, 0.5f, 1.0f, 3.0f})
        for (float x : {-2.0f, -1.0f, -0.25f, 0.0f, 0.25f, 1.0f, 2.0f})
            EXPECT_NEAR(Atan2(y, x), std::atan2(y, x), 2e-6f) << y << "," << x;
    EXPECT_NEAR(Log10(1000.0f), 2.99999f, 1e-4f);
    EXPECT_EQ(Log10(1024.0f), 10.0f * 0.30103f);  // log2 of a power of two is exact
    float s = 0, c = 0;
    SinCos(0.5f, &s, &c);
    EXPECT_EQ(s, Sin(0.5f));
    EXPECT_EQ(c, Cos(0.5f));
}

TEST(VectorMath, NormalizeLerpAndTransforms) {
    Vec3 n = Vec3Normalize({0, 0, 4});
    EXPECT_EQ(n.z, 1.0f);  // FastSqrt(16) goes through the approximation
    EXPECT_NEAR(Vec3Dot(Vec3Normalize({1, 2, 3}), Vec3Normalize({1, 2, 3})), 1.0f, 0.02f);
    // A zero vector stays zero instead of turning into NaN.
    EXPECT_EQ(Vec3Normalize({0, 0, 0}), (Vec3{0, 0, 0}));
    EXPECT_EQ(Vec2Normalize({0, 0}), (Vec2{0, 0}));
    Quat zq = QuatNormalize(Quat{0, 0, 0, 0});
    EXPECT_EQ(zq.w, 0.0f);

    Vec2 a{1, 2}, b{5, 10};
    EXPECT_EQ(Lerp2D(a, b, 1e-8f), a);
    EXPECT_EQ(Lerp2D(a, b, 1.5f), b);
    EXPECT_EQ(Lerp2D(a, b, 0.25f), (Vec2{2, 4}));
    EXPECT_EQ(Vec3Lerp({0, 0, 0}, {4, 8, 12}, 0.5f), (Vec3{2, 4, 6}));

    Mat4 m = Mat4RotationZ(kPi / 2);
    m.m[12] = 10;
    m.m[13] = 20;
    m.m[14] = 30;
    EXPECT_TRUE(Vec3NearlyEqual(Vec3TransformNormal({1, 0, 0}, m), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(Vec3NearlyEqual(Vec3TransformCoord({1, 0, 0}, m), {10, 21, 30}, 1e-5f));
    Vec3 v{1, 5, 0};
    Vec3RotateY(&v, kPi / 2);
    EXPECT_TRUE(Vec3NearlyEqual(v, {0, 5, 1}, 1e-6f));
    EXPECT_TRUE(Vec3NearlyEqual(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, 0));

    Bounds2D box{0, 0, 1, 1};
    box = AabbExtend2D(box, {-2, 3});
    EXPECT_EQ(box.minX, -2);
    EXPECT_EQ(box.maxY, 3);
    EXPECT_EQ(box.maxX, 1);
}

TEST(VectorMath, Colors) {
    for (uint32_t c : {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x80FF0001u}) {
        EXPECT_EQ(ColorModulate(0xFFFFFFFFu, c), c);
        EXPECT_EQ(ColorModulate(c, 0), 0u);
    }
    EXPECT_EQ(ColorModulate(0x80808080u, 0x80808080u), 0x41414141u);  // (129 x 129 - 1) >> 8
    EXPECT_EQ(ColorLerp(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x7F7F7F7Fu);
    EXPECT_EQ(ColorLerp(0x11223344u, 0xFFFFFFFFu, -1.0f), 0x11223344u);
    EXPECT_EQ(ColorLerp(0x11223344u, 0xAABBCCDDu, 1.0f), 0xAABBCCDDu);
}

TEST(MatrixMath, InversesRoundTrip) {
    Mat4 m = Mat4Multiply(Mat4RotationAxis({1, 2, 3}, 0.7f), Mat4RotationY(-1.1f));
    m.m[0] *= 2.0f;
    m.m[12] = 3;
    m.m[13] = -4;
    m.m[14] = 5;
    bool invertible = false;
    Mat4 inv = Mat4Inverse(m, &invertible);
    EXPECT_TRUE(invertible);
    expectMat4Near(Mat4Multiply(m, inv), Mat4{}, 1e-5f);
    expectMat4Near(Mat4Multiply(inv, m), Mat4{}, 1e-5f);

    Mat4 singular;
    singular.m[5] = 0;
    expectMat4Near(Mat4Inverse(singular, &invertible), Mat4{}, 0);
    EXPECT_FALSE(invertible);

    Mat3 r = Mat3Rotation(0.4f);
    r.m[6] = 7;
    r.m[7] = -2;
    r.m[0] *= 3;
    r.m[1] *= 3;
    Mat3 ri;
    EXPECT_TRUE(Mat3Inverse(r, &ri));
    Mat3 id = Mat3Multiply(r, ri);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(id.m[i], Mat3{}.m[i], 1e-5f);
    EXPECT_NEAR(Mat3Determinant(r), 3.0f, 1e-5f);
    Mat3 zero;
    zero.m[0] = zero.m[4] = zero.m[8] = 0;
    Mat3 zi = r;
    EXPECT_FALSE(Mat3Inverse(zero, &zi));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(zi.m[i], Mat3{}.m[i]);

    Mat4 t = m;
    Mat4Transpose(&t);
    EXPECT_EQ(t.m[3], m.m[12]);
    EXPECT_EQ(t.m[1], m.m[4]);
    Mat3 rot = Mat3Rotation(kPi / 2);
    EXPECT_NEAR(rot.m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(rot.m[3], -1.0f, 1e-6f);
}

TEST(QuatMath, MatrixRoundTripsAndSlerp) {
    // Every branch of QuatFromMat4: positive trace and each largest diagonal element.
    const Quat qs[] = {
        unit({0.1f, 0.2f, 0.3f, 0.9f}),
        unit({0.9f, 0.2f, 0.1f, 0.1f}),
        unit({0.1f, -0.9f, 0.2f, 0.1f}),
        unit({0.2f, 0.1f, 0.9f, -0.1f}),
    };
    for (const Quat& q : qs) {
        Quat back = QuatFromMat4(Mat4FromQuat(q));
        // The same rotation, up to sign and the approximate square root.
        if (QuatDot(back, q) < 0) back = {-back.x, -back.y, -back.z, -back.w};
        expectQuatNear(back, q, 0.02f);
        expectMat4Near(Mat4FromQuat(unit(back)), Mat4FromQuat(q), 0.01f);
    }
    // The product follows the Hamilton rule: i j = k.
    Quat k = QuatMultiply({1, 0, 0, 0}, {0, 1, 0, 0});
    expectQuatNear(k, {0, 0, 1, 0}, 0);
    // The matrix product and the quaternion product agree.
    Mat4 ab = Mat4Multiply(Mat4FromQuat(qs[1]), Mat4FromQuat(qs[2]));
    expectMat4Near(Mat4FromQuat(QuatMultiply(qs[2], qs[1])), ab, 1e-5f);

    // The engine's own Euler convention.
    Quat e = QuatFromEuler(0.3f, -0.4f, 0.5f);
    float cx = std::cos(0.15f), sx = std::sin(0.15f), cy = std::cos(-0.2f), sy = std::sin(-0.2f);
    float cz = std::cos(0.25f), sz = std::sin(0.25f);
    expectQuatNear(e, {cx * sy * sz - sx * cy * cz, -(cx * sy * cz + sx * cy * sz), sx * sy * cz - cx * cy * sz,
                       sx * sy * sz + cx * cy * cz},
                   1e-6f);
    expectQuatNear(QuatFromEuler(kPi / 2, 0, 0), {-std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)}, 1e-6f);

    const Quat& q = qs[0];
    Quat minusQ{-q.x, -q.y, -q.z, -q.w};
    expectQuatNear(QuatSlerp(q, minusQ, 0.5f), q, 1e-6f);
    expectQuatNear(QuatSlerp(q, qs[1], 0.0f), q, 0);
    expectQuatNear(QuatSlerp(q, qs[1], 1.0f), qs[1], 0);
    Quat half = QuatSlerp({0, 0, 0, 1}, unit({0, 0, 1, 1}), 0.5f);
    expectQuatNear(half, {0, 0, std::sin(kPi / 8), std::cos(kPi / 8)}, 0.01f);
}

TEST(Curves, FloatCurve) {
    FloatCurve curve;
    EXPECT_EQ(curve.evaluate(3.0f), 0.0f);
    const float xs[] = {0, 1}, ys[] = {0, 10};
    curve.build(2, xs, ys);
    EXPECT_EQ(curve.evaluate(0.5f), 5.0f);
    EXPECT_EQ(curve.evaluate(2.0f), 20.0f);
    EXPECT_EQ(curve.evaluate(-1.0f), -10.0f);

    const float xs4[] = {0, 1, 3, 4}, ys4[] = {0, 2, 2, -2};
    curve.build(4, xs4, ys4);
    EXPECT_EQ(curve.evaluate(2.0f), 2.0f);
    EXPECT_EQ(curve.evaluate(3.5f), 0.0f);
    EXPECT_EQ(curve.evaluate(5.0f), -6.0f);
    FloatCurve copy = curve;
    curve.clear();
    EXPECT_EQ(curve.evaluate(2.0f), 0.0f);
    EXPECT_EQ(copy.evaluate(0.5f), 1.0f);

    const float one[] = {2};
    curve.build(1, one, ys);
    EXPECT_EQ(curve.evaluate(100.0f), 0.0f);
}

TEST(Curves, NaturalSpline) {
    CubicSpline spline;
    EXPECT_EQ(spline.evaluate(1.0f), 0.0f);
    const float xs[] = {0, 1, 2}, ys[] = {0, 1, 0};
    spline.build(xs, ys, 3);
    EXPECT_EQ(spline.evaluate(1.0f), 1.0f);
    EXPECT_EQ(spline.evaluate(0.0f), 0.0f);
    EXPECT_NEAR(spline.evaluate(2.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(spline.evaluate(0.5f), 0.6875f, 1e-6f);
    for (float d : {0.1f, 0.25f, 0.5f, 0.9f, 1.5f}) EXPECT_NEAR(spline.evaluate(1 - d), spline.evaluate(1 + d), 1e-5f) << d;
    EXPECT_EQ(spline.nodes()[1].c, -3.0f);
    EXPECT_EQ(spline.nodes()[0].c, 0.0f);
    EXPECT_EQ(spline.nodes()[2].c, 0.0f);
    // Beyond the ends the end polynomials go on.
    EXPECT_NEAR(spline.evaluate(-0.5f), spline.evaluate(2.5f), 1e-5f);

    const float lx[] = {0, 2}, ly[] = {1, 5};
    spline.build(lx, ly, 2);
    EXPECT_EQ(spline.evaluate(1.0f), 3.0f);
}

TEST(RayTests, BoxHitsMissesAndInside) {
    Aabb box{{-1, -1, -1}, 0, {1, 1, 1}, 0};
    struct Case {
        Vec3 origin, direction;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, 4.0f},     // straight at a face
        {{0, 0, 0}, {0, 0, 1}, 0.0f},      // from inside
        {{1, 1, 1}, {1, 0, 0}, 0.0f},      // on a corner counts as inside
        {{0, 0, -5}, {0, 0, -1}, -1.0f},   // pointing away
        {{3, 0, -5}, {0, 0, 1}, -1.0f},    // passing beside
        {{1, 1, -4}, {0, 0, 1}, FastSqrt(9.0f)},  // along an edge; distances go through FastSqrt
        {{-5, 0, 0}, {0, 1, 0}, -1.0f},    // parallel to the face it is outside of
        {{-2, -2, 0}, {1, 1, 0}, 1.4118750095367432f},  // into the edge x = y = -1; FastSqrt(2)
    };
    for (const Case& c : cases) {
        Ray ray{c.origin, 0, c.direction, 0};
        EXPECT_EQ(RayAabb(ray, box), c.expected) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
    }
}

TEST(RayTests, OneSidedTriangle) {
    const Vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    struct Case {
        Vec3 origin, direction;
        float expected;
    };
    // The front face looks towards +z here: det = e1 . (d x e2) > 0 for d = -z.
    const Case cases[] = {
        {{0.25f, 0.25f, 2}, {0, 0, -1}, 2.0f},
        {{0.25f, 0.25f, -2}, {0, 0, 1}, -1.0f},  // from behind
        {{0.0f, 0.5f, 1}, {0, 0, -1}, 1.0f},     // on the edge u = 0
        {{0.5f, 0.5f, 1}, {0, 0, -1}, 1.0f},     // on the edge u + v = det
        {{0.0f, 0.0f, 1}, {0, 0, -1}, 1.0f},     // on a corner
        {{0.6f, 0.6f, 1}, {0, 0, -1}, -1.0f},    // beside
        {{0.25f, 0.25f, -1}, {0, 0, -1}, -1.0f}, // the plane lies behind the origin
        {{0.25f, 0.25f, 1}, {1, 0, 0}, -1.0f},   // parallel
    };
    for (const Case& c : cases) {
        Ray ray{c.origin, 0, c.direction, 0};
        Vec3 hit{9, 9, 9};
        float t = RayTriangleOneSided(p0, p1, p2, ray, &hit);
        EXPECT_EQ(t, c.expected) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (t > 0) {
            EXPECT_TRUE(Vec3NearlyEqual(hit, c.origin + c.direction * t, 0));
        }
    }
}

TEST(Random, SequencesAfterAKnownSeed) {
    setRandomSeed(12345);
    EXPECT_EQ(randomFloat(), 0.44617509841918945f);
    EXPECT_EQ(randomFloat(), 0.4724982976913452f);
    EXPECT_EQ(randomFloat(), 0.09576678276062012f);
    EXPECT_EQ(randomSeed(), 0x8b0c4216u);

    setRandomSeed(12345);
    const int expected[] = {52, 64, 63, 25};
    for (int e : expected) EXPECT_EQ(randomInt(100), e);

    // Both draws advance one seed.
    setRandomSeed(7);
    randomInt(10);
    float mixed = randomFloat();
    setRandomSeed(randomStep(7));
    EXPECT_EQ(randomFloat(), mixed);

    // randomInt(0) gives 0 instead of dividing by zero, and still advances the seed.
    setRandomSeed(99);
    EXPECT_EQ(randomInt(0), 0);
    EXPECT_EQ(randomSeed(), randomStep(99));

    setRandomSeed(0xFFFFFFFFu);
    for (int i = 0; i < 20000; ++i) {
        EXPECT_EQ(randomInt(1), 0);
        float f = randomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

namespace {
// The seed whose randomFloat step lands on the given seed (the step is invertible: its
// multiplier is odd, so it has an inverse modulo 2^32).
uint32_t seedBefore(uint32_t next) {
    uint32_t inverse = 1664525u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 1664525u * inverse;
    return (next - 1013904223u) * inverse;
}
}  // namespace

TEST(Random, FloatDrawsCoverZeroToJustBelowOne) {
    // The extreme mantissas the step can reach: the range is [0, 1), 1 itself never drawn.
    const struct {
        uint32_t nextSeed;
        float expected;
    } cases[] = {
        {0x007FFFFFu, 1.0f - 0x1p-23f},
        {0xFFFFFFFFu, 1.0f - 0x1p-23f},  // the bits above the mantissa do not reach the result
        {0x00800000u, 0.0f},
        {0x00000001u, 0x1p-23f},
        {0x00400000u, 0.5f},
    };
    for (const auto& c : cases) {
        setRandomSeed(seedBefore(c.nextSeed));
        EXPECT_EQ(randomFloat(), c.expected) << std::hex << c.nextSeed;
        EXPECT_EQ(randomSeed(), c.nextSeed);
    }
}
