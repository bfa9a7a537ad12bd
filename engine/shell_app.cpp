// The application object: the program's hooks, the main loop and its idle
// step.
#include <cstdio>
#include <cstdlib>

#include "engine/core/event.h"
#include "engine/net/net_lobby.h"
#include "engine/platform/backend.h"
#include "engine/ui/screen_stack.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "engine/core/timer.h"

xcShellState xShell;
xcShellApp xShellApp;

int xcShellApp::xRun(const char* windowTitle, const xProgramHooks& programHooks) {
    // A program that ends by exit() on the way (a failed start, a launcher
    // left) leaves its session at exit too, before the backend ends.
    static bool networkEndRegistered = false;
    if (!networkEndRegistered) networkEndRegistered = std::atexit(xEndNetwork) == 0;
    hooks = &programHooks;
    xShellSetWindowProc(xShellWindowProc);
    xInitApplication();
    if (xInitInstance(windowTitle)) xMainLoop();
    plat::backend().programEnding();
    xExitInstance();
    return xShellExitCode();
}

bool xcShellApp::xInitApplication() {
    xReadScreenIni();
    if (!initCalled) {
        initCalled = true;
        if (hooks && hooks->initProgram && hooks->initProgram() == 0) {
            initFailed = true;
            xShellPostQuit(0);
            return false;
        }
    }
    return true;
}

bool xcShellApp::xInitInstance(const char* windowTitle) {
    if (!xShellFrame.xPreCreateWindow(windowTitle)) return false;
    xShellView.xOnInitialUpdate();
    return true;
}

int xcShellApp::xOnIdle(int32_t) {
    // Media, the network and the screens' events run also while the window
    // is inactive, so that the game's turns, its waits and a network game go
    // on behind another window; what the player does waits for the window's
    // return (the view holds it).
    xIdle();
    if (xCheckEvent() != 0) xShellPostQuit(0);
    return 1;
}

int xcShellApp::xMainLoop() {
    int32_t count = 0;
    for (;;) {
        xShellMsg m;
        if (xShellPeek(m)) {
            if (m.msg == xMSG_QUIT) break;
            xShellDispatch(m);
            if (xShell.active && xCheckEventsAfterInput(m) != 0) xShellPostQuit(0);
            count = 0;
        } else {
            xOnIdle(count++);
            plat::clock().waitStep();
        }
    }
    return xShellExitCode();
}

void xcShellApp::xExitInstance() {
    // The screens close while the program's state still stands; the network
    // session after the program's own end, while the platform stands.
    xScreenStack.xCloseScreen();
    if (hooks && hooks->exitProgram) hooks->exitProgram();
    xEndNetwork();
    xTimerStopEngine();
    xShellKillTimer(1);
}

void xShellResetState() {
    xShell = xcShellState{};
    xShellApp = xcShellApp{};
    xShellView = xcShellView{};
}
