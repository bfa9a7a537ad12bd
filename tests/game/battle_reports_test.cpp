// Battle reports kept for an attacked human side: who gets one, what the
// side's filter lets through, the losses counted from the event codes (the
// fall of a hero apart from an army's), the attacker named by the last hero
// among the attackers, cut and ended, and the table of 74 that drops what
// does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "game/rules/battle.h"
#include "game/rules/battle_report_rules.h"
#include "game/screens/battle_reports.h"
#include "game/state/battle_report.h"
#include "game/state/battle_reports.h"
#include "tests/game/world_fixture.h"

namespace {

class BattleReports : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        clearBattleReports();
        g.Side[1].control = kControlHuman;
        std::snprintf(g.Side[0].name, sizeof g.Side[0].name, "%s", "Northmarch");
    }

    // Side 0 attacks side `defender` at (5, 5); the units: the attackers'
    // types (16 a hero) and the defenders', then the codes.
    void battle(int defender, std::initializer_list<int> attackers, std::initializer_list<int> defenders,
                const std::string& codes, int outcome) {
        record = BattleRecord{};
        result = BattleResult{};
        record.attackerSide = 0;
        record.defenderSide = int8_t(defender);
        record.targetX = record.targetY = 5;
        int i = 0;
        for (int type : attackers) {
            BattleUnit& u = record.unit[i++];
            u.type = uint8_t(type);
            u.army = int16_t(type == kHeroArmyType ? addHero(0, 4, 5, i) : addArmy(0, 4, 5, type));
            u.heroFigure = type == kHeroArmyType ? 3 : 0;
        }
        record.attackerCount = int8_t(i);
        i = 0;
        for (int type : defenders) record.unit[kBattleAttackers + i++].type = uint8_t(type);
        record.defenderCount = int8_t(i);
        std::istringstream in(codes);
        int code, n = 0;
        while (in >> code) result.events[n++] = uint8_t(code);
        result.outcome = int16_t(outcome);
        result.poisoned = 2;
        result.diseased = 1;
    }
    int reports(int side) const {
        int n = 0;
        for (const BattleReport& r : g.battleReport) n += r.inUse && r.defender == side;
        return n;
    }

    BattleRecord record{};
    BattleResult result{};
};

TEST_F(BattleReports, TheSideAndItsFilterDecideWhatIsKept) {
    struct Case {
        const char* what;
        int defender, filter;
        bool heroAttacks;
        int outcome;
        bool kept;
    };
    const Case cases[] = {
        {"a computer defender", 2, 7, false, 1, false},
        {"the neutral side", kNeutralSide, 7, false, 1, false},
        {"filter 0", 1, 0, true, 1, false},
        {"repelled, bit 0", 1, 1, false, 0, true},
        {"repelled, bit 1 only", 1, 2, false, 0, false},
        {"lost, bit 1", 1, 2, false, 1, true},
        {"heroes only, none there", 1, 4, false, 1, false},
        {"heroes only, a hero attacks", 1, 4, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearBattleReports();
        if (c.defender < kSides) g.battleReportSide[c.defender].filter = uint8_t(c.filter);
        if (c.heroAttacks) battle(c.defender, {0, kHeroArmyType}, {0}, "2 3 5 6", c.outcome);
        else battle(c.defender, {0}, {0}, "2 3 5 6", c.outcome);
        addBattleReport(record, result);
        const int side = c.defender < kSides ? c.defender : 1;
        EXPECT_EQ(reports(side), c.kept ? 1 : 0);
        EXPECT_EQ(g.battleReportSide[side].count, c.kept ? 1 : 0);
        EXPECT_EQ(g.battleReportSide[side].unseen, c.kept ? 1 : 0);
    }
}

TEST_F(BattleReports, TheReportHoldsTheLossesTheAttackerAndThePlace) {
    // Three defenders (an army, a hero, an army): the first falls to a
    // plain blow, the hero to a slaying strike (its own code), the third
    // stands; a code after the outcome is not read.
    battle(1, {1, kHeroArmyType, 2}, {0, kHeroArmyType, 3}, "2 3 0 5 3 20 3 7 5", 0);
    std::snprintf(g.Hero[2].name, sizeof g.Hero[2].name, "%s", "Aldwin");
    addBattleReport(record, result);
    const BattleReport& r = g.battleReport[0];
    ASSERT_EQ(r.inUse, 1);
    EXPECT_EQ(r.repelled, 1);
    EXPECT_EQ(r.heroFell, 1);
    EXPECT_EQ(r.heroAttacked, 1);
    EXPECT_EQ(r.attacker, 0);
    EXPECT_EQ(r.defender, 1);
    EXPECT_EQ(r.armiesLost, 1);
    EXPECT_EQ(r.heroesLost, 1);
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(r.figure[0], 1);
    EXPECT_EQ(r.figure[1], kHeroArmyType + 3);
    EXPECT_EQ(r.figure[2], 2);
    EXPECT_EQ(r.figure[3], -234);
    EXPECT_EQ(r.special1, 2);
    EXPECT_EQ(r.special2, 1);
    EXPECT_STREQ(r.attackerName, "Aldwin");
    EXPECT_EQ(g.battleReportSide[1].lastSlot, 0);

    // A battle that starts with its outcome counts nothing; a side's name of
    // 16 letters or more is cut to 15 and ended.
    clearBattleReports();
    std::memset(g.Side[0].name, 'N', sizeof g.Side[0].name);
    battle(1, {1}, {0, 0}, "6 5 5", 1);
    addBattleReport(record, result);
    EXPECT_EQ(g.battleReport[0].armiesLost, 0);
    EXPECT_EQ(std::string(g.battleReport[0].attackerName), std::string(15, 'N'));
}

TEST_F(BattleReports, AFullTableDropsTheNextReport) {
    battle(1, {0}, {0}, "2 3 5 6", 1);
    for (int i = 0; i < kBattleReports + 1; ++i) addBattleReport(record, result);
    EXPECT_EQ(reports(1), kBattleReports);
    EXPECT_EQ(g.battleReportSide[1].count, kBattleReports);
    EXPECT_EQ(g.battleReportSide[1].lastSlot, kBattleReports - 1);
    // A freed slot is the next one filled.
    g.battleReport[10].inUse = 0;
    addBattleReport(record, result);
    EXPECT_EQ(g.battleReportSide[1].lastSlot, 10);
}

TEST_F(BattleReports, TheNearestReportOfTheSideWinsAndTheFirstOnATie) {
    EXPECT_EQ(nearestBattleReport(1, 5, 5), -1) << "none yet";
    struct Place {
        int side, x, y;
    } const places[] = {{1, 2, 2}, {2, 6, 6}, {1, 9, 3}, {1, 4, 8}};
    for (const Place& p : places) {
        BattleReport r{};
        r.inUse = 1;
        r.defender = uint8_t(p.side);
        r.x = int16_t(p.x);
        r.y = int16_t(p.y);
        for (BattleReport& slot : g.battleReport)
            if (!slot.inUse) {
                slot = r;
                break;
            }
    }
    EXPECT_EQ(battleReportCount(1), 3);
    EXPECT_EQ(nearestBattleReport(1, 6, 6), 2) << "side 2's own report at (6, 6) does not count";
    EXPECT_EQ(nearestBattleReport(1, 8, 3), 1);
    // (2, 2) and (4, 8) are both 3 from (5, 5): the first of them.
    EXPECT_EQ(nearestBattleReport(1, 5, 5), 0);
}

}  // namespace
