/*
 * Keeps the deadline of the current turn, turns it into the clock text and ends the turn when it
 * has passed. startTurnTimer, suspendTurnTimer and setTurnDeadlineIn set the deadline, and each
 * drops a running countdown. updateTurnClock can end the turn directly, while checkTurnTimeLimit
 * first grants the countdown that setTurnTimerCursor displays. Both ways end in timeUp, and both
 * hold back while the turn order is locked or this player has already ended the turn.
 */
#include "game/screens/turn_clock.h"

#include <cstdio>

#include "engine/core/timer.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/system_cursor.h"
#include "engine/ui/screen_stack.h"
#include "game/state/command_line.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/state/machine_context.h"
#include "game/rules/turn_order.h"
#include "game/screens/sound_cues.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_record.h"

namespace {

constexpr int kLimitOptionByte = 3;
constexpr int kTimeUpCue = 14;
constexpr int kSecondCue = 20;
constexpr int kCountdownCursorBase = 16;  // types 17..36 show 1..20 s
constexpr int kTimeUpCursor = 2;
constexpr int kTimeUpSystemCursor = 152;

uint32_t gTurnDeadline = 0;
bool gCountdown = false;
uint32_t gCountdownDeadline = 0;
int gCountdownSide = -1;
int gCountdownTurn = 0;
int gLastSecond = 0;
char gClock[32] = {};

// The signed difference survives the wrap of the 32-bit clock: at 0xFFFFFFF0 a deadline of 0x10 is
// 32 ms ahead, gives -32 and has not passed. This holds for distances below 2^31 ms, about 24
// days.
bool passed(uint32_t deadline) { return int32_t(xGetMs() - deadline) >= 0; }

bool currentSideHuman() {
    // The range test comes first, as it protects the index into g.Side.
    return g.currentSide >= 0 && g.currentSide < kSides && g.Side[g.currentSide].control == -1;
}

bool countdownIsCurrent() { return gCountdownSide == g.currentSide && gCountdownTurn == currentTurn(); }

void closeEveryPopup() {
    while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
}

// A new deadline shows at once (a whole 1:30 for a fresh turn of limit 3),
// not the text of the turn before until the next tick.
void showNewDeadline() {
    // With false, setting a deadline just writes the text and cannot itself end the turn.
    if (turnTimeLimit() > 0 && currentSideHuman()) updateTurnClock(false);
}

void timeUp() {
    if (playerCount() == 1) playSoundCue(kTimeUpCue, 0);
    endTurn(1);
}

}  // namespace

// Bit 3 is the odd half minute, the bits above it the whole minutes: a byte of 0x18 is limit 3 and
// gives "1:30".
std::string turnTimeLimitText() {
    const int b = g.Options.byte[kLimitOptionByte];
    char text[16];
    std::snprintf(text, sizeof text, (b & 8) ? "%d:30" : "%d:00", b >> 4);
    return text;
}

void startTurnTimer() {
    gCountdown = false;
    // Limit 3 puts the deadline 90,000 ms ahead. Limit 0 makes it due at once, which does no harm
    // as updateTurnClock and checkTurnTimeLimit test the limit first.
    gTurnDeadline = xGetMs() + uint32_t(turnTimeLimit()) * kTurnLimitUnitMs;
    showNewDeadline();
}

void suspendTurnTimer() { setTurnDeadlineIn(kSuspendedTurnMs); }

void setTurnDeadlineIn(uint32_t ms) {
    gCountdown = false;
    gTurnDeadline = xGetMs() + ms;
    showNewDeadline();
}

uint32_t getTurnDeadline() { return gTurnDeadline; }

void updateClockText(bool endAtZero) {
    if (turnTimeLimit() > 0 && currentSideHuman()) {
        updateTurnClock(endAtZero);
        return;
    }
    char time[32] = {};
    xGetTimeString(time);
    std::snprintf(gClock, sizeof gClock, "%s", time);
}

