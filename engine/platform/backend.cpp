#include "engine/platform/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/fonts.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/sdl/sdl_backend.h"

namespace plat {

namespace {
// Not a static object with a destructor: the backend ends at a known point
// (endBackend, or shutdownBackend in tests), never among the static
// objects, whose order of destruction nobody chose.
Backend* g_backend = nullptr;
bool g_ended = false;

void replaceBackend(Backend* next) {
    Backend* old = g_backend;
    g_backend = nullptr;
    delete old;
    g_backend = next;
}
}  // namespace

bool initBackend(const char* name, std::string* error) {
    static bool endRegistered = false;
    if (!endRegistered) endRegistered = std::atexit(endBackend) == 0;
    std::string chosen;
    if (name && *name) {
        chosen = name;
    } else if (const char* env = std::getenv("THN3_PLATFORM"); env && *env) {
        chosen = env;
    } else {
        chosen = "sdl";
    }
    if (chosen == "headless") {
        replaceBackend(new HeadlessBackend);
        return true;
    }
    if (chosen == "sdl") {
        // The old backend goes first: SDL starts once per process at a time.
        replaceBackend(nullptr);
        replaceBackend(createSdlBackend(error).release());
        return g_backend != nullptr;
    }
    if (error) *error = "unknown platform \"" + chosen + "\" (THN3_PLATFORM is sdl or headless)";
    return false;
}

Backend& backend() {
    if (g_ended) calledAfterEnd("backend");
    if (!g_backend) g_backend = new HeadlessBackend;
    return *g_backend;
}

Audio& audio() { return backend().audio(); }

void shutdownBackend() { replaceBackend(nullptr); }

void endBackend() {
    if (g_ended) return;
    setClockOverride(nullptr);
    replaceBackend(nullptr);
    closeFonts();
    g_ended = true;
}

bool backendEnded() { return g_ended; }

void calledAfterEnd(const char* what) {
    std::fprintf(stderr, "%s: the platform's %s was called after the program's end\n", programName(), what);
    std::fflush(stderr);
    std::abort();
}

namespace {
std::string g_programName = "thn3";
}

void setProgramName(const char* name) { g_programName = name ? name : ""; }

const char* programName() { return g_programName.c_str(); }

}  // namespace plat
