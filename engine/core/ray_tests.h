#pragma once
#include "engine/core/vector_math.h"

struct Ray {
    Vec3 origin;
    float spare0 = 0;
    Vec3 direction;
    float spare1 = 0;
};

struct Aabb {
    Vec3 min;
    float spare0 = 0;
    Vec3 max;
    float spare1 = 0;
};

// Distance from the ray's origin to where it first meets the box: 0 from inside, -1
// for a miss. Faces, edges and corners count as the box.
float RayAabb(const Ray& ray, const Aabb& box);

// The ray parameter of the hit on the triangle's front face, or -1. The front is the side
// the normal (p1 - p0) x (p2 - p0) points to: a ray must travel against that normal. Back
// faces and rays parallel to the plane miss, edges count. The hit point is written when
// asked for.
float RayTriangleOneSided(Vec3 p0, Vec3 p1, Vec3 p2, const Ray& ray, Vec3* hit = nullptr);
