// The turn seed: alike on two machines after the reset and after TurnStart,
// derived generators alike between machines and apart by kind and index,
// and on one machine a new seed every turn.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/state/turn_seed.h"
#include "game/rules/turn_order.h"
#include "tests/game/world_fixture.h"

namespace {

// Checks the per-turn seed by comparing what two machines, or one machine at different moments,
// make of it. The live state is global: setUpMachine and the dispatcher write to it, and
// MachineState's swap decides whose state that is, so each machine's work sits between two swaps.
// Seeds and draws are copied to locals before the second swap puts the state away. Generators are
// compared by their first eight numbers, which draws collects.
class TurnSeed : public testenv::World {};

// Takes the generator by value, so drawing here does not advance the caller's.
std::vector<uint16_t> draws(SeededGenerator gen) {
    std::vector<uint16_t> v;
    for (int i = 0; i < 8; ++i) v.push_back(gen.next());
    return v;
}

// A machine of a two-player game with sides 0 (human) and 1 (computer).
void setUpMachine(int own) {
    gameSession().xStartSolo();
    gameSession().playerCount = 2;
    gameSession().ownIndex = int16_t(own);
    gameSession().receive = dispatchGameMessage;
    for (int s = 0; s < 2; ++s) {
        g.Side[s].present = g.Side[s].playing = 1;
        g.Side[s].control = int16_t(s == 0 ? kControlHuman : 0);
    }
    // As PlayerReady's seed leaves every machine's dice.
    xSetDiceState({4242, false});
    // Comes after the dice are set, so that both machines enter the reset with equal dice.
    TurnOrder::reset();
}

TEST_F(TurnSeed, TwoMachinesAgreeAfterTheResetAndAfterTurnStart) {
    MachineState host, client;
    int32_t seeds[2];
    std::vector<uint16_t> derived[2];
    int i = 0;
    for (MachineState* m : {&host, &client}) {
        m->swap();
        setUpMachine(i);
        seeds[i] = g.turnSeed;
        m->swap();
        ++i;
    }
    EXPECT_EQ(seeds[0], seeds[1]);

    // The host's TurnStart, as every machine receives it.
    MsgRecord msg{};
    msg.id = 315;
    msg.sender = 0;
    // The seed travels low byte first: 78 56 34 12 has to read back as 0x12345678.
    msg.payload[0] = 0x78;
    msg.payload[1] = 0x56;
    msg.payload[2] = 0x34;
    msg.payload[3] = 0x12;
    i = 0;
    for (MachineState* m : {&host, &client}) {
        m->swap();
        registerMessageHandlers();
        dispatchGameMessage(msg, 4);
        seeds[i] = g.turnSeed;
        derived[i] = draws(deriveTurnSeed(kSeedItemDrift, 3));
        m->swap();
        ++i;
    }
    EXPECT_EQ(seeds[0], 0x12345678);
    EXPECT_EQ(seeds[1], 0x12345678);
    EXPECT_EQ(derived[0], derived[1]);
}

TEST_F(TurnSeed, DerivedGeneratorsDifferByKindAndIndexAndLeaveTheDiceAlone) {
    setTurnSeed(0x1234);
    DiceState dice = xGetDiceState();
    // A set drops equal sequences, so 2 kinds times 40 indexes leave 80 entries only if no two
    // generators begin alike.
    std::set<std::vector<uint16_t>> seen;
    for (int kind : {kSeedItemDrift, kSeedNeutralRestock})
        for (int index = 0; index < 40; ++index) seen.insert(draws(deriveTurnSeed(kind, index)));
    EXPECT_EQ(seen.size(), 80u);
    std::vector<uint16_t> before = draws(deriveTurnSeed(1, 7));
    EXPECT_EQ(draws(deriveTurnSeed(1, 7)), before);
    setTurnSeed(0x1235);
    EXPECT_NE(draws(deriveTurnSeed(1, 7)), before) << "another turn seed";
    EXPECT_EQ(xGetDiceState().seed, dice.seed);
    SeededGenerator gen(1);
    for (int k = 0; k < 100; ++k) {
        int r = gen.roll(1, 6, 0);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 6);
    }
}

TEST_F(TurnSeed, OnOneMachineEveryTurnChangeMixesANewSeed) {
    for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].playing = s < 2;
    TurnOrder::reset();
    std::set<int32_t> seeds{g.turnSeed};
    int turn = TurnOrder::getTurn();
    for (int k = 0; k < 12; ++k) {
        TurnOrder::advance();
        if (TurnOrder::getTurn() != turn) {
            turn = TurnOrder::getTurn();
            // insert reports false for a value already present, so a seed repeated from any
            // earlier turn fails here, not just one equal to the last.
            EXPECT_TRUE(seeds.insert(int(g.turnSeed)).second) << turn;
        }
    }
    EXPECT_EQ(turn, 6);
    // The set began with the reset's seed, so six entries stand for five turn changes.
    EXPECT_EQ(seeds.size(), 6u);
}

}  // namespace
