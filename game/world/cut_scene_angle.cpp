#include "game/world/cut_scene_angle.h"

#include <cstdio>
#include <cstring>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/platform/mouse.h"
#include "engine/scene3d/camera.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"
#include "game/world/scene.h"

namespace nl {

namespace {

constexpr const char* kWindowFile = "cut_scene.wnd";
constexpr size_t kStepEventNameSize = 64;

const SpriteDesc kAvatarDescs[] = {
    {1, 0, 527, 0.0f, 1.0f, 0, "viktor"},
    {2, 0, 527, 0.0f, 1.0f, 0, "eric"},
};

// Tests for inequality with a value the caller keeps in a local, so the check itself reads nothing
// from a view that the switch may have released.
bool sceneSwitchedSince(uint32_t generation) {
    return GameGlobals::sceneGeneration != generation;
}

// The step event asks for a number back, so it cannot go through RaiseViewEvent; the
// same rule holds: a name that does not fit is reported, not cut and called.
bool askNextStep(const char* sceneName, float* seconds) {
    // The suffix takes 9 characters and the terminator 1, so scene names of up to 54 characters
    // fit; snprintf returns the full length it wanted, which is how a longer one is noticed.
    char event[kStepEventNameSize];
    const int written = std::snprintf(event, sizeof event, "%s_nextStep", sceneName);
    if (written < 0 || static_cast<size_t>(written) >= sizeof event) {
        ReportError("nl::CutSceneAngle::update", "%s_nextStep", sceneName);
        return false;
    }
    return CScriptSystem::CallGetNumber(event, seconds);
}

}  // namespace

void CutSceneAngle::onLoad() {
    // Window and avatars of an earlier load are released first, so a repeated onLoad does not leak
    // them; on a first load the pointers are null and the deletes do nothing.
    delete window;
    window = nullptr;
    if (zephra::filesystem::openFile(kWindowFile)) {
        window = new CGuiWindow(kWindowFile);
        window->setVisible(true);
    }
    for (EffectSprite*& avatar : avatars) {
        DeleteSpriteWithOwnAtlas(avatar);
        avatar = nullptr;
    }
    currentAvatar = nullptr;
    zephra::video::TextureAtlas* atlas = zephra::video::TextureAtlas::load("avatars");
    if (!atlas) return;
    // Each avatar gets an atlas of its own, which is why the loaded one can be deleted right after
    // the loop. Two of the four slots are filled; the others stay null, and the loops over avatars
    // have to allow for that.
    for (int i = 0; i < 2; ++i) avatars[i] = NewSpriteWithOwnAtlas(*atlas, kAvatarDescs[i]);
    delete atlas;
}

void CutSceneAngle::unload() {
    Location::unload();
    // A scene restarted on this view must not draw a freed avatar.
    currentAvatar = nullptr;
    for (EffectSprite*& avatar : avatars) {
        DeleteSpriteWithOwnAtlas(avatar);
        avatar = nullptr;
    }
    delete window;
    window = nullptr;
}

void CutSceneAngle::start() {
    // Has to come before Location::start, which runs update with dt 0: a timer still at 0 would
    // count as expired there and ask for a step at once instead of after two seconds.
    stepTimer = kFirstStepSeconds;
    currentAvatar = nullptr;
    // The location's start: "%s_start" under the view's name, this view's update with dt 0
    // and the settling hover step.
    Location::start();
}

void CutSceneAngle::update(float dt) {
    // Taken before the first script call, so that a switch made by any call below shows as a
    // difference.
    const uint32_t generation = GameGlobals::sceneGeneration;
    stepTimer -= dt;
    if (stepTimer <= 0.0f && owner) {
        // A failed call keeps the timer, so the step is asked for again next frame.
        float next = stepTimer;
        if (askNextStep(owner->name.c_str(), &next)) stepTimer = next;
        if (sceneSwitchedSince(generation)) return;
    }
    bool fired = false;
    if (window) {
        fired = window->update(dt);
        // The button is looked up each frame and the cast gives null for a missing control or one
        // of another type, so a window without it just has no skip-all.
        const auto* skip = dynamic_cast<const CImageBtnCtrl*>(window->findControl("btn_skipall"));
        if (fired && skip && skip->getState() == CImageBtnCtrl::kPressed && owner) {
            RaiseViewEvent("%s_skipAll", owner->name.c_str(), nullptr, 0);
            if (sceneSwitchedSince(generation)) return;
        }
    }
    // A free click ends the current step and is used up here.
    if (!fired && zephra::input::mouse::hasEvent(kMouseLeftDown) && !isInputBlocked()) {
        zephra::input::mouse::consumeEvent(kMouseLeftDown);
        // The next update takes dt from 0, finds the timer expired and asks for the following
        // step; the script is not called from here.
        stepTimer = 0.0f;
    }
    if (currentAvatar) currentAvatar->update(dt);

    updateHiddenObjects(dt);
    updateActiveObjects(dt);
    updateParticles(dt, GlobalCamera);
    updateSprites(dt);
    // Blocked input stops just the click steps; the timer, window, avatar and object animation
    // above keep running.
    if (isInputBlocked()) return;
    handleHiddenObjectClick();
    if (sceneSwitchedSince(generation)) return;
    handleClick();
}

void CutSceneAngle::render() {
    Location::render();
    if (window) window->render();
    if (currentAvatar) currentAvatar->draw();
}

void CutSceneAngle::showDialogLine(const char* textKey) {
    if (!textKey) return;
    currentAvatar = nullptr;
    if (!window) return;
    if (CCtrl* frame = window->findControl("dialog_frame"))
        frame->flags = static_cast<uint8_t>(frame->flags & ~kCtrlHidden);
    auto* text = dynamic_cast<CTextCtrl*>(window->findControl("text"));
    if (text) {
        const char16_t* line = CGameLocalizer::Localize(textKey);
        text->setText(line ? line : u"");
        // The line's box is given on the screen; the window may place the text inside its
        // frame, so it is set as an absolute position, not as one relative to that frame.
        const bool speaker = std::strstr(textKey, "viktor") || std::strstr(textKey, "eric");
        text->setAbsolutePosition(Vec2{speaker ? 0.15039062f : 0.00390625f, 0.8177083f});
        text->w = speaker ? 0.8457031f : 0.9921875f;
        text->h = 0.110677086f;
    }
    if (std::strstr(textKey, "viktor") || std::strstr(textKey, "eric")) currentAvatar = findAvatar(textKey);
    window->update(0.0f);
}

void CutSceneAngle::hideDialogLine() {
    if (!window) return;
    if (CCtrl* frame = window->findControl("dialog_frame")) frame->flags |= kCtrlHidden;
    window->update(0.0f);
}

void CutSceneAngle::disableSkipAll() {
    if (!window) return;
    if (CCtrl* skip = window->findControl("btn_skipall")) skip->flags |= kCtrlHidden | kCtrlDisabled;
}

EffectSprite* CutSceneAngle::findAvatar(const char* textKey) const {
    if (!textKey) return nullptr;
    // Slot order decides when a key contains both names: the descriptor table puts "viktor" in
    // slot 0, so that avatar wins.
    for (EffectSprite* avatar : avatars)
        if (avatar && std::strstr(textKey, avatar->name.c_str())) return avatar;
    return nullptr;
}

}  // namespace nl
