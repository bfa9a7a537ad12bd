// The shell's message queue: our stand-in for the window-message loop. Input
// from the platform host, messages posted by the program and due window
// timers come out of one queue; a window procedure takes them.
//
// A quit request is sticky: once posted, every later peek returns it, so a
// quit read by a pump nested inside another still ends every loop out to the
// outermost.
#pragma once
#include <cstdint>

enum xShellMessage : uint32_t {
    xMSG_NONE = 0,
    xMSG_MOUSEMOVE,
    xMSG_LBUTTONDOWN,
    xMSG_LBUTTONUP,
    xMSG_RBUTTONDOWN,
    xMSG_RBUTTONUP,
    xMSG_MBUTTONDOWN,
    xMSG_MBUTTONUP,
    xMSG_MOUSEWHEEL,  // wparam = notches turned, away from the user positive
    xMSG_KEYDOWN,   // wparam = virtual-key number
    xMSG_KEYUP,
    xMSG_CHAR,      // wparam = cp1252 character
    xMSG_TIMER,     // wparam = timer id
    xMSG_ACTIVATE,  // wparam = 1 active, 0 inactive
    xMSG_PAINT,
    xMSG_CLOSE,
    xMSG_QUIT,      // wparam = exit code
    xMSG_USER = 0x400,
};

struct xShellMsg {
    uint32_t msg = xMSG_NONE;
    int32_t wparam = 0;
    int32_t lparam = 0;
    int32_t x = 0, y = 0;  // pointer position for mouse messages
    uint32_t flags = 0;    // button and modifier flags (plat::HostMods)
};

using xWindowProcFn = void (*)(const xShellMsg& msg);

// Takes the next message: posted ones first, then host input, then a due
// timer. False when nothing waits.
bool xShellPeek(xShellMsg& out);
void xShellPost(const xShellMsg& msg);
void xShellPostQuit(int exitCode);
bool xShellQuitPending();
int xShellExitCode();
// Hands a message to the window procedure (nothing when none is set).
void xShellDispatch(const xShellMsg& msg);
void xShellSetWindowProc(xWindowProcFn fn);
// A window timer: a message every period of the clock while it runs. Like the
// platform's, a late timer gives one message, not a burst.
void xShellSetTimer(int id, uint32_t periodMs);
void xShellKillTimer(int id);
// Back to the state at start (tests).
void xShellReset();
