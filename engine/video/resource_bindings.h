#pragma once
// The records that tie a registered engine resource to the Direct3D resource made for it.
#include <cstdint>

#include "port/d3d8/d3d8.h"

namespace zephra::video {

class VertexBuffer;
class IndexBuffer;
class Texture;
class RenderTarget;
class DepthSurface;

// Set by the device from its capabilities: textures may then be locked in place.
extern uint8_t DynamicTexturesFlag;

// Each binding holds a reference to its engine object and to the device; destroy drops both,
// with the Direct3D resource (null when its creation failed).
struct VertexBufferBinding {
    VertexBuffer* object;
    IDirect3DVertexBuffer8* buffer;
    IDirect3DDevice8* device;

    static VertexBufferBinding* create(IDirect3DDevice8* device, VertexBuffer* object);
    void upload();
    void bind();
    void destroy();
};

struct IndexBufferBinding {
    IndexBuffer* object;
    IDirect3DIndexBuffer8* buffer;
    IDirect3DDevice8* device;

    static IndexBufferBinding* create(IDirect3DDevice8* device, IndexBuffer* object);
    void upload();
    void bind();
    void destroy();
};

struct TextureBinding {
    Texture* object;
    IDirect3DTexture8* texture;
    IDirect3DDevice8* device;

    static TextureBinding* create(IDirect3DDevice8* device, Texture* object);
    // Refills the whole texture through Texture::fill.
    void upload();
    void bind(uint32_t stage);
    void destroy();
};

struct RenderTargetBinding {
    RenderTarget* object;
    IDirect3DTexture8* texture;
    IDirect3DDevice8* device;

    static RenderTargetBinding* create(IDirect3DDevice8* device, RenderTarget* object);
    void bind(uint32_t stage);
    void destroy();
};

struct DepthSurfaceBinding {
    DepthSurface* object;
    IDirect3DSurface8* surface;
    IDirect3DDevice8* device;

    static DepthSurfaceBinding* create(IDirect3DDevice8* device, DepthSurface* object);
    void destroy();
};

}  // namespace zephra::video
