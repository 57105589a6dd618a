#pragma once
// The OpenGL objects behind the Direct3D 8 interfaces.
#include <epoxy/gl.h>
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "port/d3d8/d3d8.h"

namespace d3d8gl {

class GlDevice;

// How a Direct3D format is stored and uploaded.
struct FormatInfo {
    D3DFORMAT format;
    UINT bytesPerPixel;   // 0 for block-compressed formats
    UINT blockBytes;      // bytes per 4 x 4 block for compressed formats, else 0
    GLint internalFormat; // 0: not uploadable
    GLenum glFormat;
    GLenum glType;
    bool depth;
};
const FormatInfo* FindFormat(D3DFORMAT format);
bool IsColorFormat(D3DFORMAT format);
// Bytes of one row (of blocks for compressed formats) and of a whole level.
UINT RowPitch(const FormatInfo& info, UINT width);
UINT LevelBytes(const FormatInfo& info, UINT width, UINT height);
UINT LevelRows(const FormatInfo& info, UINT height);

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~RefCounted() override = default;

private:
    ULONG refs_ = 1;
};

// Sampler settings last sent to one GL texture object.
struct SamplerCache {
    GLint wrapS = -1, wrapT = -1, minFilter = -1, magFilter = -1, baseLevel = -1;
    float lodBias = 0.0f;
    DWORD border = 0;
};

class GlTexture final : public RefCounted<IDirect3DTexture8> {
public:
    // Holds a reference to the device unless it is one of the device's own (the back buffer).
    GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
              bool holdDevice = true);

    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return levels_; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    bool created() const { return ok_; }
    GLuint name() const { return name_; }
    UINT width(UINT level = 0) const;
    UINT height(UINT level = 0) const;
    D3DFORMAT format() const { return format_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    const FormatInfo& info() const { return *info_; }
    std::vector<uint8_t>& levelData(UINT level) { return data_[level]; }
    void uploadLevel(UINT level);
    // Reads a render target's level back into its memory copy (rows top first).
    void readBack(UINT level);
    SamplerCache& sampler() { return sampler_; }

private:
    ~GlTexture() override;

    GlDevice* device_;
    bool holdDevice_;
    UINT width_, height_, levels_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    const FormatInfo* info_;
    GLuint name_ = 0;
    bool ok_ = false;
    std::vector<std::vector<uint8_t>> data_;
    std::vector<bool> locked_;
    SamplerCache sampler_;
};

class GlSurface final : public RefCounted<IDirect3DSurface8> {
public:
    enum class Kind { Image, TextureLevel, Depth };

    // A level of a texture (holds a reference to it).
    GlSurface(GlTexture* texture, UINT level);
    // A system-memory image or a depth-stencil renderbuffer.
    GlSurface(GlDevice* device, Kind kind, UINT width, UINT height, D3DFORMAT format, bool holdDevice = true);

    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Kind kind() const { return kind_; }
    GlTexture* texture() const { return texture_; }
    UINT level() const { return level_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    GLuint renderbuffer() const { return renderbuffer_; }
    bool created() const { return ok_; }
    std::vector<uint8_t>& bytes();

private:
    ~GlSurface() override;

    GlDevice* device_;
    bool holdDevice_;
    Kind kind_;
    GlTexture* texture_ = nullptr;
    UINT level_ = 0;
    UINT width_, height_;
    D3DFORMAT format_;
    GLuint renderbuffer_ = 0;
    bool ok_ = false;
    bool locked_ = false;
    std::vector<uint8_t> image_;
};

// Vertex and index data stay in client memory: the fixed-function draws read them from there.
template <class Interface, class Desc>
class GlBuffer final : public RefCounted<Interface> {
public:
    GlBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, DWORD fvf, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override;
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(Desc* desc) override;

    const uint8_t* data() const { return data_.data(); }
    UINT size() const { return static_cast<UINT>(data_.size()); }
    D3DFORMAT format() const { return format_; }

private:
    ~GlBuffer() override;

    GlDevice* device_;
    DWORD usage_;
    D3DFORMAT format_;
    DWORD fvf_;
    D3DPOOL pool_;
    std::vector<uint8_t> data_;
    bool locked_ = false;
};
using GlVertexBuffer = GlBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
using GlIndexBuffer = GlBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

// Layout of one flexible-vertex-format vertex.
struct VertexLayout {
    bool pretransformed = false;
    bool hasPosition = false;
    UINT normal = 0, diffuse = 0, specular = 0;  // byte offsets, valid when the has-flags are set
    bool hasNormal = false, hasDiffuse = false, hasSpecular = false;
    UINT texCount = 0;
    UINT tex[8] = {};
    UINT texSize[8] = {};
    UINT size = 0;
};
VertexLayout LayoutOf(DWORD fvf);

// Creates the GL-backed Direct3D object (the library's Direct3DCreate8).
IDirect3D8* CreateGlDirect3D();
bool CreateGlDevice(HWND window, const D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device);

}  // namespace d3d8gl