void updateTurnClock(bool endAtZero) {
    const int limit = turnTimeLimit();
    if (limit == 0) return;
    if (passed(gTurnDeadline)) {
        std::snprintf(gClock, sizeof gClock, "0:00");
        if (endAtZero && !ownPlayerEndedTurn() && !turnOrderLocked()) timeUp();
        return;
    }
    long seconds = long(gTurnDeadline - xGetMs()) / 1000;
    // A suspended turn's deadline lies far beyond the limit. The cap makes the clock stand at the
    // full time meanwhile: with limit 3, 10,000 seconds become 90, shown as "1:30".
    if (seconds > long(limit) * 30) seconds = long(limit) * 30;
    std::snprintf(gClock, sizeof gClock, "%ld:%02ld", seconds / 60, seconds % 60);
}

const char* clockText() { return gClock; }
void clearClockText() { gClock[0] = 0; }

// Works in two phases across ticks. The first tick past the deadline starts the countdown and
// returns false; later ticks wait for the countdown's own deadline and then end the turn. With
// limit 3 and a popup open, that is about 110 seconds after the turn began.
bool checkTurnTimeLimit() {
    if (!mainScreenOpen() || waitingForPlayers() || turnTimeLimit() == 0) return false;
    if (!currentSideHuman()) return false;
    if (gCountdown) {
        if (!countdownIsCurrent()) {
            gCountdown = false;
            return false;
        }
        if (!passed(gCountdownDeadline)) return false;
        // The same guards as the main screen's clock: an ended or locked turn
        // is not ended again.
        if (ownPlayerEndedTurn() || turnOrderLocked()) return false;
        // Cleared before anything else runs, so the same countdown cannot end a second turn. The
        // popups belong to the turn that ends and are closed before endTurn moves on.
        gCountdown = false;
        closeEveryPopup();
        timeUp();
        return true;
    }
    if (!passed(gTurnDeadline)) return false;
    gCountdown = true;
    gCountdownDeadline = xGetMs() + kCountdownMs;
    gCountdownSide = g.currentSide;
    gCountdownTurn = currentTurn();
    // Matches the number about to be shown, so a first value of 20 plays no cue.
    gLastSecond = 20;
    // The 20 shows at once: the next cursor callback comes a tick later,
    // when less than 20 whole seconds are left.
    setTurnTimerCursor();
    return false;
}

bool setTurnTimerCursor() {
    if (!mainScreenOpen() || !gCountdown || waitingForPlayers() || turnTimeLimit() == 0) return false;
    if (!currentSideHuman()) return false;
    if (!countdownIsCurrent()) {
        gCountdown = false;
        return false;
    }
    if (!passed(gCountdownDeadline)) {
        // Whole seconds kept within 1 to 20: 12,700 ms left give 12 and cursor type 28, while 400
        // ms give 0, raised to 1.
        int s = int(int32_t(gCountdownDeadline - xGetMs()) / 1000);
        if (s > 19) s = 20;
        if (s <= 1) s = 1;
        // The callback may run many times a second; comparing with the last number plays the cue
        // once per change.
        if (s != gLastSecond) playSoundCue(kSecondCue, 0);
        if (!gWindowsCursors && xAnimCursor) xAnimCursor->xSetType(kCountdownCursorBase + s);
        gLastSecond = s;
    } else if (gWindowsCursors) {
        // The countdown has run out but still stands, for instance while checkTurnTimeLimit waits
        // for a locked turn order.
        xSetSystemCursor(kTimeUpSystemCursor);
    } else if (xAnimCursor) {
        xAnimCursor->xSetType(kTimeUpCursor);
    }
    return true;
}

bool countdownActive() { return gCountdown; }

void resetTurnClock() {
    gTurnDeadline = 0;
    gCountdown = false;
    gCountdownDeadline = 0;
    gCountdownSide = -1;
    gCountdownTurn = 0;
    gLastSecond = 0;
    gClock[0] = 0;
}
