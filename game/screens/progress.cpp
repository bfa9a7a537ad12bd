/*
 * Keeps a progress record and, where possible, a popup that shows it. A caller begins, then sets
 * or adds progress, and closes at the end; if the popup cannot open, the record alone follows. The
 * popup is known by its token, and its controls are written only while it is on top, so a box
 * lying over it is not disturbed. A close asked for under such a box waits until the box is gone.
 */
#include "game/screens/progress.h"

#include <algorithm>
#include <cstdint>

#include "engine/gfx/bmap.h"
#include "engine/pump.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"

namespace {

enum : int32_t { kCaption = 1, kPercent = 2, kStep = 3, kBar = 4 };

ProgressState gProgress;
// The popup while it is open (0: none, or it could not open), and a close
// asked for while something lay over it.
uint32_t gPopup = 0;
bool gCloseWhenUncovered = false;
ProgressOpenerFn gProgressOpener = nullptr;

// A stored token is not proof that the popup is still open, so the stack is asked too.
bool onStack() { return gPopup != 0 && xScreenStack.xPopupOpen(gPopup); }

bool onTop() {
    return onStack() && xScreenStack.xTopPopupToken() == gPopup && xScreenStack.xGetScreenId() == kProgressScreen;
}

// Whether an update may change what the screen shows: it must be on top.
// Without a popup at all only the record follows.
bool mayUpdate() { return onStack() ? onTop() : gProgress.open; }

void fillProgressScreen() {
    if (!onTop()) return;
    xFormatCtrlText(kPercent, "%d %%", gProgress.percent);
    xMarkCtrlDirty(kBar);
    xScreenStack.xRedrawDirty();
}

// Drops the opener as well, so a custom opener lasts until the next close. Percent and text stay
// in the record and can still be read.
void forget() {
    gProgress.open = false;
    gPopup = 0;
    gCloseWhenUncovered = false;
    gProgressOpener = nullptr;
}

uint16_t progressScreenEvent(xcEvent* ev) {
    if (ev->type == xEV_KEY && ev->id == 19) xSaveScreenShot();
    return 0;
}

void progressScreenRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

void progressScreenCursor(int32_t, int32_t, int32_t) {}

void progressScreenNotify(int32_t code) {
    switch (code) {
        case xNOTIFY_LOADED: xScreenStack.xDrawPopupFrame(); break;
        case xNOTIFY_UNCOVERED:
            if (gCloseWhenUncovered) {
                // Its load ended while a box lay over it.
                xScreenStack.xClosePopup();
                // Returns at once because the popup has just been closed and must not be redrawn.
                return;
            }
            xScreenStack.xRefresh();
            xScreenStack.xRedrawDirty();
            break;
        case xNOTIFY_CLOSED: forget(); break;
        default: break;
    }
}

void progressScreenDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kBar) drawProgressBar(gProgress.percent, x, y);
}

}  // namespace

void drawProgressBar(int percent, int32_t x, int32_t y) {
    xcBmap* bar = xBmapList.xFind(kProgressBarBitmap);
    if (!bar) return;
    const int filled = progressBarFilled(percent);
    // The bitmap holds the empty bar above the filled one. The left part comes from the lower half
    // and the rest from the upper half at the same horizontal offset, so the two join without a
    // seam.
    if (filled > 0) xTransScr(bar, 0, kProgressBarHeight, filled, kProgressBarHeight, x, y);
    if (filled < kProgressBarWidth)
        xTransScr(bar, filled, 0, kProgressBarWidth - filled, kProgressBarHeight, x + filled, y);
}

// Multiplies before dividing to keep the fraction until the end. Values below 0 give an empty bar
// and values above 100 a full one.
int progressBarFilled(int percent) { return std::clamp(percent * kProgressBarWidth / 100, 0, kProgressBarWidth); }

void openProgressScreen(const char* caption) {
    // A progress screen still waiting under a box for its close is replaced.
    gCloseWhenUncovered = false;
    gProgress = ProgressState{};
    // Set before the popup is tried: if opening fails, the record stays open without a popup and
    // mayUpdate still lets progress through.
    gProgress.open = true;
    gProgress.caption = caption ? caption : "";
    gPopup = 0;
    if (xScreenStack.xOpenPopup(kProgressLayout, progressScreenEvent, progressScreenRefresh, progressScreenCursor,
                                progressScreenNotify, progressScreenDraw, -1, -1, -1, 0) != 0)
        return;
    // Until the token is stored onTop is false, so fillProgressScreen has to come after this line.
    gPopup = xScreenStack.xTopPopupToken();
    if (caption) xSetCtrlText(kCaption, caption);
    xSetCtrlText(kStep, "");
    fillProgressScreen();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void beginProgress(const char* caption) {
    if (gProgressOpener) gProgressOpener(caption);
    else openProgressScreen(caption);
}

void setProgressOpener(ProgressOpenerFn opener) { gProgressOpener = opener; }

void setProgress(const char* text, int percent) {
    // An update that arrives while a box covers the popup is dropped, not kept for later.
    if (!mayUpdate()) return;
    // A negative percent keeps the old value and a null text keeps the old step, so either can be
    // changed alone.
    if (percent >= 0) gProgress.percent = int16_t(percent);
    if (text) {
        gProgress.text = text;
        if (onTop()) xSetCtrlText(kStep, text);
    }
    fillProgressScreen();
    xIdle();
}

void addProgress(int delta) {
    if (!mayUpdate()) return;
    // The sum is not limited here; only the drawn width is, in progressBarFilled.
    gProgress.percent = int16_t(gProgress.percent + delta);
    fillProgressScreen();
    xIdle();
}

void closeProgressScreen() {
    // Also the path when the popup never opened: only the record needs ending.
    if (!onStack()) {
        forget();
        return;
    }
    if (onTop()) {
        xScreenStack.xClosePopup();
        forget();
    } else {
        // The popup cannot be closed from under another one, since xClosePopup takes no token. The
        // uncovered notice finishes the job.
        gCloseWhenUncovered = true;
    }
}

const ProgressState& progressState() { return gProgress; }

// Clears the state only; it does not close a popup that is still on the stack.
void resetProgress() {
    gProgress = ProgressState{};
    gPopup = 0;
    gCloseWhenUncovered = false;
    gProgressOpener = nullptr;
}
