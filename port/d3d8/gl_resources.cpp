// Textures, surfaces and buffers of the OpenGL back end.
#include <algorithm>
#include <cstring>

#include "port/d3d8/gl_device.h"

namespace d3d8gl {

// ---- Textures ------------------------------------------------------------------------------

GlTexture::GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool, bool holdDevice)
    : device_(device), holdDevice_(holdDevice), width_(width), height_(height), levels_(levels), usage_(usage),
      format_(format), pool_(pool), info_(FindFormat(format)) {
    // Returning here leaves the object without its device reference, and the destructor releases
    // the device only when ok_ is set.
    if (!info_ || info_->depth || info_->internalFormat == 0 || width == 0 || height == 0) return;
    // Counts the levels down to 1x1: 256x64 needs eight halvings of the longer side, so nine
    // levels. A request for 0 levels, or for more than that, gets the full chain.
    UINT full = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w >>= 1, h >>= 1) ++full;
    if (levels_ == 0 || levels_ > full) levels_ = full;
    if (usage_ & D3DUSAGE_RENDERTARGET) levels_ = 1;
    // data_ and locked_ have one entry per level, so levels_ must have its final value before this
    // point.
    data_.resize(levels_);
    locked_.assign(levels_, false);
    if (holdDevice_) device_->AddRef();
    ok_ = true;
    // Textures in these pools get no OpenGL name. uploadLevel then returns early, so their bytes
    // stay in data_ across locks.
    if (pool_ == D3DPOOL_SYSTEMMEM || pool_ == D3DPOOL_SCRATCH) return;
    if (!device_->makeCurrent()) return;
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    // OpenGL would otherwise expect mipmaps down to 1x1 and treat a shorter chain as incomplete
    // when a mipmap filter is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
    if (usage_ & D3DUSAGE_RENDERTARGET) {
        // A null pointer reserves storage without defining its contents. No copy is kept either;
        // LockRect fetches the pixels when they are asked for.
        glTexImage2D(GL_TEXTURE_2D, 0, info_->internalFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                     0, info_->glFormat, info_->glType, nullptr);
    } else {
        // Uploading zeros defines every level at once, so the texture is complete before its first
        // lock. uploadLevel frees each copy again.
        for (UINT l = 0; l < levels_; ++l) {
            data_[l].assign(LevelBytes(*info_, this->width(l), this->height(l)), 0);
            uploadLevel(l);
        }
    }
    device_->texturesChanged();
}

GlTexture::~GlTexture() {
    // The OpenGL name goes first because the Release below may drop the last reference to the
    // device that makeCurrent needs.
    if (name_ && device_->makeCurrent()) glDeleteTextures(1, &name_);
    if (ok_ && holdDevice_) device_->Release();
}

// The shorter side reaches zero before the longer one does, so it is held at 1: 64 >> 7 is 0, and
// level 7 of a 256x64 texture is 2x1.
UINT GlTexture::width(UINT level) const { return std::max(1u, width_ >> level); }
UINT GlTexture::height(UINT level) const { return std::max(1u, height_ >> level); }

HRESULT GlTexture::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and must release it.
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT GlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = LevelBytes(*info_, width(level), height(level));
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = width(level);
    desc->Height = height(level);
    return D3D_OK;
}

// Every call makes a new surface that holds a reference on this texture, so two calls for one
// level return different pointers.
HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    if (!surface || level >= levels_) return D3DERR_INVALIDCALL;
    *surface = new GlSurface(this, level);
    return D3D_OK;
}

