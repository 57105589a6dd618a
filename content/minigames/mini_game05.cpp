/*
 * Advances a small state machine from update(): button presses move it from kIdle to kListen and
 * from kWait to kReplay, while the countdown in stateTimer makes the other two moves.
 * refreshButton() turns the current state into the button's look, after a change and again on each
 * update. The pieces sit relative to a file-wide origin that must be written before they update,
 * whereas the lamps are placed straight from the stored origin. The window, sprites and button
 * pointer are null outside load() and unload(), so the methods test them before use.
 */
#include "content/minigames/mini_game05.h"

#include <cstdio>

#include "content/minigames/board_viewport.h"
#include "engine/core/random.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"

using zephra::video::TextureAtlas;

namespace {

// Shared by all pieces, so one write moves the whole row; a piece picks up the new origin at its
// next update.
int32_t g_pieceOriginX = 0, g_pieceOriginY = 0;

const float kPieceX[nl::MiniGame05::kPieces] = {48, 107, 165, 223, 281, 339};
constexpr float kUpperY = 235, kLowerY = 319;

}  // namespace

// AtlasCopy comes first in the base list, so atlasCopy is already built when EffectSprite takes
// its pointer. In the initialisers x is the parameter, not the sprite's own coordinate.
TunePiece::TunePiece(const TextureAtlas* source, float x, float upper, float lower)
    : AtlasCopy(source), EffectSprite(atlasCopy.get(), BoardSpriteDesc(3)), positionX(x), positionY(lower),
      upperX(x), upperY(upper), lowerX(x), lowerY(lower) {
    pivotX = 11;
    pivotY = 15;
}

// The float position is cut to whole pixels before the origin is added: 107 on a board at 20 gives
// x = 127.
void TunePiece::update(float dt) {
    x = static_cast<int32_t>(positionX) + g_pieceOriginX;
    y = static_cast<int32_t>(positionY) + g_pieceOriginY;
    EffectSprite::update(dt);
}

void TunePiece::setBoardOrigin(int32_t x, int32_t y) {
    g_pieceOriginX = x;
    g_pieceOriginY = y;
}

