#pragma once
// The one camera view of a cut-scene: a window with the dialogue line and a skip-all
// button, a step timer that asks the owner scene's script for the next step, speaker
// avatars, and no inventory panel. Without "cut_scene.wnd" or "avatars" the view runs
// without them; unload nulls everything it deletes, the current avatar too.
#include "game/world/location.h"

class CGuiWindow;

namespace nl {

class CutSceneAngle : public Location {
public:
    static constexpr int kAvatarSlots = 4;
    static constexpr float kFirstStepSeconds = 2.0f;

    CutSceneAngle(const char* name, Scene* owner) : Location(name, owner) {}
    ~CutSceneAngle() override { CutSceneAngle::unload(); }

    void onLoad() override;
    void unload() override;
    void start() override;
    void render() override;
    void update(float dt) override;
    bool showsInventoryPanel() override { return false; }

    // A null key does nothing. A key naming a speaker ("viktor" first, then "eric") shows
    // that avatar beside a narrower line.
    void showDialogLine(const char* textKey);
    void hideDialogLine();
    void disableSkipAll();
    // The first avatar whose sprite name occurs inside the key.
    EffectSprite* findAvatar(const char* textKey) const;

    float stepTimer = 0.0f;
    CGuiWindow* window = nullptr;
    EffectSprite* avatars[kAvatarSlots] = {};
    EffectSprite* currentAvatar = nullptr;
};

}  // namespace nl
