#pragma once
#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/gui/drag_ctrl.h"

class CMeshInstance;

// A mesh shown in its own viewport over the control's rectangle, framed by a camera that
// backs off until the mesh's box fits and lit along the view.
class C3DCtrl : public virtual CCtrl {
public:
    C3DCtrl();

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    virtual void setColour(uint32_t newColour);

    // Shows instance (null for none), placed by `transform`: its owner world becomes the
    // control's transform. Whoever attaches the instance keeps owning it, and keeps it alive
    // until it is detached (null) or the control is gone.
    void setMeshInstance(CMeshInstance* instance);

    // Not owned.
    CMeshInstance* meshInstance = nullptr;
    uint32_t colour = 0xFFFFFFFFu;
    Mat4 transform;
    float viewRadius = 0.0f;
};

// A 3-D control that turns slowly while it is not dragged and fires on a click.
class CDrag3DCtrl : public CDragCtrl, public C3DCtrl {
public:
    CDrag3DCtrl();

    void render() override;
    bool load(zephra::filesystem::BoundedReader& reader) override;
    bool update(float dt) override;

    float spinAngle = 0.0f;
};
