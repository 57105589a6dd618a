/*
 * Runs the shared frame of a mini-game: the window with its buttons, the help fade, the skip
 * countdown, the win sequence and the closing script event. start() looks up the controls and
 * resets the state, then runs a first update; after that beginFrame() does the shared work and
 * tells the derived game whether to go on with its own. A solved board passes through complete()
 * and waits in updateWon() for a click, while closing or skipping goes to finish() at once.
 * finish() releases the effect and overlay, hides the window and reports to the scripts.
 */
#include "content/minigames/mini_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/minigames/mini_game_context.h"
#include "content/minigames/mini_game_win_effect.h"
#include "engine/gui/gui_media.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/platform/mouse.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"

namespace mouse = zephra::input::mouse;
using zephra::video::Sprite;
using zephra::video::TextureAtlas;

namespace nl {

namespace {

template <typename T>
T* findAs(CGuiWindow* window, const char* controlName) {
    return dynamic_cast<T*>(window->findControl(controlName));
}

// A null control is ignored, so callers can pass buttons that the window does not have.
void setFlag(CCtrl* control, uint8_t flag, bool on) {
    if (!control) return;
    if (on) control->flags |= flag;
    else control->flags &= static_cast<uint8_t>(~flag);
}

int32_t pixels(float fraction, float size) {
    return gui::toPixel(fraction * size);
}

}  // namespace

MiniGame::MiniGame(const char* gameName, bool withRestart) : hasRestart(withRestart) {
    // The name goes into the script event names and the description key, so characters past the
    // 31st are lost there too.
    name.assignTruncated(gameName, 31);
}

MiniGame::~MiniGame() = default;

CGuiWindow* MiniGame::sharedWindow() {
    return GameGlobals::miniGameWindow;
}

void MiniGame::start() {
    CGuiWindow* window = sharedWindow();
    if (window) {
        window->setVisible(true);
        window->update(0.0f);
        skipButton = findAs<CImageBtnCtrl>(window, "btn_skip");
        closeButton = findAs<CImageBtnCtrl>(window, "btn_close");
        helpButton = findAs<CImageBtnCtrl>(window, "btn_help");
        restartButton = findAs<CImageBtnCtrl>(window, "btn_restart");
        helpImage = findAs<CImageCtrl>(window, "help");
        descriptionText = findAs<CTextCtrl>(window, "description");
        boardControl = window->findControl("game");
    }
    // Clears the last seen button states, so a press left from an earlier run cannot count as a
    // click.
    skipState = closeState = helpState = restartState = 0;
    finished = false;
    done = false;

    winEffect = std::make_unique<MiniGameWinEffect>(TextureAtlas::load("minigame_win"));

    setFlag(skipButton, kCtrlInputTransparent, false);
    setFlag(helpButton, kCtrlInputTransparent, false);
    // Without a restart the button is hidden, disabled and passed over by input; with one all
    // three flags are cleared.
    const uint8_t restartFlags = kCtrlHidden | kCtrlDisabled | kCtrlInputTransparent;
    setFlag(restartButton, restartFlags, !hasRestart);

    helpTimer = kHelpSeconds;
    won = 0;
    winClickLatch = false;
    skipTimer = MiniGamePlayerDifficulty() == kDifficultyHard ? kSkipSecondsHard : kSkipSeconds;
    skipDuration = skipTimer;

    // The sprite points into the atlas copy, so it goes first, here and in
    // releaseOverlayAndEffect().
    skipOverlay.reset();
    skipOverlayAtlas.reset();
    if (skipButton) {
        const TextureAtlas* source = skipButton->sprite ? skipButton->sprite->atlas : nullptr;
        if (source) skipOverlayAtlas = std::make_unique<TextureAtlas>(*source);
        skipOverlay = std::make_unique<Sprite>(skipOverlayAtlas.get());
        skipOverlay->colour = 0xFFFFFFFFu;
        // Frame 32 exists only in an atlas of at least 33 frames; otherwise the sprite keeps its
        // initial frame.
        if (skipOverlayAtlas && skipOverlayAtlas->frameCount() > 32) skipOverlay->frame = 32;
        const Vec2 at = skipButton->getAbsolutePosition();
        skipOverlay->x = pixels(at.x, kScreenWidth);
        skipOverlay->y = pixels(at.y, kScreenHeight);
        skipOverlay->width = pixels(skipButton->w, kScreenWidth);
        skipOverlay->height = pixels(skipButton->h, kScreenHeight);
    }

    // A virtual call: an overriding update() runs already here, so a derived start() has its board
    // ready before calling this one.
    update(0.0f);
}

void MiniGame::update(float dt) {
    if (CGuiWindow* window = sharedWindow()) window->update(dt);
    if (won == 0 && wasClicked(closeButton, &closeState)) {
        finish();
        if (finished) return;
    }
    if (won == 0 && wasClicked(helpButton, &helpState)) helpTimer = kHelpSeconds;

    helpTimer -= dt;
    if (helpImage && descriptionText) {
        // The fade is kept in the top byte of the image's colour, not in a member. A step of 0.1
        // from alpha 0 gives 25.5, stored as 25, and the next frame goes on from 25 / 255.
        float a = static_cast<float>(helpImage->colour >> 24) / 255.0f;
        if (helpTimer > 0.0f) a = std::min(a + kHelpFadePerSecond * dt, 1.0f);
        else a = std::max(a - kHelpFadePerSecond * dt, 0.0f);
        const float byte = std::trunc(a * 255.0f);
        const uint32_t alpha = byte <= 0.0f ? 0u : byte >= 255.0f ? 255u : static_cast<uint32_t>(byte);
        const uint32_t colour = (helpImage->colour & 0x00FFFFFFu) | (alpha << 24);
        helpImage->setColour(colour);
        descriptionText->colour = colour;
    }
    if (helpTimer > 0.0f && mouse::hasEvent(kMouseLeftDown)) {
        // The click that dismisses the help is consumed, so the game's own code later in the frame
        // does not take it for a move.
        mouse::consumeEvent(kMouseLeftDown);
        helpTimer = 0.0f;
    }
}

// True in the frame the skip button is clicked. The button stays disabled until the timer runs
// out, and a won game no longer counts down.
bool MiniGame::updateSkip(float dt) {
    if (!skipButton || won != 0) return false;
    skipTimer -= dt;
    setFlag(skipButton, kCtrlDisabled, skipTimer > 0.0f);
    if (skipOverlay) skipOverlay->update(dt);
    return wasClicked(skipButton, &skipState);
}

// False means the derived game must end its frame here, because the game was closed or skipped.
// The qualified call keeps an overriding update() from being entered again.
bool MiniGame::beginFrame(float dt) {
    MiniGame::update(dt);
    if (finished) return false;
    if (updateSkip(dt)) {
        if (won == 1) finish();
        else complete(false);
        return false;
    }
    return !finished;
}

// Without a board control the previous origin stays.
void MiniGame::takeBoardOrigin() {
    if (!boardControl) return;
    const Vec2 at = boardControl->getAbsolutePosition();
    // Every game adds its board's own offsets to the origin, so it is held in their reach.
    originX = gui::toPlacePixel(at.x * kScreenWidth);
    originY = gui::toPlacePixel(at.y * kScreenHeight);
}

void MiniGame::updateWon(float dt) {
    if (won != 1) return;
    if (winEffect) winEffect->update(dt);
    // The win needs a fresh press and then a release, in separate calls, so the release that ended
    // the winning move does not close the game.
    if (!winClickLatch) {
        if (mouse::hasEvent(kMouseLeftDown)) {
            mouse::consumeEvent(kMouseLeftDown);
            winClickLatch = true;
        }
        return;
    }
    if (mouse::hasEvent(kMouseLeftUp)) {
        mouse::consumeEvent(kMouseLeftUp);
        finish();
    }
}

void MiniGame::complete(bool solved) {
    // Set for a skip as well as a solution, so the scripts receive true for both; only closing
    // leaves it false.
    done = true;
    if (!solved) {
        finish();
        return;
    }
    won = 1;
    setFlag(skipButton, kCtrlInputTransparent, true);
    setFlag(helpButton, kCtrlInputTransparent, true);
    setFlag(restartButton, kCtrlInputTransparent, true);
    if (CSoundManager* sounds = GameGlobals::soundManager) {
        if (CSound* sound = sounds->GetSound("win.ogg")) {
            SoundPlayParams params;
            params.streamed = sound->streamed;
            sound->PlaySoundA(params);
        }
    }
}

void MiniGame::releaseOverlayAndEffect() {
    skipOverlay.reset();
    skipOverlayAtlas.reset();
    winEffect.reset();
}

void MiniGame::finish() {
    finished = true;
    releaseOverlayAndEffect();
    if (CGuiWindow* window = sharedWindow()) {
        skipButton = nullptr;
        closeButton = nullptr;
        helpButton = nullptr;
        boardControl = nullptr;
        setDescription(u"");
        window->update(0.0f);
        window->setVisible(false);
    }
    // The event comes last, when the window is already hidden and the effects are freed, since
    // scripts may switch the scene. It is named after the view if there is one, else the scene;
    // with neither scene the global function is called.
    const ScriptArg args[2] = {ScriptArg::Boolean(done), ScriptArg::String(name.c_str())};
    if (const char* scene = MiniGameSceneName()) {
        const char* view = MiniGameViewName();
        RaiseViewEvent("%s_miniGameFinish", view ? view : scene, args, 2);
    } else {
        CScriptSystem::Call("miniGameFinish", args, 2);
    }
}

void MiniGame::render() {
    if (CGuiWindow* window = sharedWindow()) window->render();
    // The horizontal scale grows from 0 to 1 as the timer falls: with 15 of 60 seconds left it is
    // 0.75. A positive timer implies a positive duration, so the division is defined.
    if (skipTimer > 0.0f && skipOverlay) skipOverlay->drawScaled(1.0f - skipTimer / skipDuration, 1.0f);
    if (won == 1 && winEffect) winEffect->draw();
}

bool MiniGame::isCursorOnBoard() const {
    const POINT p = MiniGameCursorPosition();
    return p.x >= originX && p.x < originX + kBoardWidth && p.y >= originY && p.y < originY + kBoardHeight;
}

bool MiniGame::wasClicked(CImageBtnCtrl* button, int32_t* lastState) {
    if (!button) return false;
    const int32_t state = static_cast<int32_t>(button->getState());
    // A click is the step from pressed to hover, that is, a release over the button; releasing
    // elsewhere gives another state and no click. Each button needs its own lastState, polled
    // every frame.
    const bool clicked = *lastState == CImageBtnCtrl::kPressed && state == CImageBtnCtrl::kHover;
    *lastState = state;
    return clicked;
}

bool MiniGame::isRestartClicked() {
    if (!hasRestart || !restartButton) return false;
    // Polled before the won test, so the stored state stays current after a win.
    const bool clicked = wasClicked(restartButton, &restartState);
    return clicked && won == 0;
}

void MiniGame::setDescription(const char16_t* text) {
    if (sharedWindow() && descriptionText) descriptionText->setText(text);
}

void MiniGame::showDescription() {
    char key[64];
    // At most 31 characters of name, 12 of suffix and the terminator make 44, which fits the
    // buffer.
    std::snprintf(key, sizeof key, "%s_description", name.c_str());
    setDescription(CGameLocalizer::Localize(key));
}

bool MiniGame::raiseSoundEvent(const char* suffix, const ScriptArg* args, int count) const {
    const char* scene = MiniGameSceneName();
    if (!scene) return true;
    const uint32_t generation = GameGlobals::sceneGeneration;
    RaiseTwoNameEvent("%s_%sSoundEvent%s", scene, name.c_str(), suffix, args, count);
    // False when the scene changed while the scripts ran, so the caller can stop before touching
    // its state; true when there was no scene to notify.
    return GameGlobals::sceneGeneration == generation;
}

}  // namespace nl
