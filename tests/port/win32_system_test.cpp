#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "port/win32/windows.h"
#include "tests/fixtures/fixture_files.h"

namespace {

// Keeps only the low byte of each character, so it is right for ASCII paths alone.
std::string narrow(const WCHAR* w) {
    std::string s;
    for (; *w; ++w) s += static_cast<char>(*w);
    return s;
}

// Sets a variable for one scope, or removes it when value is null, then puts the earlier state
// back. Declared after the temporary folder it points to, it is destroyed first, so the variable
// never outlives the folder.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) {
            had_ = true;
            // Copied before the change, since setenv may invalidate the pointer getenv returned.
            old_ = old;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

TEST(Win32FolderTest, LocalAppDataFollowsXdgAndIsMade) {
    fixtures::TempDir root;
    WCHAR path[MAX_PATH];
    {
        std::string data = root.file("xdg/data");
        ScopedEnv env("XDG_DATA_HOME", data.c_str());
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(narrow(path), data);
        EXPECT_TRUE(fixtures::fileExists(data));
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnv home("HOME", root.path().c_str());
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(narrow(path), root.path() + "/.local/share");
    }
    // Without HOME the home folder is the password database's, never the working folder.
    // Looked at only where that folder is there already: the test makes nothing in a home.
    const passwd* user = getpwuid(getuid());
    const std::string share = user ? std::string(user->pw_dir) + "/.local/share" : std::string();
    if (!share.empty() && fixtures::fileExists(share)) {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        EXPECT_EQ(narrow(path), share);
    }
}

using SteadyClock = std::chrono::steady_clock;

// The milliseconds the timer counts across a sleep of 20 ms from `before` (read after
// `clockBefore`): at least the 20 slept, and never more than the monotonic clock saw around
// them, however long the machine kept the thread waiting.
void ExpectTwentyMillisecondsCounted(SteadyClock::time_point clockBefore, DWORD before) {
    Sleep(20);
    const DWORD after = timeGetTime();
    const auto seen = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - clockBefore);
    EXPECT_GE(after - before, 19u);
    EXPECT_LE(after - before, seen.count() + 1);
}

TEST(Win32TimerTest, TimerIsMonotonicMillisecondsAndWraps) {
    SteadyClock::time_point clockBefore = SteadyClock::now();
    ExpectTwentyMillisecondsCounted(clockBefore, timeGetTime());

    // Set 10 ms before the wrap, so the 20 ms slept cross it; a thread kept waiting past the
    // wrap before its first reading sets it again.
    constexpr DWORD kBeforeWrap = 10;
    DWORD before = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Win32SetTimerOffsetForTesting(0);
        Win32SetTimerOffsetForTesting(0xFFFFFFFFu - timeGetTime() - kBeforeWrap);
        clockBefore = SteadyClock::now();
        before = timeGetTime();
        if (before >= 0xFFFFFFFFu - kBeforeWrap) break;
    }
    ASSERT_GE(before, 0xFFFFFFFFu - kBeforeWrap);
    ExpectTwentyMillisecondsCounted(clockBefore, before);
    const DWORD after = timeGetTime();
    Win32SetTimerOffsetForTesting(0);
    EXPECT_LT(after, before);  // wrapped
}

TEST(Win32MessageBoxTest, HeadlessBoxAnswersWithItsDefaultButton) {
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Crash!", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"q", u"Assert Failed!", MB_OKCANCEL), IDOK);
    // The second button of a Yes/No box is No; without MB_DEFBUTTON2 the first button is the
    // default, as in the two calls above.
    EXPECT_EQ(MessageBoxW(nullptr, u"q", u"t", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace
