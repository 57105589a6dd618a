#pragma once
// The scene in play and the inventory panel as the player profiles see them: what a
// profile takes from the running game and gives back when the game resumes. The profile
// code reaches the scene and the panel only through this seam; the game's own answers
// come from `GameGlobals`, and tests put a game of their own in its place.
#include <cstdint>

#include "game/app/player_record.h"

class RunningGame {
public:
    virtual ~RunningGame() = default;

    // The current scene; every scene question below answers for none when there is none.
    virtual bool hasScene() const = 0;
    virtual const char* sceneName() const = 0;
    // The open close-up, else the current location; null when the scene shows neither.
    virtual const char* viewName() const = 0;
    // The current location, also under an open close-up; null when there is none.
    virtual const char* locationName() const = 0;
    virtual bool isSceneInputLocked() const = 0;
    virtual void setSceneInputLock(bool flag) = 0;
    virtual bool isSceneDirty() const = 0;
    virtual void clearSceneDirty() = 0;
    virtual int questCount() const = 0;
    virtual bool questStateAt(int index) const = 0;
    // Marks the scene dirty when the state changes.
    virtual void setQuestStateAt(int index, bool state) = 0;
    // One mask per location in the scene's order, at most the record's eight; masks of
    // places beyond the scene's locations are 0.
    virtual void getFoundObjectBits(uint32_t (&masks)[PlayerRecord::kFoundMasks]) const = 0;
    virtual void applyFoundObjectBits(const uint32_t (&masks)[PlayerRecord::kFoundMasks]) = 0;

    // The story's scenes, loaded or not: whether one has that name, whether that scene has a
    // location (not a close-up) of that name, and the name of the story's first scene (null
    // when there are no scenes).
    virtual bool storyHasScene(const char* sceneName) const = 0;
    virtual bool sceneHasLocation(const char* sceneName, const char* locationName) const = 0;
    virtual const char* firstSceneName() const = 0;

    // The inventory panel; every panel question answers for none when there is none.
    virtual bool hasPanel() const = 0;
    // A found item's icon is still on its way to the panel.
    virtual bool isItemArriving() const = 0;
    virtual bool isPanelDirty() const = 0;
    virtual void clearPanelDirty() = 0;
    virtual int goalCount() const = 0;
    virtual const char* goalKeyAt(int index) const = 0;
    virtual void addGoal(const char* key) = 0;
    // Every item view, flight and goal card goes.
    virtual void clearPanel() = 0;
    // The panel takes input again and "btn_goals" is enabled.
    virtual void unlockPanel() = 0;
};

// The game's own answers over `GameGlobals`.
RunningGame& GameRunningGame();
// The one the profiles use: the game's own unless another was put in its place (null
// brings the game's own back).
RunningGame& CurrentRunningGame();
void UseRunningGame(RunningGame* game);
