/*
 * Slides four tokens between five spots by mouse and checks for the winning arrangement. No table
 * records which token stands where: spotOf works it out from the pixel position, and isSpotTaken,
 * freeLinkedSpot, canMove and isSolved build on that. The answer is only meaningful while nothing
 * slides, so update asks allTokensIdle before it offers a move or tests for the solve. Tokens keep
 * board coordinates and add the shared origin when they update, so update sets that origin first.
 */
#include "content/minigames/mini_game15.h"

#include <cstdlib>

#include "content/minigames/mini_game_context.h"
#include "engine/platform/mouse.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

POINT g_tokenOrigin{0, 0};

}  // namespace

// AtlasCopy is the first base, so the copy exists before EffectSprite is given its pointer.
SlideToken::SlideToken(const TextureAtlas* source, const SpriteDesc& desc)
    : AtlasCopy(source), EffectSprite(atlasCopy.get(), desc) {}

void SlideToken::setPosition(POINT point) {
    position = point;
    start = target = Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
    // Elapsed equal to duration makes the token idle at once.
    duration = elapsed = 1.0f;
}

void SlideToken::moveTo(POINT point, float seconds) {
    start = Vec2{static_cast<float>(position.x), static_cast<float>(position.y)};
    target = Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
    // Keeps the duration above zero, because update divides by it.
    duration = seconds > 0.0f ? seconds : 0.01f;
    elapsed = 0.0f;
}

void SlideToken::update(float dt) {
    // The step that passes the end still moves the token, and isIdle turns true in that same call.
    if (elapsed <= duration) {
        elapsed += dt;
        const Vec2 p = Lerp2D(start, target, elapsed / duration);
        position = POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
    }
    x = position.x + g_tokenOrigin.x;
    y = position.y + g_tokenOrigin.y;
    EffectSprite::update(dt);
}

// Takes board coordinates, and the far edges are outside: a token at x 278 is hit from 278 to 362,
// not at 363.
bool SlideToken::hitTest(POINT point) const {
    return position.x <= point.x && point.x < position.x + kHitSize && position.y <= point.y &&
           point.y < position.y + kHitSize;
}

POINT SlideToken::centre() const {
    return POINT{position.x + width / 2, position.y + height / 2};
}

void SlideToken::setBoardOrigin(POINT point) {
    g_tokenOrigin = point;
}

namespace nl {

// The order is top, left, centre, right, bottom. The move rules rely on these indices: 1 and 3 are
// the side spots, 0, 2 and 4 the middle column.
const POINT MiniGame15::kSpotPositions[kSpots] = {{278, 42}, {122, 198}, {278, 198}, {434, 198}, {278, 354}};

MiniGame15::MiniGame15() : MiniGame("minigame15", false) {}

MiniGame15::~MiniGame15() {
    unload();
}

SlideToken* MiniGame15::token(int i) const {
    switch (i) {
    case 0: return tokenA.get();
    case 1: return tokenB.get();
    case 2: return tokenC.get();
    default: return tokenD.get();
    }
}

void MiniGame15::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame15"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    highlight = std::make_unique<BoardSprite>(atlas.get(), 5);
    // The pivot is the middle because update places the highlight at a token's centre.
    highlight->pivotX = highlight->width / 2;
    highlight->pivotY = highlight->height / 2;
    tokenA = std::make_unique<SlideToken>(atlas.get(), BoardSpriteDesc(1));
    tokenB = std::make_unique<SlideToken>(atlas.get(), BoardSpriteDesc(2));
    tokenC = std::make_unique<SlideToken>(atlas.get(), BoardSpriteDesc(3));
    tokenD = std::make_unique<SlideToken>(atlas.get(), BoardSpriteDesc(4));
    originX = originY = 0;
}

void MiniGame15::unload() {
    if (!finished) finish();
    // hovered points at one of the tokens without owning it, so it is cleared before they are
    // destroyed.
    hovered = nullptr;
    tokenD.reset();
    tokenC.reset();
    tokenB.reset();
    tokenA.reset();
    highlight.reset();
    background.reset();
}

