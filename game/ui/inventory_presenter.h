#pragma once
// The inventory panel: the strip at the bottom of the screen in play. It follows the
// inventory model every frame (it never changes it), lets the player pick an item up on
// the cursor, scrolls a wide row and carries the hint meter, the goal cards, the name
// tooltip and the three dream-piece holders. Reference-counted (the game globals hold the
// reference); the panel owns its item views and deletes them before it goes.
#include <cstdint>
#include <vector>

#include "engine/core/fixed_array.h"
#include "engine/core/unknown.h"
#include "engine/gui/gui_window.h"
#include "game/ui/atlas_sprite.h"
#include "game/ui/dream_piece_holder.h"
#include "game/ui/goal_card.h"
#include "game/ui/inventory.h"
#include "game/ui/item_tooltip.h"

class CImageBtnCtrl;
class InventoryItemView;

struct PanelItemEntry {
    InventoryItemView* view = nullptr;  // owned
    // The icon's scale and share of its slot: 0 hidden, 1 normal, 1.1 hovered; below 0 a
    // new icon still waits for its turn to appear.
    float presence = 0.0f;
    bool stale = false;  // the model no longer has the item: it shrinks away and goes
};

// The hint charge over the hint button: the second sprite shows the next step fading in.
struct HintMeter {
    AtlasSprite first, second;
};

namespace nl {

class InventoryPresenter : public CGuiWindow, public zephra::Unknown {
public:
    static constexpr int kMaxEntries = 24;
    static constexpr int kMaxGoals = 8;
    static constexpr int kSlotWidth = 70;

    InventoryPresenter();
    ~InventoryPresenter() override;

    bool update(float dt) override;
    void render() override;
    void onButton(const char* controlName) override;

    InventoryItemView* findSlotView(int32_t item) const;
    virtual bool isItemArriving() const;
    // Every found item still flying lands at once, raising its "%s_objectFind" as a landing
    // does, so that a run ending now keeps the find. Stops when an answer switched the scene.
    void landFlights();
    void lockInput(bool flag);

    bool addGoal(const char* key);
    bool removeGoal(const char* key);
    int goalCount() const { return goals.count(); }
    // Null out of range.
    GoalCard* goalAt(int index) const;
    void clearGoals();
    void layoutGoals();
    // "btn_goals": the cards again, newest first, each older one 0.15 s later.
    void showGoalsAgain();

    void addDreamPiece(const char* itemName);
    // Every view (dropped from the cursor first), the holders' flights and the goal cards.
    void clear();
    void releaseSceneData();
    int32_t rowWidth() const;

    // The scene's item table through the panel's loader.
    void loadItemTable(const char* tableName);
    // Takes over the atlas (null for none); the previous one is deleted.
    void setItemAtlas(zephra::video::TextureAtlas* atlas);
    const PresenterItemRow* itemRow(int32_t item) const;

    CInventory* inventory = nullptr;
    FixedArray<PanelItemEntry, kMaxEntries> entries;
    FixedArray<GoalCard*, kMaxGoals> goals;
    std::vector<PresenterItemRow> itemRows;
    zephra::video::TextureAtlas* itemAtlas = nullptr;
    bool inputLocked = false;
    AtlasSprite panelSprite;
    HintMeter hintMeter;
    ItemTooltip tooltip;
    DreamPieceHolder dreamHolders[3];
    bool scrolling = false;
    int32_t scrollOffset = 0;
    bool dirty = false;

private:
    void synchronise();
    void updateTooltip(float dt);
    // False when a landing flight's script event switched the scene under the walk.
    bool layoutRow(float dt);
    void updateScrollButtons(float dt);
    void updateGoals(float dt);
    void deleteEntryView(int index);
    bool cursorInPanel(int32_t cx, int32_t cy) const;
    bool cursorOverScrollButtons(int32_t cx, int32_t cy) const;
    // One of the window's buttons is under the mouse (its last update made it hot).
    bool overAControl() const;
    CImageBtnCtrl* imageButton(const char* name) const;
};

}  // namespace nl

// The cursor's position in screen pixels: the game cursor's, else the mouse's.
void PanelCursorPosition(int32_t* x, int32_t* y);
