/*
 * Lets the player choose the turn's time limit with a slider. openTurnTimeLimitDialog loads the
 * present limit into gValue, slider events change it and rewrite the words, and OK hands it to
 * closeTurnTimeLimitChange. Until then the limit in force is unchanged.
 */
#include "game/screens/turn_time_limit.h"

#include <algorithm>
#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_time_limit.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kOk = 2, kTurnLine = 3, kHint = 4, kSlider = 5, kLimit = 6 };
constexpr int kHeadText = 351;
// In units of 30 seconds, so 31 stands for 15:30; it is also the most that the option byte's five
// bits hold.
constexpr int kMaxLimit = 31;

int gValue = 0;

void showLimit() {
    xSetCtrlText(kLimit, timeLimitWords(gValue).c_str());
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void limitRefresh(xcScreen*) {
    xSetCtrlState(kOk, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t limitEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kOk) {
        // Copied before the popup closes, so nothing run by the closing can alter the value handed
        // on.
        const int v = gValue;
        xScreenStack.xClosePopup();
        closeTurnTimeLimitChange(v);
        return 0;
    }
    if (ev->type == xEV_SLIDER && ev->id == kSlider) {
        gValue = std::clamp<int>(xGetSliderPos(kSlider), 0, kMaxLimit);
        showLimit();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openTurnTimeLimitDialog() {
    if (openScreenPopup(kTurnTimeLimitLayout, limitEvent, limitRefresh, standardScreenCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return false;
    // Read after the popup has opened, so a failed opening leaves gValue alone.
    gValue = turnTimeLimit();
    xSetCtrlText(kTurnLine, formatTextNumber(xTextTable.xGetText(kHeadText, 0), currentTurn()).c_str());
    xSetCtrlText(kHint, xTextTable.xGetText(kHeadText, 1));
    // The range is set before the position, so the position is placed on the 0 to 31 scale.
    xSetSliderRange(kSlider, 0, kMaxLimit);
    xSetSliderPos(kSlider, gValue);
    showLimit();
    return true;
}

// Follows the slider while the dialog is open and keeps its last value afterwards.
int shownTurnTimeLimit() { return gValue; }
