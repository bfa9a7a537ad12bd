// The application shell both programs run on: an application object that
// calls the program's hooks and runs the main loop, a frame that handles
// closing, activation and repaint, and a view that creates the display,
// runs the 100 ms window timer and turns mouse, key and timer messages into
// calls of the screen stack and the input state, or into engine events.
// Messages come from the shell queue (engine/core/shell_queue.h).
//
// The program's hooks are handed to the shell by its main; there is no
// document template to make here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/shell_queue.h"

class xcDisplay;

struct xProgramHooks {
    // Before the window exists; non-zero to go on, zero ends the run.
    int (*initProgram)() = nullptr;
    // On the first tick of the window timer; 0, or the failed step n, which
    // shows the start-up error box built from lines 1, 2 and n + 2 of
    // data\initerrs.txt and ends the run.
    int (*openProgram)() = nullptr;
    // At the end of the run.
    void (*exitProgram)() = nullptr;
};

// The shell's state shared with the engine.
struct xcShellState {
    uint8_t active = 1;  // cleared while the window is inactive
    int32_t mouseX = 0, mouseY = 0;
    // The button and key bits of the last mouse message (Shift 4, Ctrl 8).
    uint32_t mouseFlags = 0;
    // Time of the last left press, for the engine's own double clicks.
    uint32_t lastLeftPress = 0;
    bool hadLeftPress = false;
    xcDisplay* display = nullptr;
    // The system cursor resource shown in place of the animated cursor
    // (engine/system_cursor.h); 0 none.
    int32_t windowsCursor = 0;
};
extern xcShellState xShell;

class xcShellApp {
public:
    // The whole run: init, window, main loop, exit. The quit message's exit
    // code.
    int xRun(const char* windowTitle, const xProgramHooks& programHooks);
    // SCREEN.INI, then the init hook, once per run; false when it refused.
    bool xInitApplication();
    // The frame's window and the view; false when the window cannot be made.
    bool xInitInstance(const char* windowTitle);
    // The engine idle step, then one queued event to the current screen,
    // active or not (what a player does is held while inactive, so the
    // queue then holds what the game itself posted: ticks, its own events);
    // a non-zero result of its callback ends the run.
    int xOnIdle(int32_t count);
    int xMainLoop();
    // Every screen closed, the exit hook, the timers stopped.
    void xExitInstance();

    const xProgramHooks* hooks = nullptr;
    bool initCalled = false;
    bool initFailed = false;
};

class xcShellFrame {
public:
    bool xPreCreateWindow(const char* windowTitle);
    // The window's close command.
    void xOnClose();
    void xOnDeactivate();
    void xOnActivateApp();
};

class xcShellView {
public:
    // Creates the display and starts window timer 1 (100 ms).
    bool xOnInitialUpdate();
    // Timer 1: its first tick opens the program; later ticks of the engine
    // timer run the pointer's part (cursor callback, slider and hold repeat,
    // caret) while the window is active, and the engine timer's tick (event
    // 10 and the timer callbacks) always, so that the game's own clock, its
    // waits and a network game go on behind another window.
    void xOnTimer(int32_t id);
    void xOnMouseMove(int32_t x, int32_t y, uint32_t flags);
    void xOnLButtonDown(int32_t x, int32_t y, uint32_t flags);
    void xOnLButtonUp(int32_t x, int32_t y, uint32_t flags);
    void xOnRButtonDown(int32_t x, int32_t y, uint32_t flags);
    void xOnRButtonUp(int32_t x, int32_t y, uint32_t flags);
    // A turn of the mouse wheel (notches, away from the user positive) goes
    // to the list under the pointer (engine/ui/list_control.h).
    void xOnMouseWheel(int32_t x, int32_t y, int32_t notches, uint32_t flags);
    void xOnKeyDown(int32_t virtualKey);
    void xOnKeyUp(int32_t virtualKey);
    void xOnChar(int32_t character);
    void xOnPaint();
    // Mouse, key and character messages: dispatched at once while the window
    // is active; while it is inactive they are held, and handed on in order
    // when it is active again (a click that brings the window back counts).
    void xOnInput(const xShellMsg& msg);
    // The held input, posted to the shell queue ahead of what comes next.
    void xReleaseHeldInput();
    // A key code offered to the focused control and the default and hot-key
    // buttons, the sliders and the lists; event 5 when none takes it. `typed`
    // tells a typed character from a key press (xcInput::xKey).
    void xDispatchKey(int32_t keyCode, int typed);

    xcDisplay* display = nullptr;
    int32_t displayReady = 0;
    int32_t programOpened = 0;
    // The step the open hook reported (0 when it opened), and what the
    // start-up error box says of it without its caption (xStartupErrorText's
    // reason), for the program's line on the standard error.
    int32_t openFailure = 0;
    std::string openFailureReason;
    // Input that came while the window was inactive (moves merged, at most
    // kHeldInputLimit messages).
    std::vector<xShellMsg> heldInput;
    static constexpr size_t kHeldInputLimit = 256;
};

extern xcShellApp xShellApp;
extern xcShellFrame xShellFrame;
extern xcShellView xShellView;

// The shell's window procedure.
void xShellWindowProc(const xShellMsg& msg);
// The engine key code of a virtual key; 0 for a key that has none.
int32_t xMapVirtualKey(int32_t virtualKey);
// Tests: the shell as at start.
void xShellResetState();
