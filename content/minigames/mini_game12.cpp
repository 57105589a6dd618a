/*
 * Runs a painting puzzle: a click on a pot picks up its colour, a click on a region paints it, and
 * the board is solved when each region has its target colour. heldPot and paintRegion carry the
 * state between frames, -1 meaning none, and only one region is painted at a time. update handles
 * dropping first, then pots, then regions, so a click used by a pot does not reach a region behind
 * it. A region's sprite colour is itself the record of progress: isRegionFinished compares it with
 * the table, and the bar and the win test count the matches.
 */
#include "content/minigames/mini_game12.h"

#include <algorithm>

#include "content/minigames/board_viewport.h"
#include "content/minigames/game_cursor_flag.h"
#include "content/minigames/mini_game_context.h"
#include "engine/core/color_math.h"
#include "engine/platform/mouse.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

constexpr int32_t kProgressX = 61, kProgressY = 448;

void show(EffectSprite& s, uint32_t mode, float seconds) {
    s.startEffect(mode, false, seconds, 0.0f);
}

void fadeUnlessAlready(EffectSprite& s, uint32_t mode, float seconds) {
    if (s.effectMode != mode) show(s, mode, seconds);
}

void stand(BoardSprite& s, int32_t x, int32_t y, float dt) {
    s.placeAt(x, y);
    s.EffectSprite::update(dt);
}

bool hits(const EffectSprite& s, POINT p) {
    return s.hitTest(static_cast<float>(p.x), static_cast<float>(p.y));
}

}  // namespace

namespace nl {

// Each row gives the paint colour, the pot's frame and place, then the highlight's frame and
// place, which lies about five pixels up and to the left.
const MiniGame12::Pot MiniGame12::kPotTable[kPots] = {
    {0xFF5D70BE, 21, 222, 349, 26, 217, 344}, {0xFF5CBD67, 22, 403, 361, 27, 397, 355},
    {0xFFCB5244, 23, 370, 362, 28, 365, 357}, {0xFFFFFFFF, 24, 248, 361, 29, 243, 356},
    {0xFFD9BB40, 25, 188, 349, 30, 183, 345},
};

// Each row gives frame, place and target. A target must equal a pot colour bit for bit, or the
// region could not be finished. Row order also sets the order of drawing and of click tests.
const MiniGame12::Region MiniGame12::kRegionTable[kRegions] = {
    {1, 287, 11, 0xFFFFFFFF},   {2, 298, 62, 0xFFCB5244},   {3, 291, 100, 0xFF5D70BE}, {4, 284, 151, 0xFF5CBD67},
    {5, 37, 229, 0xFFFFFFFF},   {6, 29, 269, 0xFF5CBD67},   {7, 34, 303, 0xFF5D70BE},  {8, 36, 345, 0xFFCB5244},
    {9, 75, 373, 0xFFD9BB40},   {10, 135, 221, 0xFFFFFFFF}, {11, 120, 264, 0xFF5D70BE}, {12, 140, 313, 0xFF5CBD67},
    {13, 131, 374, 0xFFD9BB40}, {14, 531, 234, 0xFFFFFFFF}, {15, 462, 265, 0xFF5D70BE}, {16, 452, 309, 0xFF5CBD67},
    {17, 458, 366, 0xFFD9BB40}, {19, 563, 353, 0xFFCB5244}, {18, 504, 298, 0xFFD9BB40},
};

MiniGame12::MiniGame12() : MiniGame("minigame12", false) {}

MiniGame12::~MiniGame12() {
    unload();
}

void MiniGame12::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame12"));
    const TextureAtlas* a = atlas.get();
    background = std::make_unique<BoardSprite>(a, 0);
    heldColour = std::make_unique<BoardSprite>(a, 20);
    progressBar = std::make_unique<BoardSprite>(a, 31);
    progressBar->placeAt(kProgressX, kProgressY);
    for (int i = 0; i < kPots; ++i) {
        pots[i] = std::make_unique<BoardSprite>(a, kPotTable[i].frame);
        highlights[i] = std::make_unique<BoardSprite>(a, kPotTable[i].highlightFrame);
    }
    for (int r = 0; r < kRegions; ++r) {
        regions[r] = std::make_unique<BoardSprite>(a, kRegionTable[r].frame);
        // The overlay uses the region's own frame, so the pulsing preview has exactly the shape
        // that will be painted.
        overlays[r] = std::make_unique<BoardSprite>(a, kRegionTable[r].frame);
    }
    originX = originY = 0;
}

