// The turn clock and the turn time limit.
//
// Contract: the limit L is bits 3-7 of option byte 3, in units of 30 s (0 no
// limit). `turnDeadline` is a 32-bit engine time compared by signed
// difference. While the main screen is on top its tick ends the turn at the
// deadline (`updateClockText`); while a popup is open the popup's tick asks
// `checkTurnTimeLimit`, which starts a last 20 s countdown shown on the
// cursor (`setTurnTimerCursor`) and, once it runs out, closes every popup and
// ends the turn. A countdown belongs to one side and turn and is dropped when
// either changes. Everything runs on the main thread.
#pragma once
#include <cstdint>
#include <string>

#include "game/rules/turn_time_limit.h"  // turnTimeLimit

constexpr int kTurnLimitUnitMs = 30'000;
constexpr int kCountdownMs = 20'000;
constexpr uint32_t kSuspendedTurnMs = 10'000'000;

// The limit in units of 30 s (0: none): `turnTimeLimit`, game/rules/turn_time_limit.h.
// The limit as shown in the options: "%d:00" or "%d:30".
std::string turnTimeLimitText();

void startTurnTimer();
void suspendTurnTimer();
void setTurnDeadlineIn(uint32_t ms);
uint32_t getTurnDeadline();

// With a limit and a human current side `updateTurnClock`, else the time of
// day.
void updateClockText(bool endAtZero);
// The seconds left as "m:ss", "0:00" once passed; then with endAtZero the
// turn ends unless this player has ended it or the order is locked.
void updateTurnClock(bool endAtZero);
// The clock text (at most 31 characters).
const char* clockText();
void clearClockText();

// Every popup's tick: true when it ended the turn.
bool checkTurnTimeLimit();
// Every popup's cursor callback, first: true when it set the cursor.
bool setTurnTimerCursor();
bool countdownActive();

void resetTurnClock();
