// Pixels drawn through the render device and the OpenGL layer, read back from the target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/video/device_d3d8_win32.h"
#include "engine/video/index_buffer.h"
#include "engine/video/light.h"
#include "engine/video/render_target.h"
#include "engine/video/texture.h"
#include "engine/video/vertex_buffer.h"
#include "tests/fixtures/gl_test_window.h"

using namespace zephra::video;

namespace {

// A texture of 32-bit texels (A8R8G8B8 or X8R8G8B8) given in memory.
class PixelTexture : public Texture {
public:
    // The texture has one level. The caller must pass w * h texels, row by row from the top, since
    // fill() copies that many without looking at the vector's size.
    PixelTexture(uint32_t w, uint32_t h, std::vector<uint32_t> texels, uint32_t format = 1) : texels_(std::move(texels)) {
        description_ = {w, h, 1, format};
    }
    const char* name() const override { return "pixels"; }
    void fill(LockedLevels& levels) override {
        for (uint32_t i = 0; i < levels.count; ++i) {
            // Only level 0 has texels here, so an entry for another level is left untouched.
            if (levels.levels[i].level != 0) continue;
            // Rows are copied one at a time because the locked pitch may be wider than the row: a
            // 3-texel row is 12 bytes, whatever the pitch.
            for (uint32_t y = 0; y < description_.height; ++y)
                std::memcpy(static_cast<uint8_t*>(levels.levels[i].bits) + y * levels.levels[i].pitch,
                            &texels_[y * description_.width], description_.width * 4);
        }
    }

private:
    std::vector<uint32_t> texels_;
};

// The layout must match vertex format 43 (Direct3D's 0x144): screen position with rhw, colour, one
// texture coordinate pair, 28 bytes without padding.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// A sprite-style quad: pixel edges at -0.5, drawn as a strip of two triangles.
void DrawQuad(IDevice* d, float x, float y, float w, float h, uint32_t colour = 0xFFFFFFFF, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1) {
    // Direct3D 8 puts pixel centres at whole coordinates. With x = 10 and w = 4 the quad runs from
    // 9.5 to 13.5 and covers pixels 10 to 13; pixel 10 samples u = 0.5 / 4, the centre of texel 0.
    // The corner order top-left, top-right, bottom-left, bottom-right is what a strip needs.
    ScreenVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, colour, u0, v0},
                         {x + w - 0.5f, y - 0.5f, 0, 1, colour, u1, v0},
                         {x - 0.5f, y + h - 0.5f, 0, 1, colour, u0, v1},
                         {x + w - 0.5f, y + h - 0.5f, 0, 1, colour, u1, v1}};
    // 43 is the vertex format, 4 a triangle strip and 2 the number of triangles, not of vertices.
    d->drawPrimitiveUP(43, 4, 2, v, sizeof(ScreenVertex));
}

// The result is a signed int so that Near() can subtract two channels without wrapping round below
// zero.
int Channel(uint32_t c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance) {
    // The tolerance holds for each colour channel by itself, and alpha is not compared. With
    // tolerance 1, 0x7F4101 is near 0x804000, but 0x7E4000 is not.
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(got, shift) - Channel(want, shift)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got " << got << " want " << want;
    return ::testing::AssertionSuccess();
}

// Googletest builds a new fixture for each test, so a test starts with its own window object. The
// device pointer is borrowed from that window and must not be released here.
class GlPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // When this fails, the test body is skipped but TearDown() still runs, with d_ still null.
        ASSERT_TRUE(w_.ok()) << "no OpenGL device";
        d_ = w_.device();
        // 3 clears colour and depth, 1 colour alone. Depth 1.0 is the farthest value, so the first
        // draw at a spot passes the less-or-equal test.
        d_->clear(3, 0xFF000000, 1.0f, 0);
        d_->beginScene();
    }
    void TearDown() override {
        if (d_) {
            // Closes the scene opened in SetUp(). A test that ends the scene itself has to begin
            // another before it returns.
            d_->endScene();
            d_->present(nullptr);
        }
    }
    // Looks in the copy made by the last read(), so draws made after that call don't show. Alpha
    // is masked off, and expected values are plain 0xRRGGBB.
    uint32_t at(int x, int y) { return w_.pixel(x, y) & 0xFFFFFF; }
    void read() { w_.readBack(); }

    fixtures::GlTestWindow w_;
    DeviceD3D8Win32* d_ = nullptr;
};

}  // namespace

