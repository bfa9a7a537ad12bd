// Three engine stacks in one process (each its own session, transport,
// service, g, map and dice), on a hub that loses, repeats and delays
// datagrams. Two clients interleave AddMana near the side's cap with gold
// and exploration requests. Through the host relay every machine applies
// the same messages in the same order: each machine's dispatch log and
// state digest equal the host's. With the relay off they do not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/loopback_hub.h"
#include "game/rules/dispatch.h"
#include "game/rules/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "tests/game/world_fixture.h"

namespace {

constexpr int kMachines = 3;
constexpr int kActions = 15;  // per client

struct Node {
    std::unique_ptr<plat::Transport> service;
    MachineState state;
    xcNetLink link;
    std::vector<std::string> log;
    std::vector<std::function<void()>> script;
    size_t next = 0;
    bool busy = false;
    std::vector<int32_t> joinedIds;
};

Node* g_nodes[kMachines];
int g_in = -1;  // the node whose state is in the globals
plat::VirtualClock* g_clock = nullptr;
bool g_game = false;  // the game runs: nodes poll and act

// Runs `f` with node k's state in the globals.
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

void act(int k) {
    Node& n = *g_nodes[k];
    if (n.busy || n.next >= n.script.size()) return;
    n.busy = true;
    n.script[n.next++]();
    n.busy = false;
}

// One step of the whole network: every node reads what arrived (and, in the
// game, takes its next action), then 5 ms pass. It is also the pump a
// client's sender runs while it waits for its relay.
void stepAll() {
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [k] {
            if (g_game) {
                gameSession().xPoll();
                act(k);
            } else {
                gameSession().xReceive();
            }
        });
    g_clock->advance(5);
}

void observe(int id, int sender, const uint8_t* payload, int length) {
    std::string e = std::to_string(id) + "/" + std::to_string(sender) + ":";
    char hex[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", payload[i]);
        e += hex;
    }
    g_nodes[g_in]->log.push_back(e);
}

void onEvent(int code, int, const char*, int value) {
    if (code == 0) g_nodes[g_in]->joinedIds.push_back(value);
}

class MessageRelay : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g_clock = &clock();
        g_game = false;
        g_in = -1;
        hub = std::make_unique<plat::LoopbackHub>(2026, plat::HubFaults{20, 10, 25, 0, 40});
        for (int k = 0; k < kMachines; ++k) {
            n[k] = std::make_unique<Node>();
            g_nodes[k] = n[k].get();
            n[k]->service = hub->createEndpoint();
        }
        registerMessageHandlers();
    }
    void TearDown() override {
        for (auto& x : n) x.reset();
        World::TearDown();
    }

    // The same small world on every machine; side 1's mana near its cap.
    static void buildWorld() {
        makeMap(16, 12);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = 1;
            g.Side[s].playing = 1;
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        addCity(2, 2, 0);
        addCity(8, 6, 1);
        addArmy(1, 3, 3);
        g.Side[1].mana = 90;
        g.Side[1].manaMax = 100;
        g.Side[1].gold = 100;
        xSetSeed(99);
    }

    void meet();
    void play(bool relay);

    std::unique_ptr<plat::LoopbackHub> hub;
    std::unique_ptr<Node> n[kMachines];
};

