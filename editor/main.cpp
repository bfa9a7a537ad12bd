// thn3ed: the scenario editor.
#include <cstdio>
#include <string>

#include "editor/program_hooks.h"
#include "engine/platform/backend.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/shell.h"

// Starts the platform backend, then runs the shared shell with the editor's three program hooks.
// The exit code is 1 when the backend, the shell's start or the editor's opening fails.
int main() {
    std::string error;
    plat::setProgramName("thn3ed");
    if (!plat::initBackend(nullptr, &error)) {
        std::fprintf(stderr, "thn3ed: %s\n", error.c_str());
        return 1;
    }
    // Without this setting, a headless run would not be told to close at its script's end.
    if (auto* h = plat::headless()) h->scriptedHost().setCloseWhenScriptEnds(true);
    xProgramHooks hooks;
    hooks.initProgram = editor::initProgram;
    hooks.openProgram = editor::openProgram;
    hooks.exitProgram = editor::exitProgram;
    xShellApp.xRun("thn3ed", hooks);
    if (xShellApp.initFailed) return 1;
    if (xShellView.openFailure) {
        std::fprintf(stderr, "thn3ed: the editor failed to open (%d): %s\n", xShellView.openFailure,
                     xShellView.openFailureReason.c_str());
        return 1;
    }
    return 0;
}
