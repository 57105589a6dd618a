// The table of six profiles: adding, finding, deleting with compaction, and which profile
// is current afterwards.
#include <string>
#include <vector>

#include "tests/profiles/profile_test_support.h"

namespace {

using profiletest::nameOf;
using profiletest::ProfileTest;

// Names by table place; "" is a free record.
void fillTable(const std::vector<std::u16string>& names) {
    // Writes straight into the table of CGameApp instead of calling AddPlayer, because AddPlayer
    // fills the first free record and could never leave a gap.
    PlayerRecord* players = CGameApp::GetPlayers();
    for (int i = 0; i < PlayerProfiles::kCount; ++i) {
        ResetPlayerRecord(players[i]);
        if (i < static_cast<int>(names.size())) profiletest::setName(players[i], names[i].c_str());
        players[i].difficulty = i + 10;  // follows its record wherever it moves
        // Cleared so that a 1 found later was set by the call under test.
        players[i].changed = 0;
    }
}

// Free records at the end are dropped and those between names are kept as "", so A, free, C reads
// as three entries and a failed compaction stays visible.
std::vector<std::u16string> namesInTable() {
    std::vector<std::u16string> out;
    for (int i = 0; i < PlayerProfiles::kCount; ++i) out.push_back(nameOf(CGameApp::GetPlayers()[i]));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// One deletion: the current record is the one deleted, and currentAfter is the place that is
// current once the table has closed up.
struct DeleteCase {
    const char* what;
    std::vector<std::u16string> before;
    int current;
    std::vector<std::u16string> after;
    int currentAfter;
};

TEST_F(ProfileTest, DeletingCompactsTheTableAndKeepsTheCurrentPlace) {
    // The current place stays where it was, so the next profile moves into it. It goes back only
    // when it lies behind the last name: deleting place 2 of three leaves 1, and an emptied table
    // leaves 0. Selecting the free record 4 beside two names removes nothing, but the place still
    // falls to 1.
    const DeleteCase cases[] = {
        {"the middle of three", {u"A", u"B", u"C"}, 1, {u"A", u"C"}, 1},
        {"the first of three", {u"A", u"B", u"C"}, 0, {u"B", u"C"}, 0},
        {"the last of three", {u"A", u"B", u"C"}, 2, {u"A", u"B"}, 1},
        {"the only one", {u"A"}, 0, {}, 0},
        {"one of six", {u"A", u"B", u"C", u"D", u"E", u"F"}, 3, {u"A", u"B", u"C", u"E", u"F"}, 3},
        {"beside a gap a file left", {u"A", u"", u"C", u"D"}, 0, {u"C", u"D"}, 0},
        {"a free record", {u"A", u"B"}, 4, {u"A", u"B"}, 1},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        fillTable(c.before);
        // The marks of the records that should survive, in order. Deleting the middle of three
        // leaves 10 and 12, which shows that whole records moved and not just their names. Free
        // records are left out, since compaction drops them.
        std::vector<int> difficulties;
        for (int i = 0; i < PlayerProfiles::kCount; ++i)
            if (!nameOf(CGameApp::GetPlayers()[i]).empty() && i != c.current) difficulties.push_back(i + 10);
        CGameApp::SetCurrentPlayer(c.current);
        CGameApp::DeletePlayer();

        EXPECT_EQ(namesInTable(), c.after);
        EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), c.currentAfter);
        EXPECT_EQ(CGameApp::GetPlayerCount(), static_cast<int>(c.after.size()));
        const PlayerRecord* players = CGameApp::GetPlayers();
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(players[i].difficulty, difficulties[i]) << i;
        // The places that became free, or were free already, must be reset and marked as changed.
        // fillTable gave them i + 10 and 0, so neither expected value can be a leftover.
        for (int i = static_cast<int>(c.after.size()); i < PlayerProfiles::kCount; ++i) {
            EXPECT_EQ(players[i].difficulty, 0) << i;
            EXPECT_EQ(players[i].changed, 1) << i;
        }
    }
}

// One call of AddPlayer: the result is the place the name went to, or -1 if it was refused and the
// table must stay as it was.
struct AddCase {
    const char* what;
    std::vector<std::u16string> before;
    const char16_t* name;
    int result;
    std::vector<std::u16string> after;
};

TEST_F(ProfileTest, AddingPutsANameIntoTheFirstFreeRecord) {
    const std::vector<std::u16string> six = {u"A", u"B", u"C", u"D", u"E", u"F"};
    // A name holds twelve UTF-16 units. "Maximiliane von" is cut behind the space, which is the
    // twelfth. Eleven letters and a surrogate pair make thirteen, and cutting at twelve would
    // leave half a pair, so the whole pair goes.
    const AddCase cases[] = {
        {"into an empty table", {}, u"Nora", 0, {u"Nora"}},
        {"behind two", {u"A", u"B"}, u"Nora", 2, {u"A", u"B", u"Nora"}},
        {"a long name is cut to twelve", {u"A"}, u"Maximiliane von", 1, {u"A", u"Maximiliane "}},
        {"a pair is never cut in half", {}, u"abcdefghijk\U0001F319", 0, {u"abcdefghijk"}},
        {"no seventh", six, u"G", -1, six},
        {"no empty name", {u"A"}, u"", -1, {u"A"}},
        {"no null name", {u"A"}, nullptr, -1, {u"A"}},
        {"a gap a file left is filled, no name is overwritten", {u"A", u"", u"C"}, u"N", 1, {u"A", u"N", u"C"}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        fillTable(c.before);
        EXPECT_EQ(CGameApp::AddPlayer(c.name), c.result);
        EXPECT_EQ(namesInTable(), c.after);
        if (c.result >= 0) {
            // Even the free records carried a difficulty of i + 10, so the 0 shows that the record
            // was reset before it took the name.
            const PlayerRecord& added = CGameApp::GetPlayers()[c.result];
            EXPECT_EQ(added.changed, 1);
            EXPECT_EQ(added.difficulty, 0);
            EXPECT_EQ(added.scene[0], 0);
        }
    }
}

TEST_F(ProfileTest, NamesAreComparedExactlyAsTheyAreStored) {
    // The third name is what a longer one leaves after the cut to twelve units, so a search has to
    // cut its argument the same way before comparing.
    fillTable({u"Nora", u"\u00C9lodie", u"Maximiliane "});
    struct {
        const char16_t* name;
        bool exists;
    } cases[] = {
        {u"Nora", true},     {u"nora", false},          {u"Nor", false},    {u"Nora ", false},
        {u"\u00C9lodie", true}, {u"Elodie", false},     {u"", false},       {nullptr, false},
        {u"Maximiliane von", true},  // the profile this long name would make
    };
    int row = 0;
    // The row number stands in for the name in a failure message, because the name may be null.
    for (const auto& c : cases) EXPECT_EQ(CGameApp::PlayerNameExists(c.name), c.exists) << "row " << row++;
}

TEST_F(ProfileTest, TheCountSeesNamedRecordsAnywhere) {
    // Names at places 0, 3 and 5: the count is 3, so it neither stops at the first gap nor reports
    // the last place in use.
    fillTable({u"A", u"", u"", u"D", u"", u"F"});
    EXPECT_EQ(CGameApp::GetPlayerCount(), 3);
    EXPECT_EQ(CGameApp::GetMaxPlayers(), 6);
    CGameApp::SetCurrentPlayer(5);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 5);
    CGameApp::SetCurrentPlayer(6);  // no such record: the current one stays
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 5);
}

}  // namespace
