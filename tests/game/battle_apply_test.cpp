// Applying a battle (capture, a lost attack, landing and boarding) and the
// attack request on one machine, through the host's move timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/battle_calls.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/session_events.h"
#include "tests/game/battle_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

using testenv::BattleWorld;

class BattleApply : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        gBattleCallLog = &log;
        g.Side[0].control = kControlHuman;
    }
    void TearDown() override {
        gBattleCallLog = nullptr;
        gMachine.pump = nullptr;
        BattleWorld::TearDown();
    }
    bool logged(const std::string& name) const { return std::find(log.begin(), log.end(), name) != log.end(); }

    // Fights side 0's attack on (x, y) and applies it; the outcome.
    int fightAndApply(int x, int y, uint16_t seed = 9) {
        BattleRecord& record = battleState().record[0];
        BattleResult& result = battleState().result[0];
        result = fight(0, x, y, seed, record);
        applyBattleResult(record, result);
        return result.outcome;
    }

    std::vector<std::string> log;
};

TEST_F(BattleApply, ACapturedCityChangesHandsWithItsPlunder) {
    const int city = addCity(3, 2, 1, 2);
    const int other = addCity(8, 2, 1);
    CityRecord& c = g.City[city];
    c.productionType = 2;
    c.countdown = 3;
    c.destination = uint8_t(other);
    c.extra218[0] = 1;
    c.extra218[1] = c.extra218[2] = 1;
    g.City[other].destination = uint8_t(city);
    g.City[other].extra218[0] = 1;
    g.Options.byte[4] = 161;  // a die of 20 and the level drop
    g.Side[1].gold = 202;     // two cities: a plunder of 101
    g.Side[0].gold = 0;
    const int defender = unit(1, 4, 3, 1, 1);
    const int attacker = unit(0, 2, 2, 15, 4);
    select(0, {attacker});
    ASSERT_EQ(fightAndApply(3, 2), 1);
    EXPECT_EQ(battleState().result[0].plunder, 101);
    EXPECT_EQ(c.owner, 0);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(cell(3 + (q & 1), 2 + (q >> 1)).owner(), 0) << q;
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.productionType, 0);
    EXPECT_EQ(c.countdown, 0);
    EXPECT_EQ(c.destination, kNoCity);
    EXPECT_EQ(g.City[other].destination, kNoCity);
    EXPECT_EQ(c.extra218[3], 1);  // taken by a human side
    EXPECT_EQ(c.extra218[1], 0);
    EXPECT_EQ(c.extra218[2], 0);
    EXPECT_EQ(g.Side[1].gold, 202 - 101);
    EXPECT_EQ(g.Side[0].gold, 50);
    EXPECT_FALSE(g.Army[defender].inUse());
    EXPECT_EQ(g.Army[attacker].x, 3);
    EXPECT_EQ(g.Army[attacker].y, 2);
    EXPECT_EQ(g.Army[attacker].destX, -1);
    EXPECT_EQ(g.SideTally[0][4][1], 1);  // the attacker won against side 1
    EXPECT_EQ(g.SideTally[1][5][0], 1);
    EXPECT_EQ(g.SideTally[0][0][1], 1);  // side 1 lost an ordinary army
    EXPECT_TRUE(logged("refreshAfterCityChange"));
    EXPECT_TRUE(logged("awardMedalAfterBattle"));
    // Without the option the level stays.
    EXPECT_EQ(g.City[other].status, 1);
}

