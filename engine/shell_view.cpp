// The view: the display, the window timer, and the mouse and key messages
// turned into calls of the screen stack and the input state, or events.
#include "engine/gfx/display.h"
#include "engine/core/event.h"
#include "engine/ui/input.h"
#include "engine/ui/input_hooks.h"
#include "engine/platform/backend.h"
#include "engine/ui/screen_stack.h"
#include "engine/message_box.h"
#include "engine/shell.h"
#include "engine/startup_error.h"
#include "engine/tavr.h"
#include "engine/core/timer.h"

xcShellView xShellView;

namespace {

// The mouse handlers call this before their programOpened test, so the shared position and flags
// are current even while the program has not opened.
void storeMouse(int32_t x, int32_t y, uint32_t flags) {
    xShell.mouseX = x;
    xShell.mouseY = y;
    xShell.mouseFlags = flags;
}

// A button event nobody took: id 1 press, 0 release, at the window point.
void postButton(int32_t type, int32_t id, int32_t x, int32_t y) {
    xcEvent ev;
    ev.xSet(type, id, 0, x, y, x, y);
    ev.xPost();
}

}  // namespace

int32_t xMapVirtualKey(int32_t vk) {
    switch (vk) {
        case 33: return 132;  // PgUp
        case 34: return 133;  // PgDn
        case 35: return 137;  // End
        case 36: return 136;  // Home
        case 37: return 130;  // Left
        case 38: return 128;  // Up
        case 39: return 131;  // Right
        case 40: return 129;  // Down
        case 45: return 134;  // Insert
        case 46: return 135;  // Delete
        case 122: return 147;  // F11
        case 123: return 148;  // F12
        default: break;
    }
    // F1 (112) gives 138 and F9 (120) gives 146, just below F11's 147. F10 (121) gets 0, so
    // xOnKeyDown drops it.
    if (vk >= 112 && vk <= 120) return 138 + (vk - 112);  // F1-F9
    return 0;
}

// On failure the posted quit ends the run: xInitInstance ignores this result, so the main loop
// still starts and reads the quit.
bool xcShellView::xOnInitialUpdate() {
    if (!xDisplay.xOpen(xScreenIniWidth, xScreenIniHeight)) {
        xMessageBox("Message...", "Error initializing DirectDraw", plat::kMbOk);
        xShellPostQuit(0);
        return false;
    }
    display = &xDisplay;
    xShell.display = &xDisplay;
    xShellSetTimer(1, 100);
    displayReady = 1;
    return true;
}

void xcShellView::xOnTimer(int32_t id) {
    const xProgramHooks* hooks = xShellApp.hooks;
    if (id == 1 && !programOpened) {
        // The program opens on the first tick, active or not.
        programOpened = 1;
        // programOpened is already set here, so if the hook pumps messages, a nested tick of timer
        // 1 does not call it a second time.
        int32_t n = hooks && hooks->openProgram ? hooks->openProgram() : 0;
        if (n != 0) {
            openFailure = n;
            const xStartupErrorText why = xBuildStartupError(n);
            openFailureReason = why.reason;
            if (xShell.active) {
                xMessageBox(why.caption, why.text, plat::kMbOk);
            } else {
                xMessageBox("Message...", "Error initializing TAVR", plat::kMbOk);
            }
            xShellPostQuit(0);
        }
        return;
    }
    if (id != xTimer.windowTimerId) return;
    if (!xShell.active) {
        xTimer.xTick();
        return;
    }
    int32_t x = 0, y = 0;
    plat::host().pointerPosition(x, y);
    // The shared position stays in window coordinates; only the local copies are converted for the
    // cursor callback. The poll gives no buttons or keys, so the flags are those last stored.
    xShell.mouseX = x;
    xShell.mouseY = y;
    xScreenStack.xScreenToLocal(&x, &y);
    xScreenStack.xCursor(x, y, xcInput::xModifiers(xShell.mouseFlags));
    if (xHookSliderRepeat()) return;
    xInput.xTick(xShell.mouseFlags);
    xTimer.xTick();
}

