// Battle resolution: a golden table of seeded battles, the limits of the
// event area and of a battle that cannot end, and the odds.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/dice.h"
#include "game/rules/machine_context.h"
#include "tests/game/battle_fixture.h"

namespace {

using testenv::BattleWorld;
using testenv::effect;

class BattleResolution : public BattleWorld {
protected:
    // Side 1's city at (3, 2) with one weak defender, `cities` cities in
    // all, 1,000 gold; side 0 attacks with one strong army.
    static void plunderCase(int cities) {
        addCity(3, 2, 1);
        for (int i = 1; i < cities; ++i) addCity(8 + 2 * (i % 3), 2 + 3 * (i / 3), 1);
        g.Side[1].gold = 1000;
        unit(1, 3, 2, 1, 1);
        select(0, {unit(0, 2, 2, 9, 4)});
    }
};

struct GoldenBattle {
    const char* name;
    uint16_t seed;
    std::function<void()> setUp;  // side 0 attacks (3, 2) with its selection
    const char* events;
    int outcome;
    int attackersStanding;
    int defendersStanding;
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
             gGameRules.BaseAssassinationChance = 0;
             ability(0, 1, 28, 9);
             const int h = hero(2, 2, 0);
             g.Hero[0].effect[0] = effect(50, 9);  // orc slaying
             select(0, {unit(0, 2, 2, 5, 2, 1), h});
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
        {"no defenders", 9,
         [] {
             addCity(3, 2, 1);
             g.Side[1].gold = 301;
             select(0, {unit(0, 2, 2, 5, 2)});
         },
         "6", 1, 1, 0, 150},
    };
    for (const GoldenBattle& c : cases) {
        SCOPED_TRACE(c.name);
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

}  // namespace
