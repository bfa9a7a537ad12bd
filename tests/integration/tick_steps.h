// Steps run one a tick of window timer 1, inside a screen's modal wait, as a
// player's input would reach it: each tick runs the engine's tick and then
// the next step. A wait that outlives its steps is ended as the steps were
// armed to end it: every screen closed, only the top popup closed, or (so
// that the test fails, not hangs) a failure and every screen closed once 50
// ticks have passed without a step.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/ui/screen_stack.h"

namespace ticksteps {

using Step = std::function<void()>;

enum class AfterSteps { CloseAll, ClosePopup, FailWhenIdle };

struct Run {
    std::vector<Step> steps;
    size_t next = 0;
    AfterSteps after = AfterSteps::CloseAll;
    int idleTicks = 0;
};
inline Run& run() {
    static Run r;
    return r;
}

inline void onTick(const xShellMsg& m) {
    if (m.msg != xMSG_TIMER) return;
    xTimer.xTick();
    Run& r = run();
    if (r.next < r.steps.size()) {
        r.steps[r.next++]();
    } else if (r.after == AfterSteps::ClosePopup) {
        xScreenStack.xClosePopup();
    } else if (r.after == AfterSteps::CloseAll) {
        xScreenStack.xCloseAll();
    } else if (++r.idleTicks == 50) {
        ADD_FAILURE() << "the wait went on after its last step";
        xScreenStack.xCloseAll();
    }
}

// Steps for the next modal wait, one a tick.
inline void armSteps(std::vector<Step> steps, AfterSteps after = AfterSteps::CloseAll) {
    run() = Run{std::move(steps), 0, after};
    xShellSetWindowProc(onTick);
    xShellSetTimer(1, 100);
}

// Whether every step has run.
inline bool stepsDone() { return run().next == run().steps.size(); }

}  // namespace ticksteps
