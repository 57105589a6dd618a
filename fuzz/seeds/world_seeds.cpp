/*
 * Seeds the actor, location and floor-map targets. The actor seeds use the mesh-instance and clip
 * names that the actor target registers, so a loaded actor can find its files; changing a name
 * here without changing it there would cut those paths off.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/floor_map_writer.h"
#include "tests/fixtures/location_fixture.h"

using fixtures::ActorFileSpec;

NL_FUZZ_SEEDS(fuzz_actor) {
    ActorFileSpec skinned;
    skinned.meshInstance = "arm.msi";
    skinned.headBone = 1;
    skinned.maxAngleV = 0.5f;
    skinned.maxAngleH = 1.0f;
    skinned.box = true;
    skinned.boxMin = "-1 -1 -1";
    skinned.boxMax = "1 2 1";
    // The list mixes two entries for one name with different numbers, a zero, an entry with only a
    // file name, and missing.mea, which the actor target doesn't register.
    skinned.clips = {{"idle.mea", "idle", 1.0f}, {"idle.mea", "idle", 3.0f}, {"talk.mea", "talk", 1.0f},
                     {"walk.mea", "walk", 2.0f}, {"talk.mea", "run", 0.0f},  {"idle.mea"},
                     {"missing.mea", "idle", 1.0f}};
    out.push_back(fixtures::actorFileBytes(skinned));
    ActorFileSpec rigid;
    rigid.meshInstance = "cube.msi";
    rigid.clips = {{"idle.mea", "Idle", 1.0f}, {"talk.mea", "talk"}};
    out.push_back(fixtures::actorFileBytes(rigid));
}

NL_FUZZ_SEEDS(fuzz_location_xml) {
    out.push_back(fixtures::fullLocationXml());
    out.push_back(
        "<location name=\"r\" script=\"room.lua\"><textureatlas file=\"objects\">"
        "<sprite name=\"s\" frameindex=\"2\" position=\"1 2\" depth=\"0.5\"/>"
        "<active_object name=\"a\" sprite=\"s\" rectangle=\"0 0 9 9\"><highlight frameindex=\"-1\"/></active_object>"
        "<active_object name=\"b\" frameindex=\"3\" position=\"0x10 5\" cursor_type=\"Look\"/>"
        "</textureatlas><particles filename=\"missing.emt\"/></location>");
}

NL_FUZZ_SEEDS(fuzz_floor_map) {
    out.push_back(fixtures::writeFloorMap(fixtures::squareFloorMap()));
    fixtures::FloorMapFile shortFile = fixtures::squareFloorMap();
    // The square map has two triangles, so a count of 5 promises more than the map holds.
    shortFile.count = 5;
    out.push_back(fixtures::writeFloorMap(shortFile));
    fixtures::FloorMapFile huge = fixtures::squareFloorMap();
    // The largest 32-bit count, meant for the branch where a map past the cap ends up empty.
    huge.count = 0xFFFFFFFF;
    out.push_back(fixtures::writeFloorMap(huge));
    fixtures::FloorMapFile version2 = fixtures::squareFloorMap();
    // A version other than 1 must leave the map already loaded as it was.
    version2.version = 2;
    out.push_back(fixtures::writeFloorMap(version2));
}
