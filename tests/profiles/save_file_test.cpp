// "nl.sav" as the game writes and reads it: the layout, the kinds of record, texts that
// fill their fields, and files that are missing, short or of another version.
#include <string>
#include <vector>

#include "tests/fixtures/memory_provider.h"
#include "tests/fixtures/strings_csv_writer.h"
#include "tests/profiles/profile_test_support.h"

namespace {

using profiletest::expectSameRecord;
using profiletest::ProfileTest;
using profiletest::reports;

// Each record stays a string of its own, so a test can swap, drop or insert one before
// saveFileBytes joins them.
std::vector<std::string> kind3Records(const std::vector<PlayerRecord>& records) {
    std::vector<std::string> out;
    for (const PlayerRecord& r : records) out.push_back(fixtures::playerRecordBytes(r));
    return out;
}

// The cast keeps a byte such as 0x80 at 128 where plain char is signed. An offset past the end
// throws through at() and fails the test.
uint8_t byteAt(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes.at(offset));
}

TEST_F(ProfileTest, SixVariedRecordsSurviveASaveAndALoad) {
    const std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    putRecords(records, 4);
    CGameApp::SavePlayers();
    ASSERT_TRUE(reports().empty());

    const std::string bytes = fixtures::readFile(savePath());
    // Two header bytes and six records of 346 bytes: 2 + 6 * 346 = 2078.
    ASSERT_EQ(bytes.size(), 2078u);
    // The game's writer and the fixture's, which places every field by its offset, agree.
    EXPECT_EQ(bytes, fixtures::saveFileBytes(4, kind3Records(records)));
    // Byte 0 is the version and byte 1 the current profile's index, the 4 given to putRecords.
    EXPECT_EQ(byteAt(bytes, 0), 1);
    EXPECT_EQ(byteAt(bytes, 1), 4);
    EXPECT_EQ(byteAt(bytes, 2), 3);                  // record 0's kind
    EXPECT_EQ(byteAt(bytes, 3), 'A');                // its name, UTF-16LE
    EXPECT_EQ(byteAt(bytes, 4), 0);
    // Record 1 starts at 2 + 346 = 348, and the difficulty is the last of its 346 bytes, at offset
    // 345.
    EXPECT_EQ(byteAt(bytes, 2 + 346 + 345), 2);      // record 1's difficulty
    // Quest bits start at offset 303 in the record, lowest bit first: quest 63 is in byte 63 / 8 =
    // 7, at bit 63 % 8 = 7, which is 0x80.
    EXPECT_EQ(byteAt(bytes, 2 + 346 + 303 + 7), 0x80);  // record 1's quest 63
    EXPECT_EQ(byteAt(bytes, 2 + 5 * 346 + 344), 1);  // record 5 finished
    // A save that succeeded leaves no record marked as changed.
    for (const PlayerRecord& r : table()) EXPECT_EQ(r.changed, 0);

    for (PlayerRecord& r : table()) ResetPlayerRecord(r);
    CGameApp::LoadPlayers();
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 4);
    const std::vector<PlayerRecord> loaded = table();
    for (int i = 0; i < 6; ++i) {
        expectSameRecord(loaded[i], records[i], i);
        EXPECT_EQ(loaded[i].changed, 0) << i;
    }
}

TEST_F(ProfileTest, AKindTwoRecordLoadsAmongKindThreeOnes) {
    std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    std::vector<std::string> bytes = kind3Records(records);
    // Records 4 and 5 follow the older one in the file, so they load correctly only if the loader
    // steps over record 3 by the length of its own kind.
    bytes[3] = fixtures::playerRecordV2Bytes(records[3]);
    writeSaveFile(fixtures::saveFileBytes(3, bytes));
    CGameApp::LoadPlayers();

    const std::vector<PlayerRecord> loaded = table();
    for (int i : {0, 1, 2, 4, 5}) expectSameRecord(loaded[i], records[i], i);
    const PlayerRecord& old = loaded[3];
    EXPECT_EQ(profiletest::nameOf(old), profiletest::nameOf(records[3]));
    EXPECT_STREQ(old.scene, records[3].scene);
    // From here on come fields that the older kind does not supply: they hold their reset values,
    // while the name, scene, items and dream pieces above come from the file.
    EXPECT_STREQ(old.location, "");
    EXPECT_EQ(0, std::memcmp(old.itemIndexes, records[3].itemIndexes, 24));
    EXPECT_EQ(old.dreamPieces, records[3].dreamPieces);
    EXPECT_EQ(old.difficulty, 0);
    EXPECT_EQ(old.counts[5], 0);
    EXPECT_EQ(old.needed[5], 0);
    EXPECT_STREQ(old.goals[2], "");
    EXPECT_EQ(old.questBits[3], 0);
    EXPECT_EQ(old.foundMasks[4], 0u);
    // Loading an older kind does not mark the record as changed, so the load by itself gives no
    // reason to rewrite the file.
    for (const PlayerRecord& r : loaded) EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 3);
}