TEST_F(GlPixels, ClearWithAViewportClearsOnlyTheViewport) {
    // The rectangle is left, top, right, bottom, with right and bottom exclusive: columns 100 to
    // 199 and rows 100 to 149 are cleared.
    DeviceRect board{100, 100, 200, 150};
    d_->setViewport(&board);
    d_->clear(1, 0xFFFF0000, 1.0f, 0);
    read();
    // Two opposite corners inside and a neighbour beyond each of the four edges. OpenGL counts
    // rows from the bottom, so a rectangle passed on without turning it over would clear rows 618
    // to 667 instead.
    EXPECT_EQ(at(100, 100), 0xFF0000u);
    EXPECT_EQ(at(199, 149), 0xFF0000u);
    EXPECT_EQ(at(99, 100), 0u);
    EXPECT_EQ(at(100, 99), 0u);
    EXPECT_EQ(at(200, 149), 0u);
    EXPECT_EQ(at(199, 150), 0u);
    EXPECT_EQ(at(500, 500), 0u);
}

TEST_F(GlPixels, TexelsLandExactlyOnPixelsAtOneToOne) {
    std::vector<uint32_t> texels(16);
    // The sixteen colours all differ, so a shifted, mirrored or flipped texel is noticed. Texel 0
    // is 0x00FF00 and texel 15 is red 240, green 15, blue 75.
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16u << 16) | ((255 - i * 16u) << 8) | (i * 5u);
    auto* t = new PixelTexture(4, 4, texels);
    d_->registerTexture(t);
    d_->setTexture(0, t);
    d_->setSamplerState(0, 3, 2);  // linear both ways: any half-pixel error would blur
    d_->setSamplerState(0, 4, 2);
    DrawQuad(d_, 10, 20, 4, 4);
    read();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(10 + x, 20 + y), texels[y * 4 + x] & 0xFFFFFF) << x << "," << y;
    // The quad covers columns 10 to 13 and rows 20 to 23; these three pixels lie just past its
    // left, right and bottom edges.
    EXPECT_EQ(at(9, 20), 0u);
    EXPECT_EQ(at(14, 23), 0u);
    EXPECT_EQ(at(13, 24), 0u);
    d_->unregisterTexture(t);
    // Textures are reference counted: the test gives up its own reference with release() rather
    // than delete, after the device has let go of the texture.
    t->release();
}

TEST_F(GlPixels, DefaultStatesBlendByAlphaAndTestAwayTransparentTexels) {
    // Over blue, a white texel's alpha can be read from red and green: alpha 0x80 gives 0x80 in
    // both, while blue stays at 0xFF.
    d_->clear(1, 0xFF0000FF, 1.0f, 0);
    auto* t = new PixelTexture(3, 1, {0x00FFFFFF, 0x80FFFFFF, 0xFFFFFFFF});
    d_->registerTexture(t);
    d_->setTexture(0, t);
    DrawQuad(d_, 50, 50, 3, 1);
    read();
    EXPECT_EQ(at(50, 50), 0x0000FFu);                   // alpha 0: tested away
    EXPECT_TRUE(Near(at(51, 50), 0x8080FF, 2));          // half over blue
    EXPECT_EQ(at(52, 50), 0xFFFFFFu);                    // opaque
    // Texels without alpha sample alpha 1: an X8R8G8B8 texture is opaque whatever its bytes say.
    auto* x8 = new PixelTexture(2, 1, {0x00FF8000, 0x00123456}, 2);
    d_->registerTexture(x8);
    d_->setTexture(0, x8);
    DrawQuad(d_, 60, 50, 2, 1);
    read();
    EXPECT_EQ(at(60, 50), 0xFF8000u);
    EXPECT_EQ(at(61, 50), 0x123456u);
    d_->unregisterTexture(t);
    d_->unregisterTexture(x8);
    t->release();
    x8->release();
}

