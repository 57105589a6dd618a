#pragma once
#include "engine/core/engine_string.h"
#include "engine/video/texture.h"

namespace zephra::video {

// A texture the device draws into; it has no pixels of its own to upload.
class RenderTarget : public Texture {
public:
    RenderTarget(uint32_t width, uint32_t height);
    ~RenderTarget() override;

    const char* name() const override;
    void fill(LockedLevels& levels) override;

    void setName(const char* name) { name_.assign(name); }

private:
    EngineString name_;
};

}  // namespace zephra::video
