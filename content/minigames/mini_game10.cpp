/*
 * Runs a match-three board one step per frame: update sets the shared piece origin, lets resolve
 * move, drop, refill and clear pieces, and only then takes a click. An array index is a board
 * place, 8 * row + column, while each piece carries a pixel offset from that place. A moved piece
 * therefore belongs to its new cell at once and only catches up with it on screen. The piece mode
 * links the two classes, since only resting pieces fall or count in lines. A false result from
 * resolve, click or renewAll means the rest of the frame must be skipped.
 */
#include "content/minigames/mini_game10.h"

#include <cmath>
#include <utility>

#include "content/minigames/mini_game_context.h"
#include "engine/core/random.h"
#include "engine/platform/mouse.h"
#include "engine/video/device.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

// One origin serves every piece, so it has to be set before the pieces update, or they would be
// placed by the board's previous position.
POINT g_pieceOrigin{0, 0};

float lengthOf(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

// The kind is stored only as the frame offset, so changing that offset changes both the picture
// and what the piece matches with.
MatchPiece::MatchPiece(const TextureAtlas* source, int32_t excludedKind)
    : AtlasCopy(source), EffectSprite(atlasCopy.get(), BoardSpriteDesc(2)) {
    int32_t k = randomInt(5);
    while (k == excludedKind) k = randomInt(5);
    setFrameOffset(static_cast<uint32_t>(k));
    pivotX = width / 2;
    pivotY = height / 2;
}

// The piece must already be in its final cell. For a kept swap with dx = 1 the offset starts at
// -76, the cell it came from, and slides to 0; a bounce starts at 0, runs out to 76 and slides
// back.
void MatchPiece::launch(int32_t dx, int32_t dy, bool bounce) {
    const float n = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    // A zero step would divide by zero, so it gives a zero direction instead.
    direction = n > 0.0f ? Vec2{dx / n, dy / n} : Vec2{};
    if (bounce) {
        offset = Vec2{};
        mode = kBouncing;
    } else {
        offset = Vec2{-kCell * direction.x, -kCell * direction.y};
        mode = kSliding;
    }
}

void MatchPiece::startFallIn() {
    offset = Vec2{0.0f, -kCell};
    direction = Vec2{0.0f, 1.0f};
    mode = kFalling;
}

void MatchPiece::update(float dt) {
    switch (mode) {
    case kFalling:
    case kSliding: {
        // The step is capped at the distance left, so a long frame cannot overshoot. At dt = 0.1
        // an offset of 76 goes to 46, 16 and then 0.
        const float s = std::min(kSpeed * dt, lengthOf(offset));
        offset.x += direction.x * s;
        offset.y += direction.y * s;
        if (std::fabs(offset.x) <= 0.1f && std::fabs(offset.y) <= 0.1f) {
            offset = Vec2{};
            mode = kResting;
        }
        break;
    }
    case kBouncing:
        offset.x += direction.x * kSpeed * dt;
        offset.y += direction.y * kSpeed * dt;
        if (lengthOf(offset) >= kCell) {
            // Snapping to exactly one cell drops any overshoot, so the reversed direction leads
            // straight back to offset zero.
            offset = Vec2{kCell * direction.x, kCell * direction.y};
            direction = Vec2{-direction.x, -direction.y};
            mode = kSliding;
        }
        break;
    case kVanishing:
        scaleX -= kShrinkPerSecond * dt;
        scaleY -= kShrinkPerSecond * dt;
        // The piece keeps its cell while it shrinks, which holds up the pieces above; from scale 1
        // that lasts about 0.42 s.
        if (scaleX <= 0.0f || scaleY <= 0.0f) {
            scaleX = scaleY = 0.0f;
            mode = kVanished;
        }
        break;
    default: break;
    }
    x = static_cast<int32_t>(g_pieceOrigin.x + cellPosition.x + offset.x);
    y = static_cast<int32_t>(g_pieceOrigin.y + cellPosition.y + offset.y);
    EffectSprite::update(dt);
}

void MatchPiece::render(bool isSelected) {
    const uint32_t shown = frame;
    // The selected look is swapped in for this draw only, kind 3 using frame 10. An atlas too
    // short for it leaves the normal frame.
    if (isSelected && atlas && 7 + frameOffset < atlas->frameCount()) frame = 7 + frameOffset;
    draw();
    frame = shown;
}

void MatchPiece::setBoardOrigin(POINT point) {
    g_pieceOrigin = point;
}

namespace nl {

MiniGame10::MiniGame10() : MiniGame("minigame10", true) {}

MiniGame10::~MiniGame10() {
    unload();
}

void MiniGame10::load() {
    // This atlas object is released when the method returns; pieces made later take theirs from
    // the background sprite.
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame10"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    tray = std::make_unique<BoardSprite>(atlas.get(), 1);
    originX = originY = 0;
}

void MiniGame10::unload() {
    if (!finished) finish();
    for (auto& c : cells) c.reset();
    tray.reset();
    background.reset();
}

void MiniGame10::start() {
    // The board starts empty and is filled by resolve, which drops a new top row in whenever those
    // cells are free.
    for (auto& c : cells) c.reset();
    selected = -1;
    MiniGame::start();
    showDescription();
}

void MiniGame10::placePieceForTest(int cell, int32_t kind) {
    cells[cell].reset();
    if (kind < 0 || !background) return;
    cells[cell] = std::make_unique<MatchPiece>(background->atlas, -1);
    cells[cell]->setFrameOffset(static_cast<uint32_t>(kind));
}

int MiniGame10::cellAt(POINT p) {
    // Beside the grid the division would cut towards zero into column or row 0.
    if (p.x - 16 < 0 || p.y - 12 < 0) return -1;
    const int column = (p.x - 16) / 76, row = (p.y - 12) / 76;
    // Without this test a point right of the grid would count as column 8, which is column 0 of
    // the next row.
    if (column >= kColumns) return -1;
    const int cell = kColumns * row + column;
    return cell < kSelectableCells ? cell : -1;
}

// Falling, sliding and bouncing pieces may be selected too; only empty cells and disappearing
// pieces are refused.
bool MiniGame10::isSelectable(int cell) const {
    return cells[cell] && cells[cell]->mode != MatchPiece::kVanishing && cells[cell]->mode != MatchPiece::kVanished;
}

// The first cell must hold a piece. The limit stops a row from running on into the next one: from
// column 6 at most 2 cells are looked at.
int MiniGame10::runLength(int first, int step, int most) const {
    const int32_t kind = cells[first]->kind();
    int n = 1;
    while (n < most && isResting(first + n * step) && cells[first + n * step]->kind() == kind) ++n;
    return n;
}

bool MiniGame10::findRuns() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c + 2 < kColumns; ++c)
            if (isResting(8 * r + c) && runLength(8 * r + c, 1, kColumns - c) >= 3) return true;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r + 2 < kRows; ++r)
            if (isResting(8 * r + c) && runLength(8 * r + c, 8, kRows - r) >= 3) return true;
    return false;
}

