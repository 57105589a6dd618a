/*
 * Describes a texture the device draws into, with a fill that leaves the levels untouched.
 */
#include "engine/video/render_target.h"

namespace zephra::video {

RenderTarget::RenderTarget(uint32_t width, uint32_t height) {
    description_.width = width;
    description_.height = height;
    // RenderTargetBinding::create ignores this and asks for one level.
    description_.mipLevels = 0;
    description_.pixelFormat = 2;  // X8R8G8B8
}

RenderTarget::~RenderTarget() = default;

const char* RenderTarget::name() const {
    return name_.empty() ? "RenderTarget - name undefined." : name_.c_str();
}

void RenderTarget::fill(LockedLevels&) {}

}  // namespace zephra::video