TEST_F(GlPixels, StageZeroModulatesVertexColourAndTexture) {
    auto* t = new PixelTexture(2, 1, {0xFFFF8000, 0xFFFFFFFF});
    d_->registerTexture(t);
    d_->setTexture(0, t);
    // Modulating multiplies channel by channel as fractions of 255. Texel 0xFF8000 times 0x808080
    // gives red 128 and green 128 * 128 / 255 = 64, so 0x804000.
    DrawQuad(d_, 30, 30, 2, 1, 0xFF808080);
    DrawQuad(d_, 30, 40, 2, 1, 0xFF00FF00);
    // Vertex colours are B, G, R, A bytes: 0xFF3366CC reads red 0x33, green 0x66, blue 0xCC.
    DrawQuad(d_, 30, 50, 2, 1, 0xFF3366CC);
    // Other operations the engine sets: SELECTARG2 (the texture alone) and ADD.
    d_->setTextureStageState(0, 0, 2);
    // The vertex colour is black, so a stage still modulating would draw black instead of the
    // texel's 0xFF8000.
    DrawQuad(d_, 30, 60, 2, 1, 0xFF000000);
    d_->setTextureStageState(0, 0, 6);
    DrawQuad(d_, 30, 70, 2, 1, 0xFF000040);
    d_->setTextureStageState(0, 0, 4);  // MODULATE2X
    // Twice the product: red 2 * 64 * 255 / 255 = 128, green 2 * 64 * 128 / 255 = 64, the same
    // 0x804000 as the first row.
    DrawQuad(d_, 30, 80, 2, 1, 0xFF404040);
    w_.d3d()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00C0FF);
    d_->setTextureStageState(0, 0, 1);  // SELECTARG1 of the texture factor
    // SELECTARG1 passes on whatever argument 1 names, so the argument has to be switched to the
    // texture factor before the draw. Neither the texture nor the white vertex colour may show in
    // this row.
    d_->setTextureStageState(0, 1, 3);
    DrawQuad(d_, 30, 90, 2, 1);
    d_->setTextureStageState(0, 1, 0);
    d_->setTextureStageState(0, 0, 3);
    // One read is enough for all the draws because each has a row of its own.
    read();
    EXPECT_TRUE(Near(at(30, 30), 0x804000, 2));
    EXPECT_TRUE(Near(at(31, 30), 0x808080, 2));
    EXPECT_TRUE(Near(at(30, 40), 0x008000, 2));
    EXPECT_TRUE(Near(at(31, 50), 0x3366CC, 1));
    EXPECT_EQ(at(30, 60), 0xFF8000u);
    EXPECT_TRUE(Near(at(30, 70), 0xFF8040, 1));
    EXPECT_TRUE(Near(at(30, 80), 0x804000, 2));
    EXPECT_EQ(at(30, 90), 0x00C0FFu);
    d_->unregisterTexture(t);
    t->release();
}

TEST_F(GlPixels, RenderTargetIsSampledTheRightWayUp) {
    // The target is taller than one colour band and not square, so swapped sides or turned rows
    // show in the pixels below.
    auto* rt = new RenderTarget(64, 32);
    d_->registerTexture(rt);
    d_->setRenderTarget(rt, 0);
    // Setting a target also resets the viewport to the whole target. Without that the clear and
    // draws would be bounded by the previous viewport.
    EXPECT_EQ(d_->viewport(), (DeviceRect{0, 0, 64, 32}));
    d_->clear(3, 0xFFFF0000, 1.0f, 0);
    // With no texture bound, the quad takes the vertex colour alone.
    d_->setTexture(0, nullptr);
    DrawQuad(d_, 0, 0, 64, 16, 0xFF00FF00);  // top half green
    // Null goes back to the back buffer, and the viewport becomes the full 1024 x 768 again.
    d_->setRenderTarget(nullptr, 0);
    EXPECT_EQ(d_->viewport(), (DeviceRect{0, 0, 1024, 768}));
    d_->clear(3, 0xFF000000, 1.0f, 0);
    d_->setTexture(0, rt);
    // Drawn one to one: the green half lands on rows 200 to 215 and the red half on rows 216 to
    // 231. OpenGL stores a target's rows bottom first, so a missing flip would swap the colours.
    DrawQuad(d_, 200, 200, 64, 32);
    read();
    EXPECT_EQ(at(210, 205), 0x00FF00u);
    EXPECT_EQ(at(210, 225), 0xFF0000u);
    EXPECT_EQ(at(263, 231), 0xFF0000u);
    EXPECT_EQ(at(264, 231), 0u);
    // The stage lets go of the target before it is unregistered and released.
    d_->setTexture(0, nullptr);
    d_->unregisterTexture(rt);
    rt->release();
}

