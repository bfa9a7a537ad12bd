// The rules of the game without any presentation: this program links only
// the rules' library (state, rules and the computer player) and the engine,
// and plays a production, a battle and a turn start on the base presenter,
// the one a machine without a screen has.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/dice.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "game/rules/battle.h"
#include "game/rules/dispatch.h"
#include "game/rules/production.h"
#include "game/rules/side_turn.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/state/army_table.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

// Lays down a small bare world before each test and then drives the rules on it by direct calls.
// SetUp clears the global state the rules share, and the two helpers write cities and armies
// straight into the game record. The test runs a production, a battle and a turn start one after
// another on that same state, so a later part may use what an earlier one left: the turn start
// pays for the city that the battle won.
class RulesAlone : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(plat::initBackend("headless", &error)) << error;
        resetMachineContext();
        setPresenter(nullptr);
        clearGameRecord();
        gTerrainTable = TerrainTable{};
        gTerrainTable.typeCount = 1;
        std::memset(gMapCells, 0, sizeof gMapCells);
        gMapHeader = mapHeaderFor(16, 12, 7);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) mapCellAt(x, y)->setOwner(kNoSide);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = 0;
            // Index 0 is a real place in g.City, so having no city is written as -1.
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        g.currentSide = g.viewingSide = 0;
        std::memset(gStackSelection, 0, sizeof gStackSelection);
        xSetSeed(1234);
        xNetSession.xReset();
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
    }
    // Goes backwards through SetUp, the session before the backend. The world is left as it is,
    // since the next SetUp clears it.
    void TearDown() override {
        xNetSession.xReset();
        plat::shutdownBackend();
    }

    // Appends to g.City and returns the new index. The given square is the top left of a 2 by 2
    // block: a city at (8, 2) also marks (9, 2), (8, 3) and (9, 3), so x and y must lie before the
    // last column and row.
    static int addCity(int x, int y, int owner) {
        const int i = g.nCity++;
        CityRecord& c = g.City[i];
        c = CityRecord{};
        c.x = int16_t(x), c.y = int16_t(y);
        std::snprintf(c.name, sizeof c.name, "City%d", i);
        c.status = 1;
        c.owner = uint8_t(owner);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) mapCellAt(x + dx, y + dy)->setFeature(kFeatureCity);
        return i;
    }
    static int addArmy(int side, int x, int y, int strength, int hits) {
        ArmyRecord* a = allocArmy(side);
        EXPECT_NE(a, nullptr);
        a->x = int16_t(x), a->y = int16_t(y);
        a->setType(0);
        a->setStrength(strength);
        a->setHits(hits);
        a->setBaseMoves(12);
        return armyIndexOf(a);
    }
};

TEST_F(RulesAlone, AProductionABattleAndATurnStartRunWithoutAScreen) {
    ASSERT_EQ(gMachine.presenter, nullptr) << "the base presenter";
    EXPECT_EQ(presenter().topScreenNumber(), 0);

    // A production: the city's army stands on its square.
    const int home = addCity(2, 2, 0);
    const int made = msgProduceArmy(home, 0, 1, false, 0);
    ASSERT_GT(made, 0);
    EXPECT_TRUE(g.Army[made].inUse());
    EXPECT_EQ(g.Army[made].owner(), 0);
    EXPECT_LE(std::abs(g.Army[made].x - 2), 2);
    EXPECT_LE(std::abs(g.Army[made].y - 2), 2);

    // A battle: a strong attacker takes side 1's city.
    const int city = addCity(8, 2, 1);
    const int defender = addArmy(1, 8, 2, 1, 1);
    const int attacker = addArmy(0, 7, 2, 15, 4);
    selectStack(0, attacker, false, false, false, false);
    // The helpers do not set the squares' owners, so this comes after the cities and armies are
    // placed.
    rebuildMapOwnership();
    BattleRecord& record = battleState().record[0];
    BattleResult& result = battleState().result[0];
    record = BattleRecord{};
    buildBattleRecord(0, 8, 2, record);
    resetBattleUnits(record);
    // Set right before the fight, so rolls drawn earlier cannot change its course.
    xSetDiceState(DiceState{9, false});
    result = BattleResult{};
    resolveBattle(record, result, false, BattleDice::Shared);
    applyBattleResult(record, result);
    ASSERT_EQ(result.outcome, 1) << "the attacker wins";
    EXPECT_FALSE(g.Army[defender].inUse());
    EXPECT_EQ(g.City[city].owner, 0);

    // A turn start: the computer side's cities pay their income and its
    // armies move again.
    g.City[home].income = 20;
    g.City[city].income = 20;
    // Emptied first, so that moves found afterwards come from the turn start.
    g.Army[attacker].setMovesLeft(0);
    TurnOrder::reset();
    TurnOrder::setCurrentSide(0);
    const int goldBefore = g.Side[0].gold;
    startSideTurn(0);
    // Each city has an income of 20, but only a rise is checked, not the exact 40.
    EXPECT_GT(g.Side[0].gold, goldBefore) << "two cities pay their income";
    EXPECT_GT(g.Army[attacker].movesLeft(), 0);
}

}  // namespace
