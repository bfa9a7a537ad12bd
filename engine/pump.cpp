#include "engine/pump.h"

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/gfx/display.h"
#include "engine/media/media.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/tavr.h"
#include "engine/ui/screen_stack.h"

uint16_t xcTavr::xMessageLoop() {
    // The popup this wait serves, when one is on top; its callback's own
    // result comes first, so a popup that closes itself and answers is heard.
    const uint32_t popup = xScreenStack.xTopPopupToken();
    for (;;) {
        if (popup && !xScreenStack.xPopupOpen(popup)) return xMODAL_CLOSED;
        xShellMsg m;
        if (xShellPeek(m)) {
            if (m.msg == xMSG_QUIT) return 0;
            xShellDispatch(m);
            if (popup && !xScreenStack.xPopupOpen(popup)) return xMODAL_CLOSED;
            if (const uint16_t r = xCheckEventsAfterInput(m)) return r;
        } else {
            xIdle();
            uint16_t r = xCheckEvent();
            if (r) return r;
            plat::clock().waitStep();
        }
    }
}

uint16_t xPumpMessage(int checkEvents) {
    xShellMsg m;
    if (xShellPeek(m)) {
        if (m.msg != xMSG_QUIT) xShellDispatch(m);
        return 0;
    }
    xIdle();
    if (checkEvents) {
        uint16_t r = xCheckEvent();
        if (r) return r;
    }
    plat::clock().waitStep();
    return 0;
}

bool xQuitPending() { return xShellQuitPending(); }

void xIdle() {
    // Media poll first (the media manager), then the network; then the
    // screen, so that it is right inside nested waits too.
    xMediaList.xPoll();
    xNetPoll();
    xDisplayIdle();
}

void xcTimer::xWaitUntil(int idle) {
    if (deadline == 0) return;
    while (!xDeadlinePassed() && !xQuitPending()) {
        if (idle) xIdle();
        plat::clock().waitStep();
    }
}

int xcTimer::xWait(int16_t time, int unit, int idle) {
    xStart(time, unit);
    xWaitUntil(idle);
    return 0;
}

xcEvent* xcTimer::xWaitOrInput(int16_t time, int unit) {
    xStart(time, unit);
    while (!xDeadlinePassed() && !xQuitPending()) {
        xPumpMessage(0);
        if (xcEvent* ev = xGetEvent()) {
            if (ev->type == xEV_KEY || ev->type == xEV_HOT_PRESSED || ev->type == xEV_LEFT_OUTSIDE ||
                ev->type == xEV_RIGHT_OUTSIDE)
                return ev;
        }
    }
    return nullptr;
}

