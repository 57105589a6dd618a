/*
 * Draws one mesh into a viewport cut to the control's rectangle, with a camera and a light set up
 * for that draw alone. render works straight on the device: viewport, transforms, ambient and
 * depth clear come first, then the mesh parts with their materials, and last the full viewport
 * again. update advances the mesh instance, whose box render uses for the framing. The draggable
 * kind adds mouse following and a spin, which it writes to transform, the matrix handed to the
 * instance in setMeshInstance.
 */
#include "engine/gui/ctrl_3d.h"

#include "engine/core/scalar_math.h"
#include "engine/platform/mouse.h"
#include "engine/scene3d/bounding_box.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/device.h"
#include "engine/video/light.h"
#include "engine/video/render_pass.h"

namespace mouse = zephra::input::mouse;
namespace video = zephra::video;

namespace {

constexpr uint32_t kTransformView = 1, kTransformProjection = 2;
constexpr uint32_t kRsAmbient = 17;
constexpr float kNear = 0.01f, kFar = 100.0f, kFieldOfView = kPi / 3.0f;

// NaN counts as 0, so a broken rectangle comes out empty.
float clampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

C3DCtrl::C3DCtrl() {
    type = kCtrl3D;
    flags |= kCtrlInputTransparent;
}

void C3DCtrl::setMeshInstance(CMeshInstance* instance) {
    meshInstance = instance;
    // The instance gets the address of transform, so CDrag3DCtrl::update can turn the mesh by
    // writing the matrix, with no further call here.
    if (instance) instance->setOwner(this, &transform);
}

void C3DCtrl::render() {
    if (!beginRender()) return;
    video::IDevice* device = video::CurrentDevice;
    if (!meshInstance || !device) return;

    const Vec2 a = getAbsolutePosition();
    // Cuts a control that is partly off screen to the back buffer: x -0.1 with w 0.5 gives left 0
    // and right 0.4.
    const float left = clampUnit(a.x), top = clampUnit(a.y);
    const float right = clampUnit(a.x + w), bottom = clampUnit(a.y + h);
    // A rectangle turned inside out (negative size) is as empty as one of no size.
    if (!(left < right) || !(top < bottom)) return;

    // The radius only grows, so a turning mesh keeps its size on screen. An empty box (an
    // instance not yet updated) gives nothing to frame.
    const BoundingBox box = meshInstance->box();
    const Vec3 half = (box.max - box.min) * 0.5f;
    for (float extent : {half.x, half.y, half.z})
        if (extent > viewRadius) viewRadius = extent;
    // viewRadius may still hold the extent of an earlier mesh, so a positive radius alone does not
    // prove that this box has anything in it.
    if (box.empty() || !(viewRadius > 0.0f)) return;

    const video::DeviceSize* size = device->getBackBufferSize();
    const float width = size ? static_cast<float>(size->width) : 0.0f;
    const float height = size ? static_cast<float>(size->height) : 0.0f;
    const video::DeviceRect view{static_cast<int32_t>(width * left), static_cast<int32_t>(height * top),
                                 static_cast<int32_t>(width * right), static_cast<int32_t>(height * bottom)};
    device->setViewport(&view);

    // Half the field of view is pi/6, so at this distance a half extent of viewRadius just fills
    // the view: a radius of 1 gives about 1.73. The camera stands another viewRadius further back,
    // which leaves room for the half of the mesh that reaches towards it.
    const float distance = viewRadius / Tan(kPi / 6.0f);
    const Mat4* world = meshInstance->ownerWorld();
    // Row 3 of the world matrix holds the translation. Without an owner world the mesh is framed
    // around the origin.
    const Vec3 owner = world ? Vec3{(*world)(3, 0), (*world)(3, 1), (*world)(3, 2)} : Vec3{};
    // The middle of the box in height, so a mesh standing on its origin with y from 0 to 2 is
    // looked at from height 1.
    const float centreY = box.min.y + half.y;
    PerspectiveCamera camera;
    camera.nearPlane = kNear;
    camera.farPlane = kFar;
    camera.fov = kFieldOfView;
    camera.position = owner + Vec3{0.0f, centreY, viewRadius + distance};
    camera.target = owner + Vec3{0.0f, centreY, 0.0f};
    camera.update();
    device->setTransformCached(kTransformView, &camera.view);
    device->setTransformCached(kTransformProjection, &camera.projection);

    video::DirectionalLight light;
    light.colour = colour | 0xFF000000u;
    light.setDirection(camera.target - camera.position);
    *GetAmbientColour() = colour;
    // The pass sets the device's ambient from the global only when it runs; this draw is
    // outside it.
    device->setRenderState(kRsAmbient, colour);

    // Clears depth but not colour: the picture behind the control stays, and older depth values
    // can't hide the mesh.
    device->clear(video::kClearDepth, 0, 1.0f, 0);
    RenderContext context;
    context.object = meshInstance;
    context.lights[0] = &light;
    for (uint32_t part = 0; part < meshInstance->partCount(); ++part) {
        // As in the render pass, a part without a material is not drawn.
        const CMaterial* material = meshInstance->material(part);
        if (!material) continue;
        material->apply(context);
        meshInstance->drawPart(part);
    }

    // Without this, whatever is drawn next would be confined to the control's rectangle.
    const video::DeviceRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    device->setViewport(&whole);
}

bool C3DCtrl::load(zephra::filesystem::BoundedReader& reader) { return CCtrl::load(reader); }

bool C3DCtrl::update(float dt) {
    if (meshInstance) meshInstance->update(dt);
    return false;
}

void C3DCtrl::setColour(uint32_t newColour) { colour = newColour; }

CDrag3DCtrl::CDrag3DCtrl() {
    type = kCtrlDrag3D;
    // The C3DCtrl constructor has already run and made the control input-transparent. That has to
    // be undone, or the window would never choose it as the control under the mouse.
    flags &= static_cast<uint8_t>(~(kCtrlHidden | kCtrlDisabled | kCtrlInputTransparent));
}

void CDrag3DCtrl::render() { C3DCtrl::render(); }

bool CDrag3DCtrl::load(zephra::filesystem::BoundedReader& reader) { return C3DCtrl::load(reader); }

bool CDrag3DCtrl::update(float dt) {
    CDragCtrl::update(dt);
    if (!dragging && meshInstance) {
        // A dt of 1 turns the mesh by pi/4, so a full turn takes a total of 8. The angle is kept
        // during a drag and the spin goes on from there.
        spinAngle += dt * kPi / 4.0f;
        transform = Mat4RotationY(spinAngle);
    }
    // Comes after the new transform is written, so this frame's update already works with it.
    if (meshInstance) meshInstance->update(dt);
    return hot && mouse::hasEvent(gui::kLeftRelease);
}
