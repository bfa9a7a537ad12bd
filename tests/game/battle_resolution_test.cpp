// Battle resolution: a golden table of seeded battles, the limits of the
// event area and of a battle that cannot end, and the odds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/dice.h"
#include "game/state/machine_context.h"
#include "tests/game/battle_fixture.h"

namespace {

using testenv::BattleWorld;
using testenv::effect;

class BattleResolution : public BattleWorld {
protected:
    // Side 1's city at (3, 2) with one weak defender, `cities` cities in
    // all, 1,000 gold; side 0 attacks with one strong army.
    static void plunderCase(int cities) {
        // The helper is static, as the fixture calls beside it must be, because the row lambdas in
        // the golden table capture nothing and have no fixture object to call through.
        addCity(3, 2, 1);
        // Spreads the further cities over a grid clear of the attacked square: i = 1 gives (10,
        // 2), i = 3 gives (8, 5) and i = 4 gives (10, 5).
        for (int i = 1; i < cities; ++i) addCity(8 + 2 * (i % 3), 2 + 3 * (i / 3), 1);
        g.Side[1].gold = 1000;
        unit(1, 3, 2, 1, 1);
        select(0, {unit(0, 2, 2, 9, 4)});
    }
};

// One seeded battle and everything it must produce. The seed fixes each roll, so a change in the
// number or order of rolls shows up as a different event text even when the winner stays the same.
struct GoldenBattle {
    const char* name;
    uint16_t seed;
    std::function<void()> setUp;  // side 0 attacks (3, 2) with its selection
    // Codes in the order written: 2 and 3 an attacker or defender enters, 1 and 0 it takes a hit,
    // 4 and 5 it falls, 6 and 7 the attackers win or lose.
    const char* events;
    int outcome;
    int attackersStanding;
    int defendersStanding;
    // Half the loser's gold at most, otherwise gold divided by the number of cities: 1,000 gold
    // gives 500 with one or two cities and 200 with five.
    int plunder;
};


TEST_F(BattleResolution, GoldenSeededBattles) {
    const GoldenBattle cases[] = {
        {"acid on strength 1", 7,
         [] {
             ability(0, 1, 38, 9);
             select(0, {unit(0, 2, 2, 3, 2, 1)});
             unit(1, 3, 2, 1, 2);
         },
         "2 3 13 5 6", 1, 1, 0, 0},
        {"lightning on hits 1", 7,
         [] {
             ability(0, 1, 39, 9);
             select(0, {unit(0, 2, 2, 3, 2, 1)});
             unit(1, 3, 2, 5, 1);
         },
         "2 3 12 5 6", 1, 1, 0, 0},
        {"paired first strikes", 11,
         [] {
             ability(0, 1, 30, 1);
             ability(1, 0, 30, 1);
             select(0, {unit(0, 2, 2, 5, 1, 1)});
             unit(1, 3, 2, 5, 1);
         },
         "2 3 0 5 6", 1, 1, 0, 0},
        {"assassination chance 0", 5,
         [] {
             // With the base at 0 even level 9 comes to a chance of 0, so neither the
             // assassination nor the hero's orc slaying may show in the events, only plain hits
             // and falls.
             gGameRules.BaseAssassinationChance = 0;
             ability(0, 1, 28, 9);
             const int h = hero(2, 2, 0);
             g.Hero[0].effect[0] = effect(50, 9);  // orc slaying
             select(0, {unit(0, 2, 2, 5, 2, 1), h});
             // Copies four bytes so that the terminating zero goes along; this is the text the
             // slaying of orcs is matched against. The defenders below use side 1's first army
             // type.
             std::memcpy(g.ArmyType[1 * kArmyTypesPerSide].values160, "orc", 4);
             unit(1, 3, 2, 5, 2);
             unit(1, 3, 2, 5, 2);
         },
         "2 3 0 0 5 3 0 1 1 4 2 1 1 4 7", 0, 0, 1, 0},
        {"medal 4 on die 18", 3,
         [] {
             const int a = unit(0, 2, 2, 6, 2);
             g.Army[a].setBonus(4);
             select(0, {a});
             unit(1, 3, 2, 6, 2);
         },
         "2 3 1 0 1 4 7", 0, 0, 1, 0},
        {"plunder with 1 city", 9, [] { plunderCase(1); }, "2 3 0 5 6", 1, 1, 0, 500},
        {"plunder with 2 cities", 9, [] { plunderCase(2); }, "2 3 0 5 6", 1, 1, 0, 500},
        {"plunder with 5 cities", 9, [] { plunderCase(5); }, "2 3 0 5 6", 1, 1, 0, 200},
        {"plunder: a razed city does not count", 9,
         [] {
             plunderCase(2);
             // Status 0 marks the third city as razed. If it counted, the plunder would be 1,000 /
             // 3 = 333 instead of 500.
             g.City[addCity(14, 8, 1)].status = 0;
         },
         "2 3 0 5 6", 1, 1, 0, 500},
        {"no defenders", 9,
         [] {
             addCity(3, 2, 1);
             // An odd amount pins the rounding: 301 / 2 is cut to 150.
             g.Side[1].gold = 301;
             select(0, {unit(0, 2, 2, 5, 2)});
         },
         "6", 1, 1, 0, 150},
    };
    for (const GoldenBattle& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once and will call TearDown after the body, so
        // this order keeps the pairs matched while giving each row a world without the earlier
        // rows' cities and armies.
        TearDown();
        SetUp();
        c.setUp();
        BattleRecord record;
        const BattleResult r = fight(0, 3, 2, c.seed, record);
        EXPECT_EQ(events(r), c.events);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(standing(record, true), c.attackersStanding);
        EXPECT_EQ(standing(record, false), c.defendersStanding);
        EXPECT_EQ(r.plunder, c.plunder);
    }
}

// The option byte holds the faces times 8, and the division drops the remainder: 255 / 8 = 31,
// while 7 / 8 = 0 and 8 / 8 = 1 are both raised to 2.
TEST_F(BattleResolution, TheDieHasAtLeastTwoFaces) {
    const struct {
        uint8_t byte;
        int faces;
    } cases[] = {{0, 2}, {7, 2}, {8, 2}, {24, 3}, {160, 20}, {255, 31}};
    for (const auto& c : cases) {
        g.Options.byte[4] = c.byte;
        EXPECT_EQ(combatDieFaces(), c.faces) << int(c.byte);
    }
    // A die byte of 0 fights to an end like any other.
    g.Options.byte[4] = 0;
    // On two faces a strength of 1 hits half the time, so the exchanges soon differ and somebody
    // falls. Either winner is accepted; the point is that the battle ends normally.
    select(0, {unit(0, 2, 2, 1, 1)});
    unit(1, 3, 2, 1, 1);
    BattleRecord record;
    const BattleResult r = fight(0, 3, 2, 17, record);
    EXPECT_TRUE(r.outcome == 0 || r.outcome == 1);
}

TEST_F(BattleResolution, ABattleNoUnitCanLoseEndsWithTheDefendersHolding) {
    // Both units hit on every roll of an 8-faced die: no exchange takes a hit.
    g.Options.byte[4] = 64;
    // Strength 12 is above the top face of 64 / 8 = 8, and an exchange in which both hit hurts
    // nobody, so resolution has to give up by itself. Code 7 then comes with no hit or fall before
    // it.
    select(0, {unit(0, 2, 2, 12, 4)});
    unit(1, 3, 2, 12, 4);
    BattleRecord record;
    const BattleResult r = fight(0, 3, 2, 5, record);
    EXPECT_EQ(events(r), "2 3 7");
    EXPECT_EQ(r.outcome, 0);
    EXPECT_EQ(standing(record, true), 1);
    EXPECT_EQ(standing(record, false), 1);
}

TEST_F(BattleResolution, TheEventAreaNeverOverflowsAndEndsWithTheOutcome) {
    // Eight attackers against thirty-two defenders, every one with 4 hits,
    // on many seeds: the codes stay within the area and end with 6 or 7.
    const int city = addCity(6, 6, 1);
    (void)city;
    std::vector<int> attackers;
    for (int i = 0; i < 8; ++i) attackers.push_back(unit(0, 5, 6, 5, 4));
    StackSelection& s = gStackSelection[0];
    for (int i = 0; i < 8; ++i) s.army[i] = int16_t(attackers[i]);
    s.leader = int16_t(attackers[0]);
    // Eight armies on each of the four squares (6, 6), (7, 6), (6, 7) and (7, 7) give the full
    // thirty-two defenders. Without specials a unit writes at most one entry, four hits and one
    // fall, so forty units and the outcome need no more than 40 x 6 + 1 = 241 codes.
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 8; ++i) unit(1, 6 + (q & 1), 6 + (q >> 1), 5, 4);
    for (uint16_t seed = 1; seed < 40; ++seed) {
        BattleRecord record;
        const BattleResult r = fight(0, 6, 6, seed, record);
        const std::string e = events(r);
        const char last = e.back();
        EXPECT_TRUE(last == '6' || last == '7') << seed;
        EXPECT_EQ(r.outcome == 1, last == '6') << seed;
        // The losing side must be wiped out. That holds here because strength 5 can miss, unlike
        // in the battle no unit can lose.
        EXPECT_EQ(r.outcome == 1 ? standing(record, false) : standing(record, true), 0) << seed;
    }
}

