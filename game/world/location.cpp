/*
 * Releases a view's contents, hands its lights to a render item, brings its files in and looks
 * objects up by name. Loading reads the whole location file into memory and passes it to the
 * parser, while the floor map is read from a file of its own. The lookups scan the arrays from the
 * first entry, and the pointers they return stay owned by the location, so they end with unload.
 */
#include "game/world/location.h"

#include <cstring>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/particles/particle_emitter.h"

namespace nl {

Location::Location(const char* locationName, Scene* ownerScene) : owner(ownerScene) {
    name.assignTruncated(locationName, 31);
}

Location::~Location() {
    // The base's own unload: a derived class's has already run in its own destructor.
    Location::unload();
    directionalLights.clear();
    omniLights.clear();
}

void Location::unload() {
    StopRunningDialogue();
    floorMap.clear();
    omniLights.clear();
    directionalLights.clear();
    for (int i = emitters.count() - 1; i >= 0; --i) delete emitters[i].emitter;
    emitters.clear();
    // Active objects hold pointers to sprites in the list below, so they are deleted before those
    // sprites.
    for (int i = activeObjects.count() - 1; i >= 0; --i) delete activeObjects[i];
    activeObjects.clear();
    for (int i = sprites.count() - 1; i >= 0; --i) DeleteSpriteWithOwnAtlas(sprites[i]);
    sprites.clear();
    for (int i = hiddenObjects.count() - 1; i >= 0; --i) delete hiddenObjects[i];
    hiddenObjects.clear();
}

void Location::applyLighting(RenderQueueEntry& item) {
    int slot = 0;
    constexpr int slots = static_cast<int>(sizeof item.context / sizeof item.context[0]);
    // The slots receive addresses of lights inside the location's own arrays, so these must stay
    // in place while the item is in use; lights beyond the last slot are left out.
    for (auto& light : directionalLights)
        if (slot < slots) item.context[slot++] = reinterpret_cast<uintptr_t>(&light);
    for (auto& light : omniLights)
        if (slot < slots) item.context[slot++] = reinterpret_cast<uintptr_t>(&light);
    *GetAmbientColour() = ambientColour;
    SetFogEnabled(false);
}

bool Location::load(const char* fileName) {
    zephra::filesystem::File* file = fileName ? zephra::filesystem::openFile(fileName) : nullptr;
    if (!file) return false;
    std::vector<uint8_t> bytes;
    if (!zephra::filesystem::readWholeFile(file, bytes)) {
        ReportError("nl::Location::load", fileName);
        return false;
    }
    return loadFromMemory(bytes.data(), bytes.size(), fileName);
}

void Location::loadFloorMap(const char* fileName) {
    zephra::filesystem::File* file = fileName ? zephra::filesystem::openFile(fileName) : nullptr;
    // A missing or empty floor map is no error: the method returns without a report and the map
    // stays as it was.
    if (!file || file->size() == 0) return;
    if (!file->isOpen() && !file->open()) return;
    if (file->seek(0)) {
        zephra::filesystem::BoundedReader in(file);
        if (floorMap.read(in) == FloorMap::ReadResult::Emptied)
            ReportError("nl::Location::loadFloorMap", fileName, "too many triangles");
    }
    file->close();
}

// With duplicate names the first object added is the one found.
HiddenObject* Location::findHiddenObject(const char* objectName) const {
    for (HiddenObject* o : hiddenObjects)
        if (o->name.equals(objectName)) return o;
    return nullptr;
}

ActiveObject* Location::findActiveObject(const char* objectName) const {
    for (ActiveObject* o : activeObjects)
        if (o->name.equals(objectName)) return o;
    return nullptr;
}

EffectSprite* Location::findSprite(const char* spriteName) const {
    for (EffectSprite* s : sprites)
        if (s->name.equals(spriteName)) return s;
    return nullptr;
}

int Location::countHiddenObjectsByAlias(const char* alias) const {
    int n = 0;
    for (HiddenObject* o : hiddenObjects)
        if (o->alias.equals(alias)) ++n;
    return n;
}

HiddenObject* Location::findHiddenObjectByAlias(const char* alias, int index) const {
    // Counted up from the first: the index comes from the scripts and may be any int.
    int seen = 0;
    // Only objects with the alias advance the counter: for aliases key, coin, key, index 1 gives
    // the third object. A negative index never matches.
    for (HiddenObject* o : hiddenObjects)
        if (o->alias.equals(alias) && seen++ == index) return o;
    return nullptr;
}

CParticleEmitter* Location::findParticleEmitter(const char* fileName) const {
    if (!fileName) return nullptr;
    for (const LocationEmitter& e : emitters) {
        const char* own = e.emitter->getFileName();
        // An emitter whose file name is "fx/smoke.xml" is found as "smoke.xml"; a name that
        // contains a folder matches nothing.
        const char* slash = std::strrchr(own, '/');
        if (std::strcmp(slash ? slash + 1 : own, fileName) == 0) return e.emitter;
    }
    return nullptr;
}

}  // namespace nl