TEST_F(GlPixels, ViewportClipsPretransformedGeometryAndCullingIsJudgedOnScreen) {
    DeviceRect board{100, 100, 200, 200};
    d_->setViewport(&board);
    d_->setTexture(0, nullptr);
    // The quad reaches past the viewport on all sides. Its coordinates count from the screen's
    // corner, not the viewport's, so only pixels 100 to 199 each way turn white.
    DrawQuad(d_, 0, 0, 300, 300, 0xFFFFFFFF);
    DeviceRect full{0, 0, 1024, 768};
    // Without the full viewport the quads at x 400 and 500 would be clipped away, whatever the
    // culling does.
    d_->setViewport(&full);
    // Strip corners top-left, top-right, bottom-left run clockwise on the screen.
    d_->setRenderState(6, 1);  // cull clockwise
    DrawQuad(d_, 400, 100, 10, 10, 0xFF00FF00);
    d_->setRenderState(6, 2);  // cull counter-clockwise
    // These corners run clockwise too, so this triangle must survive the mode that removes
    // counter-clockwise ones. Turning the picture over for OpenGL reverses winding, which would
    // swap the two outcomes if it weren't allowed for.
    ScreenVertex tri[3] = {{500, 100, 0, 1, 0xFFFF0000, 0, 0},
                           {520, 100, 0, 1, 0xFFFF0000, 0, 0},
                           {500, 120, 0, 1, 0xFFFF0000, 0, 0}};
    d_->drawPrimitiveUP(43, 3, 1, tri, sizeof(ScreenVertex));
    read();
    EXPECT_EQ(at(100, 100), 0xFFFFFFu);
    EXPECT_EQ(at(199, 199), 0xFFFFFFu);
    EXPECT_EQ(at(99, 150), 0u);
    EXPECT_EQ(at(150, 200), 0u);
    EXPECT_EQ(at(250, 250), 0u);
    EXPECT_EQ(at(405, 105), 0u);         // a strip's first triangle is clockwise: culled
    EXPECT_EQ(at(503, 103), 0xFF0000u);  // clockwise kept with counter-clockwise culling
}

TEST_F(GlPixels, LitFoggedTriangleMatchesDirect3DLighting) {
    IDirect3DDevice8* raw = w_.d3d();
    const float fov = 1.5707964f, zn = 1.0f, zf = 100.0f;
    Mat4 projection;
    // Only five entries are set below; the others have to be 0.
    std::memset(projection.m, 0, sizeof projection.m);
    // A 90 degree field of view makes this scale 1. The horizontal one is multiplied by 768 /
    // 1024, so shapes keep their proportions on the wider screen.
    const float s = 1.0f / std::tan(fov / 2);
    projection.m[0] = s * 768.0f / 1024.0f;
    projection.m[5] = s;
    projection.m[10] = zf / (zf - zn);
    // Copies view-space z into w, which the perspective division uses. At z = 5 the depth is (5 *
    // 1.0101 - 1.0101) / 5, about 0.81.
    projection.m[11] = 1.0f;
    projection.m[14] = -zn * zf / (zf - zn);
    d_->setTransform(2, &projection);
    D3DMATERIAL8 material{};
    material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    material.Ambient = {1.0f, 0.5f, 0.25f, 1.0f};
    raw->SetMaterial(&material);
    DirectionalLight sun;
    // The light travels along +z and the normals point along -z, straight back at it, so the
    // diffuse factor is exactly 1.
    sun.direction = {0, 0, 1};
    d_->setLight(0, &sun);
    d_->setRenderState(17, 0xFF202020);  // ambient
    d_->setTexture(0, nullptr);
    // Position and normal only, vertex format 5 (1 + 4). With no vertex colour the lit result
    // comes from the material.
    struct LitVertex {
        float x, y, z, nx, ny, nz;
    } tri[3] = {{-2, -2, 5, 0, 0, -1}, {0, 2, 5, 0, 0, -1}, {2, -2, 5, 0, 0, -1}};
    d_->drawPrimitiveUP(5, 3, 1, tri, sizeof(LitVertex));
    read();
    // diffuse 1 x material + ambient 0x20/255 x material.
    const float a = 32.0f / 255.0f;
    // The sum is clamped to 1 before scaling. Red would be 1.125 and becomes 255; blue is 0.25 *
    // 1.125 * 255, which rounds to 72.
    auto lit = [&](float m) { return static_cast<uint32_t>(std::lround(std::fmin(1.0f, m * (1 + a)) * 255)); };
    const uint32_t expectLit = lit(1.0f) << 16 | lit(0.5f) << 8 | lit(0.25f);
    EXPECT_TRUE(Near(at(512, 384), expectLit, 3));

    // Linear vertex fog in view-space depth: at z 5 between 0 and 10 the colour is half fog.
    d_->clear(3, 0xFF000000, 1.0f, 0);
    const float start = 0.0f, end = 10.0f;
    DWORD bits;
    // The render state takes a DWORD that holds the float's bits. A plain conversion would turn
    // 10.0 into the integer 10, which read back as a float is almost zero.
    std::memcpy(&bits, &start, 4);
    raw->SetRenderState(D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &end, 4);
    raw->SetRenderState(D3DRS_FOGEND, bits);
    raw->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    d_->setRenderState(12, 0x000000FF);
    d_->setRenderState(11, 1);
    d_->drawPrimitiveUP(5, 3, 1, tri, sizeof(LitVertex));
    // Fog goes off again as soon as the triangle is drawn; the pixels are read afterwards.
    d_->setRenderState(11, 0);
    read();
    // The fog factor is (10 - 5) / (10 - 0) = 0.5. Half of the lit colour remains, and half of the
    // blue fog colour adds 128 to the blue channel.
    const uint32_t r = (expectLit >> 16) / 2, g = ((expectLit >> 8) & 0xFF) / 2, b = (expectLit & 0xFF) / 2 + 128;
    EXPECT_TRUE(Near(at(512, 384), r << 16 | g << 8 | b, 4));
    // Nothing is drawn outside the triangle, and the depth test let it through at 0.96.
    EXPECT_EQ(at(5, 5), 0u);
}

