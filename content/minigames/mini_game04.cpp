/*
 * Runs a shooting gauge: one randomly chosen target is lit at a time, a press on it adds to
 * progress, and a change of target takes a little away. update places the sprites first, because
 * the hit test and the aim corners use the positions they then hold. progress decides the solve,
 * while shownProgress follows it slowly and drives only the bar. Pointer and sprites share screen
 * pixels, with the board origin added during placement.
 */
#include "content/minigames/mini_game04.h"

#include <algorithm>
#include <cmath>

#include "content/minigames/board_viewport.h"
#include "content/minigames/game_cursor_flag.h"
#include "content/minigames/mini_game_context.h"
#include "engine/core/random.h"
#include "engine/platform/mouse.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

SpriteDesc desc(uint32_t frame, int32_t x, int32_t y, uint32_t flags = 0, const char* spriteName = nullptr) {
    return SpriteDesc{frame, x, y, 1.0f, 1.0f, flags, spriteName};
}

const SpriteDesc kScreen = desc(0, 77, 31, 0, "screen");
const SpriteDesc kNoise = desc(22, 0, 0, 8, "noise");
const SpriteDesc kFrame = desc(23, 0, 0, 0, "frame");
const SpriteDesc kProgressBar = desc(21, 147, 424, 0, "progressbar");
const SpriteDesc kProgressFill = desc(24, 0, 0, 0, "progressbar2");

// The position is computed afresh from the table entry on each call, so random shakes passed in
// through the origin don't add up over time.
void place(EffectSprite& s, const SpriteDesc& d, int32_t ox, int32_t oy, float dt) {
    s.x = d.x + ox;
    s.y = d.y + oy;
    s.EffectSprite::update(dt);
}

}  // namespace

namespace nl {

// Target i uses atlas frame 2 * i + 1 and its glow the next one. A glow starts up to 13 pixels
// left of and 9 above its target.
const MiniGame04::Target MiniGame04::kTargetTable[kTargets] = {
    {desc(1, 78, 203), desc(2, 78, 196)},    {desc(3, 103, 108), desc(4, 94, 100)},
    {desc(5, 202, 39), desc(6, 195, 33)},    {desc(7, 414, 32), desc(8, 401, 32)},
    {desc(9, 202, 196), desc(10, 194, 189)}, {desc(11, 325, 138), desc(12, 320, 131)},
    {desc(13, 539, 81), desc(14, 533, 75)},  {desc(15, 399, 220), desc(16, 392, 212)},
    {desc(17, 205, 289), desc(18, 202, 282)}, {desc(19, 494, 325), desc(20, 488, 316)},
};

MiniGame04::MiniGame04() : MiniGame("minigame04", false) {}

MiniGame04::~MiniGame04() {
    unload();
}

void MiniGame04::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame04"));
    const TextureAtlas* a = atlas.get();
    screen = std::make_unique<NamedBoardSprite>(a, kScreen);
    noise = std::make_unique<NamedBoardSprite>(a, kNoise);
    frame = std::make_unique<NamedBoardSprite>(a, kFrame);
    progressBar = std::make_unique<NamedBoardSprite>(a, kProgressBar);
    progressFill = std::make_unique<NamedBoardSprite>(a, kProgressFill);
    aimCentre = std::make_unique<NamedBoardSprite>(a, desc(25, 0, 0));
    aimCentre->pivotX = 14;
    aimCentre->pivotY = 16;
    for (uint32_t i = 0; i < 4; ++i) {
        aimCorners[i] = std::make_unique<NamedBoardSprite>(a, desc(26, 0, 0));
        aimCorners[i]->flags = i;  // none, mirrored in x, in y, in both
    }
    for (int i = 0; i < kTargets; ++i) targets[i] = std::make_unique<NamedBoardSprite>(a, kTargetTable[i].target);
    for (int i = 0; i < kTargets; ++i) glows[i] = std::make_unique<NamedBoardSprite>(a, kTargetTable[i].glow);
    originX = originY = 0;
}