void MiniGame12::unload() {
    if (!finished) finish();
    for (int r = kRegions - 1; r >= 0; --r) {
        overlays[r].reset();
        regions[r].reset();
    }
    for (int i = kPots - 1; i >= 0; --i) {
        highlights[i].reset();
        pots[i].reset();
    }
    progressBar.reset();
    heldColour.reset();
    background.reset();
}

void MiniGame12::start() {
    heldPot = -1;
    progressShown = 0.0f;
    paintRegion = -1;
    paintTimer = 0.0f;
    if (background) {
        for (int r = 0; r < kRegions; ++r) {
            for (BoardSprite* s : {regions[r].get(), overlays[r].get()}) {
                // Colour zero equals no target, so all regions count as unfinished after a start.
                s->colour = 0x00000000;
                s->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
            }
        }
        for (int i = 0; i < kPots; ++i) {
            show(*pots[i], EffectSprite::kAppear, 0.0f);
            show(*highlights[i], EffectSprite::kDisappear, 0.0f);
        }
    }
    MiniGame::start();
    showDescription();
}

// A pot already held is put back first, so changing colour needs no drop in between. The held pot
// itself is not passed in, as updatePots skips it.
bool MiniGame12::takeColour(int pot) {
    if (heldPot >= 0) show(*pots[heldPot], EffectSprite::kAppear, 0.2f);
    heldPot = pot;
    show(*pots[pot], EffectSprite::kDisappear, 0.2f);
    heldColour->colour = kPotTable[pot].colour;
    return raiseSoundEvent("Take");
}

// With nothing held this raises no event and reports true, so it may be called without a check.
bool MiniGame12::dropColour() {
    const bool held = heldPot >= 0;
    if (held) show(*pots[heldPot], EffectSprite::kAppear, 0.2f);
    heldPot = -1;
    return held ? raiseSoundEvent("Drop") : true;
}

bool MiniGame12::isRegionFinished(int r) const {
    return regions[r]->colour == kRegionTable[r].target;
}

int MiniGame12::finishedRegions() const {
    int n = 0;
    for (int r = 0; r < kRegions; ++r)
        if (isRegionFinished(r)) ++n;
    return n;
}

bool MiniGame12::updatePots(POINT cursor, float dt) {
    for (int i = 0; i < kPots; ++i) {
        EffectSprite& glow = *highlights[i];
        // The held pot takes no clicks or hover glow but is still placed below, so it fades out in
        // the right spot.
        if (i != heldPot) {
            if (won != 0) {
                fadeUnlessAlready(glow, EffectSprite::kDisappear, 0.2f);
            } else if (hits(*pots[i], cursor)) {
                if (mouse::hasEvent(kMouseLeftDown)) {
                    mouse::consumeEvent(kMouseLeftDown);
                    // takeColour has already changed heldPot here; false means the scene was
                    // switched and the frame must stop.
                    if (!takeColour(i)) return false;
                    fadeUnlessAlready(glow, EffectSprite::kDisappear, 0.1f);
                } else {
                    fadeUnlessAlready(glow, EffectSprite::kAppear, 0.5f);
                }
            } else {
                fadeUnlessAlready(glow, EffectSprite::kDisappear, 0.2f);
            }
        }
        stand(*pots[i], kPotTable[i].x + originX, kPotTable[i].y + originY, dt);
        stand(*highlights[i], kPotTable[i].highlightX + originX, kPotTable[i].highlightY + originY, dt);
    }
    return true;
}