// Tries each swap on the real cells and undoes it before going on, so the board is unchanged on
// return although the method is not const.
bool MiniGame10::hasPossibleMove() {
    if (findRuns()) return true;
    // Only swaps the player can make: both cells among the selectable ones.
    for (int cell = 0; cell < kSelectableCells; ++cell) {
        const int c = cell % kColumns, r = cell / kColumns;
        // Row 4 gets no lower neighbour, since the tray row cannot be clicked. Lines in the tray
        // are still found by findRuns.
        const int neighbours[4] = {c > 0 ? cell - 1 : -1, c < kColumns - 1 ? cell + 1 : -1, r > 0 ? cell - 8 : -1,
                                   r < 4 ? cell + 8 : -1};
        for (int other : neighbours) {
            if (other < 0) continue;
            std::swap(cells[cell], cells[other]);
            const bool line = findRuns();
            std::swap(cells[cell], cells[other]);
            if (line) return true;
        }
    }
    return false;
}

bool MiniGame10::renewAll() {
    for (auto& c : cells)
        if (c) c->mode = MatchPiece::kVanishing;
    return raiseSoundEvent("AllRenew");
}

bool MiniGame10::vanishRun(int first, int step, int length, bool inTray) {
    // The modes change before the event is raised, so these pieces no longer rest and cannot be
    // counted in a second line.
    for (int i = 0; i < length; ++i) cells[first + i * step]->mode = MatchPiece::kVanishing;
    if (!raiseSoundEvent("ValidCombination")) return false;
    if (inTray && won == 0) complete(true);
    return !finished;
}

