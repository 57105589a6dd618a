#pragma once
// The cut-scenes between the story scenes: camera views on 3-D actors that their scripts
// play step by step, with dialogue lines in place of the tutorial panel. The last one
// cannot be skipped.
#include <span>

#include "content/story/scene_loading.h"
#include "game/world/scene.h"

namespace nl {

struct CutSceneFiles {
    const char* script;
    std::span<const ActorRow> actors;
    std::span<const char* const> views;
    bool skippable;
};

class CutScene : public Scene {
public:
    // Builds its views, in order, as cut-scene views it owns.
    CutScene(const char* sceneName, const CutSceneFiles& files);

    void load() override;
    // The dialogue line of the key in the current view; the points are not used.
    void showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPoint,
                      const Vec2* arrowDirection) override;
    void hideTutorial() override;

    const CutSceneFiles& files() const { return files_; }

private:
    const CutSceneFiles& files_;
};

class CutScene02 final : public CutScene {
public:
    CutScene02();
};

class CutScene03 final : public CutScene {
public:
    CutScene03();
};

class CutScene04 final : public CutScene {
public:
    CutScene04();
};

class CutScene05 final : public CutScene {
public:
    CutScene05();
};

class CutScene06 final : public CutScene {
public:
    CutScene06();
};

}  // namespace nl
