// The display going away under a running program (the X server ended, the session closed).
//
// Xlib's own answer to a broken connection, and to an error the server reports (as it may
// for requests in flight while it shuts down), is to end the process from inside whatever
// call noticed it, through exit(), whose handlers then wait forever on the dead connection
// (SDL hiding its windows waits for the server to say they are gone). Instead a broken
// connection is let fail quietly from then on, the program is told that the session ends,
// as at SIGTERM, and nothing that would wait on the display is asked of SDL any more.
#include <SDL_syswm.h>

#include <signal.h>

#include <atomic>
#include <cstdio>

#include "port/win32/win32_internal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

std::atomic<bool> g_displayLost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
Display* g_watched = nullptr;

int onBrokenConnection(Display* display) {
    if (!g_displayLost.exchange(true))
        std::fprintf(stderr, "Nightloom: the display %s has gone; the game saves and ends.\n", DisplayString(display));
    return 0;
}

// An error the server reports for one request (a window it is taking down as it shuts
// down, say) leaves the connection working: it is said once and the run goes on. SDL and
// the GL driver catch the errors they expect with handlers of their own.
int onReportedError(Display* display, XErrorEvent* error) {
    static bool said = false;
    if (!said && !g_displayLost.load()) {
        said = true;
        char text[128] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "Nightloom: the display %s reported an error (%s, request %d); later ones are not shown.\n",
                     DisplayString(display), text, static_cast<int>(error->request_code));
    }
    return 0;
}

// Returning, instead of ending the process, leaves Xlib failing every later call on the
// display at once.
void keepRunningAfterBrokenConnection(Display*, void*) {}
#endif

}  // namespace

void Win32WatchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (!display || display == g_watched) return;
    g_watched = display;
    // A write to a connection the server has closed must fail, not end the process with
    // SIGPIPE before the connection is even seen to be broken.
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(onBrokenConnection);
    XSetErrorHandler(onReportedError);
    XSetIOErrorExitHandler(display, keepRunningAfterBrokenConnection, nullptr);
#else
    (void)window;
#endif
}

bool Win32DisplayLost() {
    return g_displayLost.load();
}
