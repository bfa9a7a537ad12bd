// The history replay (popup 62, control list 67): city ownership replayed
// turn by turn on a strategic map, with the sides' standing beside it. A
// hot strip picks the turn; radio 8 shows the present owners, radio 9 the
// chosen turn's.
#pragma once
#include <cstdint>

constexpr int32_t kHistoryReplayLayout = 62;
constexpr int32_t kHistoryReplayList = 67;

// 0, or the screen stack's status (nothing opened then).
uint16_t openHistoryReplayScreen();
// After a battle: reloads the grids now when the replay is on top, else
// when the popup above it closes.
void refreshHistoryReplay();


// The chosen turn (1..T) and whether the chosen-turn view is on (tests).
int historyReplayTurn();
bool historyReplayShowsTurn();
