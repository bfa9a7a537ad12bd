// thn3ed: the scenario editor.
#include <cstdio>
#include <string>

#include "engine/platform/backend.h"
#include "engine/tavr.h"

int main() {
    std::string error;
    if (!plat::initBackend(nullptr, &error)) {
        std::fprintf(stderr, "thn3ed: %s\n", error.c_str());
        return 1;
    }
    std::printf("thn3ed: engine %s; the editor's screens are not built yet\n", xTavr.version);
    return 0;
}
