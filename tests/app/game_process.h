#pragma once
// The built game started as a process of its own, headless (SDL's offscreen driver) unless
// it is given an X display, with its data, save and runtime folders chosen by the test.
// Everything waits on what can be seen from outside (the process's exit, its lock, the
// signals it catches), with generous bounds that only guard against a hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace gameprocess {

struct Launch {
    std::string workFolder;  // where it starts: the folder its data is read from
    std::string dataHome;    // XDG_DATA_HOME; empty: unset
    std::string runtimeDir;  // XDG_RUNTIME_DIR; empty: unset
    const char* glLibrary = nullptr;
    std::string errorLog;    // standard error goes to this file
    std::string display;     // an X display to run on (SDL's X11 driver) instead of none
    // A user id to run as (root only); -1 runs as the test does.
    long user = -1;
};

class GameProcess {
public:
    explicit GameProcess(const Launch& launch) {
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ != 0) return;
        if (chdir(launch.workFolder.c_str()) != 0) _exit(100);
        if (launch.glLibrary) {
            setenv("SDL_OPENGL_LIBRARY", launch.glLibrary, 1);
            setenv("SDL_VIDEO_EGL_DRIVER", launch.glLibrary, 1);  // the offscreen driver's GL comes through EGL
        }
        if (!launch.errorLog.empty()) {
            int fd = open(launch.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0) dup2(fd, 2);
        }
        if (launch.display.empty()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", launch.display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (launch.dataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", launch.dataHome.c_str(), 1);
        if (launch.runtimeDir.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", launch.runtimeDir.c_str(), 1);
        if (launch.user >= 0) {
            const auto id = static_cast<uid_t>(launch.user);
            if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(102);
        }
        // Should the test's process end without its destructors, the game goes with it rather
        // than keep CTest waiting on its output until the timeout. Set after the user change,
        // which clears it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test) _exit(103);
        execl(NL_GAME_BINARY, NL_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(101);
    }

    // The exit code (128 + the signal when a signal ended it), or -1 when it did not end
    // within the time.
    int wait(int seconds) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void signal(int sig) {
        if (pid_ > 0) kill(pid_, sig);
    }

    pid_t pid() const { return pid_; }

    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// True once some process holds the single-instance lock of the save folder.
inline bool lockHeld(const std::string& saveFolder) {
    int fd = open((saveFolder + "/Nightloom.lock").c_str(), O_RDWR);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

inline bool waitForLock(const std::string& saveFolder) {
    for (int i = 0; i < 1000; ++i) {
        if (lockHeld(saveFolder)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True once the process catches the signal (its window system is up and turns the signal
// into a request to close), false when it ended or the generous deadline passed first.
inline bool waitUntilCatches(pid_t pid, int sig) {
    const unsigned long long bit = 1ull << (sig - 1);
    for (int i = 0; i < 3000; ++i) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        if (!status) return false;
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace gameprocess