void xcShellView::xOnMouseMove(int32_t x, int32_t y, uint32_t flags) {
    storeMouse(x, y, flags);
    if (!programOpened) return;
    if (xHookSliderDrag(x, y) || xHookListMove(x, y)) return;
    xInput.xMouseMove(x, y, flags);
}

void xcShellView::xOnLButtonDown(int32_t x, int32_t y, uint32_t flags) {
    storeMouse(x, y, flags);
    if (!programOpened) return;
    // The platform reports no double clicks: a press less than 400 ms (and
    // more than 0 ms) after the last one is one.
    uint32_t now = xGetMs();
    // The unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms. With the last press at 1000, one at 1300 is a double click and one at 1400 is
    // not. Each press becomes the new reference, so a third quick press counts as a double click
    // again.
    int32_t since = int32_t(now - xShell.lastLeftPress);
    bool doubleClick = xShell.hadLeftPress && since > 0 && since < 400;
    xShell.lastLeftPress = now;
    xShell.hadLeftPress = true;
    // Sliders are asked first, then lists, then the input state; the first to take the press ends
    // the chain, and an event is posted only when all refuse. The press time is stored before
    // this, so a press that a slider takes still counts towards the next double click.
    if (xHookSliderPress(x, y) || xHookListPress(x, y, doubleClick ? 1 : 0, 0)) return;
    int taken = doubleClick ? xInput.xLeftDoubleClick(x, y, flags) : xInput.xLeftDown(x, y, flags);
    if (!taken) postButton(xEV_LEFT_OUTSIDE, 1, x, y);
}

void xcShellView::xOnLButtonUp(int32_t x, int32_t y, uint32_t flags) {
    storeMouse(x, y, flags);
    if (!programOpened) return;
    if (xHookSliderRelease(x, y) || xHookListRelease(x, y) || xInput.xLeftUp(x, y, flags)) return;
    postButton(xEV_LEFT_OUTSIDE, 0, x, y);
}

void xcShellView::xOnRButtonDown(int32_t x, int32_t y, uint32_t flags) {
    storeMouse(x, y, flags);
    if (!programOpened) return;
    // Right presses are not timed, so the list's double-click argument is 0 here.
    if (xHookSliderPress(x, y) || xHookListPress(x, y, 0, 1) || xInput.xRightDown(x, y, flags)) return;
    postButton(xEV_RIGHT_OUTSIDE, 1, x, y);
}

void xcShellView::xOnRButtonUp(int32_t x, int32_t y, uint32_t flags) {
    storeMouse(x, y, flags);
    if (!programOpened) return;
    if (xHookSliderRelease(x, y) || xHookListRelease(x, y) || xInput.xRightUp(x, y, flags)) return;
    postButton(xEV_RIGHT_OUTSIDE, 0, x, y);
}

void xcShellView::xOnMouseWheel(int32_t x, int32_t y, int32_t notches, uint32_t flags) {
    storeMouse(x, y, flags);
    // A turn that no list takes is dropped; unlike a press, it leaves no event.
    if (programOpened) xHookListWheel(x, y, notches);
}

void xcShellView::xOnKeyDown(int32_t vk) {
    // Shift (16) and Ctrl (17) update the stored bits between mouse messages, so a timer tick sees
    // the key while the pointer rests. This precedes the programOpened test so that a key pressed
    // during start-up is not missed.
    if (vk == 16) xShell.mouseFlags |= 4;
    if (vk == 17) xShell.mouseFlags |= 8;
    if (!programOpened) return;
    if (int32_t code = xMapVirtualKey(vk)) xDispatchKey(code, 0);
}

void xcShellView::xOnKeyUp(int32_t vk) {
    if (vk == 16) xShell.mouseFlags &= ~4u;
    if (vk == 17) xShell.mouseFlags &= ~8u;
}

