/*
 * Runs a puzzle whose loose pieces are dragged over a board and lock when dropped near their
 * targets. load builds the sprites and pieces, start deals them, and update then takes each frame
 * through drop, hover, grab, drag and win check. Pieces keep board coordinates and reach the
 * screen through a pointer to pieceOrigin, so update refreshes that before it tests or places a
 * piece. A piece's index ties it to its target, so the list must keep the layout's order.
 */
#include "content/minigames/drag_snap_game.h"

#include <algorithm>

#include "content/minigames/mini_game_context.h"
#include "engine/core/random.h"
#include "engine/platform/mouse.h"
#include "engine/video/device.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

DragSnapPiece::DragSnapPiece(const TextureAtlas* source, uint32_t frame, const POINT* boardOrigin)
    : sprite(source, frame), origin(boardOrigin) {
    sprite.colour = kLooseColour;
}

void DragSnapPiece::setLocked(bool flag) {
    locked = flag ? 1 : 0;
    sprite.colour = flag ? kLockedColour : kLooseColour;
}

bool DragSnapPiece::containsBox(POINT p) const {
    return x <= p.x && p.x < x + kBoxSize && y <= p.y && p.y < y + kBoxSize;
}

// Sprites stand in screen pixels, so the board point is shifted by the origin before the test. The
// sprite is where the last update placed it.
bool DragSnapPiece::containsSprite(POINT p) const {
    return sprite.hitTest(static_cast<float>(origin->x + p.x), static_cast<float>(origin->y + p.y));
}

void DragSnapPiece::update(float dt) {
    sprite.placeAt(origin->x + x, origin->y + y);
    sprite.EffectSprite::update(dt);
}

DragSnapGlowPiece::DragSnapGlowPiece(const TextureAtlas* source, uint32_t frame, uint32_t glowFrame, POINT glowAt,
                                     const POINT* boardOrigin)
    : DragSnapPiece(source, frame, boardOrigin), glow(source, glowFrame), glowOffsetX(glowAt.x), glowOffsetY(glowAt.y) {}

void DragSnapGlowPiece::update(float dt) {
    DragSnapPiece::update(dt);
    glow.placeAt(origin->x + x + glowOffsetX, origin->y + y + glowOffsetY);
    glow.EffectSprite::update(dt);
}

namespace nl {

DragSnapGame::DragSnapGame(const DragSnapLayout& gameLayout) : MiniGame(gameLayout.gameName, false), layout(gameLayout) {}

DragSnapGame::~DragSnapGame() {
    unload();
}

void DragSnapGame::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load(layout.gameName));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    second = std::make_unique<BoardSprite>(atlas.get(), layout.secondFrame);
    if (layout.highlightFrame >= 0) {
        highlight = std::make_unique<BoardSprite>(atlas.get(), static_cast<uint32_t>(layout.highlightFrame));
        // The pivot goes to the middle because placeHighlight hands this sprite the centre of the
        // hovered piece, not its corner.
        highlight->pivotX = highlight->width / 2;
        highlight->pivotY = highlight->height / 2;
    }
    for (int i = 0; i < layout.pieces; ++i) {
        DragSnapPiece* piece =
            layout.glowOffsets
                ? new DragSnapGlowPiece(atlas.get(), layout.firstPieceFrame + i, layout.firstGlowFrame + i,
                                        layout.glowOffsets[i], &pieceOrigin)
                : new DragSnapPiece(atlas.get(), layout.firstPieceFrame + i, &pieceOrigin);
        // A piece that add turns down has no owner in the array, so it is freed here.
        if (!pieces.add(piece)) delete piece;
    }
    pieceOrigin = POINT{0, 0};
}

void DragSnapGame::unload() {
    // A game still running is finished first, while its pieces exist, so the scripts hear of its
    // end. The hovered and dragged pointers are cleared next because they point at pieces deleted
    // below.
    if (!finished) finish();
    hovered = dragged = nullptr;
    for (int i = pieces.count() - 1; i >= 0; --i) delete pieces[i];
    pieces.clear();
    highlight.reset();
    second.reset();
    background.reset();
}

void DragSnapGame::deal() {
    for (int i = 0; i < pieces.count(); ++i) {
        DragSnapPiece* piece = pieces[i];
        piece->setLocked(false);
        // Each try is tested against the pieces dealt before this one. If all 64 tries overlap,
        // the last place is kept, so the deal always ends but may leave pieces overlapping.
        for (int attempt = 0; attempt < kDealTries; ++attempt) {
            const int32_t x = 10 + randomInt(535);
            const int32_t y = 286 + randomInt(109);
            piece->x = x;
            piece->y = y;
            bool overlaps = false;
            for (int j = 0; j < i && !overlaps; ++j) {
                const DragSnapPiece* o = pieces[j];
                // Boxes overlap only when they do so on both axes. With pieces at x 100 and 185
                // the test 185 < 185 fails and they merely touch; at 184 they overlap if their
                // heights do too.
                overlaps = o->x < x + 85 && x < o->x + 85 && o->y < y + 85 && y < o->y + 85;
            }
            if (!overlaps) break;
        }
    }
    hovered = dragged = nullptr;
    grabX = grabY = 0;
    // Hides again the overlay that an earlier solve made appear.
    if (layout.overlay == DragSnapLayout::kOverlayOnSolve && second)
        second->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
}

void DragSnapGame::start() {
    deal();
    MiniGame::start();
    showDescription();
}

bool DragSnapGame::isSolved() const {
    for (int i = 0; i < pieces.count(); ++i)
        if (!pieces[i]->locked) return false;
    return true;
}

bool DragSnapGame::contains(const DragSnapPiece& piece, POINT p) const {
    return layout.spriteHitBox ? piece.containsSprite(p) : piece.containsBox(p);
}