// Hands out a pointer into data_, which UnlockRect uploads. A level can be locked once at a time,
// and a rejected rectangle leaves it unlocked.
HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || level >= levels_ || locked_[level]) return D3DERR_INVALIDCALL;
    if (usage_ & D3DUSAGE_RENDERTARGET) readBack(level);
    std::vector<uint8_t>& bytes = data_[level];
    // The copy is gone after an upload, so a new lock starts from zeros and not from the earlier
    // texels. The caller has to write the whole level, even when it passes a rectangle.
    if (bytes.empty()) bytes.assign(LevelBytes(*info_, width(level), height(level)), 0);
    UINT pitch = RowPitch(*info_, width(level));
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || static_cast<UINT>(rect->right) > width(level) ||
            static_cast<UINT>(rect->bottom) > height(level) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // Compressed formats are addressed in 4x4 blocks. With blockBytes 8, left 8 and top 4 give
        // one pitch plus two blocks, or 16 bytes.
        if (info_->blockBytes)
            offset = static_cast<size_t>(rect->top / 4) * pitch + static_cast<size_t>(rect->left / 4) * info_->blockBytes;
        else
            offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * info_->bytesPerPixel;
    }
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = bytes.data() + offset;
    locked_[level] = true;
    return D3D_OK;
}

HRESULT GlTexture::UnlockRect(UINT level) {
    if (level >= levels_ || !locked_[level]) return D3DERR_INVALIDCALL;
    locked_[level] = false;
    // A locked render target is read, never written back.
    if (!(usage_ & D3DUSAGE_RENDERTARGET)) uploadLevel(level);
    return D3D_OK;
}

// Sends the whole level whatever rectangle was locked, then drops the copy. It does nothing for a
// texture without an OpenGL name or a level without bytes.
void GlTexture::uploadLevel(UINT level) {
    if (!name_ || level >= levels_ || !device_->makeCurrent()) return;
    std::vector<uint8_t>& bytes = data_[level];
    if (bytes.empty()) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    GLsizei w = static_cast<GLsizei>(width(level)), h = static_cast<GLsizei>(height(level));
    if (info_->blockBytes)
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLenum>(info_->internalFormat), w, h,
                               0, static_cast<GLsizei>(bytes.size()), bytes.data());
    else
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), info_->internalFormat, w, h, 0, info_->glFormat,
                     info_->glType, bytes.data());
    device_->texturesChanged();
    // OpenGL keeps the texels now; the engine refills whole levels, so the copy can go.
    std::vector<uint8_t>().swap(bytes);
}

// Fills data_ with the current pixels of a render target, so that LockRect has something to point
// at. The buffer is sized first because readPixels gets only a bare pointer.
void GlTexture::readBack(UINT level) {
    if (!name_ || !device_->makeCurrent()) return;
    std::vector<uint8_t>& bytes = data_[level];
    bytes.assign(LevelBytes(*info_, width(level), height(level)), 0);
    device_->readPixels(this, level, bytes.data());
}

// ---- Surfaces ------------------------------------------------------------------------------

GlSurface::GlSurface(GlTexture* texture, UINT level)
    : device_(nullptr), holdDevice_(false), kind_(Kind::TextureLevel), texture_(texture), level_(level),
      width_(texture->width(level)), height_(texture->height(level)), format_(texture->format()), ok_(true) {
    // The surface keeps its texture alive and leaves device_ null, so device access has to go
    // through texture_.
    texture_->AddRef();
}

