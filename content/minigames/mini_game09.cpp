/*
 * Lets the player swap pieces on a staggered board until each has exactly the number of neighbours
 * it needs. The column and row of the pieces are the whole board state. update() first applies a
 * click to them, then has each HexPiece count its neighbours and choose its picture, and then
 * calls isSolved(), which reads the states just computed. cellPosition() and cellAt() convert
 * between cells and board pixels, for drawing and for clicks. Selection is an index into the
 * pieces array, with -1 for none.
 */
#include "content/minigames/mini_game09.h"

#include "content/minigames/mini_game_context.h"
#include "engine/platform/mouse.h"
#include "engine/video/texture_atlas.h"
#include "game/ui/game_localizer.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

// Row r's cell c lies at kRowOrigin[r] + c x (73, -42): each step along a row goes up-right.
const POINT kRowOrigin[nl::MiniGame09::kRows] = {{55, 157}, {128, 199}, {128, 283}, {201, 325}, {201, 409}};
// First and last usable column of each row. The rows hold 3, 4, 5, 4 and 3 cells, a hexagon of 19.
const int32_t kFirstColumn[nl::MiniGame09::kRows] = {1, 0, 0, 0, 1};
const int32_t kLastColumn[nl::MiniGame09::kRows] = {3, 3, 4, 3, 3};

// The base frames 2, 5 and 8 stand three apart, and HexPiece::update() adds the piece's state to
// its base to pick the picture.
struct PieceStart {
    uint32_t need, baseFrame;
    POINT cell;
};
const PieceStart kPieceStarts[nl::MiniGame09::kPieces] = {
    {1, 2, {2, 0}}, {1, 2, {0, 1}}, {1, 2, {3, 1}}, {1, 2, {0, 3}}, {1, 2, {3, 3}}, {1, 2, {2, 4}}, {4, 5, {1, 0}},
    {4, 5, {3, 0}}, {4, 5, {0, 2}}, {4, 5, {4, 2}}, {4, 5, {1, 4}}, {4, 5, {3, 4}}, {6, 8, {2, 2}},
};

// Besides its two row neighbours, a cell touches two cells in the row above and two in the row
// below. Their columns depend on the row's parity: (1, 1) touches columns 1 and 2 of rows 0 and 2,
// while (1, 2) touches columns 0 and 1 of rows 1 and 3.
bool adjacent(int32_t c, int32_t r, int32_t oc, int32_t orow) {
    if (orow == r) return oc == c + 1 || oc == c - 1;
    if (orow != r - 1 && orow != r + 1) return false;
    const int32_t shift = r % 2;
    return oc == c + shift || oc == c + shift - 1;
}

}  // namespace

// The sprite base takes atlasCopy and not the source, which load() destroys on returning.
HexPiece::HexPiece(const TextureAtlas* source, uint32_t wanted, uint32_t base)
    : AtlasCopy(source), EffectSprite(atlasCopy.get(), SpriteDesc{base, 0, 0, 1.0f, 1.0f, 0, nullptr}),
      need(wanted), baseFrame(base) {}

// Tests the cell and not the picture; a point off all cells gives (-1, -1), which matches no
// placed piece.
bool HexPiece::isAt(POINT boardPoint) const {
    const POINT cell = nl::MiniGame09::cellAt(boardPoint);
    return cell.x == column && cell.y == row;
}

void HexPiece::update(HexPiece* const* all, int count, POINT origin, float dt) {
    uint32_t neighbours = 0;
    for (int i = 0; i < count; ++i) {
        const HexPiece* other = all[i];
        // Recognises the piece itself by its cell, which works because a move swaps pieces and so
        // no two share a cell.
        if (other->column == column && other->row == row) continue;
        if (adjacent(column, row, other->column, other->row)) ++neighbours;
    }
    state = neighbours < need ? kFewer : neighbours > need ? kMore : kExact;
    if (atlas && baseFrame + state < atlas->frameCount()) {
        frame = baseFrame + state;
        // The size is read again along with the frame, so it follows the picture shown.
        width = atlas->frame(frame).width();
        height = atlas->frame(frame).height();
    }
    const POINT at = nl::MiniGame09::cellPosition(column, row);
    x = origin.x + at.x;
    y = origin.y + at.y;
    EffectSprite::update(dt);
}

namespace nl {

MiniGame09::MiniGame09() : MiniGame("minigame09", false) {}

MiniGame09::~MiniGame09() {
    unload();
}

// Takes the first rectangle that holds the point, by row and then by column. It tries five columns
// in every row, including ones outside the board, so a caller that wants to place a piece must
// also ask isValidCell().
POINT MiniGame09::cellAt(POINT p) {
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < 5; ++c) {
            const POINT at = cellPosition(c, r);
            if (at.x <= p.x && p.x < at.x + kCellWidth && at.y <= p.y && p.y < at.y + kCellHeight) return POINT{c, r};
        }
    return POINT{-1, -1};
}

