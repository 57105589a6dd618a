/*
 * Turns a frame of a texture atlas into a screen-space quad and sends it to the current device.
 * The draw methods go through prepare, which may refuse, then place the corners with getTransform
 * and end in submit, which sets the states and draws. Hit tests and texel lookups run the same
 * transform backwards. EffectSprite adds texture scrolling and timed alpha effects, writing
 * uScroll, vScroll and colour in update for the next draw to read.
 */
#include "engine/video/sprite.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/report_error.h"
#include "engine/video/device.h"
#include "engine/video/device_d3d8_win32.h"
#include "port/d3d8/d3d8.h"

namespace zephra::video {

namespace {

constexpr uint32_t kSpriteFVF = 0x144;  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1

// Pixel-centre snapping of draw: toward zero, one lower for negative values, then half.
float snapTruncate(float v) {
    // 10.7 becomes 9.5 and -3.2 becomes -4.5; a whole -3.0 also moves down to -4.5. The half is
    // there because Direct3D 8 puts pixel centres on whole coordinates, so texels line up with
    // pixels.
    float t = std::trunc(v);
    if (v < 0.0f) t -= 1.0f;
    return t - 0.5f;
}

// The snapping of the partial draws: to the nearest integer, halves away from zero.
float snapRound(float v) { return std::round(v) - 0.5f; }

// Points are row vectors with the translation in row 2, so in a matrix product the left factor
// acts first.
void transformPoint(const Mat3& m, float x, float y, float* outX, float* outY) {
    *outX = x * m(0, 0) + y * m(1, 0) + m(2, 0);
    *outY = x * m(0, 1) + y * m(1, 1) + m(2, 1);
}

// Towards zero; values beyond the integer range (a nearly flat sprite's inverse) saturate and
// NaN gives 0, where a plain conversion would be undefined.
int32_t truncateToPixel(float v) {
    // NaN is the one value that differs from itself.
    if (!(v == v)) return 0;
    if (v <= -2147483648.0f) return INT32_MIN;
    // The limit is written as 2 to the 31st because INT32_MAX has no exact float form.
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Just the translation row is written; the rest relies on a new Mat3 being the identity.
Mat3 translation(float x, float y) {
    Mat3 m;
    m(2, 0) = x;
    m(2, 1) = y;
    return m;
}

}  // namespace

Sprite::Sprite(TextureAtlas* spriteAtlas) : atlas(spriteAtlas) {}

// A refused index leaves the current frame in place. Width and height are not adjusted to the new
// frame.
bool Sprite::setFrame(uint32_t index) {
    if (!atlas || index >= atlas->frameCount()) return false;
    frame = index;
    return true;
}

bool Sprite::playAnimation(const char* name, float framesPerSecond, bool loopIt) {
    if (!atlas) return false;
    const TextureAtlasAnimation* found = atlas->findAnimation(name);
    // An unknown name is reported, and whatever was playing goes on.
    if (!found) {
        ReportError("zephra::video::Sprite::playAnimation", name,
                    atlas->texture() ? atlas->texture()->name() : "");
        return false;
    }
    return playAnimation(found, framesPerSecond, loopIt);
}

bool Sprite::playAnimation(const TextureAtlasAnimation* record, float framesPerSecond, bool loopIt) {
    // A sequence without frames or a rate that is not positive has no duration to play.
    if (!atlas || !record || record->frames.empty() || !(framesPerSecond > 0.0f) || !(record->speed > 0.0f))
        return false;
    // The pointer is kept rather than a copy, so the record must outlive the playback. The shown
    // frame changes at the next update.
    animation = record;
    elapsed = 0.0f;
    // Twelve frames at a record speed of 2 and a rate of 3 last 12 / 2 / 3 = 2 seconds.
    duration = (static_cast<float>(record->frames.size()) / record->speed) / framesPerSecond;
    loop = loopIt ? 1 : 0;
    return true;
}

// Returns true just in the call where a non-looping animation ends; a looping one keeps returning
// false.
bool Sprite::update(float dt) {
    if (!animation) return false;
    const auto& frames = animation->frames;
    const uint32_t n = static_cast<uint32_t>(frames.size());
    if (n == 0 || !(duration > 0.0f)) {
        animation = nullptr;
        return false;
    }
    elapsed += dt;
    if (elapsed >= duration && !loop) {
        // The last frame stays on screen, and finishedAnimation remembers which record ended after
        // animation is cleared.
        if (atlas && frames[n - 1] < atlas->frameCount()) frame = frames[n - 1];
        finishedAnimation = animation;
        animation = nullptr;
        return true;
    }
    // The remainder is kept so a loop stays in step after a long frame: 5 seconds into a 2-second
    // loop continues at 1.
    if (elapsed >= duration) elapsed = std::fmod(elapsed, duration);
    if (elapsed < 0.0f) elapsed = 0.0f;
    // With 12 frames over 2 seconds, 0.5 seconds gives index 3. The clamp below catches rounding
    // that would reach n.
    uint32_t i = static_cast<uint32_t>(static_cast<float>(n) * elapsed / duration);
    if (i > n - 1) i = n - 1;
    if (atlas && frames[i] < atlas->frameCount()) frame = frames[i];
    return false;
}

// Moves the pivot to the origin, scales, rotates, then moves to x, y, so x and y are where the
// pivot lands on screen. With pivot (16, 16), scale 2, no rotation and position (100, 50), the
// local corner (0, 0) lands at (68, 18).
Mat3 Sprite::getTransform() const {
    Mat3 scale;
    scale(0, 0) = scaleX;
    scale(1, 1) = scaleY;
    Mat3 m = Mat3Multiply(translation(-static_cast<float>(pivotX), -static_cast<float>(pivotY)), scale);
    m = Mat3Multiply(m, Mat3Rotation(rotation));
    return Mat3Multiply(m, translation(static_cast<float>(x), static_cast<float>(y)));
}

void Sprite::screenToLocal(float px, float py, int32_t* localX, int32_t* localY) const {
    Mat3 inverse;
    Mat3Inverse(getTransform(), &inverse);
    float lx, ly;
    transformPoint(inverse, px, py, &lx, &ly);
    *localX = truncateToPixel(lx);
    *localY = truncateToPixel(ly);
}

bool Sprite::hitTest(float px, float py) const {
    // A sprite scaled to nothing covers no pixel. Its inverse falls back to the identity,
    // which would take the screen point for a local one and hit near the screen's corner.
    Mat3 inverse;
    if (!Mat3Inverse(getTransform(), &inverse)) return false;
    float fx, fy;
    transformPoint(inverse, px, py, &fx, &fy);
    const int32_t lx = truncateToPixel(fx), ly = truncateToPixel(fy);
    // The far edges count as inside: a width of 32 accepts local x from 0 to 32.
    return lx >= 0 && lx <= width && ly >= 0 && ly <= height;
}

void Sprite::screenToTexel(float px, float py, float* texelX, float* texelY) const {
    int32_t lx, ly;
    screenToLocal(px, py, &lx, &ly);
    *texelX = *texelY = 0.0f;
    // Without a usable frame the result stays 0, 0. Otherwise a local unit counts as one texel:
    // uLeft 0.25 in a texture 256 wide and local x 10 give 64 + 10 = 74.
    if (!atlas || !atlas->texture() || frame >= atlas->frameCount()) return;
    const TextureAtlasFrame& f = atlas->frame(frame);
    *texelX = (f.uLeft + uScroll) * static_cast<float>(atlas->texture()->description().width) + static_cast<float>(lx);
    *texelY = (f.vTop + vScroll) * static_cast<float>(atlas->texture()->description().height) + static_cast<float>(ly);
}

bool Sprite::prepare(TexRect* rect) const {
    // A fully transparent sprite is refused here, before any device state is touched.
    if ((colour >> 24) == 0 || !atlas || !atlas->texture() || frame >= atlas->frameCount()) return false;
    const TextureAtlasFrame& f = atlas->frame(frame);
    *rect = {f.uLeft + uScroll, f.vTop + vScroll, f.uRight + uScroll, f.vBottom + vScroll};
    // Flipping swaps texture edges and leaves the corners alone, so the quad keeps its winding and
    // is not culled.
    if (flags & kSpriteFlipX) std::swap(rect->uLeft, rect->uRight);
    if (flags & kSpriteFlipY) std::swap(rect->vTop, rect->vBottom);
    return true;
}

bool Sprite::buildQuad(float z, SpriteVertex out[4]) const {
    TexRect r;
    if (!prepare(&r)) return false;
    const Mat3 m = getTransform();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Corner order is that of a triangle strip: top left, top right, bottom left, bottom right.
    // The uv table must follow it.
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const float uv[4][2] = {{r.uLeft, r.vTop}, {r.uRight, r.vTop}, {r.uLeft, r.vBottom}, {r.uRight, r.vBottom}};
    for (int i = 0; i < 4; ++i) {
        float sx, sy;
        transformPoint(m, corners[i][0], corners[i][1], &sx, &sy);
        out[i] = {snapTruncate(sx), snapTruncate(sy), z, 1.0f, colour, uv[i][0], uv[i][1]};
    }
    return true;
}

// Uses atlas without a check, so callers come here after prepare has succeeded.
void Sprite::submit(const SpriteVertex quad[4], bool depth) const {
    IDevice* device = CurrentDevice;
    if (!device) return;
    Texture* texture = atlas->texture();
    // The texture is registered with the device on its first draw.
    if (!device->isTextureRegistered(texture)) device->registerTexture(texture);
    device->setTexture(0, texture);
    device->resetTransform(3);
    SetSpriteTextureStages();
    SetSpriteRenderStates(*this, depth);
    IDirect3DDevice8* d3d = GetD3DDevice();
    // The direct path is taken just when the current device is the created Direct3D one, since
    // GetD3DDevice says nothing about which device is current.
    if (d3d && device == static_cast<IDevice*>(CreatedDevice)) {
        d3d->SetVertexShader(kSpriteFVF);
        d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
    } else {
        // Another back end (or a test's device): the interface's own call does the same.
        device->drawPrimitiveUP(43, 4, 2, quad, sizeof(SpriteVertex));
    }
    // Puts back the destination factor that additive and kSpriteMultiply2 sprites change, so later
    // draws do not inherit it.
    device->setRenderState(5, 5);
}

void Sprite::draw() const {
    SpriteVertex quad[4];
    if (buildQuad(0.0f, quad)) submit(quad, false);
}

void Sprite::drawAtDepth(float z) const {
    SpriteVertex quad[4];
    if (buildQuad(z, quad)) submit(quad, true);
}

// Draws the top left part of the sprite, p of its width and q of its height, and crops the texture
// to match instead of squeezing it.
void Sprite::drawScaled(float p, float q) const {
    TexRect r;
    if (!prepare(&r)) return;
    const Mat3 m = getTransform();
    const float w = static_cast<float>(width) * p, h = static_cast<float>(height) * q;
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    float sx[4], sy[4];
    for (int i = 0; i < 4; ++i) {
        transformPoint(m, corners[i][0], corners[i][1], &sx[i], &sy[i]);
        sx[i] = snapRound(sx[i]);
        sy[i] = snapRound(sy[i]);
    }
    // The crop follows the snapped corners: an unscaled, unrotated sprite 100 wide with p 0.5
    // spans 50 pixels and ends halfway through the frame. A zero width would divide by zero, so it
    // collapses to uLeft.
    const float right = width ? r.uLeft + (sx[3] - sx[0]) * (r.uRight - r.uLeft) / static_cast<float>(width) : r.uLeft;
    const float bottom = height ? r.vTop + (sy[3] - sy[0]) * (r.vBottom - r.vTop) / static_cast<float>(height) : r.vTop;
    const float uv[4][2] = {{r.uLeft, r.vTop}, {right, r.vTop}, {r.uLeft, bottom}, {right, bottom}};
    SpriteVertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {sx[i], sy[i], 0.0f, 1.0f, colour, uv[i][0], uv[i][1]};
    submit(quad, false);
}

void Sprite::drawScaledEx(float p0, float p1, float q0, float q1) const {
    TexRect r;
    if (!prepare(&r)) return;
    const Mat3 m = getTransform();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // p0 and p1 are the left and top fractions, q0 and q1 the right and bottom ones. For a width
    // of 64, p0 0.25 gives 16 and snaps to 15.5.
    const float a = snapRound(p0 * w), b = snapRound(p1 * h), c = snapRound(q0 * w), d = snapRound(q1 * h);
    const float corners[4][2] = {{a, b}, {c, b}, {a, d}, {c, d}};
    // Texture coordinates come from the snapped local corners, before the transform, so scale and
    // rotation do not change which part is shown.
    auto u = [&](float lx) { return width ? r.uLeft + lx * (r.uRight - r.uLeft) / w : r.uLeft; };
    auto v = [&](float ly) { return height ? r.vTop + ly * (r.vBottom - r.vTop) / h : r.vTop; };
    SpriteVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        float sx, sy;
        transformPoint(m, corners[i][0], corners[i][1], &sx, &sy);
        quad[i] = {snapRound(sx), snapRound(sy), 0.0f, 1.0f, colour, u(corners[i][0]), v(corners[i][1])};
    }
    submit(quad, false);
}

// Texel and vertex colour are multiplied for colour and alpha alike, so the sprite's colour both
// tints and fades it.
void SetSpriteTextureStages() {
    IDevice* device = CurrentDevice;
    if (!device) return;
    device->setTextureStageState(0, 0, 3);  // colour: modulate
    device->setTextureStageState(0, 1, 0);  // diffuse
    device->setTextureStageState(0, 2, 2);  // texture
    device->setTextureStageState(0, 3, 3);  // alpha: modulate
    device->setTextureStageState(0, 4, 0);
    device->setTextureStageState(0, 5, 2);
    device->setTextureStageState(1, 0, 0);  // stage 1 off
    device->setTextureStageState(1, 3, 0);
}

void SetSpriteRenderStates(const Sprite& sprite, bool depth) {
    IDevice* device = CurrentDevice;
    if (!device) return;
    device->setRenderState(6, 2);   // cull counter-clockwise
    device->setRenderState(10, 1);  // alpha blending
    device->setRenderState(3, 1);   // alpha test
    device->setRenderState(9, 4);   // greater
    device->setRenderState(8, 1);   // than 1
    uint32_t source = 4, destination = 5;
    // Additive wins when several modes are set, then multiply, then kSpriteMultiply2; with none of
    // them the default pair above stays.
    if ((sprite.flags & kSpriteAdditive) || sprite.blendMode == kBlendAdditive) {
        destination = 1;
    } else if ((sprite.flags & kSpriteMultiply) || sprite.blendMode == kBlendMultiply) {
        source = 8;
    } else if (sprite.flags & kSpriteMultiply2) {
        source = 8;
        destination = 4;
    }
    device->setRenderState(4, source);
    device->setRenderState(5, destination);
    if (depth) {
        device->setRenderState(0, 1);
        device->setRenderState(2, 1);
        device->setRenderState(7, 3);
    } else {
        // States 2 and 7 keep their last values on this path.
        device->setRenderState(0, 0);
    }
}

}  // namespace zephra::video

