// The running game as the profiles take and restore it: the current scene and the
// inventory panel of `GameGlobals`, each answering for none while it does not exist.
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/app/running_game.h"
#include "game/ui/goal_card.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/close_up.h"
#include "game/world/location.h"
#include "game/world/scene.h"

namespace {

// Adapts the live globals to the `RunningGame` interface, handed out through `GameRunningGame`. No
// pointer is cached: `scene()` and `panel()` read the globals anew at each use, so a scene switch
// between two calls shows in the second. Without a scene or panel, the queries about it give null,
// false or zero and the setters do nothing. The story queries search the `scenes` table instead,
// so they need no running scene.
static_assert(PlayerRecord::kFoundMasks == nl::Scene::kFoundMaskCount,
              "the profile keeps one found mask per location the scene reports");

class SceneAndPanel final : public RunningGame {
public:
    bool hasScene() const override { return scene() != nullptr; }
    // The text belongs to the scene's own name; copy it if it must outlive that name.
    const char* sceneName() const override { return scene() ? scene()->name.c_str() : nullptr; }
    // Null has two causes here: no scene, or a scene without a current view.
    const char* viewName() const override { return nameOf(scene() ? scene()->currentView() : nullptr); }
    const char* locationName() const override { return nameOf(scene() ? scene()->currentLocation() : nullptr); }
    bool isSceneInputLocked() const override { return scene() && scene()->isBusy(); }
    void setSceneInputLock(bool flag) override {
        if (nl::Scene* s = scene()) s->setInputLock(flag);
    }
    bool isSceneDirty() const override { return scene() && scene()->dirty != 0; }
    void clearSceneDirty() override {
        if (nl::Scene* s = scene()) s->dirty = 0;
    }
    int questCount() const override { return scene() ? scene()->quests.count() : 0; }
    // False also stands for no scene; valid indexes run from 0 to `questCount()` - 1.
    bool questStateAt(int index) const override { return scene() && scene()->getQuestStateAt(index); }
    void setQuestStateAt(int index, bool state) override {
        if (nl::Scene* s = scene()) s->setQuestStateAt(index, state);
    }
    void getFoundObjectBits(uint32_t (&masks)[PlayerRecord::kFoundMasks]) const override {
        // Zeroed first, so that without a scene the caller gets empty masks, not what the array
        // held before.
        for (uint32_t& mask : masks) mask = 0;
        if (const nl::Scene* s = scene()) s->getFoundObjectBits(masks);
    }
    void applyFoundObjectBits(const uint32_t (&masks)[PlayerRecord::kFoundMasks]) override {
        if (nl::Scene* s = scene()) s->applyFoundObjectBits(masks);
    }

    bool storyHasScene(const char* sceneName) const override { return storyScene(sceneName) != nullptr; }
    // A close-up is opened over a location, never continued at.
    bool sceneHasLocation(const char* sceneName, const char* locationName) const override {
        // An unknown scene and an unknown location both end as false.
        const nl::Scene* s = storyScene(sceneName);
        const nl::Location* location = s ? s->findLocation(locationName) : nullptr;
        return location && !dynamic_cast<const nl::CloseUP*>(location);
    }
    const char* firstSceneName() const override {
        return GameGlobals::scenes[0] ? GameGlobals::scenes[0]->name.c_str() : nullptr;
    }

    bool hasPanel() const override { return panel() != nullptr; }
    bool isItemArriving() const override { return panel() && panel()->isItemArriving(); }
    bool isPanelDirty() const override { return panel() && panel()->dirty; }
    void clearPanelDirty() override {
        if (nl::InventoryPresenter* p = panel()) p->dirty = false;
    }
    int goalCount() const override { return panel() ? panel()->goalCount() : 0; }
    // Newest first: the restore adds the stored keys from the last to the first, so the
    // cards come back in the order they were in.
    const char* goalKeyAt(int index) const override {
        // With three cards, index 0 reads `goalAt(2)` and index 2 reads `goalAt(0)`; keep the
        // index below `goalCount()`.
        const GoalCard* card = panel() ? panel()->goalAt(panel()->goalCount() - 1 - index) : nullptr;
        return card ? card->key.c_str() : nullptr;
    }
    void addGoal(const char* key) override {
        if (nl::InventoryPresenter* p = panel()) p->addGoal(key);
    }
    void clearPanel() override {
        if (nl::InventoryPresenter* p = panel()) p->clear();
    }
    void unlockPanel() override {
        // Frees the panel's input only; the scene's lock is changed through `setSceneInputLock`.
        if (nl::InventoryPresenter* p = panel()) p->lockInput(false);
    }

private:
    static nl::Scene* scene() { return GameGlobals::currentScene; }
    static const nl::Scene* storyScene(const char* sceneName) {
        if (!sceneName) return nullptr;
        // Slots are null until the scenes are constructed, hence the check; the first match wins.
        for (const nl::Scene* s : GameGlobals::scenes)
            if (s && s->name.equals(sceneName)) return s;
        return nullptr;
    }
    static nl::InventoryPresenter* panel() { return GameGlobals::inventoryPresenter; }
    static const char* nameOf(const nl::Location* view) { return view ? view->getName() : nullptr; }
};

}  // namespace

RunningGame& GameRunningGame() {
    // Built on the first call and shared by every caller; it has no data members, so the reference
    // stays usable across scene and panel changes.
    static SceneAndPanel game;
    return game;
}
