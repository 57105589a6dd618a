/*
 * Tests a ray against a box or a triangle. The box test picks the one face plane the ray could
 * enter through and checks the hit point on the other two axes. The triangle test compares
 * coordinates still scaled by det and divides only for t.
 */
#include "engine/core/ray_tests.h"

#include "engine/core/scalar_math.h"

float RayAabb(const Ray& ray, const Aabb& box) {
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float dir[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    float candidate[3] = {0, 0, 0};
    bool outside[3] = {false, false, false};
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (origin[a] < lo[a]) {
            candidate[a] = lo[a];
            outside[a] = true;
            inside = false;
        } else if (origin[a] > hi[a]) {
            candidate[a] = hi[a];
            outside[a] = true;
            inside = false;
        }
    }
    if (inside) return 0.0f;

    float t[3];
    // -1 marks axes that cannot supply the entry face. Of the rest the largest t counts, since the
    // ray can be within the box only after crossing the last of these planes.
    for (int a = 0; a < 3; ++a) t[a] = (outside[a] && dir[a] != 0.0f) ? (candidate[a] - origin[a]) / dir[a] : -1.0f;
    int best = 0;
    if (t[1] > t[best]) best = 1;
    if (t[2] > t[best]) best = 2;
    if (t[best] < 0.0f) return -1.0f;

    float hit[3];
    for (int a = 0; a < 3; ++a) {
        if (a == best) {
            hit[a] = candidate[a];
            continue;
        }
        hit[a] = origin[a] + t[best] * dir[a];
        if (hit[a] < lo[a] || hit[a] > hi[a]) return -1.0f;
    }
    float dx = hit[0] - origin[0], dy = hit[1] - origin[1], dz = hit[2] - origin[2];
    // This is a length, not t: from 1 unit away with direction (2, 0, 0), t is 0.5 and the result
    // 1.
    return FastSqrt(dx * dx + dy * dy + dz * dz);
}

float RayTriangleOneSided(Vec3 p0, Vec3 p1, Vec3 p2, const Ray& ray, Vec3* hit) {
    Vec3 e1 = p1 - p0, e2 = p2 - p0;
    Vec3 p = Vec3Cross(ray.direction, e2);
    float det = Vec3Dot(e1, p);
    // det is positive only for a ray against the front normal. u and v below carry it as a factor,
    // hence their comparisons with det.
    if (det < kFloatEpsilon) return -1.0f;
    Vec3 s = ray.origin - p0;
    float u = Vec3Dot(s, p);
    if (u < 0.0f || u > det) return -1.0f;
    Vec3 q = Vec3Cross(s, e1);
    float v = Vec3Dot(ray.direction, q);
    if (v < 0.0f || u + v > det) return -1.0f;
    float t = Vec3Dot(e2, q) / det;
    if (t <= 0.0f) return -1.0f;
    if (hit) *hit = ray.origin + ray.direction * t;
    return t;
}
