/*
 * Makes the Direct3D 8 resources behind engine buffers, textures, render targets and depth
 * surfaces, and copies engine data into them. A create call takes its references first and returns
 * a binding even when Direct3D refuses the resource, so the pointer inside may be null. Vertex and
 * index buffers share UploadRange, which copies the object's dirty range; textures are refilled
 * whole by one of three routes. A binding ends with destroy, which also deletes it.
 */
#include "engine/video/resource_bindings.h"

#include <cstring>

#include "engine/video/depth_surface.h"
#include "engine/video/format_tables.h"
#include "engine/video/index_buffer.h"
#include "engine/video/render_target.h"
#include "engine/video/texture.h"
#include "engine/video/vertex_buffer.h"

namespace zephra::video {

uint8_t DynamicTexturesFlag = 0;

namespace {

// A format number past the table gives D3DFMT_UNKNOWN instead of a read beyond its end.
D3DFORMAT D3DFormatOf(uint32_t pixelFormat) {
    return pixelFormat < kPixelFormats ? PixelFormatToD3D[pixelFormat] : D3DFMT_UNKNOWN;
}

// Copies the dirty elements [first, last) of a buffer, clamped to the buffer, and empties the
// range; a failed lock leaves it for the next use.
template <class Buffer, class Object>
void UploadRange(Buffer* buffer, Object* object, uint32_t elementSize, const uint8_t* data) {
    DirtyRange& range = object->dirtyRange();
    if (!buffer || range.empty()) return;
    // With 100 elements a dirty range of [-5, 120) becomes [0, 100). A range wholly outside the
    // buffer ends up with first >= last and is dropped without a lock.
    int32_t first = range.first < 0 ? 0 : range.first;
    int32_t last = range.last > static_cast<int32_t>(object->count()) ? static_cast<int32_t>(object->count())
                                                                       : range.last;
    if (first >= last) {
        range.clear();
        return;
    }
    // Element indices become bytes: a stride of 32 and the range [10, 14) give offset 320 and size
    // 128.
    const UINT offset = elementSize * static_cast<UINT>(first);
    const UINT size = elementSize * static_cast<UINT>(last - first);
    BYTE* locked = nullptr;
    if (FAILED(buffer->Lock(offset, size, &locked, object->dynamic() ? D3DLOCK_DISCARD : 0)) || !locked) return;
    std::memcpy(locked, data + offset, size);
    buffer->Unlock();
    range.clear();
}

}  // namespace

// ---- Vertex buffers ------------------------------------------------------------------------

VertexBufferBinding* VertexBufferBinding::create(IDirect3DDevice8* device, VertexBuffer* object) {
    auto* b = new VertexBufferBinding{object, nullptr, device};
    object->addRef();
    device->AddRef();
    DWORD usage = D3DUSAGE_WRITEONLY | (object->dynamic() ? D3DUSAGE_DYNAMIC : 0);
    if (SUCCEEDED(device->CreateVertexBuffer(object->count() * object->stride(), usage,
                                             VertexFormatToFVF(object->vertexFormat()), D3DPOOL_DEFAULT, &b->buffer))) {
        // The whole buffer is marked dirty because the new Direct3D buffer is empty, whatever part
        // of the object had changed before.
        object->dirtyRange().widen(0, static_cast<int32_t>(object->count()));
        b->upload();
    } else {
        b->buffer = nullptr;
    }
    return b;
}

void VertexBufferBinding::upload() {
    UploadRange(buffer, object, object->stride(), object->data());
}

void VertexBufferBinding::bind() {
    device->SetStreamSource(0, buffer, object->stride());
    // In Direct3D 8 an FVF code passed as the shader handle selects the fixed vertex pipeline for
    // that layout.
    device->SetVertexShader(VertexFormatToFVF(object->vertexFormat()));
}

// The record was allocated by create and deletes itself here, so the caller's pointer is dead
// afterwards. The members are used before the delete, which must stay last.
void VertexBufferBinding::destroy() {
    if (buffer) buffer->Release();
    device->Release();
    object->release();
    delete this;
}

// ---- Index buffers -------------------------------------------------------------------------

IndexBufferBinding* IndexBufferBinding::create(IDirect3DDevice8* device, IndexBuffer* object) {
    auto* b = new IndexBufferBinding{object, nullptr, device};
    object->addRef();
    device->AddRef();
    DWORD usage = D3DUSAGE_WRITEONLY | (object->dynamic() ? D3DUSAGE_DYNAMIC : 0);
    // An index takes two bytes, so 300 indices need a buffer of 600.
    if (SUCCEEDED(device->CreateIndexBuffer(object->count() * 2, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b->buffer))) {
        object->dirtyRange().widen(0, static_cast<int32_t>(object->count()));
        b->upload();
    } else {
        b->buffer = nullptr;
    }
    return b;
}

void IndexBufferBinding::upload() {
    UploadRange(buffer, object, 2, reinterpret_cast<const uint8_t*>(object->data()));
}

void IndexBufferBinding::bind() {
    // The base vertex index of 0 means indices count from the start of the bound vertex stream.
    device->SetIndices(buffer, 0);
}

void IndexBufferBinding::destroy() {
    if (buffer) buffer->Release();
    device->Release();
    object->release();
    delete this;
}

// ---- Textures ------------------------------------------------------------------------------

TextureBinding* TextureBinding::create(IDirect3DDevice8* device, Texture* object) {
    auto* b = new TextureBinding{object, nullptr, device};
    object->addRef();
    device->AddRef();
    const TextureDescription& d = object->description();
    // A level count of 0 asks Direct3D for the full chain, seven levels for a 64 by 64 texture. A
    // default-pool texture can be locked in place just when it is dynamic, which is why upload
    // looks at the same flag.
    if (SUCCEEDED(device->CreateTexture(d.width, d.height, d.mipLevels, DynamicTexturesFlag ? D3DUSAGE_DYNAMIC : 0,
                                        D3DFormatOf(d.pixelFormat), D3DPOOL_DEFAULT, &b->texture)))
        b->upload();
    else
        b->texture = nullptr;
    return b;
}

namespace {

// Locks up to 13 levels of a texture; a level that fails to lock is left out.
void LockLevels(IDirect3DTexture8* texture, LockedLevels& levels) {
    levels.count = 0;
    const DWORD count = texture->GetLevelCount();
    for (DWORD l = 0; l < count && levels.count < LockedLevels::kCapacity; ++l) {
        D3DLOCKED_RECT r{};
        if (FAILED(texture->LockRect(l, &r, nullptr, 0))) continue;
        // The level number is stored beside the pointer because a skipped level shifts the array:
        // if level 1 fails, slot 1 describes level 2. UnlockLevels relies on that number.
        levels.levels[levels.count++] = {r.pBits, r.Pitch, l};
    }
}

void UnlockLevels(IDirect3DTexture8* texture, const LockedLevels& levels) {
    for (uint32_t i = 0; i < levels.count; ++i) texture->UnlockRect(levels.levels[i].level);
}

}  // namespace

// Chooses the route by format and flag: compressed chains through a scratch texture, other
// textures in place when dynamic, and the rest through one image surface per level. Without a
// Direct3D texture nothing is filled and the dirty mark stays.
void TextureBinding::upload() {
    if (!texture) return;
    const TextureDescription& d = object->description();
    LockedLevels levels;
    if (IsCompressedPixelFormat(static_cast<int32_t>(d.pixelFormat)) && texture->GetLevelCount() > 1) {
        // Compressed mip chains go through a system-memory copy.
        IDirect3DTexture8* scratch = nullptr;
        // A failure here returns before setDirty(false), so the object is not marked as uploaded.
        if (FAILED(device->CreateTexture(d.width, d.height, d.mipLevels, 0, D3DFormatOf(d.pixelFormat),
                                         D3DPOOL_SYSTEMMEM, &scratch)) ||
            !scratch)
            return;
        LockLevels(scratch, levels);
        object->fill(levels);
        UnlockLevels(scratch, levels);
        object->setDirty(false);
        device->UpdateTexture(scratch, texture);
        scratch->Release();
        return;
    }
    if (DynamicTexturesFlag) {
        LockLevels(texture, levels);
        object->fill(levels);
        UnlockLevels(texture, levels);
        object->setDirty(false);
        return;
    }
    // Without dynamic textures each level is filled in an image surface and copied over.
    IDirect3DSurface8* images[LockedLevels::kCapacity] = {};
    // Both arrays are indexed by mip level, unlike levels.levels, which is packed. Null entries
    // mark levels that dropped out.
    IDirect3DSurface8* targets[LockedLevels::kCapacity] = {};
    levels.count = 0;
    const DWORD count = texture->GetLevelCount();
    for (DWORD l = 0; l < count && l < LockedLevels::kCapacity; ++l) {
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetSurfaceLevel(l, &targets[l])) || !targets[l]) continue;
        targets[l]->GetDesc(&desc);
        D3DLOCKED_RECT r{};
        if (FAILED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &images[l])) || !images[l] ||
            FAILED(images[l]->LockRect(&r, nullptr, 0))) {
            // Clearing the pointer keeps the final loop from unlocking or copying a surface that
            // was not locked. The target stays in its array and is released there.
            if (images[l]) images[l]->Release();
            images[l] = nullptr;
            continue;
        }
        levels.levels[levels.count++] = {r.pBits, r.Pitch, l};
    }
    // The filler sees the usable levels together, so the images must stay locked until it returns.
    object->fill(levels);
    for (DWORD l = 0; l < LockedLevels::kCapacity; ++l) {
        if (images[l]) {
            // The image has to be unlocked before CopyRects may read it, and released after the
            // copy.
            images[l]->UnlockRect();
            if (targets[l]) device->CopyRects(images[l], nullptr, 0, targets[l], nullptr);
            images[l]->Release();
        }
        // GetSurfaceLevel added a reference to the level, and this gives it back even when no
        // image was made for it.
        if (targets[l]) targets[l]->Release();
    }
    object->setDirty(false);
}

