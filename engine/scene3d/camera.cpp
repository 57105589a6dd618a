/*
 * Turns a camera's position, target and field of view into the matrices for drawing, and turns
 * viewport points back into rays. update runs the controller first, then fills the projection,
 * then rebuilds world through lookAt and the derived matrices through updateMatrices. screenToRay
 * reads the world and projection that the last update left, so it needs one to have run.
 */
#include "engine/scene3d/camera.h"

#include <cmath>
#include <cstring>

#include "engine/video/device.h"

namespace {

// Every entry is cleared because update writes just the few that a projection uses and relies on
// the rest being zero.
Mat4 zeroMatrix() {
    Mat4 m;
    std::memset(m.m, 0, sizeof m.m);
    return m;
}

}  // namespace

PerspectiveCamera GlobalCamera;

Camera* GetGlobalCamera() { return &GlobalCamera; }

CameraController::~CameraController() = default;

Camera::Camera()
    : projection(zeroMatrix()), viewProjection(zeroMatrix()), viewProjectionTransposed(zeroMatrix()) {}

PerspectiveCamera::PerspectiveCamera() {
    fov = 0.0f;
    controller = nullptr;
    // Copies view-space z into w for the perspective divide. update never writes this entry, so it
    // has to be set here.
    projection(2, 3) = 1.0f;
}

void Camera::lookAt(Vec3 eye, Vec3 targetPoint, Vec3 up) {
    Vec3 forward = Vec3Normalize(targetPoint - eye);
    // up must not be parallel to forward, or the cross product is zero and gives no right axis.
    // With forward (0,0,1) and up (0,1,0), right is (1,0,0).
    Vec3 right = Vec3Normalize(Vec3Cross(up, forward));
    Vec3 trueUp = Vec3Cross(forward, right);
    const Vec3 rows[4] = {right, trueUp, forward, eye};
    for (int r = 0; r < 4; ++r) {
        world(r, 0) = rows[r].x;
        world(r, 1) = rows[r].y;
        world(r, 2) = rows[r].z;
        world(r, 3) = r == 3 ? 1.0f : 0.0f;
    }
    position = eye;
}

void Camera::updateMatrices() {
    // The order matters: the product needs the new view, and the transposed copy needs the new
    // product.
    view = Mat4Inverse(world);
    viewProjection = Mat4Multiply(view, projection);
    viewProjectionTransposed = viewProjection;
    Mat4Transpose(&viewProjectionTransposed);
}

void Camera::update() {
    // Runs first so that a position, target or field of view it changes takes effect in this same
    // update.
    if (controller) controller->update(*this);
    float width = 1.0f, height = 1.0f;
    if (zephra::video::CurrentDevice) {
        const zephra::video::DeviceRect& vp = zephra::video::CurrentDevice->viewport();
        if (vp.x1 > vp.x0) width = static_cast<float>(vp.x1 - vp.x0);
        if (vp.y1 > vp.y0) height = static_cast<float>(vp.y1 - vp.y0);
    }
    // fov is the full vertical angle in radians; a right angle gives s = 1. An 800 by 600 viewport
    // then scales x by 0.75.
    const float s = 1.0f / std::tan(fov / 2.0f);
    projection(0, 0) = s * height / width;
    projection(1, 1) = s;
    // Equal planes would divide by zero, so the earlier depth entries stay. Otherwise near maps to
    // -1 and far to 1: planes 1 and 3 give 2 and -3, so z = 3 becomes (6 - 3) / 3 = 1.
    if (farPlane != nearPlane) {
        projection(2, 2) = (nearPlane + farPlane) / (farPlane - nearPlane);
        projection(3, 2) = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    }
    lookAt(position, target, Vec3{0.0f, 1.0f, 0.0f});
    updateMatrices();
}

Ray Camera::screenToRay(float px, float py) const {
    float x0 = 0, y0 = 0, width = 1.0f, height = 1.0f;
    if (zephra::video::CurrentDevice) {
        const zephra::video::DeviceRect& vp = zephra::video::CurrentDevice->viewport();
        x0 = static_cast<float>(vp.x0);
        y0 = static_cast<float>(vp.y0);
        if (vp.x1 > vp.x0) width = static_cast<float>(vp.x1 - vp.x0);
        if (vp.y1 > vp.y0) height = static_cast<float>(vp.y1 - vp.y0);
    }
    // Maps the point to -1..1 and divides by the projection scale to undo it. In an 800 by 600
    // viewport at the origin, (400, 300) gives 0 and 0, which is straight along forward. dy is
    // negated because viewport y grows downwards.
    const float dx = (2.0f * (px - x0) / width - 1.0f) / projection(0, 0);
    const float dy = -(2.0f * (py - y0) / height - 1.0f) / projection(1, 1);
    const Vec3 right{world(0, 0), world(0, 1), world(0, 2)};
    const Vec3 up{world(1, 0), world(1, 1), world(1, 2)};
    const Vec3 forward{world(2, 0), world(2, 1), world(2, 2)};
    Ray ray;
    ray.origin = position;
    ray.direction = Vec3Normalize(right * dx + up * dy + forward);
    return ray;
}

// The matrices are copied as they stand, so the copy shows the same view without an update of its
// own.
void Camera::assign(const Camera& other) {
    nearPlane = other.nearPlane;
    farPlane = other.farPlane;
    world = other.world;
    view = other.view;
    projection = other.projection;
    viewProjection = other.viewProjection;
    viewProjectionTransposed = other.viewProjectionTransposed;
    position = other.position;
    target = other.target;
}

// Keeps the same fields as assign; record must not be null.
void Camera::saveCopy(CameraRecord* record) const {
    record->nearPlane = nearPlane;
    record->farPlane = farPlane;
    record->world = world;
    record->view = view;
    record->projection = projection;
    record->viewProjection = viewProjection;
    record->viewProjectionTransposed = viewProjectionTransposed;
    record->position = position;
    record->target = target;
}
