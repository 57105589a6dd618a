// The built game against save folders others have prepared: links and folders at the names
// of its temporary files, folders another user owns or others can write to, and a save file
// it may not read. Each run starts, is ended by SIGTERM (which saves), and leaves nothing
// written outside its save folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/app/game_process.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/save_file_writer.h"

namespace {

using gameprocess::GameProcess;
using gameprocess::Launch;
using gameprocess::waitUntilCatches;

constexpr long kNobody = 65534;

bool isRoot() {
    return geteuid() == 0;
}

mode_t typeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Started in its folder on the save folder given, caught up to the point where SIGTERM is
// its end of the session, then ended that way.
int startAndTerminate(const Launch& launch) {
    GameProcess game(launch);
    if (!waitUntilCatches(game.pid(), SIGTERM)) return -2;
    game.signal(SIGTERM);
    return game.wait(60);
}

std::string sixProfiles() {
    std::vector<std::string> records;
    for (const PlayerRecord& r : fixtures::variedPlayerRecords()) records.push_back(fixtures::playerRecordBytes(r));
    return fixtures::saveFileBytes(1, records);
}

void chownTree(const std::string& path, long user) {
    ASSERT_EQ(std::system(("chown -R " + std::to_string(user) + ":" + std::to_string(user) + " '" + path + "'").c_str()), 0);
}

enum class Folder { Own, OthersCanWrite, AnotherUsers };

struct HostileCase {
    const char* what;
    Folder folder;
    bool linksAtTemporaryNames;   // else folders there
    bool dataFolderMissing;       // the save folder falls back to the working folder's "nl/"
};

class HostileSaveFolderTest : public ::testing::Test {
protected:
    fixtures::TempDir dir, elsewhere;
};

// A link planted at a temporary name is never followed, a folder there does not stop the
// save; a folder that is not the player's alone is not saved into at all, and says so.
TEST_F(HostileSaveFolderTest, NothingOutsideTheSaveFolderIsWrittenAndNlSavStaysARegularFile) {
    const HostileCase cases[] = {
        {"links at the temporary names in the player's folder", Folder::Own, true, false},
        {"folders at the temporary names in the player's folder", Folder::Own, false, false},
        {"a save folder others can write, with links planted", Folder::OthersCanWrite, true, false},
        {"another user's save folder, with links planted", Folder::AnotherUsers, true, false},
        {"another user's folder in the working folder, no data folder", Folder::AnotherUsers, true, true},
        {"a folder others can write in the working folder, no data folder", Folder::OthersCanWrite, true, true},
    };
    int round = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder == Folder::AnotherUsers && !isRoot()) {
            std::printf("left out, as only root can give a folder to another user: %s\n", c.what);
            continue;
        }
        const std::string work = dir.file("work" + std::to_string(round));
        const std::string victims = elsewhere.file("round" + std::to_string(round));
        ++round;
        Launch launch;
        launch.workFolder = work;
        launch.errorLog = work + "/stderr.txt";
        std::string folder;
        if (c.dataFolderMissing) {
            // A data folder whose path does not fit: the working folder takes its place.
            launch.dataHome = work + "/" + std::string(300, 'd');
            folder = work + "/nl";
        } else {
            launch.dataHome = work + "/data";
            folder = work + "/data/nl";
        }
        ASSERT_TRUE(fixtures::writeFile(victims + "/profiles", "the player's other file"));
        ASSERT_TRUE(fixtures::writeFile(victims + "/settings", "and another"));
        ASSERT_TRUE(fixtures::writeFile(folder + "/.keep", ""));
        const bool refused = c.folder != Folder::Own;
        if (refused) {
            ASSERT_TRUE(fixtures::writeFile(folder + "/nl.sav", sixProfiles()));
        }
        if (c.linksAtTemporaryNames) {
            ASSERT_EQ(symlink((victims + "/profiles").c_str(), (folder + "/nl.sav.tmp").c_str()), 0);
            ASSERT_EQ(symlink((victims + "/settings").c_str(), (folder + "/game.ini.tmp").c_str()), 0);
            ASSERT_EQ(symlink((victims + "/made").c_str(), (folder + "/nl.sav.tmp-2").c_str()), 0);
        } else {
            ASSERT_TRUE(fixtures::writeFile(folder + "/nl.sav.tmp/.keep", ""));
            ASSERT_TRUE(fixtures::writeFile(folder + "/game.ini.tmp/.keep", ""));
        }
        if (c.folder == Folder::OthersCanWrite) {
            ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        } else if (c.folder == Folder::AnotherUsers) {
            ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        }

        EXPECT_EQ(startAndTerminate(launch), 0);
        EXPECT_EQ(fixtures::readFile(victims + "/profiles"), "the player's other file");
        EXPECT_EQ(fixtures::readFile(victims + "/settings"), "and another");
        EXPECT_FALSE(fixtures::fileExists(victims + "/made"));
        EXPECT_EQ(typeOf(folder + "/nl.sav"), static_cast<mode_t>(S_IFREG));
        if (refused) {
            EXPECT_EQ(fixtures::readFile(folder + "/nl.sav"), sixProfiles());
            EXPECT_FALSE(fixtures::fileExists(folder + "/game.ini"));
            const std::string said = fixtures::readFile(launch.errorLog);
            EXPECT_NE(said.find(c.folder == Folder::AnotherUsers ? "owned by another user" : "writable by others"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_EQ(fixtures::readFile(folder + "/nl.sav").size(), 2078u);
            EXPECT_NE(fixtures::readFile(folder + "/game.ini").find("snd_volume"), std::string::npos);
            EXPECT_EQ(typeOf(folder + "/game.ini"), static_cast<mode_t>(S_IFREG));
            EXPECT_EQ(typeOf(folder + "/nl.sav.tmp"), static_cast<mode_t>(c.linksAtTemporaryNames ? S_IFLNK : S_IFDIR));
        }
    }
}

// A save file the game may not read is not a missing one: the profiles it starts with are
// saved, and the file is kept beside them as it was.
TEST(UnreadableSaveFileTest, AFileWithoutReadPermissionIsKeptBesideTheNewOne) {
    fixtures::TempDir dir;
    const std::string folder = dir.file("data/nl");
    const std::string original = sixProfiles();
    ASSERT_TRUE(fixtures::writeFile(folder + "/nl.sav", original));
    ASSERT_EQ(chmod((folder + "/nl.sav").c_str(), 0), 0);
    Launch launch;
    launch.workFolder = NL_SAMPLE_DATA;
    launch.dataHome = dir.file("data");
    // Root reads any file: the game then runs as a user of its own, who owns the folder.
    if (isRoot()) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        chownTree(dir.file("data"), kNobody);
        launch.user = kNobody;
    }

    EXPECT_EQ(startAndTerminate(launch), 0);
    ASSERT_EQ(chmod((folder + "/nl.sav.unreadable").c_str(), 0600), 0);
    EXPECT_EQ(fixtures::readFile(folder + "/nl.sav.unreadable"), original);
    const std::string saved = fixtures::readFile(folder + "/nl.sav");
    ASSERT_EQ(saved.size(), 2078u);
    // One profile, named for the player, is current: record 0 of kind 3 named "Player".
    EXPECT_EQ(saved[1], 0);
    EXPECT_EQ(saved[2], 3);
    EXPECT_EQ(saved.substr(3, 14), std::string("P\0l\0a\0y\0e\0r\0\0\0", 14));
    EXPECT_EQ(saved[2 + 346 + 1], 0);
}

}  // namespace
