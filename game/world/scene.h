#pragma once
// A unit of play the game switches between: each story scene and cut-scene derives from
// it, is constructed once with its locations and mini-games (which it owns for the whole
// run) and is loaded, started and unloaded as the story moves on. Unload may run again,
// or before any load, and nulls everything it deletes. Script events raised here may
// switch the scene under the caller: every loop that raises one stops when
// `GameGlobals::sceneGeneration` moves.
#include <cstdint>

#include "engine/core/fixed_array.h"
#include "engine/core/fixed_string.h"
#include "engine/core/vector_math.h"

class CActor;
struct EffectSprite;

namespace nl {

class Location;
class MiniGame;

struct QuestEntry {
    FixedString<32> name;
    uint8_t state = 0;
};

class Scene {
public:
    static constexpr int kMaxMiniGames = 8;
    static constexpr int kMaxActors = 16;
    static constexpr int kMaxLocations = 9;
    static constexpr int kMaxOverlayDocuments = 4;
    static constexpr int kMaxQuests = 64;
    // The profile keeps one mask per location for this many locations only.
    static constexpr int kFoundMaskCount = 8;
    static constexpr int kMaxFoundBits = 30;

    explicit Scene(const char* sceneName);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual ~Scene();
    // Each scene reads its script, actors, item tables and location files here and calls
    // loadCommon between the first three and the locations.
    virtual void load() {}
    virtual void unload();
    // Raises "%s_init", then "%s_start" (with the location name when given one). The
    // current location stays as it was: the scripts choose it.
    virtual void start(const char* locationName);
    virtual void startMiniGame(const char* gameName);
    virtual void render();
    virtual void update(float dt);
    virtual void showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPoint,
                              const Vec2* arrowDirection) {
        (void)textKey, (void)panelPoint, (void)arrowPoint, (void)arrowDirection;
    }
    virtual void hideTutorial() {}
    // 1 starts the current mini-game, 0 finishes it unless it finished itself and clears
    // it; other values are only stored.
    virtual void setMiniGameState(uint32_t state);

    void loadCommon();

    // Adds in constructor order; beyond the capacity ignored (false). The scene owns them.
    bool addLocation(Location* location);
    bool addMiniGame(MiniGame* game);
    // Appends a loaded actor (unload destroys it); beyond the capacity the actor is deleted.
    bool addActor(CActor* actor);

    CActor* findActor(const char* actorName) const;
    CActor* findVisibleActorByAlias(const char* alias) const;
    CActor* actorAt(int index) const;
    int actorIndex(const CActor* actor) const;
    Location* findLocation(const char* locationName) const;
    // Makes the location current and sets dirty; no script runs and nothing is started.
    bool startLocation(const char* locationName);
    bool openCloseUp(const char* locationName);
    void closeCloseUp();
    Location* currentLocation() const { return currentLocation_; }
    Location* currentCloseUp() const { return currentCloseUp_; }
    // The open close-up, else the current location.
    Location* currentView() const { return currentCloseUp_ ? currentCloseUp_ : currentLocation_; }
    void setInputLock(bool flag) { inputLock = flag ? 1 : 0; }
    bool isBusy() const { return inputLock != 0; }
    EffectSprite* findOverlayDocument(const char* spriteName) const;

    void registerQuest(const char* questName);
    bool getQuestState(const char* questName) const;
    void setQuestState(const char* questName, bool state);
    bool getQuestStateAt(int index) const;
    void setQuestStateAt(int index, bool state);

    // One mask per location for the first kFoundMaskCount locations: bit i is hidden
    // object i taken or gone. Masks of locations the scene lacks are written 0.
    void getFoundObjectBits(uint32_t masks[kFoundMaskCount]) const;
    void applyFoundObjectBits(const uint32_t* masks);

    void showDreamCatcher();
    void renderDreamCatcher();
    // Each actor's update, its animation events raised under the scene's name and then
    // the view's; stops as soon as a raised event switched the scene.
    void updateActors(float dt);

    FixedArray<MiniGame*, kMaxMiniGames> miniGames;
    FixedArray<CActor*, kMaxActors> actors;
    CActor* dreamCatcher = nullptr;
    FixedArray<Location*, kMaxLocations> locations;
    FixedArray<EffectSprite*, kMaxOverlayDocuments> overlayDocuments;
    MiniGame* currentMiniGame = nullptr;
    uint32_t miniGameState = 0;

private:
    Location* currentLocation_ = nullptr;
    Location* currentCloseUp_ = nullptr;

public:
    uint8_t inputLock = 0;
    FixedString<32> name;
    FixedArray<QuestEntry, kMaxQuests> quests;
    uint8_t dirty = 0;

private:
    QuestEntry* findQuest(const char* questName);
    const QuestEntry* findQuest(const char* questName) const;
};

}  // namespace nl
