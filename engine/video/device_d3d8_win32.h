/*
 * Adapts the engine's device interface to Direct3D 8 and pairs engine resources with their
 * bindings in fixed-capacity tables, one for each resource type. The tables are plain arrays
 * searched by object address, so the inline accessors can report counts and walk the entries by
 * index. Beside them the device keeps arrays of state values indexed by the engine's own kinds,
 * the texture pointer for each stage, and the Direct3D pointers. The lists used for saving and
 * restoring resources live outside the class.
 */
#pragma once
// The render device over Direct3D 8 (our port/d3d8 layer).
#include <cstdint>

#include "engine/video/device.h"
#include "engine/video/format_tables.h"
#include "engine/video/resource_bindings.h"
#include "port/d3d8/d3d8.h"

namespace zephra::video {

// Entries 0 to count - 1 are live and stay in the order they were added. The table holds raw
// pointers and has no destructor, so dropping a table destroys no binding; that happens only
// through remove.
template <class Object, class Binding, uint32_t N>
struct BindingTable {
    struct Entry {
        Object* object;
        Binding* binding;
    };
    static constexpr uint32_t kCapacity = N;
    Entry entries[N] = {};
    uint32_t count = 0;

    // The scan covers only live entries and returns the first match, or -1 for a null or unknown
    // object. An index is good only until the next remove, which may shift it.
    int32_t find(const Object* object) const {
        if (!object) return -1;
        for (uint32_t i = 0; i < count; ++i)
            if (entries[i].object == object) return static_cast<int32_t>(i);
        return -1;
    }
    Binding* bindingOf(const Object* object) const {
        int32_t i = find(object);
        return i < 0 ? nullptr : entries[i].binding;
    }
    // A full table returns false and stores nothing, so the binding is still the caller's to deal
    // with. Duplicates are not looked for: a second entry for one object stays hidden behind the
    // first.
    bool append(Object* object, Binding* binding) {
        if (count >= N) return false;
        entries[count++] = {object, binding};
        return true;
    }
    // Destroys the object's binding and closes the gap, keeping the order.
    bool remove(const Object* object) {
        int32_t i = find(object);
        if (i < 0) return false;
        // Must come before the shift, which overwrites this slot and its binding pointer. The
        // binding is used unchecked, so entries must never be appended with a null one.
        entries[i].binding->destroy();
        // With count 4 and i 1, entry 2 moves to 1 and entry 3 to 2; the next line then clears
        // slot 3 and leaves count 3. A caller removing while walking forward must therefore look
        // at the same index again.
        for (uint32_t j = static_cast<uint32_t>(i); j + 1 < count; ++j) entries[j] = entries[j + 1];
        entries[--count] = {};
        return true;
    }
};

class DeviceD3D8Win32 : public IDevice {
public:
    DeviceD3D8Win32();
    ~DeviceD3D8Win32() override;

    bool init(const DeviceParams* params) override;
    bool isCreated() override;
    void beginScene() override;
    void endScene() override;
    void clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) override;
    void present(HWND window) override;
    const DeviceSize* getBackBufferSize() override;
    void resize(const DeviceSize* size) override;
    void setViewport(const DeviceRect* rect) override;
    void setRenderState(uint32_t kind, uint32_t value) override;
    void setTextureStageState(uint32_t stage, uint32_t kind, uint32_t value) override;
    void setSamplerState(uint32_t stage, uint32_t kind, uint32_t value) override;
    void registerDepthSurface(DepthSurface* surface) override;
    void registerTexture(Texture* texture) override;
    void registerIndexBuffer(IndexBuffer* buffer) override;
    void registerVertexBuffer(VertexBuffer* buffer) override;
    void unregisterDepthSurface(DepthSurface* surface) override;
    void unregisterTexture(Texture* texture) override;
    void unregisterIndexBuffer(IndexBuffer* buffer) override;
    void unregisterVertexBuffer(VertexBuffer* buffer) override;
    bool isDepthSurfaceRegistered(DepthSurface* surface) override;
    bool isTextureRegistered(Texture* texture) override;
    bool isIndexBufferRegistered(IndexBuffer* buffer) override;
    bool isVertexBufferRegistered(VertexBuffer* buffer) override;
    void setTexture(uint32_t stage, Texture* texture) override;
    void setIndexBuffer(IndexBuffer* buffer) override;
    void setVertexBuffer(VertexBuffer* buffer) override;
    void setRenderTarget(RenderTarget* target, uint32_t unused) override;
    void saveResources() override;
    void restoreResources() override;
    void drawPrimitive(uint32_t kind, uint32_t startVertex, uint32_t primitiveCount) override;
    void drawPrimitiveUP(uint32_t vertexFormat, uint32_t kind, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride) override;
    void drawIndexedPrimitive(uint32_t kind, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                              uint32_t primitiveCount) override;
    bool recoverLostDevice(bool force) override;
    void setLight(uint32_t index, const Light* light) override;
    void disableLight(uint32_t index) override;
    DisplayMode getDisplayMode() override;
    uint32_t getDisplayModeCount() override;
    DisplayMode enumDisplayMode(uint32_t index) override;
    void setTransform(uint32_t kind, const Mat4* matrix) override;

