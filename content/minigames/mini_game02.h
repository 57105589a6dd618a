#pragma once
// Sixteen numbered tiles in a 4 x 4 grid with a frame over a 2 x 2 block: arrow buttons
// (or a click on a tile) move the frame, two buttons turn the framed tiles a quarter
// turn; solved when the tiles read 1 to 16 in rows and every tile has slid home. The
// game's own window "minigame02.wnd" stays open from load to unload; its text controls
// are the tiles that travel on the screen. The restart brings back the dealt numbers.
#include <cstdint>
#include <memory>

#include "content/minigames/mini_game.h"
#include "engine/core/vector_math.h"

class CGuiWindow;
class CImageBtnCtrl;

struct TileSlot {
    Vec2 home;  // screen fractions, taken once at load
    int32_t dealtValue = 0;
    int32_t value = 0;
};

namespace nl {

class MiniGame02 : public MiniGame {
public:
    static constexpr int kSlots = 16;
    static constexpr float kAtHome = 1.1920929e-7f;

    MiniGame02();
    ~MiniGame02() override;

    void load() override;
    void unload() override;
    void start() override;
    void finish() override;
    void render() override;
    void update(float dt) override;
    void complete(bool solved) override;

    bool isSolved() const;
    void rotateBlock(int index, bool clockwise);
    void placeTurnedTiles(int index, bool clockwise);
    void snapTiles();
    void showTileNumbers();
    void animateTiles(float dt);
    bool isAnyTileMoving() const;
    void updateFrame();
    void pulseFrame(float dt);
    void setButtonsInteractive(bool interactive);
    void restoreDeal();

    std::unique_ptr<CGuiWindow> window;
    TileSlot tiles[kSlots];
    int32_t frameIndex = 0;
    float pulseTime = 0.0f;

private:
    CCtrl* tileControl(int slot) const;
    CImageBtnCtrl* button(const char* buttonName) const;
    bool isPressed(const char* buttonName) const;
    void deal();
    // False when the scripts switched the scene in answer to the event.
    bool selectByClick();
};

}  // namespace nl