void MessageRelay::meet() {
    ASSERT_TRUE(n[0]->service->host("Relay", "Ann", 8));
    const char* names[] = {"Ann", "Bob", "Cy"};
    for (int k = 1; k < kMachines; ++k) {
        plat::Transport& t = *n[k]->service;
        t.startList({n[0]->service->address()});
        for (int i = 0; i < 400 && t.listed().empty(); ++i) {
            t.pump();
            n[0]->service->pump();
            clock().advance(5);
        }
        ASSERT_FALSE(t.listed().empty());
        ASSERT_TRUE(t.startJoin(t.listed()[0], names[k]));
        for (int i = 0; i < 1100 && t.joinState() == plat::JoinState::Pending; ++i) {
            t.pump();
            n[0]->service->pump();
            clock().advance(5);
        }
        ASSERT_EQ(t.joinState(), plat::JoinState::Joined);
    }
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [k] {
            Node& x = *g_nodes[k];
            xcNetSession& s = gameSession();
            s.xAttachLink(&x.link);
            s.xStartSolo();
            s.solo = 0;
            s.receive = dispatchGameMessage;
            s.eventCallback = onEvent;
            s.xConnect(x.service.get());
            gMachine.observer = observe;
            gMachine.pump = stepAll;
            buildWorld();
        });
    for (int i = 0; i < 400 && n[0]->joinedIds.size() < kMachines - 1; ++i) stepAll();
    ASSERT_EQ(n[0]->joinedIds.size(), size_t(kMachines - 1));
    std::vector<uint8_t> table(64, 0xFF);
    tavr::putU32(table.data(), n[0]->service->ownId());
    for (int k = 1; k < kMachines; ++k) tavr::putU32(table.data() + 4 * k, uint32_t(n[0]->joinedIds[size_t(k - 1)]));
    runAs(0, [&] {
        gameSession().xSend(-2, table.data(), 64, 1);
        gameSession().gameInProgress = 1;
    });
    for (int i = 0; i < 400; ++i) {
        bool all = true;
        for (int k = 0; k < kMachines; ++k) all = all && n[k]->state.session().tableReceived;
        if (all) break;
        stepAll();
    }
    for (int k = 0; k < kMachines; ++k) {
        ASSERT_TRUE(n[k]->state.session().tableReceived) << k;
        ASSERT_EQ(n[k]->state.session().playerCount, kMachines) << k;
        ASSERT_EQ(n[k]->state.session().ownIndex, k) << k;
    }
}

void MessageRelay::play(bool relay) {
    meet();
    if (HasFatalFailure()) return;
    for (int k = 0; k < kMachines; ++k) runAs(k, [relay] { gMachine.relay.enabled = relay; });
    for (int i = 0; i < kActions; ++i) {
        n[1]->script.push_back([] { sendAddMana(1, 50, 0); });
        n[1]->script.push_back([i] { sendRequestAddGold(1, 10 + i); });
        n[2]->script.push_back([] { sendAddMana(1, -30, 0); });
        n[2]->script.push_back([i] { sendRequestExploreRect(2, i % 14, i % 10, 2, 2); });
    }
    g_game = true;
    auto quiet = [&] {
        for (int k = 0; k < kMachines; ++k) {
            Node& x = *n[k];
            if (x.next < x.script.size() || x.link.xFreeWindowEntries() != kLinkWindow) return false;
        }
        return true;
    };
    int rounds = 0;
    for (; rounds < 200000 && !quiet(); ++rounds) stepAll();
    // Stragglers: a little longer for the last deliveries to settle.
    for (int i = 0; i < 2000; ++i) stepAll();
    g_game = false;
    ASSERT_TRUE(quiet()) << "after " << rounds << " rounds";
    const plat::HubStats& s = hub->stats();
    EXPECT_GT(s.dropped, 0u);
    EXPECT_GT(s.duplicated, 0u);
    EXPECT_GT(s.delayed, 0u);
}

TEST_F(MessageRelay, EveryMachineAppliesTheHostsOrder) {
    play(true);
    if (HasFatalFailure()) return;
    uint64_t digest[kMachines];
    int16_t mana[kMachines];
    std::unique_ptr<StateSnapshot> snapshot[kMachines];
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            snapshot[k] = takeStateSnapshot();
            digest[k] = stateDigestOf(*snapshot[k]);
            mana[k] = g.Side[1].mana;
            EXPECT_EQ(gMachine.relay.waiting, 0) << k;
        });
    // Every AddMana and every answer, each applied once everywhere.
    EXPECT_EQ(n[0]->log.size(), size_t(4 * kActions));
    for (int k = 1; k < kMachines; ++k) {
        EXPECT_EQ(n[k]->log, n[0]->log) << "machine " << k;
        EXPECT_EQ(formatStateDigest(digest[k]), formatStateDigest(digest[0]))
            << "machine " << k << " differs in " << describeStateDifference(*snapshot[0], *snapshot[k]);
        EXPECT_EQ(mana[k], mana[0]);
    }
}

TEST_F(MessageRelay, WithoutTheRelayTheMachinesDrift) {
    play(false);
    if (HasFatalFailure()) return;
    uint64_t digest[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { digest[k] = computeStateDigest(); });
    bool differs = false;
    for (int k = 1; k < kMachines; ++k) differs = differs || n[k]->log != n[0]->log || digest[k] != digest[0];
    EXPECT_TRUE(differs);
}

}  // namespace
