// Casting on two engine stacks in one process (a host and a client, each its
// own session, transport, g, map and dice) on a hub that loses, repeats and
// delays datagrams. The client's player casts through RequestCastSpell: both
// machines end in one state, whose summons follow the host's seed and not
// the request's. A forged CastSpell from the client and a request for a side
// the client does not play change nothing anywhere, and the computer
// player's rating of an ability moves no shared dice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/loopback_hub.h"
#include "game/rules/dispatch.h"
#include "game/rules/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/spells.h"
#include "game/rules/state_digest.h"
#include "game/state/side_sets.h"
#include "tests/game/world_fixture.h"

namespace {

constexpr int kMachines = 2;
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

struct Node {
    std::unique_ptr<plat::Transport> service;
    MachineState state;
    xcNetLink link;
    std::vector<int32_t> joinedIds;
};

Node* g_nodes[kMachines];
int g_in = -1;
plat::VirtualClock* g_clock = nullptr;

void runAs(int k, const std::function<void()>& f) {
    if (g_in == k) {
        f();
        return;
    }
    int outer = g_in;
    if (outer >= 0) g_nodes[outer]->state.swap();
    g_nodes[k]->state.swap();
    g_in = k;
    f();
    g_nodes[k]->state.swap();
    if (outer >= 0) g_nodes[outer]->state.swap();
    g_in = outer;
}

void stepAll() {
    for (int k = 0; k < kMachines; ++k) runAs(k, [] { gameSession().xPoll(); });
    g_clock->advance(5);
}

void onEvent(int code, int, const char*, int value) {
    if (code == 0) g_nodes[g_in]->joinedIds.push_back(value);
}

SpellRecord raiseSpell() {
    SpellRecord s{};
    rec::setName(s.name, "Raise");
    s.manaCost = 4;
    s.effect[0].opcode = 22;
    s.effect[0].operand1 = 1;
    s.effect[0].operand2 = 9;
    rec::setName(s.effect[0].name, "skeleton");
    s.effect[1].opcode = 13;
    s.effect[1].operand1 = 1;
    return s;
}

class CastSpellMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g_clock = &clock();
        g_in = -1;
        gSummonables = SummonableTable{};
        rec::setName(gSummonables.name[0], "skeleton");
        ArmyTypeRecord& t = gSummonables.type[0];
        rec::setName(t.shortName, "skeleton");
        t.strength = 3;
        t.moves = 10;
        t.hits = 1;
        t.buildTime = 1;
        t.view = 1;
        gSummonables.count = 1;
        registerMessageHandlers();
    }
    void TearDown() override {
        for (auto& x : n) x.reset();
        gSummonables = SummonableTable{};
        World::TearDown();
    }

    // The same world on both machines: each side a human played on its own
    // machine, a hero of each side, mana to spend.
    void buildWorld() {
        makeMap(16, 12);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = 1;
            g.Side[s].playing = 1;
            g.Side[s].control = 0;
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        for (int s : {kHostSide, kClientSide}) {
            g.Side[s].control = kControlHuman;
            g.Side[s].netPlayer = uint8_t(s);
            g.Side[s].mana = 20;
            g.Side[s].manaMax = 40;
        }
        hostHero = addHero(kHostSide, 3, 3, 0);
        clientHero = addHero(kClientSide, 10, 7, 1);
        g.currentSide = kClientSide;
        xSetDiceState({99, false});
    }

    // A fresh hub and two machines that have met, each with the world built.
    void meet() {
        for (auto& x : n) x.reset();
        hub = std::make_unique<plat::LoopbackHub>(2026, plat::HubFaults{20, 10, 25, 0, 40});
        for (int k = 0; k < kMachines; ++k) {
            n[k] = std::make_unique<Node>();
            g_nodes[k] = n[k].get();
            n[k]->service = hub->createEndpoint();
        }
        ASSERT_TRUE(n[0]->service->host("Spells", "Ann", 8));
        plat::Transport& t = *n[1]->service;
        t.startList({n[0]->service->address()});
        for (int i = 0; i < 400 && t.listed().empty(); ++i) {
            t.pump();
            n[0]->service->pump();
            clock().advance(5);
        }
        ASSERT_FALSE(t.listed().empty());
        ASSERT_TRUE(t.startJoin(t.listed()[0], "Bob"));
        for (int i = 0; i < 1100 && t.joinState() == plat::JoinState::Pending; ++i) {
            t.pump();
            n[0]->service->pump();
            clock().advance(5);
        }
        ASSERT_EQ(t.joinState(), plat::JoinState::Joined);
        for (int k = 0; k < kMachines; ++k)
            runAs(k, [&, k] {
                Node& x = *g_nodes[k];
                xcNetSession& s = gameSession();
                s.xAttachLink(&x.link);
                s.xStartSolo();
                s.solo = 0;
                s.receive = dispatchGameMessage;
                s.eventCallback = onEvent;
                s.xConnect(x.service.get());
                gMachine.pump = stepAll;
                buildWorld();
            });
        for (int i = 0; i < 400 && n[0]->joinedIds.empty(); ++i) stepAll();
        ASSERT_EQ(n[0]->joinedIds.size(), 1u);
        std::vector<uint8_t> table(64, 0xFF);
        tavr::putU32(table.data(), n[0]->service->ownId());
        tavr::putU32(table.data() + 4, uint32_t(n[0]->joinedIds[0]));
        runAs(0, [&] {
            gameSession().xSend(-2, table.data(), 64, 1);
            gameSession().gameInProgress = 1;
        });
        for (int i = 0; i < 400 && !(n[0]->state.session().tableReceived && n[1]->state.session().tableReceived); ++i)
            stepAll();
        for (int k = 0; k < kMachines; ++k) {
            ASSERT_TRUE(n[k]->state.session().tableReceived) << k;
            ASSERT_EQ(n[k]->state.session().ownIndex, k) << k;
        }
    }

    // Steps until both links have nothing in flight, then a little longer.
    void settle() {
        for (int i = 0; i < 200000; ++i) {
            bool quiet = true;
            for (auto& x : n) quiet = quiet && x->link.xFreeWindowEntries() == kLinkWindow;
            if (quiet) break;
            stepAll();
        }
        for (int i = 0; i < 2000; ++i) stepAll();
    }

    uint64_t digestOf(int k) {
        uint64_t d = 0;
        runAs(k, [&] { d = computeStateDigest(); });
        return d;
    }

    // The client's player casts; the request's seed comes from the client's
    // local generator, the host's from its own.
    uint64_t castFromClient(uint16_t clientLocalSeed) {
        meet();
        if (HasFatalFailure()) return 0;
        runAs(0, [] { setLocalSeed(7); });
        runAs(1, [&] {
            setLocalSeed(clientLocalSeed);
            sendRequestCastSpell(clientHero, raiseSpell(), 0);
        });
        settle();
        int summoned[kMachines] = {};
        for (int k = 0; k < kMachines; ++k)
            runAs(k, [&, k] {
                EXPECT_EQ(g.Side[kClientSide].mana, 16) << k;
                EXPECT_EQ(g.ActiveSpell[0].caster, clientHero) << k;
                for (int i = 1; i < g.nArmy; ++i) summoned[k] += g.Army[i].inUse() && !g.Army[i].isHero();
            });
        EXPECT_GE(summoned[0], 1);
        EXPECT_EQ(summoned[1], summoned[0]);
        uint64_t d = digestOf(0);
        EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(d)) << "host and client agree";
        return d;
    }

    std::unique_ptr<plat::LoopbackHub> hub;
    std::unique_ptr<Node> n[kMachines];
    int hostHero = 0, clientHero = 0;
};