EffectSprite::EffectSprite(zephra::video::TextureAtlas* spriteAtlas, const SpriteDesc& desc) : Sprite(spriteAtlas) {
    // A frame number outside the atlas is ignored, and the size below then comes from the default
    // frame.
    if (atlas && desc.frame < atlas->frameCount()) frame = desc.frame;
    x = desc.x;
    y = desc.y;
    flags = desc.flags;
    depth = desc.depth;
    alphaFactor = desc.alphaFactor;
    name.assignTruncated(desc.name, 31);
    if (atlas && frame < atlas->frameCount()) {
        width = atlas->frame(frame).width();
        height = atlas->frame(frame).height();
    }
    // A step of zero time fills in the scroll and colour, so the sprite can be drawn before its
    // first real update.
    update(0.0f);
}

namespace {

// Keeps the fraction: 1.25 gives 0.25 and -0.25 gives 0.75. A tiny negative value can round up to
// 1.0, which the last line turns into 0.
float wrapUnit(float v) {
    v -= std::floor(v);
    return v >= 1.0f ? 0.0f : v;
}

}  // namespace

void EffectSprite::update(float dt) {
    uOffset = wrapUnit(uOffset + uSpeed * dt);
    vOffset = wrapUnit(vOffset + vSpeed * dt);
    uScroll = uOffset;
    vScroll = vOffset;

    // Time stops at the duration, so an effect ends exactly on its final value and holds it.
    effectTime = std::min(effectTime + dt, effectDuration);
    const float t = effectTime, d = effectDuration, h = d / 2.0f;
    bool changes = true;
    float f = 1.0f;
    switch (effectMode) {
    case kAppear: f = t / d; break;
    case kDisappear: f = 1.0f - t / d; break;
    // With amplitude 0.2 the factor runs from 0.2 up to 1 at half time and back to 0.2. kBackPulse
    // runs the other way, from 1 down to 0.2 and up again.
    case kPulse: f = amplitude + (1.0f - amplitude) * (t < h ? t / h : 2.0f - t / h); break;
    case kBackPulse: f = amplitude + (1.0f - amplitude) * (t < h ? 2.0f - t / h : t / h); break;
    default: changes = false; break;
    }
    uint32_t alpha = colour >> 24;
    if (changes) {
        float a = std::trunc(f * 255.0f * alphaFactor);
        // A duration of zero gives no number here: transparent rather than undefined.
        alpha = !(a > 0.0f) ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
        // The restart comes after alpha was computed, so the end value is still shown once. Appear
        // and disappear do not loop.
        if ((effectMode == kPulse || effectMode == kBackPulse) && effectLoop && effectTime >= effectDuration)
            effectTime = 0.0f;
    }
    // Multiply blending takes its strength from the colour channels, so alpha is copied into them:
    // 0x80 gives 0x80808080.
    if (blendMode == zephra::video::kBlendMultiply || (flags & zephra::video::kSpriteMultiply))
        colour = (colour & 0xFF000000u) | alpha << 16 | alpha << 8 | alpha;
    colour = (colour & 0x00FFFFFFu) | alpha << 24;
    Sprite::update(dt);
}