TEST_F(ProfileTest, AnUnknownKindLeavesItsRecordResetAndShiftsTheRest) {
    const std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    // The stray byte uses up one of the six places, so the list below leaves out bytes[5] and the
    // file still has something for each place.
    const std::vector<std::string> bytes = kind3Records(records);
    // A stray kind byte where record 2 should start: record 2 reads nothing, and the
    // records that follow it in the file land one place further on.
    writeSaveFile(fixtures::saveFileBytes(0, {bytes[0], bytes[1], std::string(1, '\x07'), bytes[2], bytes[3], bytes[4]}));
    CGameApp::LoadPlayers();

    const std::vector<PlayerRecord> loaded = table();
    expectSameRecord(loaded[0], records[0], 0);
    expectSameRecord(loaded[1], records[1], 1);
    EXPECT_EQ(loaded[2].name[0], 0);
    // A record that could not be read counts as changed, so the next save writes it out in its
    // reset form.
    EXPECT_EQ(loaded[2].changed, 1);
    expectSameRecord(loaded[3], records[2], 3);
    expectSameRecord(loaded[4], records[3], 4);
    expectSameRecord(loaded[5], records[4], 5);
    EXPECT_EQ(loaded[5].changed, 0);
}

TEST_F(ProfileTest, TextsThatFillTheirFieldsEndInsideThem) {
    PlayerRecord full;
    // The name is filled unit by unit because memset sets single bytes and cannot write a 16-bit
    // u'x'.
    for (char16_t& unit : full.name) unit = u'x';
    std::memset(full.scene, 's', sizeof full.scene);
    std::memset(full.location, 'l', sizeof full.location);
    for (char* goal : full.goals) std::memset(goal, 'g', PlayerRecord::kGoalBytes);
    // The fixture writes the fields as they stand, terminators and all: none here.
    writeSaveFile(fixtures::saveFileBytes(0, {fixtures::playerRecordBytes(full)}));
    CGameApp::LoadPlayers();

    const PlayerRecord& r = CGameApp::GetPlayers()[0];
    // The load has to end each text itself, giving up what stood in the place of the terminator.
    // Without that, reading r.scene as a C string would run on into the memory after it.
    EXPECT_EQ(profiletest::nameOf(r), std::u16string(12, u'x'));
    EXPECT_EQ(std::string(r.scene), std::string(11, 's'));
    EXPECT_EQ(std::string(r.location), std::string(15, 'l'));
    for (int g = 0; g < PlayerRecord::kGoals; ++g) EXPECT_EQ(std::string(r.goals[g]), std::string(21, 'g'));
}

struct ShortFileCase {
    const char* what;
    size_t length;        // bytes of the full file kept
    int recordsRead;      // records that load; the rest stay reset and changed
    int currentIndex;     // -1: nothing to play was read, so it starts as without a file
};

// What the cut leaves is read; before the first save writes over the file, its bytes are
// kept beside it.
TEST_F(ProfileTest, AFileCutShortKeepsTheRecordsBeforeTheCut) {
    const std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    const std::string whole = fixtures::saveFileBytes(2, kind3Records(records));
    const ShortFileCase cases[] = {
        {"only the version", 1, 0, -1},
        {"version and index", 2, 0, -1},
        {"a kind byte alone", 3, 0, -1},
        {"record 0 less its last byte", 2 + 345, 0, -1},
        {"three records and part of the fourth", 2 + 3 * 346 + 100, 3, 2},
        {"all but the last byte", 2077, 5, 2},
    };
    for (const ShortFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((savePath() + ".unreadable").c_str());
        writeSaveFile(whole.substr(0, c.length));
        CGameApp::LoadPlayers();
        const std::vector<PlayerRecord> loaded = table();
        for (int i = c.recordsRead; i < 6; ++i) {
            EXPECT_EQ(loaded[i].changed, 1) << i;
            EXPECT_EQ(loaded[i].itemIndexes[0], 0xFF) << i;
        }
        if (c.currentIndex < 0) {
            EXPECT_EQ(CGameApp::GetPlayerCount(), 1);
            EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0);
            EXPECT_NE(loaded[0].name[0], 0);
        } else {
            for (int i = 0; i < 6; ++i) {
                if (i < c.recordsRead) {
                    expectSameRecord(loaded[i], records[i], i);
                    EXPECT_EQ(loaded[i].changed, 0);
                } else {
                    EXPECT_EQ(loaded[i].name[0], 0) << i;
                }
            }
            EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), c.currentIndex);
        }
        EXPECT_TRUE(reported("CGameApp::LoadPlayers|nl.sav"));
        CGameApp::SavePlayers();
        EXPECT_EQ(fixtures::readFile(savePath() + ".unreadable"), whole.substr(0, c.length));
        EXPECT_EQ(fixtures::readFile(savePath()).size(), 2078u);
    }
}

