/*
 * Resets the battle report table, whole or by side. Freeing a report clears only its inUse byte,
 * and a side's filter and lastSlot outlast the end of a turn.
 */
#include "game/state/battle_reports.h"

#include "game/state/machine_context.h"
#include "game/state/game_record.h"

void clearBattleReports() {
    for (BattleReportSide& s : g.battleReportSide) s = BattleReportSide{7, 0, 0, 0};
    for (BattleReport& r : g.battleReport) r = BattleReport{};
}

void clearSideBattleReports(int side) {
    if (playerCount() > 1) {
        for (BattleReportSide& s : g.battleReportSide) {
            s.unseen = 0;
            s.count = 0;
        }
        for (BattleReport& r : g.battleReport) r.inUse = 0;
        return;
    }
    // An owner outside the side table counts as gone, so g.Side is never indexed with it.
    auto gone = [](int owner) {
        if (owner < 0 || owner >= kSides) return true;
        const SideRecord& s = g.Side[owner];
        return !s.present || !s.playing || s.control != -1;
    };
    if (side >= 0 && side < kSides) {
        g.battleReportSide[side].unseen = 0;
        g.battleReportSide[side].count = 0;
    }
    for (BattleReport& r : g.battleReport)
        if (r.inUse && (r.defender == side || gone(r.defender))) r.inUse = 0;
}