GlSurface::GlSurface(GlDevice* device, Kind kind, UINT width, UINT height, D3DFORMAT format, bool holdDevice)
    : device_(device), holdDevice_(holdDevice), kind_(kind), width_(width), height_(height), format_(format) {
    const FormatInfo* info = FindFormat(format);
    if (!info || width == 0 || height == 0) return;
    // Depth surfaces exist only as an OpenGL renderbuffer, other kinds only as bytes in image_. A
    // format of the wrong sort leaves ok_ unset.
    if (kind == Kind::Depth) {
        if (!info->depth || !device_->makeCurrent()) return;
        glGenRenderbuffers(1, &renderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(info->internalFormat), static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
    } else {
        if (info->depth) return;
        image_.assign(LevelBytes(*info, width, height), 0);
    }
    // Set only after every early return, so the destructor's Release matches an AddRef that really
    // happened.
    ok_ = true;
    if (holdDevice_) device_->AddRef();
}

GlSurface::~GlSurface() {
    if (texture_) texture_->Release();
    if (renderbuffer_ && device_->makeCurrent()) glDeleteRenderbuffers(1, &renderbuffer_);
    if (ok_ && holdDevice_) device_->Release();
}

HRESULT GlSurface::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    if (texture_) return texture_->GetDevice(device);
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    // The texture knows its own usage and pool; the values below apply to standalone surfaces.
    if (texture_) return texture_->GetLevelDesc(level_, desc);
    const FormatInfo* info = FindFormat(format_);
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = kind_ == Kind::Depth ? D3DUSAGE_DEPTHSTENCIL : 0;
    desc->Pool = kind_ == Kind::Depth ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
    desc->Size = info ? LevelBytes(*info, width_, height_) : 0;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // The lock flag is the texture level's own, so a level locked through the texture cannot be
    // locked again through a surface, nor the reverse.
    if (texture_) return texture_->LockRect(level_, locked, rect, flags);
    if (kind_ != Kind::Image || !ok_ || !locked || locked_) return D3DERR_INVALIDCALL;
    // ok_ implies that the constructor found this format, so the lookup result can be
    // dereferenced.
    const FormatInfo& info = *FindFormat(format_);
    UINT pitch = RowPitch(info, width_);
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || static_cast<UINT>(rect->right) > width_ ||
            static_cast<UINT>(rect->bottom) > height_)
            return D3DERR_INVALIDCALL;
        offset = info.blockBytes
                     ? static_cast<size_t>(rect->top / 4) * pitch + static_cast<size_t>(rect->left / 4) * info.blockBytes
                     : static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * info.bytesPerPixel;
    }
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = image_.data() + offset;
    locked_ = true;
    return D3D_OK;
}

HRESULT GlSurface::UnlockRect() {
    if (texture_) return texture_->UnlockRect(level_);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

// image_ stays empty for a texture level, whose pixels belong to the texture.
std::vector<uint8_t>& GlSurface::bytes() {
    return texture_ ? texture_->levelData(level_) : image_;
}

// ---- Buffers -------------------------------------------------------------------------------

template <class I, class D>
GlBuffer<I, D>::GlBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, DWORD fvf, D3DPOOL pool)
    : device_(device), usage_(usage), format_(format), fvf_(fvf), pool_(pool), data_(length) {
    // Buffers always hold the device, unlike textures and surfaces, where holdDevice decides.
    device_->AddRef();
}

template <class I, class D>
GlBuffer<I, D>::~GlBuffer() {
    device_->Release();
}

template <class I, class D>
HRESULT GlBuffer<I, D>::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

// GetType and GetDesc are specialised because their results depend on the kind of buffer; the rest
// is shared.
template <>
D3DRESOURCETYPE GlVertexBuffer::GetType() {
    return D3DRTYPE_VERTEXBUFFER;
}
template <>
D3DRESOURCETYPE GlIndexBuffer::GetType() {
    return D3DRTYPE_INDEXBUFFER;
}

template <class I, class D>
HRESULT GlBuffer<I, D>::Lock(UINT offset, UINT size, BYTE** data, DWORD) {
    // Checking the offset first keeps the subtraction below from wrapping around.
    if (!data || locked_ || offset > data_.size()) return D3DERR_INVALIDCALL;
    // A size of 0 skips this check. In a buffer of 100 bytes, offset 60 allows a size up to 40,
    // and 41 fails.
    if (size != 0 && size > data_.size() - offset) return D3DERR_INVALIDCALL;
    *data = data_.data() + offset;
    locked_ = true;
    return D3D_OK;
}

template <class I, class D>
HRESULT GlBuffer<I, D>::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

template <>
HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, size(), fvf_};
    return D3D_OK;
}

template <>
HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, size()};
    return D3D_OK;
}

// The member templates are defined in this source file, so these two instantiations supply them to
// other translation units. They follow the specialisations, as the language requires.
template class GlBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
template class GlBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

}  // namespace d3d8gl
