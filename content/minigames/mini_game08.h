#pragma once
// Memory cards: 32 cards, each picture twice, dealt face down on an 8 x 4 grid; after a
// preview the player turns two at a time, a pair vanishes and a mismatch turns back.
// Solved when every card is face up, matched cards keeping their face-up flag.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"

class MemoryCard {
public:
    static constexpr float kFlipSeconds = 0.3f;
    static constexpr float kHalfFlip = 0.15f;

    MemoryCard(const zephra::video::TextureAtlas* source, uint32_t pictureFrame, uint32_t backFrame);

    // Sets the flag and starts a flip.
    void setFaceUp(bool up);
    // Both sides fade out; the card stays face up.
    void hide();
    // Face down, no flip, full width, both sides shown at once.
    void reset();
    void update(int32_t originX, int32_t originY, float dt);
    void draw() const;

    BoardSprite face;
    BoardSprite back;
    int32_t homeX = 0, homeY = 0;
    uint8_t faceUp = 0;
    float flipTimer = 0.0f;
};

namespace nl {

class MiniGame08 : public MiniGame {
public:
    static constexpr int kCards = 32;
    static constexpr float kPreviewSeconds = 7.0f;
    static constexpr float kPreviewFaceUp = 2.5f;
    static constexpr float kPairSeconds = 1.0f;

    MiniGame08();
    ~MiniGame08() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    // Home slots for the cards in array order, five draws of the shared generator each
    // before the lowest free slot is taken.
    void deal();
    bool allFaceUp() const;

    std::unique_ptr<BoardSprite> background;
    MemoryCard* firstCard = nullptr;
    MemoryCard* secondCard = nullptr;
    float pairTimer = 0.0f;
    float previewTimer = 0.0f;
    std::unique_ptr<MemoryCard> cards[kCards];

private:
    bool updatePreview(float dt);
    bool updatePlay();
    bool updatePair(float dt);
};

}  // namespace nl