bool MiniGame10::resolve(float dt) {
    for (int cell = 0; cell < kCells; ++cell) {
        if (!cells[cell]) continue;
        // This is the middle of the box cellAt tests: 54 = 16 + 38 and 50 = 12 + 38, with 38 half
        // a cell.
        cells[cell]->cellPosition = Vec2{54.0f + 76.0f * (cell % kColumns), 50.0f + 76.0f * (cell / kColumns)};
        cells[cell]->update(dt);
    }
    for (auto& c : cells)
        if (c && c->mode == MatchPiece::kVanished) c.reset();
    // Going from the bottom up lets a whole resting column move down together, as each cell is
    // vacated before the one above is looked at. It also means a piece over a gap is already
    // falling when lines are searched.
    for (int cell = kSelectableCells - 1; cell >= 0; --cell) {
        // Below these four cells lie the tray gaps, which never take a piece.
        if (cell == 32 || cell == 33 || cell == 38 || cell == 39) continue;
        if (isResting(cell) && !cells[cell + 8]) {
            cells[cell + 8] = std::move(cells[cell]);
            cells[cell + 8]->startFallIn();
        }
    }
    for (int c = 0; c < kColumns; ++c) {
        if (cells[c]) continue;
        // The loop runs left to right, so the left neighbour is already there; excluding its kind
        // keeps two pieces dropped in side by side from matching.
        const int32_t excluded = c > 0 && cells[c - 1] ? cells[c - 1]->kind() : -1;
        cells[c] = std::make_unique<MatchPiece>(background ? background->atlas : nullptr, excluded);
        cells[c]->startFallIn();
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c + 2 < kColumns; ++c) {
            const int first = 8 * r + c;
            if (!isResting(first)) continue;
            const int n = runLength(first, 1, kColumns - c);
            if (n >= 3 && !vanishRun(first, 1, n, r == kRows - 1)) return false;
        }
    // Columns come second and see only what the rows left. Where a row and a column of three
    // cross, the row vanishes and the column's other two pieces stay.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r + 2 < kRows; ++r) {
            const int first = 8 * r + c;
            if (!isResting(first)) continue;
            const int n = runLength(first, 8, kRows - r);
            if (n >= 3 && !vanishRun(first, 8, n, false)) return false;
        }
    // Any moving piece or empty playable cell postpones the search for moves, so renewal is
    // considered only on a full, resting board.
    for (int cell = 0; cell < kCells; ++cell)
        if (!isTrayGap(cell) && !isResting(cell)) return true;
    if (!hasPossibleMove()) return renewAll();
    return true;
}

bool MiniGame10::click(int cell) {
    if (!isSelectable(cell)) return true;  // an empty cell or a vanishing piece selects nothing
    // The selection names a cell, not a piece, so it may have been emptied since the first click.
    if (selected < 0 || !isSelectable(selected)) {
        selected = cell;
        return true;
    }
    if (cell == selected) {
        selected = -1;
        return true;
    }
    const int sc = selected % kColumns, sr = selected / kColumns, cc = cell % kColumns, cr = cell / kColumns;
    if (std::abs(sc - cc) + std::abs(sr - cr) != 1) {
        selected = cell;
        return true;
    }
    const int32_t dx = cc - sc, dy = cr - sr;
    std::swap(cells[selected], cells[cell]);
    // Earlier lines were already set vanishing by resolve in this frame, so a line found here
    // comes from the swap.
    const bool line = findRuns();
    if (line) {
        cells[cell]->launch(dx, dy, false);
        cells[selected]->launch(-dx, -dy, false);
    } else {
        // The pieces go back to their own cells first, then each runs towards the other's cell and
        // returns.
        std::swap(cells[selected], cells[cell]);
        cells[cell]->launch(-dx, -dy, true);
        cells[selected]->launch(dx, dy, true);
    }
    selected = -1;
    const ScriptArg made = ScriptArg::Boolean(line);
    return raiseSoundEvent("Move", &made, 1);
}

void MiniGame10::update(float dt) {
    if (!beginFrame(dt)) return;
    if (isRestartClicked() && !renewAll()) return;
    takeBoardOrigin();
    MatchPiece::setBoardOrigin(POINT{originX, originY});
    if (!resolve(dt) || finished) return;

    if (won == 0 && mouse::hasEvent(kMouseLeftDown)) {
        const POINT screen = MiniGameCursorPosition();
        const int cell = cellAt(POINT{screen.x - originX, screen.y - originY});
        // A click outside the selectable rows is not consumed here.
        if (cell >= 0) {
            mouse::consumeEvent(kMouseLeftDown);
            if (!click(cell)) return;
        }
    }
    if (background) {
        background->placeAt(originX, originY);
        background->EffectSprite::update(dt);
        // 168 = 16 + 2 * 76 is the left edge of column 2, the first tray cell.
        tray->placeAt(originX + 168, originY + 391);
        tray->EffectSprite::update(dt);
    }
    updateWon(dt);
}

void MiniGame10::render() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (background) {
        if (device) {
            // Pieces entering row 0 start at y = 50 - 76 = -26, above the board, so drawing is cut
            // to the board's rectangle.
            const zephra::video::DeviceRect board{originX, originY, originX + kBoardWidth, originY + kBoardHeight};
            device->setViewport(&board);
        }
        background->draw();
        for (int cell = 0; cell < kCells; ++cell)
            if (cells[cell]) cells[cell]->render(cell == selected);
        tray->draw();
        if (device) {
            const zephra::video::DeviceRect screen{0, 0, 1024, 768};
            device->setViewport(&screen);
        }
    }
    MiniGame::render();
}

}  // namespace nl
