// A save asked for before the profiles were read (a session ended during start-up) leaves
// the stored profiles alone. Its own program, so that no earlier test has read them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/app/cgame_app.h"
#include "game/app/player_profiles.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/save_file_writer.h"

TEST(SaveBeforeLoad, KeepsTheStoredProfiles) {
    fixtures::TempDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    std::vector<std::string> records;
    for (const PlayerRecord& r : fixtures::variedPlayerRecords()) records.push_back(fixtures::playerRecordBytes(r));
    const std::string stored = fixtures::saveFileBytes(2, records);
    ASSERT_TRUE(fixtures::writeFile(home.file("nl/nl.sav"), stored));

    CGameApp::SaveAndQuit();
    CGameApp::SavePlayers();
    EXPECT_EQ(fixtures::readFile(home.file("nl/nl.sav")), stored);
    unsetenv("XDG_DATA_HOME");
}
