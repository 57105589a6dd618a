// The location file: one `location` element whose children are read by kind in a fixed
// order (camera, lights, atlases, emitters) whatever their order in the file, so that an
// active object's `sprite` sees only the sprites of the atlases before it.
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/report_error.h"
#include "engine/core/scalar_math.h"
#include "engine/particles/particle_emitter.h"
#include "engine/video/texture_atlas.h"
#include "game/script/script_system.h"
#include "game/world/location.h"
#include "game/world/location_values.h"

namespace nl {

namespace {

namespace values = locationvalues;
using zephra::video::TextureAtlas;

constexpr const char* kOperation = "nl::Location::load";
// The file gives the field of view in degrees and the camera takes radians: 45 becomes about
// 0.785.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr uint32_t kHighlightFlags = zephra::video::kSpriteAdditive;

// For an absent attribute pugixml returns an empty string, not null, so optional attributes can go
// to the value readers without a check.
const char* text(const pugi::xml_attribute& a) {
    return a.value();
}

// An atlas frame index from the file; one the atlas does not have shows frame 0.
uint32_t frameOrZero(const TextureAtlas& atlas, int32_t index) {
    // With 12 frames, index 11 is kept while 12 and -1 both become 0. This is the check that
    // HiddenObject's constructor relies on.
    return index >= 0 && static_cast<uint32_t>(index) < atlas.frameCount() ? static_cast<uint32_t>(index) : 0u;
}

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

Point readPoint(const pugi::xml_attribute& a) {
    int32_t v[2];
    values::readIntegers(text(a), v, 2);
    return Point{v[0], v[1]};
}

// Fills one location from the elements of its file. An element that is incomplete or whose
// resource cannot be loaded is reported and skipped, and reading goes on with the next one. The
// reader keeps only a reference and a borrowed file name, so both must outlive it.
class LocationFileReader {
public:
    LocationFileReader(Location& location, const char* fileName) : location_(location), fileName_(fileName) {}

    void readCamera(const pugi::xml_node& node) {
        Camera& camera = location_.camera;
        camera.position = values::readVector(text(node.attribute("position")));
        camera.target = values::readVector(text(node.attribute("target")));
        camera.fov = values::readNumber(text(node.attribute("fovY"))) / kDegreesPerRadian;
        camera.nearPlane = values::readNumber(text(node.attribute("zNear")));
        camera.farPlane = values::readNumber(text(node.attribute("zFar")));
        // Comes last so that the camera is updated from the complete set of new values.
        camera.update();
    }

    void readLights(const pugi::xml_node& node) {
        location_.ambientColour = values::readColour(text(node.attribute("ambient")));
        for (pugi::xml_node child : node.children()) {
            if (std::strcmp(child.name(), "direction") == 0) {
                // Each kind of light has its own limit of two. A third one is skipped without a
                // report, and the loop goes on because lights of the other kind may still follow.
                if (location_.directionalLights.full()) continue;
                zephra::video::DirectionalLight light;
                light.direction = normalised(values::readVector(text(child.attribute("direction"))));
                // The top byte is forced to full alpha whatever the file gives: 0x00FF8040 is
                // stored as 0xFFFF8040.
                light.colour = 0xFF000000u | values::readColour(text(child.attribute("color")));
                light.unused1 = 1.0f;  // the intensity
                location_.directionalLights.add(light);
            } else if (std::strcmp(child.name(), "omni") == 0) {
                if (location_.omniLights.full()) continue;
                zephra::video::OmniLight light;
                light.position = values::readVector(text(child.attribute("position")));
                light.colour = 0xFF000000u | values::readColour(text(child.attribute("color")));
                light.unused0 = values::readNumber(text(child.attribute("near")));
                light.range = values::readNumber(text(child.attribute("far")));
                location_.omniLights.add(light);
            }
        }
    }

    void readAtlas(const pugi::xml_node& node) {
        const char* atlasName = text(node.attribute("file"));
        // This atlas lives only for the duration of the call. The objects built below draw from
        // copies of their own, so it can be released when the element has been read.
        std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load(atlasName));
        if (!atlas) {
            report("textureatlas");
            return;
        }
        // Children are read in file order, so an active object can also name a sprite listed above
        // it in this same element, but not one listed below it.
        for (pugi::xml_node child : node.children()) {
            const char* kind = child.name();
            if (std::strcmp(kind, "hiddenobject") == 0) readHiddenObject(child, *atlas);
            else if (std::strcmp(kind, "sprite") == 0) readSprite(child, *atlas);
            else if (std::strcmp(kind, "active_object") == 0) readActiveObject(child, *atlas);
        }
    }

