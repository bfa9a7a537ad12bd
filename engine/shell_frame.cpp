// The frame window: its creation, the close command, activation.
#include <mutex>

#include "engine/gfx/anim_cursor.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/shell.h"
#include "engine/tavr.h"

xcShellFrame xShellFrame;

bool xcShellFrame::xPreCreateWindow(const char* windowTitle) {
    // A window of the display mode's size; the presenter scales it.
    return plat::host().openWindow(xScreenIniWidth, xScreenIniHeight, windowTitle ? windowTitle : "");
}

void xcShellFrame::xOnClose() {
    if (!xShell.active) {
        // Inactive, the window closes the ordinary way, without asking.
        xShellPostQuit(0);
        return;
    }
    // The quit query decides; an accepted quit ends the run through the
    // main loop, so the exit hook still runs.
    xTavr.xQuit(1);
}

void xcShellFrame::xOnDeactivate() {
    if (!xShell.active || !xShell.display) return;
    if (xNetSession.eventCallback) xNetSession.eventCallback(-50, 0, nullptr, 0);
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    xShell.active = 0;
    if (xAnimCursor) xAnimCursor->xPause(1);
}

void xcShellFrame::xOnActivateApp() {
    if (xShell.active) return;
    xShell.active = 1;
    if (xAnimCursor) xAnimCursor->xPause(0);
}
