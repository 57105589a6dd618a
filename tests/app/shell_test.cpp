/*
 * Checks what the game settles around its start: picture size, windowed or full screen, frame
 * time, date conversion, the save folder and the lock against a second copy. Several tests steer
 * the code through process-wide state, namely the settings table, the test display, the
 * XDG_DATA_HOME variable and the working folder. They put that state back or clear it, because
 * later tests in the same process see it too. The save folder is worked out anew from the
 * variable, so changing it between calls moves the folder and the lock with it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/app/date_time.h"
#include "engine/app/game_app.h"
#include "engine/app/settings_table.h"
#include "engine/platform/window_system.h"
#include "port/win32/sdl_bridge.h"
#include "port/win32/win32_window.h"
#include "tests/fixtures/fixture_files.h"

namespace {

TEST(ShellTest, FittedPictureSizeKeepsSquarePixels) {
    struct Row {
        int w, h;
        int32_t fw, fh;
    };
    // The picture is 1024 x 768 on a 4:3 screen, and one side shrinks on other shapes. At 1920 x
    // 1080 the width becomes 1024 x (4/3) / (16/9) = 768. At 1280 x 1024, narrower than 4:3, the
    // height shrinks instead, to 719 where exact arithmetic gives 720.
    const Row rows[] = {
        {1280, 1024, 1024, 719}, {1920, 1080, 768, 768}, {1680, 1050, 853, 768},
        {2560, 1080, 576, 768},  {1024, 768, 1024, 768}, {1600, 1200, 1024, 768},
    };
    for (const Row& r : rows) {
        PictureSize s = ComputeFittedPictureSize(r.w, r.h);
        EXPECT_EQ(s.width, r.fw) << r.w << "x" << r.h;
        EXPECT_EQ(s.height, r.fh) << r.w << "x" << r.h;
    }
}

// A desktop whose work area is at most 1024 x 768 either way gets full screen whatever the
// setting asks; a larger one follows the setting (ignoring case).
TEST(ShellTest, SmallDesktopsForceFullScreen) {
    struct Row {
        const char* label;
        RECT work;
        const char* setting;  // null: no such key
        bool windowed;
    };
    // The rectangles are left, top, right, bottom, and the size is their difference: {200, 0,
    // 1224, 1000} is 1024 wide although its right edge lies beyond 1024. Both sides must be larger
    // than the limit before the setting counts.
    const Row rows[] = {
        {"1024 x 768 asked windowed", {0, 0, 1024, 768}, "true", false},
        {"1024 x 768 asked in capitals", {0, 0, 1024, 768}, "TRUE", false},
        {"wide but 768 high", {0, 0, 1920, 768}, "true", false},
        {"high but 1024 wide", {0, 0, 1024, 1200}, "true", false},
        {"1024 wide beside a side bar", {200, 0, 1224, 1000}, "true", false},
        {"one pixel larger each way", {0, 0, 1025, 769}, "true", true},
        {"large, below a top bar", {0, 40, 1920, 1080}, "True", true},
        {"large, full screen asked", {0, 0, 1920, 1080}, "false", false},
        {"large, no setting", {0, 0, 1920, 1080}, nullptr, false},
        {"large, another word", {0, 0, 1920, 1080}, "yes", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        zephra::app::inifile::clear();
        if (r.setting) zephra::app::inifile::set("scr_windowed", r.setting);
        Win32SetTestDisplay(r.work.right, r.work.bottom, r.work);
        EXPECT_EQ(WindowedModeForThisRun(), r.windowed);
        // EXPECT_STREQ takes two null pointers as equal, so the row without a setting also checks
        // that the decision adds no key.
        EXPECT_STREQ(zephra::app::inifile::getString("scr_windowed"), r.setting) << "the setting is kept";
    }
    // Drops the size left by the last row, so that the check below sees the display the tests
    // really run on.
    Win32SetTestDisplay(0, 0, RECT{});

    // The headless display the tests run on is such a desktop.
    const RECT display = zephra::windowsystem::getWorkArea();
    // The width alone is enough, as one side within the limit already forces full screen.
    ASSERT_LE(display.right - display.left, 1024);
    zephra::app::inifile::set("scr_windowed", "true");
    EXPECT_FALSE(WindowedModeForThisRun());
    zephra::app::inifile::clear();
}

TEST(ShellTest, FrameTimeAcrossTheTimerWrap) {
    EXPECT_FLOAT_EQ(FrameSeconds(1000, 1016), 0.016f);
    // The difference is taken in unsigned 32-bit milliseconds: 0x10 - 0xFFFFFFF0 wraps to 0x20,
    // which is 32 ms. Converting to float before subtracting would give a huge negative time.
    EXPECT_FLOAT_EQ(FrameSeconds(0xFFFFFFF0u, 0x00000010u), 0.032f);
    EXPECT_FLOAT_EQ(FrameSeconds(5, 5), 0.0f);
}

TEST(ShellTest, DateTimeRoundTripsTheCurrentTime) {
    // Read once and used for both directions, so a second passing in between can't make the round
    // trip differ.
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    DateTime d = DateTime::fromTime(now);
    EXPECT_GE(d.year, 2024);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_LE(d.weekday, 6);
    EXPECT_EQ(d.toTime(), now);
}

// Puts XDG_DATA_HOME back after a test. The value is copied, since setenv may invalidate the
// pointer getenv returned, and had_ tells an unset variable from an empty one.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        saved_ = old ? old : "";
        had_ = old != nullptr;
    }
    void TearDown() override {
        if (had_) setenv("XDG_DATA_HOME", saved_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    std::string saved_;
    bool had_ = false;
};

TEST_F(SaveFolderTest, IsTheDataFolderFollowedByNlAndIsMade) {
    fixtures::TempDir dir;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(std::string(GetSaveFolderW()), dir.path() + "/nl/");
    EXPECT_EQ(std::string(GetSaveFolder()), dir.path() + "/nl/");
    EXPECT_TRUE(fixtures::fileExists(dir.path() + "/nl"));
}

// A data folder whose path does not fit is not cut: the current folder serves instead.
TEST_F(SaveFolderTest, APathThatDoesNotFitFallsBackToTheCurrentFolder) {
    fixtures::TempDir dir;
    // Grows by 27 characters a step until it has at least 300. The added folders are not created,
    // which the last check of the test relies on.
    std::string deep = dir.path();
    while (deep.size() < 300) deep += "/abcdefghijklmnopqrstuvwxyz";
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    fixtures::TempDir work;
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    // Must be asked for while the working folder is the temporary one, and is copied before going
    // back.
    std::string folder = GetSaveFolderW();
    // Goes back before the expectations and before the TempDir is destroyed, so that later tests
    // don't run in a folder that is gone.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(folder, work.path() + "/nl/");
    EXPECT_FALSE(fixtures::fileExists(dir.path() + "/abcdefghijklmnopqrstuvwxyz"));
}

// A save folder that is not the player's alone is no save folder: nothing is read from it
// or written to it, and standard error says why, once while it stays so.
TEST_F(SaveFolderTest, AFolderNotThePlayersAloneIsRefused) {
    struct Case {
        const char* what;
        const char* said;
        bool needsRoot;
        // Turns a good folder into a refused one and returns whether that worked, so a failed
        // setup isn't mistaken for a wrong answer.
        std::function<bool(const std::string&)> spoil;
    };
    // The sticky bit does not help: it limits deleting and renaming, but others can still create
    // files in the folder.
    const Case cases[] = {
        {"writable by all", "writable by others", false, [](const std::string& f) { return chmod(f.c_str(), 0777) == 0; }},
        {"writable by all, sticky", "writable by others", false,
         [](const std::string& f) { return chmod(f.c_str(), 01777) == 0; }},
        {"a link to a folder of the player's", "not a folder", false,
         [](const std::string& f) {
             // The target keeps its owner and permissions, so being a link is the only ground for
             // refusal.
             return std::rename(f.c_str(), (f + ".real").c_str()) == 0 && symlink((f + ".real").c_str(), f.c_str()) == 0;
         }},
        {"another user's", "owned by another user", true, [](const std::string& f) { return chown(f.c_str(), 65534, 65534) == 0; }},
        {"writable by a group with another user in it", "writable by others", true,
         [](const std::string& f) { return chown(f.c_str(), getuid(), 65534) == 0 && chmod(f.c_str(), 0770) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) continue;
        fixtures::TempDir dir;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        // The same path is accepted first, which creates the folder and shows that the refusal
        // comes from the spoiling. It also means an earlier good answer must not be remembered.
        ASSERT_EQ(std::string(GetSaveFolderW()), dir.path() + "/nl/");
        ASSERT_TRUE(c.spoil(dir.path() + "/nl"));
        testing::internal::CaptureStderr();
        // An empty string stands for no folder. Callers have to check for it, because a file name
        // appended to it would land in the working folder.
        EXPECT_STREQ(GetSaveFolderW(), "");
        EXPECT_STREQ(GetSaveFolder(), "");
        char path[260];
        EXPECT_FALSE(SaveFolderFilePath("game.ini", path));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The first line break must be the last character: one message for the three calls above.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
    }
}

}  // namespace

// Only another running copy on the same save folder stops a start; a lock that can't be
// made is reported on standard error and the run goes on unguarded.
TEST_F(SaveFolderTest, OnlyAnotherCopyOnTheSameSaveFolderStopsTheRun) {
    fixtures::TempDir data, other;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    {
        SingleInstanceLock first;
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(first.anotherCopyRuns());
        EXPECT_TRUE(fixtures::fileExists(data.file("nl/Nightloom.lock")));
        // Refused although both locks belong to one process, so the lock has to conflict between
        // holders and not just between processes.
        SingleInstanceLock second;
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.anotherCopyRuns());
        setenv("XDG_DATA_HOME", other.path().c_str(), 1);
        SingleInstanceLock elsewhere;  // another save folder has a game of its own
        EXPECT_TRUE(elsewhere.held());
        // Set back before the block ends, so that the next lock is tried on the folder the first
        // one held.
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    }
    SingleInstanceLock again;  // the first one let go
    EXPECT_TRUE(again.held());
    again.release();

    // The removal succeeds after release, so the file stays on disk when the lock is let go. Its
    // mere presence does not mean that a copy is running.
    ASSERT_EQ(std::remove(data.file("nl/Nightloom.lock").c_str()), 0);
    ASSERT_TRUE(fixtures::writeFile(data.file("nl/Nightloom.lock/.keep"), ""));  // a folder takes the name
    testing::internal::CaptureStderr();
    SingleInstanceLock unguarded;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(unguarded.held());
    // Not holding the lock has two meanings. A start should be stopped on anotherCopyRuns(), not
    // on held() being false, or a folder in the lock's place would keep the game from running.
    EXPECT_FALSE(unguarded.anotherCopyRuns());
    EXPECT_NE(said.find("single-instance lock can't be made"), std::string::npos) << said;
}
