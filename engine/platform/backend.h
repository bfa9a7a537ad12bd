// One backend serves the whole run: "sdl" for people, "headless" for tests.
// THN3_PLATFORM chooses it (default sdl).
#pragma once
#include <string>

#include "engine/platform/audio.h"
#include "engine/platform/clock.h"
#include "engine/platform/host.h"
#include "engine/platform/presenter.h"

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual Clock& clock() = 0;
    virtual Host& host() = 0;
    virtual Presenter& presenter() = 0;
    virtual Audio& audio() = 0;
    // The main loop is over: the program ends its own way from here.
    virtual void programEnding() {}
};

// Chooses and starts the backend named by THN3_PLATFORM (or `name` when given).
// False with a message when that backend is unknown or cannot start. The
// first call also has the backend ended at exit (endBackend), after what the
// program closes at exit on its way and before the static objects go.
bool initBackend(const char* name, std::string* error);

// The running backend; starts the headless one when none was chosen, so that
// tests and tools need no set-up. Once the backend has ended for the
// program's end, a call here (or to clock()) is a fault of the program: it
// names the call on the standard error and aborts, in every build.
Backend& backend();

// Host of the running backend.
inline Host& host() { return backend().host(); }

// Presenter of the running backend.
inline Presenter& presenter() { return backend().presenter(); }

// Ends the backend (tests start a fresh one).
void shutdownBackend();

// Ends the backend for the program's end: the clock is the backend's own
// again and the backend goes; from here on the platform takes no more calls.
// What must run while the platform stands (the network session's farewells,
// media, the cursor's thread) has ended before.
void endBackend();
bool backendEnded();
// Names the call on the standard error and aborts: the platform was called
// after the program's end.
[[noreturn]] void calledAfterEnd(const char* what);

// The running program's name, which begins the lines the engine writes on
// the standard error: "thn3" unless the program names itself first.
void setProgramName(const char* name);
const char* programName();

}  // namespace plat
