/*
 * Implements the engine's device on Direct3D 8: it loads the library, picks formats, creates the
 * device and translates engine numbers into Direct3D calls. Setters compare against cached states
 * and send only changes, so the caches must match what the device really holds. Engine resources
 * are registered in lists that pair each with a Direct3D binding, and binding calls look them up
 * there. When present reports a loss or resize asks for a new size, recoverLostDevice saves the
 * resources, drops the bindings, resets or recreates the device, and then replays states and
 * registrations.
 */
#include "engine/video/device_d3d8_win32.h"

#include <cstring>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/core/utf.h"
#include "engine/video/depth_surface.h"
#include "engine/video/index_buffer.h"
#include "engine/video/light.h"
#include "engine/video/render_target.h"
#include "engine/video/texture.h"
#include "engine/video/vertex_buffer.h"
#include "port/win32/windows.h"

namespace zephra::video {

// Holds the reference that construction gives. A device that is also current has a second one,
// held through CurrentDevice.
DeviceD3D8Win32* CreatedDevice = nullptr;

namespace {

const char kCantFind[] = "Can't find d3d8.dll.";
const char kInvalid[] = "Invalid d3d8.dll.";
const char kCantCreateD3D[] = "Sorry, Can't create Direct3D8.";
const char kCantGetMode[] = "Sorry, Can't get current display mode.";
const char kCantCreateDevice[] = "Sorry, Can't create Direct3D device.";
const char kCantEnumMode[] = "Sorry, Can't enumerate display mode.";

// The objects saved around a reset or a device change, each holding one reference.
struct SavedLists {
    std::vector<VertexBuffer*> vertexBuffers;
    std::vector<IndexBuffer*> indexBuffers;
    std::vector<Texture*> textures;
    std::vector<RenderTarget*> renderTargets;

    bool empty() const {
        return vertexBuffers.empty() && indexBuffers.empty() && textures.empty() && renderTargets.empty();
    }
    // Clearing after the releases makes a second call harmless.
    template <class T>
    static void drop(std::vector<T*>& list) {
        for (T* object : list) object->release();
        list.clear();
    }
    void releaseAll() {
        drop(vertexBuffers);
        drop(indexBuffers);
        drop(textures);
        drop(renderTargets);
    }
    ~SavedLists() { releaseAll(); }
};

// One set for the process, outside any device object, so the saved references don't depend on a
// device's lifetime.
SavedLists& Saved() {
    static SavedLists lists;
    return lists;
}

// Direct3D passes float states as DWORDs holding the same bits: 1.0f travels as 0x3F800000. A
// numeric cast would send 1 instead.
DWORD FloatBits(float f) {
    DWORD v;
    std::memcpy(&v, &f, 4);
    return v;
}

D3DFORMAT ChooseBackBufferFormat(IDirect3D8* d3d, int32_t colourBits, D3DFORMAT displayFormat, bool windowed) {
    static const D3DFORMAT kCandidates[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                            D3DFMT_X1R5G5B5};
    // Turns the colour depth into a starting place in the list, from which the search only moves
    // down: 24 starts at X8R8G8B8 and doesn't try A8R8G8B8. An unlisted depth starts at 5, past
    // the end, and gives D3DFMT_UNKNOWN.
    int first = colourBits == 32 ? 0 : colourBits == 24 ? 1 : colourBits == 16 ? 2 : 5;
    for (int i = first; i < 5; ++i) {
        // In full screen no display format is passed, so each candidate is tested as the display
        // format too.
        D3DFORMAT display = displayFormat == D3DFMT_UNKNOWN ? kCandidates[i] : displayFormat;
        if (SUCCEEDED(d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, display, kCandidates[i],
                                           windowed ? TRUE : FALSE)))
            return kCandidates[i];
    }
    return D3DFMT_UNKNOWN;
}

// Walks a preference list for the wanted depth and stencil. Without stencil, 24 bits tries D24X8
// first and may end at D16 or D15S1; with stencil, each candidate has stencil bits.
D3DFORMAT ChooseDepthFormat(IDirect3D8* d3d, int32_t depthBits, bool stencil, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat) {
    static const D3DFORMAT kStencil16[] = {D3DFMT_D15S1};
    static const D3DFORMAT kStencil24[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1};
    static const D3DFORMAT kPlain16[] = {D3DFMT_D16, D3DFMT_D15S1};
    static const D3DFORMAT kPlain24[] = {D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D15S1};
    static const D3DFORMAT kPlain32[] = {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D15S1};
    // A depth other than 16, 24 or 32 selects no list, so nothing is tried and the result is
    // D3DFMT_UNKNOWN.
    const D3DFORMAT* list = nullptr;
    size_t n = 0;
    if (stencil && depthBits == 16) {
        list = kStencil16;
        n = 1;
    } else if (stencil && (depthBits == 24 || depthBits == 32)) {
        list = kStencil24;
        n = 3;
    } else if (!stencil && depthBits == 16) {
        list = kPlain16;
        n = 2;
    } else if (!stencil && depthBits == 24) {
        list = kPlain24;
        n = 5;
    } else if (!stencil && depthBits == 32) {
        list = kPlain32;
        n = 6;
    }
    // A format has to pass both tests: that it exists as a depth surface in this display mode, and
    // that it can be used with the chosen back buffer.
    for (size_t i = 0; i < n; ++i)
        if (SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, displayFormat, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, list[i])) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, displayFormat, backBufferFormat,
                                                  list[i])))
            return list[i];
    return D3DFMT_UNKNOWN;
}

}  // namespace

