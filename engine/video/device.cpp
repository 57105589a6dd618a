/*
 * Keeps the current-device pointer and the transform cache common to devices, so that resetting a
 * transform already at the identity costs no device call.
 */
#include "engine/video/device.h"

namespace zephra::video {

IDevice* CurrentDevice = nullptr;

IDevice::IDevice() = default;
IDevice::~IDevice() = default;

void IDevice::setTransformCached(uint32_t kind, const Mat4* matrix) {
    if (kind >= 7 || !matrix) return;
    transforms_[kind] = *matrix;
    transformIsIdentity_[kind] = 0;
    // Sent even when the matrix is unchanged; only resets are filtered.
    setTransform(kind, matrix);
}

void IDevice::resetTransform(uint32_t kind) {
    if (kind >= 7 || transformIsIdentity_[kind]) return;
    transforms_[kind] = Mat4::identity();
    transformIsIdentity_[kind] = 1;
    setTransform(kind, &transforms_[kind]);
}

const char* IDevice::takeErrorText() {
    const char* text = errorText_;
    errorText_ = nullptr;
    return text;
}

}  // namespace zephra::video