bool MiniGame12::updateRegions(POINT cursor, float dt) {
    for (int r = 0; r < kRegions; ++r) {
        EffectSprite& region = *regions[r];
        EffectSprite& overlay = *overlays[r];
        // A hidden region is hit all the same.
        if (heldPot >= 0 && paintRegion < 0 && won == 0 && hits(region, cursor)) {
            // A finished region ignores clicks and cannot be spoiled. One with a wrong colour may
            // be painted over, blending from the colour it has.
            if (!isRegionFinished(r)) {
                if (mouse::hasEvent(kMouseLeftDown)) {
                    fadeUnlessAlready(region, EffectSprite::kAppear, 0.5f);
                    paintRegion = r;
                    paintTimer = kPaintSeconds;
                    paintStart = region.colour;
                    // The target is copied, so dropping or changing the held colour during the
                    // blend does not affect the region being painted.
                    paintEnd = kPotTable[heldPot].colour;
                    region.colour = paintEnd;
                    mouse::consumeEvent(kMouseLeftDown);
                    show(overlay, EffectSprite::kDisappear, 0.0f);
                    // The painting state is complete before the event is raised, since false
                    // leaves the loop at once.
                    if (!raiseSoundEvent("Paint")) return false;
                } else if (overlay.effectMode != EffectSprite::kPulse) {
                    // A preview of the paint.
                    overlay.colour = kPotTable[heldPot].colour;
                    overlay.startEffect(EffectSprite::kPulse, true, 1.0f, 0.2f);
                }
            }
        } else {
            show(overlay, EffectSprite::kDisappear, 0.0f);
        }
        // This runs in the pass that took the click too, so the full colour set above gives way to
        // the first step of the blend before anything is drawn.
        if (r == paintRegion) {
            paintTimer -= dt;
            // The blend runs at double speed: after 0.25 s f is 0.5, and after 0.5 s it is 1.
            // paintRegion stays set until the timer falls below zero, and until then no other
            // region can be painted.
            const float f = std::min((kPaintSeconds - paintTimer) * 2.0f, 1.0f);
            // The end colour is assigned directly rather than through ColorLerp, because the
            // finished test needs an exact match and must not depend on rounding.
            region.colour = f >= 1.0f ? paintEnd : ColorLerp(paintStart, paintEnd, f);
            if (paintTimer < 0.0f) paintRegion = -1;
        }
        stand(*regions[r], kRegionTable[r].x + originX, kRegionTable[r].y + originY, dt);
        stand(*overlays[r], kRegionTable[r].x + originX, kRegionTable[r].y + originY, dt);
    }
    return true;
}

void MiniGame12::update(float dt) {
    if (!beginFrame(dt)) return;
    if (!background) {
        updateWon(dt);
        return;
    }
    takeBoardOrigin();
    if (heldPot >= 0 && mouse::hasEvent(kMouseRightDown)) {
        mouse::consumeEvent(kMouseRightDown);
        if (!dropColour()) return;
    }
    const POINT cursor = MiniGameCursorPosition();
    if (!updatePots(cursor, dt) || !updateRegions(cursor, dt)) return;
    stand(*background, originX, originY, dt);
    // The held colour follows the cursor, which is already in screen coordinates, so no origin is
    // added.
    stand(*heldColour, cursor.x, cursor.y, dt);
    stand(*progressBar, kProgressX + originX, kProgressY + originY, dt);

    const float share = static_cast<float>(finishedRegions()) / 19.0f;
    // The bar grows by at most half its length per second and stops at the real share, so from
    // empty to full takes two seconds.
    progressShown = std::min(progressShown + 0.5f * dt, share);
    // All 19 regions are needed: 18 / 19 is about 0.947 and falls short, while 19 / 19 gives 1.
    // The limit below 1 leaves room for float rounding.
    if (won == 0 && share >= 0.98f) {
        complete(true);
        // Solving with a colour in hand puts it back, which also lets the cursor show again below.
        if (!dropColour()) return;
    }
    updateWon(dt);
    // Once the game is finished the cursor flag is left alone.
    if (finished) return;
    const bool onBoard =
        originX <= cursor.x && cursor.x < originX + kBoardWidth && originY <= cursor.y && cursor.y < originY + kBoardHeight;
    // Over the board the held colour is drawn at the cursor's place, so the normal cursor is
    // hidden only there and only while a colour is held.
    SetGameCursorVisible(!(onBoard && heldPot >= 0));
}

void MiniGame12::render() {
    if (background) {
        // clip lives until the end of this block and is gone before MiniGame::render runs, so the
        // order of the two matters.
        BoardViewport clip(originX, originY);
        background->draw();
        for (int r = 0; r < kRegions; ++r) {
            regions[r]->draw();
            overlays[r]->draw();
        }
        for (int i = 0; i < kPots; ++i) {
            pots[i]->draw();
            highlights[i]->draw();
        }
        // The bar is cut to the share shown, its texture with it.
        progressBar->drawScaledEx(0.0f, 0.0f, progressShown, 1.0f);
        // Drawn last so that the colour in hand lies over the regions, pots and bar.
        if (heldPot >= 0) heldColour->draw();
    }
    MiniGame::render();
}

}  // namespace nl
