#pragma once
// The celebration over a solved mini-game: a picture, a band sliding right and a turning
// star on "minigame_win", faded by fixed curves over 6.52 s. Owned by the running game;
// it takes over the atlas it is made on (null gives an effect without pictures).
#include <memory>

#include "engine/core/float_curve.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"

class MiniGameWinEffect {
public:
    static constexpr float kLength = 6.52f;

    explicit MiniGameWinEffect(zephra::video::TextureAtlas* atlas);
    MiniGameWinEffect(const MiniGameWinEffect&) = delete;
    MiniGameWinEffect& operator=(const MiniGameWinEffect&) = delete;

    void update(float dt);
    // The band, then the picture, then the star.
    void draw() const;

    std::unique_ptr<zephra::video::TextureAtlas> pictureAtlas, bandAtlas, starAtlas;
    zephra::video::Sprite picture, band, star;
    FloatCurve pictureAlpha, bandAlpha, starAlpha, starScale;
    float elapsed = 0.0f;
};
