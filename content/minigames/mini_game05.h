#pragma once
// The tune rounds: in each of three rounds the "action" button of the game's own window
// plays the round's tune, and once it has ended a second press plays it again; after the
// replay the round counts. Six tune pieces and three round lamps decorate the board; the
// pieces share one board origin, written whenever the origin changes.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"

class CGuiWindow;
class CImageBtnCtrl;

struct TunePiece : AtlasCopy, EffectSprite {
    TunePiece(const zephra::video::TextureAtlas* source, float x, float upperY, float lowerY);
    void update(float dt);
    static void setBoardOrigin(int32_t x, int32_t y);

    float positionX, positionY;
    float upperX, upperY, lowerX, lowerY;
    uint8_t flag = 0;
};

namespace nl {

class MiniGame05 : public MiniGame {
public:
    enum State : uint32_t { kIdle = 0, kListen = 1, kWait = 2, kReplay = 3 };
    static constexpr int kPieces = 6;
    static constexpr int kRounds = 3;
    static constexpr float kTuneSeconds = 16.01f;
    // An update this long lets a held press of the button run out without firing.
    static constexpr float kSpendPress = 5.0f;

    MiniGame05();
    ~MiniGame05() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    void setState(uint32_t s);
    bool isSolved() const { return round > 2; }

    std::unique_ptr<CGuiWindow> window;
    CImageBtnCtrl* actionButton = nullptr;
    std::unique_ptr<TunePiece> pieces[kPieces];
    std::unique_ptr<BoardSprite> roundLamps[kRounds];
    uint32_t round = 0;
    uint32_t state = kIdle;
    float stateTimer = 0.0f;
    uint32_t tuneValues[kPieces] = {};
    int32_t storedOriginX = 0, storedOriginY = 0;

private:
    void playTune() const;
    void refreshButton();
    void placeLamps();
};

}  // namespace nl
