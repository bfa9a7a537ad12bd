// An attack after the question, in a network game on two machines in one
// process on a lossy hub: the client's player attacks the host's side, with
// which it stands neutral; the yes declares war both ways (DiplomacyEvent
// and two DiplomacyProposals) and the attack is fought. Both machines end in
// one state, at war.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "game/rules/battle.h"
#include "game/rules/dispatch.h"
#include "game/rules/move.h"
#include "game/rules/state_digest.h"
#include "game/screens/map_pointer.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "tests/game/battle_fixture.h"
#include "tests/integration/game_machines.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 1;    // played on machine 0
constexpr int kClientSide = 0;  // played on machine 1, the attacker

// SetUp builds one starting position in the globals and keeps copies of it. meet() lays those
// copies into each machine, so the two begin from the same record, map and selection, and a later
// difference can only come from play.
class AttackQuestionMachines : public testenv::BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        registerMessageHandlers();
        gNetworkGame = 1;
        for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].present = g.Side[s].playing = s < 2;
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].control = kControlHuman;
            // Side and player numbers are crossed here: side 1 belongs to player 0 and side 0 to
            // player 1, so code that mixes up the two numbers would not pass by luck.
            g.Side[s].netPlayer = uint8_t(s == kHostSide ? 0 : 1);
        }
        // Relations are kept once for each direction, so both entries are set. They start at 1,
        // and the test expects both at 2 after the yes.
        g.Diplomacy[kClientSide].state[kHostSide] = g.Diplomacy[kHostSide].state[kClientSide] = 1;
        g.Diplomacy[kClientSide].proposal[kHostSide] = g.Diplomacy[kHostSide].proposal[kClientSide] = 1;
        // Two attackers share the square (2, 2); the defender stands next to them at (3, 2), the
        // square the test targets.
        attacker = unit(kClientSide, 2, 2, 6, 3);
        const int second = unit(kClientSide, 2, 2, 5, 3);
        for (int id : {attacker, second}) g.Army[id].setMovesLeft(12);
        defender = unit(kHostSide, 3, 2, 2, 1);
        rebuildMapOwnership();
        g.currentSide = kClientSide;
        // The copies are taken last, once units, diplomacy and ownership are in place; anything
        // set after this would not reach the machines.
        world = std::make_unique<GameRecord>(g);
        header = gMapHeader;
        cells.assign(gMapCells, gMapCells + kMapCellArea);
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        BattleWorld::TearDown();
    }

    void meet() {
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 3131);
        // The host's move timer turns the attack into the battle's step.
        net->poll = [](int k) {
            gameSession().xPoll();
            if (k == 0) moveTimerTick();
        };
        net->meet("Attack", [this](int k) {
            g = *world;
            gMapHeader = header;
            std::copy(cells.begin(), cells.end(), gMapCells);
            gTurnOrder.currentSide = kClientSide;
            // The selection comes after the record and map are copied, since the attacker's army
            // exists on this machine only from then on.
            selectStack(kClientSide, attacker, false, false, false, false);
            // Both machines get the same dice state, so equal draws give equal rolls.
            xSetDiceState({77, false});
            if (k == 0) startSimultaneousMoveTimer();
        });
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }
    uint64_t digestOf(int k) {
        uint64_t d = 0;
        runAs(k, [&] { d = computeStateDigest(); });
        return d;
    }

    int attacker = 0, defender = 0;
    std::unique_ptr<GameRecord> world;
    MapHeader header{};
    std::vector<MapCell> cells;
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(AttackQuestionMachines, TheYesDeclaresWarAndAttacksAlikeOnBothMachines) {
    meet();
    if (HasFatalFailure()) return;
    // A failed ASSERT in this lambda leaves only the lambda; the checks after it still run.
    runAs(1, [] {
        ASSERT_GT(gStackSelection[kClientSide].lowestMovesLeft, 0);
        MapTarget t;
        t.x = 3, t.y = 2;
        doMapAction(kMapAttackAtPeace, 0, 0, t);
        ASSERT_TRUE(attackQuestionPending(nullptr, nullptr));
        // The answer 1 is the yes. The next line expects the battle done as soon as this call
        // returns, before settle().
        confirmAttackAnswer(1);
        EXPECT_EQ(battleState().battleDone, 1) << "the attack was fought";
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [this, k] {
            SCOPED_TRACE(k);
            EXPECT_EQ(g.Diplomacy[kClientSide].state[kHostSide], 2);
            EXPECT_EQ(g.Diplomacy[kHostSide].state[kClientSide], 2);
            // Either side may win, so the check names no victor.
            EXPECT_TRUE(!g.Army[defender].inUse() || !g.Army[attacker].inUse()) << "one side of the battle fell";
        });
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0)));
    net->expectAlike();
}

}  // namespace