TEST_F(BattleResolution, PreBattleSpecialsMarkArmiesOnlyInARealBattle) {
    // Level 9 times a base of 20 is 180, beyond the top face of the d100, so every affliction
    // strikes whatever the local generator rolls and no seed is needed.
    gGameRules.BasePoisonChance = 20;
    gGameRules.BaseDiseaseChance = 20;
    gGameRules.BaseParalyzationChance = 20;
    gGameRules.BaseCurseChance = 20;
    const int h = hero(2, 2, 0);
    g.Hero[0].effect[0] = effect(26, 9);  // poison
    g.Hero[0].effect[1] = effect(27, 9);  // disease
    g.Hero[0].effect[2] = effect(40, 9);  // paralysis
    g.Hero[0].effect[3] = effect(33, 9);  // curse
    select(0, {h});
    const int d = unit(1, 3, 2, 6, 3);
    g.Army[d].setBaseMoves(20);
    g.Army[d].setMovesLeft(15);
    g.Army[d].setFlag(13, true);  // blessed: the curse takes the blessing first
    g.Army[d].setBonus(2);
    rebuildMapOwnership();
    // The trial has to come first: it must leave the army untouched, and the real run then starts
    // from the same healthy, blessed army.
    for (bool trial : {true, false}) {
        SCOPED_TRACE(trial ? "trial" : "real");
        const ArmyRecord before = g.Army[d];
        BattleRecord r{};
        buildBattleRecord(0, 3, 2, r);
        // Starting at -1 proves that the counts are written even when they are 0; left alone they
        // would add up to -3 in the trial.
        int poisoned = -1, diseased = -1, paralyzed = -1;
        applyPreBattleSpecials(r, trial, BattleDice::Local, poisoned, diseased, paralyzed);
        const BattleUnit& u = r.unit[kBattleAttackers];
        EXPECT_TRUE(u.poisoned && u.diseased && u.paralyzed);
        EXPECT_EQ(u.blessed, 0);
        EXPECT_EQ(u.medals, 0);
        if (trial) {
            EXPECT_EQ(std::memcmp(&before, &g.Army[d], sizeof before), 0);
            EXPECT_EQ(poisoned + diseased + paralyzed, 0);
            continue;
        }
        const ArmyRecord& a = g.Army[d];
        EXPECT_EQ(poisoned, 1);
        EXPECT_EQ(diseased, 1);
        EXPECT_EQ(paralyzed, 1);
        EXPECT_FALSE(a.flag(13));
        EXPECT_EQ(a.bonus(), 0);
        EXPECT_EQ(a.strength(), 6 - 1 - 2);  // the curse's 1, then the poison's 2
        // Only the poison's 2 are recorded here, not the curse's 1, although the army lost 3
        // strength in all.
        EXPECT_EQ(a.giveBack(), 2);
        EXPECT_TRUE(a.flag(11) && a.flag(12) && a.flag(15));
        EXPECT_EQ(a.hits(), 2);
        EXPECT_EQ(a.baseMoves(), 15);
        EXPECT_EQ(a.movesLeft(), 0);
    }
}

