/*
 * Plays a timed animation of three sprites from one clock, elapsed. The constructor sets sizes,
 * start places and the curves; each update then derives alpha, place, scale and turn from elapsed
 * alone, so nothing accumulates from frame to frame except the clock. After kLength the sprites
 * stay at their end places with alpha 0, and further calls to update and draw remain allowed.
 */
#include "content/minigames/mini_game_win_effect.h"

#include <cmath>

#include "engine/core/vector_math.h"

using zephra::video::Sprite;
using zephra::video::TextureAtlas;

namespace {

// A frame the atlas lacks leaves the sprite on frame 0.
void showFrame(Sprite& sprite, uint32_t index) {
    if (sprite.atlas && index < sprite.atlas->frameCount()) sprite.frame = index;
}

// Gives 0 without an atlas or for a frame it lacks, so a sprite sized from it simply gets no
// extent.
int32_t frameWidth(const Sprite& s) {
    return s.atlas && s.frame < s.atlas->frameCount() ? s.atlas->frame(s.frame).width() : 0;
}

int32_t frameHeight(const Sprite& s) {
    return s.atlas && s.frame < s.atlas->frameCount() ? s.atlas->frame(s.frame).height() : 0;
}

// Cuts off the fraction, so 0.45 gives 114 from 114.75. The negated test also sends a value that
// is not a number to 0, and anything above 1 stops at 255.
uint32_t whiteWithAlpha(float fraction) {
    float a = std::trunc(fraction * 255.0f);
    uint32_t alpha = !(a > 0.0f) ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
    return (alpha << 24) | 0x00FFFFFFu;
}

// Each point is a time in seconds and a value; N follows from the table's length.
template <int N>
void buildCurve(FloatCurve& curve, const float (&points)[N][2]) {
    float xs[N], ys[N];
    for (int i = 0; i < N; ++i) xs[i] = points[i][0], ys[i] = points[i][1];
    curve.build(N, xs, ys);
}

}  // namespace

// Takes ownership of the atlas, then copies it twice. The atlases are declared before the sprites,
// so they exist when the sprites take their pointers and outlive them on destruction.
MiniGameWinEffect::MiniGameWinEffect(TextureAtlas* atlas)
    : pictureAtlas(atlas),
      bandAtlas(atlas ? new TextureAtlas(*atlas) : nullptr),
      starAtlas(atlas ? new TextureAtlas(*atlas) : nullptr),
      picture(pictureAtlas.get()),
      band(bandAtlas.get()),
      star(starAtlas.get()) {
    showFrame(picture, 2);
    picture.width = frameWidth(picture);
    picture.height = frameHeight(picture);
    picture.x = 228;
    picture.y = 326;

    band.width = 1024;
    band.height = 235;
    band.x = 0;
    band.y = 233;

    showFrame(star, 1);
    // Four times the frame size with the pivot at twice, so the star turns about its middle: a
    // 64-pixel frame gives width 256 and pivot 128.
    star.width = 4 * frameWidth(star);
    star.height = 4 * frameHeight(star);
    star.pivotX = 2 * frameWidth(star);
    star.pivotY = 2 * frameHeight(star);
    star.x = 378;
    star.y = 350;

    // Band and star reach 0 at 4.2 s, while the picture holds 1 until 5.12 s and fades out last.
    static const float kPicture[5][2] = {{0, 0}, {0.72f, 0.04f}, {2.6f, 1.0f}, {5.12f, 1.0f}, {6.52f, 0}};
    static const float kBand[5][2] = {{0, 0}, {0.44f, 1.0f}, {3.52f, 1.0f}, {4.2f, 0}, {6.52f, 0}};
    static const float kStarAlpha[7][2] = {{0, 0},       {0.32f, 0},    {0.76f, 0.45f}, {3.08f, 0.55f},
                                           {3.52f, 1.0f}, {4.2f, 0},    {6.52f, 0}};
    static const float kStarScale[7][2] = {{0, 0.17f},     {0.32f, 0.21f}, {0.76f, 0.26f}, {3.08f, 0.55f},
                                           {3.52f, 1.0f},  {4.2f, 0.51f},  {6.52f, 0}};
    buildCurve(pictureAlpha, kPicture);
    buildCurve(bandAlpha, kBand);
    buildCurve(starAlpha, kStarAlpha);
    buildCurve(starScale, kStarScale);

    picture.update(0.0f);
    band.update(0.0f);
    star.update(0.0f);
}

void MiniGameWinEffect::update(float dt) {
    elapsed += dt;
    if (elapsed < kLength) {
        picture.colour = whiteWithAlpha(pictureAlpha.evaluate(elapsed));
        band.colour = whiteWithAlpha(bandAlpha.evaluate(elapsed));
        star.colour = whiteWithAlpha(starAlpha.evaluate(elapsed));
        // Halfway, at 3.26 s, the band is at x 55 and the star at x 585.
        const float t = elapsed / kLength;
        Vec2 b = Lerp2D(Vec2{0, 233}, Vec2{110, 233}, t);
        band.x = static_cast<int32_t>(b.x);
        band.y = static_cast<int32_t>(b.y);
        Vec2 s = Lerp2D(Vec2{378, 350}, Vec2{792, 350}, t);
        star.x = static_cast<int32_t>(s.x);
        star.y = static_cast<int32_t>(s.y);
        star.scaleX = star.scaleY = starScale.evaluate(elapsed) * 1.78f;
        // The full turn is 3.83972 radians, which is 220 degrees.
        star.rotation = 3.83972f * elapsed / kLength;
    } else {
        // The star's scale is left as it was, since alpha 0 hides it.
        picture.colour = band.colour = star.colour = 0x00FFFFFFu;
        band.x = 110;
        band.y = 233;
        star.x = 792;
        star.y = 350;
        star.rotation = 3.83972f;
    }
    picture.update(dt);
    band.update(dt);
    star.update(dt);
}

void MiniGameWinEffect::draw() const {
    band.draw();
    picture.draw();
    star.draw();
}
