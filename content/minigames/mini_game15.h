#pragma once
// Four tokens on five spots shaped like a cross: the left and the right spot are each
// joined to the top, centre and bottom spot. A click on a token with a free joined spot
// slides it there; solved when the tokens stand in one fixed arrangement. The four tokens
// share one board origin, held once for the whole game.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "port/win32/windows.h"

class SlideToken : public AtlasCopy, public EffectSprite {
public:
    static constexpr int32_t kHitSize = 85;

    SlideToken(const zephra::video::TextureAtlas* source, const SpriteDesc& desc);

    void setPosition(POINT point);
    // A duration of 0 or less becomes 0.01.
    void moveTo(POINT point, float seconds);
    void update(float dt);
    bool hitTest(POINT point) const;
    POINT centre() const;
    bool isIdle() const { return elapsed >= duration; }
    static void setBoardOrigin(POINT point);

    POINT position{0, 0};
    Vec2 start, target;
    float duration = 1.0f;
    float elapsed = 1.0f;
};

namespace nl {

class MiniGame15 : public MiniGame {
public:
    static constexpr int kSpots = 5;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr int32_t kOnSpotPixels = 5;
    static const POINT kSpotPositions[kSpots];

    MiniGame15();
    ~MiniGame15() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    int spotOf(const SlideToken* token) const;
    bool isSpotTaken(int spot) const;
    int freeLinkedSpot(const SlideToken* token) const;
    bool canMove(const SlideToken* token) const;
    bool allTokensIdle() const;
    bool isSolved() const;

    std::unique_ptr<BoardSprite> background;
    std::unique_ptr<SlideToken> tokenA, tokenB, tokenC, tokenD;
    SlideToken* hovered = nullptr;
    std::unique_ptr<BoardSprite> highlight;

private:
    SlideToken* token(int i) const;
};

}  // namespace nl