TEST_F(GlPixels, TextureTransformScrollsCoordinates) {
    auto* t = new PixelTexture(2, 1, {0xFFFF0000, 0xFF0000FF});
    d_->registerTexture(t);
    d_->setTexture(0, t);
    Mat4 scroll;
    // Two-component coordinates enter the matrix as (u, v, 1), so the third row is what moves
    // them: u becomes u + 0.5. The other entries keep their default values.
    scroll.m[8] = 0.5f;  // u offset in the third row
    d_->setTransformCached(3, &scroll);
    // The matrix has no effect until the stage is told to use two transformed coordinates; value 2
    // is COUNT2 and 0 switches it off again.
    d_->setTextureStageState(0, 13, 2);
    DrawQuad(d_, 40, 40, 2, 1);
    d_->setTextureStageState(0, 13, 0);
    d_->resetTransform(3);
    DrawQuad(d_, 40, 50, 2, 1);
    read();
    // The pixels sample u = 0.25 and 0.75, moved to 0.75 and 1.25. The second wraps round to 0.25,
    // so blue comes first and red second; the unscrolled quad below starts with red.
    EXPECT_EQ(at(40, 40), 0x0000FFu);
    EXPECT_EQ(at(41, 40), 0xFF0000u);
    EXPECT_EQ(at(40, 50), 0xFF0000u);
    d_->unregisterTexture(t);
    t->release();
}

TEST_F(GlPixels, ResetKeepsTheSaveAndRestorePathWorking) {
    auto* t = new PixelTexture(1, 1, {0xFF00FF00});
    d_->registerTexture(t);
    d_->setRenderState(10, 0);
    DeviceSize size{800, 600};
    // The scene opened in SetUp() has to be closed before the device is reset.
    d_->endScene();
    d_->resize(&size);
    ASSERT_TRUE(d_->recoverLostDevice(false));
    // The registration outlives the reset: the texture is set and drawn below without being
    // registered again.
    EXPECT_TRUE(d_->isTextureRegistered(t));
    EXPECT_EQ(d_->getBackBufferSize()->width, 800);
    // Opens a scene for the draws below and for the endScene() in TearDown().
    d_->beginScene();
    d_->clear(3, 0xFF000000, 1.0f, 0);
    d_->setTexture(0, t);
    DrawQuad(d_, 700, 500, 4, 4);
    read();
    EXPECT_EQ(at(701, 501), 0x00FF00u);
    d_->unregisterTexture(t);
    t->release();
}

