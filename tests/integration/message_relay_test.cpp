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

#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/game_machines.h"

namespace {

constexpr int kMachines = 3;
constexpr int kActions = 15;  // per client

// Each machine's script of actions and the log of the messages it applied.
struct Actor {
    std::vector<std::string> log;
    std::vector<std::function<void()>> script;
    size_t next = 0;
    bool busy = false;
};

Actor g_actors[kMachines];
bool g_game = false;   // the game runs: machines poll and act

void act(int k) {
    Actor& a = g_actors[k];
    if (a.busy || a.next >= a.script.size()) return;
    a.busy = true;
    a.script[a.next++]();
    a.busy = false;
}

void observe(int id, int sender, const uint8_t* payload, int length) {
    std::string e = std::to_string(id) + "/" + std::to_string(sender) + ":";
    char hex[3];
    for (int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", payload[i]);
        e += hex;
    }
    g_actors[testnet::GameMachines::current->running()].log.push_back(e);
}

class MessageRelay : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        g_game = false;
        for (Actor& a : g_actors) a = Actor{};
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 2026);
        // In the game every machine reads what arrived and takes its next
        // action; before it, only reads.
        net->poll = [](int k) {
            if (g_game) {
                gameSession().xPoll();
                act(k);
            } else {
                gameSession().xReceive();
            }
        };
        registerMessageHandlers();
        registerSetupHandlers();
    }
    void TearDown() override {
        net.reset();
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
        // Side 1 is played on machine 1, whose requests spend its gold.
        g.Side[1].control = kControlHuman;
        g.Side[1].netPlayer = 1;
        // Side 2 is machine 2's, whose requests for squares the host grants
        // only for the whole map or a sage's section.
        g.Side[2].control = kControlHuman;
        g.Side[2].netPlayer = 2;
        xSetSeed(99);
    }

    void meet() {
        net->meet("Relay", [](int) {
            gMachine.observer = observe;
            buildWorld();
        });
    }
    void play(bool relay);
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }

    std::unique_ptr<testnet::GameMachines> net;
};

void MessageRelay::play(bool relay) {
    meet();
    if (HasFatalFailure()) return;
    for (int k = 0; k < kMachines; ++k) runAs(k, [relay] { gMachine.relay.enabled = relay; });
    for (int i = 0; i < kActions; ++i) {
        g_actors[1].script.push_back([] { sendAddMana(1, 50, 0); });
        // Gold is only spent by a request (the host adds the rest itself).
        g_actors[1].script.push_back([i] { sendRequestAddGold(1, -(1 + i % 4)); });
        g_actors[2].script.push_back([] { sendAddMana(1, -30, 0); });
        g_actors[2].script.push_back([] { sendRequestExploreRect(2, 0, 0, gMapHeader.width, gMapHeader.height); });
    }
    g_game = true;
    auto quiet = [&] {
        for (int k = 0; k < kMachines; ++k) {
            const Actor& a = g_actors[k];
            if (a.next < a.script.size() || (*net)[k].link.xFreeWindowEntries() != kLinkWindow) return false;
        }
        return true;
    };
    int rounds = 0;
    for (; rounds < 200000 && !quiet(); ++rounds) net->step();
    // Stragglers: a little longer for the last deliveries to settle.
    for (int i = 0; i < 2000; ++i) net->step();
    g_game = false;
    ASSERT_TRUE(quiet()) << "after " << rounds << " rounds";
    const plat::HubStats& s = net->hub().stats();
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
    EXPECT_EQ(g_actors[0].log.size(), size_t(4 * kActions));
    for (int k = 1; k < kMachines; ++k) {
        EXPECT_EQ(g_actors[k].log, g_actors[0].log) << "machine " << k;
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
    for (int k = 1; k < kMachines; ++k) differs = differs || g_actors[k].log != g_actors[0].log || digest[k] != digest[0];
    EXPECT_TRUE(differs);
}

}  // namespace
