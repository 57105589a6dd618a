#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/fixtures/fixture_files.h"

namespace {

// The game binary started headless in its own data, save and runtime folders.
class GameProcess {
public:
    GameProcess(const std::string& home, const std::string& dataHome, const char* glLibrary = nullptr,
                const std::string& errorLog = "") {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(home.c_str()) != 0) _exit(100);
            if (glLibrary) {
                setenv("SDL_OPENGL_LIBRARY", glLibrary, 1);
                setenv("SDL_VIDEO_EGL_DRIVER", glLibrary, 1);  // the offscreen driver's GL comes through EGL
            }
            if (!errorLog.empty()) {
                int fd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0) dup2(fd, 2);
            }
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
            execl(NL_GAME_BINARY, NL_GAME_BINARY, static_cast<char*>(nullptr));
            _exit(101);
        }
    }

    // The exit code, or -1 when it did not end within the time.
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

// True once some process holds the single-instance lock.
bool lockHeld(const std::string& runDir) {
    int fd = open((runDir + "/Nightloom.lock").c_str(), O_RDWR);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

bool waitForLock(const std::string& runDir) {
    for (int i = 0; i < 1000; ++i) {
        if (lockHeld(runDir)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True once the process catches the signal (its window system is up and turns the signal
// into a request to close), false when it ended or the generous deadline passed first.
bool waitUntilCatches(pid_t pid, int sig) {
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

class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeFile(dir.file("run/.keep"), "");
        fixtures::writeFile(dir.file("data/.keep"), "");
    }
    std::string iniPath() const { return dir.file("data/nl/game.ini"); }
    fixtures::TempDir dir;
};

TEST_F(GameProcessTest, RunsAsOneInstanceAndWritesDefaultsWhenTerminated) {
    GameProcess first(dir.path(), dir.file("data"));
    ASSERT_TRUE(waitForLock(dir.file("run")));
    // Its window system is up: the signal below ends the run instead of killing it.
    ASSERT_TRUE(waitUntilCatches(first.pid(), SIGTERM));

    GameProcess second(dir.path(), dir.file("data"));
    EXPECT_EQ(second.wait(10), 0);
    EXPECT_FALSE(fixtures::fileExists(iniPath()));  // neither copy has written yet

    first.signal(SIGTERM);
    EXPECT_EQ(first.wait(20), 0);
    EXPECT_EQ(fixtures::readFile(iniPath()),
              "game_cursor\t= true\r\n"
              "snd_volume\t= 0.750000\r\n"
              "scr_windowed\t= false\r\n"
              "mus_volume\t= 0.450000\r\n");
    EXPECT_FALSE(lockHeld(dir.file("run")));
}

TEST_F(GameProcessTest, KeepsSettingsItReadAndKeysItDoesNotKnow) {
    fixtures::writeFile(iniPath(), "snd_volume = 0.2\r\nmy_key = \"kept value\"\r\n");
    GameProcess game(dir.path(), dir.file("data"));
    ASSERT_TRUE(waitForLock(dir.file("run")));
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
    GameProcess game(dir.path(), dir.file("data"), "/nonexistent/libGL.so.1", dir.file("stderr.txt"));
    ASSERT_EQ(game.wait(20), 0);
    EXPECT_NE(fixtures::readFile(dir.file("stderr.txt")).find("Crash!: Can't find d3d8.dll."), std::string::npos)
        << fixtures::readFile(dir.file("stderr.txt"));
    EXPECT_EQ(fixtures::readFile(iniPath()), "snd_volume = 0.2\r\n");
    EXPECT_FALSE(lockHeld(dir.file("run")));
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

    GameProcess game(dir.path(), dir.file("data"));
    ASSERT_TRUE(waitForLock(dir.file("run")));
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
    fixtures::writeFile(dir.file("run/Nightloom.lock/.keep"), "");
    GameProcess game(dir.path(), dir.file("data"), nullptr, dir.file("stderr.txt"));
    ASSERT_TRUE(waitUntilCatches(game.pid(), SIGTERM));
    game.signal(SIGTERM);
    ASSERT_EQ(game.wait(60), 0);
    EXPECT_NE(fixtures::readFile(dir.file("stderr.txt")).find("single-instance lock can't be made"), std::string::npos)
        << fixtures::readFile(dir.file("stderr.txt"));
    EXPECT_NE(fixtures::readFile(iniPath()).find("mus_volume\t= 0.450000\r\n"), std::string::npos);
}

}  // namespace