TEST(GlLayerDeathTest, WithoutAnOpenGLLibraryD3d8DllIsMissing) {
    // This style runs the test binary afresh for the child process instead of continuing from a
    // fork, so threads and SDL state left by earlier tests don't matter. The child shuts SDL down
    // before changing the driver variable, since SDL reads it when video starts, and exits with 0
    // only if the expected error text is there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SDL's dummy video driver has no OpenGL: loading "d3d8.dll" fails as on a system without it.
    EXPECT_EXIT(
        {
            SDL_Quit();
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            auto* d = new DeviceD3D8Win32();
            bool missing = d->errorText() && std::strcmp(d->errorText(), "Can't find d3d8.dll.") == 0;
            std::exit(missing ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// A one-level texture given as raw rows of its own format.
class ByteTexture : public Texture {
public:
    // Row size and row count are given apart from width and height, because a compressed 4x4
    // texture is a single row of one block: 8 bytes for DXT1, 16 for DXT3 and DXT5.
    ByteTexture(uint32_t w, uint32_t h, uint32_t format, std::vector<uint8_t> bytes, uint32_t rowBytes, uint32_t rows)
        : bytes_(std::move(bytes)), rowBytes_(rowBytes), rows_(rows) {
        description_ = {w, h, 1, format};
    }
    const char* name() const override { return "bytes"; }
    void fill(LockedLevels& levels) override {
        // Handles only the first locked entry, and only if it is level 0; an empty list is left
        // alone.
        if (levels.count == 0 || levels.levels[0].level != 0) return;
        for (uint32_t y = 0; y < rows_; ++y)
            std::memcpy(static_cast<uint8_t*>(levels.levels[0].bits) + y * levels.levels[0].pitch, &bytes_[y * rowBytes_],
                        rowBytes_);
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t rowBytes_, rows_;
};

}  // namespace

TEST_F(GlPixels, SmallAndCompressedFormatsSampleAsDirect3DDefinesThem) {
    d_->clear(1, 0xFF0000FF, 1.0f, 0);
    struct Case {
        uint32_t format;
        // Values of 16 bits are little-endian: {0x00, 0xF8} is 0xF800, the five red bits of
        // R5G6B5. In the 16-byte blocks the first 8 bytes hold alpha and the last 8 colour; zero
        // index bytes pick colour 0 for the whole block.
        std::vector<uint8_t> bytes;
        uint32_t rowBytes, rows;
        // The colour after blending over blue. A8 with 0x80 is black at 128 / 255, which leaves
        // 255 - 128 = 127 of the blue, 0x7F.
        uint32_t expected;
    } cases[] = {
        {15, {0x80}, 1, 1, 0x808080},                 // L8: grey, opaque
        {8, {0x80}, 1, 1, 0x00007F},                  // A8: black at half alpha over blue
        {16, {0xFF, 0x00}, 2, 1, 0x0000FF},           // A8L8: alpha 0 tested away
        {16, {0x40, 0xFF}, 2, 1, 0x404040},           // A8L8: luminance 0x40, opaque
        {3, {0x00, 0xF8}, 2, 1, 0xFF0000},            // R5G6B5 red
        {4, {0xE0, 0x03}, 2, 1, 0x00FF00},            // X1R5G5B5 green with the top bit clear: still opaque
        {26, {0x00, 0xF8, 0, 0, 0, 0, 0, 0}, 8, 1, 0xFF0000},  // DXT1 block of colour 0 (red)
        {28, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 0x07, 0, 0, 0, 0, 0, 0}, 16, 1, 0x00FF00},
        {30, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0, 0, 0, 0, 0, 0}, 16, 1, 0x0000FF},
    };
    int x = 100;
    for (const Case& c : cases) {
        // A compressed texture is at least one whole 4x4 block, while one texel is enough for the
        // other formats.
        uint32_t side = c.format >= 26 ? 4 : 1;
        auto* t = new ByteTexture(side, side, c.format, c.bytes, c.rowBytes, c.rows);
        d_->registerTexture(t);
        d_->setTexture(0, t);
        DrawQuad(d_, static_cast<float>(x), 100, static_cast<float>(side), static_cast<float>(side));
        read();
        EXPECT_TRUE(Near(at(x, 100), c.expected, 2)) << "format " << c.format;
        d_->setTexture(0, nullptr);
        d_->unregisterTexture(t);
        t->release();
        // Steps past the widest quad, 4 pixels, so a case is never drawn over an earlier one.
        x += 10;
    }
}

TEST_F(GlPixels, IndexedDrawsFromMemoryRefuseIndicesPastTheirVertices) {
    IDirect3DDevice8* raw = w_.d3d();
    ScreenVertex v[4] = {{10, 10, 0, 1, 0xFFFFFFFF, 0, 0}, {30, 10, 0, 1, 0xFFFFFFFF, 0, 0},
                         {10, 30, 0, 1, 0xFFFFFFFF, 0, 0}, {30, 30, 0, 1, 0xFFFFFFFF, 0, 0}};
    const uint16_t good[6] = {0, 1, 2, 2, 1, 3};
    // The last index names vertex 40000 of an array of 4. Reading it would start 40000 * 28 bytes
    // into memory the caller never gave, so the whole draw is refused.
    const uint16_t bad[6] = {0, 1, 2, 2, 1, 40000};
    d_->setTexture(0, nullptr);
    // 0x144 is the Direct3D form of vertex format 43 and describes ScreenVertex.
    raw->SetVertexShader(0x144);
    EXPECT_EQ(raw->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, bad, D3DFMT_INDEX16, v, sizeof v[0]),
              D3DERR_INVALIDCALL);
    raw->SetVertexShader(0x144);
    // Apart from the index array the arguments are those of the refused call, so the bad index
    // alone explains the refusal.
    EXPECT_EQ(raw->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, good, D3DFMT_INDEX16, v, sizeof v[0]), D3D_OK);
    read();
    EXPECT_EQ(at(20, 20), 0xFFFFFFu);
}

