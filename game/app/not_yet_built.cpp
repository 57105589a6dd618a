// Stand-in of the running game the profiles take.
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/app/running_game.h"

// The scene base and the inventory panel are not built yet: the profiles see no scene and
// no panel, so they store and restore only the inventory model and their own fields. The
// real answers read `GameGlobals::currentScene` and `GameGlobals::inventoryPresenter`.
namespace {

class NoSceneNoPanel final : public RunningGame {
public:
    bool hasScene() const override { return false; }
    const char* sceneName() const override { return nullptr; }
    const char* viewName() const override { return nullptr; }
    const char* locationName() const override { return nullptr; }
    bool isSceneInputLocked() const override { return false; }
    void setSceneInputLock(bool) override {}
    bool isSceneDirty() const override { return false; }
    void clearSceneDirty() override {}
    int questCount() const override { return 0; }
    bool questStateAt(int) const override { return false; }
    void setQuestStateAt(int, bool) override {}
    void getFoundObjectBits(uint32_t (&masks)[PlayerRecord::kFoundMasks]) const override {
        for (uint32_t& mask : masks) mask = 0;
    }
    void applyFoundObjectBits(const uint32_t (&)[PlayerRecord::kFoundMasks]) override {}
    bool hasPanel() const override { return false; }
    bool isItemArriving() const override { return false; }
    bool isPanelDirty() const override { return false; }
    void clearPanelDirty() override {}
    int goalCount() const override { return 0; }
    const char* goalKeyAt(int) const override { return nullptr; }
    void addGoal(const char*) override {}
    void clearPanel() override {}
    void unlockPanel() override {}
};

}  // namespace

RunningGame& GameRunningGame() {
    static NoSceneNoPanel game;
    return game;
}
