// The Direct3D 8 device over OpenGL's fixed-function pipeline.
//
// The back buffer and render targets are textures drawn through one framebuffer object and
// stored top row first, so OpenGL window coordinates equal Direct3D screen coordinates; the
// present blits the back buffer upside down (and stretched) into the window. Direct3D puts pixel
// centres on integer coordinates: pre-transformed vertices get an orthographic projection
// shifted by half a pixel, transformed ones a projection that flips y, maps depth 0..1 to
// OpenGL's -1..1 and shifts by the same half pixel.
#include "port/d3d8/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "port/win32/sdl_bridge.h"

namespace d3d8gl {

namespace {

// The device whose context was last made current through makeCurrent. It is a cache, so
// makeCurrent also asks SDL before it relies on it, and shutdown clears it so that a later device
// built at the same address is not taken for the current one.
GlDevice* g_current = nullptr;
// Read in GlDevice::create alone, while a context is being set up. A device keeps the outcome in
// bgraColors_ and firstVertexFlat_, so changing the flags later has no effect on a device that
// already exists.
D3D8GlFallbacks g_fallbacks = {false, false};

// Direct3D passes float render and stage states as the raw bits of a DWORD. Copying the bytes
// reads them back without breaking the aliasing rules; a cast would convert the number instead,
// turning 0x3F800000 into about 1.07e9 rather than 1.0.
float AsFloat(DWORD v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

DWORD FloatBits(float f) {
    DWORD v;
    std::memcpy(&v, &f, 4);
    return v;
}

// Direct3D numbers its comparisons from 1 to 8 in the same order as the table, so D3DCMP_LESSEQUAL
// (4) reads k[3], GL_LEQUAL. Anything else, 0 included, passes every test instead of reading
// outside the table.
GLenum CmpToGl(DWORD f) {
    static const GLenum k[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f >= 1 && f <= 8 ? k[f - 1] : GL_ALWAYS;
}

// Maps one blend factor. The two BOTH factors set source and destination together, so applyRaster
// deals with them before it calls here; an unknown value becomes GL_ONE.
GLenum BlendToGl(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// INCRSAT and DECRSAT stop at the ends of the range, as GL_INCR and GL_DECR do, while Direct3D's
// plain INCR and DECR wrap round and need the _WRAP forms. The similar names make these easy to
// swap.
GLenum StencilOpToGl(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum AddressToGl(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Turns a primitive count into GL's mode and vertex count: 4 triangles are 12 vertices as a list
// but 6 as a strip or fan. Returns false for an unknown type and for a count of 0, so callers
// treat an empty draw as an invalid call. For indexed draws the same number is the count of
// indices.
bool PrimitiveToGl(D3DPRIMITIVETYPE type, UINT count, GLenum& mode, GLsizei& vertices) {
    switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS; vertices = static_cast<GLsizei>(count); break;
    case D3DPT_LINELIST: mode = GL_LINES; vertices = static_cast<GLsizei>(count * 2); break;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; vertices = static_cast<GLsizei>(count + 1); break;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES; vertices = static_cast<GLsizei>(count * 3); break;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; vertices = static_cast<GLsizei>(count + 2); break;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; vertices = static_cast<GLsizei>(count + 2); break;
    default: return false;
    }
    return count > 0;
}

// One more than the highest index of a draw: the vertices its indices can reach.
size_t VerticesReached(const void* indices, GLenum type, size_t count) {
    // Stays 0 for an empty draw. Indices 3, 7, 2 give 8, since vertices 0 to 7 must exist for
    // index 7 to be read.
    size_t reached = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t index = type == GL_UNSIGNED_INT ? static_cast<const uint32_t*>(indices)[i]
                                                     : static_cast<const uint16_t*>(indices)[i];
        if (index + 1 > reached) reached = index + 1;
    }
    return reached;
}

// The primitives of a draw as a separate list (triangles or lines) with each primitive's
// first vertex in Direct3D's sense last, so that GL's last-vertex flat shading picks it: a
// list's triangle i starts at 3i, a strip's at i, a fan's at i + 1. Turning a triangle's
// vertices round keeps its winding; a strip's odd triangles are wound from i + 1.
void FlatShadedList(D3DPRIMITIVETYPE type, UINT primitives, const void* indices, GLenum indexType,
                    std::vector<uint32_t>& out) {
    // Without an index buffer the position in the draw is itself the vertex number, so indexed and
    // plain draws share the cases below and both come out as 32-bit indices.
    auto at = [&](size_t k) -> uint32_t {
        if (!indices) return static_cast<uint32_t>(k);
        return indexType == GL_UNSIGNED_INT ? static_cast<const uint32_t*>(indices)[k]
                                            : static_cast<const uint16_t*>(indices)[k];
    };
    out.clear();
    // Worked on a strip with vertices 0 to 3: triangle 0 gives 1, 2, 0 and triangle 1 gives 3, 2,
    // 1, so they take their flat colours from vertices 0 and 1. The first triangle of a fan gives
    // 2, 0, 1 and is coloured by vertex 1.
    for (size_t i = 0; i < primitives; ++i) {
        switch (type) {
        case D3DPT_LINELIST: out.insert(out.end(), {at(2 * i + 1), at(2 * i)}); break;
        case D3DPT_LINESTRIP: out.insert(out.end(), {at(i + 1), at(i)}); break;
        case D3DPT_TRIANGLELIST: out.insert(out.end(), {at(3 * i + 1), at(3 * i + 2), at(3 * i)}); break;
        case D3DPT_TRIANGLESTRIP:
            if (i % 2 == 0)
                out.insert(out.end(), {at(i + 1), at(i + 2), at(i)});
            else
                out.insert(out.end(), {at(i + 2), at(i + 1), at(i)});
            break;
        case D3DPT_TRIANGLEFAN: out.insert(out.end(), {at(i + 2), at(0), at(i + 1)}); break;
        default: break;
        }
    }
}

void Identity(D3DMATRIX& m) {
    std::memset(&m, 0, sizeof m);
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
}

// Splits a D3DCOLOR, packed as 0xAARRGGBB, into GL's r, g, b, a order in 0..1. For example
// 0x80FF4000 becomes about 1.0, 0.25, 0.0, 0.5.
void ColorOf(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

// Texture-stage argument as a combiner source and operand.
void ArgToGl(DWORD arg, bool alpha, GLint& source, GLint& operand) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: source = GL_CONSTANT; break;
    case D3DTA_CURRENT:
    case D3DTA_TEMP: source = GL_PREVIOUS; break;
    default: source = GL_PRIMARY_COLOR; break;  // diffuse; specular is not kept apart
    }
    // The complement and alpha-replicate flags sit outside the select mask, so they combine with
    // whichever source was chosen above. An alpha combiner accepts alpha operands alone in GL,
    // which is why `alpha` forces that branch even without the replicate flag.
    bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One combiner (colour or alpha) of a stage.
void SetCombiner(bool alpha, DWORD op, DWORD arg0, DWORD arg1, DWORD arg2) {
    const GLenum modeName = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum opnd[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                            alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                            alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    // The starting values describe a plain modulate of arg1 and arg2, and each case changes what
    // differs. An operation not listed therefore draws as a modulate at scale 1.
    GLint mode = GL_MODULATE;
    float scale = 1.0f;
    DWORD args[3] = {arg1, arg2, 0};
    int count = 2;
    bool blendAlpha = false;
    GLint blendSource = GL_PRIMARY_COLOR;
    switch (op) {
    // A disabled operation passes the previous stage's result through. For colour applyStages has
    // already ended the chain at such a stage, so this matters for an alpha operation disabled
    // beside a live colour one.
    case D3DTOP_DISABLE: mode = GL_REPLACE; args[0] = D3DTA_CURRENT; count = 1; break;
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; count = 1; break;
    case D3DTOP_SELECTARG2: mode = GL_REPLACE; args[0] = arg2; count = 1; break;
    case D3DTOP_MODULATE: break;
    case D3DTOP_MODULATE2X: scale = 2.0f; break;
    case D3DTOP_MODULATE4X: scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.0f; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    // GL_INTERPOLATE computes source0 * source2 + source1 * (1 - source2). With arg1 and arg2 in
    // the first two places, the alpha that Direct3D blends by has to be the third source, and the
    // blendAlpha branch after the loop sets it.
    case D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE; blendAlpha = true; blendSource = GL_PRIMARY_COLOR; break;
    case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; blendAlpha = true; blendSource = GL_TEXTURE; break;
    case D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE; blendAlpha = true; blendSource = GL_CONSTANT; break;
    case D3DTOP_BLENDCURRENTALPHA: mode = GL_INTERPOLATE; blendAlpha = true; blendSource = GL_PREVIOUS; break;
    // Direct3D's arg0 is the weight between arg1 and arg2, so it goes into GL's third source
    // rather than its first: the result is arg1 * arg0 + arg2 * (1 - arg0).
    case D3DTOP_LERP: mode = GL_INTERPOLATE; args[2] = arg0; count = 3; break;
    // GL has dot-product modes for the colour combiner only, and GL_DOT3_RGBA writes the result to
    // alpha as well. The alpha combiner still needs a valid mode of its own, so it gets a plain
    // replace by arg1.
    case D3DTOP_DOTPRODUCT3: mode = alpha ? GL_REPLACE : GL_DOT3_RGBA; count = alpha ? 1 : 2; break;
    default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, modeName, mode);
    for (int i = 0; i < count; ++i) {
        GLint s, o;
        ArgToGl(args[i], alpha, s, o);
        glTexEnvi(GL_TEXTURE_ENV, src[i], s);
        glTexEnvi(GL_TEXTURE_ENV, opnd[i], o);
    }
    if (blendAlpha) {
        glTexEnvi(GL_TEXTURE_ENV, src[2], blendSource);
        glTexEnvi(GL_TEXTURE_ENV, opnd[2], GL_SRC_ALPHA);
    }
    // Written on every call, also when it is 1, because the scale stays with the texture unit: a
    // stage that goes from MODULATE2X to MODULATE would otherwise keep doubling.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

}  // namespace

// Only remembers the window in its two forms. The context, the targets and the default states come
// from create, which can fail and must succeed before the device is handed out.
GlDevice::GlDevice(HWND window, SDL_Window* sdl) : window_(window), sdl_(sdl) {}

// Nothing is released here: the object is deleted only once external_ has reached 0, and Release
// runs shutdown at that point.
GlDevice::~GlDevice() = default;

// Two counts decide the device's life: external_ for the program's references and internal_ for
// those held inside. The last external release frees the GL side at once, but the object itself
// stays until internal_ also reaches 0, so whatever still holds an internal reference can go on
// pointing at it.
ULONG GlDevice::Release() {
    ULONG left = --external_;
    if (left == 0) {
        ++internal_;  // resources let go during the shutdown must not delete the device under it
        shutdown();
        releaseInternal();
    }
    return left;
}

void GlDevice::releaseInternal() {
    if (--internal_ == 0 && external_ == 0) delete this;
}

// Drops every reference the device holds and then its GL objects and context. It also runs after a
// create that failed half way, so every pointer, name and the context may still be null or 0;
// everything is cleared afterwards.
void GlDevice::shutdown() {
    for (IDirect3DBaseTexture8*& t : textures_)
        if (t) {
            t->Release();
            t = nullptr;
        }
    if (stream_) stream_->Release();
    if (indices_) indices_->Release();
    stream_ = nullptr;
    indices_ = nullptr;
    bool live = makeCurrent();
    // renderTarget_ and backSurface_ often point to the same surface, as do depthStencil_ and
    // autoDepth_, but each pointer holds its own reference, so each is released separately. The
    // pointers are nulled only once all of them have been released.
    if (renderTarget_) renderTarget_->Release();
    if (depthStencil_) depthStencil_->Release();
    if (backSurface_) backSurface_->Release();
    if (autoDepth_) autoDepth_->Release();
    if (backBuffer_) backBuffer_->Release();
    renderTarget_ = depthStencil_ = backSurface_ = autoDepth_ = nullptr;
    backBuffer_ = nullptr;
    // GL names can be deleted only with their own context current; in another context the same
    // numbers could belong to other objects. When the context can't be made current, deleting the
    // context below disposes of them.
    if (live) {
        if (white_) glDeleteTextures(1, &white_);
        if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
        if (readFbo_) glDeleteFramebuffers(1, &readFbo_);
    }
    white_ = drawFbo_ = readFbo_ = 0;
    if (g_current == this) g_current = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

// Has to succeed before GL is touched for this device; the entry points that use GL give up when
// it returns false. It is cheap to call often, since the usual case ends at the second test.
bool GlDevice::makeCurrent() {
    if (!context_) return false;
    // Both halves are needed: g_current knows only the switches made here, while SDL also reports
    // a context that other code made current in the meantime.
    if (g_current == this && SDL_GL_GetCurrentContext() == context_) return true;
    // The window handle must still lead to the SDL window the device was created on. Otherwise
    // sdl_ may point to a window that has been destroyed, and it must not be passed to SDL.
    if (Win32SdlWindow(window_) != sdl_) return false;
    if (SDL_GL_MakeCurrent(sdl_, context_) != 0) return false;
    g_current = this;
    return true;
}

// Builds the context and everything that lives as long as it does, then the parts Reset builds
// again. On false the device is left half built; CreateGlDevice then releases it, and shutdown
// copes with the missing pieces.
bool GlDevice::create(const D3DPRESENT_PARAMETERS& parameters) {
    // SDL reads these attributes when the context is created, so they have to come first. GL 2.1
    // still has the fixed-function pipeline that all the drawing here uses.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context_ = SDL_GL_CreateContext(sdl_);
    if (!context_ || !makeCurrent()) return false;
    // The version and extension queries ask the current context, hence their place after
    // makeCurrent. epoxy gives versions as major * 10 + minor: 30 is GL 3.0, where framebuffer
    // objects became part of the core; an older context needs the extension.
    if (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) return false;
    if (epoxy_gl_version() < 21) return false;
    bgraColors_ = !g_fallbacks.noBgraColours &&
                  (epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_vertex_array_bgra") ||
                   epoxy_has_gl_extension("GL_EXT_vertex_array_bgra"));
    // Direct3D shades a flat primitive with its first vertex, GL by default with its last.
    if (!g_fallbacks.noProvokingVertex) {
        if (epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_provoking_vertex")) {
            glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
            firstVertexFlat_ = true;
        } else if (epoxy_has_gl_extension("GL_EXT_provoking_vertex")) {
            glProvokingVertexEXT(GL_FIRST_VERTEX_CONVENTION_EXT);
            firstVertexFlat_ = true;
        }
    }
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &maxUnits_);
    // The count later bounds loops over arrays of kStageCount entries, so it may not exceed that,
    // and at least one unit is assumed throughout.
    maxUnits_ = std::clamp<GLint>(maxUnits_, 1, static_cast<GLint>(kStageCount));
    // Pixel rows are exchanged with GL without padding. Under GL's default alignment of 4, a row
    // of three 16-bit pixels would be taken as 8 bytes long instead of 6, and each following row
    // would be read from the wrong place.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CCW);
    // The scissor test stays on for the device's whole life: applyViewport and Clear confine their
    // output by moving the rectangle. Present turns it off for its quad and then on again.
    glEnable(GL_SCISSOR_TEST);
    // Adds the specular light after texturing, as Direct3D does. With GL's default a dark texture
    // would darken the highlights too.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    glGenFramebuffers(1, &drawFbo_);
    glGenFramebuffers(1, &readFbo_);
    // One opaque white texel for stages without a texture. Multiplying by it changes nothing, so
    // such a stage can keep its combiner and stay enabled.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint32_t texel = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The order matters: applyFullscreen fills in missing sizes in params_, makeBackBuffer uses
    // them, and setDefaultStates reads the size of the new render target for the viewport.
    params_ = parameters;
    applyFullscreen();
    if (!makeBackBuffer()) return false;
    setDefaultStates();
    return true;
}

// Settles the back buffer's size, then the window's mode and the swap interval, all from params_.
// A size of 0 is taken from the window before the mode changes: with an 800 by 600 window, a
// request for 0 by 480 becomes 800 by 480. The result is never below 1.
void GlDevice::applyFullscreen() {
    if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl_, &w, &h);
        if (params_.BackBufferWidth == 0) params_.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        if (params_.BackBufferHeight == 0) params_.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    Win32SetFullScreen(Win32WindowFromSdl(sdl_), !params_.Windowed);
    // The program then sees the back buffer's size as its client area, as after a real
    // display-mode change, and the mouse in its pixels.
    if (params_.Windowed) Win32SetLogicalClientSize(Win32WindowFromSdl(sdl_), 0, 0);
    else
        Win32SetLogicalClientSize(Win32WindowFromSdl(sdl_), static_cast<int>(params_.BackBufferWidth),
                                  static_cast<int>(params_.BackBufferHeight));
    // Only an explicit request for immediate presentation turns off waiting for the display; the
    // default and the other intervals all wait for one refresh.
    int interval = params_.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1;
    SDL_GL_SetSwapInterval(interval);
}

// Replaces the back buffer and the automatic depth surface with new ones of the size in params_
// and makes them the current targets. The old ones lose the device's references first. Returns
// false when the texture can't be made or GL finds the framebuffer incomplete.
bool GlDevice::makeBackBuffer() {
    if (renderTarget_) renderTarget_->Release();
    if (depthStencil_) depthStencil_->Release();
    if (backSurface_) backSurface_->Release();
    if (autoDepth_) autoDepth_->Release();
    if (backBuffer_) backBuffer_->Release();
    renderTarget_ = depthStencil_ = backSurface_ = autoDepth_ = nullptr;
    backBuffer_ = nullptr;
    // A format that isn't a colour format falls back to 32-bit colour, and a depth format that is
    // unknown or not a depth one falls back to D3DFMT_D24S8 below, so an unusual request still
    // gives a device.
    D3DFORMAT format = IsColorFormat(params_.BackBufferFormat) ? params_.BackBufferFormat : D3DFMT_X8R8G8B8;
    backBuffer_ = new GlTexture(this, params_.BackBufferWidth, params_.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET,
                                format, D3DPOOL_DEFAULT, false);
    if (!backBuffer_->created() || !backBuffer_->name()) return false;
    backSurface_ = new GlSurface(backBuffer_, 0);
    if (params_.EnableAutoDepthStencil) {
        D3DFORMAT depth = FindFormat(params_.AutoDepthStencilFormat) && FindFormat(params_.AutoDepthStencilFormat)->depth
                              ? params_.AutoDepthStencilFormat
                              : D3DFMT_D24S8;
        autoDepth_ = new GlSurface(this, GlSurface::Kind::Depth, params_.BackBufferWidth, params_.BackBufferHeight,
                                   depth, false);
        depthStencil_ = autoDepth_;
        // The surface now sits in two fields, so it needs a second reference. SetRenderTarget
        // releases depthStencil_ when the program chooses another surface, and autoDepth_ must
        // survive that. renderTarget_ and backSurface_ share the colour surface in the same way.
        depthStencil_->AddRef();
    }
    renderTarget_ = backSurface_;
    renderTarget_->AddRef();
    bindTargets();
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Attaches the current colour and depth surfaces to the drawing framebuffer. renderTarget_ must be
// set; without a depth surface the name 0 detaches the previous one. The viewport and projection
// depend on the target's size, so they are marked for the next draw.
void GlDevice::bindTargets() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, renderTarget_->texture()->name(),
                           static_cast<GLint>(renderTarget_->level()));
    GLuint depth = depthStencil_ ? depthStencil_->renderbuffer() : 0;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    dirty_ |= kViewport | kTransforms;
}

// Puts the device into the state Direct3D promises after creation and Reset. The values go
// straight into the tables, not through the setters, so nothing reaches GL until the dirty flags
// at the end make the next draw send it all. Needs renderTarget_ for the viewport.
void GlDevice::setDefaultStates() {
    // States whose default is 0 or FALSE, such as blending, fog and the alpha test, are covered
    // here; the assignments that follow are for the others.
    std::memset(rs_, 0, sizeof rs_);
    rs_[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs_[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs_[D3DRS_ZWRITEENABLE] = TRUE;
    rs_[D3DRS_LASTPIXEL] = TRUE;
    rs_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs_[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states are kept as their bits, so this stores 0x3F800000. A plain 1 would come back
    // from AsFloat as a number close to 0.
    rs_[D3DRS_FOGEND] = FloatBits(1.0f);
    rs_[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs_[D3DRS_STENCILFAIL] = rs_[D3DRS_STENCILZFAIL] = rs_[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs_[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs_[D3DRS_STENCILMASK] = rs_[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs_[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs_[D3DRS_CLIPPING] = TRUE;
    rs_[D3DRS_LIGHTING] = TRUE;
    rs_[D3DRS_COLORVERTEX] = TRUE;
    rs_[D3DRS_LOCALVIEWER] = TRUE;
    rs_[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs_[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs_[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs_[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs_[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs_[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs_[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs_[D3DRS_PATCHSEGMENTS] = FloatBits(1.0f);
    rs_[D3DRS_COLORWRITEENABLE] = 0xF;
    rs_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs_[D3DRS_POSITIONORDER] = D3DORDER_CUBIC;
    rs_[D3DRS_NORMALORDER] = D3DORDER_LINEAR;
    for (UINT s = 0; s < kStageCount; ++s) {
        DWORD* t = tss_[s];
        // The size comes from the table row, because `t` is only a pointer and its own size would
        // clear just a few bytes.
        std::memset(t, 0, sizeof tss_[s]);
        // By default only stage 0 draws; the first disabled colour operation ends the chain, so
        // stages 1 and up stay out until the program sets them.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        t[D3DTSS_MAXANISOTROPY] = 1;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        Identity(texture_[s]);
        // The device holds a reference to each bound texture, so unbinding releases it. After a
        // Reset the program has to bind its textures again.
        if (textures_[s]) {
            textures_[s]->Release();
            textures_[s] = nullptr;
        }
    }
    Identity(world_);
    Identity(view_);
    Identity(projection_);
    viewport_ = {0, 0, renderTarget_->width(), renderTarget_->height(), 0.0f, 1.0f};
    std::memset(&material_, 0, sizeof material_);
    lights_.clear();
    if (stream_) stream_->Release();
    if (indices_) indices_->Release();
    stream_ = nullptr;
    indices_ = nullptr;
    fvf_ = 0;
    layout_ = LayoutOf(0);
    // From here on GL's state counts as unknown. The all-dirty flags and stagesUnknown_ make the
    // next prepareDraw send everything without trusting what was sent before.
    dirty_ = kAll;
    stageTextureDirty_ = stageCombinerDirty_ = 0xFF;
    stagesUnknown_ = true;
    // No real mode or colour-material value is -1, so the comparisons in prepareDraw are bound to
    // differ at the next draw and set both. Lighting has no such spare value, so its cached flag
    // is brought in line by switching lighting off at once.
    mode_ = -1;
    glColorMaterial_ = -1;
    glLit_ = false;
    glDisable(GL_LIGHTING);
}

// ---- Device-level calls --------------------------------------------------------------------

HRESULT GlDevice::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    IDirect3D8* d3d = CreateGlDirect3D();
    HRESULT hr = d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, caps);
    d3d->Release();
    if (makeCurrent()) {
        // The starting value remains if GL reports an error and leaves the variable alone.
        GLint size = 2048;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(size);
        // Reports the clamped number of units, the same one applyStages stops at, so a program
        // that keeps to it has all its stages drawn.
        caps->MaxSimultaneousTextures = static_cast<DWORD>(maxUnits_);
    }
    return hr;
}

HRESULT GlDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    IDirect3D8* d3d = CreateGlDirect3D();
    HRESULT hr = d3d->GetAdapterDisplayMode(0, mode);
    d3d->Release();
    return hr;
}

// Rebuilds the targets for new parameters in the same context and returns every state to its
// default. Sizes given as 0 are written back as the ones chosen, but only when the whole reset
// succeeds.
HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters || !makeCurrent()) return D3DERR_INVALIDCALL;
    params_ = *parameters;
    applyFullscreen();
    if (!makeBackBuffer()) return D3DERR_NOTAVAILABLE;
    setDefaultStates();
    *parameters = params_;
    return D3D_OK;
}

// The back buffer reaches the window as one textured quad, upside down, rather than through
// glBlitFramebuffer: a software rasteriser builds a whole blit pipeline on its first use
// (about 0.1 s of CPU in Mesa's llvmpipe, before the first frame shows), while the quad takes
// the fixed-function path every draw takes. Every GL state it touches is put back after.
void GlDevice::drawBackBuffer(int x0, int y0, int w, int h, GLenum filter) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Counts down so that unit 0 is the active one when the loop ends: the texture matrix, the
    // binding and the environment below all apply to the active unit. Texture generation is turned
    // off because it would replace the coordinates given with the quad.
    for (GLint unit = maxUnits_ - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    // The attribute stack doesn't hold matrices, so the three used here are saved on their own
    // stacks. They are popped before glPopAttrib, which then brings back the matrix mode and the
    // active unit.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE,
                       GL_COLOR_SUM, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_CLIP_PLANE0, GL_CLIP_PLANE1,
                       GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
        glDisable(cap);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(x0, y0, w, h);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, backBuffer_->name());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Row 0 of the back buffer is the top of the picture.
    glBegin(GL_TRIANGLE_STRIP);
    // With identity matrices the corners are clip coordinates. The window's lower left corner (-1,
    // -1) samples t = 1, the last row, and its upper left samples t = 0, the first row; this turns
    // the stored picture the right way up.
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopAttrib();
}

// Shows the whole back buffer; the source and target rectangles, the window override and the dirty
// region are ignored. The back buffer's contents aren't changed by it.
HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    if (!makeCurrent()) return D3DERR_INVALIDCALL;
    int dw = 0, dh = 0;
    // The drawable is measured in pixels, which can differ from the window's size on a
    // high-density display. When it equals the back buffer the copy is pixel for pixel and needs
    // no filter; otherwise linear filtering smooths the stretch.
    SDL_GL_GetDrawableSize(sdl_, &dw, &dh);
    const int bw = static_cast<int>(backBuffer_->width()), bh = static_cast<int>(backBuffer_->height());
    // In a window and in full screen alike the back buffer covers the whole drawable: full
    // screen stretches it over the display as a display-mode change does, and a program that
    // wants its picture's shape kept on a wide display draws the bars itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // These two are changed outside drawBackBuffer's push and pop, so they are undone here: the
    // scissor test is enabled again below, and kRaster makes the next draw set the colour mask the
    // program asked for.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawBackBuffer(0, 0, dw, dh, (dw == bw && dh == bh) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(sdl_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glEnable(GL_SCISSOR_TEST);
    dirty_ |= kRaster;
    return D3D_OK;
}

// Copies one level of a texture into `out`, which must hold the whole level in the texture's own
// format without row padding. glReadPixels starts at GL's bottom row, but textures are stored top
// row first, so the data comes out in Direct3D's order with no flipping.
void GlDevice::readPixels(GlTexture* texture, UINT level, void* out) {
    // A second framebuffer does the reading, so the attachments of the drawing one stay as they
    // are. The read binding goes back to drawFbo_ afterwards, as bindTargets had left it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name(),
                           static_cast<GLint>(level));
    glReadPixels(0, 0, static_cast<GLsizei>(texture->width(level)), static_cast<GLsizei>(texture->height(level)),
                 texture->info().glFormat, texture->info().glType, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
}

// There is one back buffer, so any index but 0 is refused. The caller gets a reference of its own
// and must release it.
HRESULT GlDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) {
    if (!surface || index != 0 || !backSurface_) return D3DERR_INVALIDCALL;
    backSurface_->AddRef();
    *surface = backSurface_;
    return D3D_OK;
}

// Render targets are accepted in the default pool only. The object is built first and then asked
// whether it worked; on failure its only reference is dropped and the caller keeps the null
// written above.
HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (!makeCurrent()) return D3DERR_INVALIDCALL;
    GlTexture* t = new GlTexture(this, width, height, levels, usage, format, pool);
    if (!t->created()) {
        t->Release();
        return D3DERR_INVALIDCALL;
    }
    *texture = t;
    return D3D_OK;
}

// Needs no current context: a vertex buffer's contents are read from system memory when a draw
// passes its pointers to GL.
HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer) {
    if (!buffer || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new GlVertexBuffer(this, length, usage, D3DFMT_VERTEXDATA, fvf, pool);
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** buffer) {
    // The format is checked here because the draw calls look only for 32-bit indices and take
    // everything else as 16-bit.
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    *buffer = new GlIndexBuffer(this, length, usage, format, 0, pool);
    return D3D_OK;
}

namespace {

// A stand-alone surface of the given kind, or D3DERR_INVALIDCALL when it cannot be made.
HRESULT makeSurface(GlDevice* device, GlSurface::Kind kind, UINT width, UINT height, D3DFORMAT format,
                    IDirect3DSurface8** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    GlSurface* s = new GlSurface(device, kind, width, height, format);
    if (!s->created()) {
        s->Release();
        return D3DERR_INVALIDCALL;
    }
    *surface = s;
    return D3D_OK;
}

}  // namespace

HRESULT GlDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                            IDirect3DSurface8** surface) {
    return makeSurface(this, GlSurface::Kind::Depth, width, height, format, surface);
}

HRESULT GlDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface) {
    return makeSurface(this, GlSurface::Kind::Image, width, height, format, surface);
}

// Copies between surfaces in system memory and then uploads the destination level if it belongs to
// a texture. Both must have the same format, since the bytes are moved unconverted; depth surfaces
// and render-target destinations are refused.
HRESULT GlDevice::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount, IDirect3DSurface8* dest,
                            const POINT* destPoints) {
    auto* src = static_cast<GlSurface*>(source);
    auto* dst = static_cast<GlSurface*>(dest);
    if (!src || !dst || src->kind() == GlSurface::Kind::Depth || dst->kind() == GlSurface::Kind::Depth ||
        src->format() != dst->format())
        return D3DERR_INVALIDCALL;
    if (dst->texture() && (dst->texture()->usage() & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    const FormatInfo& info = *FindFormat(src->format());
    // A render target's current picture is in GL, drawn there since the system-memory bytes were
    // last filled, so it is fetched first.
    if (src->texture() && (src->texture()->usage() & D3DUSAGE_RENDERTARGET) && makeCurrent())
        src->texture()->readBack(src->level());
    std::vector<uint8_t>& from = src->bytes();
    std::vector<uint8_t>& to = dst->bytes();
    // Levels that were never written have no storage yet. They are given zeroed bytes of full
    // size, so the copy below has valid memory at both ends.
    if (from.empty()) from.assign(LevelBytes(info, src->width(), src->height()), 0);
    if (to.empty()) to.assign(LevelBytes(info, dst->width(), dst->height()), 0);
    RECT whole{0, 0, static_cast<LONG>(src->width()), static_cast<LONG>(src->height())};
    UINT count = sourceRects ? rectCount : 1;
    // Compressed formats are copied in cells of 4 by 4 pixels, others in single pixels. For 8-byte
    // blocks, a rectangle 8 wide and 6 high gives (8 + 3) / 4 * 8 = 16 bytes a row and (6 + 3) / 4
    // = 2 rows of blocks.
    const UINT unit = info.blockBytes ? 4 : 1;
    const UINT cell = info.blockBytes ? info.blockBytes : info.bytesPerPixel;
    const UINT srcPitch = RowPitch(info, src->width()), dstPitch = RowPitch(info, dst->width());
    for (UINT i = 0; i < count; ++i) {
        RECT r = sourceRects ? sourceRects[i] : whole;
        // Without destination points each rectangle lands where it came from. A null rectangle
        // list stands for the whole source once, and a destination point may still move it.
        POINT p = destPoints ? destPoints[i] : POINT{r.left, r.top};
        // Empty, reversed and outlying rectangles are refused before any of their bytes move; the
        // memcpy below relies on both areas lying wholly inside their surfaces.
        if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top ||
            static_cast<UINT>(r.right) > src->width() || static_cast<UINT>(r.bottom) > src->height() || p.x < 0 ||
            p.y < 0 || static_cast<UINT>(p.x + (r.right - r.left)) > dst->width() ||
            static_cast<UINT>(p.y + (r.bottom - r.top)) > dst->height())
            return D3DERR_INVALIDCALL;
        const UINT rows = (static_cast<UINT>(r.bottom - r.top) + unit - 1) / unit;
        const UINT bytes = (static_cast<UINT>(r.right - r.left) + unit - 1) / unit * cell;
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(to.data() + (static_cast<size_t>(p.y) / unit + y) * dstPitch + static_cast<size_t>(p.x) / unit * cell,
                        from.data() + (static_cast<size_t>(r.top) / unit + y) * srcPitch +
                            static_cast<size_t>(r.left) / unit * cell,
                        bytes);
    }
    if (dst->texture()) dst->texture()->uploadLevel(dst->level());
    return D3D_OK;
}

// Uploads a system-memory texture into a default-pool one of the same size and format. The levels
// both have are copied; a source level that holds no data leaves nothing to upload and is passed
// over.
HRESULT GlDevice::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* dest) {
    auto* src = static_cast<GlTexture*>(source);
    auto* dst = static_cast<GlTexture*>(dest);
    if (!src || !dst || src->format() != dst->format() || src->width() != dst->width() ||
        src->height() != dst->height() || src->pool() != D3DPOOL_SYSTEMMEM || dst->pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    UINT levels = std::min(src->GetLevelCount(), dst->GetLevelCount());
    for (UINT l = 0; l < levels; ++l) {
        dst->levelData(l) = src->levelData(l);
        if (dst->levelData(l).empty()) continue;
        dst->uploadLevel(l);
    }
    return D3D_OK;
}

// A null render target keeps the present one, while a null depth surface removes depth altogether.
// All checks come before the first change, so a refused call leaves the old targets in place.
HRESULT GlDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* depthStencil) {
    auto* rt = static_cast<GlSurface*>(renderTarget);
    auto* ds = static_cast<GlSurface*>(depthStencil);
    if (rt && (rt->kind() != GlSurface::Kind::TextureLevel || !(rt->texture()->usage() & D3DUSAGE_RENDERTARGET)))
        return D3DERR_INVALIDCALL;
    if (ds && ds->kind() != GlSurface::Kind::Depth) return D3DERR_INVALIDCALL;
    if (!makeCurrent()) return D3DERR_INVALIDCALL;
    if (rt) {
        // The new reference is taken before the old one is dropped: when both are the same
        // surface, the release could otherwise destroy it. The depth surface below is handled in
        // the same order.
        rt->AddRef();
        renderTarget_->Release();
        renderTarget_ = rt;
    }
    if (ds) ds->AddRef();
    if (depthStencil_) depthStencil_->Release();
    depthStencil_ = ds;
    bindTargets();
    // Setting a render target resets the viewport to the whole target.
    viewport_ = {0, 0, renderTarget_->width(), renderTarget_->height(), 0.0f, 1.0f};
    dirty_ |= kViewport | kTransforms;
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    if (!renderTarget || !renderTarget_) return D3DERR_INVALIDCALL;
    renderTarget_->AddRef();
    *renderTarget = renderTarget_;
    return D3D_OK;
}

// Having no depth surface is a normal state with its own result: the caller gets null and
// D3DERR_NOTFOUND, and there is nothing to release.
HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
    if (!depthStencil) return D3DERR_INVALIDCALL;
    *depthStencil = depthStencil_;
    if (!depthStencil_) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    return D3D_OK;
}

// Scenes can't be nested, and EndScene without a begun scene fails. Nothing in the drawing calls
// depends on the flag; the pair tells the window layer when a frame is being drawn.
HRESULT GlDevice::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    Win32SetDrawingFrame(true);
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    Win32SetDrawingFrame(false);
    return D3D_OK;
}

// Clears within the viewport, further limited to the given rectangles. Depth and stencil flags are
// dropped when no depth surface is bound, and a call left with nothing to clear still succeeds.
HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (!makeCurrent()) return D3DERR_INVALIDCALL;
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if ((flags & D3DCLEAR_ZBUFFER) && depthStencil_) bits |= GL_DEPTH_BUFFER_BIT;
    if ((flags & D3DCLEAR_STENCIL) && depthStencil_) bits |= GL_STENCIL_BUFFER_BIT;
    if (!bits) return D3D_OK;
    float c[4];
    ColorOf(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glClearStencil(static_cast<GLint>(stencil));
    // Clear writes whatever the write masks say.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    const LONG vx0 = static_cast<LONG>(viewport_.X), vy0 = static_cast<LONG>(viewport_.Y);
    const LONG vx1 = vx0 + static_cast<LONG>(viewport_.Width), vy1 = vy0 + static_cast<LONG>(viewport_.Height);
    // glClear ignores the viewport but obeys the scissor, so the intersection becomes the scissor
    // rectangle. With a viewport at (100, 50) of 200 by 100, the rectangle (0, 0)-(150, 80) clears
    // 50 by 30 pixels from (100, 50). An empty intersection is skipped.
    auto clearRect = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x1 <= x0 || y1 <= y0) return;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClear(bits);
    };
    if (count == 0 || !rects)
        clearRect(vx0, vy0, vx1, vy1);
    else
        for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    // The masks and the scissor rectangle now differ from the program's states; the next draw sets
    // both again.
    dirty_ |= kRaster | kViewport;
    return D3D_OK;
}

// ---- State ---------------------------------------------------------------------------------

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: world_ = *matrix; dirty_ |= kTransforms; break;
    case D3DTS_VIEW: view_ = *matrix; dirty_ |= kTransforms; break;
    case D3DTS_PROJECTION: projection_ = *matrix; dirty_ |= kTransforms; break;
    default:
        if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
            texture_[state - D3DTS_TEXTURE0] = *matrix;
            dirty_ |= kTexTransforms;
            break;
        }
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: *matrix = world_; break;
    case D3DTS_VIEW: *matrix = view_; break;
    case D3DTS_PROJECTION: *matrix = projection_; break;
    default:
        if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
            *matrix = texture_[state - D3DTS_TEXTURE0];
            break;
        }
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Refuses an empty viewport and one reaching past the render target. applyTransforms divides by
// the width and height, so they must not be 0. The transforms are marked too, because the
// half-pixel shift depends on the size.
HRESULT GlDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > renderTarget_->width() || viewport->Y + viewport->Height > renderTarget_->height())
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    dirty_ |= kViewport | kTransforms;
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    dirty_ |= kMaterial;
    return D3D_OK;
}

