/*
 * Runs a memory game in which the cards' face-up flags decide what can be chosen and when the
 * board is solved. start deals and opens the preview; once its timer has run out, clicks choose
 * two cards, which firstCard and secondCard hold until a one-second wait compares them. This logic
 * runs before the cards advance their flips, so a turn starts moving in the same update. A sound
 * event can switch the scene, so the steps hand a false result up and update stops at once.
 */
#include "content/minigames/mini_game08.h"

#include "content/minigames/mini_game_context.h"
#include "engine/core/random.h"
#include "engine/platform/mouse.h"
#include "engine/video/texture_atlas.h"

namespace mouse = zephra::input::mouse;
using zephra::video::TextureAtlas;

namespace {

// With the pivot in the middle, a flip narrows the card towards its centre line and not towards
// one edge.
void centrePivot(EffectSprite& s) {
    s.pivotX = s.width / 2;
    s.pivotY = s.height / 2;
}

}  // namespace

MemoryCard::MemoryCard(const TextureAtlas* source, uint32_t pictureFrame, uint32_t backFrame)
    : face(source, pictureFrame), back(source, backFrame) {
    centrePivot(face);
    centrePivot(back);
}

// The flag changes at once, so the click test and the solve check see the new side immediately,
// while draw keeps the old one for the first half of the flip.
void MemoryCard::setFaceUp(bool up) {
    faceUp = up ? 1 : 0;
    flipTimer = kFlipSeconds;
}

void MemoryCard::hide() {
    face.startEffect(EffectSprite::kDisappear, false, 0.5f, 0.0f);
    back.startEffect(EffectSprite::kDisappear, false, 0.5f, 0.0f);
}

void MemoryCard::reset() {
    faceUp = 0;
    flipTimer = 0.0f;
    // A game closed in the middle of a flip leaves the card narrowed; with no flip running
    // nothing would widen it again before the next preview turns the cards.
    face.scaleX = back.scaleX = 1.0f;
    face.startEffect(EffectSprite::kAppear, false, 0.0f, 0.0f);
    back.startEffect(EffectSprite::kAppear, false, 0.0f, 0.0f);
}

void MemoryCard::update(int32_t originX, int32_t originY, float dt) {
    if (flipTimer > 0.0f) {
        flipTimer -= dt;
        const float t = flipTimer;
        // The width falls from 1 to 0 and grows back: 0.225 s left gives 0.5, 0.15 s gives 0 and
        // 0.075 s gives 0.5 again. The sides swap at width 0, where the change is not seen. A
        // timer that overshoots zero gives exactly full width.
        const float scale = t <= 0.0f ? 1.0f : t > kHalfFlip ? t / kHalfFlip - 1.0f : 1.0f - t / kHalfFlip;
        face.scaleX = back.scaleX = scale;
    }
    face.placeAt(originX + homeX, originY + homeY);
    back.placeAt(originX + homeX, originY + homeY);
    face.EffectSprite::update(dt);
    back.EffectSprite::update(dt);
}

void MemoryCard::draw() const {
    // In the first half of a flip the card still shows the side it turns away from.
    const bool showFace = flipTimer > kHalfFlip ? !faceUp : faceUp;
    if (showFace) face.draw();
    else back.draw();
}

namespace nl {

MiniGame08::MiniGame08() : MiniGame("minigame08", false) {}

MiniGame08::~MiniGame08() {
    unload();
}

void MiniGame08::load() {
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame08"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    for (int k = 0; k < kCards / 2; ++k) {
        // Neighbours 2k and 2k + 1 share a picture frame from 1 to 16, and updatePair later
        // compares those frame numbers; frame 17 is the common back.
        cards[2 * k] = std::make_unique<MemoryCard>(atlas.get(), k + 1, 17);
        cards[2 * k + 1] = std::make_unique<MemoryCard>(atlas.get(), k + 1, 17);
    }
    originX = originY = 0;
}

void MiniGame08::unload() {
    if (!finished) finish();
    // These point into cards without owning anything, so they are cleared before the cards are
    // freed.
    firstCard = secondCard = nullptr;
    for (int i = kCards - 1; i >= 0; --i) cards[i].reset();
    background.reset();
}

