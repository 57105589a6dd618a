#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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
}

TEST(Win32TimerTest, TimerIsMonotonicMillisecondsAndWraps) {
    DWORD a = timeGetTime();
    Sleep(20);
    DWORD b = timeGetTime();
    EXPECT_GE(b - a, 19u);
    EXPECT_LT(b - a, 2000u);
    Win32SetTimerOffsetForTesting(0xFFFFFFFFu - timeGetTime() - 5);
    DWORD before = timeGetTime();
    Sleep(20);
    DWORD after = timeGetTime();
    Win32SetTimerOffsetForTesting(0);
    EXPECT_GT(before, after);  // wrapped
    EXPECT_GE(after - before, 19u);
    EXPECT_LT(after - before, 2000u);
}

TEST(Win32MessageBoxTest, HeadlessBoxAnswersWithItsDefaultButton) {
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Crash!", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"q", u"Assert Failed!", MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"q", u"t", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace
