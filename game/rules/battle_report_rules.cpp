/*
 * Condenses a resolved battle into one report and files it for the defending side. Building comes
 * first and works on a local record, so a battle that the filter rejects, or that finds the table
 * full, leaves g as it was. Losses are not read from the units' own state: the event codes are
 * replayed and matched to the defenders in the order they stand in the record. The record must
 * therefore still list its units as they fought.
 */
#include "game/rules/battle_report_rules.h"

#include <algorithm>
#include <cstring>

#include "game/rules/battle.h"
#include "game/state/army_table.h"
#include "game/state/battle_report.h"
#include "game/state/game_record.h"
#include "game/state/side_queries.h"

namespace {

// Marks an attacker place that no unit filled, so that it can't pass for army type 0.
constexpr int16_t kReportNoFigure = -234;

bool reportFalls(uint8_t code) {
    return code == kEvDefenderFalls || code == kEvAttackerFirstStrike || code == kEvAttackerAssassin ||
           code == kEvAttackerSlaying;
}

// The name of the attacking unit's hero, when it is one that still stands.
const char* reportHeroName(const BattleUnit& u) {
    // A hero unit without a live army behind it gives no name, and the report then keeps the name
    // found so far, at first the side's.
    if (u.type != kHeroArmyType || u.army <= 0 || u.army >= kArmySlots || !armyInUse(u.army)) return nullptr;
    const ArmyRecord& a = g.Army[u.army];
    if (!a.isHero()) return nullptr;
    return g.Hero[a.heroIndex() % kHeroes].name;
}

}  // namespace

bool buildBattleReport(const BattleRecord& record, const BattleResult& result, BattleReport& r) {
    const int def = record.defenderSide;
    const int att = record.attackerSide;
    // The attacker may be the neutral side, the defender may not. Failing here leaves r untouched.
    if (def < 0 || def >= kSides || !isHumanSide(def) || att < 0 || att >= kSidesWithNeutral) return false;
    r = BattleReport{};
    r.inUse = 1;
    r.repelled = result.outcome == 1 ? 0 : 1;
    r.attacker = uint8_t(att);
    r.defender = uint8_t(def);
    r.x = record.targetX;
    r.y = record.targetY;
    const int na = std::clamp<int>(record.attackerCount, 0, kBattleAttackers);
    const int nd = std::clamp<int>(record.defenderCount, 0, kBattleDefenders);
    const char* name = g.Side[att].name;
    size_t room = sizeof g.Side[att].name;
    for (int i = 0; i < kBattleAttackers; ++i) {
        if (i >= na) {
            r.figure[i] = kReportNoFigure;
            continue;
        }
        const BattleUnit& u = record.unit[i];
        if (u.type == kHeroArmyType) {
            r.heroAttacked = 1;
            r.figure[i] = int16_t(kHeroArmyType + u.heroFigure);
            if (const char* hero = reportHeroName(u)) {
                name = hero;
                // The bound follows the name's source, so the length scan below can't run past the
                // end of either field.
                room = sizeof g.Hero[0].name;
            }
        } else {
            // Units of special type 2 are stored complemented, which makes them negative: type 5
            // becomes -6, and type 0 becomes -1.
            r.figure[i] = u.specialType == 2 ? int16_t(~int(u.type)) : int16_t(u.type);
        }
    }
    // At most one byte less than the field is copied; r was zeroed above, so the name stays
    // terminated.
    const size_t n = strnlen(name, std::min(room, sizeof r.attackerName - 1));
    std::memcpy(r.attackerName, name, n);
    int fallen = 0;
    for (int i = 0; i < kBattleEvents; ++i) {
        const uint8_t code = result.events[i];
        if (code == kEvAttackersWin || code == kEvDefendersWin) break;
        if (!reportFalls(code) || fallen >= nd) continue;
        // Defenders fight in record order, so the third fall belongs to the third defender.
        const BattleUnit& u = record.unit[kBattleAttackers + fallen++];
        if (u.type >= kHeroArmyType) {
            r.heroFell = 1;
            ++r.heroesLost;
        } else {
            ++r.armiesLost;
        }
    }
    r.special1 = int16_t(std::min<int>(result.poisoned, 32767));
    r.special2 = int16_t(std::min<int>(result.diseased, 32767));
    return true;
}

void addBattleReport(const BattleRecord& record, const BattleResult& result) {
    BattleReport r{};
    if (!buildBattleReport(record, result, r)) return;
    BattleReportSide& side = g.battleReportSide[r.defender];
    // The bits add up: a filter of 5 keeps repelled attacks and also lost ones in which a hero
    // fell or attacked.
    const bool wanted = ((side.filter & 1) && r.repelled) || ((side.filter & 2) && !r.repelled) ||
                        ((side.filter & 4) && (r.heroFell || r.heroAttacked));
    if (!wanted) return;
    for (int slot = 0; slot < kBattleReports; ++slot) {
        if (g.battleReport[slot].inUse) continue;
        g.battleReport[slot] = r;
        side.unseen = 1;
        // The count stops at the table's size.
        side.count = int16_t(std::min(side.count + 1, kBattleReports));
        side.lastSlot = int16_t(slot);
        return;
    }
}
