// The turn seed and the start of a computer side's turn on two engine stacks
// in one process (a host and a client, each its own session, transport, g,
// map and dice) on a hub that loses, repeats and delays datagrams. After
// PlayerReady's seed both machines reset the turn order to one turn seed;
// the host's TurnStart brings both the same new seed, whose derived
// generators agree between the machines and differ by kind and index. The
// start of a computer side's turn runs its draws and requests on the host
// alone, and both machines end in one state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/state_digest.h"
#include "game/state/turn_seed.h"
#include "game/rules/turn_order.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"

namespace {

constexpr int kMachines = 2;
constexpr int kComputerSide = 2;

std::vector<uint16_t> draws(SeededGenerator gen) {
    std::vector<uint16_t> v;
    for (int i = 0; i < 6; ++i) v.push_back(gen.next());
    return v;
}

class TurnMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
    }
    void TearDown() override {
        net.reset();
        World::TearDown();
    }

    // The same world on both machines: sides 0 and 1 human, each played on
    // its own machine; side 2 a computer side with cities, paying armies and
    // a spell it cannot keep up.
    void buildWorld() {
        makeMap(16, 12);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = s < 3 || s == kNeutralSide;
            g.Side[s].playing = g.Side[s].present;
            g.Side[s].control = 0;
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        for (int s : {0, 1}) {
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s);
        }
        for (int s = 0; s < 3; ++s) {
            int c = addCity(2 + 5 * s, 2, s);
            g.City[c].income = uint8_t(10 + s);
            g.Side[s].gold = 5;
        }
        for (int i = 0; i < 6; ++i) g.Army[addArmy(kComputerSide, 3 + i, 8)].setUpkeep(3);
        int hero = addHero(kComputerSide, 12, 9, 0);
        g.ActiveSpell[0].inUse = 1;
        g.ActiveSpell[0].caster = int16_t(hero);
        g.ActiveSpell[0].upkeep = 5;
        g.gameLimitValue = 0;
        rebuildMapOwnership();  // as a load leaves the map
    }

    void meet() {
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 2024);
        net->meet("Turns", [this](int k) {
            setLocalSeed(uint16_t(100 + k));  // the machines' local draws differ
            buildWorld();
        });
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }
    void settle() { net->settle(); }

    template <class T, class F>
    std::vector<T> onEach(F f) {
        return net->template onEach<T>(f);
    }
    void expectAlike() { net->expectAlike(); }

    std::unique_ptr<testnet::GameMachines> net;
};
TEST_F(TurnMachines, SeedsAgreeAfterTheResetAndAfterTurnStartAndDerivedSeedsAgree) {
    meet();
    if (HasFatalFailure()) return;
    runAs(0, [] { sendPlayerReady(); });  // the host's seed for the dice
    settle();
    for (int k = 0; k < kMachines; ++k) runAs(k, [] { TurnOrder::reset(); });
    auto seeds = onEach<int32_t>([] { return int32_t(g.turnSeed); });
    EXPECT_EQ(seeds[0], seeds[1]);
    auto orders = onEach<std::vector<int>>([] { return std::vector<int>(gTurnOrder.order, gTurnOrder.order + 8); });
    EXPECT_EQ(orders[0], orders[1]);

    // The host draws on its own between the two (a text's variant, a sound).
    runAs(0, [] { localRandom(); });
    runAs(0, [] { sendTurnStart(); });
    settle();
    auto after = onEach<int32_t>([] { return int32_t(g.turnSeed); });
    EXPECT_EQ(after[0], after[1]);
    EXPECT_NE(after[0], seeds[0]) << "TurnStart brings a new seed";

    auto derived = onEach<std::vector<uint16_t>>([] { return draws(deriveTurnSeed(kSeedItemDrift, 4)); });
    EXPECT_EQ(derived[0], derived[1]);
    std::set<std::vector<uint16_t>> apart;
    runAs(1, [&] {
        for (int kind : {kSeedItemDrift, kSeedNeutralRestock})
            for (int index : {0, 1, 2}) apart.insert(draws(deriveTurnSeed(kind, index)));
    });
    EXPECT_EQ(apart.size(), 6u);

    auto digests = onEach<uint64_t>([] { return computeStateDigest(); });
    EXPECT_EQ(digests[0], digests[1]);
}

TEST_F(TurnMachines, AComputerSidesTurnStartRunsOnTheHostAndBothMachinesEndAlike) {
    meet();
    if (HasFatalFailure()) return;
    runAs(0, [] { sendPlayerReady(); });
    settle();
    // Both machines come to the computer side's turn start at once.
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [] {
            TurnOrder::reset();
            gTurnOrder.currentSide = kComputerSide;
            gTurnOrder.turn = 2;
            startSideTurn(0);
        });
    settle();
    auto gold = onEach<int>([] { return int(g.Side[kComputerSide].gold); });
    EXPECT_EQ(gold[0], gold[1]);
    EXPECT_EQ(gold[0], 0) << "5 + 12 - 18, held at 0";
    auto marks = onEach<int>([] { return int(g.Side[kComputerSide].lossMark); });
    EXPECT_NE(marks[0], 0);
    EXPECT_EQ(marks[0], marks[1]);
    auto spell = onEach<int>([] { return int(g.ActiveSpell[0].inUse); });
    EXPECT_EQ(spell, (std::vector<int>{0, 0})) << "the upkeep was short: cancelled on both";
    auto shortfall = onEach<int>([] { return int(g.manaShortfall); });
    EXPECT_EQ(shortfall, (std::vector<int>{1, 1}));
    expectAlike();

    // The next start takes the mark: the losses are drawn on the host alone.
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [] {
            gTurnOrder.turn = 3;
            startSideTurn(0);
        });
    settle();
    auto armies = onEach<int>([] {
        int c = 0;
        for (int a = 1; a < g.nArmy; ++a) c += g.Army[a].inUse() && g.Army[a].owner() == kComputerSide;
        return c;
    });
    EXPECT_EQ(armies[0], armies[1]);
    EXPECT_LT(armies[0], 7) << "the host's draw took some of the six armies (and never the hero)";
    expectAlike();
}

}  // namespace
