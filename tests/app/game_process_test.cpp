#include <gtest/gtest.h>

#include <string>

#include "tests/app/game_process.h"
#include "tests/fixtures/fixture_files.h"

namespace {

using gameprocess::GameProcess;
using gameprocess::Launch;
using gameprocess::lockHeld;
using gameprocess::waitForLock;
using gameprocess::waitUntilCatches;

class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeFile(dir.file("run/.keep"), "");
        fixtures::writeFile(dir.file("data/.keep"), "");
    }
    std::string saveFolder() const { return dir.file("data/nl"); }
    std::string iniPath() const { return dir.file("data/nl/game.ini"); }
    // In the test's folder, saving under its "data/", with a runtime folder of that name.
    Launch launch(const std::string& runtime = "run") const {
        Launch l;
        l.workFolder = dir.path();
        l.dataHome = dir.file("data");
        if (!runtime.empty()) l.runtimeDir = dir.file(runtime);
        return l;
    }
    fixtures::TempDir dir;
};

// One save folder, one running game: a second copy on it ends at once, whatever runtime
// folder it has or lacks, and writes nothing.
TEST_F(GameProcessTest, RunsAsOneInstancePerSaveFolderAndWritesDefaultsWhenTerminated) {
    GameProcess first(launch());
    ASSERT_TRUE(waitForLock(saveFolder()));
    ASSERT_TRUE(waitUntilCatches(first.pid(), SIGTERM));

    for (const char* runtime : {"run", "other-run", ""}) {
        SCOPED_TRACE(runtime);
        if (*runtime) fixtures::writeFile(dir.file(std::string(runtime) + "/.keep"), "");
        GameProcess second(launch(runtime));
        EXPECT_EQ(second.wait(30), 0);
    }
    EXPECT_FALSE(fixtures::fileExists(iniPath()));  // no copy has written yet

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(30), 0);
    EXPECT_EQ(fixtures::readFile(iniPath()),
              "game_cursor\t= true\r\n"
              "snd_volume\t= 0.750000\r\n"
              "scr_windowed\t= false\r\n"
              "mus_volume\t= 0.450000\r\n");
    EXPECT_FALSE(lockHeld(saveFolder()));
}

TEST_F(GameProcessTest, KeepsSettingsItReadAndKeysItDoesNotKnow) {
    fixtures::writeFile(iniPath(), "snd_volume = 0.2\r\nmy_key = \"kept value\"\r\n");
    GameProcess game(launch());
    ASSERT_TRUE(waitForLock(saveFolder()));
    ASSERT_TRUE(waitUntilCatches(game.pid(), SIGINT));
    game.signal(SIGINT);
    ASSERT_EQ(game.wait(20), 0);
    std::string ini = fixtures::readFile(iniPath());
    EXPECT_NE(ini.find("snd_volume\t= 0.2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("my_key\t= \"kept value\"\r\n"), std::string::npos);
    EXPECT_NE(ini.find("mus_volume\t= 0.450000\r\n"), std::string::npos);
}

// Without an OpenGL library there is no render device: the "Crash!" box says why (on
// standard error when there is no display), and the run ends without touching "game.ini".
TEST_F(GameProcessTest, WithoutARenderDeviceItExplainsAndWritesNothing) {
    fixtures::writeFile(iniPath(), "snd_volume = 0.2\r\n");
    Launch withoutGl = launch();
    withoutGl.glLibrary = "/nonexistent/libGL.so.1";
    withoutGl.errorLog = dir.file("stderr.txt");
    GameProcess game(withoutGl);
    ASSERT_EQ(game.wait(20), 0);
    EXPECT_NE(fixtures::readFile(dir.file("stderr.txt")).find("Crash!: Can't find d3d8.dll."), std::string::npos)
        << fixtures::readFile(dir.file("stderr.txt"));
    EXPECT_EQ(fixtures::readFile(iniPath()), "snd_volume = 0.2\r\n");
    EXPECT_FALSE(lockHeld(saveFolder()));
}

// Data that an attacker could leave: "game.ini" and a data file as FIFOs nobody writes,
// and folders fanning out through links. The game starts, runs and ends as usual, and
// writes a regular "game.ini" in the FIFO's place.
TEST_F(GameProcessTest, HostileDataFoldersStartRunAndEnd) {
    fixtures::writeFile(dir.file("data/nl/.keep"), "");
    ASSERT_EQ(mkfifo(iniPath().c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("strings.csv").c_str(), 0600), 0);
    auto level = [&](int i) { return dir.file(".levels/level" + std::to_string(i)); };
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(fixtures::writeFile(level(i) + "/.keep", ""));
    ASSERT_EQ(symlink(level(0).c_str(), dir.file("levels").c_str()), 0);
    for (int i = 0; i + 1 < 40; ++i)
        for (const char* link : {"/a", "/b"}) ASSERT_EQ(symlink(level(i + 1).c_str(), (level(i) + link).c_str()), 0);

    GameProcess game(launch());
    ASSERT_TRUE(waitForLock(saveFolder()));
    ASSERT_TRUE(waitUntilCatches(game.pid(), SIGTERM));
    game.signal(SIGTERM);
    ASSERT_EQ(game.wait(60), 0);
    struct stat st;
    ASSERT_EQ(stat(iniPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(fixtures::readFile(iniPath()).find("snd_volume\t= 0.750000\r\n"), std::string::npos);
}

// A lock that can't be made (here its name is taken by a folder) is no other copy: the game
// says so on standard error and runs as usual.
TEST_F(GameProcessTest, ALockThatCantBeMadeIsReportedAndTheGameRuns) {
    fixtures::writeFile(saveFolder() + "/Nightloom.lock/.keep", "");
    Launch logged = launch();
    logged.errorLog = dir.file("stderr.txt");
    GameProcess game(logged);
    ASSERT_TRUE(waitUntilCatches(game.pid(), SIGTERM));
    game.signal(SIGTERM);
    ASSERT_EQ(game.wait(60), 0);
    EXPECT_NE(fixtures::readFile(dir.file("stderr.txt")).find("single-instance lock can't be made"), std::string::npos)
        << fixtures::readFile(dir.file("stderr.txt"));
    EXPECT_NE(fixtures::readFile(iniPath()).find("mus_volume\t= 0.450000\r\n"), std::string::npos);
}

}  // namespace
