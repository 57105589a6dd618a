/*
 * Reads a floor map so that a wrong header leaves the old triangles alone, while a valid header
 * replaces them or, if the new ones can't be stored, leaves none.
 */
#include "game/world/floor_map.h"

#include <cstring>
#include <new>

#include "engine/filesystem/bounded_reader.h"

FloorMap::ReadResult FloorMap::read(zephra::filesystem::BoundedReader& in) {
    uint8_t magic[4] = {};
    in.readBytes(magic, sizeof magic);
    const uint8_t version = in.u8();
    const uint32_t n = in.u32();
    // A header the file does not hold whole is no floor map at all.
    if (!in.ok() || std::memcmp(magic, kMagic, sizeof magic) != 0 || version != kVersion) return ReadResult::Kept;
    clear();
    if (n == 0) return ReadResult::Read;
    if (n > kMaxTriangles) return ReadResult::Emptied;
    FloorTriangle* triangles = new (std::nothrow) FloorTriangle[n];
    if (!triangles) return ReadResult::Emptied;
    // Stops as soon as the reader fails, so a short file with a huge count doesn't run through all
    // its triangles; count_ still becomes n.
    for (uint32_t t = 0; t < n && in.ok(); ++t)
        for (Vec3& corner : triangles[t].corners) {
            corner.x = in.f32();
            corner.y = in.f32();
            corner.z = in.f32();
        }
    triangles_ = triangles;
    count_ = n;
    return ReadResult::Read;
}

void FloorMap::clear() {
    delete[] triangles_;
    triangles_ = nullptr;
    count_ = 0;
}
