// Floor-map files through the location: each case starts from a location that already
// holds the square floor, so "kept" and "emptied" can be told apart.
#include <gtest/gtest.h>

#include "tests/fixtures/floor_map_writer.h"
#include "tests/world/world_test_support.h"

namespace {

enum class After { Replaced, Kept, Emptied };

struct FloorCase {
    const char* what;
    std::string bytes;
    After after;
    uint32_t count;  // triangles after, when replaced
};

TEST_F(LocationFilesTest, FloorMapFiles) {
    fixtures::FloorMapFile good;
    good.triangles = {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, {{{-1, -2, -3}, {0.5f, 0, 0}, {0, 0, 0.25f}}},
                      {{{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}}};
    fixtures::FloorMapFile magic = good;
    // The explicit length keeps the closing zero byte, so the magic stays four bytes long and the
    // fields after it do not shift.
    magic.magic = std::string("flr\0", 4);
    fixtures::FloorMapFile version2 = good;
    version2.version = 2;
    fixtures::FloorMapFile none = good;
    none.triangles.clear();
    fixtures::FloorMapFile huge = good;
    // At 36 bytes a triangle this count needs more than 32 bits of size, so a wrapped product must
    // not pass for a small one.
    huge.count = 0xFFFFFFFF;
    fixtures::FloorMapFile overCap = good;
    overCap.count = FloorMap::kMaxTriangles + 1;
    fixtures::FloorMapFile atCap = good;
    atCap.count = FloorMap::kMaxTriangles;
    const std::string goodBytes = fixtures::writeFloorMap(good);
    const FloorCase cases[] = {
        {"good", goodBytes, After::Replaced, 3},
        {"wrong magic", fixtures::writeFloorMap(magic), After::Kept, 0},
        {"version 2", fixtures::writeFloorMap(version2), After::Kept, 0},
        {"empty file", "", After::Kept, 0},
        {"header cut inside the count", goodBytes.substr(0, 7), After::Kept, 0},
        {"no triangles", fixtures::writeFloorMap(none), After::Emptied, 0},
        {"short: the missing corners are 0", goodBytes.substr(0, 9 + 36 + 16), After::Replaced, 3},
        {"count beyond what can be stored", fixtures::writeFloorMap(huge), After::Emptied, 0},
        {"count one above the cap", fixtures::writeFloorMap(overCap), After::Emptied, 0},
        {"count at the cap, file short", fixtures::writeFloorMap(atCap), After::Replaced, FloorMap::kMaxTriangles},
    };
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.what);
        nl::Location location("room", nullptr);
        location.loadFloorMap("room.flr");
        ASSERT_EQ(location.floorMap.count(), 2u);
        fixtures::MemoryFile* file = files.add("other.flr", c.bytes);
        location.loadFloorMap("other.flr");
        EXPECT_EQ(file->opens, file->closes) << "closed on every path";
        const FloorMap& map = location.floorMap;
        switch (c.after) {
        case After::Kept:
            // ASSERT rather than EXPECT, because the next line indexes a triangle that an emptied
            // map would not have.
            ASSERT_EQ(map.count(), 2u);
            EXPECT_EQ(map.triangles()[1].corners[2].z, 1.0f);
            break;
        case After::Emptied:
            EXPECT_EQ(map.count(), 0u);
            EXPECT_EQ(map.triangles(), nullptr);
            break;
        case After::Replaced:
            ASSERT_EQ(map.count(), c.count);
            EXPECT_EQ(map.triangles()[0].corners[2].y, 8.0f);
            EXPECT_EQ(map.triangles()[1].corners[0].z, -3.0f);
            break;
        }
        // The cut file holds 9 header bytes, 36 for triangle 0 and 16 for triangle 1: four floats,
        // which are corner 0 and the x of corner 1. The file with its count at the cap is as long
        // as the good one, so it does not come in here.
        if (c.after == After::Replaced && c.bytes.size() < goodBytes.size()) {
            const FloorTriangle& cut = map.triangles()[1];
            EXPECT_EQ(cut.corners[1].x, 0.5f) << "what the file holds is read";
            EXPECT_EQ(cut.corners[1].y, 0.0f);
            EXPECT_EQ(cut.corners[2].z, 0.0f) << "what it lacks is 0";
            EXPECT_EQ(map.triangles()[2].corners[0].x, 0.0f);
        }
        location.unload();
        EXPECT_EQ(location.floorMap.count(), 0u);
    }
}

TEST_F(LocationFilesTest, MissingFloorMapKeepsTheOldOne) {
    nl::Location location("room", nullptr);
    location.loadFloorMap("room.flr");
    location.loadFloorMap("nowhere.flr");
    EXPECT_EQ(location.floorMap.count(), 2u);
}

}  // namespace
