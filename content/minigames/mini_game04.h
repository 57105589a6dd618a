#pragma once
// The reaction gauge: one of ten targets lights for 1.5 s behind a shaking, noisy screen;
// a hit fills the gauge by 0.09 and every change of target drains 0.01. Over the play
// area the game cursor is hidden and the game draws its own aim marker, whose corners
// snap to the lit target while the pointer is on it.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "port/win32/windows.h"

struct NamedBoardSprite : AtlasCopy, EffectSprite {
    NamedBoardSprite(const zephra::video::TextureAtlas* source, const SpriteDesc& desc)
        : AtlasCopy(source), EffectSprite(atlasCopy.get(), desc) {}
};

namespace nl {

class MiniGame04 : public MiniGame {
public:
    static constexpr int kTargets = 10;
    static constexpr float kTargetSeconds = 1.5f;
    static constexpr float kHitGain = 0.09f;
    static constexpr float kChangeCost = 0.01f;
    static constexpr float kProgressCap = 1.02f;
    static constexpr float kGaugeSpeed = 0.2f;
    static constexpr int32_t kFillWidth = 341, kFillHeight = 12;
    static constexpr RECT kPlayArea{79, 32, 563, 448};  // board pixels, both ends included

    MiniGame04();
    ~MiniGame04() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    bool isSolved() const { return progress >= 1.0f; }
    void updateCursorVisibility();
    // The lit target's place, for a test that must hit it.
    POINT currentTargetCentre() const;

    struct Target {
        SpriteDesc target, glow;
    };
    static const Target kTargetTable[kTargets];

    std::unique_ptr<NamedBoardSprite> screen, frame, noise, progressBar, progressFill;
    std::unique_ptr<NamedBoardSprite> targets[kTargets];
    std::unique_ptr<NamedBoardSprite> glows[kTargets];
    uint32_t currentTarget = 0;
    float targetTimer = 0.0f;
    float progress = 0.0f;
    float shownProgress = 0.0f;
    std::unique_ptr<NamedBoardSprite> aimCentre;
    std::unique_ptr<NamedBoardSprite> aimCorners[4];

private:
    bool cursorOnTarget(POINT cursor) const;
};

}  // namespace nl