TEST_F(CastSpellMachines, TheHostsSeedDecidesTheSummonsOnEveryMachine) {
    uint64_t first = castFromClient(1);
    if (HasFatalFailure()) return;
    uint64_t second = castFromClient(40000);
    EXPECT_EQ(formatStateDigest(second), formatStateDigest(first)) << "the request's seed changes nothing";
}

TEST_F(CastSpellMachines, ForgedAndForeignCastsChangeNothing) {
    meet();
    if (HasFatalFailure()) return;
    auto before0 = std::unique_ptr<StateSnapshot>();
    auto before1 = std::unique_ptr<StateSnapshot>();
    runAs(0, [&] { before0 = takeStateSnapshot(); });
    runAs(1, [&] { before1 = takeStateSnapshot(); });

    // A CastSpell of the client's own making, and a request for the host's side.
    runAs(1, [&] {
        uint8_t p[92] = {};
        tavr::putU16(p, uint16_t(clientHero));
        std::memcpy(p + 2, "Raise", 6);
        tavr::putU16(p + 20, 22);
        tavr::putU16(p + 22, 9);
        std::memcpy(p + 26, "skeleton", 9);
        gameNetSend(437, p, 92);
        sendRequestCastSpell(hostHero, raiseSpell(), 0);
    });
    settle();
    runAs(0, [&] { EXPECT_EQ(describeStateDifference(*before0, *takeStateSnapshot()), "") << "host"; });
    runAs(1, [&] { EXPECT_EQ(describeStateDifference(*before1, *takeStateSnapshot()), "") << "client"; });

    // The computer player's rating draws on the client's own generator only.
    runAs(1, [&] {
        for (int op = 1; op <= 60; ++op) {
            EffectRecord e{};
            e.opcode = int16_t(op);
            e.operand1 = 2;
            rateEffectForComputer(clientHero, e, 3);
        }
    });
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0)));
}

}  // namespace