void xcShellView::xOnChar(int32_t character) {
    if (programOpened) xDispatchKey(character, 1);
}

void xcShellView::xDispatchKey(int32_t code, int typed) {
    if (xInput.xKey(code, typed) || xHookSliderKey(code) || xHookListKey(code)) return;
    xcEvent ev;
    // A key has no pointer position, so all four coordinates are -1.
    ev.xSet(xEV_KEY, code, 0, -1, -1, -1, -1);
    ev.xPost();
}

void xcShellView::xOnPaint() {
    if (xShell.active && xShell.display) xScreenStack.xRepaint();
}

namespace {

// What is listed here is held while the window is inactive; timer, paint, activation and close
// messages are not.
bool isInput(uint32_t msg) {
    switch (msg) {
        case xMSG_MOUSEMOVE:
        case xMSG_LBUTTONDOWN:
        case xMSG_LBUTTONUP:
        case xMSG_RBUTTONDOWN:
        case xMSG_RBUTTONUP:
        case xMSG_MBUTTONDOWN:
        case xMSG_MBUTTONUP:
        case xMSG_MOUSEWHEEL:
        case xMSG_KEYDOWN:
        case xMSG_KEYUP:
        case xMSG_CHAR: return true;
        default: return false;
    }
}

}  // namespace

void xcShellView::xOnInput(const xShellMsg& m) {
    // When the list is full, new messages are dropped and the oldest survive, though a move can
    // still replace a move at the end. For example, move, move, press, move is held as move,
    // press, move.
    if (!xShell.active) {
        // A move replaces a move just before it: only where the pointer
        // ended up matters.
        if (m.msg == xMSG_MOUSEMOVE && !heldInput.empty() && heldInput.back().msg == xMSG_MOUSEMOVE)
            heldInput.back() = m;
        else if (heldInput.size() < kHeldInputLimit)
            heldInput.push_back(m);
        return;
    }
    switch (m.msg) {
        case xMSG_MOUSEMOVE: xOnMouseMove(m.x, m.y, m.flags); break;
        case xMSG_LBUTTONDOWN: xOnLButtonDown(m.x, m.y, m.flags); break;
        case xMSG_LBUTTONUP: xOnLButtonUp(m.x, m.y, m.flags); break;
        case xMSG_RBUTTONDOWN: xOnRButtonDown(m.x, m.y, m.flags); break;
        case xMSG_RBUTTONUP: xOnRButtonUp(m.x, m.y, m.flags); break;
        case xMSG_MOUSEWHEEL: xOnMouseWheel(m.x, m.y, m.wparam, m.flags); break;
        case xMSG_KEYDOWN: xOnKeyDown(m.wparam); break;
        case xMSG_KEYUP: xOnKeyUp(m.wparam); break;
        case xMSG_CHAR: xOnChar(m.wparam); break;
        default: break;  // the middle button
    }
}

void xcShellView::xReleaseHeldInput() {
    std::vector<xShellMsg> held;
    // Swapping empties heldInput before anything is posted. The messages pass through xOnInput
    // again, so if the window is inactive by then, they are held once more.
    held.swap(heldInput);
    for (const xShellMsg& m : held) xShellPost(m);
}

void xShellWindowProc(const xShellMsg& m) {
    xcShellView& v = xShellView;
    if (isInput(m.msg)) {
        v.xOnInput(m);
        return;
    }
    switch (m.msg) {
        case xMSG_TIMER: v.xOnTimer(m.wparam); break;
        case xMSG_PAINT: v.xOnPaint(); break;
        case xMSG_ACTIVATE:
            if (m.wparam) {
                // This must set xShell.active before the held messages are dispatched, or xOnInput
                // would hold them again.
                xShellFrame.xOnActivateApp();
                v.xReleaseHeldInput();
            } else
                xShellFrame.xOnDeactivate();
            break;
        case xMSG_CLOSE: xShellFrame.xOnClose(); break;
        default: break;  // the program's own messages
    }
}
