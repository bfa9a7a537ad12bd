/*
 * Merges posted messages, host events and timers into one stream, handed out one message per peek.
 * The state is global to the program: a posted queue, a table of eight timers, the quit flag with
 * its code, and the window procedure. A loop peeks a message and then dispatches it; peeking
 * itself never calls the window procedure. Timers have no thread of their own, and fire only when
 * a peek finds nothing ahead of them.
 */
#include "engine/core/shell_queue.h"

#include <deque>

#include "engine/platform/backend.h"

namespace {

struct WindowTimer {
    int id;
    uint32_t period;
    uint64_t due;
};

std::deque<xShellMsg> g_posted;
WindowTimer g_timers[8];
int g_timerCount = 0;
bool g_quit = false;
int g_exitCode = 0;
xWindowProcFn g_windowProc = nullptr;

bool fromHost(const plat::HostEvent& ev, xShellMsg& m) {
    m = xShellMsg{};
    m.x = ev.x;
    m.y = ev.y;
    m.flags = ev.mods;
    switch (ev.type) {
        case plat::HostEventType::PointerMove: m.msg = xMSG_MOUSEMOVE; return true;
        case plat::HostEventType::ButtonDown:
        case plat::HostEventType::ButtonUp: {
            bool down = ev.type == plat::HostEventType::ButtonDown;
            // A button that is neither left nor right counts as the middle one.
            if (ev.button == plat::kButtonLeft) m.msg = down ? xMSG_LBUTTONDOWN : xMSG_LBUTTONUP;
            else if (ev.button == plat::kButtonRight) m.msg = down ? xMSG_RBUTTONDOWN : xMSG_RBUTTONUP;
            else m.msg = down ? xMSG_MBUTTONDOWN : xMSG_MBUTTONUP;
            return true;
        }
        case plat::HostEventType::Wheel: m.msg = xMSG_MOUSEWHEEL; m.wparam = ev.wheel; return true;
        case plat::HostEventType::KeyDown: m.msg = xMSG_KEYDOWN; m.wparam = ev.key; return true;
        case plat::HostEventType::KeyUp: m.msg = xMSG_KEYUP; m.wparam = ev.key; return true;
        case plat::HostEventType::Char: m.msg = xMSG_CHAR; m.wparam = ev.ch; return true;
        case plat::HostEventType::FocusGained: m.msg = xMSG_ACTIVATE; m.wparam = 1; return true;
        case plat::HostEventType::FocusLost: m.msg = xMSG_ACTIVATE; m.wparam = 0; return true;
        case plat::HostEventType::Close: m.msg = xMSG_CLOSE; return true;
        case plat::HostEventType::Expose: m.msg = xMSG_PAINT; return true;
        case plat::HostEventType::None: break;
    }
    return false;
}

}  // namespace

bool xShellPeek(xShellMsg& out) {
    // Nothing is removed here, so the quit repeats, and posted messages stay in the queue unread.
    if (g_quit) {
        out = xShellMsg{};
        out.msg = xMSG_QUIT;
        out.wparam = g_exitCode;
        return true;
    }
    if (!g_posted.empty()) {
        out = g_posted.front();
        g_posted.pop_front();
        return true;
    }
    plat::HostEvent ev;
    // An event with no shell message is dropped and the next one tried, so it cannot end the peek
    // early.
    while (plat::host().pollEvent(ev))
        if (fromHost(ev, out)) return true;
    uint64_t now = plat::clock().ms();
    for (int i = 0; i < g_timerCount; ++i) {
        WindowTimer& t = g_timers[i];
        if (now >= t.due) {
            // Counting from now, not from the old due time, drops missed periods: a 100 ms timer
            // due at 1000 and seen at 1350 fires once and is next due at 1450.
            t.due = now + t.period;
            out = xShellMsg{};
            out.msg = xMSG_TIMER;
            out.wparam = t.id;
            return true;
        }
    }
    return false;
}

void xShellPost(const xShellMsg& msg) {
    // A quit put in the queue would be read once and lost, so it sets the sticky flag instead.
    if (msg.msg == xMSG_QUIT) {
        xShellPostQuit(msg.wparam);
        return;
    }
    g_posted.push_back(msg);
}

void xShellPostQuit(int exitCode) {
    // The first exit code wins.
    if (!g_quit) g_exitCode = exitCode;
    g_quit = true;
}

bool xShellQuitPending() { return g_quit; }
int xShellExitCode() { return g_exitCode; }

void xShellDispatch(const xShellMsg& msg) {
    if (g_windowProc) g_windowProc(msg);
}

void xShellSetWindowProc(xWindowProcFn fn) { g_windowProc = fn; }

void xShellSetTimer(int id, uint32_t periodMs) {
    if (periodMs == 0) periodMs = 1;
    uint64_t due = plat::clock().ms() + periodMs;
    for (int i = 0; i < g_timerCount; ++i) {
        if (g_timers[i].id == id) {
            g_timers[i].period = periodMs;
            g_timers[i].due = due;
            return;
        }
    }
    if (g_timerCount < int(sizeof g_timers / sizeof g_timers[0])) g_timers[g_timerCount++] = {id, periodMs, due};
}

void xShellKillTimer(int id) {
    for (int i = 0; i < g_timerCount; ++i) {
        if (g_timers[i].id == id) {
            // The last timer fills the gap, so the live ones stay packed: killing 1 of 1, 2, 3
            // leaves 3, 2.
            g_timers[i] = g_timers[--g_timerCount];
            return;
        }
    }
}

void xShellReset() {
    g_posted.clear();
    g_timerCount = 0;
    g_quit = false;
    g_exitCode = 0;
    g_windowProc = nullptr;
}