void MiniGame08::deal() {
    bool taken[kCards] = {};
    for (auto& card : cards) {
        int slot = -1;
        for (int draw = 0; draw < 5 && slot < 0; ++draw) {
            const int s = randomInt(kCards);
            if (!taken[s]) slot = s;
        }
        // This search always ends: 32 cards share 32 slots, so a free one is left for each card.
        for (int s = 0; slot < 0; ++s)
            if (!taken[s]) slot = s;
        taken[slot] = true;
        if (!card) continue;
        // Slot 13 is column 5 of row 1: x = 5 x 73 + 64 = 429 and y = 95 + 94 = 189.
        card->homeX = (slot % 8) * 73 + 64;
        card->homeY = (slot / 8) * 95 + 94;
        card->reset();
    }
}

void MiniGame08::start() {
    previewTimer = kPreviewSeconds;
    MiniGame::start();
    showDescription();
    deal();
    firstCard = secondCard = nullptr;
    pairTimer = 0.0f;
}

bool MiniGame08::allFaceUp() const {
    if (!cards[0]) return false;
    for (const auto& c : cards)
        if (!c->faceUp) return false;
    return true;
}

bool MiniGame08::updatePreview(float dt) {
    const float before = previewTimer;
    previewTimer -= dt;
    // Comparing the timer before and after the step turns the cards up once, 4.5 s into the
    // preview, even when no frame hits 2.5 exactly. A very long frame can cross both limits; the
    // cards then turn up and down in one call and end face down.
    if (before >= kPreviewFaceUp && previewTimer < kPreviewFaceUp) {
        for (auto& c : cards) c->setFaceUp(true);
        if (!raiseSoundEvent("Rotate")) return false;
    }
    if (previewTimer < kPreviewFaceUp && mouse::hasEvent(kMouseLeftDown)) {
        // Consumed because updatePlay runs in the same update once the timer is negative, and
        // would otherwise choose a card with this click.
        mouse::consumeEvent(kMouseLeftDown);
        previewTimer = -1.0f;
    }
    if (previewTimer <= 0.0f) {
        for (auto& c : cards) c->setFaceUp(false);
        if (!raiseSoundEvent("Rotate")) return false;
    }
    return true;
}

bool MiniGame08::updatePlay() {
    if (!mouse::hasEvent(kMouseLeftDown)) return true;
    mouse::consumeEvent(kMouseLeftDown);
    const POINT cursor = MiniGameCursorPosition();
    for (auto& c : cards) {
        if (c->faceUp || !c->face.hitTest(static_cast<float>(cursor.x), static_cast<float>(cursor.y))) continue;
        // Raised before the card or the choice changes, since after a false result the card may no
        // longer exist.
        if (!raiseSoundEvent("Rotate")) return false;
        if (!firstCard) firstCard = c.get();
        else if (!secondCard) secondCard = c.get();
        else continue;  // two are up already: the click only sounds
        c->setFaceUp(true);
        break;
    }
    return true;
}

bool MiniGame08::updatePair(float dt) {
    if (!firstCard || !secondCard) {
        pairTimer = 0.0f;
        return true;
    }
    pairTimer += dt;
    if (pairTimer < kPairSeconds) return true;
    MemoryCard* a = firstCard;
    MemoryCard* b = secondCard;
    // Cleared before the events, after which the game may be gone. An update chooses at most one
    // card, so the next call finds the pair incomplete and sets pairTimer back to zero.
    firstCard = secondCard = nullptr;
    if (a->face.frame == b->face.frame) {
        a->hide();
        b->hide();
        return raiseSoundEvent("Hide");
    }
    a->setFaceUp(false);
    b->setFaceUp(false);
    return raiseSoundEvent("Rotate");
}

void MiniGame08::update(float dt) {
    if (!beginFrame(dt)) return;
    if (!cards[0]) {
        updateWon(dt);
        return;
    }
    if (previewTimer > 0.0f && !updatePreview(dt)) return;
    takeBoardOrigin();
    if (won == 0 && previewTimer <= 0.0f && !updatePlay()) return;
    if (!updatePair(dt)) return;
    for (auto& c : cards) c->update(originX, originY, dt);
    background->placeAt(originX, originY);
    background->EffectSprite::update(dt);
    // Two cards at most are open unmatched, so when all are up the last two must be a pair.
    // updatePair does not depend on won and can still hide them after their second has passed.
    if (previewTimer <= 0.0f && won == 0 && allFaceUp()) complete(true);
    updateWon(dt);
}

void MiniGame08::render() {
    if (background) {
        background->draw();
        for (const auto& c : cards) c->draw();
    }
    MiniGame::render();
}

}  // namespace nl
