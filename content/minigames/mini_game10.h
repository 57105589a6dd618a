#pragma once
// Match-three with gravity: pieces of five kinds on 8 columns and 6 rows; a swap of two
// neighbours that makes a line of three or more keeps, else the pieces bounce back; lines
// vanish, pieces fall one cell a frame and new ones drop in at the top. The bottom row is
// a tray of its four middle cells, and a line of three there solves the puzzle. A settled
// board without any possible line is renewed. The cells own their pieces.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "port/win32/windows.h"

class MatchPiece : public AtlasCopy, public EffectSprite {
public:
    enum Mode : int32_t { kResting = 0, kFalling = 1, kSliding = 2, kBouncing = 3, kVanishing = 4, kVanished = 5 };
    static constexpr float kSpeed = 300.0f;
    static constexpr float kCell = 76.0f;
    static constexpr float kShrinkPerSecond = 2.4f;

    // The kind is drawn again while it equals the excluded one (-1 excludes nothing).
    MatchPiece(const zephra::video::TextureAtlas* source, int32_t excludedKind);

    int32_t kind() const { return static_cast<int32_t>(frameOffset); }
    void launch(int32_t dx, int32_t dy, bool bounce);
    void startFallIn();
    void update(float dt);
    void render(bool selected);
    static void setBoardOrigin(POINT point);

    Vec2 cellPosition;
    Vec2 offset;
    Vec2 direction;
    int32_t mode = kResting;
    float wobbleAngle = 0.0f, wobbleAmplitude = 0.0f;
};

namespace nl {

class MiniGame10 : public MiniGame {
public:
    static constexpr int kColumns = 8, kRows = 6, kCells = kColumns * kRows;
    static constexpr int kSelectableCells = 40;

    MiniGame10();
    ~MiniGame10() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    bool findRuns() const;
    bool hasPossibleMove();
    // False when the scripts switched the scene in answer to the event.
    bool renewAll();
    // The cell under a board point; -1 beside the grid or outside the selectable rows.
    static int cellAt(POINT boardPoint);
    static bool isTrayGap(int cell) { return cell == 40 || cell == 41 || cell == 46 || cell == 47; }

    // For tests: a resting piece of that kind in the cell (-1 empties it).
    void placePieceForTest(int cell, int32_t kind);

    std::unique_ptr<BoardSprite> background;
    std::unique_ptr<BoardSprite> tray;
    std::unique_ptr<MatchPiece> cells[kCells];
    int32_t selected = -1;

private:
    bool isResting(int cell) const { return cells[cell] && cells[cell]->mode == MatchPiece::kResting; }
    bool isSelectable(int cell) const;
    // The board's own step: movement, deletion, falls, refills and lines. False when a
    // raised event switched the scene.
    bool resolve(float dt);
    bool vanishRun(int first, int step, int length, bool inTray);
    int runLength(int first, int step, int most) const;
    bool click(int cell);
};

}  // namespace nl
