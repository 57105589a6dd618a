/*
 * Connects the render pass to mesh instances by filling its hooks with lambdas that cast the
 * generic object back to CMeshInstance. The casts are unchecked, so only objects of that class may
 * reach these hooks.
 */
#include "engine/scene3d/mesh_render_hooks.h"

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/render_pass.h"

namespace video = zephra::video;

void InstallMeshRenderHooks() {
    RenderHooks.partCount = [](video::RenderingObject* object) {
        return static_cast<CMeshInstance*>(object)->partCount();
    };
    RenderHooks.partMaterialFlags = [](video::RenderingObject* object, uint32_t part, uint32_t* flags) {
        const CMaterial* material = static_cast<CMeshInstance*>(object)->material(part);
        // False marks a part without a material, and flags is then left untouched.
        if (!material) return false;
        if (flags) *flags = material->flags;
        return true;
    };
    RenderHooks.applyMaterial = [](const RenderQueueEntry& entry) {
        const auto* instance = static_cast<const CMeshInstance*>(entry.object);
        const CMaterial* material = instance->material(entry.part);
        if (!material) return;
        RenderContext context;
        context.object = instance;
        // The context words carry light addresses as integers and are turned back into pointers
        // here.
        for (int i = 0; i < 4; ++i) context.lights[i] = reinterpret_cast<const video::Light*>(entry.context[i]);
        material->apply(context);
    };
    RenderHooks.drawPart = [](const RenderQueueEntry& entry) {
        static_cast<const CMeshInstance*>(entry.object)->drawPart(entry.part);
    };
}
