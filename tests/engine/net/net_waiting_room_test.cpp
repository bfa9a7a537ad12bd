// The waiting room on the in-process hub: a host and two joiners meet, the
// joiners announce themselves and the host sends its whole list again on
// every join, as the launcher does, before its player table. The count each
// machine keeps there counts every player once and never passes the limit,
// and game messages sent before the table reach everyone once it is in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/loopback_hub.h"
#include "tests/support/test_env.h"

namespace {

constexpr int kMachines = 3;
constexpr int16_t kTestMessage = 400;

struct Machine {
    std::unique_ptr<plat::Transport> service;
    xcNetSession session;
    xcNetLink link;
    std::vector<int32_t> joined;  // the waiting room's list, as the launcher keeps it
    int got[kMachines] = {};      // game messages from each machine
};

Machine* g_machines[kMachines];
int g_current = 0;

std::vector<uint8_t> announcement(int32_t id) {
    std::vector<uint8_t> p(36, 0);
    tavr::putU32(p.data(), uint32_t(id));
    std::snprintf(reinterpret_cast<char*>(p.data() + 4), 32, "P%d", id);
    return p;
}

int onMessage(MsgRecord* m) {
    if (m->id == kTestMessage) {
        int origin = int(tavr::getU16(m->payload));
        if (origin >= 0 && origin < kMachines) ++g_machines[g_current]->got[origin];
    }
    return 0;
}

void onEvent(int code, int, const char*, int value) {
    Machine& me = *g_machines[g_current];
    if (code == 0) {
        for (int32_t id : me.joined)
            if (id == value) return;
        me.joined.push_back(value);
        // The host's list goes again to everyone on every join.
        if (g_current == 0)
            for (int32_t id : me.joined) me.session.xSend(-1, announcement(id).data(), 36, 1);
    } else if (code == 1) {
        for (size_t i = 0; i < me.joined.size(); ++i)
            if (me.joined[i] == value) me.joined.erase(me.joined.begin() + long(i));
    }
}

class NetWaitingRoom : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        hub = std::make_unique<plat::LoopbackHub>(7);
        for (int k = 0; k < kMachines; ++k) {
            m[k] = std::make_unique<Machine>();
            g_machines[k] = m[k].get();
            m[k]->service = hub->createEndpoint();
        }
        ASSERT_TRUE(m[0]->service->host("Room", "Ann", 8));
        for (int k = 1; k < kMachines; ++k) {
            plat::Transport& t = *m[k]->service;
            t.startList({m[0]->service->address()});
            for (int i = 0; i < 400 && t.listed().empty(); ++i) pumpServices();
            ASSERT_FALSE(t.listed().empty());
            ASSERT_TRUE(t.startJoin(t.listed()[0], "Joiner"));
            for (int i = 0; i < 1100 && t.joinState() == plat::JoinState::Pending; ++i) pumpServices();
            ASSERT_EQ(t.joinState(), plat::JoinState::Joined);
        }
        // The sessions as the launcher leaves them on the waiting room's page.
        for (int k = 0; k < kMachines; ++k) {
            xcNetSession& s = m[k]->session;
            s.xAttachLink(&m[k]->link);
            s.xStartSolo();
            s.solo = 0;
            s.playerCount = 1;
            s.receive = onMessage;
            s.eventCallback = onEvent;
            s.xConnect(m[k]->service.get());
        }
        g_current = 0;
        onEvent(0, 1, "Ann", int32_t(m[0]->service->ownId()));
    }
    void TearDown() override {
        for (auto& x : m) x.reset();
        Headless::TearDown();
    }
    void pumpServices() {
        for (auto& x : m) x->service->pump();
        clock().advance(5);
    }
    // Each machine reads what arrived, then 5 ms pass.
    void step(bool game, int rounds = 1) {
        for (int r = 0; r < rounds; ++r) {
            for (int k = 0; k < kMachines; ++k) {
                g_current = k;
                if (game) m[k]->session.xPoll();
                else m[k]->session.xReceive();
            }
            clock().advance(5);
        }
    }
    void announce(int k, int32_t id) {
        g_current = k;
        m[k]->session.xSend(-1, announcement(id).data(), 36, 1);
    }
    void sendGame(int k, int n) {
        g_current = k;
        for (int i = 0; i < n; ++i) {
            uint8_t p[4] = {};
            tavr::putU16(p, uint16_t(k));
            ASSERT_EQ(m[k]->session.xSend(kTestMessage, p, sizeof p, 0), 0);
        }
    }

    std::unique_ptr<plat::LoopbackHub> hub;
    std::unique_ptr<Machine> m[kMachines];
};

TEST_F(NetWaitingRoom, JoinsBeforeTheTableCountOnceWithinTheLimitAndHoldNoWindow) {
    if (HasFatalFailure()) return;
    for (int k = 1; k < kMachines; ++k) {
        announce(k, int32_t(m[k]->service->ownId()));
        step(false, 40);
    }
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(m[k]->joined.size(), size_t(kMachines)) << k;
        EXPECT_EQ(m[k]->session.playerCount, kMachines) << k << ": the list came twice, each player counts once";
    }

    // Announcements of players the session does not seat (gone before the
    // announcement came, or never there): a joiner counts none of them, and
    // their leaving changes nothing. (The limit of announced players is
    // tried with a service that names no seats, in the session's tests.)
    for (int32_t id = 1000; id < 1020; ++id) announce(0, id);
    step(false, 40);
    for (int k = 1; k < kMachines; ++k) EXPECT_EQ(m[k]->session.playerCount, kMachines) << k;
    g_current = 0;
    for (int32_t id = 1000; id < 1020; ++id) m[0]->session.xSend(-4, announcement(id).data(), 36, 1);
    step(false, 40);
    for (int k = 1; k < kMachines; ++k) EXPECT_EQ(m[k]->session.playerCount, kMachines) << k;

    // A few game messages before the table: nobody has a place yet; they
    // reach everyone once the table is in.
    for (int k = 0; k < kMachines; ++k) sendGame(k, 5);
    step(true, 10);

    // The table: every machine counts its players, and the game's messages
    // arrive everywhere while every window drains.
    std::vector<uint8_t> table(64, 0xFF);
    for (int k = 0; k < kMachines; ++k) tavr::putU32(table.data() + 4 * k, m[k]->service->ownId());
    g_current = 0;
    m[0]->session.xSend(-2, table.data(), 64, 1);
    step(false, 40);
    for (int k = 0; k < kMachines; ++k) {
        ASSERT_TRUE(m[k]->session.tableReceived) << k;
        EXPECT_EQ(m[k]->session.playerCount, kMachines) << k;
        EXPECT_EQ(m[k]->session.ownIndex, k) << k;
    }
    // A latecomer's announcement changes nothing once the table is in.
    announce(0, 2000);
    step(true, 20);
    // Each machine sends whenever its window has room.
    int sent[kMachines] = {};
    for (int round = 0; round < 4000; ++round) {
        for (int k = 0; k < kMachines; ++k)
            if (sent[k] < 50 && m[k]->link.xFreeWindowEntries() > 0) {
                sendGame(k, 1);
                ++sent[k];
            }
        step(true);
    }
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(m[k]->session.playerCount, kMachines) << k;
        EXPECT_EQ(m[k]->link.xFreeWindowEntries(), kLinkWindow) << k;
        for (int j = 0; j < kMachines; ++j) EXPECT_EQ(m[k]->got[j], 55) << k << " from " << j;
    }
}

}  // namespace