void MiniGame04::unload() {
    // Ends a running game before the sprites go. The destructor comes here as well, and a second
    // pass finds only empty pointers.
    if (!finished) finish();
    for (int i = kTargets - 1; i >= 0; --i) glows[i].reset();
    for (int i = kTargets - 1; i >= 0; --i) targets[i].reset();
    for (int i = 3; i >= 0; --i) aimCorners[i].reset();
    aimCentre.reset();
    frame.reset();
    progressFill.reset();
    progressBar.reset();
    noise.reset();
    screen.reset();
}

void MiniGame04::start() {
    progress = shownProgress = 0.0f;
    MiniGame::start();
    showDescription();
    // load makes the sprites together, so screen stands for the whole set here, in update and in
    // render.
    if (!screen) return;
    for (int i = 0; i < kTargets; ++i) {
        targets[i]->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
        glows[i]->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
    }
    // The loop above has put all targets out, so exactly this one is lit. The result is used
    // directly as an index, so it has to stay below kTargets.
    currentTarget = static_cast<uint32_t>(randomInt(kTargets));
    targetTimer = kTargetSeconds;
    targets[currentTarget]->startEffect(EffectSprite::kAppear, false, 0.3f, 0.0f);
    glows[currentTarget]->startEffect(EffectSprite::kAppear, false, 0.3f, 0.0f);
}

