/*
 * Grows a box point by point and, after a transform, rebuilds an axis-aligned box around its eight
 * moved corners.
 */
#include "engine/scene3d/bounding_box.h"

void BoundingBox::expand(Vec3 p) {
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
}

void BoundingBox::corners(Vec3 out[8]) const {
    // Bits 0, 1 and 2 of i choose max over min on x, y and z, so i = 5 gives max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i)
        out[i] = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
}

BoundingBox BoundingBox::transformed(const Mat4& matrix) const {
    BoundingBox box;
    if (empty()) return box;
    Vec3 c[8];
    corners(c);
    for (const Vec3& p : c) box.expand(Vec3TransformCoord(p, matrix));
    return box;
}