int DragSnapGame::indexOf(const DragSnapPiece* piece) const {
    for (int i = 0; i < pieces.count(); ++i)
        if (pieces[i] == piece) return i;
    return -1;
}

bool DragSnapGame::drop() {
    DragSnapPiece* piece = dragged;
    dragged = nullptr;
    mouse::consumeEvent(kMouseLeftUp);
    const int i = indexOf(piece);
    const POINT target = layout.targets[i];
    const int32_t dx = piece->x - target.x, dy = piece->y - target.y;
    // Distances are compared squared, and the limit itself still snaps: with a limit of 400, an
    // offset of (12, 16) gives 144 + 256 = 400 and locks, while (13, 16) gives 425 and leaves the
    // piece loose where it was dropped.
    if (dx * dx + dy * dy > layout.snapLimit) return true;
    piece->setLocked(true);
    piece->x = target.x;
    piece->y = target.y;
    // Raised last, after the piece is locked and in place, because the scripts may unload the game
    // in answer.
    return raiseSoundEvent("");
}

void DragSnapGame::placeHighlight() {
    if (!hovered) return;
    switch (layout.highlight) {
    case DragSnapLayout::kHighlightUpLeft: second->placeAt(pieceOrigin.x + hovered->x - 8, pieceOrigin.y + hovered->y - 8); break;
    case DragSnapLayout::kHighlightCentred:
        highlight->placeAt(pieceOrigin.x + hovered->x + hovered->sprite.width / 2,
                           pieceOrigin.y + hovered->y + hovered->sprite.height / 2);
        break;
    case DragSnapLayout::kHighlightGlow: break;  // the glow follows its piece
    }
}

void DragSnapGame::update(float dt) {
    if (!beginFrame(dt)) return;
    takeBoardOrigin();
    pieceOrigin = POINT{originX, originY};
    const POINT screen = MiniGameCursorPosition();
    const POINT cursor{screen.x - originX, screen.y - originY};

    // A false result from drop ends the frame at once, since the sprites and pieces used below may
    // be gone.
    if (dragged && mouse::hasEvent(kMouseLeftUp) && !drop()) return;

    hovered = nullptr;
    if (!dragged) {
        // Searched from the last piece down because render draws loose pieces in rising order:
        // where two overlap, the one seen on top is picked.
        for (int i = pieces.count() - 1; i >= 0 && !hovered; --i)
            if (!pieces[i]->locked && contains(*pieces[i], cursor)) hovered = pieces[i];
    }
    if (hovered && mouse::hasEvent(kMouseLeftDown)) {
        dragged = hovered;
        hovered = nullptr;
        // Keeps the gap between cursor and piece so the piece does not jump when grabbed: a piece
        // at x 200 taken at cursor 230 stores -30, and a cursor at 300 then puts it at 270.
        grabX = dragged->x - cursor.x;
        grabY = dragged->y - cursor.y;
        mouse::consumeEvent(kMouseLeftDown);
    }

    background->placeAt(originX, originY);
    background->EffectSprite::update(dt);
    // With the up-left highlight, second is the highlight itself and placeHighlight moves it;
    // otherwise it lies over the whole board from the origin.
    if (layout.highlight != DragSnapLayout::kHighlightUpLeft) second->placeAt(originX, originY);
    placeHighlight();
    second->EffectSprite::update(dt);
    if (highlight) highlight->EffectSprite::update(dt);

    if (dragged) {
        // The limits keep the 85-pixel box on the board: 555 + 85 = 640 and 395 + 85 = 480.
        dragged->x = std::clamp(cursor.x + grabX, 0, kMaxX);
        dragged->y = std::clamp(cursor.y + grabY, 0, kMaxY);
    }
    for (int i = 0; i < pieces.count(); ++i) pieces[i]->update(dt);

    // complete sets won to 1, so this branch runs once per solve even though the board stays
    // solved.
    if (won == 0 && isSolved()) {
        complete(true);
        if (layout.overlay == DragSnapLayout::kOverlayOnSolve) second->startEffect(EffectSprite::kAppear, false, 0.5f, 0.0f);
    }
    // Comes last because the closing click can finish the game in here.
    updateWon(dt);
}

void DragSnapGame::drawPiece(const DragSnapPiece* piece) const {
    piece->draw();
    if (piece != hovered) return;
    // The cast holds only if the piece was built with a glow, which load does when the layout has
    // glowOffsets. A layout that chooses the glow highlight must therefore supply them.
    if (layout.highlight == DragSnapLayout::kHighlightGlow) static_cast<const DragSnapGlowPiece*>(piece)->drawGlow();
    else highlightSprite()->draw();
}

void DragSnapGame::render() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (background) {
        if (layout.clipped && device) {
            const zephra::video::DeviceRect board{originX, originY, originX + kBoardWidth, originY + kBoardHeight};
            device->setViewport(&board);
        }
        background->draw();
        // Drawn from the bottom up: locked pieces, loose ones, the dragged one, then the overlay,
        // so a piece in the hand passes over the others.
        for (int i = 0; i < pieces.count(); ++i)
            if (pieces[i]->locked) pieces[i]->draw();
        for (int i = 0; i < pieces.count(); ++i)
            if (!pieces[i]->locked && pieces[i] != dragged) drawPiece(pieces[i]);
        if (dragged) dragged->draw();
        if (layout.overlay != DragSnapLayout::kNoOverlay) second->draw();
        if (layout.clipped && device) {
            // The full screen is restored before the base render, whose window, skip overlay and
            // win effect are not confined to the board.
            const zephra::video::DeviceRect screen{0, 0, 1024, 768};
            device->setViewport(&screen);
        }
    }
    MiniGame::render();
}

}  // namespace nl
