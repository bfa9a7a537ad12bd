/*
 * Runs two waiting popups from timer ticks: one counts a move's deadline down, the other turns an
 * hourglass and marks the players who are ready. Each keeps its small state in a global that is
 * set before its popup opens, so the callbacks find it filled. Opening a wait that is already on
 * top opens no second popup but brings the shown one up to date. Whether a wait is on top is asked
 * before its controls are written from a tick or from outside.
 */
#include "game/screens/net_waits.h"

#include <string>

#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/move.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_wait.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/sound_cues.h"
#include "game/screens/turn_clock.h"
#include "game/state/game_record.h"
#include "game/state/side.h"

namespace {

// The move wait.
enum : int32_t { kMoveWaitClock = 3 };
constexpr int kMoveWaitCue = 20;
constexpr int kMoveWaitTicksPerSecond = 10;

struct MoveWaitView {
    // On the `xGetMs` clock; the time left is worked out anew at each showing, so late ticks do
    // not add up to an error.
    uint32_t deadline = 0;
    uint16_t ticks = 0;  // 0-9
};
MoveWaitView gMoveWait;

// The depth comes first, so an empty stack answers false without being asked for a screen id.
bool moveWaitOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kMoveWaitScreen; }

void showMoveWaitClock() {
    xSetCtrlText(kMoveWaitClock, moveWaitClock(gMoveWait.deadline, xGetMs()).c_str());
    xScreenStack.xRedrawDirty();
}

void moveWaitRefresh(xcScreen*) { showMoveWaitClock(); }

void moveWaitCursor(int32_t x, int32_t y, int32_t modifiers) {
    if (!setTurnTimerCursor()) standardScreenCursor(x, y, modifiers);
}

uint16_t moveWaitEvent(xcEvent* ev) {
    if (ev->type == xEV_TICK) {
        // The turn's limit is tested on each tick before the counting. Once it has passed, the
        // move is given up and this tick neither sounds nor redraws.
        if (checkTurnTimeLimit()) {
            // The turn is over: the move waits no longer.
            giveUpWaitingMove();
            return 0;
        }
        // The tenth tick sets the count back to 0, so it runs from 0 to 9. The cue sounds even
        // while another screen covers the wait; the label is written only when the wait is on top.
        if (++gMoveWait.ticks >= kMoveWaitTicksPerSecond) {
            gMoveWait.ticks = 0;
            playSoundCue(kMoveWaitCue, 0);
            if (moveWaitOnTop()) showMoveWaitClock();
        }
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep);
    return 0;
}

// The wait for the players.
enum : int32_t {
    kHourglassLeft = 1,
    kHourglassRight = 2,
    kFirstSidePicture = 4,
    kFirstReadyMark = 12,
};
constexpr int kSidePicture = 17;  // + side
constexpr int kNoSidePicture = 159;
constexpr int kReadyPicture = 28;
constexpr int kHourglassFrames = 24;
constexpr int kHourglassColumns = 6;
constexpr int kHourglassCell = 50;
constexpr int kTicksPerFrame = 3;

struct PlayersWaitView {
    int frame = 0;  // 0-23
    int ticks = 0;  // 0-2
};
PlayersWaitView gPlayersWait;

// A side counts only when it is present, still playing and under human control.
bool waitingSide(int s) {
    const SideRecord& side = g.Side[s];
    return side.present && side.playing && side.control == kControlHuman;
}

// A side's mark shows its player ready; a side still waited for, and a
// slot with no side, show none (frame 0: the image draws nothing).
void fillPlayersWait() {
    // Each side has one picture and one mark at the same offset: side 2 uses controls 6 and 14,
    // with picture 17 + 2 = 19. A side not waited for gets picture 159, and its player is not
    // looked up.
    for (int s = 0; s < kSides; ++s) {
        const bool shown = waitingSide(s);
        xSetCtrlImage(kFirstSidePicture + s, shown ? kSidePicture + s : kNoSidePicture);
        const bool ready = shown && playerReadyForTurn(g.Side[s].netPlayer);
        xSetCtrlImage(kFirstReadyMark + s, ready ? kReadyPicture : 0);
    }
}

void playersWaitDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kHourglassLeft && id != kHourglassRight) return;
    // The frames lie in rows of six cells of 50 pixels. Frame 8 is column 2 of row 1, so it is
    // copied from (100, 50). Both hourglasses show the same frame.
    const int f = gPlayersWait.frame;
    xTransBmap(kWaitAnimBitmap, (f % kHourglassColumns) * kHourglassCell, (f / kHourglassColumns) * kHourglassCell,
               kHourglassCell, kHourglassCell, x, y);
}

void playersWaitRefresh(xcScreen*) {
    fillPlayersWait();
    xScreenStack.xRedrawDirty();
}

uint16_t playersWaitEvent(xcEvent* ev) {
    if (ev->type == xEV_TICK) {
        // The frame moves on every third tick and goes from 23 back to 0, so a full turn takes 72
        // ticks. It keeps counting while the popup is covered; only the redraw is left out.
        if (++gPlayersWait.ticks >= kTicksPerFrame) {
            gPlayersWait.ticks = 0;
            gPlayersWait.frame = (gPlayersWait.frame + 1) % kHourglassFrames;
            if (playersWaitOnTop()) {
                xInvalidateCtrl(kHourglassLeft);
                xInvalidateCtrl(kHourglassRight);
                xScreenStack.xRedrawDirty();
            }
        }
        commonScreenEvent(*ev, kTickStep);
        // What went to a host that left (this machine's ready, its report
        // for the turn's check) goes to the new one under the wait too.
        turnLoopTick();
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

bool openMoveWaitDialog(uint32_t deadlineMs) {
    // A repeated call also lands here, so a wait already shown takes the new deadline and starts
    // its ten ticks again.
    gMoveWait = MoveWaitView{deadlineMs, 0};
    if (moveWaitOnTop()) {
        showMoveWaitClock();
        return true;
    }
    if (openScreenPopup(kMoveWaitLayout, moveWaitEvent, moveWaitRefresh, moveWaitCursor, standardScreenNotify,
                        emptyScreenDraw) != 0)
        return false;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void closeMoveWaitDialog() {
    // A wait covered by another screen is left alone, since the close acts on the top popup.
    if (moveWaitOnTop()) xScreenStack.xClosePopup();
}

bool openPlayersWaitDialog() {
    // The hourglass goes on from its present frame here; only a fresh opening starts it at 0.
    if (playersWaitOnTop()) {
        refreshPlayersWaitDialog();
        return true;
    }
    gPlayersWait = PlayersWaitView{};
    if (openScreenPopup(kPlayersWaitLayout, playersWaitEvent, playersWaitRefresh, standardScreenCursor,
                        standardScreenNotify, playersWaitDraw) != 0)
        return false;
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

void refreshPlayersWaitDialog() {
    if (!playersWaitOnTop()) return;
    fillPlayersWait();
    xScreenStack.xRedrawDirty();
}

bool playersWaitOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kPlayersWaitScreen; }

int playersWaitFrame() { return gPlayersWait.frame; }