bool MiniGame04::cursorOnTarget(POINT cursor) const {
    // Tests the steady target sprite, not its glow, so the glow's shaking doesn't move the area
    // that counts as a hit.
    return targets[currentTarget]->hitTest(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
}

POINT MiniGame04::currentTargetCentre() const {
    const EffectSprite& t = *targets[currentTarget];
    return POINT{t.x + t.width / 2, t.y + t.height / 2};
}

void MiniGame04::updateCursorVisibility() {
    const POINT c = MiniGameCursorPosition();
    // The play area is given in board pixels, so the origin is taken off first. render reads the
    // visibility set here and draws the aim marker only while the game cursor is hidden.
    const int32_t bx = c.x - originX, by = c.y - originY;
    const bool inside =
        bx >= kPlayArea.left && bx <= kPlayArea.right && by >= kPlayArea.top && by <= kPlayArea.bottom;
    SetGameCursorVisible(!inside);
}

void MiniGame04::update(float dt) {
    if (!beginFrame(dt)) return;
    if (!screen) {
        updateWon(dt);
        return;
    }
    takeBoardOrigin();
    const int32_t ox = originX, oy = originY;
    place(*screen, kScreen, ox, oy, dt);
    // With results from 0 to 29, the noise shifts by -15 to 14 pixels on each axis.
    const int32_t sx = randomInt(30) - 15;
    const int32_t sy = randomInt(30) - 15;
    place(*progressBar, kProgressBar, ox, oy, dt);
    // progress may reach 1.02, so the limit of 1 keeps the fill inside its bar. A shown value of
    // 0.09 gives 0.09 * 341 = 30.69, cut to 30 pixels.
    progressFill->width = static_cast<int32_t>(std::min(shownProgress, 1.0f) * kFillWidth);
    progressFill->height = kFillHeight;
    place(*progressFill, desc(24, kProgressBar.x + 4, kProgressBar.y + 4), ox, oy, dt);
    place(*noise, kNoise, ox + sx, oy + sy, dt);
    place(*frame, kFrame, ox, oy, dt);
    for (int i = 0; i < kTargets; ++i) place(*targets[i], kTargetTable[i].target, ox, oy, dt);
    for (int i = 0; i < kTargets; ++i) {
        const int32_t jx = randomInt(6) - 3;
        const int32_t jy = randomInt(6) - 3;
        place(*glows[i], kTargetTable[i].glow, ox + jx, oy + jy, dt);
    }

    // Hits count after the solve as well: the press is taken, so it is no closing click.
    const POINT cursor = MiniGameCursorPosition();
    if (mouse::hasEvent(kMouseLeftDown) && cursorOnTarget(cursor)) {
        // The cap lies above 1 because the change of target that follows takes 0.01: 0.96 + 0.09
        // is held to 1.02, then drops to 1.01 and still counts as solved. A hit is therefore worth
        // 0.08 net, and a run without timeouts needs 13 hits.
        progress = std::min(progress + kHitGain, kProgressCap);
        // An expired timer makes the block below change the target in this same frame, once dt is
        // taken off.
        targetTimer = 0.0f;
        mouse::consumeEvent(kMouseLeftDown);
        // False means the scene was switched, so the rest of the frame is skipped.
        if (!raiseSoundEvent("")) return;
    }
    const float step = kGaugeSpeed * dt;
    // Within one step the shown value is set exactly, which stops it from swinging around the
    // goal. At 0.2 per second, a net gain of 0.08 takes 0.4 s to show.
    if (std::fabs(progress - shownProgress) <= step) shownProgress = progress;
    else shownProgress += progress > shownProgress ? step : -step;

    targetTimer -= dt;
    if (targetTimer < 0.0f) {
        // The old target is put out before currentTarget changes, while the index still points at
        // it.
        targets[currentTarget]->startEffect(EffectSprite::kDisappear, false, 0.2f, 0.0f);
        glows[currentTarget]->startEffect(EffectSprite::kDisappear, false, 0.3f, 0.0f);
        if (won == 0) {
            uint32_t next;
            // Draws again until the number differs, so the same target isn't lit twice in a row;
            // this needs at least two targets.
            do next = static_cast<uint32_t>(randomInt(kTargets));
            while (next == currentTarget);
            currentTarget = next;
            progress = std::max(progress - kChangeCost, 0.0f);
            targetTimer = kTargetSeconds;
            targets[currentTarget]->startEffect(EffectSprite::kAppear, false, 0.3f, 0.0f);
            glows[currentTarget]->startEffect(EffectSprite::kAppear, false, 0.2f, 0.0f);
        } else {
            // After the solve no new target is chosen. The huge time keeps this block from
            // restarting the fade on each frame.
            targetTimer = 10000000.0f;
        }
    }
    // Checked after the drain, so the value compared with 1 already includes the cost of the
    // change.
    if (won == 0 && isSolved()) complete(true);

    aimCentre->x = cursor.x;
    aimCentre->y = cursor.y;
    POINT corners[4];
    // Tested again because a hit or a timeout above may have changed the target. After a hit the
    // corners return to the pointer unless it's also over the new target.
    if (cursorOnTarget(cursor)) {
        const EffectSprite& t = *targets[currentTarget];
        corners[0] = {t.x, t.y};
        // The offsets treat a corner as 18 pixels square, so its outer edge lines up with the
        // target's. Around the free pointer, -19 + 18 leaves it ending one pixel before the
        // pointer, and the opposite corner starts one pixel after.
        corners[1] = {t.x + t.width - 18, t.y};
        corners[2] = {t.x, t.y + t.height - 18};
        corners[3] = {t.x + t.width - 18, t.y + t.height - 18};
    } else {
        corners[0] = {cursor.x - 19, cursor.y - 19};
        corners[1] = {cursor.x + 1, cursor.y - 19};
        corners[2] = {cursor.x - 19, cursor.y + 1};
        corners[3] = {cursor.x + 1, cursor.y + 1};
    }
    for (int i = 0; i < 4; ++i) {
        aimCorners[i]->x = corners[i].x;
        aimCorners[i]->y = corners[i].y;
    }
    updateCursorVisibility();
    updateWon(dt);
}

void MiniGame04::render() {
    if (screen) {
        // The clip object lives only for this block, so it's gone before the base class draws.
        BoardViewport clip(originX, originY);
        screen->draw();
        for (const auto& t : targets) t->draw();
        for (const auto& g : glows) g->draw();
        progressBar->draw();
        progressFill->draw();
        noise->draw();
        if (!IsGameCursorVisible()) {
            aimCentre->draw();
            for (const auto& c : aimCorners) c->draw();
        }
        // Drawn last so that it covers the edges of the shaking noise and of the aim marker.
        frame->draw();
    }
    MiniGame::render();
}

}  // namespace nl
