#pragma once
// The drag-and-snap family: picture pieces scattered over a tray in the lower board are
// dragged one at a time; a piece released close enough to its own place snaps onto it and
// locks; solved when every piece is locked. The three games differ only in their layout
// (pieces, targets, snap limit, hit box, highlight, clipping and overlay). Every start
// deals anew before the base start runs the first update, so a board solved before is
// never taken for solved again.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "engine/core/fixed_array.h"
#include "port/win32/windows.h"

class DragSnapPiece {
public:
    static constexpr uint32_t kLooseColour = 0xFFBFBFBFu;
    static constexpr uint32_t kLockedColour = 0xFFFFFFFFu;
    static constexpr int32_t kBoxSize = 85;

    DragSnapPiece(const zephra::video::TextureAtlas* source, uint32_t frame, const POINT* boardOrigin);
    virtual ~DragSnapPiece() = default;
    DragSnapPiece(const DragSnapPiece&) = delete;
    DragSnapPiece& operator=(const DragSnapPiece&) = delete;

    // Locking and the colour always change together.
    void setLocked(bool flag);
    // The 85 x 85 box from the position, right and bottom edges outside.
    bool containsBox(POINT boardPoint) const;
    // The picture's rectangle, edges included.
    bool containsSprite(POINT boardPoint) const;
    virtual void update(float dt);
    virtual void draw() const { sprite.draw(); }

    BoardSprite sprite;
    int32_t x = 0, y = 0;
    uint8_t locked = 0;

protected:
    const POINT* origin;
};

// A piece with a glow drawn while it is hovered.
class DragSnapGlowPiece : public DragSnapPiece {
public:
    DragSnapGlowPiece(const zephra::video::TextureAtlas* source, uint32_t frame, uint32_t glowFrame, POINT glowAt,
                      const POINT* boardOrigin);
    void update(float dt) override;
    void drawGlow() const { glow.draw(); }

    BoardSprite glow;
    int32_t glowOffsetX, glowOffsetY;
};

struct DragSnapLayout {
    enum Highlight : uint8_t { kHighlightUpLeft, kHighlightGlow, kHighlightCentred };
    enum Overlay : uint8_t { kNoOverlay, kOverlayAlways, kOverlayOnSolve };

    const char* gameName;
    int pieces;
    const POINT* targets;
    int32_t snapLimit;  // squared distance to the target
    bool spriteHitBox;
    Highlight highlight;
    bool clipped;
    Overlay overlay;
    uint32_t secondFrame;     // the highlight (03) or the overlay (07, 14)
    int32_t highlightFrame;   // a highlight of its own (14); -1 none
    uint32_t firstPieceFrame;
    uint32_t firstGlowFrame;  // 07 only
    const POINT* glowOffsets; // 07 only; null without glows
};

namespace nl {

class DragSnapGame : public MiniGame {
public:
    static constexpr int kMaxPieces = 12;
    static constexpr int kDealTries = 64;
    static constexpr int32_t kMaxX = 555, kMaxY = 395;

    explicit DragSnapGame(const DragSnapLayout& layout);
    ~DragSnapGame() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    bool isSolved() const;
    bool contains(const DragSnapPiece& piece, POINT boardPoint) const;
    int indexOf(const DragSnapPiece* piece) const;

    const DragSnapLayout& layout;
    std::unique_ptr<BoardSprite> background;
    std::unique_ptr<BoardSprite> second;
    std::unique_ptr<BoardSprite> highlight;
    DragSnapPiece* hovered = nullptr;
    DragSnapPiece* dragged = nullptr;
    int32_t grabX = 0, grabY = 0;
    FixedArray<DragSnapPiece*, kMaxPieces> pieces;
    POINT pieceOrigin{0, 0};

private:
    void deal();
    // The drop of the dragged piece; false when the scripts switched the scene.
    bool drop();
    void placeHighlight();
    void drawPiece(const DragSnapPiece* piece) const;
    BoardSprite* highlightSprite() const { return highlight ? highlight.get() : second.get(); }
};

}  // namespace nl
