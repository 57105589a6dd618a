/*
 * Plays a number puzzle in which the controls stay tied to their slots and the numbers move
 * between them. A turn permutes the values at once, puts the four controls where their new numbers
 * came from, and lets animateTiles slide them home over the next frames. frameIndex is the slot at
 * the framed block's top left; buttons, clicks, turns and the drawn frame all share it. load has
 * to record the homes before start, since placing, sliding, clicks and the wait before completion
 * are measured against them.
 */
#include "content/minigames/mini_game02.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content/minigames/arrow_turning.h"
#include "content/minigames/mini_game_context.h"
#include "engine/core/random.h"
#include "engine/core/scalar_math.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/platform/mouse.h"

namespace mouse = zephra::input::mouse;

namespace nl {

namespace {

const char* const kButtons[6] = {"up", "right", "down", "left", "rot_cw", "rot_ccw"};
// Slots that can be the top left of a block, with slots numbered 4 * row + column. A block at 3
// would wrap into the next row, and one at 12 would run past the array.
const int kBlocks[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

void setFlag(CCtrl* control, uint8_t flag, bool on) {
    if (!control) return;
    if (on) control->flags |= flag;
    else control->flags &= static_cast<uint8_t>(~flag);
}

}  // namespace

MiniGame02::MiniGame02() : MiniGame("minigame02", true) {}

MiniGame02::~MiniGame02() {
    unload();
}

// Controls are named by slot counted from 1, so slot 0 is "1" and slot 15 is "16". The result can
// be null, and callers have to allow for that.
CCtrl* MiniGame02::tileControl(int slot) const {
    if (!window) return nullptr;
    char controlName[16];
    std::snprintf(controlName, sizeof controlName, "%i", slot + 1);
    return window->findControl(controlName);
}

CImageBtnCtrl* MiniGame02::button(const char* buttonName) const {
    return window ? dynamic_cast<CImageBtnCtrl*>(window->findControl(buttonName)) : nullptr;
}

bool MiniGame02::isPressed(const char* buttonName) const {
    CImageBtnCtrl* b = button(buttonName);
    return b && b->getState() == CImageBtnCtrl::kPressed;
}

void MiniGame02::load() {
    window = OpenOwnWindow("minigame02.wnd");
    // Homes are read while the controls still stand where the window put them; later a control may
    // be in the middle of a slide.
    for (int i = 0; i < kSlots; ++i)
        if (CCtrl* c = tileControl(i)) tiles[i].home = c->getAbsolutePosition();
    originX = originY = 0;
}

void MiniGame02::unload() {
    if (!finished) finish();
    window.reset();
}

bool MiniGame02::isSolved() const {
    for (int i = 0; i < kSlots; ++i)
        if (tiles[i].value != i + 1) return false;
    return true;
}

// index has to be one of kBlocks. With 1 2 over 5 6, clockwise gives 5 1 over 6 2 and the other
// way gives 2 6 over 1 5. The four values are copied first because the references overwrite each
// other's sources.
void MiniGame02::rotateBlock(int index, bool clockwise) {
    int32_t& p = tiles[index].value;
    int32_t& q = tiles[index + 1].value;
    int32_t& r = tiles[index + 4].value;
    int32_t& s = tiles[index + 5].value;
    const int32_t P = p, Q = q, R = r, S = s;
    if (clockwise) p = R, q = P, s = Q, r = S;
    else p = Q, q = S, r = P, s = R;
}

void MiniGame02::placeTurnedTiles(int index, bool clockwise) {
    // Each control starts at the home of the slot its new number came from.
    const int from[4][2] = {{index + 4, index + 1}, {index, index + 5}, {index + 1, index + 4}, {index + 5, index}};
    // Runs clockwise from the top left, matching the rows of the table above. For a clockwise turn
    // at index 0, slot 0 now holds slot 4's number, so control "1" starts at slot 4's home and
    // slides up.
    const int slots[4] = {index, index + 1, index + 5, index + 4};
    for (int k = 0; k < 4; ++k)
        if (CCtrl* c = tileControl(slots[k])) c->setAbsolutePosition(tiles[from[k][clockwise ? 0 : 1]].home);
}

void MiniGame02::snapTiles() {
    for (int i = 0; i < kSlots; ++i)
        if (CCtrl* c = tileControl(i)) c->setAbsolutePosition(tiles[i].home);
}

void MiniGame02::showTileNumbers() {
    for (int i = 0; i < kSlots; ++i) {
        CTextCtrl* text = dynamic_cast<CTextCtrl*>(tileControl(i));
        if (!text) continue;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%i", static_cast<int>(tiles[i].value));
        char16_t wide[16] = {};
        // Decimal digits are ASCII, so widening each char gives valid UTF-16. The zeroed array and
        // the limit of 15 leave room for the terminator.
        for (size_t k = 0; digits[k] && k < 15; ++k) wide[k] = static_cast<char16_t>(digits[k]);
        text->setText(wide);
    }
}

void MiniGame02::animateTiles(float dt) {
    for (int i = 0; i < kSlots; ++i) {
        CCtrl* c = tileControl(i);
        if (!c) continue;
        const Vec2 p = c->getAbsolutePosition();
        const Vec2 d{tiles[i].home.x - p.x, tiles[i].home.y - p.y};
        const float n = FastSqrt(d.x * d.x + d.y * d.y);
        // Speed is one screen fraction per second, so a step is dt long. A tile 0.05 away with dt
        // 0.02 takes two steps and then lands exactly on its home. The division is reached only
        // with a distance above dt, so it can't be by zero.
        if (n > dt) {
            const float k = 1.0f / FastSqrt(d.x * d.x + d.y * d.y) * dt;
            c->setAbsolutePosition(Vec2{p.x + d.x * k, p.y + d.y * k});
        } else {
            c->setAbsolutePosition(tiles[i].home);
        }
    }
}

bool MiniGame02::isAnyTileMoving() const {
    for (int i = 0; i < kSlots; ++i) {
        const CCtrl* c = tileControl(i);
        if (!c) continue;
        const Vec2 p = c->getAbsolutePosition();
        // The tolerance is one float epsilon, far less than a pixel, so this relies on
        // animateTiles ending each slide exactly at home.
        if (std::fabs(p.x - tiles[i].home.x) > kAtHome || std::fabs(p.y - tiles[i].home.y) > kAtHome) return true;
    }
    return false;
}

void MiniGame02::updateFrame() {
    // Disables the arrows that would push the block off the grid: the top row is 0 to 2, the
    // bottom row 8 to 10, and the columns run from 0 to 2.
    setFlag(button("up"), kCtrlDisabled, frameIndex <= 3);
    setFlag(button("down"), kCtrlDisabled, frameIndex >= 8 && frameIndex <= 11);
    setFlag(button("left"), kCtrlDisabled, frameIndex % 4 == 0);
    setFlag(button("right"), kCtrlDisabled, frameIndex % 4 == 2);
    if (CCtrl* f = window ? window->findControl("frame") : nullptr) {
        const Vec2 h = tiles[frameIndex].home;
        // The offsets equal 4/1024 and 8/768, which sets the frame slightly up and left of the
        // tile's home.
        f->setAbsolutePosition(Vec2{h.x - 0.00390625f, h.y - 0.010416667f});
    }
}

void MiniGame02::pulseFrame(float dt) {
    pulseTime += dt;
    // The sine swings alpha between 159 - 48 = 111 and 159 + 48 = 207; the shift below puts it in
    // the top byte over white.
    const int a = std::clamp(static_cast<int>(Sin(pulseTime * 4.0f) * 48.0f + 159.0f), 0, 255);
    if (CImageCtrl* f = window ? dynamic_cast<CImageCtrl*>(window->findControl("frame")) : nullptr)
        f->setColour((static_cast<uint32_t>(a) << 24) | 0x00FFFFFFu);
}

void MiniGame02::setButtonsInteractive(bool interactive) {
    // Uses another flag than the edge rule in updateFrame, so switching input on or off doesn't
    // lose which arrows are disabled.
    for (const char* b : kButtons) setFlag(button(b), kCtrlInputTransparent, !interactive);
}

void MiniGame02::restoreDeal() {
    // The frame keeps its place; only the numbers go back, and snapTiles ends any slide in
    // progress.
    for (TileSlot& t : tiles) t.value = t.dealtValue;
    snapTiles();
    showTileNumbers();
}

void MiniGame02::deal() {
    // Starting from the solved order and applying only legal turns means the deal can always be
    // solved by undoing them. Each pass turns all nine blocks once, and a pass that happens to end
    // solved is followed by another.
    for (int i = 0; i < kSlots; ++i) tiles[i].value = i + 1;
    do {
        for (int block : kBlocks) rotateBlock(block, randomFloat() > 0.5f);
    } while (isSolved());
    for (TileSlot& t : tiles) t.dealtValue = t.value;
}

void MiniGame02::start() {
    // The board is set up before the base start, so nothing that start triggers sees the numbers
    // of an earlier run.
    deal();
    frameIndex = 0;
    pulseTime = 0.0f;
    updateFrame();
    setButtonsInteractive(true);
    snapTiles();
    showTileNumbers();
    MiniGame::start();
    showDescription();
}

void MiniGame02::finish() {
    MiniGame::finish();
}

void MiniGame02::complete(bool solved) {
    setButtonsInteractive(false);
    MiniGame::complete(solved);
}

bool MiniGame02::selectByClick() {
    if (!mouse::hasEvent(kMouseLeftUp)) return true;
    const POINT p = MiniGameCursorPosition();
    const Vec2 f{p.x / kScreenWidth, p.y / kScreenHeight};
    const Vec2 first = tiles[0].home, last = tiles[15].home;
    // Takes the area from the first tile's home up to, but not including, the last one's. That
    // spans three steps each way, one for each possible block position, and makes both divisors
    // below positive.
    if (!(first.x <= f.x && f.x < last.x && first.y <= f.y && f.y < last.y)) return true;
    // Halfway across gives 3 * 0.5 = 1.5, so column 1; with row 1 as well, the index is 4 * 1 + 1
    // = 5.
    const int column = std::clamp(static_cast<int>(3.0f * (f.x - first.x) / (last.x - first.x)), 0, 2);
    const int row = std::clamp(static_cast<int>(3.0f * (f.y - first.y) / (last.y - first.y)), 0, 2);
    const int index = 4 * row + column;
    const bool moved = index != frameIndex;
    frameIndex = index;
    updateFrame();
    if (moved) {
        const ScriptArg arg = ScriptArg::Boolean(true);
        return raiseSoundEvent("", &arg, 1);
    }
    return true;
}

void MiniGame02::update(float dt) {
    if (!beginFrame(dt)) return;
    if (isRestartClicked()) restoreDeal();
    FollowBoard(window.get(), boardControl);
    animateTiles(dt);
    pulseFrame(dt);

    // The window is updated after the solve too; only the button handling depends on won.
    if (window && window->update(dt) && won == 0) {
        bool moved = false, turned = false;
        // Up and down test the row here. Left and right don't test the column edge, where
        // updateFrame has disabled the arrow.
        if (isPressed("up") && frameIndex > 3) frameIndex -= 4, moved = true;
        if (isPressed("right") && frameIndex < 10) frameIndex += 1, moved = true;
        if (isPressed("down") && frameIndex < 8) frameIndex += 4, moved = true;
        if (isPressed("left") && frameIndex != 0) frameIndex -= 1, moved = true;
        for (bool clockwise : {true, false}) {
            if (!isPressed(clockwise ? "rot_cw" : "rot_ccw")) continue;
            rotateBlock(frameIndex, clockwise);
            placeTurnedTiles(frameIndex, clockwise);
            showTileNumbers();
            turned = true;
        }
        if (moved || turned) {
            // True tells the scripts that the frame moved, false that tiles were only turned.
            const ScriptArg arg = ScriptArg::Boolean(moved);
            if (!raiseSoundEvent("", &arg, 1)) return;
        }
        updateFrame();
    }
    if (won == 0 && !selectByClick()) return;
    // A turn made in this frame has just put its controls away from home, so completion waits
    // until the slide has ended.
    if (won == 0 && !isAnyTileMoving() && isSolved()) complete(true);
    updateWon(dt);
}

void MiniGame02::render() {
    if (window) window->render();
    MiniGame::render();
}

}  // namespace nl
