// In sanitizer builds: the leak checker, with the project's suppressions, still reports an
// object made through SDL and lost, while the window system's own set-up reports nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include "port/win32/sdl_bridge.h"

#if defined(__SANITIZE_ADDRESS__)
#define NL_TEST_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NL_TEST_LEAK_CHECKS 1
#endif
#endif

#ifdef NL_TEST_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>

namespace {

__attribute__((noinline)) void LoseSurfaces() {
    for (int i = 0; i < 4; ++i) {
        SDL_Surface* volatile surface = SDL_CreateRGBSurface(0, 16, 16, 32, 0, 0, 0, 0);
        (void)surface;
    }
}

// 1 when the child's leak check found something, 0 when it found nothing.
int LeaksFoundInChild(bool lose) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!Win32EnsureVideo()) _exit(2);
        if (lose) LoseSurfaces();
        _exit(__lsan_do_recoverable_leak_check() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(LeakChecks, ObjectsLostThroughSdlAreReportedAndItsSetUpIsNot) {
    EXPECT_EQ(LeaksFoundInChild(false), 0);
    EXPECT_EQ(LeaksFoundInChild(true), 1);
}

#else

TEST(LeakChecks, ObjectsLostThroughSdlAreReportedAndItsSetUpIsNot) {
    GTEST_SKIP() << "leak checks run in sanitizer builds";
}

#endif
