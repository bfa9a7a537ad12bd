#include "game/screens/battle_reports.h"

#include "game/state/game_record.h"

void clearBattleReports() {
    for (BattleReportSide& s : g.battleReportSide) s = BattleReportSide{7, 0, 0, 0};
    for (BattleReport& r : g.battleReport) r = BattleReport{};
}