namespace nl {

MiniGame05::MiniGame05() : MiniGame("minigame05", false) {}

MiniGame05::~MiniGame05() {
    unload();
}

void MiniGame05::load() {
    window = std::make_unique<CGuiWindow>("minigame05.wnd");
    window->setVisible(true);
    window->update(0.0f);
    actionButton = dynamic_cast<CImageBtnCtrl*>(window->findControl("action"));
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame05"));
    // The atlas is destroyed when load() returns, which is why a piece gives its sprite base
    // atlasCopy and not this pointer.
    for (int i = 0; i < kPieces; ++i) pieces[i] = std::make_unique<TunePiece>(atlas.get(), kPieceX[i], kUpperY, kLowerY);
    for (auto& lamp : roundLamps) lamp = std::make_unique<BoardSprite>(atlas.get(), 1);
    originX = originY = 0;
    storedOriginX = storedOriginY = 0;
    // Placed for the first origin too, or a board at (0, 0) would leave them in the corner.
    placeLamps();
    // The file-wide origin outlives a game object, so it is reset together with the stored one;
    // update() rewrites it only when the two origins differ.
    TunePiece::setBoardOrigin(0, 0);
}

void MiniGame05::unload() {
    if (!finished) finish();
    for (int i = kRounds - 1; i >= 0; --i) roundLamps[i].reset();
    for (int i = kPieces - 1; i >= 0; --i) pieces[i].reset();
    // A borrowed pointer, cleared before the window it was found in goes away.
    actionButton = nullptr;
    window.reset();
}

void MiniGame05::placeLamps() {
    for (int i = 0; i < kRounds; ++i)
        if (roundLamps[i]) roundLamps[i]->placeAt(storedOriginX + 448 + 45 * i, storedOriginY + 121);
}

// File names count from 1, so round 0 plays "1_0.ogg". With no sound manager or no such sound
// nothing is heard, but the rounds still advance, because they follow stateTimer and not the
// sound.
void MiniGame05::playTune() const {
    CSoundManager* sounds = GameGlobals::soundManager;
    if (!sounds) return;
    char file[32];
    std::snprintf(file, sizeof file, "%i_0.ogg", static_cast<int>(round + 1));
    if (CSound* tune = sounds->GetSound(file)) tune->Play(false, 1.0f, 0.0f, 0.0f);
}

void MiniGame05::refreshButton() {
    if (!actionButton) return;
    if (won == 0) {
        actionButton->flags &= static_cast<uint8_t>(~kCtrlInputTransparent);
        // Holds the button in its pressed look while the tune plays.
        if (state == kListen || state == kReplay) actionButton->clickTimer = 0.01f;
    } else {
        actionButton->flags |= kCtrlInputTransparent;
    }
}

void MiniGame05::setState(uint32_t s) {
    switch (s) {
    case kIdle:
        if (window) window->update(kSpendPress);
        // Lamps below the round count light up and the rest go out: with round = 2, lamps 0 and 1
        // are lit.
        for (uint32_t i = 0; i < kRounds; ++i)
            if (roundLamps[i])
                roundLamps[i]->startEffect(i < round ? EffectSprite::kAppear : EffectSprite::kDisappear, false, 0.0f,
                                           0.0f);
        break;
    case kListen:
        playTune();
        for (auto& v : tuneValues) v = static_cast<uint32_t>(randomInt(4) + 1);
        stateTimer = kTuneSeconds;
        break;
    case kWait:
        if (window) window->update(kSpendPress);
        break;
    case kReplay:
        playTune();
        stateTimer = kTuneSeconds;
        break;
    default: break;
    }
    // Stored before the refresh, which reads state to decide on the pressed look.
    state = s;
    refreshButton();
}

void MiniGame05::start() {
    // Must be zero before setState(kIdle), which sets the lamps from it.
    round = 0;
    stateTimer = 0.0f;
    setState(kIdle);
    for (auto& v : tuneValues) v = 0;
    MiniGame::start();
    showDescription();
}

void MiniGame05::update(float dt) {
    takeBoardOrigin();
    if (originX != storedOriginX || originY != storedOriginY) {
        storedOriginX = originX;
        storedOriginY = originY;
        TunePiece::setBoardOrigin(originX, originY);
        placeLamps();
    }
    refreshButton();
    if (window) {
        if (won == 0) {
            // Runs on below zero in kIdle and kWait too, which does no harm: it is tested only in
            // the two playing states, and both set it afresh on entry.
            stateTimer -= dt;
            if (state == kListen && stateTimer <= 0.0f) {
                window->update(kSpendPress);
                state = kWait;
                refreshButton();
            } else if (state == kReplay && stateTimer <= 0.0f) {
                ++round;
                setState(kIdle);
            }
            if (window->update(dt)) {
                // A press reported during kListen or kReplay matches neither branch and is
                // dropped.
                if (state == kIdle) {
                    setState(kListen);
                } else if (state == kWait) {
                    playTune();
                    stateTimer = kTuneSeconds;
                    state = kReplay;
                    refreshButton();
                }
            }
        } else {
            window->update(dt);
        }
    }
    for (auto& p : pieces)
        if (p) p->update(dt);
    for (auto& lamp : roundLamps)
        if (lamp) lamp->EffectSprite::update(dt);
    if (!beginFrame(dt)) return;
    // Three finished replays take round from 0 to 3, the first value above 2.
    if (won == 0 && isSolved()) complete(true);
    updateWon(dt);
}

void MiniGame05::render() {
    {
        // The inner block ends the viewport object's life before the base class renders.
        BoardViewport clip(originX, originY);
        if (window) window->render();
        for (const auto& p : pieces)
            if (p) p->draw();
        for (const auto& lamp : roundLamps)
            if (lamp) lamp->draw();
    }
    MiniGame::render();
}

}  // namespace nl
