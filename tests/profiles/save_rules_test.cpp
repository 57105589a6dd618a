// When the profiles are written, what of the running game goes with them, and that the
// file is the old or the new complete one whatever happens during a save.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/profiles/profile_test_support.h"

namespace {

using profiletest::ProfileTest;
using profiletest::reports;

class SaveRulesTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        records = fixtures::variedPlayerRecords();
        putRecords(records, 0);
        CGameApp::SavePlayers();
    }

    // The current profile's game runs in the fake scene; nothing counts as changed.
    void startPlaying(int index) {
        CGameApp::SetCurrentPlayer(index);
        GameGlobals::state = GameState::InGame;
        game.scene = true;
        CGameApp::StartGame();
        settle();
    }

    void settle() {
        for (int i = 0; i < PlayerProfiles::kCount; ++i) CGameApp::GetPlayers()[i].changed = 0;
        inventory->dirty = false;
        game.sceneDirty = false;
        game.panelDirty = false;
    }

    std::string recordInFile(int index) const {
        return fixtures::readFile(savePath()).substr(2 + index * kPlayerRecordBytes, kPlayerRecordBytes);
    }

    std::vector<PlayerRecord> records;
};

struct DirtyCase {
    const char* what;
    GameState state;
    bool scene, locked, arriving, panel, model;
    bool recordChanged, modelDirty, panelDirty, sceneDirty;
    bool askAnother;  // the question is asked of a profile that is not playing
    bool dirty;       // the answer for the record asked about
    bool gameTaken;   // the save took the running game into the playing profile
};

constexpr GameState kIn = GameState::InGame;
constexpr GameState kMenu = GameState::MainMenu;

TEST_F(SaveRulesTest, TheRunningGameIsTakenOnlyWhenItCanBeTakenWhole) {
    const DirtyCase cases[] = {
        // what                                   state  scene  lock   fly    panel  model  rec    mod    pan    scn    other  dirty  taken
        {"a found item landed",                   kIn,   true,  false, false, true,  true,  false, true,  false, false, false, true,  true},
        {"the goal cards changed",                kIn,   true,  false, false, true,  true,  false, false, true,  false, false, true,  true},
        {"a quest changed",                       kIn,   true,  false, false, true,  true,  false, false, false, true,  false, true,  true},
        {"the profile's own change in play",      kIn,   true,  false, false, true,  true,  true,  false, false, false, false, true,  true},
        {"nothing changed",                       kIn,   true,  false, false, true,  true,  false, false, false, false, false, false, false},
        {"input locked",                          kIn,   true,  true,  false, true,  true,  false, true,  true,  true,  false, false, false},
        {"an item still flying",                  kIn,   true,  false, true,  true,  true,  false, true,  true,  true,  false, false, false},
        {"no panel",                              kIn,   true,  false, false, false, true,  false, true,  false, true,  false, false, false},
        {"no inventory model",                    kIn,   true,  false, false, true,  false, false, false, true,  true,  false, false, false},
        {"no scene",                              kIn,   false, false, false, true,  true,  false, true,  true,  true,  false, false, false},
        {"locked: the playing profile waits",     kIn,   true,  true,  false, true,  true,  true,  true,  false, false, false, false, false},
        {"flying: the playing profile waits",     kIn,   true,  false, true,  true,  true,  true,  false, false, false, false, false, false},
        {"locked: another profile's own change",  kIn,   true,  true,  false, true,  true,  true,  true,  false, false, true,  true,  false},
        {"in the menu: a profile's own change",   kMenu, false, false, false, true,  true,  true,  false, false, false, false, true,  false},
        {"in the menu over a scene left loaded",  kMenu, true,  false, false, true,  true,  false, true,  true,  true,  false, false, false},
        {"in the menu: its own change, no game",  kMenu, true,  false, false, true,  true,  true,  true,  true,  true,  false, true,  false},
    };
    for (const DirtyCase& c : cases) {
        SCOPED_TRACE(c.what);
        putRecords(records, 0);
        startPlaying(0);
        std::remove(savePath().c_str());
        inventory->dreamPieces = 7;
        game.location = "loc_taken";
        GameGlobals::state = c.state;
        game.scene = c.scene;
        game.inputLocked = c.locked;
        game.arriving = c.arriving;
        game.panel = c.panel;
        if (!c.model) GameGlobals::inventory = nullptr;
        PlayerRecord& playing = CGameApp::GetPlayers()[0];
        PlayerRecord& asked = CGameApp::GetPlayers()[c.askAnother ? 1 : 0];
        asked.changed = c.recordChanged;
        inventory->dirty = c.modelDirty;
        game.panelDirty = c.panelDirty;
        game.sceneDirty = c.sceneDirty;

        EXPECT_EQ(IsPlayerRecordDirty(asked), c.dirty);
        CGameApp::SavePlayers();
        GameGlobals::inventory = inventory;
        EXPECT_EQ(fixtures::fileExists(savePath()), c.dirty);
        EXPECT_EQ(playing.dreamPieces == 7, c.gameTaken);
        EXPECT_EQ(std::string(playing.location) == "loc_taken", c.gameTaken);
        // The flags of what was taken are cleared once the file is in place, and only then.
        EXPECT_EQ(inventory->dirty, c.modelDirty && !c.gameTaken);
        EXPECT_EQ(game.sceneDirty, c.sceneDirty && !c.gameTaken);
        EXPECT_EQ(asked.changed, c.recordChanged && !c.dirty);
        if (c.gameTaken) {
            EXPECT_EQ(recordInFile(0), fixtures::playerRecordBytes(playing));
        }
        game = profiletest::FakeRunningGame();
    }
}