// A current index naming a record the file did not give falls back to the first named
// record it did give: never to an empty profile.
TEST_F(ProfileTest, ACurrentIndexOfARecordNotReadFallsBackToANamedOne) {
    std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    profiletest::setName(records[0], u"");
    std::vector<std::string> bytes = kind3Records(records);
    bytes[4][0] = '\x09';  // an unknown kind: records 4 and 5 are not read
    writeSaveFile(fixtures::saveFileBytes(4, bytes));
    CGameApp::LoadPlayers();
    EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 1);
    expectSameRecord(table()[1], records[1], 1);
}

TEST_F(ProfileTest, AStoredIndexOfSixOrMoreSelectsTheFirstRecord) {
    const std::vector<std::string> bytes = kind3Records(fixtures::variedPlayerRecords());
    // 5 is the last valid index, 6 the first one past the table and 255 the largest a byte can
    // store.
    for (uint8_t index : {5, 6, 7, 255}) {
        writeSaveFile(fixtures::saveFileBytes(index, bytes));
        CGameApp::LoadPlayers();
        EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), index < 6 ? index : 0) << int(index);
        // The pointer has to agree with the index, so a bad index must be replaced before anything
        // looks up the current record with it.
        EXPECT_EQ(CGameApp::GetCurrentPlayer(), &CGameApp::GetPlayers()[index < 6 ? index : 0]);
    }
}

class NoFileTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The text is longer than the 12 characters a profile's name can hold, so the tests also
        // see it being cut.
        texts_.add("strings.csv", fixtures::stringsCsvBytes({{"actor_name", "Dreamer of the long night"}}));
        zephra::filesystem::resetProviders();
        // The provider is registered by address and has to be in place before Initialize, which
        // needs strings.csv from it.
        zephra::filesystem::registerProvider(&texts_);
        ASSERT_TRUE(CGameLocalizer::Initialize());
    }

    // The localizer goes first and then the providers, while texts_ is still alive; the base
    // fixture is taken down last, the reverse of SetUp.
    void TearDown() override {
        CGameLocalizer::Shutdown();
        zephra::filesystem::resetProviders();
        ProfileTest::TearDown();
    }

    void expectOneNamedProfile() {
        EXPECT_EQ(CGameApp::GetPlayerCount(), 1);
        EXPECT_EQ(CGameApp::GetCurrentPlayerIndex(), 0);
        const PlayerRecord& r = CGameApp::GetPlayers()[0];
        // "Dreamer " is 8 characters, "of " makes 11 and the "t" is the twelfth.
        EXPECT_EQ(profiletest::nameOf(r), u"Dreamer of t");  // cut to 12
        EXPECT_EQ(r.changed, 1);
    }

    fixtures::MemoryProvider texts_;
};

TEST_F(NoFileTest, AMissingFileGivesOneProfileNamedForThePlayer) {
    CGameApp::LoadPlayers();
    expectOneNamedProfile();
    // It is written at the first save, in the menu already.
    CGameApp::SavePlayers();
    // The file has its full length even with one named profile: the five unnamed records are
    // written too.
    EXPECT_EQ(fixtures::readFile(savePath()).size(), 2078u);
}

// Another version's file is kept beside the new one; an empty file holds nothing to keep.
TEST_F(NoFileTest, AnotherVersionOrAnEmptyFileCountsAsMissingAndIsReplaced) {
    const std::vector<std::string> bytes = kind3Records(fixtures::variedPlayerRecords());
    const std::string files[] = {fixtures::saveFileBytes(1, bytes, 2), fixtures::saveFileBytes(1, bytes, 0), ""};
    for (const std::string& file : files) {
        SCOPED_TRACE(file.size());
        std::remove((savePath() + ".unreadable").c_str());
        writeSaveFile(file);
        CGameApp::LoadPlayers();
        expectOneNamedProfile();
        CGameApp::SavePlayers();
        const std::string saved = fixtures::readFile(savePath());
        ASSERT_EQ(saved.size(), 2078u);
        EXPECT_EQ(byteAt(saved, 0), 1);
        EXPECT_EQ(fixtures::fileExists(savePath() + ".unreadable"), !file.empty());
        if (!file.empty()) {
            EXPECT_EQ(fixtures::readFile(savePath() + ".unreadable"), file);
        }
    }
}

}  // namespace
