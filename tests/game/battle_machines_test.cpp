// One attack on three machines in one process: the host (player 0), the
// attacker's machine (player 1) and an observer (player 2), each with the
// same world. The host turns the order into a battle step with its own
// seed; every machine fights it. The observer receives the AttackOrder only
// after the step: all three end with the same result and the same state.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/state_digest.h"
#include "game/rules/surrender_conditions.h"
#include "tests/game/battle_fixture.h"

namespace {

using testenv::BattleWorld;

constexpr int kMachines = 3;
constexpr int kAttacker = 0;  // played on machine 1
constexpr int kDefender = 1;  // played on the host

struct Outcome {
    std::array<uint64_t, kMachines> digest{};
    std::array<std::vector<uint8_t>, kMachines> result;
    std::array<int, kMachines> standing{};
    std::array<bool, kMachines> surrenderMet{};  // list entry 0, for the attacker
};

class BattleMachines : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        for (int s : {kAttacker, kDefender}) {
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s == kAttacker ? 1 : 0);
        }
        const int h = hero(2, 2, 0);
        select(kAttacker, {unit(0, 2, 2, 5, 2), unit(0, 2, 2, 4, 2), h});
        unit(1, 3, 2, 5, 2);
        unit(1, 3, 2, 4, 3);
        snapshot();
    }
    // The world every machine starts from: the one the test has set up.
    void snapshot() {
        rebuildMapOwnership();
        world = std::make_unique<GameRecord>(g);
        header = gMapHeader;
        cells.assign(gMapCells, gMapCells + kMapCellArea);
        std::memcpy(selection, gStackSelection, sizeof selection);
    }

    // A fresh machine with the world, as player `own` of three.
    void enter(int own) {
        g = *world;
        gMapHeader = header;
        std::copy(cells.begin(), cells.end(), gMapCells);
        std::memcpy(gStackSelection, selection, sizeof selection);
        gameSession().xStartSolo();
        gameSession().playerCount = 3;
        gameSession().ownIndex = int16_t(own);
        gameSession().isHost = own == 0;
        gameSession().receive = dispatchGameMessage;
        registerMessageHandlers();
        setLocalSeed(uint16_t(100 + own));  // each machine's own generator
        g.currentSide = int16_t(own == 1 ? kAttacker : own == 0 ? kDefender : 2);
        xSetDiceState({uint32_t(5000 + own), false});  // the dice need not agree before the battle
    }

    static MsgRecord attackOrder(uint32_t time) {
        MsgRecord m{};
        m.id = 335;
        m.sender = 1;
        tavr::putU16(m.payload, 3);
        tavr::putU16(m.payload + 2, 2);
        tavr::putU16(m.payload + 4, kAttacker);
        tavr::putU32(m.payload + 8, time);
        return m;
    }

    // The whole exchange; `seed` >= 0 replaces the host's step seed.
    Outcome run(uint32_t time, int seed) {
        MachineState machine[kMachines];
        for (int k = 0; k < kMachines; ++k) {
            machine[k].swap();
            enter(k);
            machine[k].swap();
        }
        const MsgRecord order = attackOrder(time);
        MsgRecord stackMove{};
        for (int k : {0, 1}) {
            machine[k].swap();
            dispatchGameMessage(order, 12);
            if (k == 0) {
                MoveStep step{};
                EXPECT_TRUE(takePendingBattleStep(kAttacker, step));
                EXPECT_EQ(step.kind, kStepBattle);
                EXPECT_EQ(step.points, 2);
                EXPECT_EQ(step.consumed, 0);
                if (seed >= 0) step.spare = int16_t(seed);
                stackMove.id = 333;
                stackMove.sender = 0;
                tavr::putU16(stackMove.payload, 1);
                std::memcpy(stackMove.payload + 2, &step, sizeof step);
                EXPECT_FALSE(takePendingBattleStep(kAttacker, step));  // taken once
            }
            machine[k].swap();
        }
        Outcome out;
        for (int k = 0; k < kMachines; ++k) {
            machine[k].swap();
            dispatchGameMessage(stackMove, 14);
            if (k == 2) dispatchGameMessage(order, 12);  // late on the observer
            const BattleResult& r = battleState().result[kAttacker];
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
            out.result[k].assign(bytes, bytes + sizeof r);
            out.digest[k] = computeStateDigest();
            out.standing[k] = standing(battleState().record[kAttacker], false);
            out.surrenderMet[k] = surrenderCityTaken(0, kAttacker);
            if (k == 1) {
                EXPECT_EQ(battleState().battleDone, 1);
                EXPECT_EQ(battleState().outcome, r.outcome);
            }
            machine[k].swap();
        }
        return out;
    }

    std::unique_ptr<GameRecord> world;
    MapHeader header{};
    std::vector<MapCell> cells;
    StackSelection selection[8];
};

TEST_F(BattleMachines, EveryMachineFightsTheSameBattle) {
    const Outcome a = run(1000, -1);
    for (int k = 1; k < kMachines; ++k) {
        EXPECT_EQ(a.result[k], a.result[0]) << k;
        EXPECT_EQ(a.digest[k], a.digest[0]) << k;
    }
    EXPECT_NE(a.digest[0], 0u);

    // The order's time value seeds nothing.
    const Outcome b = run(987654, -1);
    EXPECT_EQ(b.result[0], a.result[0]);
    EXPECT_EQ(b.digest[0], a.digest[0]);

    // The step's seed decides the battle.
    const BattleResult* first = reinterpret_cast<const BattleResult*>(a.result[0].data());
    bool differs = false;
    for (int seed = 1; seed < 6 && !differs; ++seed) {
        const Outcome c = run(1000, seed * 7919);
        for (int k = 1; k < kMachines; ++k) EXPECT_EQ(c.result[k], c.result[0]) << k;
        const BattleResult* other = reinterpret_cast<const BattleResult*>(c.result[0].data());
        differs = std::memcmp(first->events, other->events, sizeof first->events) != 0;
    }
    EXPECT_TRUE(differs);
}

TEST_F(BattleMachines, ACityOfTheSurrenderListTakenReadsMetOnEveryMachine) {
    // The defenders hold the listed city with two weak armies and lose it.
    const int city = addCity(3, 2, kDefender);
    for (int a = 1; a < g.nArmy; ++a)
        if (g.Army[a].inUse() && g.Army[a].owner() == kDefender) g.Army[a].setStrength(1), g.Army[a].setHits(1);
    g.surrender.cityCount = 1;
    g.surrender.city[0] = int16_t(city);
    snapshot();
    const Outcome o = run(1000, -1);
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(o.standing[k], 0) << k;
        EXPECT_TRUE(o.surrenderMet[k]) << k;
        EXPECT_EQ(o.digest[k], o.digest[0]) << k;
    }
}

}  // namespace
