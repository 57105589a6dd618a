// Save files the game cannot read whole, each started on in the real game, taken through
// the menu and quit through its question: every record the game's reading reads is in the
// new "nl.sav", the current profile is one of them (or, with none, the player's new one),
// and the file's own bytes are kept beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/cgame_app.h"
#include "game/app/player_record.h"
#include "tests/fixtures/story_player.h"
#include "tests/saves/save_test_support.h"

namespace {

using fixtures::StoryPlayer;
using savetest::kFileBytes;
using savetest::kRecordBytes;

constexpr int kStoredIndex = 3;

struct UnreadFile {
    std::string what;
    std::string bytes;
    int recordsRead;  // the first records of the file that are read; the rest are not
};

bool reportedWith(const StoryPlayer& player, const std::string& start) {
    const std::vector<std::string>& all = player.allReports();
    return std::any_of(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(start, 0) == 0; });
}

// The file started on and quit from the menu; what the game then wrote is checked against
// the records it read.
void startAndQuit(const UnreadFile& c) {
    SCOPED_TRACE(c.what);
    const std::vector<PlayerRecord> records = fixtures::variedPlayerRecords();
    fixtures::TempDir home;
    ASSERT_TRUE(savetest::putSaveFile(home.path(), c.bytes));
    {
        StoryPlayer player(home.path());
        ASSERT_TRUE(player.ok());
        ASSERT_TRUE(player.skipLogos());
        const PlayerRecord* current = CGameApp::GetCurrentPlayer();
        ASSERT_NE(current, nullptr);
        EXPECT_NE(current->name[0], 0) << "an empty profile is current";
        ASSERT_TRUE(player.quit());
        EXPECT_TRUE(reportedWith(player, "CGameApp::LoadPlayers nl.sav"));
        EXPECT_TRUE(reportedWith(player, "CGameApp::SavePlayers nl.sav " + savetest::savePath(home.path()) + ".unreadable"));
    }

    EXPECT_EQ(fixtures::readFile(savetest::savePath(home.path()) + ".unreadable"), c.bytes);
    const std::string saved = fixtures::readFile(savetest::savePath(home.path()));
    ASSERT_EQ(saved.size(), kFileBytes);
    for (int i = 0; i < c.recordsRead; ++i)
        EXPECT_EQ(savetest::recordIn(saved, i), fixtures::playerRecordBytes(records[i])) << "record " << i;
    if (c.recordsRead == 0) {
        // Nothing read: as without a file, one profile named for the player.
        EXPECT_EQ(savetest::nameIn(saved, 0), u"Player");
        EXPECT_EQ(saved[1], 0);
    } else {
        EXPECT_EQ(saved[1], c.recordsRead > kStoredIndex ? kStoredIndex : 0) << "the current profile";
    }
    for (int i = std::max(c.recordsRead, 1); i < 6; ++i) EXPECT_EQ(savetest::nameIn(saved, i), u"") << "record " << i;
}

std::string wholeFile() {
    return fixtures::saveFileBytes(kStoredIndex, savetest::kind3Records(fixtures::variedPlayerRecords()));
}

TEST(UnreadSaveFile, AnotherVersionIsKept) {
    std::string bytes = wholeFile();
    bytes[0] = 2;
    startAndQuit({"version 2", bytes, 0});
}

// The records after an unknown kind take their kinds from the bytes that follow it, which
// here are the name of the record it stands for: none of them is a kind the game reads.
TEST(UnreadSaveFile, AnUnknownKindInAnyRecordKeepsTheRecordsBeforeIt) {
    const std::string whole = wholeFile();
    for (int bad = 0; bad < 6; ++bad) {
        std::string bytes = whole;
        const size_t kind = 2 + bad * kRecordBytes;
        bytes[kind] = 7;
        for (size_t next = kind + 1; next < kind + 6; ++next) ASSERT_TRUE(bytes[next] != 2 && bytes[next] != 3);
        startAndQuit({"an unknown kind in record " + std::to_string(bad), bytes, bad});
    }
}

TEST(UnreadSaveFile, AFileCutAtARecordBoundaryKeepsTheRecordsBeforeTheCut) {
    const std::string whole = wholeFile();
    for (int records = 0; records < 6; ++records)
        startAndQuit({"cut after " + std::to_string(records) + " records", whole.substr(0, 2 + records * kRecordBytes),
                      records});
}

// A file beyond what the storage layer opens (more than 4 GiB; sparse, so it takes no room)
// is not read at all, and kept without being copied.
TEST(UnreadSaveFile, AFileTooLargeToOpenIsKeptWhereItIs) {
    fixtures::TempDir home;
    const std::string path = savetest::savePath(home.path());
    ASSERT_TRUE(savetest::putSaveFile(home.path(), wholeFile()));
    const off_t size = (off_t{1} << 32) + 1;
    ASSERT_EQ(truncate(path.c_str(), size), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    {
        StoryPlayer player(home.path());
        ASSERT_TRUE(player.ok());
        ASSERT_TRUE(player.skipLogos());
        ASSERT_TRUE(player.quit());
    }
    struct stat kept {};
    ASSERT_EQ(stat((path + ".unreadable").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_size, size);
    EXPECT_EQ(kept.st_ino, before.st_ino);
    EXPECT_EQ(fixtures::readFile(path).size(), kFileBytes);
    // Its first bytes are still the six profiles.
    const int fd = open((path + ".unreadable").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string head(kFileBytes, '\0');
    EXPECT_EQ(read(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    close(fd);
    EXPECT_EQ(head, wholeFile());
}

}  // namespace
