#pragma once
#include "engine/core/ray_tests.h"
#include "engine/core/vector_math.h"

struct Camera;

// Something that moves a camera each update (position, target, field of view).
class CameraController {
public:
    virtual ~CameraController();
    virtual void update(Camera& camera) = 0;
};

// What Camera::saveCopy keeps.
struct CameraRecord {
    float nearPlane = 0, farPlane = 0;
    Mat4 world, view, projection, viewProjection, viewProjectionTransposed;
    Vec3 position, target;
};

struct Camera {
    Camera();

    // World rows: right, up, forward, eye.
    void lookAt(Vec3 eye, Vec3 target, Vec3 up);
    void updateMatrices();
    // Projection from the device viewport, then lookAt and updateMatrices.
    void update();
    // The ray from the camera through a point of the device viewport.
    Ray screenToRay(float x, float y) const;
    // Near, far, the five matrices, position and target; not the field of view or the
    // controller, which callers copy themselves.
    void assign(const Camera& other);
    void saveCopy(CameraRecord* record) const;

    float nearPlane = 0.0f, farPlane = 0.0f;
    Mat4 world, view, projection, viewProjection, viewProjectionTransposed;
    Vec3 position, target;
    float fov = 0.0f;
    CameraController* controller = nullptr;
};

struct PerspectiveCamera : Camera {
    PerspectiveCamera();
};

// The camera of the 3-D pass; scenes copy theirs into it before rendering.
extern PerspectiveCamera GlobalCamera;
Camera* GetGlobalCamera();
