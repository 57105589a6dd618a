/*
 * Places a control on screen by walking its parent chain: x and y are an offset from the parent,
 * and the absolute position is the sum of the offsets up the chain. Inherited flags, depth and the
 * loop check in setParent walk the same links, and all these walks stop after kChainLimit steps.
 * Drawing starts with beginRender, which relies on drawn having been set back to 0 before a new
 * round of rendering.
 */
#include "engine/gui/ctrl.h"

#include <cstring>

#include "engine/core/report_error.h"
#include "engine/platform/mouse.h"
#include "engine/video/device.h"

namespace {

// More links than a window can hold controls: only a broken chain gets this far.
constexpr int kChainLimit = 512;

void copyName(char (&out)[kCtrlNameSize], const char* name) {
    if (!name) name = "";
    size_t n = std::strlen(name);
    if (n > kCtrlNameSize - 1) n = kCtrlNameSize - 1;
    std::memcpy(out, name, n);
    out[n] = 0;
}

}  // namespace

CCtrl::CCtrl(const char* controlName) { copyName(name, controlName); }

CCtrl::~CCtrl() = default;

bool CCtrl::load(zephra::filesystem::BoundedReader& reader) {
    reader.readText(name, kCtrlNameSize);
    reader.readText(parentName, kCtrlNameSize);
    x = reader.f32();
    y = reader.f32();
    w = reader.f32();
    h = reader.f32();
    return reader.ok();
}

bool CCtrl::update(float) { return false; }

Vec2 CCtrl::getAbsolutePosition() const {
    Vec2 p{x, y};
    int steps = 0;
    for (const CCtrl* c = parent; c && steps < kChainLimit; c = c->parent, ++steps) {
        p.x += c->x;
        p.y += c->y;
    }
    return p;
}

void CCtrl::setAbsolutePosition(Vec2 p) {
    // Subtracting the parent's absolute position gives the offset to store: 0.5 under a parent at
    // 0.3 is kept as 0.2.
    if (parent) p = p - parent->getAbsolutePosition();
    x = p.x;
    y = p.y;
}

bool CCtrl::hitTest(Vec2 p) const {
    Vec2 a = getAbsolutePosition();
    // The left and top edges count as inside, the right and bottom edges as outside, so a control
    // of zero width or height is never hit.
    return a.x <= p.x && p.x < a.x + w && a.y <= p.y && p.y < a.y + h;
}

bool CCtrl::hasFlagInParents(uint8_t flag) const {
    int steps = 0;
    for (const CCtrl* c = this; c && steps < kChainLimit; c = c->parent, ++steps)
        if (c->flags & flag) return true;
    return false;
}

bool CCtrl::setParent(CCtrl* newParent) {
    int steps = 0;
    for (const CCtrl* c = newParent; c && steps < kChainLimit; c = c->parent, ++steps) {
        if (c == this) {
            ReportError("CCtrl::setParent", name, newParent->name);
            return false;
        }
    }
    // Must be read while the old parent is still linked; setAbsolutePosition then expresses the
    // same point against the new one. A null parent passes the loop check and leaves x and y
    // absolute.
    Vec2 absolute = getAbsolutePosition();
    parent = newParent;
    setAbsolutePosition(absolute);
    return true;
}

uint32_t CCtrl::depth() const {
    uint32_t n = 0;
    for (const CCtrl* c = parent; c && n < kChainLimit; c = c->parent) ++n;
    return n;
}

bool CCtrl::beginRender() {
    if (drawn) return false;
    if (parent) parent->render();
    drawn = 1;
    return true;
}

namespace gui {

Vec2 backBufferSize() {
    if (zephra::video::CurrentDevice) {
        const zephra::video::DeviceSize* size = zephra::video::CurrentDevice->getBackBufferSize();
        if (size && size->width > 0 && size->height > 0)
            return {static_cast<float>(size->width), static_cast<float>(size->height)};
    }
    return {1024.0f, 768.0f};
}

Vec2 mousePosition() {
    POINT p = zephra::input::mouse::getPosition();
    Vec2 size = backBufferSize();
    return {static_cast<float>(p.x) / size.x, static_cast<float>(p.y) / size.y};
}

}  // namespace gui