    void readParticles(const pugi::xml_node& node) {
        const pugi::xml_attribute file = node.attribute("filename");
        if (!file) {
            report("particles");
            return;
        }
        // Tested before the emitter is allocated, so the add at the end has room and no emitter is
        // left without an owner. Surplus emitters are dropped without a report.
        if (location_.emitters.full()) return;
        auto* emitter = new CParticleEmitter;
        if (!emitter->Load(file.value())) {
            // An emitter without its file would draw nothing and answer to no name.
            report("particles", file.value());
            delete emitter;
            return;
        }
        // Without the attribute the emitter keeps the position it has after loading.
        if (const pugi::xml_attribute position = node.attribute("position"))
            emitter->setPosition(values::readVector(position.value()));
        LocationEmitter entry;
        // Actor, skeleton and bone keep their defaults, so the emitter starts out following no
        // one.
        entry.emitter = emitter;
        location_.emitters.add(entry);
    }

    void report(const char* element, const char* detail = nullptr) {
        // One detail line: the file, then what was skipped.
        std::string what = element;
        // A call with "particles" and "smoke.xml" reports "particles smoke.xml"; without a detail
        // the element's name stands alone.
        if (detail) what += std::string(" ") + detail;
        ReportError(kOperation, fileName_, what.c_str());
    }

private:
    static Vec3 normalised(Vec3 v) {
        // A missing direction stays zero: normalising it would give a light of NaNs.
        if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return v;
        return Vec3Normalize(v);
    }

    // Tests only that the attributes are present, not what they contain: an attribute with an
    // empty value still counts.
    static bool hasAll(const pugi::xml_node& node, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (!node.attribute(n)) return false;
        return true;
    }

    void readHiddenObject(const pugi::xml_node& node, const TextureAtlas& atlas) {
        if (!hasAll(node, {"name", "frameindex", "position", "depth"})) {
            report("hiddenobject");
            return;
        }
        // An incomplete element is reported, but one beyond the limit of 30 is dropped silently.
        // The test precedes the allocation so that the new object is sure to find a place in the
        // array, which owns it from then on.
        if (location_.hiddenObjects.full()) return;
        const uint32_t frame = frameOrZero(atlas, values::readInteger(text(node.attribute("frameindex"))));
        const Point at = readPoint(node.attribute("position"));
        const pugi::xml_attribute alias = node.attribute("alias");
        // A null alias makes the constructor use the name instead, so the object can be found by
        // alias either way.
        auto* object = new HiddenObject(atlas, frame, at.x, at.y, values::readNumber(text(node.attribute("depth"))),
                                        text(node.attribute("name")), alias ? alias.value() : nullptr,
                                        values::readBoolean(text(node.attribute("autoadd"))));
        location_.hiddenObjects.add(object);
    }

    void readSprite(const pugi::xml_node& node, const TextureAtlas& atlas) {
        if (!hasAll(node, {"name", "frameindex", "position", "depth"})) {
            report("sprite");
            return;
        }
        if (location_.sprites.full()) return;
        const Point at = readPoint(node.attribute("position"));
        // A sprite without this attribute is fully opaque, so the default is set here and not left
        // to the number reader.
        const pugi::xml_attribute alpha = node.attribute("alpha");
        SpriteDesc desc{frameOrZero(atlas, values::readInteger(text(node.attribute("frameindex")))),
                        at.x,
                        at.y,
                        values::readNumber(text(node.attribute("depth"))),
                        alpha ? values::readNumber(alpha.value()) : 1.0f,
                        static_cast<uint32_t>(values::readInteger(text(node.attribute("flags")))),
                        text(node.attribute("name"))};
        // The list takes ownership; unload later deletes the sprite together with its atlas copy.
        location_.sprites.add(NewSpriteWithOwnAtlas(atlas, desc));
    }

    // Positions saturate at the int32 range when read; the far edge is summed wide and
    // saturates the same way.
    static PixelRect rectangleOf(const EffectSprite& sprite) {
        // The order is left, top, right, bottom: a 64 by 32 sprite at (100, 50) gives 100, 50,
        // 164, 82.
        return PixelRect{sprite.x, sprite.y, SaturatedInt32(int64_t{sprite.x} + sprite.width),
                         SaturatedInt32(int64_t{sprite.y} + sprite.height)};
    }

