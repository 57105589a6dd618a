#pragma once
// One painted view of a scene: overlay sprites, hidden and active objects, a camera and
// lights for the actors and effects shown in it, emitters and a floor map, all read from
// the view's location file. The location owns everything in its arrays; unload deletes
// it all and leaves the name, camera, ambient colour and actor bytes, so it loads again.
#include <cstddef>
#include <cstdint>

#include "engine/core/fixed_array.h"
#include "engine/core/fixed_string.h"
#include "engine/scene3d/camera.h"
#include "engine/video/light.h"
#include "engine/video/render_pass.h"
#include "engine/video/sprite.h"
#include "game/world/active_object.h"
#include "game/world/floor_map.h"
#include "game/world/hidden_object.h"

class CActor;
class CParticleEmitter;
class Skeleton;

namespace nl {

class Scene;

// An emitter of the location; actor, skeleton and bone are set only while it follows an
// actor's bone.
struct LocationEmitter {
    CParticleEmitter* emitter = nullptr;
    CActor* actor = nullptr;
    Skeleton* skeleton = nullptr;
    uint32_t bone = 0;
};

class Location {
public:
    static constexpr int kMaxHiddenObjects = 30;
    static constexpr int kMaxSprites = 30;
    static constexpr int kMaxActiveObjects = 20;
    static constexpr int kMaxEmitters = 10;
    static constexpr int kMaxLights = 2;
    static constexpr int kActorSlots = 16;

    Location(const char* name, Scene* owner);
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    virtual ~Location();
    virtual void onLoad() {}
    virtual void unload();
    virtual void start();
    virtual void render();
    virtual void update(float dt);
    virtual bool showsInventoryPanel() { return true; }
    // Puts the directional, then the omni lights into the item's light slots, sets the
    // pass's ambient colour to the location's and clears the fog flag.
    virtual void applyLighting(RenderQueueEntry& item);

    // Reads the location file found through the providers; false when there is none (no
    // report), when it is no XML, or when `location`, its `name` or `script` is missing.
    bool load(const char* fileName);
    // The same over a file already in memory; fileName names it in reports.
    bool loadFromMemory(const void* data, size_t size, const char* fileName);
    void loadFloorMap(const char* fileName);

    HiddenObject* findHiddenObject(const char* objectName) const;
    ActiveObject* findActiveObject(const char* objectName) const;
    EffectSprite* findSprite(const char* spriteName) const;
    int countHiddenObjectsByAlias(const char* alias) const;
    HiddenObject* findHiddenObjectByAlias(const char* alias, int index) const;
    // Compares with the part of the emitter's file name after its last '/'.
    CParticleEmitter* findParticleEmitter(const char* fileName) const;

    // The update steps, also run by views that repeat the base steps in their own update.
    void updateHiddenObjects(float dt);
    void updateActiveObjects(float dt);
    void updateParticles(float dt, const Camera& camera);
    void updateSprites(float dt);
    // The two click steps: at most one script event per left press, which either step may
    // use up. A raised event may switch the scene: callers stop when the generation moved.
    void handleHiddenObjectClick();
    void handleClick();
    // False without an owner scene; else the owner's input lock.
    bool isInputBlocked() const;
    // The first enabled active object containing the point; none while an item flies.
    ActiveObject* activeObjectAt(float x, float y) const;

    // Shows or hides the owner's actor in this view; a shown actor's pose is brought up to date.
    void setActorVisible(const char* actorName, bool flag);
    // Every emitter of that file name follows the actor's bone (or, with a null actor name,
    // stops following one). False without an owner scene.
    bool attachParticleEmitter(const char* fileName, const char* actorName, uint32_t boneIndex);

    const char* getName() const { return name.c_str(); }
    Scene* getOwner() const { return owner; }

    FixedArray<HiddenObject*, kMaxHiddenObjects> hiddenObjects;
    FixedArray<EffectSprite*, kMaxSprites> sprites;
    FixedArray<ActiveObject*, kMaxActiveObjects> activeObjects;
    FixedArray<LocationEmitter, kMaxEmitters> emitters;
    PerspectiveCamera camera;
    uint8_t actorVisible[kActorSlots] = {};
    FixedString<32> name;
    Scene* owner = nullptr;
    FixedArray<zephra::video::DirectionalLight, kMaxLights> directionalLights;
    FixedArray<zephra::video::OmniLight, kMaxLights> omniLights;
    uint32_t ambientColour = 0;
    FloorMap floorMap;
};

}  // namespace nl

// Stops the running dialogue, if any; the dialogue system provides it.
void StopRunningDialogue();