// Counts references held, so an object saved twice counts twice.
uint32_t SavedResourceCount() {
    SavedLists& s = Saved();
    return static_cast<uint32_t>(s.vertexBuffers.size() + s.indexBuffers.size() + s.textures.size() +
                                 s.renderTargets.size());
}

void ReleaseSavedResources() {
    Saved().releaseAll();
}

// ---- Construction and creation -------------------------------------------------------------

DeviceD3D8Win32::DeviceD3D8Win32() {
    // A constructor can't return failure, so each one leaves a text in errorText_, which
    // CreateRenderDevice checks before calling init.
    module_ = D3D8LoadLibrary(u"d3d8.dll");
    if (!module_) {
        errorText_ = kCantFind;
        return;
    }
    auto create = reinterpret_cast<Direct3DCreate8Proc>(D3D8GetProcAddress(module_, "Direct3DCreate8"));
    if (!create) {
        D3D8FreeLibrary(module_);
        module_ = nullptr;
        errorText_ = kInvalid;
        return;
    }
    d3d_ = create(D3D_SDK_VERSION);
    if (!d3d_) errorText_ = kCantCreateD3D;
}

// Releases run from the dependents to what they depend on: resource bindings, the saved back
// buffer, the device, then the Direct3D object.
DeviceD3D8Win32::~DeviceD3D8Win32() {
    releaseAllBindings();
    if (savedBackBuffer_) savedBackBuffer_->Release();
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
    // The library stays loaded, as a Windows DLL would for the process.
}

