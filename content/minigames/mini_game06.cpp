/*
 * Wipes a dirt layer off a picture by lowering one alpha byte per mesh node under a turned
 * rectangular brush. The constructor fills the index list once, load derives the texture
 * coordinates and the surface size, and start restores full dirt. An update takes the board origin
 * first, since vertex positions, wiping and the cursor test are measured from it; then the brush
 * wipes, and the base steps and the solve check follow. Drawing copies the dirt into the vertex
 * alpha, so the dirt array is the state and the mesh merely shows it.
 */
#include "content/minigames/mini_game06.h"

#include <algorithm>
#include <cmath>

#include "content/minigames/board_viewport.h"
#include "content/minigames/game_cursor_flag.h"
#include "content/minigames/mini_game_context.h"
#include "engine/core/vector_math.h"
#include "engine/platform/mouse.h"
#include "engine/video/device.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "port/d3d8/d3d8.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

// The nodes that decide the solve: columns 2 to 12 of rows 21 and 22, columns 23 to 29 of row 6.
template <typename F>
void forEachTargetNode(F f) {
    // A full layer holds 29 x 255 = 7395 here. Seven wipes everywhere leave 31 a node, 899 in all
    // and still not below 800; an eighth wipe on four of the nodes brings the sum to 775.
    for (int r : {21, 22})
        for (int c = 2; c <= 12; ++c) f(nl::MiniGame06::node(c, r));
    for (int c = 23; c <= 29; ++c) f(nl::MiniGame06::node(c, 6));
}

}  // namespace

namespace nl {

MiniGame06::MiniGame06() : MiniGame("minigame06", false) {
    int k = 0;
    for (int r = 0; r < kRows - 1; ++r)
        for (int c = 0; c < kColumns - 1; ++c) {
            // Node numbers grow by 1 to the right and by 37 downwards, so a cell's corners are v,
            // v + 1, v + 37 and v + 38. The last cell starts at 886 and ends at 924, the last of
            // the 925 vertices.
            const uint16_t v = static_cast<uint16_t>(node(c, r));
            // Clockwise on the screen (y grows downwards), so counter-clockwise culling keeps them.
            const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 37), uint16_t(v + 1), uint16_t(v + 38),
                                      uint16_t(v + 37)};
            for (uint16_t i : quad) indices[k++] = i;
        }
    // The 1.0 is the rhw of a pretransformed vertex, whose position is already in screen pixels.
    // White leaves the texture's colours as they are; drawing later rewrites only the alpha byte.
    for (auto& v : vertices) v = zephra::video::SpriteVertex{0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
}

MiniGame06::~MiniGame06() {
    unload();
}

void MiniGame06::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame06"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    brushSprite = std::make_unique<BoardSprite>(atlas.get(), 2);
    // Without the atlas (or its surface frame) there is no surface: W = H = 0.
    surfaceWidth = surfaceHeight = 0;
    if (atlas && atlas->frameCount() > 1) {
        const zephra::video::TextureAtlasFrame& f = atlas->frame(1);
        surfaceWidth = std::max(f.width(), 0);
        surfaceHeight = std::max(f.height(), 0);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                zephra::video::SpriteVertex& v = vertices[node(c, r)];
                // Column 0 gives the frame's left edge, column 18 its middle and column 36 its
                // right edge. The results are stored because the atlas object is destroyed at the
                // end of load.
                v.u = f.uLeft + static_cast<float>(c) * (f.uRight - f.uLeft) / 36.0f;
                v.v = f.vTop + static_cast<float>(r) * (f.vBottom - f.vTop) / 24.0f;
            }
    }
    brushSprite->pivotX = brushSprite->width / 2;
    brushSprite->pivotY = brushSprite->height / 2;
    originX = originY = 0;
}

void MiniGame06::unload() {
    // The run ends while the sprites still exist. Since finish sets finished, the destructor's
    // later call does not end it twice.
    if (!finished) finish();
    brushSprite.reset();
    background.reset();
}

void MiniGame06::writePositions() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            zephra::video::SpriteVertex& v = vertices[node(c, r)];
            // Multiplying before dividing keeps the last column on the surface's edge: for a width
            // of 100, column 36 lands on 100, while a rounded cell width of 2 would end at 72. The
            // half pixel lines texels up with Direct3D 8 pixel centres; brush uses the same
            // integer formula without it.
            v.x = static_cast<float>(originX + kSurfaceX + (c * surfaceWidth) / 36) - 0.5f;
            v.y = static_cast<float>(originY + kSurfaceY + (r * surfaceHeight) / 24) - 0.5f;
        }
}

void MiniGame06::start() {
    std::fill(std::begin(dirt), std::end(dirt), uint8_t{255});
    // Needed even when the origin stays the same: update rewrites the positions only after a move,
    // and load may have changed the surface size they depend on.
    writePositions();
    MiniGame::start();
    showDescription();
}

