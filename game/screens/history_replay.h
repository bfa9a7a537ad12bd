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

// The graphs of the reports that the replay shows in control 5: until the
// reports exist they draw a plain bar per side (the line graph marks the
// chosen turn's values).
void drawTurnHistoryGraph(int x, int y, const int32_t* grid, int turns, int marked, int chosenTurn);
void drawSideBarGraph(int x, int y, const int32_t* values);
// The reports menu at the pointer: not built yet (button 3 stays disabled).
void openReportsMenuScreen(int x, int y);

// The chosen turn (1..T) and whether the chosen-turn view is on (tests).
int historyReplayTurn();
bool historyReplayShowsTurn();
