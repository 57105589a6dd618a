/*
 * Defines the interface that rendering goes through, the plain structs it exchanges and the
 * functions that create, release and reach the device. A resource is registered with the device
 * before it can be bound for drawing, and a frame runs from beginScene through the draw calls to
 * endScene and present. The base class keeps the parameters, viewport, error text and transform
 * cache that implementations share.
 */
#pragma once
// The engine's one rendering interface, spoken in engine numbers (see format_tables.h).
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/video/matrix_types.h"
#include "port/win32/win32_types.h"

// Declared by name only, so that users of this header don't need the Direct3D headers.
struct IDirect3DDevice8;

namespace zephra::video {

class Texture;
class RenderTarget;
class VertexBuffer;
class IndexBuffer;
class DepthSurface;
class Light;
class DeviceD3D8Win32;

struct DeviceParams {
    int32_t windowed = 0;
    // 32, 24 or 16. It selects where the search for a back buffer format starts; another value
    // finds none.
    int32_t colourBits = 32;
    // 32, 24 or 16, the preferred depth precision; lower ones are tried when it isn't available.
    int32_t depthBits = 32;
    uint8_t stencil = 0;
    // Takes effect in full screen only; a windowed device uses the default interval.
    uint8_t verticalSync = 1;
    // The main window's handle: device and focus window.
    HWND window = nullptr;
};

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    uint32_t pixelFormat = 38;
};

struct DeviceSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Corners, with x1 and y1 just outside: the width is x1 - x0. The comparison lets setViewport skip
// an unchanged rectangle.
struct DeviceRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const DeviceRect&) const = default;
};

// Clear flags.
constexpr uint32_t kClearTarget = 1;
// The flags combine by OR: 1 | 2 clears the target and the depth buffer together.
constexpr uint32_t kClearDepth = 2;
constexpr uint32_t kClearStencil = 4;

// Reference counted through Unknown. Setters may drop a value equal to the cached one, so states
// changed behind the device's back aren't noticed.
class IDevice : public Unknown {
public:
    static constexpr uint32_t kStages = 4;

    IDevice();
    ~IDevice() override;

    virtual bool init(const DeviceParams* params) = 0;
    virtual bool isCreated() = 0;
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) = 0;
    virtual void present(HWND window) = 0;
    virtual const DeviceSize* getBackBufferSize() = 0;
    virtual void resize(const DeviceSize* size) = 0;
    virtual void setViewport(const DeviceRect* rect) = 0;
    virtual void setRenderState(uint32_t kind, uint32_t value) = 0;
    virtual void setTextureStageState(uint32_t stage, uint32_t kind, uint32_t value) = 0;
    virtual void setSamplerState(uint32_t stage, uint32_t kind, uint32_t value) = 0;
    virtual void registerDepthSurface(DepthSurface* surface) = 0;
    virtual void registerTexture(Texture* texture) = 0;
    virtual void registerIndexBuffer(IndexBuffer* buffer) = 0;
    virtual void registerVertexBuffer(VertexBuffer* buffer) = 0;
    virtual void unregisterDepthSurface(DepthSurface* surface) = 0;
    virtual void unregisterTexture(Texture* texture) = 0;
    virtual void unregisterIndexBuffer(IndexBuffer* buffer) = 0;
    virtual void unregisterVertexBuffer(VertexBuffer* buffer) = 0;
    virtual bool isDepthSurfaceRegistered(DepthSurface* surface) = 0;
    virtual bool isTextureRegistered(Texture* texture) = 0;
    virtual bool isIndexBufferRegistered(IndexBuffer* buffer) = 0;
    virtual bool isVertexBufferRegistered(VertexBuffer* buffer) = 0;
    // A null texture empties the stage.
    virtual void setTexture(uint32_t stage, Texture* texture) = 0;
    virtual void setIndexBuffer(IndexBuffer* buffer) = 0;
    virtual void setVertexBuffer(VertexBuffer* buffer) = 0;
    // A null target returns to the back buffer.
    virtual void setRenderTarget(RenderTarget* target, uint32_t unused) = 0;
    // Takes a reference on each saved object, which restoreResources gives back once it has
    // registered the object again.
    virtual void saveResources() = 0;
    virtual void restoreResources() = 0;
    virtual void drawPrimitive(uint32_t kind, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual void drawPrimitiveUP(uint32_t vertexFormat, uint32_t kind, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) = 0;
    virtual void drawIndexedPrimitive(uint32_t kind, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                      uint32_t primitiveCount) = 0;
    // True when the device is usable. With `force`, the recovery runs even if no loss was noticed.
    virtual bool recoverLostDevice(bool force) = 0;
    virtual void setLight(uint32_t index, const Light* light) = 0;
    virtual void disableLight(uint32_t index) = 0;
    virtual DisplayMode getDisplayMode() = 0;
    virtual uint32_t getDisplayModeCount() = 0;
    virtual DisplayMode enumDisplayMode(uint32_t index) = 0;
    // Sends the matrix without touching the cache below. After a direct call a kind may still be
    // marked as identity, and resetTransform then sends nothing.
    virtual void setTransform(uint32_t kind, const Mat4* matrix) = 0;

    // Transforms that are already the identity are not sent again.
    void setTransformCached(uint32_t kind, const Mat4* matrix);
    void resetTransform(uint32_t kind);

    const DeviceParams& params() const { return params_; }
    const DeviceRect& viewport() const { return viewport_; }
    const char* errorText() const { return errorText_; }
    // The stored error text, cleared.
    const char* takeErrorText();

protected:
    DeviceParams params_;
    // Points at constant text that isn't freed; null means no error.
    const char* errorText_ = nullptr;
    DeviceRect viewport_;
    Mat4 transforms_[7];
    // Starts at zero, meaning "not known to be the identity", so a first reset does reach the
    // device.
    uint8_t transformIsIdentity_[7] = {};
};

// The current device (null before creation and after release).
extern IDevice* CurrentDevice;
// The device most recently constructed by CreateRenderDevice (its own reference).
extern DeviceD3D8Win32* CreatedDevice;

// On failure it shows the error in a message box and returns false, with CreatedDevice left null.
bool CreateRenderDevice(const DeviceParams& params);
void ReleaseRenderDevice();
IDirect3DDevice8* GetD3DDevice();

}  // namespace zephra::video
