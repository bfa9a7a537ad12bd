// The game program run whole, as thn3 runs it, inside a test: its own
// start-up, message loop and exit, with the test's own open hook (a probe
// that wraps the game's openProgram and adds its timer).
#pragma once

#include "engine/shell.h"
#include "game/frontend/program_hooks.h"

namespace testenv {

inline void runGameProgram(int (*open)()) {
    xProgramHooks hooks;
    hooks.initProgram = initProgram;
    hooks.openProgram = open;
    hooks.exitProgram = exitProgram;
    xShellApp.xRun("thn3", hooks);
}

}  // namespace testenv
