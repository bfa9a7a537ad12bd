// Steps run one a tick of window timer 1, inside a screen's modal wait, as a
// player's input would reach it: each tick runs the engine's tick and then
// the next step. A wait that outlives its steps is ended: every screen
// closed, or only the top popup when the steps were armed with `popupOnly`.
#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/ui/screen_stack.h"

namespace ticksteps {

using Step = std::function<void()>;

struct Run {
    std::vector<Step> steps;
    size_t next = 0;
    bool popupOnly = false;
};
inline Run& run() {
    static Run r;
    return r;
}

inline void onTick(const xShellMsg& m) {
    if (m.msg != xMSG_TIMER) return;
    xTimer.xTick();
    Run& r = run();
    if (r.next < r.steps.size()) r.steps[r.next++]();
    else if (r.popupOnly) xScreenStack.xClosePopup();
    else xScreenStack.xCloseAll();
}

// Steps for the next modal wait, one a tick.
inline void armSteps(std::vector<Step> steps, bool popupOnly = false) {
    run() = Run{std::move(steps), 0, popupOnly};
    xShellSetWindowProc(onTick);
    xShellSetTimer(1, 100);
}

}  // namespace ticksteps