    // The clickable area comes from one of three sources, tried in this order: a named sprite
    // already in the list, a frame with a position, or a plain rectangle. An element that has both
    // a sprite and a rectangle therefore uses the sprite. A sprite name that is not found ends the
    // element with a report; the other sources are not tried in its place.
    void readActiveObject(const pugi::xml_node& node, const TextureAtlas& atlas) {
        const pugi::xml_attribute objectName = node.attribute("name");
        const pugi::xml_attribute spriteName = node.attribute("sprite");
        const pugi::xml_attribute frameIndex = node.attribute("frameindex");
        const pugi::xml_attribute position = node.attribute("position");
        const pugi::xml_attribute rectangle = node.attribute("rectangle");
        if (!objectName || (!spriteName && !(frameIndex && position) && !rectangle)) {
            report("active_object");
            return;
        }
        // Checked before anything is built, so an ignored object leaves no area sprite.
        if (location_.activeObjects.full()) return;

        EffectSprite* sprite = nullptr;
        PixelRect area;
        if (spriteName) {
            // The sprite is borrowed from the location's list and not added again, since a second
            // entry would make unload delete it twice.
            sprite = location_.findSprite(spriteName.value());
            if (!sprite) {
                report("active_object", spriteName.value());
                return;
            }
            area = rectangleOf(*sprite);
        } else if (frameIndex && position) {
            const Point at = readPoint(position);
            // Depth, alpha and flags are all 0 here, so the sprite starts out invisible and mainly
            // supplies the frame's size for the area.
            const SpriteDesc desc{frameOrZero(atlas, values::readInteger(frameIndex.value())), at.x, at.y, 0.0f, 0.0f, 0,
                                  ""};
            sprite = NewSpriteWithOwnAtlas(atlas, desc);
            // Taken before the sprite is offered to the list, because a full list leads to the
            // sprite being deleted just below.
            area = rectangleOf(*sprite);
            if (!location_.sprites.add(sprite)) {
                // No room in the sprite list: the area stays, the sprite goes.
                DeleteSpriteWithOwnAtlas(sprite);
                sprite = nullptr;
            }
        } else {
            // The four numbers are edges, not a position and a size: 10, 20, 110, 80 reaches from
            // 10 to 110 across and from 20 to 80 down. Such an object has no sprite.
            int32_t v[4];
            values::readIntegers(rectangle.value(), v, 4);
            area = PixelRect{v[0], v[1], v[2], v[3]};
        }

        auto* object = new ActiveObject(objectName.value(), area, sprite,
                                        values::readCursorKind(text(node.attribute("cursor_type"))));
        for (pugi::xml_node h : node.children("highlight")) {
            const Point at = readPoint(h.attribute("position"));
            const SpriteDesc desc{frameOrZero(atlas, values::readInteger(text(h.attribute("frameindex")))),
                                  at.x,
                                  at.y,
                                  values::readNumber(text(h.attribute("depth"))),
                                  1.0f,
                                  kHighlightFlags,
                                  ""};
            // A highlight is handed to its active object and never enters the sprite list, so it
            // does not use up one of the list's 30 places.
            EffectSprite* highlight = NewSpriteWithOwnAtlas(atlas, desc);
            // Faded out at once: a zero-length disappear effect, stepped to its end.
            highlight->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
            object->replaceHighlight(highlight);
        }
        // Room was checked before anything was built, and nothing since then has added an active
        // object, so this add cannot fail.
        location_.activeObjects.add(object);
    }

    Location& location_;
    const char* fileName_;
};

}  // namespace

// Parses the document, checks the parts a location cannot do without, then reads the optional
// elements. Nothing is cleared first: objects are appended to the arrays, so loading again needs
// an unload in between. Once the script attribute is found the result is true, even if single
// elements are reported and skipped later.
bool Location::loadFromMemory(const void* data, size_t size, const char* fileName) {
    if (!fileName) fileName = "";
    pugi::xml_document document;
    // pugixml parses a copy of the buffer, so the caller's bytes stay unchanged. Strings taken
    // from the nodes live only as long as this document, that is, until the method returns.
    if (!document.load_buffer(data, size)) {
        ReportError(kOperation, fileName);
        return false;
    }
    const pugi::xml_node root = document.child("location");
    if (!root) {
        ReportError(kOperation, fileName, "location");
        return false;
    }
    const pugi::xml_attribute locationName = root.attribute("name");
    if (!locationName) {
        ReportError(kOperation, fileName, "name");
        return false;
    }
    // The name is cut to 31 characters to fit its 32-byte string. It is replaced before the script
    // is checked, so a load that fails for a missing script has already changed it.
    name.assignTruncated(locationName.value(), 31);
    const pugi::xml_attribute script = root.attribute("script");
    if (!script) {
        ReportError(kOperation, fileName, "script");
        return false;
    }
    CScriptSystem::AddScriptFile(script.value());
    if (const pugi::xml_attribute floor = root.attribute("floormap")) loadFloorMap(floor.value());

    LocationFileReader reader(*this, fileName);
    // Only the first camera and the first lights element are read. If one is absent, the location
    // keeps the values it had.
    if (const pugi::xml_node camera = root.child("camera")) reader.readCamera(camera);
    if (const pugi::xml_node lights = root.child("lights")) reader.readLights(lights);
    // Atlases may occur several times and share the location's limits, so a later atlas gets only
    // the places that earlier ones left free.
    for (pugi::xml_node atlas : root.children("textureatlas")) reader.readAtlas(atlas);
    for (pugi::xml_node particles : root.children("particles")) reader.readParticles(particles);
    return true;
}

}  // namespace nl