TEST_F(BattleResolution, OddsUseAScratchRecordAndTheLocalGenerator) {
    select(0, {unit(0, 2, 2, 5, 2)});
    unit(1, 3, 2, 5, 2);
    rebuildMapOwnership();
    BattleState& b = battleState();
    // Fills the live record and result with patterns, so that a simulation writing into them
    // instead of its own scratch copy fails the comparison below.
    std::memset(&b.record[0], 0x33, sizeof b.record[0]);
    std::memset(&b.result[0], 0x44, sizeof b.result[0]);
    const BattleState saved = b;
    // A known shared seed makes a single stray draw from the shared generator visible, since the
    // seed would no longer be the one saved here.
    xSetDiceState({777, false});
    const DiceState dice = xGetDiceState();
    const ArmyRecord armies[2] = {g.Army[1], g.Army[2]};
    std::set<int> counts;
    for (int i = 0; i < 20; ++i) {
        const int wins = simulateBattle(0, 3, 2);
        EXPECT_GE(wins, 0);
        EXPECT_LE(wins, 10);
        counts.insert(wins);
    }
    EXPECT_GT(counts.size(), 1u);  // an even fight: the trials differ
    EXPECT_EQ(xGetDiceState().seed, dice.seed);
    EXPECT_EQ(std::memcmp(&saved, &battleState(), sizeof saved), 0);
    EXPECT_EQ(std::memcmp(armies, &g.Army[1], sizeof armies), 0);
    // A certain win and a side without a stack.
    select(0, {unit(0, 2, 2, 15, 4)});
    // Points the first slot at the army just added, the strength 15 one, which must win all ten
    // trials.
    gStackSelection[0].army[0] = int16_t(g.nArmy - 1);
    EXPECT_EQ(simulateBattle(0, 3, 2), 10);
    gStackSelection[0] = StackSelection{};
    EXPECT_EQ(simulateBattle(0, 3, 2), 0);
    EXPECT_EQ(simulateBattle(9, 3, 2), 0);
}

}  // namespace
