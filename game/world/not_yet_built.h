#pragma once
// Stand-ins for the scene base and the twelve story scenes until their own work lands: the
// interface the game frame calls, with the least behaviour that lets the frame run. Each
// goes when the real class comes; nothing outside the game application should grow on them.
#include <cstdint>

#include "engine/core/fixed_array.h"
#include "engine/core/fixed_string.h"
#include "engine/core/vector_math.h"

class CActor;
struct EffectSprite;

namespace nl {

class Location;

struct QuestEntry {
    FixedString<32> name;
    uint8_t state = 0;
};

class Scene {
public:
    explicit Scene(const char* sceneName);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    virtual ~Scene();

    virtual void load() {}
    // May run again, or before any load.
    virtual void unload() {}
    // Raises "%s_init", then "%s_start" with the location name when one was given.
    virtual void start(const char* locationName);
    virtual void render() {}
    virtual void update(float) {}

    virtual void startMiniGame(const char*) {}
    virtual void showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPoint,
                              const Vec2* arrowDirection) {
        (void)textKey, (void)panelPoint, (void)arrowPoint, (void)arrowDirection;
    }
    virtual void hideTutorial() {}

    void renderDreamCatcher() {}
    // The dream catcher shows and plays its coming clip once.
    void showDreamCatcher();
    // The open close-up, else the current location.
    Location* currentView() const { return currentCloseUp ? currentCloseUp : currentLocation; }
    void closeCloseUp() { currentCloseUp = nullptr; }

    // The scene keeps its locations and actors; the stand-in leaves their deletion to
    // whoever added them.
    bool addLocation(Location* location);
    bool addActor(CActor* actor);
    Location* findLocation(const char* locationName) const;
    CActor* findActor(const char* actorName) const;
    // Makes the location current and sets dirty; no script runs.
    bool startLocation(const char* locationName);
    // The location becomes the open close-up.
    bool openCloseUp(const char* locationName);
    // No scene fills its documents: every lookup finds none.
    EffectSprite* findOverlayDocument(const char*) const { return nullptr; }

    void registerQuest(const char* questName);
    bool getQuestState(const char* questName) const;
    void setQuestState(const char* questName, bool state);
    void setInputLock(bool flag) { inputLock = flag ? 1 : 0; }
    bool isBusy() const { return inputLock != 0; }

    Location* currentLocation = nullptr;
    Location* currentCloseUp = nullptr;
    uint8_t inputLock = 0;
    FixedString<32> name;
    FixedArray<Location*, 9> locations;
    FixedArray<CActor*, 16> actors;
    CActor* dreamCatcher = nullptr;
    FixedArray<QuestEntry, 64> quests;
    uint8_t dirty = 0;
};

// The story scenes, in the order the game keeps them.
class Scene00 final : public Scene { public: Scene00() : Scene("scene00") {} };
class Scene01 final : public Scene { public: Scene01() : Scene("scene01") {} };
class CutScene02 final : public Scene { public: CutScene02() : Scene("cutscene02") {} };
class Scene02 final : public Scene { public: Scene02() : Scene("scene02") {} };
class CutScene03 final : public Scene { public: CutScene03() : Scene("cutscene03") {} };
class Scene03 final : public Scene { public: Scene03() : Scene("scene03") {} };
class CutScene04 final : public Scene { public: CutScene04() : Scene("cutscene04") {} };
class Scene04 final : public Scene { public: Scene04() : Scene("scene04") {} };
class CutScene05 final : public Scene { public: CutScene05() : Scene("cutscene05") {} };
class Scene05 final : public Scene { public: Scene05() : Scene("scene05") {} };
class Scene06 final : public Scene { public: Scene06() : Scene("scene06") {} };
class CutScene06 final : public Scene { public: CutScene06() : Scene("cutscene06") {} };

}  // namespace nl
