// Preloaded into a program by the start-up benchmark: at the program's first presented frame
// (its first SDL_GL_SwapWindow) it writes the monotonic clock and the process's CPU time so
// far to the file descriptor named by NL_FIRST_FRAME_FD, lets the frame through, and ends
// the process at once. Nothing of the program's own shutdown is measured or run.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

double seconds(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    const double wall = seconds(CLOCK_MONOTONIC), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    if (const char* fd = std::getenv("NL_FIRST_FRAME_FD")) {
        char line[128];
        const int n = std::snprintf(line, sizeof line, "%.9f %.9f\n", wall, cpu);
        if (n > 0 && write(std::atoi(fd), line, static_cast<size_t>(n)) != n) _exit(3);
    }
    _exit(0);
}
