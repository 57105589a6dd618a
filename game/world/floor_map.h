#pragma once
// A location's floor map: triangles in file order, kept until the location unloads.
// Nothing in the game reads them yet; the reader keeps them exactly as the file has them.
#include <cstdint>

#include "engine/core/vector_math.h"

namespace zephra::filesystem {
class BoundedReader;
}

struct FloorTriangle {
    Vec3 corners[3];
};

class FloorMap {
public:
    // The most triangles a file may give (36 MB); a larger count empties the map.
    static constexpr uint32_t kMaxTriangles = 1000000;
    static constexpr uint8_t kMagic[4] = {0x00, 0x66, 0x6C, 0x72};
    static constexpr uint8_t kVersion = 1;

    enum class ReadResult {
        Kept,     // not a floor map of version 1: the map is as it was
        Read,     // the map holds the file's triangles
        Emptied,  // the count could not be stored: the map is empty
    };

    FloorMap() = default;
    ~FloorMap() { clear(); }
    FloorMap(const FloorMap&) = delete;
    FloorMap& operator=(const FloorMap&) = delete;

    // From the reader's position: magic, version, count, then the triangles; corners a
    // short file does not supply stay 0.
    ReadResult read(zephra::filesystem::BoundedReader& in);
    void clear();

    const FloorTriangle* triangles() const { return triangles_; }
    uint32_t count() const { return count_; }

private:
    FloorTriangle* triangles_ = nullptr;
    uint32_t count_ = 0;
};