void EffectSprite::startEffect(uint32_t mode, bool loopIt, float durationSeconds, float amplitudeValue) {
    effectMode = mode;
    effectLoop = loopIt ? 1 : 0;
    amplitude = amplitudeValue;
    // The given time is that of one half: 1 second makes a pulse of 2.001. The added millisecond
    // keeps the divisions in update valid for a duration of 0, where the first step already
    // reaches the end.
    effectDuration = 2.0f * durationSeconds + 0.001f;
    effectTime = 0.0f;
    update(0.001f);
}

void EffectSprite::setFrameOffset(uint32_t offset) {
    // The offset replaces the previous one instead of adding to it: frame 7 with old offset 2 and
    // new offset 3 becomes 8.
    uint32_t next = frame - frameOffset + offset;
    if (atlas && next < atlas->frameCount()) frame = next;
    if (atlas && frame < atlas->frameCount()) {
        width = atlas->frame(frame).width();
        height = atlas->frame(frame).height();
    }
    frameOffset = offset;
    update(0.0f);
}

void EffectSprite::draw() const {
    // Tests the sprite's own depth, not the one stored in the draw list. From 1 upward it is drawn
    // flat, without the depth states.
    if (depth < 1.0f) drawAtDepth(depth);
    else Sprite::draw();
}
