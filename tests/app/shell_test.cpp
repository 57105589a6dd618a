/*
 * Checks the helpers that decide how the game starts and runs: picture size, window mode, frame
 * time, dates, the save folder and the single-instance lock. Many of them read state that belongs
 * to the whole process, such as environment variables, the current folder, the settings table and
 * the test display. The tests change that state and put it back afterwards, so that later tests in
 * the same run aren't affected.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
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
    // Results are in units of a 1024 x 768 picture stretched over the screen. At 1920 x 1080 a
    // width of 768 covers 768 / 1024 * 1920 = 1440 pixels, which is 4:3 against 1080. At 1280 x
    // 1024 the exact height is 720 and the expected result is 719.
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
    // Size is measured as right minus left and bottom minus top, not from the far edge: the side
    // bar row ends at 1224 but is only 1024 wide. One side at the limit is enough to force full
    // screen.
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
        // Two null pointers compare equal here, so the row without a setting also proves that the
        // call doesn't create the key.
        EXPECT_STREQ(zephra::app::inifile::getString("scr_windowed"), r.setting) << "the setting is kept";
    }
    // Ends the simulated display, so that the work area read next is the one the tests really run
    // on.
    Win32SetTestDisplay(0, 0, RECT{});

    // The headless display the tests run on is such a desktop.
    const RECT display = zephra::windowsystem::getWorkArea();
    ASSERT_LE(display.right - display.left, 1024);
    zephra::app::inifile::set("scr_windowed", "true");
    EXPECT_FALSE(WindowedModeForThisRun());
    zephra::app::inifile::clear();
}

TEST(ShellTest, FrameTimeAcrossTheTimerWrap) {
    EXPECT_FLOAT_EQ(FrameSeconds(1000, 1016), 0.016f);
    // The unsigned difference wraps too: 0x10 - 0xFFFFFFF0 is 32, so the frame lasts 32 ms and not
    // a huge or negative time.
    EXPECT_FLOAT_EQ(FrameSeconds(0xFFFFFFF0u, 0x00000010u), 0.032f);
    EXPECT_FLOAT_EQ(FrameSeconds(5, 5), 0.0f);
}

TEST(ShellTest, DateTimeRoundTripsTheCurrentTime) {
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    DateTime d = DateTime::fromTime(now);
    EXPECT_GE(d.year, 2024);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_LE(d.weekday, 6);
    // The trip back must return the very same second, so no field may be rounded or shifted by a
    // time zone on one way only.
    EXPECT_EQ(d.toTime(), now);
}

// Remembers whether the variable was set at all, because an empty value and an unset one are
// different states to restore. The text is copied, as the pointer from getenv may not survive a
// later setenv.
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
    // The variable was changed just before, so the folder must be worked out from the current
    // environment and not from an earlier call.
    EXPECT_EQ(std::string(GetSaveFolderW()), dir.path() + "/nl/");
    EXPECT_EQ(std::string(GetSaveFolder()), dir.path() + "/nl/");
    EXPECT_TRUE(fixtures::fileExists(dir.path() + "/nl"));
}

// A data folder whose path does not fit is not cut: the current folder serves instead.
TEST_F(SaveFolderTest, APathThatDoesNotFitFallsBackToTheCurrentFolder) {
    fixtures::TempDir dir;
    // Grows in steps of 27 characters to at least 300. Only the string is built; none of these
    // folders exist.
    std::string deep = dir.path();
    while (deep.size() < 300) deep += "/abcdefghijklmnopqrstuvwxyz";
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    fixtures::TempDir work;
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    std::string folder = GetSaveFolderW();
    // Goes back before the result is checked and before the temporary folder goes out of scope, so
    // later tests don't run inside it.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(folder, work.path() + "/nl/");
    // Even the first level must be missing, which shows that no part of the long path was created
    // before giving up.
    EXPECT_FALSE(fixtures::fileExists(dir.path() + "/abcdefghijklmnopqrstuvwxyz"));
}

}  // namespace

namespace {

// Points XDG_RUNTIME_DIR at a folder for as long as the object lives. Objects can be nested: the
// inner one saves the outer one's path, and destruction in reverse order brings back the original
// value.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const std::string& path) {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        had_ = old != nullptr;
        if (old) saved_ = old;
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (had_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool had_ = false;
    std::string saved_;
};

}  // namespace

// Only another running copy stops a start; a lock that can't be made is reported on
// standard error and the run goes on unguarded.
TEST(SingleInstanceLockTest, OnlyAnotherCopyStopsTheRun) {
    fixtures::TempDir run;
    RuntimeFolder folder(run.path());
    {
        SingleInstanceLock first;
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(first.anotherCopyRuns());
        // Both locks live in one process, so the lock has to clash between two objects as well as
        // between two running copies.
        SingleInstanceLock second;
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.anotherCopyRuns());
    }
    SingleInstanceLock again;  // the first one let go
    EXPECT_TRUE(again.held());
    again.release();

    fixtures::TempDir blocked;
    RuntimeFolder blockedFolder(blocked.path());
    ASSERT_TRUE(fixtures::writeFile(blocked.file("Nightloom.lock/.keep"), ""));  // a folder takes the name
    // Capturing must begin before the lock is constructed, because the constructor is what prints
    // the message.
    testing::internal::CaptureStderr();
    SingleInstanceLock unguarded;
    const std::string said = testing::internal::GetCapturedStderr();
    // Neither held nor taken by another copy is a state of its own. Code that decides whether to
    // quit must ask anotherCopyRuns(), since a false held() alone doesn't mean another copy
    // exists.
    EXPECT_FALSE(unguarded.held());
    EXPECT_FALSE(unguarded.anotherCopyRuns());
    EXPECT_NE(said.find("single-instance lock can't be made"), std::string::npos) << said;
}
