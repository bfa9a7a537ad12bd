#include "engine/platform/sdl/desktop_end.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/types.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/platform/log_writer.h"

namespace plat {

namespace {

// Written by the signal handler, read by the host and the warden.
volatile std::sig_atomic_t g_signals = 0;
std::atomic<int> g_signalsTaken{0};
// The loss, set on whichever thread met it.
std::atomic<bool> g_lost{false};
std::atomic<bool> g_lossTaken{false};
std::atomic<bool> g_inBox{false};
// Set when the program has begun to end its own way (its main loop is over,
// or exit() was called).
std::atomic<bool> g_exiting{false};
// The desktop connection the program may outlive (SDL's, once a window is open).
std::atomic<void*> g_adopted{nullptr};
// The warden waits on it; sem_post is safe in a signal handler.
sem_t g_wake;
std::atomic<bool> g_watching{false};
// SDL shows its X message box in a child process of its own, a copy of this
// one with these handlers.
pid_t g_mainPid = 0;

void say(const char* text) {
    // From a signal handler or Xlib's handler: no stdio.
    ssize_t r = ::write(2, text, std::strlen(text));
    (void)r;
}

// Ends the child SDL shows a message box in (its parent waits for it), so
// that no box outlives the program.
void endBoxChild() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/children", int(g_mainPid));
    std::FILE* f = std::fopen(path, "r");
    if (!f) return;
    int child = 0;
    while (std::fscanf(f, "%d", &child) == 1)
        if (child > 0) ::kill(pid_t(child), SIGTERM);
    std::fclose(f);
}

[[noreturn]] void endNow(const char* why) {
    // The box's child (its desktop connection lost) ends without a word: the
    // text waiting for the standard output is its parent's, and the lock
    // that guards it may have been held by another thread at the fork.
    if (getpid() != g_mainPid) ::_exit(0);
    say(why);
    if (g_inBox.load()) endBoxChild();
    flushStdoutLog(200);
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

void onSignal(int) {
    // The box's child process has no warden: it ends at once.
    if (getpid() != g_mainPid) ::_exit(0);
    int saved = errno;
    g_signals = g_signals + 1;
    sem_post(&g_wake);
    errno = saved;
}

// Xlib calls this on the thread that met the broken connection, inside the
// X call, with the display locked; after it returns it calls the exit
// handler. Neither may call X.
int onConnectionLost(void* display) {
    bool first = !g_lost.exchange(true);
    if (first) say("sdl: the connection to the desktop is lost; the program closes\n");
    // SDL's message box has a connection (and a loop) of its own, and before
    // the first window nothing waits to carry on: end here.
    if (display != g_adopted.load() || g_inBox.load()) endNow("sdl: ended without its desktop\n");
    if (first) sem_post(&g_wake);
    return 0;
}

// Returning from it lets the program go on without the connection.
void goOnWithoutDesktop(void*, void*) {}

// A loop has turned every signal so far into its Close.
bool signalsTaken() { return g_signals > 0 && g_signalsTaken.load() == g_signals; }

void sleepMs(int ms) {
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void warden() {
    for (;;) {
        while (sem_wait(&g_wake) != 0 && errno == EINTR) {
        }
        sleepMs(g_lost.load() ? kLossGraceMs : kSignalGraceMs);
        // A program already on its way out ends with its own status, and so
        // does one whose loop has taken every signal as its close (the main
        // loop's quit, the engine's own box closing before a failed start):
        // on a busy machine the road from there to the end can outlast the
        // first grace.
        if (g_exiting.load() || (!g_lost.load() && signalsTaken())) sleepMs(kExitGraceMs);
        // Still here: the main thread is somewhere that does not look.
        endNow(g_lost.load() ? "sdl: ended a moment after the desktop's loss\n"
                             : "sdl: ended a moment after the signal\n");
    }
}

using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using IoExitHandler = void (*)(void*, void*);
using SetIoExitHandler = void (*)(void*, IoExitHandler, void*);

// SDL loads the X library itself; the program does not link it.
void* xFunction(const char* name) {
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return lib ? dlsym(lib, name) : nullptr;
}

}  // namespace

void watchDesktopEnd() {
    if (g_watching.exchange(true)) return;
    g_mainPid = getpid();
    sem_init(&g_wake, 0, 0);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A write to the desktop's connection after its server ended is an error
    // the connection's handler sees, not a signal that ends the program.
    signal(SIGPIPE, SIG_IGN);
    std::atexit([] { g_exiting.store(true); });
    std::thread(warden).detach();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        if (auto set = reinterpret_cast<SetIoErrorHandler>(xFunction("XSetIOErrorHandler"))) set(onConnectionLost);
}

void adoptWindowDesktop(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* display = info.info.x11.display;
    if (!display || g_adopted.load() == display) return;
    // Xlib before 1.7 has no exit handler: its loss stays fatal at once.
    if (auto set = reinterpret_cast<SetIoExitHandler>(xFunction("XSetIOErrorExitHandler"))) {
        set(display, goOnWithoutDesktop, nullptr);
        g_adopted.store(display);
    }
}

bool windowFramedByDesktop(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || desktopLost() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
    using Free = int (*)(void*);
    auto query = reinterpret_cast<QueryTree>(xFunction("XQueryTree"));
    auto release = reinterpret_cast<Free>(xFunction("XFree"));
    if (!query || !release) return true;
    unsigned long root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!query(info.info.x11.display, info.info.x11.window, &root, &parent, &children, &count)) return true;
    if (children) release(children);
    return parent != root;
}

bool coverScreenUnmanaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || desktopLost() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    using DefaultScreen = int (*)(void*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using SelectionOwner = unsigned long (*)(void*, unsigned long);
    using MoveResize = int (*)(void*, unsigned long, int, int, unsigned, unsigned);
    using Flush = int (*)(void*);
    auto screenOf = reinterpret_cast<DefaultScreen>(xFunction("XDefaultScreen"));
    auto intern = reinterpret_cast<InternAtom>(xFunction("XInternAtom"));
    auto owner = reinterpret_cast<SelectionOwner>(xFunction("XGetSelectionOwner"));
    auto moveResize = reinterpret_cast<MoveResize>(xFunction("XMoveResizeWindow"));
    auto flush = reinterpret_cast<Flush>(xFunction("XFlush"));
    if (!screenOf || !intern || !owner || !moveResize || !flush) return false;
    void* display = info.info.x11.display;
    // Every window manager owns the selection WM_Sn of the screen it manages.
    char selection[32];
    std::snprintf(selection, sizeof selection, "WM_S%d", screenOf(display));
    const unsigned long atom = intern(display, selection, 0);
    if (atom == 0 || owner(display, atom) != 0) return false;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0 || screen.w <= 0 || screen.h <= 0)
        return false;
    moveResize(display, info.info.x11.window, screen.x, screen.y, unsigned(screen.w), unsigned(screen.h));
    flush(display);
    return true;
}

bool desktopLost() { return g_lost.load(); }

bool takeEndRequest() {
    if (g_lost.load() && !g_lossTaken.exchange(true)) return true;
    int seen = g_signals;
    int taken = g_signalsTaken.load();
    return seen != taken && g_signalsTaken.compare_exchange_strong(taken, taken + 1);
}

void noteProgramEnding() { g_exiting.store(true); }

void setInDesktopBox(bool inBox) { g_inBox.store(inBox); }

}  // namespace plat
