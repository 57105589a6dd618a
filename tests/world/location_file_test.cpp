// The location file through the real loader: files served from memory, atlases written by
// the fixture writers, one table of small documents.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/particles/particle_emitter.h"
#include "game/script/script_system.h"
#include "game/world/close_up.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/world/world_test_support.h"

namespace {

using nl::Location;

// Feeds small location documents to the real loader and inspects the Location that results, then
// does the same with the sample room and its close-ups read from the source tree. A table row
// holds the XML, whether loading must succeed, a function that checks the location and, for some
// rows, a text that a report must contain. Failed loads are inspected as well, since what was
// taken before the failure matters. Expected sizes rest on the atlas frames: in the "objects"
// atlas frame 0 is 40 x 30, frame 1 is 20 x 10 and frame 3 is 8 x 8.
struct FileCase {
    const char* what;
    std::string xml;
    bool loads;
    std::function<void(Location&)> check;
    const char* report = nullptr;  // a text one report must contain
};

// Joins element(0) to element(n - 1), so a row can number its elements or go past a list's
// capacity; n = 0 gives an empty string.
std::string repeat(int n, const std::function<std::string(int)>& element) {
    std::string out;
    for (int i = 0; i < n; ++i) out += element(i);
    return out;
}

class LocationFileTest : public LocationFilesTest {};

TEST_F(LocationFileTest, DocumentsReadAsTheFileSays) {
    // Shared by rows that must leave these four lists empty, whether the load succeeds or fails.
    auto noObjects = [](Location& l) {
        EXPECT_EQ(l.hiddenObjects.count(), 0);
        EXPECT_EQ(l.sprites.count(), 0);
        EXPECT_EQ(l.activeObjects.count(), 0);
        EXPECT_EQ(l.directionalLights.count(), 0);
    };
    const FileCase cases[] = {
        {"every element, children in reverse of the reading order", fixtures::fullLocationXml(), true,
         [](Location& l) {
             EXPECT_STREQ(l.getName(), "room");
             // The file gives degrees and the camera keeps radians: 45 / 57.29578 is about 0.7854.
             EXPECT_NEAR(l.camera.fov, 45.0f / 57.29578f, 1e-6f);
             EXPECT_FLOAT_EQ(l.camera.farPlane, 50.0f);
             EXPECT_FLOAT_EQ(l.camera.position.z, -5.0f);
             // Red, green and blue 10, 20, 30 pack to 0A, 14, 1E. The top byte stays 0 for the
             // ambient colour, while the lights below carry FF there.
             EXPECT_EQ(l.ambientColour, 0x000A141Eu);
             ASSERT_EQ(l.directionalLights.count(), 1);
             EXPECT_EQ(l.directionalLights[0].colour, 0xFFFF8000u);
             // The tolerance is wide because the loader normalises with an approximate square
             // root.
             EXPECT_NEAR(l.directionalLights[0].direction.y, -1.0f, 0.01f) << "normalised";
             ASSERT_EQ(l.omniLights.count(), 1);
             EXPECT_FLOAT_EQ(l.omniLights[0].range, 9.0f);
             ASSERT_EQ(l.hiddenObjects.count(), 3);
             EXPECT_STREQ(l.hiddenObjects[0]->alias.c_str(), "cup") << "no alias: the name";
             EXPECT_EQ(l.countHiddenObjectsByAlias("key"), 2);
             // The second argument counts matches from 0: index 1 is the second "key", and index 2
             // is past the last one and gives null.
             EXPECT_EQ(l.findHiddenObjectByAlias("key", 1), l.hiddenObjects[2]);
             EXPECT_EQ(l.findHiddenObjectByAlias("key", 2), nullptr);
             EXPECT_EQ(l.hiddenObjects[1]->autoadd, 1);
             EXPECT_EQ(l.hiddenObjects[2]->autoadd, 0);
             EXPECT_EQ(l.hiddenObjects[0]->sprite.width, 20);
             // Sprites are read before active objects, even though this document lists them the
             // other way round, so the door is index 0 and the area sprite follows it.
             ASSERT_EQ(l.sprites.count(), 2) << "the drawer's area sprite joins the door";
             EXPECT_FLOAT_EQ(l.sprites[0]->alphaFactor, 0.5f);
             EXPECT_EQ(l.sprites[1]->colour >> 24, 0u) << "an area sprite never shows";
             ASSERT_EQ(l.activeObjects.count(), 3);
             EXPECT_EQ(l.activeObjects[0]->cursorKind, kCursorWalk);
             // The three objects show the three forms: one borrows a named sprite, one gets an
             // area sprite of its own, and one has a bare rectangle and therefore a null sprite.
             EXPECT_EQ(l.activeObjects[0]->sprite, l.sprites[0]);
             EXPECT_EQ(l.activeObjects[1]->sprite, l.sprites[1]);
             EXPECT_EQ(l.activeObjects[2]->sprite, nullptr);
             // Loading enables nothing; an object stays deaf to the pointer until something sets
             // the flag.
             for (ActiveObject* o : l.activeObjects) EXPECT_EQ(o->enabled, 0) << o->name.c_str();
             ASSERT_EQ(l.emitters.count(), 1);
             EXPECT_FLOAT_EQ(l.emitters[0].emitter->position().y, 2.0f);
             EXPECT_FALSE(l.emitters[0].emitter->active()) << "the scripts start it";
             EXPECT_EQ(l.findParticleEmitter("spark.emt"), l.emitters[0].emitter);
             EXPECT_EQ(l.floorMap.count(), 2u);
         }},
        {"the first camera and the first lights only",
         document("<camera fovY=\"10\"/><camera fovY=\"20\"/><lights ambient=\"1 1 1\"/><lights ambient=\"2 2 2\"/>"),
         true,
         [](Location& l) {
             // 10 degrees and 0x010101 come from the first elements; had later ones overwritten
             // them, the values would be 20 degrees and 0x020202.
             EXPECT_NEAR(l.camera.fov, 10.0f / 57.29578f, 1e-6f);
             EXPECT_EQ(l.ambientColour, 0x00010101u);
         }},
        {"no camera: the camera stays as constructed", document(""), true,
         [](Location& l) { EXPECT_EQ(l.camera.fov, 0.0f); }},
        {"unknown elements are ignored", document("<door/><textureatlas file=\"objects\"><vase/></textureatlas>"),
         true, noObjects},
        {"not XML", "<location name=\"room\" script=", false, noObjects, "nl::Location::load room.xml"},
        {"no location element", "<place name=\"x\" script=\"room.lua\"/>", false, noObjects, "location"},
        {"no name: nothing is taken", "<location script=\"room.lua\"><lights ambient=\"9 9 9\"/></location>", false,
         [](Location& l) {
             // "start" is the name the loop below constructs the location with, so a load that
             // fails for want of a name must leave it, and must not have read the lights either.
             EXPECT_STREQ(l.getName(), "start");
             EXPECT_EQ(l.ambientColour, 0u);
         },
         "name"},
        {"no script: the name is taken, nothing after it",
         "<location name=\"other\" floormap=\"room.flr\"><lights ambient=\"9 9 9\"/>"
         "<textureatlas file=\"objects\"><sprite name=\"s\" frameindex=\"0\" position=\"0 0\" depth=\"0\"/>"
         "</textureatlas></location>",
         false,
         [&](Location& l) {
             // The name is stored before the script is checked, so a failed load can still rename
             // the location. The lights, the sprite and the floor map in this document would come
             // later and stay unread.
             EXPECT_STREQ(l.getName(), "other");
             EXPECT_EQ(l.ambientColour, 0u);
             EXPECT_EQ(l.sprites.count(), 0);
             EXPECT_EQ(l.floorMap.count(), 0u);
         },
         "script"},
        {"a name longer than 31 characters is cut",
         "<location name=\"abcdefghijklmnopqrstuvwxyz0123456789\" script=\"room.lua\"/>", true,
         [](Location& l) { EXPECT_STREQ(l.getName(), "abcdefghijklmnopqrstuvwxyz01234"); }},
        {"hidden objects and sprites without a required attribute are skipped",
         inAtlas("<hiddenobject name=\"a\" frameindex=\"0\" position=\"0 0\"/>"
                 "<hiddenobject frameindex=\"0\" position=\"0 0\" depth=\"1\"/>"
                 "<hiddenobject name=\"b\" frameindex=\"0\" depth=\"1\"/>"
                 "<sprite name=\"s\" position=\"0 0\" depth=\"0\"/>"
                 "<hiddenobject name=\"kept\" frameindex=\"\" position=\"\" depth=\"\"/>"),
         true,
         [](Location& l) {
             // The first three hidden objects lack depth, name and position in turn, and the
             // sprite lacks its frame index. The last one has all its attributes, though empty,
             // and that is enough to be kept.
             ASSERT_EQ(l.hiddenObjects.count(), 1);
             EXPECT_STREQ(l.hiddenObjects[0]->name.c_str(), "kept") << "empty values are present values";
             EXPECT_EQ(l.sprites.count(), 0);
         },
         "hiddenobject"},
        {"an atlas that does not load is skipped with its children",
         document("<textureatlas file=\"absent\"><hiddenobject name=\"a\" frameindex=\"0\" position=\"0 0\" "
                  "depth=\"0\"/></textureatlas><textureatlas file=\"objects\"><hiddenobject name=\"b\" "
                  "frameindex=\"0\" position=\"0 0\" depth=\"0\"/></textureatlas>"),
         true,
         [](Location& l) {
             // A failed atlas must not end the loop over atlases: "a" goes with the absent one,
             // and "b" in the next one is still read.
             ASSERT_EQ(l.hiddenObjects.count(), 1);
             EXPECT_STREQ(l.hiddenObjects[0]->name.c_str(), "b");
         },
         "textureatlas"},
        {"active objects: the sprite form wins over the rectangle",
         inAtlas("<sprite name=\"door\" frameindex=\"1\" position=\"50 60\" depth=\"0\"/>"
                 "<active_object name=\"a\" sprite=\"door\" rectangle=\"1 2 3 4\"/>"),
         true,
         [](Location& l) {
             ASSERT_EQ(l.activeObjects.count(), 1);
             // The rectangle is the sprite's position plus its frame size: 50 + 20 = 70 and 60 +
             // 10 = 70. The attribute "1 2 3 4" is ignored.
             const PixelRect& r = l.activeObjects[0]->rectangle;
             EXPECT_EQ(r.left, 50);
             EXPECT_EQ(r.top, 60);
             EXPECT_EQ(r.right, 70);
             EXPECT_EQ(r.bottom, 70);
         }},
        {"active objects: frame and position win over the rectangle",
         inAtlas("<active_object name=\"a\" frameindex=\"3\" position=\"5 6\" rectangle=\"1 2 3 4\"/>"), true,
         [](Location& l) {
             ASSERT_EQ(l.activeObjects.count(), 1);
             // Frame 3 at (5, 6) gives 5 + 8 = 13 and 6 + 8 = 14, and the object brings one area
             // sprite into the sprite list.
             EXPECT_EQ(l.activeObjects[0]->rectangle.right, 13);
             EXPECT_EQ(l.activeObjects[0]->rectangle.bottom, 14);
             EXPECT_EQ(l.sprites.count(), 1);
         }},
        {"active objects at the edge of the int32 range keep their far edge there",
         inAtlas("<active_object name=\"a\" frameindex=\"3\" position=\"2147483647 99999999999\"/>"
                 "<sprite name=\"door\" frameindex=\"1\" position=\"2147483640 -2147483648\" depth=\"0\"/>"
                 "<active_object name=\"b\" sprite=\"door\"/>"),
         true,
         [](Location& l) {
             ASSERT_EQ(l.activeObjects.count(), 2);
             // The y of 99999999999 does not fit an int32 and is clamped while reading. Adding the
             // frame's 8 must then saturate as well, since a wrapped sum would put the far edge at
             // a large negative number.
             const PixelRect& a = l.activeObjects[0]->rectangle;
             EXPECT_EQ(a.left, INT32_MAX);
             EXPECT_EQ(a.right, INT32_MAX);
             EXPECT_EQ(a.bottom, INT32_MAX);
             const PixelRect& b = l.activeObjects[1]->rectangle;
             EXPECT_EQ(b.right, INT32_MAX) << "2147483640 + 20 saturates";
             // At the low end the sum fits, so this edge is an ordinary addition of the frame's
             // height of 10.
             EXPECT_EQ(b.bottom, INT32_MIN + 10);
         }},
        {"active objects: a frame without a position falls to the rectangle",
         inAtlas("<active_object name=\"a\" frameindex=\"3\" rectangle=\"1 2 3 4\"/>"), true,
         [](Location& l) {
             ASSERT_EQ(l.activeObjects.count(), 1);
             // The bottom of 4 comes from the attribute, and no area sprite is made, because a
             // frame needs a position to count as an area.
             EXPECT_EQ(l.activeObjects[0]->rectangle.bottom, 4);
             EXPECT_EQ(l.sprites.count(), 0);
         }},
        {"active objects: a frame alone, or no name, is skipped",
         inAtlas("<active_object name=\"a\" frameindex=\"3\"/><active_object rectangle=\"1 2 3 4\"/>"), true,
         noObjects, "active_object"},
        {"active objects: a sprite read later in the file is not found",
         inAtlas("<active_object name=\"a\" sprite=\"door\" rectangle=\"1 2 3 4\"/>"
                 "<sprite name=\"door\" frameindex=\"1\" position=\"50 60\" depth=\"0\"/>"),
         true, [](Location& l) { EXPECT_EQ(l.activeObjects.count(), 0); }, "door"},
        {"cursor kinds by their exact names",
         inAtlas(repeat(8,
                        [](int i) {
                            // The last three differ from a valid kind by case or by a trailing
                            // space and must fall back to 0, just like the object that has no
                            // cursor_type at all.
                            const char* kinds[] = {"normal", "look", "gear", "walk", "talk", "Look", "TALK", "walk "};
                            return "<active_object name=\"o\" rectangle=\"0 0 1 1\" cursor_type=\"" +
                                   std::string(kinds[i]) + "\"/>";
                        }) +
                 "<active_object name=\"none\" rectangle=\"0 0 1 1\"/>"),
         true,
         [](Location& l) {
             // Indexed like the names above, with the object without a cursor_type as the ninth.
             // The kinds are not consecutive: "normal" is 0 and "look" is 2.
             const uint32_t want[] = {0, 2, 3, 4, 5, 0, 0, 0, 0};
             ASSERT_EQ(l.activeObjects.count(), 9);
             for (int i = 0; i < 9; ++i) EXPECT_EQ(l.activeObjects[i]->cursorKind, want[i]) << i;
         }},
        {"two lights of each kind",
         document("<lights>" + repeat(3, [](int i) {
                      return "<direction direction=\"0 0 3\" color=\"" + std::to_string(i) +
                             " 0 0\"/><omni far=\"" + std::to_string(i) + "\"/>";
                  }) + "</lights>"),
         true,
         [](Location& l) {
             // Three of each kind are written, numbered 0 to 2, and the third is dropped. Index 1
             // therefore carries red 1 and range 1.
             ASSERT_EQ(l.directionalLights.count(), 2);
             ASSERT_EQ(l.omniLights.count(), 2);
             EXPECT_EQ(l.directionalLights[1].colour, 0xFF010000u);
             EXPECT_NEAR(l.directionalLights[1].direction.z, 1.0f, 0.01f) << "normalised (by the fast square root)";
             EXPECT_FLOAT_EQ(l.omniLights[1].range, 1.0f);
             EXPECT_EQ(l.omniLights[0].colour, 0xFF000000u) << "no colour: black";
         }},
        {"a light without a direction gives no NaNs", document("<lights><direction/></lights>"), true,
         [](Location& l) {
             ASSERT_EQ(l.directionalLights.count(), 1);
             // A missing direction is the zero vector, and dividing it by its length would give
             // NaN. NaN equals nothing, so this comparison would catch it.
             EXPECT_EQ(l.directionalLights[0].direction.x, 0.0f);
         }},
        {"colours truncated and clamped", document("<lights ambient=\"300 -5 12.9\"><omni color=\"1e9 0.99\"/></lights>"),
         true,
         [](Location& l) {
             // 300 is clamped to 255, -5 to 0, and 12.9 is cut to 12, which gives FF, 00, 0C.
             EXPECT_EQ(l.ambientColour, 0x00FF000Cu);
             // 1e9 is clamped to 255 and 0.99 is cut to 0; the third component is missing and
             // counts as 0.
             EXPECT_EQ(l.omniLights[0].colour, 0xFFFF0000u);
         }},
        {"\"0x10\" is read as 0, never as hexadecimal",
         inAtlas("<sprite name=\"s\" frameindex=\"0x1\" position=\"0x10 7\" depth=\"0x1p-1\" alpha=\"0x1\" flags=\"0x4\"/>"
                 "<active_object name=\"r\" rectangle=\"0x10 0x10 0x20 0x20\"/>"),
         true,
         [](Location& l) {
             ASSERT_EQ(l.sprites.count(), 1);
             const EffectSprite& s = *l.sprites[0];
             EXPECT_EQ(s.frame, 0u);
             // Reading "0x10 7" takes the 0 and stops at the x, so the 7 behind it never reaches
             // y.
             EXPECT_EQ(s.x, 0);
             EXPECT_EQ(s.y, 0) << "reading stops at the first field that does not parse";
             // As a hexadecimal float "0x1p-1" would be 0.5, so a zero here shows that the number
             // reader does not accept that form.
             EXPECT_EQ(s.depth, 0.0f);
             EXPECT_EQ(s.alphaFactor, 0.0f);
             EXPECT_EQ(s.flags, 0u);
             ASSERT_EQ(l.activeObjects.count(), 1);
             EXPECT_EQ(l.activeObjects[0]->rectangle.right, 0);
         }},
        {"short values: what is missing is 0",
         inAtlas("<hiddenobject name=\"h\" frameindex=\"2\" position=\" 12\" depth=\"0.25 9\"/>"
                 "<active_object name=\"r\" rectangle=\"-3 4\"/>"),
         true,
         [](Location& l) {
             // The leading blank is skipped, and y, which the text does not hold, becomes 0. In
             // the depth below, the extra 9 is ignored.
             EXPECT_EQ(l.hiddenObjects[0]->sprite.x, 12);
             EXPECT_EQ(l.hiddenObjects[0]->sprite.y, 0);
             EXPECT_FLOAT_EQ(l.hiddenObjects[0]->depth, 0.25f);
             EXPECT_EQ(l.activeObjects[0]->rectangle.left, -3);
             EXPECT_EQ(l.activeObjects[0]->rectangle.right, 0);
         }},
        {"frame indices out of range, negative too, show frame 0",
         inAtlas("<hiddenobject name=\"h\" frameindex=\"-1\" position=\"0 0\" depth=\"0\"/>"
                 "<sprite name=\"s\" frameindex=\"4\" position=\"0 0\" depth=\"0\"/>"
                 "<sprite name=\"t\" frameindex=\"-4294967295\" position=\"0 0\" depth=\"0\"/>"
                 "<active_object name=\"a\" frameindex=\"-2\" position=\"0 0\">"
                 "<highlight frameindex=\"99\"/></active_object>"),
         true,
         [](Location& l) {
             // -1 must not turn into a huge unsigned index. The sprite "t" tests the other trap:
             // -4294967295 cut to 32 bits is 1, a valid frame, yet it has to show frame 0 too.
             EXPECT_EQ(l.hiddenObjects[0]->sprite.frame, 0u);
             EXPECT_EQ(l.hiddenObjects[0]->sprite.width, 40);
             // The two named sprites and the area sprite of the active object.
             ASSERT_EQ(l.sprites.count(), 3);
             for (EffectSprite* s : l.sprites) EXPECT_EQ(s->frame, 0u);
             EXPECT_EQ(l.activeObjects[0]->rectangle.right, 40);
             EXPECT_EQ(l.activeObjects[0]->highlight->frame, 0u);
         }},
        {"highlights start faded out; the last one wins",
         inAtlas("<active_object name=\"a\" rectangle=\"0 0 9 9\"><highlight frameindex=\"1\"/>"
                 "<highlight frameindex=\"2\" position=\"3 4\" depth=\"0.3\"/></active_object>"),
         true,
         [](Location& l) {
             ASSERT_EQ(l.activeObjects.count(), 1);
             const ActiveObject& o = *l.activeObjects[0];
             ASSERT_NE(o.highlight, nullptr);
             // Frame 2 at (3, 4) belongs to the second highlight element, which replaces the
             // first.
             EXPECT_EQ(o.highlight->frame, 2u);
             EXPECT_EQ(o.highlight->x, 3);
             EXPECT_FLOAT_EQ(o.highlight->depth, 0.3f);
             EXPECT_EQ(o.highlight->flags, 4u);
             // The top byte of the colour is the alpha; at 0 the highlight exists but cannot be
             // seen until the hover fades it in.
             EXPECT_EQ(o.highlight->colour >> 24, 0u);
             EXPECT_FALSE(o.isHighlighted());
         }},
        {"particles: no file name, or a file that does not load, is skipped",
         document("<particles/><particles filename=\"missing.emt\"/><particles filename=\"spark.emt\"/>"), true,
         [](Location& l) {
             // Neither the element without a file name nor the missing file leaves an entry, so
             // code walking the list meets no null emitter.
             ASSERT_EQ(l.emitters.count(), 1);
             EXPECT_EQ(l.findParticleEmitter("missing.emt"), nullptr);
             EXPECT_NE(l.emitters[0].emitter, nullptr);
         },
         "missing.emt"},
        {"capacities: 30 hidden objects, 30 sprites, 10 emitters",
         document("<textureatlas file=\"objects\">" + repeat(32,
                                                            [](int i) {
                                                                // 32 of each are written for lists that hold 30,
                                                                // with the number in the name to show which ones
                                                                // were kept.
                                                                const std::string n = std::to_string(i);
                                                                return "<hiddenobject name=\"h" + n +
                                                                       "\" frameindex=\"0\" position=\"0 0\" "
                                                                       "depth=\"0\"/><sprite name=\"s" + n +
                                                                       "\" frameindex=\"0\" position=\"0 0\" "
                                                                       "depth=\"0\"/>";
                                                            }) +
                  "</textureatlas>" +
                  repeat(11, [](int) { return std::string("<particles filename=\"spark.emt\"/>"); })),
         true,
         [](Location& l) {
             EXPECT_EQ(l.hiddenObjects.count(), 30);
             // The first 30 stay, h0 to h29; the surplus is dropped and the load still succeeds.
             EXPECT_STREQ(l.hiddenObjects[29]->name.c_str(), "h29");
             EXPECT_EQ(l.sprites.count(), 30);
             EXPECT_EQ(l.emitters.count(), 10);
         }},
        {"capacities: the 21st active object leaves no area sprite",
         inAtlas(repeat(22,
                        [](int i) {
                            return "<active_object name=\"a" + std::to_string(i) +
                                   "\" frameindex=\"0\" position=\"0 0\"><highlight/></active_object>";
                        })),
         true,
         [](Location& l) {
             EXPECT_EQ(l.activeObjects.count(), 20);
             // 22 objects ask for an area sprite and 20 objects fit. A count of 21 or 22 would
             // mean that a refused object had left its sprite behind, without an owner.
             EXPECT_EQ(l.sprites.count(), 20);
         }},
        {"an area sprite beyond the sprite list keeps its object and rectangle",
         inAtlas(repeat(30,
                        [](int i) {
                            return "<sprite name=\"s" + std::to_string(i) +
                                   "\" frameindex=\"0\" position=\"0 0\" depth=\"0\"/>";
                        }) +
                 "<active_object name=\"a\" frameindex=\"1\" position=\"5 5\"/>"),
         true,
         [](Location& l) {
             ASSERT_EQ(l.activeObjects.count(), 1);
             // The 30 sprites have filled the list, so the object must not point to an area sprite
             // that was never stored. Its rectangle is still worked out from the frame: 5 + 20 =
             // 25.
             EXPECT_EQ(l.activeObjects[0]->sprite, nullptr);
             EXPECT_EQ(l.activeObjects[0]->rectangle.right, 25);
         }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the load so that it catches the reports of this row.
        ReportLog log;
        // A new location for each row, since a failed or partial load leaves traces such as the
        // changed name.
        Location location("start", nullptr);
        EXPECT_EQ(load(location, c.xml), c.loads);
        c.check(location);
        // Rows without a text say nothing about reports: they pass whether or not the loader
        // reported something.
        if (c.report) {
            EXPECT_TRUE(log.contains(c.report)) << c.report;
        }
    }
}

// Failing to find the location file itself is silent, unlike an atlas or emitter file that is
// missing inside a document; the return value is the sole sign.
TEST_F(LocationFileTest, MissingFileFailsWithoutReport) {
    ReportLog log;
    Location location("start", nullptr);
    EXPECT_FALSE(location.load("nowhere.xml"));
    EXPECT_TRUE(ReportLog::lines().empty());
}

TEST_F(LocationFileTest, ScriptRunsAtOnce) {
    // The script state has to exist before the load, because the location's script runs during it.
    CScriptSystem::Init();
    files.add("room.lua", "room_loaded = 1\n");
    Location location("start", nullptr);
    ASSERT_TRUE(load(location, document("")));
    float value = 0.0f;
    // The global is read through a small Lua function, since CallGetNumber calls a function by
    // name. As value starts at 0, the 1 can come from room.lua alone.
    EXPECT_TRUE(CScriptSystem::RunBuffer("function loaded_value() return room_loaded end"));
    EXPECT_TRUE(CScriptSystem::CallGetNumber("loaded_value", &value));
    EXPECT_EQ(value, 1.0f);
    CScriptSystem::Close();
}

}  // namespace

namespace {

// The sample locations' files as they stand, over atlases of the frame sizes their files
// list (their pictures are drawn elsewhere).
class SampleLocationTest : public LocationFilesTest {
protected:
    // The file is registered under its bare name, because that is how the room and its parts ask
    // for it.
    void addSampleFile(const char* name) {
        files.add(name, fixtures::readFile(std::string(NL_SOURCE_DIR) + "/sample/locations/" + name));
    }
    void addGreyAtlas(const std::string& name, const fixtures::AtlasFile& atlas) {
        files.add(name + ".dat", fixtures::writeAtlas(atlas));
        fixtures::TgaImage picture;
        // 1024 x 1024 is large enough for the frames listed by both tests, and at four bytes a
        // pixel it needs 4 MiB. The grey content is irrelevant, as the checks look at sizes and
        // objects.
        picture.width = picture.height = 1024;
        picture.pixels.assign(1024 * 1024 * 4, 0x80);
        files.add(name + ".tga", fixtures::writeTga(picture));
    }
};

// The sample room as the game will find it, over an atlas of the frame sizes its file
// lists (the room's picture is drawn elsewhere).
TEST_F(SampleLocationTest, SampleRoomHasEveryKindOfObject) {
    for (const char* name : {"sample_room.xml", "sample_room.lua", "sample_spark.emt"}) addSampleFile(name);
    fixtures::AtlasFile atlas;
    // Each entry is x, y, width, height, and its place in the list is the frame index the XML
    // uses; changing the order would change the sizes of the loaded objects.
    atlas.frames = {{0, 0, 1024, 768},    {320, 768, 48, 40},  {368, 768, 40, 20},
                    {608, 768, 160, 240}, {768, 768, 160, 240}, {0, 768, 120, 60},
                    {120, 768, 120, 60},  {408, 768, 200, 150}, {240, 768, 64, 96}};
    addGreyAtlas("sample_room", atlas);

    ReportLog log;
    Location room("sample_room", nullptr);
    ASSERT_TRUE(room.load("sample_room.xml"));
    // front() is safe to name here because gtest evaluates the message only when the check fails,
    // and then the list is not empty.
    EXPECT_TRUE(ReportLog::lines().empty()) << ReportLog::lines().front();
    EXPECT_EQ(room.directionalLights.count(), 2);
    EXPECT_EQ(room.omniLights.count(), 1);
    EXPECT_GT(room.camera.fov, 0.0f);
    ASSERT_EQ(room.hiddenObjects.count(), 3);
    EXPECT_EQ(room.countHiddenObjectsByAlias("key"), 2);
    EXPECT_EQ(room.findHiddenObject("cup")->autoadd, 1);
    EXPECT_EQ(room.sprites.count(), 4) << "three sprites and the drawer's area";
    ASSERT_EQ(room.activeObjects.count(), 4);
    const uint32_t kinds[] = {kCursorWalk, kCursorGear, kCursorLook, kCursorTalk};
    // The active objects keep their file order, so the expected kinds are listed in that order.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(room.activeObjects[i]->cursorKind, kinds[i]);
    EXPECT_EQ(room.activeObjects[0]->sprite, room.findSprite("door"));
    // The area sprite is appended behind the three named ones, which makes it index 3.
    EXPECT_EQ(room.activeObjects[1]->sprite, room.sprites[3]);
    EXPECT_EQ(room.activeObjects[2]->rectangle.right, 500);
    EXPECT_NE(room.activeObjects[2]->highlight, nullptr);
    // A highlight is optional, and an object without one keeps a null pointer that callers must
    // expect.
    EXPECT_EQ(room.activeObjects[3]->highlight, nullptr);
    EXPECT_NE(room.findParticleEmitter("sample_spark.emt"), nullptr);
}

// The sample room's two close-ups.
TEST_F(SampleLocationTest, SampleCloseUpsLoadWithEveryObject) {
    // Both close-ups draw on the one atlas registered below, so a single list of frames has to
    // suit both files.
    for (const char* name : {"sample_room_closeup.xml", "sample_room_closeup.lua", "sample_room_mini.xml",
                             "sample_room_mini.lua"})
        addSampleFile(name);
    fixtures::AtlasFile atlas;
    atlas.frames = {{0, 0, 640, 480},    {640, 0, 64, 48},    {704, 0, 32, 32},
                    {640, 64, 160, 120}, {800, 64, 160, 120}, {0, 480, 320, 240},
                    {320, 480, 24, 24},  {344, 480, 48, 48},  {392, 480, 48, 48}};
    addGreyAtlas("sample_closeup", atlas);

    ReportLog log;
    nl::CloseUP closeUp("sample_room_closeup", nullptr);
    ASSERT_TRUE(closeUp.load("sample_room_closeup.xml"));
    nl::CloseUPMini mini("sample_room_mini", nullptr);
    ASSERT_TRUE(mini.load("sample_room_mini.xml"));
    // Checked after both loads, so one log covers the close-up and the mini together.
    EXPECT_TRUE(ReportLog::lines().empty()) << ReportLog::lines().front();
    EXPECT_EQ(closeUp.hiddenObjects.count(), 2);
    EXPECT_EQ(closeUp.countHiddenObjectsByAlias("key"), 1);
    ASSERT_EQ(closeUp.activeObjects.count(), 1);
    // Written as left edge plus width: 160 is the width of frames 3 and 4.
    EXPECT_EQ(closeUp.activeObjects[0]->rectangle.right, 360 + 160);
    EXPECT_EQ(mini.findHiddenObject("coin")->autoadd, 1);
    ASSERT_EQ(mini.activeObjects.count(), 1);
    EXPECT_EQ(mini.activeObjects[0]->cursorKind, static_cast<uint32_t>(kCursorLook));
    // 320 is the width of frame 5, whereas frame 0, the first in the same atlas, is 640 wide.
    EXPECT_EQ(mini.viewSize().width, 320);
}

}  // namespace