TEST_F(SaveRulesTest, WhatIsTakenFromTheRunningGame) {
    startPlaying(1);
    inventory->slots.clear();
    inventory->slots.add({4, 2, 0});
    inventory->slots.add({29, 0, 3});
    inventory->dreamPieces = 2;
    game.goals = {"goal_first", "a_goal_key_longer_than_21"};
    game.quests.assign(70, false);
    game.quests[0] = game.quests[63] = true;
    game.quests[64] = game.quests[69] = true;  // beyond what a profile stores
    game.masks[0] = 0x5u;
    game.masks[7] = 0x80000000u;
    game.location = "loc_a_name_over_15";
    game.sceneDirty = true;
    CGameApp::SavePlayers();

    const PlayerRecord& r = CGameApp::GetPlayers()[1];
    const uint8_t indexes[4] = {4, 29, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(r.itemIndexes, indexes, 4));
    EXPECT_EQ(r.counts[0], 2);
    EXPECT_EQ(r.needed[1], 3);
    EXPECT_EQ(r.counts[2], 0);
    EXPECT_EQ(r.dreamPieces, 2);
    EXPECT_STREQ(r.goals[0], "goal_first");
    EXPECT_STREQ(r.goals[1], "a_goal_key_longer_tha");
    EXPECT_STREQ(r.goals[2], "");
    const uint8_t quests[8] = {0x01, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(0, std::memcmp(r.questBits, quests, 8));
    EXPECT_EQ(r.foundMasks[0], 0x5u);
    EXPECT_EQ(r.foundMasks[7], 0x80000000u);
    EXPECT_STREQ(r.location, "loc_a_name_over");
    EXPECT_STREQ(r.scene, records[1].scene);  // the scene switch keeps that one
    EXPECT_EQ(recordInFile(1), fixtures::playerRecordBytes(r));
}

TEST_F(SaveRulesTest, AnotherProfilePickedInTheMenuNeverGetsTheLeftGame) {
    startPlaying(0);
    inventory->dreamPieces = 5;
    inventory->dirty = true;
    CGameApp::SavePlayers();
    ASSERT_EQ(CGameApp::GetPlayers()[0].dreamPieces, 5);

    // Back to the menu, with the left scene still reachable as the frame once had it.
    TakeRunningGameBeforeLeaving();
    GameGlobals::state = GameState::MainMenu;
    inventory->dreamPieces = 9;
    inventory->dirty = true;
    game.sceneDirty = true;
    CGameApp::SetCurrentPlayer(1);
    ASSERT_EQ(CGameApp::AddPlayer(u"Newcomer"), -1);  // six named already: freed one first
    CGameApp::DeletePlayer();                          // the profile in place 1 goes
    const int added = CGameApp::AddPlayer(u"Newcomer");
    ASSERT_EQ(added, 5);
    CGameApp::SetCurrentPlayer(added);
    CGameApp::SavePlayers();  // the quit question's yes

    EXPECT_EQ(CGameApp::GetPlayers()[0].dreamPieces, 5);
    const PlayerRecord& newcomer = CGameApp::GetPlayers()[added];
    EXPECT_EQ(newcomer.dreamPieces, 0);
    EXPECT_STREQ(newcomer.location, "");
    EXPECT_EQ(recordInFile(added), fixtures::playerRecordBytes(newcomer));
    EXPECT_EQ(recordInFile(1), fixtures::playerRecordBytes(records[2]));  // moved up, unchanged

    // Even a frame that believed it was still in play takes nothing into a profile that
    // did not start the game.
    CGameApp::SetCurrentPlayer(1);
    GameGlobals::state = GameState::InGame;
    CGameApp::GetPlayers()[1].changed = 1;
    CGameApp::SavePlayers();
    EXPECT_EQ(recordInFile(1), fixtures::playerRecordBytes(records[2]));
    EXPECT_TRUE(inventory->dirty);
}

TEST_F(SaveRulesTest, LeavingTheGameTakesItOnceAndThenNeverAgain) {
    startPlaying(2);
    inventory->dreamPieces = 4;  // a change no frame has saved yet
    TakeRunningGameBeforeLeaving();
    GameGlobals::state = GameState::MainMenu;
    EXPECT_EQ(CGameApp::GetPlayers()[2].changed, 1);
    CGameApp::SavePlayers();
    EXPECT_EQ(static_cast<uint8_t>(recordInFile(2)[343]), 4);

    const std::string saved = fixtures::readFile(savePath());
    inventory->dreamPieces = 8;
    inventory->dirty = true;
    TakeRunningGameBeforeLeaving();
    CGameApp::SavePlayers();
    EXPECT_EQ(fixtures::readFile(savePath()), saved);
}

TEST_F(SaveRulesTest, MenuChangesBeforeAnySceneAreWritten) {
    const int added = CGameApp::AddPlayer(u"x");
    ASSERT_EQ(added, -1);
    CGameApp::SetCurrentPlayer(5);
    CGameApp::DeletePlayer();
    CGameApp::SavePlayers();
    EXPECT_EQ(recordInFile(5), fixtures::playerRecordBytes(PlayerRecord()));

    const int nora = CGameApp::AddPlayer(u"Nora");
    ASSERT_EQ(nora, 5);
    CGameApp::SetCurrentPlayer(nora);
    CGameApp::GetPlayers()[nora].difficulty = kDifficultyHard;
    CGameApp::SavePlayers();
    const std::string saved = fixtures::readFile(savePath());
    EXPECT_EQ(static_cast<uint8_t>(saved[1]), nora);
    EXPECT_EQ(recordInFile(nora), fixtures::playerRecordBytes(CGameApp::GetPlayers()[nora]));
    EXPECT_EQ(static_cast<uint8_t>(recordInFile(nora)[345]), 2);
}

// Puts something that is no folder where the save folder goes, or a folder where the
// file goes; either way no save can land.
TEST_F(SaveRulesTest, AFailedSaveReportsKeepsTheOldFileAndEveryChangedFlag) {
    struct {
        const char* what;
        bool folderIsAFile;
    } cases[] = {{"the save folder is a file", true}, {"the file's place is a folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startPlaying(0);
        // A save that succeeds first: a failure is reported once until one does.
        CGameApp::GetPlayers()[3].changed = 1;
        CGameApp::SavePlayers();
        const std::string folder = saveFolder();
        if (c.folderIsAFile) {
            ASSERT_EQ(0, std::system(("rm -rf '" + folder + "' && printf x > '" + folder.substr(0, folder.size() - 1) + "'").c_str()));
        } else {
            ASSERT_EQ(0, std::system(("rm -f '" + savePath() + "' && mkdir -p '" + savePath() + "/keep'").c_str()));
        }
        reports().clear();
        inventory->dirty = true;
        game.sceneDirty = true;
        game.panelDirty = true;
        CGameApp::GetPlayers()[3].changed = 1;
        CGameApp::SavePlayers();

        EXPECT_TRUE(reported("CGameApp::SavePlayers|nl.sav"));
        EXPECT_TRUE(inventory->dirty);
        EXPECT_TRUE(game.sceneDirty);
        EXPECT_TRUE(game.panelDirty);
        EXPECT_EQ(CGameApp::GetPlayers()[3].changed, 1);
        EXPECT_FALSE(fixtures::fileExists(savePath() + ".tmp"));
        // The next save tries again.
        EXPECT_TRUE(IsPlayerRecordDirty(CGameApp::GetPlayers()[0]));
        ASSERT_EQ(0, std::system(("rm -rf '" + folder.substr(0, folder.size() - 1) + "'").c_str()));
    }
}

// The save runs in a child process whose files may not grow past 1000 bytes: the write of
// the new file fails part way.
TEST_F(SaveRulesTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    const std::string before = fixtures::readFile(savePath());
    ASSERT_EQ(before.size(), 2078u);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        reports().clear();
        CGameApp::GetPlayers()[0].difficulty = 2;
        CGameApp::GetPlayers()[0].changed = 1;
        CGameApp::SavePlayers();
        const bool kept = CGameApp::GetPlayers()[0].changed == 1;
        _exit(kept && reported("CGameApp::SavePlayers|nl.sav") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fixtures::readFile(savePath()), before);
    EXPECT_FALSE(fixtures::fileExists(savePath() + ".tmp"));
}

bool readBytes(int fd, int count) {
    char buffer[16];
    while (count > 0) {
        ssize_t n = read(fd, buffer, static_cast<size_t>(count < 16 ? count : 16));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        count -= static_cast<int>(n);
    }
    return true;
}

// A child saves two versions of the profiles in turn, as fast as it can, and tells of
// each finished save through a pipe. It is killed after a varying number of saves, which
// lands the kill at a moment nobody chooses: before, inside or between the writes, the
// flush and the rename.
TEST_F(SaveRulesTest, AKillDuringASaveLeavesTheOldOrTheNewCompleteFile) {
    std::vector<PlayerRecord> first = records, second = records;
    second[0].difficulty = 2;
    profiletest::setName(second[0], u"Second");
    second[4].foundMasks[3] = 0xDEADBEEFu;
    std::vector<std::string> a, b;
    for (int i = 0; i < 6; ++i) {
        a.push_back(fixtures::playerRecordBytes(first[i]));
        b.push_back(fixtures::playerRecordBytes(second[i]));
    }
    const std::string fileA = fixtures::saveFileBytes(0, a);
    const std::string fileB = fixtures::saveFileBytes(0, b);
    ASSERT_EQ(fixtures::readFile(savePath()), fileA);

    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            for (unsigned n = 1;; ++n) {
                const std::vector<PlayerRecord>& next = n % 2 ? second : first;
                putRecords(next, 0);
                CGameApp::SavePlayers();
                if (write(pipeFds[1], "s", 1) != 1) _exit(2);
            }
        }
        close(pipeFds[1]);
        // Trials that kill at once catch the first save; the others, one of the later ones.
        const int saves = trial % 10;
        const bool told = readBytes(pipeFds[0], saves);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(told);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string now = fixtures::readFile(savePath());
        ASSERT_TRUE(now == fileA || now == fileB) << "a file of " << now.size() << " bytes";
    }
}

}  // namespace
