#pragma once
// The hex board: thirteen pieces on nineteen hexagonal cells, each piece wanting a number
// of occupied neighbours and showing fewer, exact or more; a click selects a piece, a
// second click on a valid cell moves it there or exchanges it with the piece standing
// there. Solved when every piece has exactly its number.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "port/win32/windows.h"

class HexPiece : public AtlasCopy, public EffectSprite {
public:
    enum State : uint32_t { kFewer = 0, kExact = 1, kMore = 2 };

    HexPiece(const zephra::video::TextureAtlas* source, uint32_t need, uint32_t baseFrame);

    // True when the board point's cell is the piece's cell.
    bool isAt(POINT boardPoint) const;
    // Counts the occupied neighbour cells among the pieces, sets state and frame and
    // places the sprite at the origin plus its cell.
    void update(HexPiece* const* pieces, int count, POINT origin, float dt);

    uint32_t need;
    int32_t column = 0, row = 0;
    uint32_t state = kFewer;
    uint32_t baseFrame;
};

namespace nl {

class MiniGame09 : public MiniGame {
public:
    static constexpr int kPieces = 13;
    static constexpr int kRows = 5;
    static constexpr int32_t kCellWidth = 92, kCellHeight = 80;

    MiniGame09();
    ~MiniGame09() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    // The first cell, by row and then column, whose box holds the point; (-1, -1) for none.
    // Validity is not tested.
    static POINT cellAt(POINT boardPoint);
    // (0, 0) for a row outside 0 .. 4.
    static POINT cellPosition(int32_t column, int32_t row);
    static bool isValidCell(int32_t column, int32_t row);
    bool isSolved() const;
    // Every piece back on its start cell, nothing selected.
    void placePieces();

    std::unique_ptr<BoardSprite> background, overlay, marker;
    int32_t selected = -1;
    std::unique_ptr<HexPiece> pieces[kPieces];
};

}  // namespace nl
