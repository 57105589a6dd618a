#include "engine/gui/ctrl_3d.h"

#include "engine/platform/mouse.h"

namespace mouse = zephra::input::mouse;

C3DCtrl::C3DCtrl() {
    type = kCtrl3D;
    flags |= kCtrlInputTransparent;
}

// Meshes are not part of this build yet, so no mesh instance can be attached and there
// is nothing to draw or advance beyond the shared render rule.
void C3DCtrl::render() {
    if (!beginRender()) return;
    if (!meshInstance) return;
}

bool C3DCtrl::load(zephra::filesystem::BoundedReader& reader) { return CCtrl::load(reader); }

bool C3DCtrl::update(float) { return false; }

void C3DCtrl::setColour(uint32_t newColour) { colour = newColour; }

CDrag3DCtrl::CDrag3DCtrl() {
    type = kCtrlDrag3D;
    flags &= static_cast<uint8_t>(~(kCtrlHidden | kCtrlDisabled | kCtrlInputTransparent));
}

void CDrag3DCtrl::render() { C3DCtrl::render(); }

bool CDrag3DCtrl::load(zephra::filesystem::BoundedReader& reader) { return C3DCtrl::load(reader); }

bool CDrag3DCtrl::update(float dt) {
    CDragCtrl::update(dt);
    return hot && mouse::hasEvent(gui::kLeftRelease);
}