TEST_F(BattleApply, ALostAttackRewardsTheDefendingHeroAndRestocksANeutralCity) {
    const int h = hero(3, 2, 1, 1, 5, 1);
    g.Army[h].setStrength(15);
    g.Army[h].setHits(4);
    const int attacker = unit(0, 2, 2, 1, 1);
    select(0, {attacker});
    const int before = g.Hero[1].experience;
    ASSERT_EQ(fightAndApply(3, 2), 0);
    EXPECT_EQ(g.Hero[1].experience, before + gGameRules.XPForDefence);
    EXPECT_FALSE(g.Army[attacker].inUse());
    EXPECT_EQ(gStackSelection[0].army[0], 0);
    EXPECT_EQ(g.SideTally[1][4][0], 1);
    EXPECT_EQ(g.SideTally[1][4][1], 1);
    EXPECT_EQ(g.SideTally[0][5][1], 1);
    EXPECT_EQ(g.SideTally[0][5][0], 1);
    EXPECT_EQ(g.SideTally[1][0][0], 1);  // the fallen attacker, by the defender
    g.Options.byte[6] = uint8_t(g.Options.byte[6] | 0x01);  // neutral cities restock
    for (int c = 0; c < g.nCity; ++c) EXPECT_EQ(g.City[c].countdown, 0) << "no city was restocked";

    const int neutral = addCity(8, 6, kNeutralSide);
    g.City[neutral].listLength = 1;
    g.City[neutral].list[0] = 0;
    unit(kNeutralSide, 9, 7, 15, 4);
    select(0, {unit(0, 7, 6, 1, 1)});
    ASSERT_EQ(fightAndApply(8, 6), 0);
    EXPECT_NE(g.City[neutral].countdown, 0) << "the neutral city starts its next garrison army";
}

// The event list hears of a battle the attacker won: one in the open (kind
// 1, with the square's area) or a city taken (kind 2, with the city), on the
// attacker's side and square; an attack lost adds nothing.
TEST_F(BattleApply, TheEventListHearsOfEveryBattleWonAndNoAttackLost) {
    testenv::RecordingPresenter shows;
    shows.install();
    struct Case {
        const char* what;
        bool city;
        int attackerStrength, defenderStrength;
        std::vector<int> kinds;
    } const cases[] = {
        {"won in the open", false, 15, 1, {1}},
        {"a city taken", true, 15, 1, {2}},
        {"lost in the open", false, 1, 15, {}},
        {"lost against a city", true, 1, 15, {}},
    };
    int y = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        y += 3;  // each battle on squares of its own
        const int city = c.city ? addCity(3, y, 1) : -1;
        unit(1, 3, y, c.defenderStrength, c.defenderStrength > 1 ? 4 : 1);
        select(0, {unit(0, 2, y, c.attackerStrength, c.attackerStrength > 1 ? 4 : 1)});
        shows.eventKinds.clear();
        shows.eventValues.clear();
        fightAndApply(3, y);
        EXPECT_EQ(shows.eventKinds, c.kinds);
        if (!c.kinds.empty()) {
            const MapCell* at = mapCellAt(3, y);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(shows.eventValues.back(), c.city ? city : at->area()) << "the city or the area";
        }
    }
}