bool DeviceD3D8Win32::createD3DDevice(bool allowSoftware) {
    // Tried in order, from hardware vertex processing to software.
    static const DWORD kBehaviours[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                        D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    // init accepts the software fallback; recoverLostDevice doesn't, and then only the first two
    // are tried.
    const int tries = allowSoftware ? 3 : 2;
    for (int i = 0; i < tries; ++i) {
        // Direct3D may write to the parameters it is given. Passing a copy keeps present_ as
        // requested for the next try or a later reset.
        D3DPRESENT_PARAMETERS p = present_;
        IDirect3DDevice8* device = nullptr;
        if (SUCCEEDED(d3d_->CreateDevice(adapter_, deviceType_, params_.window, kBehaviours[i], &p, &device)) && device) {
            device_ = device;
            return true;
        }
    }
    return false;
}

bool DeviceD3D8Win32::init(const DeviceParams* params) {
    // d3d_ is null when the constructor failed, and nothing below can run without it.
    if (!params || !d3d_) return false;
    params_ = *params;
    RECT client{};
    GetClientRect(params_.window, &client);
    // A windowed back buffer takes the size of the window's client area, so the window needs its
    // final size before this call.
    backBuffer_ = {client.right - client.left, client.bottom - client.top};
    if (!params_.windowed) {
        // Full screen keeps the desktop mode; the back buffer is the logical screen, scaled at present.
        backBuffer_ = {1024, 768};
    }
    std::memset(&present_, 0, sizeof present_);
    present_.BackBufferWidth = static_cast<UINT>(backBuffer_.width);
    present_.BackBufferHeight = static_cast<UINT>(backBuffer_.height);
    present_.BackBufferCount = 1;
    present_.MultiSampleType = D3DMULTISAMPLE_NONE;
    present_.hDeviceWindow = params_.window;
    present_.Windowed = params_.windowed ? TRUE : FALSE;
    present_.EnableAutoDepthStencil = TRUE;
    present_.Flags = 0;
    present_.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    D3DFORMAT displayFormat;
    if (params_.windowed) {
        // A windowed device shares the desktop, so its display format is whatever the desktop uses
        // now and has to be queried.
        D3DDISPLAYMODE mode{};
        if (FAILED(d3d_->GetAdapterDisplayMode(adapter_, &mode))) {
            errorText_ = kCantGetMode;
            return false;
        }
        displayFormat = mode.Format;
        present_.BackBufferFormat = ChooseBackBufferFormat(d3d_, params_.colourBits, displayFormat, true);
        present_.SwapEffect = D3DSWAPEFFECT_COPY;
        // Direct3D 8 accepts only the default interval in a window.
        present_.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    } else {
        present_.BackBufferFormat = ChooseBackBufferFormat(d3d_, params_.colourBits, D3DFMT_UNKNOWN, false);
        // In full screen the display takes the back buffer's format, so the depth check below uses
        // that one.
        displayFormat = present_.BackBufferFormat;
        present_.SwapEffect = D3DSWAPEFFECT_FLIP;
        present_.FullScreen_PresentationInterval =
            params_.verticalSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    // Chosen last because the depth format has to match both the display and the back buffer
    // format settled above.
    present_.AutoDepthStencilFormat =
        ChooseDepthFormat(d3d_, params_.depthBits, params_.stencil != 0, displayFormat, present_.BackBufferFormat);
    if (!createD3DDevice(true)) {
        errorText_ = kCantCreateDevice;
        return false;
    }
    // From here on the device exists. The viewport and the defaults are sent now, which brings the
    // caches and the device into agreement before the first setter call.
    DeviceRect full{0, 0, backBuffer_.width, backBuffer_.height};
    setViewport(&full);
    applyDefaultStates();
    readCaps("zephra::video::DeviceD3D8Win32::init");
    return true;
}

void DeviceD3D8Win32::readCaps(const char* operation) {
    // A failed query is reported but doesn't stop creation; DynamicTexturesFlag then keeps its
    // previous value.
    if (FAILED(device_->GetDeviceCaps(&caps_))) {
        ReportError(operation);
        return;
    }
    DynamicTexturesFlag = (caps_.Caps2 & D3DCAPS2_DYNAMICTEXTURES) ? 1 : 0;
}

bool DeviceD3D8Win32::isCreated() {
    return device_ != nullptr;
}

// ---- States --------------------------------------------------------------------------------

void DeviceD3D8Win32::sendRenderState(uint32_t kind, uint32_t value) {
    // The kind indexes a table unchecked, so callers must keep it in range. A zero entry means
    // there is no Direct3D counterpart, and the value then lives in the cache alone.
    D3DRENDERSTATETYPE state = RenderStateToD3D[kind];
    if (state != 0 && device_) device_->SetRenderState(state, MapRenderStateValue(kind, value));
}

void DeviceD3D8Win32::sendTextureStageState(uint32_t stage, uint32_t kind, uint32_t value) {
    // Stage and kind are the caller's to check, as with render states, and a zero entry is
    // likewise not sent.
    D3DTEXTURESTAGESTATETYPE state = TextureStageStateToD3D[kind];
    if (state != 0 && device_) device_->SetTextureStageState(stage, state, MapTextureStageValue(kind, value));
}

void DeviceD3D8Win32::sendSamplerState(uint32_t stage, uint32_t kind, uint32_t value) {
    // Direct3D 8 has no separate sampler states; filtering and addressing are texture stage
    // states.
    if (device_) device_->SetTextureStageState(stage, SamplerStateToD3D[kind], MapSamplerValue(kind, value));
}

void DeviceD3D8Win32::setRenderState(uint32_t kind, uint32_t value) {
    // The comparison is between engine values, before translation. A repeated value costs no
    // Direct3D call.
    if (kind >= kRenderStateKinds || renderStates_[kind] == value) return;
    renderStates_[kind] = value;
    sendRenderState(kind, value);
}

void DeviceD3D8Win32::setTextureStageState(uint32_t stage, uint32_t kind, uint32_t value) {
    if (stage >= kStages || kind >= kTextureStageKinds || textureStageStates_[stage][kind] == value) return;
    // The cache is written even while there is no device.
    textureStageStates_[stage][kind] = value;
    sendTextureStageState(stage, kind, value);
}

void DeviceD3D8Win32::setSamplerState(uint32_t stage, uint32_t kind, uint32_t value) {
    if (stage >= kStages || kind >= kSamplerKinds || samplerStates_[stage][kind] == value) return;
    samplerStates_[stage][kind] = value;
    sendSamplerState(stage, kind, value);
}

// Writes and sends each default without comparing. After a creation or reset the device's real
// states no longer match the caches, so the filtering setters could wrongly skip a value.
void DeviceD3D8Win32::applyDefaultStates() {
    static const uint32_t kRenderDefaults[kRenderStateKinds] = {1, 2, 1, 1, 4, 5, 0, 3, 1, 6, 1,
                                                                0, 0, 0, 0, 1, 1, 0, 0, 15, 0, 0};
    for (uint32_t k = 0; k < kRenderStateKinds; ++k) {
        renderStates_[k] = kRenderDefaults[k];
        sendRenderState(k, kRenderDefaults[k]);
    }
    for (uint32_t s = 0; s < kStages; ++s) {
        uint32_t* t = textureStageStates_[s];
        // The same row for each stage except entry 10, which is the stage's own number: stage 2
        // gets 2 there.
        const uint32_t stageDefaults[kTextureStageKinds] = {0, 2, 1, 0, 2, 1, 0, 0, 0, 0, s, 0, 0, 0, 1, 1, 1, 0};
        for (uint32_t k = 0; k < kTextureStageKinds; ++k) {
            t[k] = stageDefaults[k];
            sendTextureStageState(s, k, t[k]);
        }
    }
    // Pairs of kind and value that replace some of stage 0's defaults; both the cache and the
    // device have to be updated for each.
    const uint32_t stage0[][2] = {{0, 3}, {1, 0}, {2, 2}, {3, 3}, {4, 0}, {5, 2}};
    for (const auto& kv : stage0) {
        textureStageStates_[0][kv[0]] = kv[1];
        sendTextureStageState(0, kv[0], kv[1]);
    }
    textureStageStates_[1][0] = textureStageStates_[1][3] = 0;
    sendTextureStageState(1, 0, 0);
    sendTextureStageState(1, 3, 0);
    static const uint32_t kSamplerDefaults[kSamplerKinds] = {0, 0, 0, 1, 2, 0, 0, 0};
    for (uint32_t s = 0; s < kStages; ++s)
        for (uint32_t k = 0; k < kSamplerKinds; ++k) {
            samplerStates_[s][k] = kSamplerDefaults[k];
            sendSamplerState(s, k, kSamplerDefaults[k]);
        }
    // Marking each transform as the identity lets resetTransform skip it until setTransformCached
    // stores another matrix.
    for (uint32_t k = 0; k < kTransformKinds; ++k) {
        transforms_[k] = Mat4::identity();
        transformIsIdentity_[k] = 1;
        setTransform(k, &transforms_[k]);
    }
    // Without a device the caches are still filled; the rest goes straight to Direct3D and has to
    // stop here.
    if (!device_) return;
    IDirect3DDevice8* d = device_;
    // These are given in Direct3D's own numbers and bypass the renderStates_ cache. Since they are
    // sent from here, they are also set again after each recovery.
    const std::pair<D3DRENDERSTATETYPE, DWORD> direct[] = {
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_LINEPATTERN, 0},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGSTART, FloatBits(0.0f)},
        {D3DRS_FOGEND, FloatBits(1.0f)},
        {D3DRS_FOGDENSITY, FloatBits(1.0f)},
        {D3DRS_ZBIAS, 0},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILREF, 0},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_WRAP0, 0},
        {D3DRS_WRAP1, 0},
        {D3DRS_WRAP2, 0},
        {D3DRS_WRAP3, 0},
        {D3DRS_WRAP4, 0},
        {D3DRS_WRAP5, 0},
        {D3DRS_WRAP6, 0},
        {D3DRS_WRAP7, 0},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
        {D3DRS_SOFTWAREVERTEXPROCESSING, FALSE},
        {D3DRS_POINTSIZE, FloatBits(1.0f)},
        {D3DRS_POINTSIZE_MIN, FloatBits(0.0f)},
        {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
        {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
        {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
        {D3DRS_PATCHSEGMENTS, FloatBits(1.0f)},
        {D3DRS_DEBUGMONITORTOKEN, D3DDMT_ENABLE},
        {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
        {D3DRS_TWEENFACTOR, FloatBits(0.0f)},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_POSITIONORDER, D3DORDER_CUBIC},
        {D3DRS_NORMALORDER, D3DORDER_LINEAR},
    };
    for (const auto& [state, value] : direct) d->SetRenderState(state, value);
    // The engine tracks the first four stages only, while Direct3D 8 has eight. The others are put
    // into a known, disabled state once, with no cache behind them.
    for (DWORD s = 4; s < 8; ++s) {
        const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {
            {D3DTSS_COLOROP, D3DTOP_DISABLE},        {D3DTSS_COLORARG1, D3DTA_TEXTURE},
            {D3DTSS_COLORARG2, D3DTA_CURRENT},       {D3DTSS_ALPHAOP, D3DTOP_DISABLE},
            {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},       {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
            {D3DTSS_BUMPENVMAT00, 0},                {D3DTSS_BUMPENVMAT01, 0},
            {D3DTSS_BUMPENVMAT10, 0},                {D3DTSS_BUMPENVMAT11, 0},
            {D3DTSS_TEXCOORDINDEX, s},               {D3DTSS_BUMPENVLSCALE, 0},
            {D3DTSS_BUMPENVLOFFSET, 0},              {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
            {D3DTSS_COLORARG0, D3DTA_CURRENT},       {D3DTSS_ALPHAARG0, D3DTA_CURRENT},
            {D3DTSS_RESULTARG, D3DTA_CURRENT},       {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
            {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},     {D3DTSS_BORDERCOLOR, 0},
            {D3DTSS_MAGFILTER, D3DTEXF_POINT},       {D3DTSS_MINFILTER, D3DTEXF_POINT},
            {D3DTSS_MIPFILTER, D3DTEXF_NONE},        {D3DTSS_MIPMAPLODBIAS, 0},
            {D3DTSS_MAXMIPLEVEL, 0},
        };
        for (const auto& [type, value] : stage) d->SetTextureStageState(s, type, value);
    }
    // These two are missing from the tables above, so they are set here for all eight stages.
    for (DWORD s = 0; s < 8; ++s) {
        d->SetTextureStageState(s, D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
        d->SetTextureStageState(s, D3DTSS_MAXANISOTROPY, 1);
    }
}

void DeviceD3D8Win32::setViewport(const DeviceRect* rect) {
    // An unchanged rectangle isn't sent. Code that needs it sent anyway has to empty viewport_
    // first, as recoverLostDevice does.
    if (!rect || *rect == viewport_) return;
    viewport_ = *rect;
    if (!device_) return;
    // Corners become origin and size: (100, 50)-(740, 530) is sent as 640 x 480 at 100, 50. The
    // depth range is the full 0 to 1.
    D3DVIEWPORT8 vp{static_cast<DWORD>(rect->x0), static_cast<DWORD>(rect->y0), static_cast<DWORD>(rect->x1 - rect->x0),
                    static_cast<DWORD>(rect->y1 - rect->y0), 0.0f, 1.0f};
    device_->SetViewport(&vp);
}

// Doesn't update transforms_; setTransformCached, resetTransform and applyDefaultStates do that
// before calling it.
void DeviceD3D8Win32::setTransform(uint32_t kind, const Mat4* matrix) {
    if (kind >= kTransformKinds || !matrix || !device_) return;
    D3DMATRIX m;
    // The matrix is copied byte for byte, with no transposition, so both types must have the same
    // size.
    static_assert(sizeof m == sizeof matrix->m);
    std::memcpy(&m, matrix->m, sizeof m);
    device_->SetTransform(TransformToD3D[kind], &m);
}

// ---- Frame ---------------------------------------------------------------------------------

void DeviceD3D8Win32::beginScene() {
    if (device_) device_->BeginScene();
}

void DeviceD3D8Win32::endScene() {
    if (device_) device_->EndScene();
}

void DeviceD3D8Win32::clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) {
    // Engine flags are mapped one by one and unknown bits fall away. With no flag left there is
    // nothing to clear, and the call ends before Direct3D would see a zero.
    DWORD d3dFlags = (flags & kClearTarget ? D3DCLEAR_TARGET : 0) | (flags & kClearDepth ? D3DCLEAR_ZBUFFER : 0) |
                     (flags & kClearStencil ? D3DCLEAR_STENCIL : 0);
    if (!d3dFlags || !device_) return;
    device_->Clear(0, nullptr, d3dFlags, colour, depth, stencil);
}

void DeviceD3D8Win32::present(HWND window) {
    if (!device_) return;
    // A loss is only noted here. Recovery waits for recoverLostDevice, because it sleeps and
    // rebuilds resources.
    if (device_->Present(nullptr, nullptr, window, nullptr) == D3DERR_DEVICELOST) lost_ = 1;
}

const DeviceSize* DeviceD3D8Win32::getBackBufferSize() {
    // Points at the member itself, so it follows later resizes and is valid as long as the device
    // object.
    return &backBuffer_;
}

void DeviceD3D8Win32::resize(const DeviceSize* size) {
    if (!size) return;
    backBuffer_ = *size;
    present_.BackBufferWidth = static_cast<UINT>(size->width);
    present_.BackBufferHeight = static_cast<UINT>(size->height);
    // Saving only when no loss is pending keeps two resizes in a row from saving everything twice.
    // The set flag makes the next recoverLostDevice drop the bindings and restore the resources.
    if (!lost_) {
        saveResources();
        lost_ = 1;
    }
    if (device_) {
        // A copy again, since Reset may change the parameters as well.
        D3DPRESENT_PARAMETERS p = present_;
        device_->Reset(&p);
    }
}

// ---- Registration --------------------------------------------------------------------------

void DeviceD3D8Win32::registerDepthSurface(DepthSurface* surface) {
    // With the list full or no device, the surface just stays unregistered, which
    // isDepthSurfaceRegistered then shows.
    if (!surface || !device_ || depthSurfaces_.count >= depthSurfaces_.kCapacity) return;
    depthSurfaces_.append(surface, DepthSurfaceBinding::create(device_, surface));
}

void DeviceD3D8Win32::registerTexture(Texture* texture) {
    if (!texture || !device_) return;
    // A render target is a Texture by type but needs another kind of binding, so it goes into its
    // own list. The test has to come first, or it would be registered as an ordinary texture.
    if (auto* target = dynamic_cast<RenderTarget*>(texture)) {
        if (renderTargets_.count < renderTargets_.kCapacity)
            renderTargets_.append(target, RenderTargetBinding::create(device_, target));
        return;
    }
    if (textures_.count < textures_.kCapacity) textures_.append(texture, TextureBinding::create(device_, texture));
}

void DeviceD3D8Win32::registerIndexBuffer(IndexBuffer* buffer) {
    if (!buffer || !device_ || indexBuffers_.count >= indexBuffers_.kCapacity) return;
    indexBuffers_.append(buffer, IndexBufferBinding::create(device_, buffer));
}

void DeviceD3D8Win32::registerVertexBuffer(VertexBuffer* buffer) {
    if (!buffer || !device_ || vertexBuffers_.count >= vertexBuffers_.kCapacity) return;
    vertexBuffers_.append(buffer, VertexBufferBinding::create(device_, buffer));
}

void DeviceD3D8Win32::unregisterDepthSurface(DepthSurface* surface) {
    depthSurfaces_.remove(surface);
}

void DeviceD3D8Win32::unregisterTexture(Texture* texture) {
    if (!texture) return;
    bool removed = false;
    // Looks in the list that registerTexture would have chosen for this object.
    if (auto* target = dynamic_cast<RenderTarget*>(texture))
        removed = renderTargets_.remove(target);
    else
        removed = textures_.remove(texture);
    // An object that wasn't registered can't be in a stage, because setTexture remembers
    // registered ones only.
    if (!removed) return;
    // No stage may keep pointing at a texture the device no longer knows (it may be gone).
    for (uint32_t s = 0; s < kStages; ++s)
        if (stageTextures_[s] == texture) {
            // The cached pointer goes too; otherwise a new texture at the same address would look
            // as if it were already bound.
            stageTextures_[s] = nullptr;
            if (device_) device_->SetTexture(s, nullptr);
        }
}

void DeviceD3D8Win32::unregisterIndexBuffer(IndexBuffer* buffer) {
    indexBuffers_.remove(buffer);
}

void DeviceD3D8Win32::unregisterVertexBuffer(VertexBuffer* buffer) {
    vertexBuffers_.remove(buffer);
}

bool DeviceD3D8Win32::isDepthSurfaceRegistered(DepthSurface* surface) {
    return depthSurfaces_.find(surface) >= 0;
}

// Plain textures and render targets live in separate lists, so both are searched before the answer
// is no.
bool DeviceD3D8Win32::isTextureRegistered(Texture* texture) {
    if (!texture) return false;
    if (textures_.find(texture) >= 0) return true;
    auto* target = dynamic_cast<RenderTarget*>(texture);
    return target && renderTargets_.find(target) >= 0;
}

bool DeviceD3D8Win32::isIndexBufferRegistered(IndexBuffer* buffer) {
    return indexBuffers_.find(buffer) >= 0;
}

bool DeviceD3D8Win32::isVertexBufferRegistered(VertexBuffer* buffer) {
    return vertexBuffers_.find(buffer) >= 0;
}

// Takes the last entry until each list is empty, so each removal shortens the list being tested.
// Going through the unregister functions also clears the texture stages.
void DeviceD3D8Win32::releaseAllBindings() {
    while (vertexBuffers_.count) unregisterVertexBuffer(vertexBuffers_.entries[vertexBuffers_.count - 1].object);
    while (indexBuffers_.count) unregisterIndexBuffer(indexBuffers_.entries[indexBuffers_.count - 1].object);
    while (textures_.count) unregisterTexture(textures_.entries[textures_.count - 1].object);
    while (renderTargets_.count) unregisterTexture(renderTargets_.entries[renderTargets_.count - 1].object);
    while (depthSurfaces_.count) unregisterDepthSurface(depthSurfaces_.entries[depthSurfaces_.count - 1].object);
}

// ---- Binding -------------------------------------------------------------------------------

void DeviceD3D8Win32::setTexture(uint32_t stage, Texture* texture) {
    // A stage that already holds this texture needs no call.
    if (stage >= kStages || stageTextures_[stage] == texture || !device_) return;
    if (!texture) {
        device_->SetTexture(stage, nullptr);
        stageTextures_[stage] = nullptr;
        return;
    }
    if (auto* target = dynamic_cast<RenderTarget*>(texture)) {
        // A render target gets its contents from drawing, so there is nothing to upload before
        // binding it.
        if (RenderTargetBinding* b = renderTargets_.bindingOf(target)) {
            b->bind(stage);
            stageTextures_[stage] = texture;
            return;
        }
    } else if (TextureBinding* b = textures_.bindingOf(texture)) {
        // Changed pixels must reach the Direct3D texture before the stage uses it.
        if (texture->dirty()) b->upload();
        b->bind(stage);
        stageTextures_[stage] = texture;
        return;
    }
    // An unregistered texture binds nothing and is not remembered, so that the same call
    // after its registration does bind it.
    if (stageTextures_[stage]) device_->SetTexture(stage, nullptr);
    stageTextures_[stage] = nullptr;
}

void DeviceD3D8Win32::setIndexBuffer(IndexBuffer* buffer) {
    // An unregistered buffer changes nothing, so the previously bound one remains in use. Unlike
    // textures, buffers have no cached binding here: each call uploads and binds.
    IndexBufferBinding* b = indexBuffers_.bindingOf(buffer);
    if (!b) return;
    b->upload();
    b->bind();
}

void DeviceD3D8Win32::setVertexBuffer(VertexBuffer* buffer) {
    VertexBufferBinding* b = vertexBuffers_.bindingOf(buffer);
    if (!b) return;
    // The upload comes first so that the draw calls that follow read the current vertices.
    b->upload();
    b->bind();
}

// Switches drawing to a registered target's texture, or with null back to the back buffer. Either
// way `colour` owns one reference, released at the end.
void DeviceD3D8Win32::setRenderTarget(RenderTarget* target, uint32_t) {
    if (!device_) return;
    IDirect3DSurface8* colour = nullptr;
    if (target) {
        RenderTargetBinding* b = renderTargets_.bindingOf(target);
        if (!b || !b->texture) return;
        // The back buffer is fetched only on the first switch away from it. Going from one target
        // to another keeps it, so null still leads back to the screen.
        if (!savedBackBuffer_ && FAILED(device_->GetRenderTarget(&savedBackBuffer_))) savedBackBuffer_ = nullptr;
        if (FAILED(b->texture->GetSurfaceLevel(0, &colour)) || !colour) return;
    } else {
        // No saved back buffer means drawing already goes there.
        if (!savedBackBuffer_) return;
        colour = savedBackBuffer_;
        // The reference moves to `colour`, whose release below balances it. The empty member makes
        // the next switch fetch the back buffer again.
        savedBackBuffer_ = nullptr;
    }
    IDirect3DSurface8* depth = nullptr;
    // The depth surface in use is passed on to the new target, because SetRenderTarget with a null
    // one would switch depth off.
    if (FAILED(device_->GetDepthStencilSurface(&depth))) depth = nullptr;
    device_->SetRenderTarget(colour, depth);
    D3DSURFACE_DESC desc{};
    colour->GetDesc(&desc);
    colour->Release();
    if (depth) depth->Release();
    // Direct3D resets the viewport to the new target; the cache follows it.
    viewport_ = {0, 0, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height)};
}

void DeviceD3D8Win32::drawPrimitive(uint32_t kind, uint32_t startVertex, uint32_t primitiveCount) {
    // The kind indexes PrimitiveToD3D, so a number outside the table draws nothing.
    if (kind >= kPrimitiveKinds || !device_) return;
    device_->DrawPrimitive(PrimitiveToD3D[kind], startVertex, primitiveCount);
}

void DeviceD3D8Win32::drawPrimitiveUP(uint32_t vertexFormat, uint32_t kind, uint32_t primitiveCount,
                                      const void* vertices, uint32_t stride) {
    if (kind >= kPrimitiveKinds || !device_) return;
    // Vertices from plain memory come without a vertex buffer, so their layout has to be set here.
    // In Direct3D 8 SetVertexShader also accepts such a format code.
    device_->SetVertexShader(VertexFormatToFVF(vertexFormat));
    // Direct3D clears vertex stream 0 after this call, so setVertexBuffer must be called again
    // before drawing from a buffer.
    device_->DrawPrimitiveUP(PrimitiveToD3D[kind], primitiveCount, vertices, stride);
}

void DeviceD3D8Win32::drawIndexedPrimitive(uint32_t kind, uint32_t minIndex, uint32_t vertexCount,
                                           uint32_t startIndex, uint32_t primitiveCount) {
    if (kind >= kPrimitiveKinds || !device_) return;
    // minIndex and vertexCount describe the range of vertices the indices touch; startIndex is
    // where reading the index buffer begins.
    device_->DrawIndexedPrimitive(PrimitiveToD3D[kind], minIndex, vertexCount, startIndex, primitiveCount);
}

// ---- Save, restore and recovery -----------------------------------------------------------

void DeviceD3D8Win32::saveResources() {
    // Each object gets an extra reference, which keeps it alive while it is unregistered. Lists
    // are appended to, so a second save before a restore holds objects twice. Depth surfaces
    // aren't carried over.
    SavedLists& s = Saved();
    for (uint32_t i = 0; i < vertexBuffers_.count; ++i) {
        vertexBuffers_.entries[i].object->addRef();
        s.vertexBuffers.push_back(vertexBuffers_.entries[i].object);
    }
    for (uint32_t i = 0; i < indexBuffers_.count; ++i) {
        indexBuffers_.entries[i].object->addRef();
        s.indexBuffers.push_back(indexBuffers_.entries[i].object);
    }
    for (uint32_t i = 0; i < textures_.count; ++i) {
        textures_.entries[i].object->addRef();
        s.textures.push_back(textures_.entries[i].object);
    }
    for (uint32_t i = 0; i < renderTargets_.count; ++i) {
        renderTargets_.entries[i].object->addRef();
        s.renderTargets.push_back(renderTargets_.entries[i].object);
    }
}

void DeviceD3D8Win32::restoreResources() {
    SavedLists& s = Saved();
    for (VertexBuffer* b : s.vertexBuffers) {
        // Registering comes before the release, since the saved reference may be the last one.
        registerVertexBuffer(b);
        b->release();
    }
    // The loop already gave the references back, so the list is only emptied; leaving the pointers
    // in would release them again later.
    s.vertexBuffers.clear();
    for (IndexBuffer* b : s.indexBuffers) {
        registerIndexBuffer(b);
        b->release();
    }
    s.indexBuffers.clear();
    for (Texture* t : s.textures) {
        registerTexture(t);
        t->release();
    }
    s.textures.clear();
    for (RenderTarget* t : s.renderTargets) {
        registerTexture(t);
        t->release();
    }
    s.renderTargets.clear();
}

// Brings a lost device back, or with `force` rebuilds the bindings of a working one. It returns at
// once when nothing is pending, and can otherwise block for about a second.
bool DeviceD3D8Win32::recoverLostDevice(bool force) {
    if (force) lost_ = 1;
    if (!lost_) return true;
    // An earlier recovery that failed has left no device to work on.
    if (!device_) return false;
    // resize may have saved the resources already; saving again would duplicate them.
    if (Saved().empty()) saveResources();
    // Direct3D refuses a reset while resources in video memory exist. The references just saved
    // keep the engine objects alive meanwhile.
    releaseAllBindings();
    if (savedBackBuffer_) {
        // A reset drops render targets; the back buffer is current again afterwards.
        savedBackBuffer_->Release();
        savedBackBuffer_ = nullptr;
    }
    bool ready = false;
    // Ten tries with 100 ms before each. While the device is still lost the loop only waits; a
    // reset is possible once Direct3D reports "not reset".
    for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
        Sleep(100);
        HRESULT hr = device_->TestCooperativeLevel();
        if (SUCCEEDED(hr)) {
            // The device is working and isn't reset: this is the path of a forced call with no
            // real loss.
            ready = true;
        } else if (hr == D3DERR_DEVICENOTRESET) {
            D3DPRESENT_PARAMETERS p = present_;
            ready = SUCCEEDED(device_->Reset(&p));
        }
    }
    if (!ready) {
        // The old device won't come back, so it is released and a new one created with the same
        // parameters.
        device_->Release();
        device_ = nullptr;
        if (!createD3DDevice(false)) {
            // No usable device: isCreated reports false and the frame stops drawing.
            errorText_ = kCantCreateDevice;
            // lost_ stays set and the saved references are kept. Later calls fail early, as
            // device_ is null.
            return false;
        }
    }
    // A reset or new device has no textures bound, and a pointer left here would make setTexture
    // skip a needed call.
    for (Texture*& t : stageTextures_) t = nullptr;
    DeviceRect viewport = viewport_;
    // Emptying the cached rectangle makes setViewport see a change and send the old one again.
    viewport_ = {};
    setViewport(&viewport);
    // The caches are copied because applyDefaultStates overwrites them. Afterwards the filtering
    // setters send only what differs from the defaults. Transforms aren't copied and stay at the
    // identity.
    uint32_t renderStates[kRenderStateKinds];
    uint32_t stageStates[kStages][kTextureStageKinds];
    uint32_t samplerStates[kStages][kSamplerKinds];
    std::memcpy(renderStates, renderStates_, sizeof renderStates);
    std::memcpy(stageStates, textureStageStates_, sizeof stageStates);
    std::memcpy(samplerStates, samplerStates_, sizeof samplerStates);
    applyDefaultStates();
    for (uint32_t s = 0; s < kStages; ++s)
        for (uint32_t k = 0; k < kTextureStageKinds; ++k) setTextureStageState(s, k, stageStates[s][k]);
    for (uint32_t s = 0; s < kStages; ++s)
        for (uint32_t k = 0; k < kSamplerKinds; ++k) setSamplerState(s, k, samplerStates[s][k]);
    for (uint32_t k = 0; k < kRenderStateKinds; ++k) setRenderState(k, renderStates[k]);
    readCaps("zephra::video::DeviceD3D8Win32::recoverLostDevice");
    // Registration creates Direct3D objects, so it has to wait until the device works again.
    restoreResources();
    lost_ = 0;
    return true;
}

// ---- Lights and display modes --------------------------------------------------------------

D3DLIGHT8 DeviceD3D8Win32::ToD3DLight(const Light& light) {
    D3DLIGHT8 l;
    std::memset(&l, 0, sizeof l);
    l.Diffuse.r = static_cast<float>((light.colour >> 16) & 0xFF) / 255.0f;
    l.Diffuse.g = static_cast<float>((light.colour >> 8) & 0xFF) / 255.0f;
    l.Diffuse.b = static_cast<float>(light.colour & 0xFF) / 255.0f;
    l.Diffuse.a = 1.0f;
    l.Specular = l.Diffuse;
    // The cast trusts the type field, so it must agree with the object's real class.
    if (light.type == Light::kOmni) {
        const auto& omni = static_cast<const OmniLight&>(light);
        l.Type = D3DLIGHT_POINT;
        l.Position = {omni.position.x, omni.position.y, omni.position.z};
        l.Range = omni.range;
        // Brightness falls as 1 / (1 + d / range + d² / range²). For range 10 the factors are 0.1
        // and 0.01, so at distance 10 a third is left, and beyond that the range cuts it off.
        l.Attenuation0 = 1.0f;
        // A light of no range reaches nothing; it must not divide by zero on the way.
        if (omni.range > 0.0f) {
            l.Attenuation1 = 1.0f / omni.range;
            l.Attenuation2 = 1.0f / (omni.range * omni.range);
        }
    } else if (light.type == Light::kDirectional) {
        const auto& directional = static_cast<const DirectionalLight&>(light);
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Direction = {directional.direction.x, directional.direction.y, directional.direction.z};
    }
    return l;
}

void DeviceD3D8Win32::setLight(uint32_t index, const Light* light) {
    if (!device_) return;
    if (light) {
        D3DLIGHT8 l = ToD3DLight(*light);
        device_->SetLight(index, &l);
    }
    // A null light just switches the slot off; its last settings remain in Direct3D.
    device_->LightEnable(index, light ? TRUE : FALSE);
}

void DeviceD3D8Win32::disableLight(uint32_t index) {
    if (device_) device_->LightEnable(index, FALSE);
}

DisplayMode DeviceD3D8Win32::getDisplayMode() {
    // The defaults, with zero sizes, are what a caller gets when the query fails.
    DisplayMode mode;
    if (!d3d_) return mode;
    D3DDISPLAYMODE m{};
    if (FAILED(d3d_->GetAdapterDisplayMode(adapter_, &m))) {
        errorText_ = kCantGetMode;
        return mode;
    }
    return {m.Width, m.Height, m.RefreshRate, D3DFormatToPixelFormat(m.Format)};
}

uint32_t DeviceD3D8Win32::getDisplayModeCount() {
    return d3d_ ? d3d_->GetAdapterModeCount(adapter_) : 0;
}

DisplayMode DeviceD3D8Win32::enumDisplayMode(uint32_t index) {
    DisplayMode mode;
    if (!d3d_) return mode;
    D3DDISPLAYMODE m{};
    // The index has to be below getDisplayModeCount; Direct3D refuses others, which gives the
    // default mode and an error text.
    if (FAILED(d3d_->EnumAdapterModes(adapter_, index, &m))) {
        errorText_ = kCantEnumMode;
        return mode;
    }
    return {m.Width, m.Height, m.RefreshRate, D3DFormatToPixelFormat(m.Format)};
}

// ---- Creation and release of the current device -------------------------------------------

bool CreateRenderDevice(const DeviceParams& params) {
    // A device left over from an earlier creation gives its reference back first.
    if (CreatedDevice) {
        DeviceD3D8Win32* old = CreatedDevice;
        // The global is cleared before the release, so nothing reaches the old device through it
        // while it is destroyed.
        CreatedDevice = nullptr;
        old->release();
    }
    auto* device = new DeviceD3D8Win32();
    // Set before init, so GetD3DDevice finds the new device while it is still being set up.
    CreatedDevice = device;
    // A constructor error is tested first, which keeps its more exact text from being replaced by
    // a failure of init.
    if (device->errorText() || !device->init(&params)) {
        const char* text = device->takeErrorText();
        char16_t wide[128];
        Utf8ToUtf16(text ? text : "", wide, 128);
        MessageBoxW(params.window, wide, u"Crash!", MB_ICONHAND | MB_TASKMODAL);
        // The failed device has only the reference from `new`, so this release destroys it.
        CreatedDevice = nullptr;
        device->release();
        return false;
    }
    if (device->isCreated()) {
        // The second reference belongs to CurrentDevice, which lets the two globals be released
        // independently.
        device->addRef();
        IDevice* previous = CurrentDevice;
        // The new device is in place before the previous one is released, so CurrentDevice doesn't
        // point at a destroyed object in between.
        CurrentDevice = device;
        if (previous) previous->release();
    }
    return true;
}

// Both globals are cleared before either release, so code run by the destructor finds no device.
// Each then gives back its own reference; calling this without a device does nothing.
void ReleaseRenderDevice() {
    IDevice* current = CurrentDevice;
    DeviceD3D8Win32* created = CreatedDevice;
    CurrentDevice = nullptr;
    CreatedDevice = nullptr;
    if (current) current->release();
    if (created) created->release();
}

// Callers must expect null, and shouldn't keep the pointer across recoverLostDevice, which may
// replace the device.
IDirect3DDevice8* GetD3DDevice() {
    return CreatedDevice ? CreatedDevice->d3dDevice() : nullptr;
}

}  // namespace zephra::video
