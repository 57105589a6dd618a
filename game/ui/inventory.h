#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/fixed_array.h"
#include "engine/core/fixed_string.h"
#include "engine/core/unknown.h"

// The inventory model: what the player carries in the current scene and what the story
// still wants, by row index into the scene's item table. It knows nothing of pictures;
// the panel shows it. Reference-counted: the game globals hold one reference and the
// panel a second. Only adding or removing a slot marks it dirty: callers that change a
// slot's count or needed in place mark the profile changed themselves.

struct InventorySlot {
    int32_t item = 0;    // row index in the current item table
    int32_t count = 1;   // how many the player holds; 0 for an item that is only wanted
    int32_t needed = 0;  // how many the story still wants; not 0 makes it a task slot
};

// One row of the model's item table.
struct InventoryItemRow {
    static constexpr int kTextUnits = 32;

    FixedString<32> name;            // column 0, the item key
    char16_t text[kTextUnits] = {};  // column 1, the name of one item
    char16_t pluralText[kTextUnits] = {};  // column 2, or a copy of text when that is empty
};

// One row of the panel's copy of the same table: the icon frames in the item atlas.
struct PresenterItemRow {
    FixedString<32> name;     // column 0
    int32_t singleFrame = 0;  // column 3
    int32_t manyFrame = 0;    // column 4, shown for a count of 2 or more
};

class CInventory : public zephra::Unknown {
public:
    static constexpr int kSlotCapacity = 24;

    CInventory() = default;
    ~CInventory() override;

    // The table name's ".csv" file; a missing or unreadable file leaves the table empty.
    // The caller clears the model first.
    void loadItemTable(const char* tableName);

    // The first row whose key is the name; the row count for none or a null name.
    uint32_t findItem(const char* name) const;
    // The first used slot of the name's row; null when the name is not in the table.
    InventorySlot* findSlot(const char* name);

    // Appends {row, count 1, needed 0} without looking for an existing slot of the item.
    // False, with nothing changed, for an unknown name or a full inventory.
    bool addItem(const char* name);
    bool addItemByIndex(uint32_t row);
    // Later slots move down by one, keeping their order.
    bool removeSlot(const char* name);

    // No slots and no table; dream pieces, hint timer and dirty stay.
    void clear();
    // clear, and no dream pieces and an empty hint timer.
    void reset();

    uint32_t usedCount() const { return static_cast<uint32_t>(slots.count()); }
    uint32_t itemRowCount() const { return static_cast<uint32_t>(itemRows.size()); }

    // Slots 0 .. usedCount - 1 are valid, in the order they were added.
    FixedArray<InventorySlot, kSlotCapacity> slots;
    uint32_t dreamPieces = 0;
    float hintTimer = 0.0f;  // 0 .. 1; the hint is available at 1
    std::vector<InventoryItemRow> itemRows;  // a row's index is its line in the file
    bool dirty = false;  // slots or dream pieces changed since the last profile snapshot
};

// The panel's loader of the same file: key and icon frames of every row; empty for a
// missing or unreadable file.
std::vector<PresenterItemRow> LoadPresenterItemTable(const char* tableName);