    void releaseAllBindings();
    static D3DLIGHT8 ToD3DLight(const Light& light);

    // Hands out the pointer without adding a reference, and it is null while no device exists.
    IDirect3DDevice8* d3dDevice() const { return device_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return present_; }
    bool lost() const { return lost_ != 0; }
    // Reads the stored value rather than asking Direct3D. The index is unchecked and must be below
    // kRenderStateKinds.
    uint32_t renderStateCache(uint32_t kind) const { return renderStates_[kind]; }
    Texture* stageTexture(uint32_t stage) const { return stageTextures_[stage]; }
    uint32_t registeredTextures() const { return textures_.count; }
    uint32_t registeredRenderTargets() const { return renderTargets_.count; }
    uint32_t registeredVertexBuffers() const { return vertexBuffers_.count; }
    uint32_t registeredIndexBuffers() const { return indexBuffers_.count; }
    uint32_t registeredDepthSurfaces() const { return depthSurfaces_.count; }
    // Pass an index below registeredTextures(); there is no bounds check.
    Texture* textureAt(uint32_t i) const { return textures_.entries[i].object; }
    VertexBuffer* vertexBufferAt(uint32_t i) const { return vertexBuffers_.entries[i].object; }

private:
    bool createD3DDevice(bool allowSoftware);
    void applyDefaultStates();
    void readCaps(const char* operation);
    void sendRenderState(uint32_t kind, uint32_t value);
    void sendTextureStageState(uint32_t stage, uint32_t kind, uint32_t value);
    void sendSamplerState(uint32_t stage, uint32_t kind, uint32_t value);

    D3D8Module* module_ = nullptr;
    IDirect3D8* d3d_ = nullptr;
    UINT adapter_ = D3DADAPTER_DEFAULT;
    D3DDEVTYPE deviceType_ = D3DDEVTYPE_HAL;
    D3DPRESENT_PARAMETERS present_{};
    IDirect3DDevice8* device_ = nullptr;
    DeviceSize backBuffer_;
    uint8_t lost_ = 0;
    uint32_t textureStageStates_[kStages][kTextureStageKinds] = {};
    // Direct3D 8 itself has no separate sampler states: filtering and addressing belong to the
    // texture stage states there, so this split exists on the engine's side.
    uint32_t samplerStates_[kStages][kSamplerKinds] = {};
    uint32_t renderStates_[kRenderStateKinds] = {};
    D3DCAPS8 caps_{};
    // The entries are stored inline. At two pointers each, a 1024-entry table takes 8 KiB in a
    // 32-bit build, so the three large tables alone add 24 KiB to the device object.
    BindingTable<VertexBuffer, VertexBufferBinding, 1024> vertexBuffers_;
    BindingTable<IndexBuffer, IndexBufferBinding, 1024> indexBuffers_;
    BindingTable<Texture, TextureBinding, 1024> textures_;
    BindingTable<RenderTarget, RenderTargetBinding, 16> renderTargets_;
    BindingTable<DepthSurface, DepthSurfaceBinding, 16> depthSurfaces_;
    Texture* stageTextures_[kStages] = {};
    // Direct3D 8 fails a Reset while a back buffer reference is outstanding, so a reference kept
    // here has to be released before one.
    IDirect3DSurface8* savedBackBuffer_ = nullptr;
};

// The lists saveResources fills and restoreResources empties; they outlive a device.
uint32_t SavedResourceCount();
// Drops the references the saved lists still hold (also done at exit).
void ReleaseSavedResources();

}  // namespace zephra::video