// The index is a slot number chosen by the program, not a GL light; the limit keeps one large
// number from growing the list without bound. Slots created on the way to it start disabled, and
// setting a light doesn't enable it.
HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light || index > 0xFFFF) return D3DERR_INVALIDCALL;
    if (lights_.size() <= index) lights_.resize(index + 1);
    lights_[index].light = *light;
    dirty_ |= kLights;
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
    if (index > 0xFFFF) return D3DERR_INVALIDCALL;
    if (lights_.size() <= index) {
        // Disabling a slot that doesn't exist changes nothing, so the list isn't grown for it.
        if (!enable) return D3D_OK;
        // Enabling a light never set gives Direct3D's default: a white directional light.
        lights_.resize(index + 1);
        D3DLIGHT8& l = lights_[index].light;
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
    }
    if (lights_[index].enabled != (enable != 0)) {
        lights_[index].enabled = enable != 0;
        dirty_ |= kLights;
    }
    return D3D_OK;
}

// Records the value and marks the group of GL state that depends on it. An unchanged value returns
// early, which spares programs that set the same states before each draw from sending them again.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
    if (rs_[state] == value) return D3D_OK;
    rs_[state] = value;
    switch (state) {
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_RANGEFOGENABLE: dirty_ |= kFog; break;
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: break;  // judged at every draw
    case D3DRS_AMBIENT:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    // Specular counts for both groups: with it off, applyMaterial and applyLights each send black
    // in place of the specular colour.
    case D3DRS_SPECULARENABLE: dirty_ |= kMaterial | kLights; break;
    case D3DRS_TEXTUREFACTOR:
        dirty_ |= kStages;
        // GL keeps the constant colour per texture unit, so a new factor has to reach every
        // stage's combiner.
        stageCombinerDirty_ = 0xFF;
        break;
    default: dirty_ |= kRaster; break;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
    *value = rs_[state];
    return D3D_OK;
}