// Cell (2, 1) lies at (128 + 146, 199 - 84) = (274, 115). A row outside the table gives (0, 0) and
// avoids a read past its end; the column is not checked.
POINT MiniGame09::cellPosition(int32_t column, int32_t row) {
    if (row < 0 || row >= kRows) return POINT{0, 0};
    return POINT{kRowOrigin[row].x + column * 73, kRowOrigin[row].y - column * 42};
}

bool MiniGame09::isValidCell(int32_t column, int32_t row) {
    return row >= 0 && row < kRows && column >= kFirstColumn[row] && column <= kLastColumn[row];
}

bool MiniGame09::isSolved() const {
    if (!pieces[0]) return false;
    for (const auto& p : pieces)
        if (p->state != HexPiece::kExact) return false;
    return true;
}

void MiniGame09::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame09"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    overlay = std::make_unique<BoardSprite>(atlas.get(), 1);
    overlay->placeAt(103, 23);
    marker = std::make_unique<BoardSprite>(atlas.get(), 11);
    marker->pivotX = 1;
    marker->pivotY = 3;
    for (int i = 0; i < kPieces; ++i)
        pieces[i] = std::make_unique<HexPiece>(atlas.get(), kPieceStarts[i].need, kPieceStarts[i].baseFrame);
    originX = originY = 0;
}

void MiniGame09::unload() {
    if (!finished) finish();
    for (int i = kPieces - 1; i >= 0; --i) pieces[i].reset();
    marker.reset();
    overlay.reset();
    background.reset();
    selected = -1;
}

void MiniGame09::placePieces() {
    if (pieces[0])
        for (int i = 0; i < kPieces; ++i) {
            pieces[i]->column = kPieceStarts[i].cell.x;
            pieces[i]->row = kPieceStarts[i].cell.y;
        }
    selected = -1;
}

void MiniGame09::start() {
    // The pieces go home before the base start runs its first update, or a start after a
    // solve would find the old solved board and be won at once.
    placePieces();
    MiniGame::start();
    showDescription();
    // Hides at once the overlay that an earlier solve faded in.
    if (overlay) overlay->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
}

void MiniGame09::update(float dt) {
    if (!beginFrame(dt)) return;
    if (!pieces[0]) {
        updateWon(dt);
        return;
    }
    takeBoardOrigin();
    const POINT origin{originX, originY};
    if (won == 0 && mouse::hasEvent(kMouseLeftDown)) {
        mouse::consumeEvent(kMouseLeftDown);
        const POINT cursor = MiniGameCursorPosition();
        const POINT onBoard{cursor.x - originX, cursor.y - originY};
        if (selected < 0) {
            for (int i = 0; i < kPieces; ++i)
                if (pieces[i]->isAt(onBoard)) {
                    selected = i;
                    if (!raiseSoundEvent("Select")) return;
                    break;
                }
        } else {
            const POINT cell = cellAt(onBoard);
            HexPiece* moving = pieces[selected].get();
            // The second click drops the selection wherever it lands; off the valid cells nothing
            // moves and no sound is raised.
            selected = -1;
            if (isValidCell(cell.x, cell.y)) {
                // A piece already on the chosen cell goes to the mover's old one, so the two
                // change places. The mover is left out of the search, and a click on its own cell
                // leaves the board as it was.
                for (auto& p : pieces)
                    if (p.get() != moving && p->column == cell.x && p->row == cell.y) {
                        p->column = moving->column;
                        p->row = moving->row;
                        break;
                    }
                moving->column = cell.x;
                moving->row = cell.y;
                if (!raiseSoundEvent("Move")) return;
            }
        }
    }
    HexPiece* all[kPieces];
    for (int i = 0; i < kPieces; ++i) all[i] = pieces[i].get();
    // All cells are settled by now and a piece reads only the others' column and row, so the order
    // of these updates does not matter.
    for (HexPiece* p : all) p->update(all, kPieces, origin, dt);
    background->placeAt(originX, originY);
    background->EffectSprite::update(dt);
    overlay->placeAt(originX + 103, originY + 23);
    overlay->EffectSprite::update(dt);
    if (selected >= 0) {
        const POINT at = cellPosition(pieces[selected]->column, pieces[selected]->row);
        marker->placeAt(originX + at.x, originY + at.y);
        marker->EffectSprite::update(dt);
    }
    // Has to follow the piece updates, or the states would still describe the board before this
    // click.
    if (won == 0 && isSolved()) {
        complete(true);
        overlay->startEffect(EffectSprite::kAppear, false, 0.5f, 0.0f);
    }
    updateWon(dt);
}

void MiniGame09::render() {
    // One test is enough, since load() and unload() create and drop the background together with
    // the pieces, marker and overlay.
    if (background) {
        background->draw();
        for (const auto& p : pieces) p->draw();
        if (selected >= 0) marker->draw();
        overlay->draw();
    }
    MiniGame::render();
}

}  // namespace nl
