#pragma once
// The 3-D pass of a location, menu page or mini-game: opaque and blended render queues,
// the depth-sorted sprite list, the ambient colour and linear fog.
#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/video/sprite.h"

namespace zephra::video {

class RenderingObject {
public:
    static constexpr uint32_t kMeshInstance = 0;
    static constexpr uint32_t kParticleEmitter = 1;

    explicit RenderingObject(uint32_t objectKind) : kind(objectKind) {}
    virtual ~RenderingObject();

    void* owner = nullptr;
    Vec3 boundsMin{1e30f, 1e30f, 1e30f};
    Vec3 boundsMax{-1e30f, -1e30f, -1e30f};
    uint32_t kind;
};

}  // namespace zephra::video

struct RenderQueueEntry {
    zephra::video::RenderingObject* object = nullptr;
    // Carried unchanged to the draw; they may hold light pointers, so pointer-sized.
    uintptr_t context[4] = {};
    uint32_t part = 0;
};

// How the pass reaches meshes and emitters: their own modules fill these in.
struct RenderObjectHooks {
    // Parts of a mesh instance.
    uint32_t (*partCount)(zephra::video::RenderingObject* mesh) = nullptr;
    // Material flags of a part; false when the part has no material (it is not drawn).
    bool (*partMaterialFlags)(zephra::video::RenderingObject* mesh, uint32_t part, uint32_t* flags) = nullptr;
    void (*applyMaterial)(const RenderQueueEntry& entry) = nullptr;
    void (*drawPart)(const RenderQueueEntry& entry) = nullptr;
    void (*drawEmitter)(const RenderQueueEntry& entry) = nullptr;
};
extern RenderObjectHooks RenderHooks;

struct RenderQueue {
    static constexpr uint32_t kCapacity = 1024;

    // Sorts an entry into the opaque or the blended queue by its object's kind and, for
    // meshes, by each part's material.
    static void add(const RenderQueueEntry& entry);
    // Appends; an entry beyond the capacity is refused and reported.
    bool append(const RenderQueueEntry& entry);
    void clear() { count = 0; }

    RenderQueueEntry entries[kCapacity];
    uint32_t count = 0;
};

RenderQueue& OpaqueQueue();
RenderQueue& BlendedQueue();

struct DepthSortedDrawList {
    static constexpr uint32_t kCapacity = 256;
    struct Entry {
        zephra::video::Sprite* sprite;
        float depth;
    };

    // Appends without sorting; beyond the capacity refused and reported.
    bool add(zephra::video::Sprite* sprite, float depth);
    // By depth, largest first, equal depths in the order they came.
    void sort();
    void clear() { count = 0; }

    Entry entries[kCapacity] = {};
    uint32_t count = 0;
};

DepthSortedDrawList& DepthList();

// Render globals.
uint32_t* GetAmbientColour();
void SetFogEnabled(bool on);
bool FogEnabled();
void setLinearFog(float start, float end, uint32_t colour);
float FogStart();
float FogEnd();
uint32_t FogColour();
void AddEngineTime(float dt);

// The pass: everything queued since the last one, then the queues and list are emptied.
void renderObjects();
