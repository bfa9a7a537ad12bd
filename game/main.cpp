// thn3: the game program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/debug_log.h"
#include "engine/platform/backend.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/shell_queue.h"
#include "engine/startup_error.h"
#include "engine/tavr.h"
#include "engine/timer.h"
#include "game/state/command_line.h"
#include "game/state/program_hooks.h"

namespace {

bool g_opened = false;
int g_openFailure = 0;
uint32_t g_ticks = 0;

void windowProc(const xShellMsg& m) {
    switch (m.msg) {
        case xMSG_TIMER:
            if (!g_opened) {
                // The program opens on the first tick of the window timer.
                g_opened = true;
                g_openFailure = openProgram();
                if (g_openFailure) {
                    xShowStartupError(g_openFailure);
                    xShellPostQuit(1);
                }
                return;
            }
            if (m.wparam == xTimer.windowTimerId && xTimer.running) {
                ++g_ticks;
                xTimer.xTick();
            }
            break;
        case xMSG_CLOSE:
            xTavr.xQuit(1);
            break;
        default:
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!plat::initBackend(nullptr, &error)) {
        std::fprintf(stderr, "thn3: %s\n", error.c_str());
        return 1;
    }
    if (auto* h = plat::headless()) h->scriptedHost().setCloseWhenScriptEnds(true);
    if (const char* lvl = std::getenv("THN3_LOG_LEVEL")) xSetLogLevel(std::atoi(lvl));
    bool seeded = xSeedFromEnvironment();

    xReadScreenIni();
    setProgramCommandLine(joinCommandLine(argc, argv).c_str());
    if (!initProgram()) return 1;
    if (!plat::host().openWindow(xScreenIniWidth, xScreenIniHeight, "thn3")) {
        std::fprintf(stderr, "thn3: no window\n");
        return 1;
    }
    xShellSetWindowProc(windowProc);
    xShellSetTimer(1, 100);
    xTavr.xMessageLoop();
    exitProgram();
    xTimerStopEngine();
    if (g_openFailure) {
        std::fprintf(stderr, "thn3: the engine failed to open at step %d\n", g_openFailure);
        return 1;
    }
    std::printf("thn3: %u timer ticks, dice %s, closed on request\n", g_ticks,
                seeded ? "seeded from THN3_SEED" : "seeded from the clock");
    return 0;
}
