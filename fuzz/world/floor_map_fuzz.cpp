// Any bytes as a floor-map file over a map that already holds triangles: a map that is not
// version 1 stays as it was; one that is holds the file's count or, past the cap, nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/filesystem/bounded_reader.h"
#include "game/world/floor_map.h"
#include "tests/fixtures/floor_map_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string square = fixtures::writeFloorMap(fixtures::squareFloorMap());
    FloorMap map;
    zephra::filesystem::BoundedReader first(square.data(), square.size());
    if (map.read(first) != FloorMap::ReadResult::Read || map.count() != 2) std::abort();

    zephra::filesystem::BoundedReader in(data, size);
    const FloorMap::ReadResult result = map.read(in);
    uint32_t count = 0;
    if (size >= 9) std::memcpy(&count, data + 5, sizeof count);
    switch (result) {
    case FloorMap::ReadResult::Kept:
        if (map.count() != 2) std::abort();
        break;
    case FloorMap::ReadResult::Emptied:
        if (map.count() != 0 || map.triangles() || count <= FloorMap::kMaxTriangles) std::abort();
        break;
    case FloorMap::ReadResult::Read:
        if (map.count() != count || count > FloorMap::kMaxTriangles) std::abort();
        if (count && !map.triangles()) std::abort();
        // The last corner: read from the file when it reaches that far, else 0.
        if (count) {
            const float z = map.triangles()[count - 1].corners[2].z;
            const uint64_t end = 9 + uint64_t(count) * 36;
            float want = 0.0f;
            if (end <= size) std::memcpy(&want, data + end - 4, sizeof want);
            if (std::memcmp(&z, &want, sizeof z) != 0) std::abort();
        }
        break;
    }
    return 0;
}