void MiniGame15::start() {
    // Spot 4 starts empty, so only the tokens on 1 and 3 can make the first move.
    if (tokenA) {
        tokenA->setPosition(kSpotPositions[3]);
        tokenB->setPosition(kSpotPositions[2]);
        tokenC->setPosition(kSpotPositions[1]);
        tokenD->setPosition(kSpotPositions[0]);
    }
    hovered = nullptr;
    MiniGame::start();
    showDescription();
}

// Allows 5 pixels on each axis: x 283 still counts as 278, 284 does not. The answer 0 means the
// top spot, but also a null token or one between spots.
int MiniGame15::spotOf(const SlideToken* t) const {
    if (!t) return 0;
    for (int s = 0; s < kSpots; ++s)
        if (std::abs(t->position.x - kSpotPositions[s].x) <= kOnSpotPixels &&
            std::abs(t->position.y - kSpotPositions[s].y) <= kOnSpotPixels)
            return s;
    return 0;
}

bool MiniGame15::isSpotTaken(int spot) const {
    for (int i = 0; i < 4; ++i)
        if (token(i) && spotOf(token(i)) == spot) return true;
    return false;
}

// With four resting tokens on five spots there is one free spot at most to find. The answer 0 can
// also mean that none is free, so ask canMove first.
int MiniGame15::freeLinkedSpot(const SlideToken* t) const {
    if (!t) return 0;
    const int from = spotOf(t);
    if (from == 1 || from == 3) {
        for (int s : {0, 2, 4})
            if (!isSpotTaken(s)) return s;
    } else {
        for (int s : {1, 3})
            if (!isSpotTaken(s)) return s;
    }
    return 0;
}

bool MiniGame15::canMove(const SlideToken* t) const {
    if (!t) return false;
    const int from = spotOf(t);
    if (from == 1 || from == 3) return !isSpotTaken(0) || !isSpotTaken(2) || !isSpotTaken(4);
    return !isSpotTaken(1) || !isSpotTaken(3);
}

bool MiniGame15::allTokensIdle() const {
    for (int i = 0; i < 4; ++i)
        if (token(i) && !token(i)->isIdle()) return false;
    return true;
}

bool MiniGame15::isSolved() const {
    return tokenA && spotOf(tokenB.get()) == 0 && spotOf(tokenC.get()) == 1 && spotOf(tokenA.get()) == 3 &&
           spotOf(tokenD.get()) == 4;
}

void MiniGame15::update(float dt) {
    if (!beginFrame(dt)) return;
    if (!tokenA) {
        updateWon(dt);
        return;
    }
    if (boardControl) takeBoardOrigin();
    else originX = originY = 0;
    SlideToken::setBoardOrigin(POINT{originX, originY});
    const POINT cursor = MiniGameCursorPosition();
    const POINT onBoard{cursor.x - originX, cursor.y - originY};

    hovered = nullptr;
    if (allTokensIdle() && won == 0) {
        // The first match in token order wins, and a token without a free joined spot is never
        // highlighted or clickable.
        for (int i = 0; i < 4 && !hovered; ++i)
            if (token(i)->hitTest(onBoard) && canMove(token(i))) hovered = token(i);
    }
    if (hovered) {
        const POINT c = hovered->centre();
        highlight->placeAt(c.x + originX, c.y + originY);
    }
    if (hovered && mouse::hasEvent(kMouseLeftDown)) {
        hovered->moveTo(kSpotPositions[freeLinkedSpot(hovered)], kSlideSeconds);
        // Cleared so that render does not draw the highlight over a token that has just begun to
        // slide.
        hovered = nullptr;
        mouse::consumeEvent(kMouseLeftDown);
        // A false answer ends the frame at once, before any further member is used.
        if (!raiseSoundEvent("")) return;
    }
    background->placeAt(originX, originY);
    background->EffectSprite::update(dt);
    highlight->EffectSprite::update(dt);
    for (int i = 0; i < 4; ++i) token(i)->update(dt);
    // Tested after the tokens have moved, so the solve comes in the same frame in which the last
    // slide ends.
    if (won == 0 && allTokensIdle() && isSolved()) complete(true);
    updateWon(dt);
}

void MiniGame15::render() {
    if (background) {
        background->draw();
        for (int i = 0; i < 4; ++i) token(i)->draw();
        if (hovered) highlight->draw();
    }
    MiniGame::render();
}

}  // namespace nl
