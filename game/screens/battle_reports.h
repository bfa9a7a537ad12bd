// The battle reports screen (popup 94): the reports kept for the side whose
// turn it is (game/rules/battle_report_rules), one at a time, with the report
// map (mode 21) marking where each battle was; previous and next wrap, a
// press on the map shows the report nearest the square, three check boxes
// set which battles the side is told of. Opening it clears the side's unseen
// flag (the turn indicator stops waving its scroll).
//
// Contract: reads g's report table only; the check boxes change the side's
// filter byte and nothing else. Opened from the main screen's reports button
// through the opener table.
#pragma once

inline constexpr int kBattleReportsLayout = 94;

// The position (in slot order among the side's reports) of the one nearest
// (x, y) by the larger of the two distances, the first on a tie; -1 when the
// side has none.
int nearestBattleReport(int side, int x, int y);
// The side's reports in slot order, and how many.
int battleReportCount(int side);

// False when it cannot open.
bool openBattleReportsScreen();
// Tests: the position shown, -1 none.
int battleReportShown();
