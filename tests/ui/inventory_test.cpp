/*
 * Checks the inventory model: how a semicolon-separated item table becomes rows, how names are
 * looked up, and how slots are added, removed and emptied. Tables are first registered under a
 * file name, then loaded by that name without its extension. Slots hold row numbers of the loaded
 * table, so a table has to be loaded before an item can be added. Where a case loads a table or
 * changes the slot set, it builds its own model, so no result leaks into the next. One test also
 * runs a panel over the model, connected through GameGlobals::inventory, which it sets and clears
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "tests/fixtures/registered_files.h"

namespace {

// Forty characters, each digit being the last digit of its position, so the place of a cut can be
// read off: kept to 31 characters, the key ends in the 1 of position 31.
const std::string kKey40 = "k234567890123456789012345678901234567890";

// One BOM-led table with the awkward rows the designers' tables can hold.
const std::string kSceneTable =
    "\xEF\xBB\xBF"
    "apple;Apple;Apples;3;4\r\n"
    "key;\"semi;colon\";;3.7;x\r\n"
    "short;Short\r\n" +
    kKey40 + ";Long;Longs;1;2\r\n"
    "apple;Second;Seconds;9;9\r\n"
    "neg;\xC3\x84pfel;Many \xC3\x84pfel;-2.9;12abc\r\n"
    "wide;abcdefghijklmnopqrstuvwxyz0123456789;;0;0\r\n";

// The first line decides the column count: no row of this table has texts past column 1.
const std::string kTwoColumnTable = "a;A\r\nb;B;Bs;5;6\r\n";

// Has to be constructed before a load in the same test, since the loaders find these tables by
// name.
struct TableFiles {
    TableFiles() {
        files.add("scene0_inv_items.csv", kSceneTable);
        files.add("scene1_inv_items.csv", kTwoColumnTable);
        // Text after a closing quote makes the whole table unreadable: no rows are expected, not a
        // partial row.
        files.add("broken_inv_items.csv", "\"a\"b;c\r\n");
        // Registered but without content, unlike missing_inv_items, which is not registered at
        // all; both have to end in zero rows.
        files.add("empty_inv_items.csv", "");
    }
    fixtures::RegisteredFiles files;
};

// Turns a stored text into a value, because EXPECT_EQ on two char16_t pointers would compare
// addresses instead of characters.
std::u16string Text(const char16_t* text) { return std::u16string(text); }

}  // namespace

// Loads each table through both readers, the model's for the texts and the panel's for the frame
// numbers, and checks that they agree on the row numbering.
TEST(InventoryItemTable, RowsFollowTheFileLineByLine) {
    TableFiles data;
    struct Case {
        const char* table;
        uint32_t row;
        std::string name;
        std::u16string text, plural;
        int32_t single, many;
    };
    // The numbers keep their leading whole part: 3.7 gives 3, -2.9 gives -2, 12abc gives 12, and x
    // or a missing column gives 0. An empty or missing plural takes the single text. Texts are cut
    // to 31 characters, so the 36 of "wide" end at 01234. Row b of the second table has five
    // fields, but its first line has two, so Bs, 5 and 6 are ignored.
    const Case cases[] = {
        {"scene0_inv_items", 0, "apple", u"Apple", u"Apples", 3, 4},
        {"scene0_inv_items", 1, "key", u"semi;colon", u"semi;colon", 3, 0},
        {"scene0_inv_items", 2, "short", u"Short", u"Short", 0, 0},
        {"scene0_inv_items", 3, kKey40.substr(0, 31), u"Long", u"Longs", 1, 2},
        {"scene0_inv_items", 4, "apple", u"Second", u"Seconds", 9, 9},
        {"scene0_inv_items", 5, "neg", u"\u00C4pfel", u"Many \u00C4pfel", -2, 12},
        {"scene0_inv_items", 6, "wide", u"abcdefghijklmnopqrstuvwxyz01234", u"abcdefghijklmnopqrstuvwxyz01234", 0, 0},
        {"scene1_inv_items", 0, "a", u"A", u"A", 0, 0},
        {"scene1_inv_items", 1, "b", u"B", u"B", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " row " + std::to_string(c.row));
        CInventory model;
        model.loadItemTable(c.table);
        const std::vector<PresenterItemRow> panel = LoadPresenterItemTable(c.table);
        // Both size checks are ASSERTs because the row number indexes both tables below; going on
        // after a short load would read past their end.
        ASSERT_LT(c.row, model.itemRowCount());
        ASSERT_EQ(panel.size(), model.itemRowCount());
        const InventoryItemRow& row = model.itemRows[c.row];
        EXPECT_EQ(row.name.c_str(), c.name);
        EXPECT_EQ(Text(row.text), c.text);
        EXPECT_EQ(Text(row.pluralText), c.plural);
        EXPECT_EQ(panel[c.row].name.c_str(), c.name);
        EXPECT_EQ(panel[c.row].singleFrame, c.single);
        EXPECT_EQ(panel[c.row].manyFrame, c.many);
    }
}

TEST(InventoryItemTable, TablesThatCannotBeReadLeaveNoRows) {
    TableFiles data;
    struct Case {
        const char* table;
        uint32_t rows;
    };
    const Case cases[] = {
        {"scene0_inv_items", 7},
        {"scene1_inv_items", 2},
        {"missing_inv_items", 0},
        {"broken_inv_items", 0},
        {"empty_inv_items", 0},
        {nullptr, 0},
        {"scene0_inv_items.csv", 0},  // the extension is the loader's to add
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table ? c.table : "(null)");
        CInventory model;
        model.loadItemTable(c.table);
        EXPECT_EQ(model.itemRowCount(), c.rows);
        EXPECT_EQ(LoadPresenterItemTable(c.table).size(), c.rows);
        // Loading a table does not count as a change of the model, whether it succeeds or not.
        EXPECT_FALSE(model.dirty);
    }
}

TEST(InventoryItemTable, LookupsFindTheFirstExactKey) {
    TableFiles data;
    CInventory model;
    model.loadItemTable("scene0_inv_items");
    // A failed lookup is reported as the row count, here 7, one past the last valid row.
    const uint32_t none = model.itemRowCount();
    struct Case {
        const char* name;
        uint32_t row;
    };
    // Kept in a named string because the cases store only a pointer; a temporary from substr would
    // be gone before the loop reads it.
    const std::string key31 = kKey40.substr(0, 31);
    const Case cases[] = {
        {"apple", 0},  // the duplicate in row 4 is never found
        {"key", 1},
        {"Apple", none},  // case-sensitive
        {"appl", none},
        {"apple ", none},
        {kKey40.c_str(), none},  // the stored key is cut to 31 characters
        {key31.c_str(), 3},
        {"", none},
        {nullptr, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(model.findItem(c.name), c.row);
    }
}

TEST(InventoryModel, NewModelIsEmptyAndClean) {
    CInventory model;
    EXPECT_EQ(model.usedCount(), 0u);
    EXPECT_EQ(model.dreamPieces, 0u);
    EXPECT_EQ(model.hintTimer, 0.0f);
    EXPECT_EQ(model.itemRowCount(), 0u);
    EXPECT_FALSE(model.dirty);
    EXPECT_EQ(model.refCount(), 1);
    // Goes through begin() up to the capacity to reach the records behind the used count, here all
    // of them. A fresh record has count 1, not 0.
    for (int i = 0; i < CInventory::kSlotCapacity; ++i) {
        EXPECT_EQ(model.slots.begin()[i].item, 0);
        EXPECT_EQ(model.slots.begin()[i].count, 1);
        EXPECT_EQ(model.slots.begin()[i].needed, 0);
    }
    // Without a table nothing is known, not even row 0.
    EXPECT_EQ(model.findItem("apple"), 0u);
    // The 0 returned above equals the row count of an empty table, so it means "not found". The
    // calls below have to respect that although every fresh record also holds item 0.
    EXPECT_EQ(model.findSlot("apple"), nullptr);
    EXPECT_FALSE(model.addItem("apple"));
    EXPECT_FALSE(model.addItemByIndex(0));
    EXPECT_FALSE(model.removeSlot("apple"));
    EXPECT_FALSE(model.dirty);
}

namespace {

// A model over the table "a", "b", "c", "d" holding the given rows in order, clean.
struct SlotModel {
    // Fills the slots directly instead of through addItem, so a test can also place a row the
    // table lacks, such as 4. Dirty is cleared last, so that a mark seen later comes from the
    // operation under test.
    explicit SlotModel(const std::vector<int32_t>& held) {
        files.add("abcd_inv_items.csv", "a;A\r\nb;B\r\nc;C\r\nd;D\r\n");
        model.loadItemTable("abcd_inv_items");
        for (int32_t row : held) model.slots.add(InventorySlot{row, 1, 0});
        model.dirty = false;
    }

    std::vector<int32_t> held() const {
        std::vector<int32_t> out;
        for (const InventorySlot& slot : model.slots) out.push_back(slot.item);
        return out;
    }

    // Declared before the model, so the files are constructed first and destroyed after it.
    fixtures::RegisteredFiles files;
    CInventory model;
};

}  // namespace

TEST(InventoryModel, SlotOperationsChangeOnlyWhatTheySay) {
    enum Op { kAdd, kAddIndex, kRemove };
    struct Case {
        const char* what;
        std::vector<int32_t> before;
        // kAddIndex uses only the index, the other two only the name; the unused one is filled
        // with nullptr or 0.
        Op op;
        const char* name;
        uint32_t index;
        bool result;
        std::vector<int32_t> after;
    };
    // The lists hold row numbers: a to d are 0 to 3, and 4 is the row count, which is the first
    // index addItemByIndex refuses.
    const Case cases[] = {
        {"add", {}, kAdd, "b", 0, true, {1}},
        {"add appends after the others", {3, 0}, kAdd, "c", 0, true, {3, 0, 2}},
        {"add does not merge with an existing slot", {1}, kAdd, "b", 0, true, {1, 1}},
        {"add of an unknown name", {0}, kAdd, "z", 0, false, {0}},
        {"add of a key in another case", {0}, kAdd, "B", 0, false, {0}},
        {"add of no name", {0}, kAdd, nullptr, 0, false, {0}},
        {"add by index", {}, kAddIndex, nullptr, 3, true, {3}},
        {"add by the row count", {}, kAddIndex, nullptr, 4, false, {}},
        {"remove the first of three keeps the order", {0, 1, 2}, kRemove, "a", 0, true, {1, 2}},
        {"remove the middle", {0, 1, 2}, kRemove, "b", 0, true, {0, 2}},
        {"remove the last", {0, 1, 2}, kRemove, "c", 0, true, {0, 1}},
        {"remove takes the first slot of the item", {1, 0, 1}, kRemove, "b", 0, true, {0, 1}},
        {"remove an item without a slot", {0, 1}, kRemove, "c", 0, false, {0, 1}},
        {"remove an unknown name", {0, 1}, kRemove, "z", 0, false, {0, 1}},
        {"remove no name", {0, 1}, kRemove, nullptr, 0, false, {0, 1}},
        // A slot holding the row count as index belongs to no name.
        {"remove an unknown name beside a row-count slot", {4}, kRemove, "z", 0, false, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotModel m(c.before);
        bool result = false;
        switch (c.op) {
        case kAdd: result = m.model.addItem(c.name); break;
        case kAddIndex: result = m.model.addItemByIndex(c.index); break;
        case kRemove: result = m.model.removeSlot(c.name); break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m.held(), c.after);
        EXPECT_EQ(m.model.dirty, c.result);  // only a change of the slot set marks it
        // A freed record is a fresh one again.
        if (c.after.size() < c.before.size()) {
            // Removal closes the gap, so the freed record lies just past the used ones: after {0,
            // 1, 2} becomes {1, 2} it is index 2, reached through begin().
            const InventorySlot& freed = m.model.slots.begin()[c.after.size()];
            EXPECT_EQ(freed.item, 0);
            EXPECT_EQ(freed.count, 1);
        }
    }
}

TEST(InventoryModel, FindSlotGivesTheFirstSlotOfTheRow) {
    // Row 1 is held twice, so "b" has to give index 1 and not 3. The 4 equals the result of a
    // failed findItem: looking up "z" must not match that slot.
    SlotModel m({2, 1, 4, 1});
    m.model.slots[3].count = 7;
    struct Case {
        const char* name;
        int slot;  // -1 for none
    };
    const Case cases[] = {{"b", 1}, {"c", 0}, {"a", -1}, {"d", -1}, {"z", -1}, {nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        InventorySlot* found = m.model.findSlot(c.name);
        // Compares addresses, since callers change counts through the returned pointer and so need
        // the slot itself, not a copy.
        EXPECT_EQ(found, c.slot < 0 ? nullptr : &m.model.slots[c.slot]);
    }
}

TEST(InventoryModel, TwentyFifthItemIsRefusedAndLeavesDirtyAlone) {
    SlotModel m({});
    // Equal items are not merged, so cycling through the four rows takes a new slot each time and
    // fills all 24.
    for (int i = 0; i < CInventory::kSlotCapacity; ++i) ASSERT_TRUE(m.model.addItemByIndex(i % 4)) << i;
    EXPECT_TRUE(m.model.dirty);
    m.model.dirty = false;
    EXPECT_FALSE(m.model.addItem("a"));
    EXPECT_FALSE(m.model.addItemByIndex(1));
    EXPECT_EQ(m.model.usedCount(), 24u);
    EXPECT_FALSE(m.model.dirty);
    // A place made free takes the next item at the end.
    ASSERT_TRUE(m.model.removeSlot("a"));
    // Removing the first "a" moves the other 23 slots down to 0 to 22, so "d" lands at index 23.
    ASSERT_TRUE(m.model.addItem("d"));
    EXPECT_EQ(m.model.slots[23].item, 3);
}

// Only a slot added or removed marks the model changed. Counts and needed changed in place,
// through the slot it hands out, leave it alone, also while the panel follows them every
// frame: the panel shows the new numbers and never changes the model. (The script
// functions that make such changes mark the profile changed themselves.)
TEST(InventoryModel, CountChangesInPlaceLeaveDirtyAlone) {
    SlotModel m({0, 1});
    // The panel reaches the model through this global, so it is set before the first update. The
    // model is local to this test, so the pointer must be cleared again before the end.
    GameGlobals::inventory = &m.model;
    auto* panel = new nl::InventoryPresenter;
    panel->update(0.0f);
    struct Change {
        const char* what;
        int32_t count, needed;
    };
    // The changes run in order on the same slot, with no rebuilding between them; the last leaves
    // it at 0 and 0.
    const Change changes[] = {
        {"one more held", 2, 0}, {"wanted as well", 2, 3}, {"none held, still wanted", 0, 3}, {"neither", 0, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        InventorySlot* slot = m.model.findSlot("b");
        ASSERT_NE(slot, nullptr);
        slot->count = c.count;
        slot->needed = c.needed;
        panel->update(0.02f);
        const InventoryItemView* view = panel->findSlotView(1);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->count, c.count) << "the panel follows the model";
        // The total is what is held plus what is still wanted: 2 and 3 give 5, 0 and 3 give 3.
        EXPECT_EQ(view->total, c.count + c.needed);
        EXPECT_FALSE(m.model.dirty);
        EXPECT_EQ(m.model.usedCount(), 2u) << "a slot emptied in place stays";
    }
    ASSERT_TRUE(m.model.removeSlot("a"));
    EXPECT_TRUE(m.model.dirty) << "a slot removed marks it";
    panel->release();
    GameGlobals::inventory = nullptr;
}

TEST(InventoryModel, ClearKeepsDreamPiecesAndHintAndResetDropsThem) {
    struct Case {
        const char* what;
        bool reset;
        uint32_t dreamPieces;
        float hintTimer;
    };
    for (const Case& c : {Case{"clear", false, 3, 0.5f}, Case{"reset", true, 0, 0.0f}}) {
        SCOPED_TRACE(c.what);
        SlotModel m({0, 1, 2});
        m.model.dreamPieces = 3;
        m.model.hintTimer = 0.5f;
        // Set beforehand to show that neither call wipes a pending mark.
        m.model.dirty = true;
        if (c.reset)
            m.model.reset();
        else
            m.model.clear();
        EXPECT_EQ(m.model.usedCount(), 0u);
        EXPECT_EQ(m.model.itemRowCount(), 0u);
        EXPECT_EQ(m.model.dreamPieces, c.dreamPieces);
        EXPECT_EQ(m.model.hintTimer, c.hintTimer);
        EXPECT_TRUE(m.model.dirty);
        EXPECT_FALSE(m.model.addItemByIndex(0));  // the table went too
        // The next scene's table loads into the emptied model.
        m.model.loadItemTable("abcd_inv_items");
        // The files stay registered in the SlotModel, so the same table can be loaded again after
        // the model has dropped its rows.
        EXPECT_EQ(m.model.itemRowCount(), 4u);
        EXPECT_TRUE(m.model.addItem("d"));
    }
}
