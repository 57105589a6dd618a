#pragma once
// The first two story scenes, with the tutorial panel that `TutorialShow` and
// `TutorialHide` move, fill and hide. The first one also asks once whether to play the
// tutorial and points at things with a bobbing arrow whose fade the panel follows.
//
// The second scene builds no arrow, and its panel takes its alpha from the missing arrow:
// it stays as transparent as its window file leaves it, while the tutorial calls still
// place, fill and hide it.
#include <cstdint>

#include "content/story/story_scenes.h"
#include "engine/core/vector_math.h"

class CGuiWindow;
struct EffectSprite;

namespace zephra::video {
class TextureAtlas;
}

namespace nl {

// The panel and arrow both tutorial scenes keep; unload deletes them and may run again.
class TutorialScene : public StoryScene {
public:
    using StoryScene::StoryScene;

    void unload() override;
    void showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPoint,
                      const Vec2* arrowDirection) override;
    void hideTutorial() override;

    CGuiWindow* tutorialWindow = nullptr;
    EffectSprite* arrow = nullptr;
    Vec2 arrowPoint{0.0f, 0.0f};

protected:
    // Builds the window of that file, shown.
    void buildWindow(const char* fileName);
    // The arrow's alpha as drawn, 0 without an arrow.
    uint32_t arrowAlpha() const;
    // Moves the arrow along its direction by the bob of the running time.
    void bobArrow(float runningTime, float dt);
    void setPanelColours(uint32_t rgb, bool keepRgb, uint32_t alpha);
    void renderPanel();
    void release();

    zephra::video::TextureAtlas* arrowAtlas = nullptr;
};

class Scene00 final : public TutorialScene {
public:
    static constexpr const char* kQuestAsked = "bQuest00_tutor_mb";
    static constexpr const char* kQuestTutorial = "bQuest00_tutor";

    Scene00();
    ~Scene00() override { Scene00::unload(); }

    void load() override;
    void start(const char* locationName) override { Scene::start(locationName); }
    void render() override;
    void update(float dt) override;
    void showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPoint,
                      const Vec2* arrowDirection) override;

    // Grows with every update of this class, over the whole run.
    static inline float runningTime = 0.0f;

private:
    void buildArrow();
};

class Scene01 final : public TutorialScene {
public:
    Scene01();
    ~Scene01() override { Scene01::unload(); }

    void load() override;
    void render() override;
    void update(float dt) override;

    static inline float runningTime = 0.0f;
};

}  // namespace nl
