// Time to the first presented frame: the game started on an empty data folder against a bare
// SDL and OpenGL program that opens a 1024 x 768 window and presents one cleared frame. Both
// are started as processes, side by side in rounds of random order after a warm-up, each
// with a probe preloaded that stamps the first frame and ends the process there. Wall time is
// from just before the start to the stamp; CPU time is the process's (all its threads) up to
// the stamp. The ratios printed last are medians over the rounds; a program that ends without
// presenting a frame fails the benchmark.
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "bench/common/interleaved_rounds.h"
#include "tests/fixtures/fixture_files.h"

namespace {

struct Program {
    const char* name;
    const char* path;
    std::vector<double> wall, cpu;
};

struct Stamp {
    bool ok = false;
    double wall = 0, cpu = 0;
};

double monotonic() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Stamp startOnce(const char* path, const fixtures::TempDir& place) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const double start = monotonic();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("LD_PRELOAD", NL_FIRST_FRAME_PROBE, 1);
        setenv("NL_FIRST_FRAME_FD", std::to_string(fds[1]).c_str(), 1);
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A home and runtime folder of its own: no settings, saves or instance lock of anyone else.
        setenv("HOME", place.file("home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", place.file("runtime").c_str(), 1);
        setenv("XDG_DATA_HOME", place.file("home/data").c_str(), 1);
        if (chdir(place.file("data").c_str()) != 0) _exit(126);
        execl(path, path, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return {};
    }
    std::string line;
    char buffer[128];
    // A guard against a program that hangs before its first frame, not a measure.
    const double deadline = start + 120.0;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            line.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) break;
        if (monotonic() > deadline) {
            kill(child, SIGKILL);
            break;
        }
        usleep(1000);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Stamp s;
    double wall = 0, cpu = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::sscanf(line.c_str(), "%lf %lf", &wall, &cpu) == 2) {
        s.ok = true;
        s.wall = wall - start;
        s.cpu = cpu;
    }
    return s;
}

}  // namespace

int main() {
    fixtures::TempDir place;
    for (const char* folder : {"home", "home/data", "runtime", "data"})
        if (mkdir(place.file(folder).c_str(), 0700) != 0) return 1;
    Program programs[2] = {{"game", NL_GAME_PROGRAM, {}, {}}, {"bare SDL + GL", NL_BARE_PROGRAM, {}, {}}};
    benchrounds::Verdict verdict;
    constexpr int kWarmup = 1, kRounds = 9;
    std::mt19937 random(7);
    int order[2] = {0, 1};
    for (int round = 0; round < kWarmup + kRounds; ++round) {
        std::shuffle(order, order + 2, random);
        for (int p : order) {
            const Stamp s = startOnce(programs[p].path, place);
            if (!s.ok) {
                verdict.fail(std::string(programs[p].name) + " ended without presenting a frame");
                return verdict.exitCode();
            }
            if (round < kWarmup) continue;
            programs[p].wall.push_back(s.wall);
            programs[p].cpu.push_back(s.cpu);
        }
    }
    std::vector<double> wallRatio, cpuRatio;
    for (int r = 0; r < kRounds; ++r) {
        wallRatio.push_back(programs[0].wall[r] / programs[1].wall[r]);
        cpuRatio.push_back(programs[0].cpu[r] / programs[1].cpu[r]);
    }
    for (const Program& p : programs)
        std::printf("%-14s first frame after %.0f ms, %.0f ms of CPU (medians of %d starts)\n", p.name,
                    benchrounds::median(p.wall) * 1e3, benchrounds::median(p.cpu) * 1e3, kRounds);
    verdict.ratio("game / bare SDL + GL, CPU time to the first frame", benchrounds::median(cpuRatio), 1.5);
    verdict.ratio("game / bare SDL + GL, wall time to the first frame", benchrounds::median(wallRatio), 1.5);
    return verdict.exitCode();
}