// The new texture gains its reference before the old one loses its own. Only the stage's texture
// bit is marked, so its combiner isn't sent again.
HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (stage >= kStageCount) return D3DERR_INVALIDCALL;
    if (textures_[stage] == texture) return D3D_OK;
    if (texture) texture->AddRef();
    if (textures_[stage]) textures_[stage]->Release();
    textures_[stage] = texture;
    dirty_ |= kStages;
    stageTextureDirty_ |= 1u << stage;
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kStageCount || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
    if (tss_[stage][type] == value) return D3D_OK;
    tss_[stage][type] = value;
    // Sorts the state by what must be redone: the texture matrix, the sampler settings or the
    // combiner. The range from ADDRESSU to MAXANISOTROPY takes in the border colour, filters, LOD
    // bias and mip level that bindStage reads.
    if (type == D3DTSS_TEXTURETRANSFORMFLAGS) {
        dirty_ |= kTexTransforms;
    } else {
        dirty_ |= kStages;
        if (type >= D3DTSS_ADDRESSU && type <= D3DTSS_MAXANISOTROPY)
            stageTextureDirty_ |= 1u << stage;
        else
            stageCombinerDirty_ |= 1u << stage;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kStageCount || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
    *value = tss_[stage][type];
    return D3D_OK;
}