TEST_F(BattleApply, LandingAndBoardingRescaleTheMovesLeft) {
    struct Case {
        const char* name;
        bool fromWater;   // the attacker stands on water, embarked
        bool toWater;     // the defender stands on water
        int moves, allowance, ship;
        bool flies;
        bool embarkedAfter;
        int movesAfter;
    };
    const Case cases[] = {
        {"landing", true, false, 10, 12, 24, false, false, 5},
        {"boarding", false, true, 10, 12, 24, false, true, 20},
        {"boarding held to 99", false, true, 60, 8, 50, false, true, 99},
        {"landing without ship moves", true, false, 10, 12, 0, false, false, 10},
        {"a flier does not board", false, true, 10, 12, 24, true, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        g.ArmyType[15].moves = uint8_t(c.ship);
        g.ArmyType[15].strength = 15;  // an embarked army fights at most as its ship
        g.ArmyType[15].hits = 4;
        g.ArmyType[1].moveKind = c.flies ? 4 : 0;
        if (c.fromWater) paint(2, 2, 2, 2, testenv::kWater);
        if (c.toWater) paint(3, 2, 3, 2, testenv::kWater);
        const int a = unit(0, 2, 2, 15, 4, c.flies ? 1 : 0);
        g.Army[a].setFlag(3, c.fromWater);
        g.Army[a].setMovesLeft(c.moves);
        select(0, {a});
        gStackSelection[0].lowestBaseMoves = int16_t(c.allowance);
        gStackSelection[0].moveMode = 1;
        unit(1, 3, 2, 1, 1);
        ASSERT_EQ(fightAndApply(3, 2), 1);
        EXPECT_EQ(g.Army[a].flag(3), c.embarkedAfter);
        EXPECT_EQ(g.Army[a].movesLeft(), c.movesAfter);
    }
}

// The host's move timer as the request's pump: every pump is one tick.
void tick() { moveTimerTick(); }

TEST_F(BattleApply, RequestsOnOneMachine) {
    gMachine.pump = tick;
    startSimultaneousMoveTimer();
    const int a = unit(0, 2, 2, 15, 4);
    const int own = unit(0, 6, 6, 3, 2);
    unit(1, 3, 2, 1, 1);
    rebuildMapOwnership();

    // No stack selected, then a reserved target: status texts, no battle.
    EXPECT_EQ(requestAttack(0, 3, 2), -1);
    EXPECT_TRUE(logged("status 249"));
    select(0, {a});
    reserveSquare(3, 2, 1);
    EXPECT_EQ(requestAttack(0, 3, 2), -1);
    EXPECT_TRUE(logged("status 250"));
    EXPECT_FALSE(battleState().pending[0].pending);
    releaseSquare(3, 2);

    // An own square and an empty square: a step without a battle.
    EXPECT_EQ(requestAttack(0, 6, 6), -1);
    EXPECT_EQ(requestAttack(0, 9, 9), -1);
    EXPECT_TRUE(g.Army[own].inUse());
    EXPECT_FALSE(logged("openBattleScreen"));

    // A real attack: fought, shown, and its square released.
    EXPECT_EQ(requestAttack(0, 3, 2), 1);
    EXPECT_TRUE(logged("openBattleScreen"));
    EXPECT_EQ(g.Army[a].x, 3);
    EXPECT_EQ(squareReservation(3, 2), 0);
    EXPECT_EQ(battleState().battleFlag, 0);

    // A late second BattleDone frees no newer reservation.
    ASSERT_EQ(reserveSquare(3, 2, 2), 1);
    msgBattleDone(0);
    EXPECT_EQ(squareReservation(3, 2), 2);
}

TEST_F(BattleApply, CityProductionAndVectorRules) {
    const int city = addCity(3, 2, 0);
    CityRecord& c = g.City[city];
    c.listLength = 2;
    c.list[0] = 0;
    c.list[1] = 1;
    g.ArmyType[1].buildTime = 3;
    msgSetCityProduction(city, 1);
    EXPECT_EQ(c.productionType, 1);
    EXPECT_GE(c.countdown, 1);
    const int countdown = c.countdown;
    msgSetCityProduction(city, 3);  // beyond the list: nothing changes
    EXPECT_EQ(c.productionType, 1);
    EXPECT_EQ(c.countdown, countdown);
    msgSetCityProduction(city, -1);
    EXPECT_EQ(c.productionType, 0);
    EXPECT_EQ(c.countdown, 0);
    const int target = addCity(8, 2, 0);
    msgSetCityVector(city, target);
    EXPECT_EQ(c.destination, target);
    EXPECT_EQ(c.extra218[0] & 1, 1);
    msgSetCityVector(city, -1);
    EXPECT_EQ(c.destination, kNoCity);
    EXPECT_EQ(c.extra218[0] & 3, 0);
}

TEST_F(BattleApply, AWaitingAttackEndsWhenTheHostLeaves) {
    BattleState& b = battleState();
    b.battleFlag = 1;
    b.outcome = 1;
    handleSessionEvent(-4, 2);  // another client: the host still fights the battle
    EXPECT_EQ(b.battleFlag, 1);
    handleSessionEvent(-4, 0);
    EXPECT_EQ(b.battleFlag, 0);
    EXPECT_EQ(b.outcome, -1);
    b.battleFlag = 1;
    b.outcome = 0;
    clearBattlePending(true);
    EXPECT_EQ(b.battleFlag, 0);
    EXPECT_EQ(b.outcome, 0);
}

}  // namespace
