#pragma once
// The Direct3D 8 device over an OpenGL 2.1 compatibility context.
#include "port/d3d8/gl_internal.h"

namespace d3d8gl {

// Counted twice, as Direct3D does: users hold the device itself, and every resource holds it
// internally. When the users' count reaches zero the device lets go of its bindings and its
// context; the object goes once no resource refers to it any more.
class GlDevice final : public IDirect3DDevice8 {
public:
    ULONG AddRef() override { return ++external_; }
    ULONG Release() override;
    void retain() { ++internal_; }
    void releaseInternal();

    GlDevice(HWND window, SDL_Window* sdl);
    // Makes the context and the back buffer; false leaves the device unusable.
    bool create(const D3DPRESENT_PARAMETERS& parameters);

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindowOverride, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount, IDirect3DSurface8* dest,
                      const POINT* destPoints) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* dest) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;

    // Makes this device's context current; false once its window is gone.
    bool makeCurrent();
    // GL bindings of texture units were disturbed (an upload): rebind before the next draw.
    void texturesChanged() {
        dirty_ |= kStages;
        stageTextureDirty_ = 0xFF;
    }
    // Reads a level of a render-target texture, rows top first, in its own format.
    void readPixels(GlTexture* texture, UINT level, void* out);
    GLuint whiteTexture() const { return white_; }

private:
    ~GlDevice() override;
    void shutdown();

    ULONG external_ = 1;
    ULONG internal_ = 0;

    enum Dirty : uint32_t {
        kRaster = 1u << 0,
        kStages = 1u << 1,
        kTransforms = 1u << 2,
        kLights = 1u << 3,
        kFog = 1u << 4,
        kMaterial = 1u << 5,
        kViewport = 1u << 6,
        kTexTransforms = 1u << 7,
        kAll = 0xFFFFFFFFu,
    };
    static constexpr UINT kStageCount = 8;
    static constexpr UINT kGlLights = 8;

    struct LightSlot {
        D3DLIGHT8 light{};
        bool enabled = false;
    };

    void setDefaultStates();
    bool makeBackBuffer();
    void drawBackBuffer(int x0, int y0, int w, int h, GLenum filter);
    void bindTargets();
    void applyFullscreen();
    void prepareDraw(bool pretransformed);
    void applyRaster();
    void applyStages();
    void bindStage(UINT stage);
    void applyTransforms(bool pretransformed);
    void applyLights();
    void applyFog(bool pretransformed);
    void applyMaterial();
    void applyViewport(bool pretransformed);
    void applyTexTransforms();
    void setArrays(const VertexLayout& layout, const uint8_t* base, UINT stride);
    void setClientState(GLenum array, bool on, bool& cache);
    HRESULT draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const uint8_t* vertices, UINT stride,
                 const void* indices, GLenum indexType);

    HWND window_;
    SDL_Window* sdl_;
    SDL_GLContext context_ = nullptr;
    D3DPRESENT_PARAMETERS params_{};
    bool inScene_ = false;

    GlTexture* backBuffer_ = nullptr;
    GlSurface* backSurface_ = nullptr;
    GlSurface* autoDepth_ = nullptr;
    GlSurface* renderTarget_ = nullptr;
    GlSurface* depthStencil_ = nullptr;
    GLuint drawFbo_ = 0, readFbo_ = 0;
    GLuint white_ = 0;
    GLint maxUnits_ = 1;

    DWORD rs_[D3DRS_STATE_COUNT] = {};
    DWORD tss_[kStageCount][D3DTSS_STATE_COUNT] = {};
    D3DMATRIX world_{}, view_{}, projection_{}, texture_[kStageCount] = {};
    D3DVIEWPORT8 viewport_{};
    D3DMATERIAL8 material_{};
    std::vector<LightSlot> lights_;
    IDirect3DBaseTexture8* textures_[kStageCount] = {};
    GlVertexBuffer* stream_ = nullptr;
    UINT streamStride_ = 0;
    GlIndexBuffer* indices_ = nullptr;
    UINT baseVertex_ = 0;
    DWORD fvf_ = 0;
    VertexLayout layout_;

    uint32_t dirty_ = kAll;
    int mode_ = -1;  // 1 pre-transformed, 0 transformed, -1 unknown

    // What GL was last given, so that draws send only changes.
    bool glVertexOn_ = false, glNormalOn_ = false, glColorOn_ = false;
    bool glTexOn_[kStageCount] = {};
    bool glLit_ = false;
    int glColorMaterial_ = -1;
    UINT activeStages_ = 0;
    // Stages whose binding and sampling, or whose combiner, must be sent again.
    uint32_t stageTextureDirty_ = 0xFF, stageCombinerDirty_ = 0xFF;
    UINT glActiveStages_ = 0;     // stages enabled in GL
    bool stagesUnknown_ = true;  // GL's unit states are not known: send all
    GLint glActiveClient_ = -1;
    bool bgraColors_ = false;
    bool firstVertexFlat_ = false;  // GL's provoking vertex is the first, as in Direct3D
    std::vector<uint8_t> colorScratch_;
    std::vector<uint32_t> flatIndices_;
};

}  // namespace d3d8gl
