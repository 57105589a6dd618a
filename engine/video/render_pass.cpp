/*
 * Collects what a 3-D scene wants drawn and draws it in one pass. RenderQueue::add routes emitters
 * whole and meshes part by part into the opaque or blended queue, while sprites wait in a depth
 * list. renderObjects then draws sprites at depth 1 or more, opaque entries, sprites between 0 and
 * 1, blended entries and last the sprites at 0 or less, and empties the three containers. Meshes
 * and emitters are reached through RenderHooks, where a null hook skips its step.
 */
#include "engine/video/render_pass.h"

#include <cstring>

#include "engine/core/engine_time.h"
#include "engine/app/profiler.h"
#include "engine/core/report_error.h"
#include "engine/scene3d/camera.h"
#include "engine/video/device.h"
#include "engine/video/device_d3d8_win32.h"
#include "port/d3d8/d3d8.h"

namespace zephra::video {

RenderingObject::~RenderingObject() = default;

}  // namespace zephra::video

using zephra::video::RenderingObject;

RenderObjectHooks RenderHooks;

namespace {

// Both bits of the mask are compared, so flags 0x20 mean blended while 0x40 and 0x60 stay opaque.
constexpr uint32_t kBlendedMask = 0x60, kBlendedValue = 0x20, kTwoSided = 8;

RenderQueue gOpaque, gBlended;
DepthSortedDrawList gDepthList;
uint32_t gAmbient = 0xFF1F1F1F;
uint8_t gFog = 0;
float gFogStart = 0.0f, gFogEnd = 100.0f;
uint32_t gFogColour = 0;

// SetRenderState takes a DWORD, so a float travels as its bit pattern: 100.0f becomes 0x42C80000,
// not 100.
DWORD floatBits(float f) {
    DWORD bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void drawEntry(const RenderQueueEntry& entry) {
    if (entry.object->kind == RenderingObject::kParticleEmitter) {
        if (RenderHooks.drawEmitter) RenderHooks.drawEmitter(entry);
        return;
    }
    if (RenderHooks.applyMaterial) RenderHooks.applyMaterial(entry);
    if (RenderHooks.drawPart) RenderHooks.drawPart(entry);
}

}  // namespace

RenderQueue& OpaqueQueue() { return gOpaque; }
RenderQueue& BlendedQueue() { return gBlended; }
DepthSortedDrawList& DepthList() { return gDepthList; }

bool RenderQueue::append(const RenderQueueEntry& entry) {
    if (count >= kCapacity) {
        ReportError("RenderQueue::add", "the render queue is full");
        return false;
    }
    entries[count++] = entry;
    return true;
}

// Static, so the target queue depends on the entry and not on the queue it is called through. A
// null object, an unknown kind or a mesh queued before partCount is set is dropped silently.
void RenderQueue::add(const RenderQueueEntry& entry) {
    RenderingObject* object = entry.object;
    if (!object) return;
    if (object->kind == RenderingObject::kParticleEmitter) {
        gBlended.append(entry);
        return;
    }
    if (object->kind != RenderingObject::kMeshInstance || !RenderHooks.partCount) return;
    const uint32_t parts = RenderHooks.partCount(object);
    for (uint32_t part = 0; part < parts; ++part) {
        uint32_t flags = 0;
        if (!RenderHooks.partMaterialFlags || !RenderHooks.partMaterialFlags(object, part, &flags)) continue;
        // A part gets its own copy with the caller's context, so one mesh can land in both queues:
        // a part with flags 0x20 goes to blended, one with 0 to opaque.
        RenderQueueEntry partEntry = entry;
        partEntry.part = part;
        ((flags & kBlendedMask) == kBlendedValue ? gBlended : gOpaque).append(partEntry);
    }
}

bool DepthSortedDrawList::add(zephra::video::Sprite* sprite, float depth) {
    if (count >= kCapacity) {
        ReportError("DepthSortedDrawList::add", "the depth-sorted list is full");
        return false;
    }
    entries[count++] = {sprite, depth};
    return true;
}

void DepthSortedDrawList::sort() {
    for (uint32_t i = 1; i < count; ++i) {
        Entry e = entries[i];
        uint32_t j = i;
        // The strict comparison stops at an equal depth, which keeps ties in arrival order.
        while (j > 0 && entries[j - 1].depth < e.depth) {
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = e;
    }
}

uint32_t* GetAmbientColour() { return &gAmbient; }
void SetFogEnabled(bool on) { gFog = on ? 1 : 0; }
bool FogEnabled() { return gFog != 0; }
float FogStart() { return gFogStart; }
float FogEnd() { return gFogEnd; }
uint32_t FogColour() { return gFogColour; }

// Stores the values first, so the getters answer even without a device. Fog is not switched on
// here; that waits for SetFogEnabled and the next pass.
void setLinearFog(float start, float end, uint32_t colour) {
    gFogStart = start;
    gFogEnd = end;
    gFogColour = colour;
    if (IDirect3DDevice8* d3d = zephra::video::GetD3DDevice()) {
        d3d->SetRenderState(D3DRS_FOGSTART, floatBits(start));
        d3d->SetRenderState(D3DRS_FOGEND, floatBits(end));
        d3d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        d3d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        d3d->SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
    }
    if (zephra::video::CurrentDevice) zephra::video::CurrentDevice->setRenderState(12, colour);
}

void AddEngineTime(float dt) { EngineTime += dt; }

void renderObjects() {
    static const int section = Profiler::addSection("RenderObjects");
    (void)section;
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    // The containers are emptied even with no device, or they would fill up and hold object
    // pointers from earlier frames.
    if (!device) {
        gOpaque.clear();
        gBlended.clear();
        gDepthList.clear();
        return;
    }
    DepthSortedDrawList& list = gDepthList;
    list.sort();
    for (uint32_t i = 0; i < list.count; ++i)
        if (list.entries[i].depth >= 1.0f && list.entries[i].sprite) list.entries[i].sprite->draw();

    if (gFog) device->setRenderState(11, 1);
    device->setTransformCached(1, &GlobalCamera.view);
    device->setTransformCached(2, &GlobalCamera.projection);
    device->setRenderState(17, gAmbient);

    for (uint32_t i = 0; i < gOpaque.count; ++i) drawEntry(gOpaque.entries[i]);
    // Fog goes off for the sprites drawn next and comes back for the blended queue.
    device->setRenderState(11, 0);

    for (uint32_t i = 0; i < list.count; ++i) {
        const float depth = list.entries[i].depth;
        if (depth > 0.0f && depth < 1.0f && list.entries[i].sprite) list.entries[i].sprite->drawAtDepth(depth);
    }

    if (gFog) device->setRenderState(11, 1);
    for (uint32_t i = 0; i < gBlended.count; ++i) {
        const RenderQueueEntry& entry = gBlended.entries[i];
        uint32_t flags = 0;
        const bool twoSided = entry.object->kind == RenderingObject::kMeshInstance && RenderHooks.partMaterialFlags &&
                              RenderHooks.partMaterialFlags(entry.object, entry.part, &flags) && (flags & kTwoSided);
        if (!twoSided) {
            drawEntry(entry);
            continue;
        }
        // Back faces first, then the front ones over them.
        for (uint32_t cull : {1u, 2u}) {
            // The material comes before the cull state in both rounds, so a cull mode it may set
            // cannot override the one chosen here.
            if (RenderHooks.applyMaterial) RenderHooks.applyMaterial(entry);
            device->setRenderState(6, cull);
            if (RenderHooks.drawPart) RenderHooks.drawPart(entry);
        }
    }
    device->setRenderState(11, 0);

    for (uint32_t i = 0; i < list.count; ++i)
        if (list.entries[i].depth <= 0.0f && list.entries[i].sprite) list.entries[i].sprite->draw();

    gOpaque.clear();
    gBlended.clear();
    gDepthList.clear();
}
