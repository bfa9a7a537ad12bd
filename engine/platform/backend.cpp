#include "engine/platform/backend.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/sdl/sdl_backend.h"

namespace plat {

namespace {
std::unique_ptr<Backend> g_backend;
}

bool initBackend(const char* name, std::string* error) {
    std::string chosen;
    if (name && *name) {
        chosen = name;
    } else if (const char* env = std::getenv("THN3_PLATFORM"); env && *env) {
        chosen = env;
    } else {
        chosen = "sdl";
    }
    if (chosen == "headless") {
        g_backend = std::make_unique<HeadlessBackend>();
        return true;
    }
    if (chosen == "sdl") {
        // The old backend goes first: SDL starts once per process at a time.
        g_backend.reset();
        g_backend = createSdlBackend(error);
        return g_backend != nullptr;
    }
    if (error) *error = "unknown platform \"" + chosen + "\" (THN3_PLATFORM is sdl or headless)";
    return false;
}

Backend& backend() {
    if (!g_backend) g_backend = std::make_unique<HeadlessBackend>();
    return *g_backend;
}

Audio& audio() { return backend().audio(); }

void shutdownBackend() { g_backend.reset(); }

namespace {
std::string g_programName = "thn3";
}

void setProgramName(const char* name) { g_programName = name ? name : ""; }

const char* programName() { return g_programName.c_str(); }

}  // namespace plat