// The handle is taken as a vertex format code and decoded once into layout_. No dirty flag is
// needed: each draw passes the layout to setArrays, and prepareDraw notices for itself when the
// format changes between transformed and pre-transformed.
HRESULT GlDevice::SetVertexShader(DWORD handle) {
    if (handle != fvf_) {
        fvf_ = handle;
        layout_ = LayoutOf(handle);
    }
    return D3D_OK;
}

// Only stream 0 exists. A null buffer unbinds it, and a stride of 0 is accepted here but makes the
// buffered draw calls fail.
HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (buffer) buffer->AddRef();
    if (stream_) stream_->Release();
    stream_ = static_cast<GlVertexBuffer*>(buffer);
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
    if (buffer) buffer->AddRef();
    if (indices_) indices_->Release();
    indices_ = static_cast<GlIndexBuffer*>(buffer);
    // Kept for DrawIndexedPrimitive, which moves the vertex pointer forward by this many vertices;
    // the indices themselves stay as they are.
    baseVertex_ = baseVertexIndex;
    return D3D_OK;
}

// ---- Applying state to OpenGL --------------------------------------------------------------

void GlDevice::applyRaster() {
    // A depth test without a depth surface has nothing to compare with, so it is treated as off;
    // the stencil test below follows the same rule.
    if (rs_[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil_) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CmpToGl(rs_[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs_[D3DRS_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        // The reference is a byte in Direct3D and a fraction in GL: 128 becomes about 0.502. Bits
        // above the lowest eight are ignored.
        glAlphaFunc(CmpToGl(rs_[D3DRS_ALPHAFUNC]), static_cast<float>(rs_[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (rs_[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        DWORD src = rs_[D3DRS_SRCBLEND], dst = rs_[D3DRS_DESTBLEND];
        // These two source factors fix the destination factor as well, so the destination state is
        // ignored for them.
        if (src == D3DBLEND_BOTHSRCALPHA)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else if (src == D3DBLEND_BOTHINVSRCALPHA)
            glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
        else
            glBlendFunc(BlendToGl(src), BlendToGl(dst));
        switch (rs_[D3DRS_BLENDOP]) {
        case D3DBLENDOP_SUBTRACT: glBlendEquation(GL_FUNC_SUBTRACT); break;
        case D3DBLENDOP_REVSUBTRACT: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); break;
        case D3DBLENDOP_MIN: glBlendEquation(GL_MIN); break;
        case D3DBLENDOP_MAX: glBlendEquation(GL_MAX); break;
        default: glBlendEquation(GL_FUNC_ADD); break;
        }
    } else {
        glDisable(GL_BLEND);
    }
    // Window coordinates equal screen coordinates, so Direct3D's clockwise is OpenGL's
    // counter-clockwise.
    switch (rs_[D3DRS_CULLMODE]) {
    case D3DCULL_CW: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
    // GL's front faces are the counter-clockwise ones, which are Direct3D's clockwise ones.
    // Culling Direct3D's counter-clockwise triangles therefore means culling GL's back faces.
    case D3DCULL_CCW: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    switch (rs_[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
    glShadeModel(rs_[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    DWORD mask = rs_[D3DRS_COLORWRITEENABLE];
    // The bits are red 1, green 2, blue 4 and alpha 8, so a mask of 7 writes the colour and leaves
    // the target's alpha alone.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    if (rs_[D3DRS_STENCILENABLE] && depthStencil_) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CmpToGl(rs_[D3DRS_STENCILFUNC]), static_cast<GLint>(rs_[D3DRS_STENCILREF]), rs_[D3DRS_STENCILMASK]);
        glStencilOp(StencilOpToGl(rs_[D3DRS_STENCILFAIL]), StencilOpToGl(rs_[D3DRS_STENCILZFAIL]),
                    StencilOpToGl(rs_[D3DRS_STENCILPASS]));
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glStencilMask(rs_[D3DRS_STENCILWRITEMASK]);
    if (rs_[D3DRS_DITHERENABLE])
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
}

// Brings the texture units in line with the stages, touching only units whose state changed.
// glActiveStages_ is the number of units left on by the last run; with stagesUnknown_ set it can't
// be relied on, and every unit is written.
void GlDevice::applyStages() {
    float factor[4];
    ColorOf(rs_[D3DRS_TEXTUREFACTOR], factor);
    // Stages run up to the first disabled colour operation.
    UINT active = 0;
    while (active < static_cast<UINT>(maxUnits_) && tss_[active][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++active;
    activeStages_ = active;
    for (UINT s = 0; s < static_cast<UINT>(maxUnits_); ++s) {
        const uint32_t bit = 1u << s;
        const bool wasOn = !stagesUnknown_ && s < glActiveStages_;
        if (s >= active) {
            if (wasOn || stagesUnknown_) {
                glActiveTexture(GL_TEXTURE0 + s);
                glDisable(GL_TEXTURE_2D);
            }
            // If stages 0 and 1 were on and stage 1 is now disabled, unit 1 is switched off and
            // keeps its marks. Once it is used again wasOn is false, so it is both bound and
            // combined afresh whatever the marks say.
            continue;  // its dirty bits wait until it is used again
        }
        const bool bind = !wasOn || (stageTextureDirty_ & bit);
        const bool combine = !wasOn || (stageCombinerDirty_ & bit);
        stageTextureDirty_ &= ~bit;
        stageCombinerDirty_ &= ~bit;
        if (!bind && !combine) continue;
        glActiveTexture(GL_TEXTURE0 + s);
        if (!wasOn) glEnable(GL_TEXTURE_2D);
        if (bind) bindStage(s);
        if (combine) {
            const DWORD* t = tss_[s];
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            SetCombiner(false, t[D3DTSS_COLOROP], t[D3DTSS_COLORARG0], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]);
            SetCombiner(true, t[D3DTSS_ALPHAOP], t[D3DTSS_ALPHAARG0], t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]);
        }
    }
    glActiveStages_ = active;
    stagesUnknown_ = false;
    // The code that follows expects unit 0 to be active.
    glActiveTexture(GL_TEXTURE0);
}

// Binds a stage's texture (on the active unit) with its sampler states.
void GlDevice::bindStage(UINT s) {
    const DWORD* t = tss_[s];
    auto* texture = static_cast<GlTexture*>(textures_[s]);
    if (texture && texture->name()) {
        glBindTexture(GL_TEXTURE_2D, texture->name());
        // GL 2.1 keeps filters and wrap modes in the texture object, Direct3D in the stage. The
        // cache travels with the texture and holds what was last sent to it, so a texture moved to
        // a stage with other settings is corrected and an unchanged one costs no calls.
        SamplerCache& c = texture->sampler();
        GLint wrapS = static_cast<GLint>(AddressToGl(t[D3DTSS_ADDRESSU]));
        GLint wrapT = static_cast<GLint>(AddressToGl(t[D3DTSS_ADDRESSV]));
        GLint mag = t[D3DTSS_MAGFILTER] == D3DTEXF_POINT || t[D3DTSS_MAGFILTER] == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR;
        bool minLinear = !(t[D3DTSS_MINFILTER] == D3DTEXF_POINT || t[D3DTSS_MINFILTER] == D3DTEXF_NONE);
        GLint min = minLinear ? GL_LINEAR : GL_NEAREST;
        // A texture with a single level ignores the mip filter. GL treats a texture sampled
        // through a mipmap filter as incomplete when levels it expects are missing, and then
        // doesn't sample it.
        if (texture->GetLevelCount() > 1) {
            if (t[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
                min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (t[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
                min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        // Kept inside the levels that exist: a maximum mip level of 5 on a texture with 4 levels
        // becomes 3, the smallest one.
        GLint base = static_cast<GLint>(std::min<DWORD>(t[D3DTSS_MAXMIPLEVEL], texture->GetLevelCount() - 1));
        float bias = AsFloat(t[D3DTSS_MIPMAPLODBIAS]);
        if (c.wrapS != wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c.wrapS = wrapS);
        if (c.wrapT != wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrapT = wrapT);
        if (c.magFilter != mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c.magFilter = mag);
        if (c.minFilter != min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.minFilter = min);
        if (c.baseLevel != base) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, c.baseLevel = base);
        if (c.lodBias != bias) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, c.lodBias = bias);
        if (c.border != t[D3DTSS_BORDERCOLOR]) {
            float border[4];
            ColorOf(c.border = t[D3DTSS_BORDERCOLOR], border);
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        }
    } else {
        // A stage without a texture samples opaque white.
        glBindTexture(GL_TEXTURE_2D, white_);
    }
}

void GlDevice::applyViewport(bool pretransformed) {
    const GLsizei rw = static_cast<GLsizei>(renderTarget_->width()), rh = static_cast<GLsizei>(renderTarget_->height());
    // The scissor follows the viewport in both modes. It cuts off pre-transformed drawing, whose
    // GL viewport is the whole target. No y flip is needed, as the targets are stored top row
    // first.
    glScissor(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y), static_cast<GLsizei>(viewport_.Width),
              static_cast<GLsizei>(viewport_.Height));
    if (pretransformed) {
        // Screen coordinates are absolute; the viewport only clips them.
        glViewport(0, 0, rw, rh);
        glDepthRange(0.0, 1.0);
    } else {
        glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
                   static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
        glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    }
}

void GlDevice::applyTransforms(bool pretransformed) {
    glMatrixMode(GL_PROJECTION);
    if (pretransformed) {
        const double w = renderTarget_->width(), h = renderTarget_->height();
        glLoadIdentity();
        // The half-pixel shift puts coordinate 0 at window position 0.5, the centre of the first
        // pixel. The unusual near 0 and far -1 make GL compute 2z - 1, so z = 0 becomes -1 and z =
        // 1 becomes 1, and the depth range brings that back to 0..1.
        glOrtho(-0.5, w - 0.5, -0.5, h - 0.5, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    // Column-major: x + w/W, -y + w/H, 2z - w, w (y flipped, depth 0..1 to -1..1, half-pixel shift).
    const float w = static_cast<float>(viewport_.Width), h = static_cast<float>(viewport_.Height);
    // The shift is scaled by w so that it survives the perspective division: for a width of 640 it
    // is 1/640 of clip space, and half the viewport, 320 pixels, times that is 0.5 pixel.
    const float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 1.0f / w, 1.0f / h, -1, 1};
    glLoadMatrixf(fix);
    // Direct3D stores matrices by row for row vectors, and GL by column for column vectors. The
    // sixteen floats are the same in memory, so no transpose is needed.
    glMultMatrixf(&projection_.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view_.m[0][0]);
    // GL transforms a light by the modelview matrix in force when its position is set, so the
    // lights go in between view and world. After the world matrix they would move with each
    // object. A change of lights alone therefore reruns this whole method.
    applyLights();
    glMultMatrixf(&world_.m[0][0]);
}

void GlDevice::applyLights() {
    // Called with the view matrix loaded: light positions and directions are in world space.
    UINT used = 0;
    for (LightSlot& slot : lights_) {
        // Enabled lights are packed into GL's lights in slot order: if slots 2 and 5 are on, they
        // become GL lights 0 and 1. Enabled lights past kGlLights are left out.
        if (!slot.enabled || used >= kGlLights) continue;
        const D3DLIGHT8& l = slot.light;
        if (l.Type != D3DLIGHT_DIRECTIONAL && !(l.Range > 0.0f)) continue;  // lights nothing
        const GLenum gl = GL_LIGHT0 + used++;
        glEnable(gl);
        const float zero[4] = {0, 0, 0, 1};
        glLightfv(gl, GL_DIFFUSE, &l.Diffuse.r);
        glLightfv(gl, GL_SPECULAR, rs_[D3DRS_SPECULARENABLE] ? &l.Specular.r : zero);
        glLightfv(gl, GL_AMBIENT, &l.Ambient.r);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // Direct3D gives the direction the light travels, GL wants the one towards the light,
            // hence the signs. The w of 0 marks the light as directional.
            const float dir[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(gl, GL_POSITION, dir);
            // A GL light may have held a spot or a point light before, so its cone and attenuation
            // are set back; 180 degrees means no cone.
            glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
            glLightf(gl, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(gl, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(gl, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            glLightfv(gl, GL_POSITION, pos);
            if (l.Type == D3DLIGHT_SPOT) {
                glLightfv(gl, GL_SPOT_DIRECTION, &l.Direction.x);
                // Phi is the full cone in radians and GL wants half of it in degrees: a Phi of
                // 1.5708 gives 45. GL accepts 0 to 90 besides the special 180, so the angle is
                // clamped, as is the exponent to GL's limit of 128.
                glLightf(gl, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                glLightf(gl, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
            }
            glLightf(gl, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            glLightf(gl, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(gl, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
        }
    }
    // Switches off the GL lights left over when fewer are in use than before.
    for (UINT i = used; i < kGlLights; ++i) glDisable(GL_LIGHT0 + i);
}

// Also called from prepareDraw when colour tracking ends, apart from the dirty flags. Without
// specular the material's highlight is sent as black, and the power is clamped because GL rejects
// a shininess outside 0 to 128.
void GlDevice::applyMaterial() {
    float ambient[4];
    ColorOf(rs_[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs_[D3DRS_LOCALVIEWER] ? 1 : 0);
    if (rs_[D3DRS_NORMALIZENORMALS])
        glEnable(GL_NORMALIZE);
    else
        glDisable(GL_NORMALIZE);
    const float zero[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material_.Diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material_.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rs_[D3DRS_SPECULARENABLE] ? &material_.Specular.r : zero);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material_.Emissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.Power, 0.0f, 128.0f));
}

void GlDevice::applyFog(bool pretransformed) {
    // Vertex fog is computed for transformed vertices only.
    DWORD mode = rs_[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs_[D3DRS_FOGTABLEMODE] : rs_[D3DRS_FOGVERTEXMODE];
    if (!rs_[D3DRS_FOGENABLE] || pretransformed || mode == D3DFOG_NONE) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogf(GL_FOG_START, AsFloat(rs_[D3DRS_FOGSTART]));
    glFogf(GL_FOG_END, AsFloat(rs_[D3DRS_FOGEND]));
    glFogf(GL_FOG_DENSITY, AsFloat(rs_[D3DRS_FOGDENSITY]));
    float color[4];
    ColorOf(rs_[D3DRS_FOGCOLOR], color);
    glFogfv(GL_FOG_COLOR, color);
}

void GlDevice::applyTexTransforms() {
    glMatrixMode(GL_TEXTURE);
    for (UINT s = 0; s < static_cast<UINT>(maxUnits_); ++s) {
        glActiveTexture(GL_TEXTURE0 + s);
        // Only the low byte holds the coordinate count; flags such as the projected one sit above
        // it and are dropped.
        DWORD flags = tss_[s][D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF;
        if (flags == D3DTTFF_DISABLE) {
            glLoadIdentity();
            continue;
        }
        // Two-component coordinates enter Direct3D's texture transform as (u, v, 1, 0):
        // the third row is the offset. OpenGL feeds (s, t, 0, 1), so the row moves to the fourth.
        const D3DMATRIX& m = texture_[s];
        const float g[16] = {m.m[0][0], m.m[0][1], m.m[0][2], 0, m.m[1][0], m.m[1][1], m.m[1][2], 0,
                             0,         0,         1,         0, m.m[2][0], m.m[2][1], m.m[2][2], 1};
        glLoadMatrixf(g);
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

// Brings GL in line with the recorded states before a draw. It must run before setArrays, which
// reads glLit_ and activeStages_ as settled here.
void GlDevice::prepareDraw(bool pretransformed) {
    if (mode_ != static_cast<int>(pretransformed)) {
        mode_ = pretransformed;
        // The viewport, projection and fog all differ between the two kinds of vertices, so a
        // switch redoes them even when the program changed nothing.
        dirty_ |= kViewport | kTransforms | kFog;
    }
    if (dirty_) {
        if (dirty_ & kRaster) applyRaster();
        if (dirty_ & kStages) applyStages();
        if (dirty_ & kViewport) applyViewport(pretransformed);
        if (dirty_ & kMaterial) applyMaterial();
        // Lights have no step of their own, since they need the view matrix loaded alone. If they
        // change while pre-transformed vertices are drawn, applyTransforms returns before reaching
        // them, and the switch back marks the transforms, which sends them then.
        if (dirty_ & (kTransforms | kLights)) applyTransforms(pretransformed);
        if (dirty_ & kFog) applyFog(pretransformed);
        if (dirty_ & kTexTransforms) applyTexTransforms();
        dirty_ = 0;
    }
    bool lit = !pretransformed && rs_[D3DRS_LIGHTING];
    if (lit != glLit_) {
        glLit_ = lit;
        if (lit)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
    }
    // Chosen at each draw because it depends on the vertex format as well as the states. GL tracks
    // the vertex colour into one parameter at a time, or into ambient and diffuse together;
    // emission is tracked only when neither of those asks for it.
    int colorMaterial = 0;  // 0 none, else the GL face parameter
    if (lit && layout_.hasDiffuse && rs_[D3DRS_COLORVERTEX]) {
        bool diffuse = rs_[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool ambient = rs_[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        bool emissive = rs_[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
        colorMaterial = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                        : diffuse          ? GL_DIFFUSE
                        : ambient          ? GL_AMBIENT
                        : emissive         ? GL_EMISSION
                                           : 0;
    }
    if (colorMaterial != glColorMaterial_) {
        glColorMaterial_ = colorMaterial;
        if (colorMaterial) {
            // The parameter is chosen before tracking is enabled, since enabling copies the
            // current colour into whatever parameter is selected at that moment.
            glColorMaterial(GL_FRONT_AND_BACK, static_cast<GLenum>(colorMaterial));
            glEnable(GL_COLOR_MATERIAL);
        } else {
            glDisable(GL_COLOR_MATERIAL);
            applyMaterial();  // colour tracking overwrote the material
        }
    }
}

// Switches a client array only when the cached flag differs. The flags describe the context and
// not the Direct3D state, so setDefaultStates leaves them alone.
void GlDevice::setClientState(GLenum array, bool on, bool& cache) {
    if (on == cache) return;
    cache = on;
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

// Points GL at the vertex data in system memory, with each attribute at its offset from `base`. GL
// reads the memory at the draw call itself, so it must stay valid and unmoved until then.
void GlDevice::setArrays(const VertexLayout& layout, const uint8_t* base, UINT stride) {
    const GLsizei s = static_cast<GLsizei>(stride);
    setClientState(GL_VERTEX_ARRAY, layout.hasPosition, glVertexOn_);
    if (layout.hasPosition) glVertexPointer(3, GL_FLOAT, s, base);
    setClientState(GL_NORMAL_ARRAY, layout.hasNormal, glNormalOn_);
    if (layout.hasNormal)
        glNormalPointer(GL_FLOAT, s, base + layout.normal);
    else if (glLit_)
        glNormal3f(0.0f, 0.0f, 0.0f);
    setClientState(GL_COLOR_ARRAY, layout.hasDiffuse, glColorOn_);
    if (layout.hasDiffuse) {
        // Direct3D colours lie in memory as blue, green, red, alpha, the order GL_BGRA reads.
        // Without that support the array is enabled here, but draw supplies the pointer, to its
        // converted copy.
        if (bgraColors_) glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s, base + layout.diffuse);
    } else
        glColor4ub(255, 255, 255, 255);  // Direct3D's default diffuse
    for (UINT unit = 0; unit < static_cast<UINT>(maxUnits_); ++unit) {
        // The low half selects the coordinate set, so several units can share one: with index 0 on
        // stage 1, units 0 and 1 read the same coordinates. A set the vertex doesn't have switches
        // the unit's array off.
        UINT set = tss_[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        bool on = unit < activeStages_ && set < layout.texCount;
        // A unit that is off and stays off needs no calls. One that is on goes further even if
        // unchanged, because its pointer has to follow the new vertices.
        if (on == glTexOn_[unit] && !on) continue;
        if (glActiveClient_ != static_cast<GLint>(unit)) {
            glClientActiveTexture(GL_TEXTURE0 + unit);
            glActiveClient_ = static_cast<GLint>(unit);
        }
        setClientState(GL_TEXTURE_COORD_ARRAY, on, glTexOn_[unit]);
        if (on) glTexCoordPointer(static_cast<GLint>(layout.texSize[set]), GL_FLOAT, s, base + layout.tex[set]);
    }
}

// All four draw calls end here. `vertices` points at vertex 0 of the draw; with null `indices` the
// vertices are taken in order and indexType is unused. It doesn't know how much memory lies behind
// the pointers, so buffer bounds are the callers' business.
HRESULT GlDevice::draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const uint8_t* vertices, UINT stride,
                       const void* indices, GLenum indexType) {
    GLenum mode;
    GLsizei count;
    if (!vertices || !PrimitiveToGl(type, primitiveCount, mode, count)) return D3DERR_INVALIDCALL;
    if (!makeCurrent()) return D3DERR_INVALIDCALL;
    prepareDraw(layout_.pretransformed);
    if (rs_[D3DRS_SHADEMODE] == D3DSHADE_FLAT && !firstVertexFlat_ && type != D3DPT_POINTLIST) {
        // GL colours a flat primitive with its last vertex: each primitive is listed on its
        // own, turned so that Direct3D's first vertex comes last and the winding is kept.
        FlatShadedList(type, primitiveCount, indices, indexType, flatIndices_);
        mode = (type == D3DPT_LINELIST || type == D3DPT_LINESTRIP) ? GL_LINES : GL_TRIANGLES;
        count = static_cast<GLsizei>(flatIndices_.size());
        indices = flatIndices_.data();
        indexType = GL_UNSIGNED_INT;
    }
    if (layout_.hasDiffuse && !bgraColors_) {
        // Without BGRA colour arrays the colours are swizzled into a side buffer that holds
        // every vertex an index can reach (the callers have checked the indices against
        // their vertices), so GL reads neither past it nor past the caller's vertices.
        const size_t n = indices ? VerticesReached(indices, indexType, static_cast<size_t>(count))
                                 : static_cast<size_t>(count);
        colorScratch_.resize(n * 4);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* c = vertices + i * stride + layout_.diffuse;
            uint8_t* o = &colorScratch_[i * 4];
            // Swaps red and blue: the colour 0xFF112233 lies in memory as 33 22 11 FF and is
            // stored as 11 22 33 FF.
            o[0] = c[2];
            o[1] = c[1];
            o[2] = c[0];
            o[3] = c[3];
        }
    }
    setArrays(layout_, vertices, stride);
    // Comes after setArrays, which has enabled the colour array without giving it a pointer in
    // this case. The side buffer is packed, hence the stride of 0.
    if (layout_.hasDiffuse && !bgraColors_) glColorPointer(4, GL_UNSIGNED_BYTE, 0, colorScratch_.data());
    if (indices)
        glDrawElements(mode, count, indexType, indices);
    else
        glDrawArrays(mode, 0, count);
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!stream_ || streamStride_ == 0) return D3DERR_INVALIDCALL;
    GLenum mode;
    GLsizei count;
    if (!PrimitiveToGl(type, primitiveCount, mode, count)) return D3DERR_INVALIDCALL;
    // Computed in size_t so that large arguments can't wrap round in 32 bits. With a stride of 24,
    // start vertex 4 and two listed triangles, (4 + 6) * 24 = 240 bytes must be in the buffer.
    if ((static_cast<size_t>(startVertex) + static_cast<size_t>(count)) * streamStride_ > stream_->size())
        return D3DERR_INVALIDCALL;
    return draw(type, primitiveCount, stream_->data() + static_cast<size_t>(startVertex) * streamStride_,
                streamStride_, nullptr, 0);
}

namespace {

// True when every index of the draw stays below the number of vertices given.
bool IndicesFit(const void* indices, bool wide, size_t first, size_t count, size_t vertices) {
    // `first` counts indices, not bytes, so it is added after the cast to the index type.
    if (wide) {
        const uint32_t* p = static_cast<const uint32_t*>(indices) + first;
        for (size_t i = 0; i < count; ++i)
            if (p[i] >= vertices) return false;
    } else {
        const uint16_t* p = static_cast<const uint16_t*>(indices) + first;
        for (size_t i = 0; i < count; ++i)
            if (p[i] >= vertices) return false;
    }
    return true;
}

}  // namespace

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                       UINT primitiveCount) {
    if (!stream_ || !indices_ || streamStride_ == 0) return D3DERR_INVALIDCALL;
    GLenum mode;
    GLsizei count;
    if (!PrimitiveToGl(type, primitiveCount, mode, count)) return D3DERR_INVALIDCALL;
    const bool wide = indices_->format() == D3DFMT_INDEX32;
    const size_t indexSize = wide ? 4 : 2;
    // Checked before IndicesFit, which reads every index of the draw and so needs them all to lie
    // inside the index buffer.
    if ((static_cast<size_t>(startIndex) + static_cast<size_t>(count)) * indexSize > indices_->size())
        return D3DERR_INVALIDCALL;
    const size_t base = static_cast<size_t>(baseVertex_) * streamStride_;
    if (base >= stream_->size()) return D3DERR_INVALIDCALL;
    // Counts whole vertices after the base: 100 bytes at a stride of 24 hold 4, so index 4 is
    // refused although 4 bytes remain. The indices are relative to the base, which is why the base
    // comes off the size and goes onto the pointer below.
    const size_t available = (stream_->size() - base) / streamStride_;
    // Indices past the buffer would read outside it.
    if (!IndicesFit(indices_->data(), wide, startIndex, static_cast<size_t>(count), available))
        return D3DERR_INVALIDCALL;
    // minIndex and vertexCount are hints: the indices themselves say which vertices are read.
    (void)minIndex;
    (void)vertexCount;
    return draw(type, primitiveCount, stream_->data() + base, streamStride_, indices_->data() + startIndex * indexSize,
                wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT);
}

// The caller vouches for the memory behind `vertices`, as no size is given. The stream is unset
// whether the draw succeeded or not.
HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    HRESULT hr = draw(type, primitiveCount, static_cast<const uint8_t*>(vertices), stride, nullptr, 0);
    // Drawing from user memory leaves stream 0 unset.
    if (stream_) {
        stream_->Release();
        stream_ = nullptr;
    }
    return hr;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                         UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, UINT stride) {
    GLenum mode;
    GLsizei count;
    if (!indices || !PrimitiveToGl(type, primitiveCount, mode, count)) return D3DERR_INVALIDCALL;
    const bool wide = indexFormat == D3DFMT_INDEX32;
    if (!wide && indexFormat != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    // The indices count from the start of `vertices`, not from minVertexIndex: with a minimum of
    // 10 and 20 vertices, index 29 is the highest allowed. Indices below the minimum are accepted.
    if (!IndicesFit(indices, wide, 0, static_cast<size_t>(count), static_cast<size_t>(minVertexIndex) + vertexCount))
        return D3DERR_INVALIDCALL;
    HRESULT hr = draw(type, primitiveCount, static_cast<const uint8_t*>(vertices), stride, indices,
                      wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT);
    // Both the stream and the index buffer are unset after an indexed draw from user memory. A
    // call refused by the checks above returns earlier and leaves them bound.
    if (stream_) {
        stream_->Release();
        stream_ = nullptr;
    }
    if (indices_) {
        indices_->Release();
        indices_ = nullptr;
    }
    return hr;
}

// Returns false when the handle has no SDL window or the setup fails, and `*device` is written
// only on success. The Release on failure runs shutdown, which frees whatever create had got as
// far as making.
bool CreateGlDevice(HWND window, const D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice8** device) {
    SDL_Window* sdl = Win32SdlWindow(window);
    if (!sdl) return false;
    GlDevice* d = new GlDevice(window, sdl);
    if (!d->create(parameters)) {
        d->Release();
        return false;
    }
    *device = d;
    return true;
}

}  // namespace d3d8gl

// Null turns both fallbacks off again. Call it before creating the device that should use them, as
// the flags are looked at during creation.
void D3D8ForceGlFallbacks(const D3D8GlFallbacks* fallbacks) {
    d3d8gl::g_fallbacks = fallbacks ? *fallbacks : D3D8GlFallbacks{false, false};
}