Vec2 MiniGame06::brushLocal(float dx, float dy) {
    // Turns the point back by the brush's angle, about -56.6 degrees. (10, -15) becomes about
    // (18.0, 0.1) and is covered; (15, 10), equally far away, becomes about (-0.1, 18.0) and
    // misses, as 18 exceeds the half height of 16.
    const float c = std::cos(kBrushAngle), s = std::sin(kBrushAngle);
    return Vec2{dx * c + dy * s, -dx * s + dy * c};
}

bool MiniGame06::brushRectangleHolds(Vec2 local) {
    return local.x >= -kBrushHalfWidth && local.x <= kBrushHalfWidth && local.y >= -kBrushHalfHeight &&
           local.y <= kBrushHalfHeight;
}

bool MiniGame06::brushCovers(float dx, float dy) {
    return brushRectangleHolds(brushLocal(dx, dy));
}

void MiniGame06::brush() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            uint8_t& d = dirt[node(c, r)];
            if (d == 0) continue;
            const int32_t px = originX + kSurfaceX + (c * surfaceWidth) / 36;
            const int32_t py = originY + kSurfaceY + (r * surfaceHeight) / 24;
            if (!brushCovers(static_cast<float>(px - brushX), static_cast<float>(py - brushY))) continue;
            // The byte has to stop at 0: a plain subtraction would wrap 31 round to 255 and bring
            // the full dirt back.
            d = d > kWipeStep ? static_cast<uint8_t>(d - kWipeStep) : 0;
        }
}

int MiniGame06::targetDirt() const {
    int sum = 0;
    forEachTargetNode([&](int n) { sum += dirt[n]; });
    return sum;
}

bool MiniGame06::cursorOnBoard() const {
    const POINT c = MiniGameCursorPosition();
    return originX <= c.x && c.x < originX + kBoardWidth && originY <= c.y && c.y < originY + kBoardHeight;
}

void MiniGame06::update(float dt) {
    if (background) {
        const int32_t oldX = originX, oldY = originY;
        takeBoardOrigin();
        if (originX != oldX || originY != oldY) writePositions();
        background->placeAt(originX, originY);
        background->EffectSprite::update(dt);
        if (won == 0) {
            const POINT c = MiniGameCursorPosition();
            const int32_t bx = std::clamp<int32_t>(c.x, originX, originX + kBoardWidth);
            const int32_t by = std::clamp<int32_t>(c.y, originY, originY + kBoardHeight);
            // A resting brush wipes nothing even with the button held; an update in which it moved
            // takes one step off, whatever dt is.
            const bool moved = bx != brushX || by != brushY;
            brushX = bx;
            brushY = by;
            brushSprite->placeAt(bx, by);
            if (moved && mouse::isLeftHeld()) brush();
        }
        if (cursorOnBoard()) brushSprite->EffectSprite::update(dt);
    }
    if (!beginFrame(dt)) return;
    if (won == 0 && !mouse::isLeftHeld() && background && isSolved()) complete(true);
    updateWon(dt);
    // The closing click in updateWon may have ended the run, and then the cursor is left alone.
    if (!finished) SetGameCursorVisible(!cursorOnBoard());
}

void MiniGame06::renderSurface() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    IDirect3DDevice8* d3d = zephra::video::GetD3DDevice();
    if (!device || !d3d || surfaceWidth <= 0 || surfaceHeight <= 0) return;
    // Dirt 255 draws opaque and 0 is dropped by the alpha test. Alpha is interpolated between the
    // nodes, so a wiped patch fades out across a cell.
    for (int i = 0; i < kNodes; ++i)
        vertices[i].colour = (vertices[i].colour & 0x00FFFFFFu) | static_cast<uint32_t>(dirt[i]) << 24;
    device->resetTransform(3);
    // Diffuse times texture in colour and alpha, stage 1 off: the stages of a sprite draw.
    zephra::video::SetSpriteTextureStages();
    device->setRenderState(6, 2);   // cull counter-clockwise
    device->setRenderState(10, 1);  // alpha blending
    device->setRenderState(3, 1);   // alpha test
    device->setRenderState(9, 4);   // greater
    device->setRenderState(8, 1);   // than 1
    device->setRenderState(4, 4);   // source alpha
    device->setRenderState(5, 5);   // inverse source alpha
    device->setRenderState(0, 0);   // no depth test
    // No texture of its own: the background's draw has just bound the atlas, and the
    // surface frame lies on the same texture.
    d3d->SetVertexShader(kSurfaceFVF);
    d3d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kNodes, kTriangles, indices, D3DFMT_INDEX16, vertices,
                                sizeof(zephra::video::SpriteVertex));
}

void MiniGame06::render() {
    if (background) {
        BoardViewport clip(originX, originY);
        background->draw();
        renderSurface();
        if (cursorOnBoard()) brushSprite->draw();
    }
    MiniGame::render();
}

}  // namespace nl