// The window after a present, as 0x00RRGGBB with rows top first (Direct3D's order); empty
// where the window's pixels can't be read back after the swap (only headless surfaces keep them).
std::vector<uint32_t> WindowPixels() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, so that is tested before the string
    // comparison.
    if (!driver || std::strcmp(driver, "offscreen") != 0) return {};
    GLint read = 0;
    // The read binding is saved and put back, because the OpenGL layer would otherwise go on with
    // the window bound where it expects its own framebuffer. Framebuffer 0 is the window.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint32_t> rows(1024 * 768), out(1024 * 768);
    glReadPixels(0, 0, 1024, 768, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    // OpenGL returns the bottom row first: row 20 from the top is row 747 of what was read.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) out[y * 1024 + x] = rows[(767 - y) * 1024 + x] & 0xFFFFFF;
    return out;
}

// The present shows the back buffer upright and pixel for pixel, and the draws after it find
// every state the device had set still in force (texture, blending, stage colour).
TEST_F(GlPixels, PresentShowsTheBackBufferUprightAndKeepsTheDeviceState) {
    d_->setTexture(0, nullptr);
    // Red, green to its right and blue below it form an asymmetric corner, so a flipped or
    // mirrored present puts the wrong colours at these places.
    DrawQuad(d_, 10, 20, 1, 1, 0xFFFF0000);
    DrawQuad(d_, 11, 20, 1, 1, 0xFF00FF00);
    DrawQuad(d_, 10, 21, 1, 1, 0xFF0000FF);
    auto* texture = new PixelTexture(1, 1, {0xFFFFFF00});
    d_->registerTexture(texture);
    d_->setTexture(0, texture);
    d_->setRenderState(27, 1);  // alpha blending
    d_->setRenderState(19, 5);  // source alpha
    d_->setRenderState(20, 6);  // inverse source alpha
    // Yellow at alpha 0x80 over black, about 0x808000. It needs the texture, the blending and the
    // modulation together, so losing one of them changes the colour.
    DrawQuad(d_, 1000, 700, 2, 2, 0x80FFFFFF);
    d_->endScene();
    d_->present(nullptr);
    // Taken straight after the present, before further drawing. An empty result skips only the
    // window checks; those on the back buffer still run.
    const std::vector<uint32_t> shown = WindowPixels();
    if (!shown.empty()) {
        EXPECT_EQ(shown[20 * 1024 + 10], 0xFF0000u);
        EXPECT_EQ(shown[20 * 1024 + 11], 0x00FF00u);
        EXPECT_EQ(shown[21 * 1024 + 10], 0x0000FFu);
        EXPECT_EQ(shown[21 * 1024 + 11], 0u);
        EXPECT_EQ(shown[0], 0u);
    }
    d_->beginScene();
    // No state is set between the present and this draw: it repeats the earlier quad at another
    // place, with whatever the present left in force.
    DrawQuad(d_, 100, 200, 2, 2, 0x80FFFFFF);
    read();
    EXPECT_EQ(at(11, 20), 0x00FF00u);
    // The blended, textured quad comes out the same before the present and after it.
    EXPECT_NE(at(1001, 701), 0u);
    // Both quads would also be equal if neither had been drawn, hence the check against black
    // before this.
    EXPECT_EQ(at(101, 201), at(1001, 701));
    if (!shown.empty()) {
        EXPECT_EQ(shown[701 * 1024 + 1001], at(1001, 701));
    }
    d_->setTexture(0, nullptr);
    d_->unregisterTexture(texture);
    texture->release();
}

