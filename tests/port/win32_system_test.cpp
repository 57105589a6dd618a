#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "port/win32/windows.h"
#include "tests/fixtures/fixture_files.h"

namespace {

std::string narrow(const WCHAR* w) {
    std::string s;
    for (; *w; ++w) s += static_cast<char>(*w);
    return s;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) {
            had_ = true;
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

// What another process sees of the mutex: 1 when it exists, 0 when it does not.
int otherProcessSees(const char16_t* name) {
    pid_t pid = fork();
    if (pid == 0) {
        HANDLE h = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name);
        _exit(h ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Win32MutexTest, NamedMutexIsSeenByOtherProcessesWhileHeld) {
    fixtures::TempDir run;
    ScopedEnv env("XDG_RUNTIME_DIR", run.path().c_str());
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"NlTestMutex"), nullptr);
    HANDLE held = CreateMutexW(nullptr, TRUE, u"NlTestMutex");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(otherProcessSees(u"NlTestMutex"), 1);
    EXPECT_TRUE(ReleaseMutex(held));
    CloseHandle(held);
    EXPECT_EQ(otherProcessSees(u"NlTestMutex"), 0);
}

// Without a runtime folder the lock lives in the temporary folder under a name holding the
// user id, so another user's file of the plain name changes nothing.
TEST(Win32MutexTest, WithoutARuntimeFolderTheLockNameHoldsTheUserId) {
    fixtures::TempDir tmp;
    ScopedEnv run("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    ASSERT_TRUE(fixtures::writeFile(tmp.file("NlTestMutex.lock"), ""));
    HANDLE held = CreateMutexW(nullptr, TRUE, u"NlTestMutex");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(fixtures::fileExists(tmp.file("NlTestMutex-" + std::to_string(getuid()) + ".lock")));
    EXPECT_EQ(otherProcessSees(u"NlTestMutex"), 1);
    CloseHandle(held);
}

// A lock file that is not this user's regular file is not used: creating the mutex fails
// with a reason other than ERROR_ALREADY_EXISTS, and nothing opens it as existing.
TEST(Win32MutexTest, ALockFileThatIsNotOursFailsWithoutClaimingAnotherHolder) {
    struct Case {
        const char* name;
        bool (*make)(const std::string& path, const std::string& folder);
    } cases[] = {
        {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0; }},
        {"a link", [](const std::string& p, const std::string& folder) {
             return fixtures::writeFile(folder + "/elsewhere", "") && symlink((folder + "/elsewhere").c_str(), p.c_str()) == 0;
         }},
        {"a FIFO", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"another user's file", [](const std::string& p, const std::string&) {
             return fixtures::writeFile(p, "") && chmod(p.c_str(), 0666) == 0 && chown(p.c_str(), getuid() + 1, -1) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir run;
        ScopedEnv env("XDG_RUNTIME_DIR", run.path().c_str());
        if (!c.make(run.file("NlTestMutex.lock"), run.path())) {
            ASSERT_STREQ(c.name, "another user's file");  // only chown needs rights we may not have
            continue;
        }
        EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"NlTestMutex"), nullptr);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"NlTestMutex"), nullptr);
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    }
}

TEST(Win32MutexTest, ADeadHoldersMutexIsGone) {
    fixtures::TempDir run;
    ScopedEnv env("XDG_RUNTIME_DIR", run.path().c_str());
    pid_t pid = fork();
    if (pid == 0) {
        CreateMutexW(nullptr, TRUE, u"NlTestMutex");
        _exit(0);  // dies holding it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"NlTestMutex"), nullptr);
}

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
    EXPECT_EQ(MessageBoxW(nullptr, u"q", u"t", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace
