/*
 * Lets a test run the player profiles in isolation by swapping the process-wide state they use for
 * its own and putting it back afterwards. The fixture points the data folder at a temporary one,
 * installs the fake game, an inventory and a report collector, and then loads the player table. A
 * test sets the fake's public fields, fills the table or writes a save file, runs the profile
 * code, and compares records, log and reports. Setting up and taking down both depend on their
 * order, because loading the players uses what was installed before it.
 */
#pragma once
// The profiles over a save folder of their own, a running game the test sets up by hand
// and a real script state, with every report collected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_profiles.h"
#include "game/app/running_game.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"
#include "game/ui/inventory.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/save_file_writer.h"

namespace profiletest {

// A scene and a panel whose every answer the test sets; it logs what the profiles do to it.
class FakeRunningGame final : public RunningGame {
public:
    // False makes the scene's getters answer null, false or zero, whatever the fields below hold.
    bool scene = true;
    std::string name = "scene03";
    const char* view = "loc_hall";
    const char* location = "loc_hall";
    bool inputLocked = false;
    bool sceneDirty = false;
    std::vector<bool> quests = std::vector<bool>(64, false);
    // What the scene hands out; what it is given goes to appliedMasks, so a test can tell the two
    // apart. masksApplied shows that a call came even when the masks were all zero.
    uint32_t masks[PlayerRecord::kFoundMasks] = {};
    bool masksApplied = false;
    uint32_t appliedMasks[PlayerRecord::kFoundMasks] = {};

    // The story knows every scene and location but these.
    std::vector<std::string> missingScenes;
    std::vector<std::string> missingLocations;

    // Does for the panel what scene does for the scene: when false, the panel's getters answer
    // false or zero.
    bool panel = true;
    bool arriving = false;
    bool panelDirty = false;
    bool panelLocked = false;
    std::vector<std::string> goals;
    // Holds calls in order, but only those for found objects, goals, clearing and unlocking; the
    // other setters leave no entry.
    std::vector<std::string> log;

    bool hasScene() const override { return scene; }
    const char* sceneName() const override { return scene ? name.c_str() : nullptr; }
    const char* viewName() const override { return scene ? view : nullptr; }
    const char* locationName() const override { return scene ? location : nullptr; }
    bool isSceneInputLocked() const override { return scene && inputLocked; }
    void setSceneInputLock(bool flag) override { inputLocked = flag; }
    bool isSceneDirty() const override { return scene && sceneDirty; }
    void clearSceneDirty() override { sceneDirty = false; }
    int questCount() const override { return scene ? static_cast<int>(quests.size()) : 0; }
    bool questStateAt(int i) const override { return quests.at(i); }
    void setQuestStateAt(int i, bool state) override {
        // Only a real change makes the scene dirty, so the old value is compared before it is
        // overwritten. An index out of range throws from at().
        if (quests.at(i) != state) sceneDirty = true;
        quests.at(i) = state;
    }
    // The parameter is a reference to an array, so sizeof gives the size of all the masks and not
    // of a pointer.
    void getFoundObjectBits(uint32_t (&out)[PlayerRecord::kFoundMasks]) const override {
        std::memcpy(out, masks, sizeof out);
    }
    void applyFoundObjectBits(const uint32_t (&in)[PlayerRecord::kFoundMasks]) override {
        masksApplied = true;
        std::memcpy(appliedMasks, in, sizeof appliedMasks);
        log.push_back("applyFoundObjectBits");
    }

    bool storyHasScene(const char* sceneName) const override { return !listed(missingScenes, sceneName); }
    // A missing location is missing from every scene, since the list holds no scene names.
    bool sceneHasLocation(const char* sceneName, const char* locationName) const override {
        return storyHasScene(sceneName) && !listed(missingLocations, locationName);
    }
    const char* firstSceneName() const override { return "scene00"; }

