// The OpenGL layer's paths for drivers that lack BGRA colour arrays or a choice of provoking
// vertex, against the same pictures as the drivers that have them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "port/d3d8/d3d8.h"
#include "tests/fixtures/gl_test_window.h"

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

struct Fallbacks {
    const char* name;
    D3D8GlFallbacks forced;
};
const Fallbacks kFallbacks[] = {
    {"driver as it is", {false, false}},
    {"no BGRA colours", {true, false}},
    {"no provoking vertex", {false, true}},
    {"neither", {true, true}},
};

// A test window whose device was made with the given fallbacks forced.
class FallbackWindow {
public:
    explicit FallbackWindow(const D3D8GlFallbacks& forced) {
        D3D8ForceGlFallbacks(&forced);
        window_ = std::make_unique<fixtures::GlTestWindow>(256, 256);
        D3D8ForceGlFallbacks(nullptr);
    }
    bool ok() const { return window_->ok(); }
    IDirect3DDevice8* d3d() const { return window_->d3d(); }
    // Clears to black and sets up untextured screen-space drawing.
    void begin(D3DSHADEMODE shading) {
        IDirect3DDevice8* d = d3d();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        d->SetTexture(0, nullptr);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_SHADEMODE, shading);
        d->SetVertexShader(kScreenFvf);
    }
    uint32_t pixel(int x, int y) {
        d3d()->EndScene();
        window_->readBack();
        d3d()->BeginScene();
        return window_->pixel(x, y) & 0xFFFFFF;
    }

private:
    std::unique_ptr<fixtures::GlTestWindow> window_;
};

}  // namespace

// Direct3D colours a flat triangle with its first vertex: 3i in a list, i in a strip,
// i + 1 in a fan.
TEST(GlFallbacks, FlatShadingTakesTheFirstVertexOfEachTriangle) {
    // Two triangles side by side over x 0..200, y 0..100: the first covers (40, 20), the
    // second (160, 80).
    const ScreenVertex strip[4] = {
        {0, 0, 0, 1, kRed}, {0, 100, 0, 1, kGreen}, {200, 0, 0, 1, kBlue}, {200, 100, 0, 1, kWhite}};
    const ScreenVertex list[6] = {strip[0], strip[1], strip[2], strip[1], strip[3], strip[2]};
    const ScreenVertex fan[4] = {
        {0, 100, 0, 1, kWhite}, {0, 0, 0, 1, kRed}, {200, 0, 0, 1, kGreen}, {200, 100, 0, 1, kBlue}};
    const uint16_t listIndices[6] = {0, 1, 2, 1, 3, 2};
    struct Draw {
        const char* name;
        D3DPRIMITIVETYPE type;
        const ScreenVertex* vertices;
        const uint16_t* indices;  // null: drawn without indices
        uint32_t first, second;
    } draws[] = {
        {"list", D3DPT_TRIANGLELIST, list, nullptr, kRed & 0xFFFFFF, kGreen & 0xFFFFFF},
        {"indexed list", D3DPT_TRIANGLELIST, strip, listIndices, kRed & 0xFFFFFF, kGreen & 0xFFFFFF},
        {"strip", D3DPT_TRIANGLESTRIP, strip, nullptr, kRed & 0xFFFFFF, kGreen & 0xFFFFFF},
        {"fan", D3DPT_TRIANGLEFAN, fan, nullptr, kRed & 0xFFFFFF, kGreen & 0xFFFFFF},
    };
    for (const Fallbacks& f : kFallbacks) {
        FallbackWindow w(f.forced);
        ASSERT_TRUE(w.ok()) << "no OpenGL device";
        for (const Draw& d : draws) {
            SCOPED_TRACE(std::string(f.name) + ", " + d.name);
            w.begin(D3DSHADE_FLAT);
            HRESULT hr = d.indices ? w.d3d()->DrawIndexedPrimitiveUP(d.type, 0, 4, 2, d.indices, D3DFMT_INDEX16,
                                                                      d.vertices, sizeof(ScreenVertex))
                                   : w.d3d()->DrawPrimitiveUP(d.type, 2, d.vertices, sizeof(ScreenVertex));
            ASSERT_EQ(hr, D3D_OK);
            EXPECT_EQ(w.pixel(40, 20), d.first);
            EXPECT_EQ(w.pixel(160, 80), d.second);
            w.d3d()->EndScene();
        }
        // Smooth shading still blends the three corners.
        w.begin(D3DSHADE_GOURAUD);
        ASSERT_EQ(w.d3d()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(ScreenVertex)), D3D_OK);
        const uint32_t mixed = w.pixel(40, 20);
        EXPECT_NE(mixed, kRed & 0xFFFFFF) << f.name;
        EXPECT_NE(mixed & 0xFF00, 0u) << f.name;
        w.d3d()->EndScene();
    }
}

// The vertex range of an indexed draw is a hint: the colours of every vertex the indices
// reach are drawn, whether the range given is too short or runs past the buffer.
TEST(GlFallbacks, IndexedDrawsColourEveryVertexTheirIndicesReach) {
    // Two quads as four triangles: vertices 0..3 green at x 0..100, 4..7 red at x 100..200.
    ScreenVertex quads[8];
    for (int q = 0; q < 2; ++q)
        for (int k = 0; k < 4; ++k)
            quads[q * 4 + k] = {static_cast<float>(q * 100 + (k & 1) * 100), static_cast<float>((k >> 1) * 100), 0,
                                1, q == 0 ? kGreen : kRed};
    const uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    struct Hint {
        const char* name;
        UINT minIndex, vertexCount;
    } hints[] = {{"too short", 0, 1}, {"exact", 0, 8}, {"past the buffer", 6, 5000}};
    for (const Fallbacks& f : kFallbacks) {
        FallbackWindow w(f.forced);
        ASSERT_TRUE(w.ok()) << "no OpenGL device";
        IDirect3DDevice8* d = w.d3d();
        IDirect3DVertexBuffer8* vb = nullptr;
        IDirect3DIndexBuffer8* ib = nullptr;
        ASSERT_EQ(d->CreateVertexBuffer(sizeof quads, D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
        ASSERT_EQ(d->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib),
                  D3D_OK);
        BYTE* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, quads, sizeof quads);
        vb->Unlock();
        ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, indices, sizeof indices);
        ib->Unlock();
        for (const Hint& h : hints) {
            SCOPED_TRACE(std::string(f.name) + ", " + h.name);
            w.begin(D3DSHADE_GOURAUD);
            d->SetStreamSource(0, vb, sizeof(ScreenVertex));
            d->SetIndices(ib, 0);
            ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, h.minIndex, h.vertexCount, 0, 4), D3D_OK);
            EXPECT_EQ(w.pixel(50, 50), kGreen & 0xFFFFFF);
            EXPECT_EQ(w.pixel(150, 50), kRed & 0xFFFFFF);
            d->EndScene();
        }
        d->SetStreamSource(0, nullptr, 0);
        d->SetIndices(nullptr, 0);
        vb->Release();
        ib->Release();
    }
}
