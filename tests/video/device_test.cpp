/*
 * Runs the Direct3D 8 device against a fake that logs the calls it receives as text, and compares
 * that log with the calls expected. Most tests take a device from created(), which empties the log
 * first, while those on the global device go through CreateRenderDevice. Failures are brought
 * about by changing the fake's config before the call under test. Ownership is checked by
 * counting: a registered resource holds one reference for its creator and one for the device, so a
 * test drops its own after the device is gone, and liveObjects must then fall to zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/report_error.h"
#include "engine/video/depth_surface.h"
#include "engine/video/device_d3d8_win32.h"
#include "engine/video/index_buffer.h"
#include "engine/video/light.h"
#include "engine/video/render_target.h"
#include "engine/video/texture.h"
#include "engine/video/vertex_buffer.h"
#include "port/win32/windows.h"
#include "tests/fixtures/fake_d3d8.h"

using namespace zephra::video;
using fixtures::CallsStartingWith;
using fixtures::ClearCalls;
using fixtures::CountCalls;
using fixtures::FakeD3D8;

namespace {

// A texture that counts its fills.
class TestTexture : public Texture {
public:
    // A level count of 0 is passed on as it is and asks the device for the whole mip chain.
    TestTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t format, const char* name = "tex") : name_(name) {
        description_ = {w, h, levels, format};
    }
    const char* name() const override { return name_; }
    // The device calls this while it holds the levels locked for an upload. The pixels are left
    // alone, since the tests look only at how often it is called and with how many levels.
    void fill(LockedLevels& levels) override {
        ++fills;
        lastLevels = levels.count;
    }
    int fills = 0;
    uint32_t lastLevels = 0;

private:
    const char* name_;
};

LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

// The window class is registered once per process, because registering the same name again would
// fail. WS_POPUP gives a window without a frame, so its client area is the full size asked for,
// which the windowed back buffer is later compared with.
HWND MakeWindow(int w, int h) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = u"NlDeviceTest";
        RegisterClassExW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, u"NlDeviceTest", u"t", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

// The device is reference counted, so the smart pointer gives up its reference instead of
// deleting. With no other holder, d.reset() is the moment when the device lets go of all its
// bindings.
struct DeviceRelease {
    void operator()(DeviceD3D8Win32* d) const { d->release(); }
};
using DevicePtr = std::unique_ptr<DeviceD3D8Win32, DeviceRelease>;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { window_ = MakeWindow(800, 600); }
    // The saved lists live outside any device and would carry references into the next test.
    // Devices held by a test's local pointers are already gone here, so the window is destroyed
    // after them.
    void TearDown() override {
        ReleaseSavedResources();
        DestroyWindow(window_);
    }

    DeviceParams params(int colour = 32, int depth = 16, bool stencil = false, bool windowed = true) {
        DeviceParams p;
        p.windowed = windowed;
        p.colourBits = colour;
        p.depthBits = depth;
        p.stencil = stencil;
        p.window = window_;
        return p;
    }

    // Clearing the log after init means that a test sees only the calls it causes itself. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    DevicePtr created() {
        DevicePtr d(new DeviceD3D8Win32());
        DeviceParams p = params();
        EXPECT_TRUE(d->init(&p));
        ClearCalls();
        return d;
    }

    // As a member, the fake is set up before SetUp and removed after TearDown, so it outlives the
    // devices that the tests create.
    fixtures::UseFakeD3D8 fake_;
    HWND window_ = nullptr;
};

}  // namespace

// Each row lists what the fake accepts and then what the device must pick. With 32 colour bits and
// only X8R8G8B8 accepted, the device falls back to that format. With 24 bits it passes over an
// accepted A8R8G8B8 and takes R5G6B5. Where nothing fits, the format stays D3DFMT_UNKNOWN and init
// still succeeds.
TEST_F(DeviceTest, CreationChoosesFormatsAndFallsBackThroughVertexProcessingModes) {
    struct Case {
        int colour, depth;
        bool stencil, windowed;
        std::vector<D3DFORMAT> backs, depths;
        D3DFORMAT back, depthFormat;
    } cases[] = {
        {32, 16, false, true, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_D16}, D3DFMT_A8R8G8B8, D3DFMT_D16},
        {32, 32, false, true, {D3DFMT_X8R8G8B8}, {D3DFMT_D24X8, D3DFMT_D16}, D3DFMT_X8R8G8B8, D3DFMT_D24X8},
        {24, 24, true, true, {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}, {D3DFMT_D24X4S4}, D3DFMT_R5G6B5, D3DFMT_D24X4S4},
        {16, 16, true, false, {D3DFMT_R5G6B5}, {D3DFMT_D15S1}, D3DFMT_R5G6B5, D3DFMT_D15S1},
        {16, 16, false, true, {D3DFMT_A8R8G8B8}, {D3DFMT_D16}, D3DFMT_UNKNOWN, D3DFMT_D16},
        {8, 12, false, true, {D3DFMT_A8R8G8B8}, {D3DFMT_D16}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        FakeD3D8().config.acceptedBackBuffers = c.backs;
        FakeD3D8().config.acceptedDepths = c.depths;
        // The list is emptied for each row, so the check below sees the attempts of this creation
        // alone.
        FakeD3D8().createBehaviours.clear();
        DevicePtr d(new DeviceD3D8Win32());
        DeviceParams p = params(c.colour, c.depth, c.stencil, c.windowed);
        ASSERT_TRUE(d->init(&p));
        const D3DPRESENT_PARAMETERS& pp = d->presentParameters();
        EXPECT_EQ(pp.BackBufferFormat, c.back) << c.colour;
        EXPECT_EQ(pp.AutoDepthStencilFormat, c.depthFormat) << c.depth;
        EXPECT_EQ(pp.Windowed, c.windowed ? TRUE : FALSE);
        EXPECT_EQ(pp.SwapEffect, c.windowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_FLIP);
        // A windowed back buffer takes the size of the 800x600 window. The full-screen row, whose
        // params name no size, comes out at 1024x768.
        EXPECT_EQ(pp.BackBufferWidth, c.windowed ? 800u : 1024u);
        EXPECT_EQ(pp.BackBufferHeight, c.windowed ? 600u : 768u);
        EXPECT_EQ(pp.hDeviceWindow, window_);
        EXPECT_TRUE(pp.EnableAutoDepthStencil);
        EXPECT_EQ(FakeD3D8().createBehaviours,
                  std::vector<DWORD>{D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE});
    }

    FakeD3D8().config.acceptedBackBuffers = {D3DFMT_X8R8G8B8};
    FakeD3D8().config.acceptedDepths = {D3DFMT_D16};
    // The pure-device attempt also carries the hardware bit, so this mask refuses it along with
    // the mixed mode and leaves only software processing. The three recorded attempts give the
    // order of the fallback.
    FakeD3D8().config.failBehaviours = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
    FakeD3D8().createBehaviours.clear();
    DevicePtr d(new DeviceD3D8Win32());
    DeviceParams p = params();
    ASSERT_TRUE(d->init(&p));
    EXPECT_EQ(FakeD3D8().createBehaviours,
              (std::vector<DWORD>{D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                  D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING}));
    // Full-screen presents wait for the vertical blank only when asked to.
    DevicePtr immediate(new DeviceD3D8Win32());
    DeviceParams q = params(32, 16, false, false);
    q.verticalSync = 0;
    ASSERT_TRUE(immediate->init(&q));
    EXPECT_EQ(immediate->presentParameters().FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

// Each setup breaks one step of creation, in the order in which the steps are taken, and the box
// must name that step. The lambdas capture nothing, which lets them convert to plain function
// pointers.
TEST_F(DeviceTest, EachCreationFailureShowsItsCrashBox) {
    struct Case {
        const char* text;
        void (*setup)();
    } cases[] = {
        {"Can't find d3d8.dll.", [] { fixtures::SetFakeLibrary(false, true); }},
        {"Invalid d3d8.dll.", [] { fixtures::SetFakeLibrary(true, false); }},
        {"Sorry, Can't create Direct3D8.", [] { FakeD3D8().config.createReturnsNull = true; }},
        {"Sorry, Can't get current display mode.", [] { FakeD3D8().config.displayModeFails = true; }},
        {"Sorry, Can't create Direct3D device.", [] { FakeD3D8().config.failBehaviours = 0xFFFFFFFFu; }},
    };
    for (const Case& c : cases) {
        // A new fake for each row keeps one row's failure from hiding the next: a Direct3D8 object
        // that still could not be created would stop the display mode from ever being asked for.
        fixtures::UseFakeD3D8 fresh;
        c.setup();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CreateRenderDevice(params()));
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(std::string("Crash!: ") + c.text), std::string::npos) << shown;
        EXPECT_EQ(CreatedDevice, nullptr);
        EXPECT_EQ(CurrentDevice, nullptr);
        EXPECT_EQ(GetD3DDevice(), nullptr);
        // A creation that fails halfway must also release what it had already made, such as the
        // Direct3D8 object when only the device is refused.
        EXPECT_EQ(FakeD3D8().liveObjects, 0) << c.text;
    }

    fixtures::UseFakeD3D8 fresh;
    ASSERT_TRUE(CreateRenderDevice(params()));
    ASSERT_NE(CurrentDevice, nullptr);
    EXPECT_EQ(static_cast<IDevice*>(CreatedDevice), CurrentDevice);
    EXPECT_NE(GetD3DDevice(), nullptr);
    // A second creation replaces the first without leaking it.
    ASSERT_TRUE(CreateRenderDevice(params()));
    ReleaseRenderDevice();
    EXPECT_EQ(CurrentDevice, nullptr);
    EXPECT_EQ(CreatedDevice, nullptr);
    EXPECT_EQ(FakeD3D8().liveObjects, 0);
}

// The setters compare with cached values and drop calls that change nothing. The first group
// repeats what the device already holds or clears nothing, so the log must stay empty.
TEST_F(DeviceTest, StateSettersPassOnlyChangesWithTheirMappedValues) {
    DevicePtr d = created();
    d->setRenderState(10, 1);  // the default
    d->setTextureStageState(0, 0, 3);
    d->setSamplerState(0, 3, 1);
    DeviceRect full{0, 0, 800, 600};
    d->setViewport(&full);
    d->clear(0, 0, 1.0f, 0);
    d->clear(8, 0, 1.0f, 0);
    EXPECT_TRUE(FakeD3D8().log.empty()) << FakeD3D8().log.front();

    d->setRenderState(10, 0);
    d->setRenderState(10, 0);
    // The value is cut to 255 on its way: kind 8 with 300 arrives as state 24 with 255.
    d->setRenderState(8, 300);
    d->setRenderState(0, 2);
    d->setRenderState(20, 5);  // no Direct3D state behind it
    d->setRenderState(22, 1);  // no such kind
    d->setTextureStageState(1, 13, 4);
    d->setTextureStageState(1, 13, 4);
    d->setTextureStageState(4, 0, 1);  // no such stage
    // Direct3D 8 has no separate sampler states, so this arrives as a texture stage state: kind 0
    // becomes 13 and value 2 becomes 3.
    d->setSamplerState(2, 0, 2);
    d->setSamplerState(2, 0, 2);
    // DeviceRect holds edges, while Direct3D wants a corner and a size: 832 - 192 gives the width
    // 640 and 624 - 144 the height 480.
    DeviceRect board{192, 144, 832, 624};
    d->setViewport(&board);
    d->setViewport(&board);
    d->clear(3, 0xFF102030, 1.0f, 0);
    EXPECT_EQ(FakeD3D8().log, (std::vector<std::string>{
                                  "SetRenderState 27 0",
                                  "SetRenderState 24 255",
                                  "SetRenderState 7 0",
                                  "SetTextureStageState 1 24 3",
                                  "SetTextureStageState 2 13 3",
                                  "SetViewport 192 144 640 480",
                                  "Clear 0 3 ff102030 1 0",
                              }));
    EXPECT_EQ(d->viewport(), board);
}

// The cache remembers that a slot holds the identity. The scroll matrix is sent, the first reset
// is sent to undo it, and the second reset is dropped, which makes two calls for slot 3.
TEST_F(DeviceTest, TransformCacheSendsTheIdentityOnlyOnce) {
    DevicePtr d = created();
    d->resetTransform(3);  // identity since creation
    EXPECT_EQ(CountCalls("SetTransform"), 0);
    Mat4 scroll;
    scroll.m[8] = 0.25f;
    d->setTransformCached(3, &scroll);
    d->resetTransform(3);
    d->resetTransform(3);
    EXPECT_EQ(CallsStartingWith("SetTransform"),
              (std::vector<std::string>{"SetTransform 16 0", "SetTransform 16 0"}));
    // Plain setTransform goes out each time, even with the same matrix, so two calls give two
    // entries.
    d->setTransform(0, &scroll);  // never cached
    d->setTransform(0, &scroll);
    EXPECT_EQ(CountCalls("SetTransform 256"), 2);
}

// The texture table holds 1024 entries. The 1025th registration is ignored without taking a
// reference, so its count stays at 1 and its creator remains the sole owner.
TEST_F(DeviceTest, RegistrationTablesKeepOrderAndIgnoreFullTables) {
    DevicePtr d = created();
    std::vector<TestTexture*> textures;
    for (int i = 0; i < 1025; ++i) {
        textures.push_back(new TestTexture(1, 1, 1, 1));
        d->registerTexture(textures.back());
    }
    EXPECT_EQ(d->registeredTextures(), 1024u);
    EXPECT_TRUE(d->isTextureRegistered(textures[1023]));
    EXPECT_FALSE(d->isTextureRegistered(textures[1024]));
    EXPECT_EQ(textures[0]->refCount(), 2);  // creator and binding
    EXPECT_EQ(textures[1024]->refCount(), 1);

    // Removal closes the gap and keeps the order: entry 2 moves to place 1, and the last texture
    // moves from 1023 to 1022.
    d->unregisterTexture(textures[1]);
    EXPECT_EQ(d->registeredTextures(), 1023u);
    EXPECT_EQ(d->textureAt(0), textures[0]);
    EXPECT_EQ(d->textureAt(1), textures[2]);
    EXPECT_EQ(d->textureAt(1022), textures[1023]);
    EXPECT_EQ(textures[1]->refCount(), 1);
    d->unregisterTexture(textures[1024]);  // never registered
    d->unregisterTexture(nullptr);
    EXPECT_EQ(d->registeredTextures(), 1023u);

    // Render targets go through the same registerTexture but land in a table of their own with 16
    // places, so the texture count does not move and the 17th target is ignored.
    std::vector<RenderTarget*> targets;
    for (int i = 0; i < 17; ++i) {
        targets.push_back(new RenderTarget(64, 64));
        d->registerTexture(targets.back());
    }
    EXPECT_EQ(d->registeredRenderTargets(), 16u);
    EXPECT_EQ(d->registeredTextures(), 1023u);
    EXPECT_TRUE(d->isTextureRegistered(targets[15]));
    EXPECT_FALSE(d->isTextureRegistered(targets[16]));
    // The name CreateTexture is 13 characters long and a space follows it, so searching from 14
    // finds the space after the first argument. That argument is skipped, and the size, levels,
    // usage, format and pool are compared.
    EXPECT_EQ(CallsStartingWith("CreateTexture").back().substr(CallsStartingWith("CreateTexture").back().find(' ', 14)),
              " 64x64 1 1 22 0");

    auto* vb = new VertexBuffer(4, 28, 43, false);
    auto* ib = new IndexBuffer(6, false);
    auto* depth = new DepthSurface(256, 256, 37);
    d->registerVertexBuffer(vb);
    d->registerIndexBuffer(ib);
    d->registerDepthSurface(depth);
    EXPECT_TRUE(d->isVertexBufferRegistered(vb));
    EXPECT_TRUE(d->isIndexBufferRegistered(ib));
    EXPECT_TRUE(d->isDepthSurfaceRegistered(depth));
    EXPECT_FALSE(d->isVertexBufferRegistered(nullptr));
    EXPECT_EQ(CountCalls("CreateDepthStencilSurface 256x256 80"), 1);

    // The reference counts are read only after this, when the device has dropped its share and
    // each object should be back to its creator's single reference.
    d.reset();  // the device releases every binding
    for (TestTexture* t : textures) {
        EXPECT_EQ(t->refCount(), 1);
        t->release();
    }
    for (RenderTarget* t : targets) {
        EXPECT_EQ(t->refCount(), 1);
        t->release();
    }
    EXPECT_EQ(vb->refCount(), 1);
    vb->release();
    ib->release();
    depth->release();
    EXPECT_EQ(FakeD3D8().liveObjects, 0);
}

// The cache for each stage must not outlive the binding it describes. If it remembered a texture
// that was never bound, or one since unregistered, a later setTexture with the same pointer would
// be taken for a repeat and dropped.
TEST_F(DeviceTest, StageTextureCacheForgetsUnregisteredTextures) {
    DevicePtr d = created();
    auto* t = new TestTexture(4, 4, 1, 1, "a");
    d->setTexture(0, t);  // not registered: binds nothing and is not remembered
    EXPECT_EQ(d->stageTexture(0), nullptr);
    EXPECT_EQ(CountCalls("SetTexture"), 0);
    // Registering creates the texture and fills it at once, so the binds that follow find it clean
    // and do not upload again.
    d->registerTexture(t);
    EXPECT_EQ(t->fills, 1);
    d->setTexture(0, t);
    d->setTexture(1, t);
    d->setTexture(1, t);
    EXPECT_EQ(CountCalls("SetTexture 0 "), 1);
    EXPECT_EQ(CountCalls("SetTexture 1 "), 1);
    EXPECT_EQ(t->fills, 1);  // not dirty any more

    // Unregistering also empties every stage that still shows the texture, here 0 and 1, by
    // binding null there.
    d->unregisterTexture(t);
    EXPECT_EQ(d->stageTexture(0), nullptr);
    EXPECT_EQ(d->stageTexture(1), nullptr);
    EXPECT_EQ(CountCalls("SetTexture 0 0"), 1);
    EXPECT_EQ(CountCalls("SetTexture 1 0"), 1);
    // Registered again, the same call binds it again.
    d->registerTexture(t);
    ClearCalls();
    d->setTexture(0, t);
    EXPECT_EQ(CountCalls("SetTexture 0 "), 1);
    EXPECT_NE(FakeD3D8().log.at(0), "SetTexture 0 0");
    t->release();
}

// Three upload paths are taken in turn: a lock in place for a dynamic texture, a system-memory
// copy with UpdateTexture for a compressed one, and an image surface for each level with CopyRects
// when the capability is missing.
TEST_F(DeviceTest, TextureUploadTakesThePathItsFormatAndTheCapabilitiesAsk) {
    {
        DevicePtr d = created();  // dynamic textures: locked in place
        auto* t = new TestTexture(16, 16, 0, 1);
        d->registerTexture(t);
        EXPECT_EQ(t->fills, 1);
        // A request for 0 levels means the full chain: 16, 8, 4, 2 and 1 make five.
        EXPECT_EQ(t->lastLevels, 5u);
        EXPECT_EQ(CountCalls("CreateTexture"), 1);
        EXPECT_EQ(CallsStartingWith("CreateTexture").at(0).substr(CallsStartingWith("CreateTexture").at(0).find(' ', 14)),
                  " 16x16 0 512 21 0");
        // The prefix Texture also matches calls that begin with TextureStage, so those are taken
        // off before the locks and unlocks are counted.
        EXPECT_EQ(CountCalls("Texture") - CountCalls("TextureStage"), 10);  // 5 locks, 5 unlocks
        EXPECT_FALSE(t->dirty());
        // A dirty mark alone uploads nothing; the next setTexture does, which brings the fills to
        // 2.
        t->setDirty(true);
        d->setTexture(0, t);
        EXPECT_EQ(t->fills, 2);

        auto* dxt = new TestTexture(16, 16, 3, 26);
        ClearCalls();
        d->registerTexture(dxt);
        EXPECT_EQ(CountCalls("CreateTexture"), 2);
        // The number 827611204 is the four-character code DXT1 and pool 2 is system memory: the
        // second texture created is the one that gets filled, and UpdateTexture copies it to the
        // first.
        EXPECT_NE(CallsStartingWith("CreateTexture").at(1).find(" 0 827611204 2"), std::string::npos)
            << CallsStartingWith("CreateTexture").at(1);
        EXPECT_EQ(CountCalls("UpdateTexture"), 1);
        EXPECT_EQ(dxt->lastLevels, 3u);
        d->unregisterTexture(dxt);
        dxt->release();
        d->unregisterTexture(t);
        t->release();
    }
    // The inner scope has already destroyed the first device, so the reduced capabilities apply to
    // a newly created one. Its 8x4 texture with two levels needs surfaces of 8x4 and 4x2 and one
    // copy for each.
    FakeD3D8().config.caps2 = 0;
    DevicePtr d = created();
    auto* t = new TestTexture(8, 4, 2, 2);
    d->registerTexture(t);
    EXPECT_EQ(CountCalls("CreateImageSurface 8x4 22"), 1);
    EXPECT_EQ(CountCalls("CreateImageSurface 4x2 22"), 1);
    EXPECT_EQ(CountCalls("CopyRects"), 2);
    EXPECT_EQ(t->lastLevels, 2u);
    EXPECT_FALSE(t->dirty());
    // A texture whose creation failed is never filled, and stays dirty.
    FakeD3D8().config.createResourcesFail = true;
    auto* failed = new TestTexture(8, 8, 1, 1);
    d->registerTexture(failed);
    d->setTexture(0, failed);
    EXPECT_EQ(failed->fills, 0);
    EXPECT_TRUE(failed->dirty());
    d.reset();
    t->release();
    failed->release();
}

// Registration uploads a buffer whole: 100 vertices of 28 bytes make 2800, and 30 indices of two
// bytes make 60. The lock flag 8192 on the dynamic buffer is D3DLOCK_DISCARD. Afterwards the dirty
// range is empty, and binding locks nothing.
TEST_F(DeviceTest, BuffersUploadOnlyTheirDirtyRange) {
    DevicePtr d = created();
    auto* vb = new VertexBuffer(100, 28, 41, false);
    auto* dyn = new VertexBuffer(8, 16, 3, true);
    auto* ib = new IndexBuffer(30, false);
    d->registerVertexBuffer(vb);
    d->registerVertexBuffer(dyn);
    d->registerIndexBuffer(ib);
    EXPECT_EQ(CallsStartingWith("VB"), (std::vector<std::string>{"VB1::Lock 0 2800 0", "VB1::Unlock",
                                                                 "VB2::Lock 0 128 8192", "VB2::Unlock"}));
    EXPECT_EQ(CallsStartingWith("CreateVertexBuffer").at(0), "CreateVertexBuffer 1 2800 8 322 0");
    EXPECT_EQ(CallsStartingWith("CreateVertexBuffer").at(1), "CreateVertexBuffer 2 128 520 4 0");
    EXPECT_EQ(CallsStartingWith("IB"), (std::vector<std::string>{"IB3::Lock 0 60 0", "IB3::Unlock"}));
    EXPECT_TRUE(vb->dirtyRange().empty());

    ClearCalls();
    d->setVertexBuffer(vb);  // nothing dirty: no lock
    EXPECT_EQ(FakeD3D8().log, (std::vector<std::string>{"SetStreamSource 0 1 28", "SetVertexShader 322"}));
    ClearCalls();
    // A range runs from its first element up to but not including its end, and overlapping ranges
    // merge. 10 to 20 and 15 to 25 become 10 to 25, so the lock starts at 10 * 28 = 280 and covers
    // 15 * 28 = 420 bytes.
    vb->touch(10, 20);
    vb->touch(15, 25);
    dyn->touch(2, 4);
    ib->touch(6, 12);
    d->setVertexBuffer(vb);
    d->setVertexBuffer(dyn);
    d->setIndexBuffer(ib);
    EXPECT_EQ(CallsStartingWith("VB1::Lock"), std::vector<std::string>{"VB1::Lock 280 420 0"});
    EXPECT_EQ(CallsStartingWith("VB2::Lock"), std::vector<std::string>{"VB2::Lock 32 32 8192"});
    EXPECT_EQ(CallsStartingWith("IB3::Lock"), std::vector<std::string>{"IB3::Lock 12 12 0"});
    EXPECT_EQ(CountCalls("SetIndices 3 0"), 1);
    // A range past the end is cut at the buffer's end instead of overrunning it.
    ClearCalls();
    // Only 95 to 100 exist in this buffer, so the lock starts at 2660 and covers 5 * 28 = 140
    // bytes.
    vb->touch(95, 140);
    d->setVertexBuffer(vb);
    EXPECT_EQ(CallsStartingWith("VB1::Lock"), std::vector<std::string>{"VB1::Lock 2660 140 0"});
    d->setVertexBuffer(nullptr);
    auto* stray = new VertexBuffer(4, 16, 1, false);
    ClearCalls();
    // A buffer that was never registered has no Direct3D object behind it, so binding it sends
    // nothing.
    d->setVertexBuffer(stray);
    EXPECT_TRUE(FakeD3D8().log.empty());
    d.reset();
    vb->release();
    dyn->release();
    ib->release();
    stray->release();
}

// A null target means the back buffer, which the device can put back only after a switch has saved
// it. Targets that are not registered are refused.
TEST_F(DeviceTest, RenderTargetSwitchSavesAndRestoresTheBackBuffer) {
    DevicePtr d = created();
    auto* rt = new RenderTarget(512, 256);
    d->setRenderTarget(nullptr, 0);  // nothing saved yet
    d->setRenderTarget(rt, 0);      // not registered
    EXPECT_EQ(CountCalls("SetRenderTarget"), 0);
    d->registerTexture(rt);
    d->setRenderTarget(rt, 0);
    // Switching the target also moves the viewport to the target's full size.
    EXPECT_EQ(d->viewport(), (DeviceRect{0, 0, 512, 256}));
    d->setRenderTarget(rt, 0);
    d->setRenderTarget(nullptr, 0);
    d->setRenderTarget(nullptr, 0);
    auto calls = CallsStartingWith("SetRenderTarget");
    // Three of the four calls made after the registration reach Direct3D, and the last of the
    // three is the return to the back buffer.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], "SetRenderTarget 1 2");  // the back buffer with the same depth surface
    EXPECT_NE(calls[0], "SetRenderTarget 1 2");
    EXPECT_EQ(d->viewport(), (DeviceRect{0, 0, 1024, 768}));
    d.reset();
    rt->release();
    // The surfaces saved for the switch hold references too, so a count of zero also shows that
    // those were given back.
    EXPECT_EQ(FakeD3D8().liveObjects, 0);
}

TEST_F(DeviceTest, RecoveryRebuildsResourcesAndStatesInTheirOrder) {
    DevicePtr d = created();
    // A device that is not lost reports success at once and does not even ask Direct3D for its
    // state.
    EXPECT_TRUE(d->recoverLostDevice(false));
    EXPECT_TRUE(FakeD3D8().log.empty());

    auto* a = new TestTexture(4, 4, 1, 1, "a");
    auto* b = new TestTexture(4, 4, 1, 1, "b");
    auto* rt = new RenderTarget(64, 64);
    auto* vb = new VertexBuffer(4, 28, 43, false);
    auto* ib = new IndexBuffer(6, false);
    d->registerTexture(a);
    d->registerTexture(b);
    d->registerTexture(rt);
    d->registerVertexBuffer(vb);
    d->registerIndexBuffer(ib);
    d->setTexture(0, a);
    d->setRenderState(10, 0);
    d->setSamplerState(0, 4, 1);
    DeviceRect board{10, 20, 650, 500};
    d->setViewport(&board);
    d->present(nullptr);
    EXPECT_FALSE(d->lost());
    // A failed present only marks the device as lost; nothing is rebuilt until recoverLostDevice
    // is called.
    FakeD3D8().config.presentResult = D3DERR_DEVICELOST;
    d->present(nullptr);
    EXPECT_TRUE(d->lost());
    // The first answer means that the device cannot be reset yet and the second that it now can,
    // so recovery has to ask twice and then reset once.
    FakeD3D8().config.cooperativeResults = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    ClearCalls();

    ASSERT_TRUE(d->recoverLostDevice(false));
    EXPECT_FALSE(d->lost());
    EXPECT_EQ(CountCalls("TestCooperativeLevel"), 2);
    EXPECT_EQ(CountCalls("Reset"), 1);
    EXPECT_EQ(d->registeredTextures(), 2u);
    EXPECT_EQ(d->textureAt(0), a);
    EXPECT_EQ(d->textureAt(1), b);
    EXPECT_EQ(d->registeredRenderTargets(), 1u);
    EXPECT_TRUE(d->isVertexBufferRegistered(vb));
    EXPECT_TRUE(d->isIndexBufferRegistered(ib));
    // The references pass to the saved lists and back again, so the count ends at two as before:
    // one for the creator and one for the binding.
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(SavedResourceCount(), 0u);
    EXPECT_EQ(a->fills, 2);
    EXPECT_EQ(d->stageTexture(0), nullptr);  // the recovered device starts with empty stages
    // The states changed before the loss are back after the defaults.
    auto blend = CallsStartingWith("SetRenderState 27 ");
    // Defaults are sent first and the remembered changes after them. In the other order, the
    // defaults would wipe out the changes.
    EXPECT_EQ(blend, (std::vector<std::string>{"SetRenderState 27 1", "SetRenderState 27 0"}));
    auto minFilter = CallsStartingWith("SetTextureStageState 0 17 ");
    EXPECT_EQ(minFilter.back(), "SetTextureStageState 0 17 1");
    EXPECT_EQ(CallsStartingWith("SetViewport"), std::vector<std::string>{"SetViewport 10 20 640 480"});
    EXPECT_EQ(d->renderStateCache(10), 0u);

    // resize saves first and resets at once; the next recovery re-registers.
    ClearCalls();
    DeviceSize size{640, 480};
    // The saved count of 5 covers two textures, a render target, a vertex buffer and an index
    // buffer. The device stays marked as lost after the reset, which is what makes the next
    // recovery register them again.
    d->resize(&size);
    EXPECT_TRUE(d->lost());
    EXPECT_EQ(SavedResourceCount(), 5u);
    EXPECT_EQ(CallsStartingWith("Reset"), std::vector<std::string>{"Reset 640x480"});
    ASSERT_TRUE(d->recoverLostDevice(false));
    EXPECT_EQ(d->getBackBufferSize()->width, 640);
    EXPECT_EQ(SavedResourceCount(), 0u);
    EXPECT_EQ(d->registeredTextures(), 2u);
    d.reset();
    for (zephra::Unknown* o : std::initializer_list<zephra::Unknown*>{a, b, rt, vb, ib}) {
        EXPECT_EQ(o->refCount(), 1);
        o->release();
    }
    EXPECT_EQ(FakeD3D8().liveObjects, 0);
}

TEST_F(DeviceTest, FailedRecreationLeavesNoDeviceAndTheSavedListsAreReleased) {
    DevicePtr d = created();
    auto* t = new TestTexture(4, 4, 1, 1);
    d->registerTexture(t);
    FakeD3D8().config.cooperativeResults.assign(10, D3DERR_DEVICELOST);
    // Hardware and mixed creation are both refused, so the two recorded attempts are all that a
    // recreation makes before it gives up.
    FakeD3D8().config.failBehaviours = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
    FakeD3D8().createBehaviours.clear();
    EXPECT_FALSE(d->recoverLostDevice(true));
    EXPECT_FALSE(d->isCreated());
    EXPECT_TRUE(d->lost());
    EXPECT_STREQ(d->errorText(), "Sorry, Can't create Direct3D device.");
    EXPECT_EQ(FakeD3D8().createBehaviours.size(), 2u);  // never software vertex processing
    EXPECT_EQ(GetD3DDevice(), nullptr);
    // Nothing draws or crashes on the dead device.
    d->clear(3, 0, 1.0f, 0);
    d->beginScene();
    d->setRenderState(10, 1);
    d->setTexture(0, t);
    d->registerTexture(t);
    EXPECT_FALSE(d->recoverLostDevice(false));
    EXPECT_EQ(SavedResourceCount(), 1u);
    // The second registration on the dead device took no reference: one belongs to the creator and
    // the other to the saved list, which gives it back two lines down.
    EXPECT_EQ(t->refCount(), 2);
    ReleaseSavedResources();
    EXPECT_EQ(t->refCount(), 1);
    t->release();
}

// Ownership passes from the device to the saved lists and on to the next device, with the test
// holding no reference of its own.
TEST_F(DeviceTest, SaveAndRestoreCarryResourcesToANewDevice) {
    ASSERT_TRUE(CreateRenderDevice(params()));
    auto* t = new TestTexture(4, 4, 1, 1);
    auto* vb = new VertexBuffer(4, 28, 43, false);
    CurrentDevice->registerTexture(t);
    CurrentDevice->registerVertexBuffer(vb);
    t->release();  // the device's bindings and the saved lists keep them alive
    vb->release();
    // Saving has to come before the device is released. Otherwise the bindings would be the last
    // references, and both objects would be destroyed with the device.
    CurrentDevice->saveResources();
    ReleaseRenderDevice();
    EXPECT_EQ(t->refCount(), 1);
    ASSERT_TRUE(CreateRenderDevice(params()));
    CurrentDevice->restoreResources();
    EXPECT_TRUE(CurrentDevice->isTextureRegistered(t));
    EXPECT_TRUE(CurrentDevice->isVertexBufferRegistered(vb));
    EXPECT_EQ(t->refCount(), 1);
    // One fill belongs to each device, because the new one starts with an empty texture and needs
    // the content again.
    EXPECT_EQ(t->fills, 2);
    ReleaseRenderDevice();
    EXPECT_EQ(FakeD3D8().liveObjects, 0);
}

TEST_F(DeviceTest, LightsConvertWithoutDividingByZero) {
    OmniLight omni;
    omni.colour = 0x336699;
    omni.position = {1, 2, 3};
    omni.range = 2.0f;
    D3DLIGHT8 l = DeviceD3D8Win32::ToD3DLight(omni);
    EXPECT_EQ(l.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(l.Diffuse.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(l.Diffuse.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(l.Diffuse.b, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(l.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(l.Specular.b, l.Diffuse.b);
    EXPECT_FLOAT_EQ(l.Ambient.r, 0.0f);
    EXPECT_FLOAT_EQ(l.Position.z, 3.0f);
    EXPECT_FLOAT_EQ(l.Range, 2.0f);
    // The three factors are 1, 1 / range and 1 / range squared, so a range of 2 gives 1, 0.5 and
    // 0.25. For a range of 0 the division is left out and the linear factor is 0.
    EXPECT_FLOAT_EQ(l.Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(l.Attenuation1, 0.5f);
    EXPECT_FLOAT_EQ(l.Attenuation2, 0.25f);
    omni.range = 0.0f;
    l = DeviceD3D8Win32::ToD3DLight(omni);
    EXPECT_TRUE(std::isfinite(l.Attenuation1) && std::isfinite(l.Attenuation2));
    EXPECT_EQ(l.Attenuation1, 0.0f);

    DirectionalLight sun;
    l = DeviceD3D8Win32::ToD3DLight(sun);
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(l.Direction.x, 1.0f);
    EXPECT_FLOAT_EQ(l.Diffuse.r, 1.0f);

    DevicePtr d = created();
    d->setLight(2, &sun);
    // A null light switches its slot off instead of setting it, so only LightEnable with 0 is
    // logged for slot 3.
    d->setLight(3, nullptr);
    d->disableLight(1);
    EXPECT_EQ(FakeD3D8().log, (std::vector<std::string>{"SetLight 2 3 0 0 0", "LightEnable 2 1", "LightEnable 3 0",
                                                        "LightEnable 1 0"}));
}

// A direction of any length reaches the device as a unit vector pointing the same way; zero
// stays zero instead of becoming NaNs that would blank every lit surface.
TEST_F(DeviceTest, DirectionalLightsStoreUnitDirections) {
    const struct {
        Vec3 given, unit;
    } cases[] = {
        {{0, -4, 0}, {0, -1, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0.03f, 0, -0.04f}, {0.6f, 0, -0.8f}},
        {{1, 1, 1}, {0.57735f, 0.57735f, 0.57735f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given.x << " " << c.given.y << " " << c.given.z);
        DirectionalLight sun;
        sun.setDirection(c.given);
        // The engine's square root is approximate: within one per cent over these lengths.
        EXPECT_NEAR(sun.direction.x, c.unit.x, 1e-2f);
        EXPECT_NEAR(sun.direction.y, c.unit.y, 1e-2f);
        EXPECT_NEAR(sun.direction.z, c.unit.z, 1e-2f);
        EXPECT_EQ(sun.unused0, 0.0f);
        EXPECT_EQ(sun.unused1, 1.0f);
        D3DLIGHT8 l = DeviceD3D8Win32::ToD3DLight(sun);
        EXPECT_TRUE(std::isfinite(l.Direction.x) && std::isfinite(l.Direction.y) && std::isfinite(l.Direction.z));
        EXPECT_NEAR(l.Direction.z, c.unit.z, 1e-2f);
    }
}

// Modes come back with the engine's own format numbers. The fake lists two modes, so index 7
// fails, and a failure gives a mode of width 0 together with an error text.
TEST_F(DeviceTest, DisplayModesCarryEnginePixelFormats) {
    DevicePtr d = created();
    DisplayMode m = d->getDisplayMode();
    EXPECT_EQ(m.width, 1280u);
    EXPECT_EQ(m.pixelFormat, 2u);
    EXPECT_EQ(d->getDisplayModeCount(), 2u);
    EXPECT_EQ(d->enumDisplayMode(0).pixelFormat, 3u);
    EXPECT_EQ(d->enumDisplayMode(1).pixelFormat, 38u);
    EXPECT_EQ(d->errorText(), nullptr);
    m = d->enumDisplayMode(7);
    EXPECT_EQ(m.width, 0u);
    EXPECT_STREQ(d->errorText(), "Sorry, Can't enumerate display mode.");
    FakeD3D8().config.displayModeFails = true;
    m = d->getDisplayMode();
    EXPECT_EQ(m.width, 0u);
    EXPECT_STREQ(d->errorText(), "Sorry, Can't get current display mode.");
}

TEST_F(DeviceTest, DrawsMapPrimitiveKindsAndVertexFormats) {
    DevicePtr d = created();
    float vertices[28] = {};
    // This draw has no bound buffer to supply a vertex format, so the format is set first: 43
    // becomes 324. A strip of two triangles needs four vertices of 28 bytes, which are the 28
    // floats of the array.
    d->drawPrimitiveUP(43, 4, 2, vertices, 28);
    d->drawPrimitive(3, 6, 10);
    d->drawIndexedPrimitive(4, 0, 4, 0, 2);
    // Kinds are mapped as well, 3 to 4 and 4 to 5, and one without a counterpart is dropped before
    // it reaches the log.
    d->drawPrimitive(6, 0, 1);  // no such kind
    d->beginScene();
    d->endScene();
    EXPECT_EQ(FakeD3D8().log,
              (std::vector<std::string>{"SetVertexShader 324", "DrawPrimitiveUP 5 2 28", "DrawPrimitive 4 6 10",
                                        "DrawIndexedPrimitive 5 0 4 0 2", "BeginScene", "EndScene"}));
}

TEST_F(DeviceTest, CapabilityFailureIsReportedAndCreationGoesOn) {
    // The counter is static so that the lambda can reach it without a capture. It is set to 0
    // again on its own line because the initializer runs only once, even when the test is repeated
    // in one process.
    static int reports = 0;
    reports = 0;
    SetReportObserver([](const char*, const char*, const char*) { ++reports; });
    FakeD3D8().config.capsFail = true;
    DynamicTexturesFlag = 1;
    DevicePtr d(new DeviceD3D8Win32());
    DeviceParams p = params();
    EXPECT_TRUE(d->init(&p));
    EXPECT_EQ(reports, 1);
    // The observer is global, so it is removed here to keep later tests' reports out of this
    // counter.
    SetReportObserver(nullptr);
}
