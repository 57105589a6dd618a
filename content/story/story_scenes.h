#pragma once
// The story scenes the player plays through. Each names its script, actors, item table,
// views and mini-games; its views and mini-games are made by its constructor, in the order
// the scene keeps them, and everything it shows after the load is driven by its script.
#include <span>

#include "content/story/scene_loading.h"
#include "game/world/scene.h"

namespace nl {

struct StorySceneFiles {
    const char* script;
    std::span<const ActorRow> actors;
    const char* itemTable;
    // The views read by name after the common load (the emitter views read their own).
    std::span<const char* const> viewFiles;
};

class StoryScene : public Scene {
public:
    StoryScene(const char* sceneName, const StorySceneFiles& files) : Scene(sceneName), files_(files) {}
    void load() override;

    const StorySceneFiles& files() const { return files_; }

protected:
    // Script, actors and item table.
    void loadOwnData();
    // The common load, then the view files.
    void loadViews();

private:
    const StorySceneFiles& files_;
};

class Scene02 final : public StoryScene {
public:
    Scene02();
};

class Scene03 final : public StoryScene {
public:
    Scene03();
};

class Scene04 final : public StoryScene {
public:
    Scene04();
};

class Scene05 final : public StoryScene {
public:
    Scene05();
};

class Scene06 final : public StoryScene {
public:
    Scene06();
};

}  // namespace nl