TEST(GlFullScreen, FullScreenBackBufferIsTheLogicalScreen) {
    HWND window = nullptr;
    {
        // The inner block destroys this window and its device before the full-screen device is
        // made; the window class stays registered for the call below.
        fixtures::GlTestWindow windowed;  // registers the window class
        window = CreateWindowExW(0, u"NlGlTestWindow", u"full", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    ASSERT_NE(window, nullptr);
    auto* d = new DeviceD3D8Win32();
    DeviceParams p;
    p.windowed = 0;
    p.depthBits = 16;
    p.verticalSync = 0;
    p.window = window;
    ASSERT_TRUE(d->init(&p));
    // No back buffer size is given in the parameters, yet the device has to report 1024 x 768.
    EXPECT_EQ(d->getBackBufferSize()->width, 1024);
    EXPECT_EQ(d->getBackBufferSize()->height, 768);
    d->clear(3, 0xFF00FF00, 1.0f, 0);
    d->beginScene();
    d->endScene();
    d->present(nullptr);
    EXPECT_TRUE(d->isCreated());
    // The device goes before the window it presents to.
    d->release();
    DestroyWindow(window);
}

TEST_F(GlPixels, PretransformedDepthIsTheDepthBufferValue) {
    d_->setTexture(0, nullptr);
    auto quadAt = [&](float z, uint32_t colour, float x) {
        // The z given here is the value compared in the depth buffer, with no projection applied.
        // The square covers 10 pixels each way, from x and from row 100.
        ScreenVertex v[4] = {{x - 0.5f, 99.5f, z, 1, colour, 0, 0},
                             {x + 9.5f, 99.5f, z, 1, colour, 0, 0},
                             {x - 0.5f, 109.5f, z, 1, colour, 0, 0},
                             {x + 9.5f, 109.5f, z, 1, colour, 0, 0}};
        d_->drawPrimitiveUP(43, 4, 2, v, sizeof(ScreenVertex));
    };
    // Two pairs share a place. At x 100, 0.5 is tested against the stored 0.3 and rejected; at x
    // 120, 0.2 is less than 0.3 and replaces it.
    quadAt(0.3f, 0xFFFF0000, 100);
    quadAt(0.5f, 0xFF00FF00, 100);  // behind: hidden (less-or-equal)
    quadAt(0.3f, 0xFFFF0000, 120);
    quadAt(0.2f, 0xFF00FF00, 120);  // in front
    d_->setRenderState(0, 0);       // depth test off: drawn whatever its depth
    quadAt(0.9f, 0xFF0000FF, 140);
    read();
    EXPECT_EQ(at(105, 105), 0xFF0000u);
    EXPECT_EQ(at(125, 105), 0x00FF00u);
    EXPECT_EQ(at(145, 105), 0x0000FFu);
}

TEST_F(GlPixels, RegisteredBuffersDrawAndUploadTheirChanges) {
    auto* vb = new VertexBuffer(4, sizeof(ScreenVertex), 43, false);
    auto* ib = new IndexBuffer(6, false);
    // Writes go to the buffer's own memory, not to the device; the contents are filled in before
    // the buffers are registered.
    auto* v = reinterpret_cast<ScreenVertex*>(vb->data());
    const float corners[4][2] = {{299.5f, 299.5f}, {319.5f, 299.5f}, {299.5f, 319.5f}, {319.5f, 319.5f}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0, 1, 0xFFFF0000, 0, 0};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(ib->data(), indices, sizeof indices);
    d_->registerVertexBuffer(vb);
    d_->registerIndexBuffer(ib);
    d_->setTexture(0, nullptr);
    d_->setVertexBuffer(vb);
    d_->setIndexBuffer(ib);
    // A list (3) of two triangles over four vertices, six indices in all.
    d_->drawIndexedPrimitive(3, 0, 4, 0, 2);
    read();
    EXPECT_EQ(at(310, 310), 0xFF0000u);
    // Changed vertices reach the device when the buffer is set again.
    for (int i = 0; i < 4; ++i) v[i].colour = 0xFF0000FF;
    // Marks vertices 0 to 3 as changed. Writing through the pointer alone tells the buffer
    // nothing, and setting it again is what uploads the marked range.
    vb->touch(0, 4);
    d_->setVertexBuffer(vb);
    // The four corners are already in strip order, so the same square comes out without the index
    // buffer. Its depth equals the stored one, which less-or-equal lets through.
    d_->drawPrimitive(4, 0, 2);
    read();
    EXPECT_EQ(at(310, 310), 0x0000FFu);
    d_->unregisterVertexBuffer(vb);
    d_->unregisterIndexBuffer(ib);
    vb->release();
    ib->release();
}

TEST(GlLayer, BoundResourcesDoNotKeepTheDeviceAlive) {
    fixtures::GlTestWindow w;
    ASSERT_TRUE(w.ok());
    // A second device is made on the same window, so its reference count can be followed without
    // the engine's device holding it.
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.hDeviceWindow = w.window();
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, w.window(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture), D3D_OK);
    // 112 bytes are four vertices of 28, the stride given to SetStreamSource below.
    ASSERT_EQ(device->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_DEFAULT, &vertices), D3D_OK);
    device->SetTexture(0, texture);
    device->SetStreamSource(0, vertices, 28);
    // From here the test holds no reference of its own; the two resources are left to the device
    // they are bound to.
    texture->Release();
    vertices->Release();
    // The user's last reference lets go of everything; the sanitizer run sees any leak.
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
}