    bool hasPanel() const override { return panel; }
    bool isItemArriving() const override { return panel && arriving; }
    bool isPanelDirty() const override { return panel && panelDirty; }
    void clearPanelDirty() override { panelDirty = false; }
    int goalCount() const override { return panel ? static_cast<int>(goals.size()) : 0; }
    // The pointer holds only until the goals change.
    const char* goalKeyAt(int i) const override { return goals.at(i).c_str(); }
    void addGoal(const char* key) override {
        // New goals go to the front: adding "a" and then "b" leaves "b", "a". To rebuild a saved
        // list in its order, its last goal has to be added first.
        goals.insert(goals.begin(), key);
        log.push_back(std::string("addGoal ") + key);
    }
    // Empties the goals only; the dirty and locked flags stay as they were.
    void clearPanel() override {
        goals.clear();
        log.push_back("clearPanel");
    }
    void unlockPanel() override {
        panelLocked = false;
        log.push_back("unlockPanel");
    }

private:
    // A null name is never listed, so it counts as known.
    static bool listed(const std::vector<std::string>& names, const char* name) {
        return name && std::find(names.begin(), names.end(), name) != names.end();
    }
};

// A static inside an inline function is one list for the whole program, whichever source file asks
// for it.
inline std::vector<std::string>& reports() {
    static std::vector<std::string> list;
    return list;
}

// Joins the first two texts as "op|detail", with null as an empty text; the third is dropped.
inline void collectReport(const char* op, const char* d1, const char*) {
    reports().push_back(std::string(op ? op : "") + "|" + (d1 ? d1 : ""));
}

inline std::u16string nameOf(const PlayerRecord& record) {
    return std::u16string(record.name);
}

inline void setName(PlayerRecord& record, const char16_t* name) {
    // Cleared first because expectSameRecord compares the whole name field, and leftovers of a
    // longer name would count as a difference.
    std::memset(record.name, 0, sizeof record.name);
    std::u16string text(name);
    // Names are cut to 12 units of two bytes each: of 15 units the first 12 are kept, 24 bytes.
    std::memcpy(record.name, text.data(), std::min<size_t>(text.size(), 12) * 2);
}

// Every field the file holds, compared one by one so a failure names the field.
inline void expectSameRecord(const PlayerRecord& a, const PlayerRecord& b, int index) {
    SCOPED_TRACE("record " + std::to_string(index));
    EXPECT_EQ(0, std::memcmp(a.name, b.name, sizeof a.name));
    EXPECT_STREQ(a.scene, b.scene);
    EXPECT_STREQ(a.location, b.location);
    EXPECT_EQ(0, std::memcmp(a.itemIndexes, b.itemIndexes, sizeof a.itemIndexes));
    EXPECT_EQ(0, std::memcmp(a.counts, b.counts, sizeof a.counts));
    EXPECT_EQ(0, std::memcmp(a.needed, b.needed, sizeof a.needed));
    for (int g = 0; g < PlayerRecord::kGoals; ++g) EXPECT_STREQ(a.goals[g], b.goals[g]) << "goal " << g;
    EXPECT_EQ(0, std::memcmp(a.questBits, b.questBits, sizeof a.questBits));
    EXPECT_EQ(0, std::memcmp(a.foundMasks, b.foundMasks, sizeof a.foundMasks));
    EXPECT_EQ(a.dreamPieces, b.dreamPieces);
    EXPECT_EQ(a.finished, b.finished);
    EXPECT_EQ(a.difficulty, b.difficulty);
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::make_unique<fixtures::TempDir>();
        const char* old = std::getenv("XDG_DATA_HOME");
        hadHome_ = old != nullptr;
        // Copied at once, because setenv may invalidate the pointer getenv returned.
        if (old) oldHome_ = old;
        setenv("XDG_DATA_HOME", home_->path().c_str(), 1);
        reports().clear();
        // Installed before the load below, so reports made while loading are collected too.
        SetReportObserver(&collectReport);
        UseRunningGame(&game);
        GameGlobals::state = GameState::MainMenu;
        GameGlobals::currentPlayer = nullptr;
        inventory = new CInventory;
        inventory->itemRows.resize(30);
        GameGlobals::inventory = inventory;
        CScriptSystem::Init();
        // Comes last: the folder, the running game, the inventory and the script state are all in
        // place by now.
        CGameApp::LoadPlayers();
    }

    void TearDown() override {
        // Waiting calls are dropped while the script state they belong to is still open.
        CScriptSystem::ClearDelayedCalls();
        CScriptSystem::Close();
        // The global is cleared before the release, so it never points to an inventory given up.
        GameGlobals::inventory = nullptr;
        inventory->release();
        GameGlobals::currentPlayer = nullptr;
        GameGlobals::state = GameState::Logos;
        UseRunningGame(nullptr);
        // The next test starts without a playing profile.
        CGameApp::LoadPlayers();
        // Cleared again, since the load may have chosen a player.
        GameGlobals::currentPlayer = nullptr;
        SetReportObserver(nullptr);
        // The variable is put back only after the last load, which thus still used the temporary
        // folder. An unset variable is unset again, not left empty.
        if (hadHome_) setenv("XDG_DATA_HOME", oldHome_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }

    std::string saveFolder() const { return home_->path() + "/nl/"; }
    std::string savePath() const { return saveFolder() + "nl.sav"; }

    void writeSaveFile(const std::string& bytes) {
        // A failed ASSERT leaves only this helper; the test that called it goes on, marked as
        // failed.
        ASSERT_TRUE(fixtures::writeFile(savePath(), bytes));
    }

    // The six records as they are in the table now.
    std::vector<PlayerRecord> table() const {
        // Copies the records, so a test can keep a table from before a change and compare it with
        // a later one.
        PlayerRecord* players = CGameApp::GetPlayers();
        return std::vector<PlayerRecord>(players, players + PlayerProfiles::kCount);
    }

    // Needs at least kCount records, as each slot is overwritten. The current player is set last,
    // once its record is in place.
    void putRecords(const std::vector<PlayerRecord>& records, int current) {
        PlayerRecord* players = CGameApp::GetPlayers();
        for (int i = 0; i < PlayerProfiles::kCount; ++i) {
            players[i] = records[i];
            players[i].changed = 1;
        }
        CGameApp::SetCurrentPlayer(current);
    }

    // Matches the whole entry, such as "op|detail", not a part of it.
    bool reported(const std::string& entry) const {
        for (const std::string& r : reports())
            if (r == entry) return true;
        return false;
    }

    FakeRunningGame game;
    CInventory* inventory = nullptr;

private:
    std::unique_ptr<fixtures::TempDir> home_;
    bool hadHome_ = false;
    std::string oldHome_;
};

}  // namespace profiletest