void TextureBinding::bind(uint32_t stage) {
    // A null texture clears the stage, so a failed creation does not leave the previous texture
    // bound.
    device->SetTexture(stage, texture);
}

void TextureBinding::destroy() {
    if (texture) texture->Release();
    device->Release();
    object->release();
    delete this;
}

// ---- Render targets and depth surfaces ----------------------------------------------------

RenderTargetBinding* RenderTargetBinding::create(IDirect3DDevice8* device, RenderTarget* object) {
    auto* b = new RenderTargetBinding{object, nullptr, device};
    object->addRef();
    device->AddRef();
    const TextureDescription& d = object->description();
    // Direct3D wants render targets in the default pool. The contents come from drawing, so no
    // upload follows.
    if (FAILED(device->CreateTexture(d.width, d.height, 1, D3DUSAGE_RENDERTARGET, D3DFormatOf(d.pixelFormat),
                                     D3DPOOL_DEFAULT, &b->texture)))
        b->texture = nullptr;
    return b;
}

void RenderTargetBinding::bind(uint32_t stage) {
    device->SetTexture(stage, texture);
}

void RenderTargetBinding::destroy() {
    if (texture) texture->Release();
    device->Release();
    object->release();
    delete this;
}

DepthSurfaceBinding* DepthSurfaceBinding::create(IDirect3DDevice8* device, DepthSurface* object) {
    auto* b = new DepthSurfaceBinding{object, nullptr, device};
    object->addRef();
    device->AddRef();
    if (FAILED(device->CreateDepthStencilSurface(object->width(), object->height(), D3DFormatOf(object->pixelFormat()),
                                                 D3DMULTISAMPLE_NONE, &b->surface)))
        b->surface = nullptr;
    return b;
}

void DepthSurfaceBinding::destroy() {
    if (surface) surface->Release();
    device->Release();
    object->release();
    delete this;
}

}  // namespace zephra::video
