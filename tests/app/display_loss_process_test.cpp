// The built game on an X server of its own, which is ended under it: the game ends within
// seconds, as at the end of a session, with the profiles and "game.ini" saved.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "tests/app/game_process.h"
#include "tests/fixtures/fixture_files.h"

namespace {

using gameprocess::GameProcess;
using gameprocess::Launch;

// Xvfb on a display number it chooses itself, known once it is ready to take clients.
class XServer {
public:
    XServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test, whatever ends it
            if (getppid() != test) _exit(126);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes the number and a line end when it listens; its end closes the pipe.
        char number[32] = {};
        size_t length = 0;
        while (length + 1 < sizeof number) {
            const ssize_t n = read(ready[0], number + length, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || number[length] == '\n') break;
            ++length;
        }
        close(ready[0]);
        number[length] = 0;
        if (length > 0) name_ = std::string(":") + number;
    }

    ~XServer() { end(); }

    // ":N", or empty when the server did not come up.
    const std::string& name() const { return name_; }

    // Ends the server and waits until it is gone.
    void end() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A window listed by XQueryTree may be gone by the time its name is asked for (SDL makes
// and destroys windows of its own while it starts). Xlib's default handler would end the
// test's process there, leaving the game and the server running; such an error only means
// that window carries no title.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// True once a top-level window of the server carries the title, which the game sets once
// its window and render device exist, while its game layer starts.
bool waitForTitle(const std::string& display, const char* title) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const auto previous = XSetErrorHandler(ignoreXError);
    bool seen = false;
    for (int i = 0; i < 6000 && !seen; ++i) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
            for (unsigned int c = 0; c < count && !seen; ++c) {
                char* name = nullptr;
                if (XFetchName(d, children[c], &name) && name) {
                    seen = std::strcmp(name, title) == 0;
                    XFree(name);
                }
            }
            if (children) XFree(children);
        }
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The test's own connection goes before the server does, or its end would end the test.
    XCloseDisplay(d);
    XSetErrorHandler(previous);
    return seen;
}

TEST(DisplayLossTest, EndingTheXServerEndsTheGameWithItsProgressSaved) {
    fixtures::TempDir dir;
    const std::string folder = dir.file("data/nl");
    ASSERT_TRUE(fixtures::writeFile(folder + "/game.ini", "snd_volume = 0.3\r\n"));
    XServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start (scripts/setup.sh installs it)";

    Launch launch;
    launch.workFolder = NL_SAMPLE_DATA;
    launch.dataHome = dir.file("data");
    launch.display = server.name();
    launch.errorLog = dir.file("stderr.txt");
    GameProcess game(launch);
    ASSERT_TRUE(waitForTitle(server.name(), "Nightloom")) << fixtures::readFile(launch.errorLog);
    server.end();

    // Within seconds on a quiet machine; the bound only guards against the old endless spin.
    EXPECT_EQ(game.wait(120), 0) << fixtures::readFile(launch.errorLog);
    // The new player's profile and the settings, as at the end of a session.
    const std::string saved = fixtures::readFile(folder + "/nl.sav");
    ASSERT_EQ(saved.size(), 2078u);
    EXPECT_EQ(saved.substr(3, 12), std::string("P\0l\0a\0y\0e\0r\0", 12));
    const std::string ini = fixtures::readFile(folder + "/game.ini");
    EXPECT_NE(ini.find("snd_volume\t= 0.3\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("mus_volume\t= 0.450000\r\n"), std::string::npos) << ini;
    EXPECT_NE(fixtures::readFile(launch.errorLog).find("has gone; the game saves and ends"), std::string::npos);
}

}  // namespace
