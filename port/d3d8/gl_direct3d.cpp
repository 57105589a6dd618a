// The Direct3D object and the "d3d8.dll" library of the OpenGL back end.
#include <SDL.h>

#include <cstring>

#include "port/d3d8/gl_internal.h"
#include "port/win32/sdl_bridge.h"

namespace d3d8gl {

namespace {

// Answers the adapter queries of Direct3D 8 from SDL and the shared format table, creates devices,
// and stands in for loading d3d8.dll. Control runs from D3D8LoadLibrary, which hands out a module,
// through D3D8GetProcAddress to Direct3DCreate8, and from the object that returns to CreateDevice.
// A registered override diverts both the load and the lookup, so it has to be set before
// D3D8LoadLibrary. The queries know one adapter, number 0, which is SDL's display 0, and those
// that take a device type accept the HAL type alone.
D3DFORMAT DisplayFormat(Uint32 sdlFormat) {
    return SDL_BITSPERPIXEL(sdlFormat) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

// Also decides which formats CheckDeviceFormat and CheckDepthStencilMatch accept for render
// targets, so a format added here is offered there too.
bool IsBackBufferFormat(D3DFORMAT f) {
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5 ||
           f == D3DFMT_X1R5G5B5;
}

bool IsDisplayFormat(D3DFORMAT f) {
    return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A8R8G8B8;
}

class GlDirect3D final : public RefCounted<IDirect3D8> {
public:
    UINT GetAdapterCount() override { return 1; }

    UINT GetAdapterModeCount(UINT adapter) override {
        if (adapter != 0) return 0;
        int n = SDL_GetNumDisplayModes(0);
        // SDL reports failure as a negative number, which the cast would turn into a huge mode
        // count.
        return n > 0 ? static_cast<UINT>(n) : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override {
        SDL_DisplayMode m;
        // The mode index is not checked here: SDL fails for one out of range, and that becomes
        // D3DERR_INVALIDCALL.
        if (adapter != 0 || !displayMode || SDL_GetDisplayMode(0, static_cast<int>(mode), &m) != 0)
            return D3DERR_INVALIDCALL;
        *displayMode = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate),
                        DisplayFormat(m.format)};
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override {
        SDL_DisplayMode m;
        if (adapter != 0 || !displayMode || SDL_GetDesktopDisplayMode(0, &m) != 0) return D3DERR_INVALIDCALL;
        *displayMode = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate),
                        DisplayFormat(m.format)};
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL) override {
        if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
        return IsDisplayFormat(displayFormat) && IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT checkFormat) override {
        if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
        const FormatInfo* f = FindFormat(checkFormat);
        if (!f) return D3DERR_NOTAVAILABLE;
        // The order of these tests matters. Depth usage needs a depth format on a surface; past
        // this line a depth format is refused, so D16 with usage 0 fails. Render targets then need
        // a back-buffer format: DXT1 fails as a target but passes as a plain texture.
        if (usage & D3DUSAGE_DEPTHSTENCIL) return f->depth && resourceType == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
        if (f->depth) return D3DERR_NOTAVAILABLE;
        if (usage & D3DUSAGE_RENDERTARGET) return IsBackBufferFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override {
        if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
        const FormatInfo* d = FindFormat(depthStencilFormat);
        return d && d->depth && IsBackBufferFormat(renderTargetFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override {
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
        // Capabilities not set below are reported as zero, that is, as unsupported.
        std::memset(caps, 0, sizeof *caps);
        caps->DeviceType = D3DDEVTYPE_HAL;
        caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANRENDERWINDOWED;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
        caps->MaxTextureWidth = caps->MaxTextureHeight = 4096;
        caps->MaxTextureRepeat = 8192;
        caps->MaxTextureAspectRatio = 4096;
        caps->MaxAnisotropy = 1;
        caps->MaxVertexW = 1e10f;
        caps->MaxTextureBlendStages = 8;
        caps->MaxSimultaneousTextures = 4;
        caps->MaxActiveLights = 8;
        caps->MaxPointSize = 64.0f;
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        caps->MaxStreams = 1;
        caps->MaxStreamStride = 255;
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override {
        // The output is cleared before the other arguments are checked, so a caller that passed a
        // valid pointer finds null there after those checks fail.
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !parameters) return D3DERR_INVALIDCALL;
        HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
        return CreateGlDevice(window, *parameters, device) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

private:
    // Private, so that the object ends through Release, when its count reaches zero, and not by a
    // direct delete.
    ~GlDirect3D() override = default;
};

// Null while no override is set; otherwise it points at the copy below.
const D3D8LibraryOverride* g_override = nullptr;
D3D8LibraryOverride g_overrideCopy;

}  // namespace

IDirect3D8* CreateGlDirect3D() {
    return new GlDirect3D();
}

}  // namespace d3d8gl

struct D3D8Module {
    // Recorded at load time, so that freeing undoes what this load did even if the override has
    // changed since.
    bool gl;  // true when it holds SDL's OpenGL library
};

namespace {

bool IsD3D8Name(LPCWSTR name) {
    static const char kName[] = "d3d8.dll";
    if (!name) return false;
    for (size_t i = 0;; ++i) {
        char16_t c = name[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        // Comparing before testing for the end stops at the shorter string: "d3d8" fails where 0
        // meets '.', and "d3d8.dllx" where 'x' meets 0. A name with a directory in front does not
        // match either.
        if (c != static_cast<unsigned char>(kName[i])) return false;
        if (c == 0) return true;
    }
}

}  // namespace

void D3D8OverrideLibrary(const D3D8LibraryOverride* library) {
    if (library) {
        // Copied, so the caller's structure need not outlive this call.
        d3d8gl::g_overrideCopy = *library;
        d3d8gl::g_override = &d3d8gl::g_overrideCopy;
    } else {
        d3d8gl::g_override = nullptr;
    }
}

D3D8Module* D3D8LoadLibrary(LPCWSTR name) {
    if (!IsD3D8Name(name)) return nullptr;
    // An override that is not loadable behaves like a missing DLL. Either way SDL's OpenGL library
    // is left alone, hence the false flag.
    if (d3d8gl::g_override) return d3d8gl::g_override->loadable ? new D3D8Module{false} : nullptr;
    // SDL_GL_LoadLibrary fails unless SDL's video subsystem is running, so this comes first.
    if (!Win32EnsureVideo()) return nullptr;
    if (SDL_GL_LoadLibrary(nullptr) != 0) return nullptr;
    return new D3D8Module{true};
}

void* D3D8GetProcAddress(D3D8Module* module, const char* name) {
    if (!module || !name || std::strcmp(name, "Direct3DCreate8") != 0) return nullptr;
    if (d3d8gl::g_override && !module->gl) return reinterpret_cast<void*>(d3d8gl::g_override->create);
    return reinterpret_cast<void*>(&Direct3DCreate8);
}

void D3D8FreeLibrary(D3D8Module* module) {
    if (!module) return;
    // SDL counts its library loads, so one unload here balances the one in D3D8LoadLibrary.
    if (module->gl) SDL_GL_UnloadLibrary();
    delete module;
}

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return d3d8gl::CreateGlDirect3D();
}
