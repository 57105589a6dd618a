// Any text as a location file, beside the atlas, emitter, script and floor map it may name:
// the arrays stay within their capacities, every object answers the frame's calls, and the
// location unloads to empty and loads the same text again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/video/tga_image_reader.h"
#include "game/world/location.h"
#include "tests/fixtures/location_fixture.h"

namespace {

// Holds for a location just loaded, before any object is touched, so it runs after both the first
// load and the reload.
void check(nl::Location& location) {
    // Directional and omni lights are each held to kMaxLights separately, not as a sum.
    if (location.hiddenObjects.count() > nl::Location::kMaxHiddenObjects ||
        location.sprites.count() > nl::Location::kMaxSprites ||
        location.activeObjects.count() > nl::Location::kMaxActiveObjects ||
        location.emitters.count() > nl::Location::kMaxEmitters ||
        location.directionalLights.count() > nl::Location::kMaxLights ||
        location.omniLights.count() > nl::Location::kMaxLights)
        std::abort();
    for (ActiveObject* o : location.activeObjects) {
        if (o->enabled) std::abort();
        // An object's sprite must be one of the location's own; a negative index means it wasn't
        // found.
        if (o->sprite && location.sprites.indexOf(o->sprite) < 0) std::abort();
        // The top byte of the colour must be zero at load: 0x00FFFFFF passes, 0x01FFFFFF aborts.
        if (o->highlight && (o->highlight->colour >> 24) != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static zephra::video::TGAImageReader tga;
    // The lambda runs once, on the first input; the image reader is registered by address and,
    // like the files, lasts for the whole process.
    static fixtures::RegisteredFiles* files = [] {
        ImageReaderTable::add(&tga);
        auto* p = new fixtures::RegisteredFiles();
        fixtures::addLocationFiles(*p);
        return p;
    }();
    (void)files;
    nl::Location location("fuzz", nullptr);
    if (!location.loadFromMemory(data, size, "fuzz.xml")) return 0;
    check(location);
    // Both counts are taken before unloading, to compare with the reload below.
    const int hidden = location.hiddenObjects.count();
    const int active = location.activeObjects.count();
    for (ActiveObject* o : location.activeObjects) {
        o->setHighlight(true);
        o->update(0.1f);
        // Highlights are optional, so only an object that has one must report itself highlighted.
        if (!o->isHighlighted() && o->highlight) std::abort();
        o->stopHighlight();
        o->hit(static_cast<float>(o->rectangle.left), static_cast<float>(o->rectangle.bottom));
    }
    for (HiddenObject* o : location.hiddenObjects) {
        o->take();
        o->update(0.3f);
        o->hit(static_cast<float>(o->sprite.x), static_cast<float>(o->sprite.y));
        // Taking an object must not remove it from lookup: its name still finds an entry, and its
        // alias counts at least the object itself.
        if (location.findHiddenObject(o->name.c_str()) == nullptr) std::abort();
        if (location.countHiddenObjectsByAlias(o->alias.c_str()) < 1) std::abort();
    }
    location.update(0.02f);
    location.unload();
    if (location.hiddenObjects.count() || location.sprites.count() || location.activeObjects.count() ||
        location.emitters.count() || location.floorMap.count())
        std::abort();
    // The same text was accepted once, so a refusal or a different count now would mean that
    // something survived the unload.
    if (!location.loadFromMemory(data, size, "fuzz.xml")) std::abort();
    if (location.hiddenObjects.count() != hidden || location.activeObjects.count() != active) std::abort();
    // The first objects were highlighted; the reloaded ones must again start disabled and with a
    // clear highlight.
    check(location);
    return 0;
}
