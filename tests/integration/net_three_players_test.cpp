// Three machines in one process, each with its own session, reliable
// transport and session service, on a hub that loses a fifth of the
// datagrams and repeats, delays and corrupts others. They meet in the waiting
// room, get the host's player table and exchange 1,000 game messages each:
// every message must arrive once, in order per sender, with its bytes intact.
// The same with the host lost midway: the other two carry on.
#include <gtest/gtest.h>

#include <functional>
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
constexpr int kMessages = 1000;
constexpr int16_t kTestMessage = 400;

struct Machine {
    std::unique_ptr<plat::Transport> service;
    xcNetSession session;
    xcNetLink link;
    int sent = 0;
    int next[kMachines] = {};          // the next number expected from each machine
    std::vector<int32_t> joinedIds;    // host: players met in the waiting room
    std::vector<MsgRecord> events;     // the session's own messages (-4, -5, -6)
};

Machine* g_machines[kMachines];
int g_current = 0;  // the machine whose code runs now
std::vector<std::string> g_errors;

uint8_t patternByte(int n, int i) { return uint8_t(n * 7 + i * 13 + 1); }
int lengthOf(int n) { return 7 + n % 300; }

void fail(const std::string& e) {
    if (g_errors.size() < 20) g_errors.push_back("machine " + std::to_string(g_current) + ": " + e);
}

// The payload: the sending machine, the message number, the length, then a
// pattern that any damage would break.
std::vector<uint8_t> payload(int sender, int n) {
    std::vector<uint8_t> p(size_t(lengthOf(n)));
    tavr::putU16(p.data(), uint16_t(sender));
    tavr::putU32(p.data() + 2, uint32_t(n));
    p[6] = uint8_t(p.size());
    for (size_t i = 7; i < p.size(); ++i) p[i] = patternByte(n, int(i));
    return p;
}

bool intact(const uint8_t* p, int n, bool zeroTail) {
    if (int(tavr::getU32(p + 2)) != n || p[6] != uint8_t(lengthOf(n))) return false;
    for (int i = 7; i < lengthOf(n); ++i)
        if (p[i] != patternByte(n, i)) return false;
    for (int i = lengthOf(n); zeroTail && i < kMsgMaxPayload; ++i)
        if (p[i] != 0) return false;
    return true;
}

int receiveMessage(MsgRecord* m) {
    Machine& me = *g_machines[g_current];
    if (m->id != kTestMessage) {
        me.events.push_back(*m);
        return 0;
    }
    int origin = tavr::getU16(m->payload);
    int n = int(tavr::getU32(m->payload + 2));
    // Credited to the index that machine's player has here (which moves
    // down when an earlier player leaves).
    if (origin < 0 || origin >= kMachines || m->sender < 0 || m->sender >= kMaxPlayers ||
        me.session.playerIds[m->sender] != int32_t(g_machines[origin]->service->ownId())) {
        fail("message from " + std::to_string(origin) + " credited to " + std::to_string(m->sender));
        return 0;
    }
    if (n != me.next[origin]) {
        fail("from " + std::to_string(origin) + " got " + std::to_string(n) + ", expected " +
             std::to_string(me.next[origin]));
        return 0;
    }
    // Local delivery hands over the ring slot itself, whose tail may hold an
    // older message; only what came over the wire has zeros past its end.
    if (!intact(m->payload, n, origin != g_current)) fail("message " + std::to_string(n) + " damaged");
    ++me.next[origin];
    return 0;
}

void onEvent(int code, int, const char*, int value) {
    if (code == 0) g_machines[g_current]->joinedIds.push_back(value);
}

class NetThreePlayers : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        g_errors.clear();
        hub = std::make_unique<plat::LoopbackHub>(2024, plat::HubFaults{20, 10, 25, 2, 40});
        for (int k = 0; k < kMachines; ++k) {
            m[k] = std::make_unique<Machine>();
            g_machines[k] = m[k].get();
            m[k]->service = hub->createEndpoint();
        }
    }
    void TearDown() override {
        for (auto& x : m) x.reset();
        Headless::TearDown();
    }
    // Each machine still playing reads what arrived (through the launcher's
    // loop or the game's poll), then 5 ms pass.
    void step(bool game) {
        for (int k = 0; k < kMachines; ++k) {
            if (!live[k]) continue;
            if (deaf[k]) {
                // Its service lives on (keep-alives), its game reads nothing.
                m[k]->service->pump();
                continue;
            }
            g_current = k;
            if (game) m[k]->session.xPoll();
            else m[k]->session.xReceive();
        }
        clock().advance(5);
    }

    // The services meet, the host gets to know the joiners and sends its
    // player table; every machine has it.
    void meet();
    void loseTheHost(bool polite);
    // Every live machine sends whenever its window has room, until each has
    // sent its messages and has every live machine's; `midway` runs once,
    // when machine 0 has sent `at` messages.
    int exchange(int at = -1, const std::function<void()>& midway = nullptr);
    bool finished() const {
        for (int k = 0; k < kMachines; ++k) {
            if (!live[k] || deaf[k]) continue;
            if (m[k]->link.xFreeWindowEntries() != kLinkWindow) return false;
            for (int j = 0; j < kMachines; ++j)
                if (live[j] && !deaf[j] && m[k]->next[j] != kMessages) return false;
        }
        return true;
    }

    std::unique_ptr<plat::LoopbackHub> hub;
    std::unique_ptr<Machine> m[kMachines];
    bool live[kMachines] = {true, true, true};
    // A machine that stays in the session but whose game stops reading and
    // acknowledging.
    bool deaf[kMachines] = {};
};

void NetThreePlayers::meet() {
    // The services: one hosts, two find it and join.
    ASSERT_TRUE(m[0]->service->host("Soak", "Ann", 8));
    const char* names[] = {"Ann", "Bob", "Cy"};
    for (int k = 1; k < kMachines; ++k) {
        plat::Transport& t = *m[k]->service;
        t.startList({m[0]->service->address()});
        for (int i = 0; i < 400 && t.listed().empty(); ++i) {
            t.pump();
            m[0]->service->pump();
            clock().advance(5);
        }
        ASSERT_FALSE(t.listed().empty());
        ASSERT_TRUE(t.startJoin(t.listed()[0], names[k]));
        for (int i = 0; i < 1100 && t.joinState() == plat::JoinState::Pending; ++i) {
            t.pump();
            m[0]->service->pump();
            clock().advance(5);
        }
        ASSERT_EQ(t.joinState(), plat::JoinState::Joined);
    }

    // The engine's sessions, as the launcher leaves them.
    for (int k = 0; k < kMachines; ++k) {
        xcNetSession& s = m[k]->session;
        s.xAttachLink(&m[k]->link);
        s.xStartSolo();
        s.solo = 0;
        s.receive = receiveMessage;
        s.eventCallback = onEvent;
        s.xConnect(m[k]->service.get());
    }
    // The host meets the joiners and starts the game with its table.
    for (int i = 0; i < 400 && m[0]->joinedIds.size() < kMachines - 1; ++i) step(false);
    ASSERT_EQ(m[0]->joinedIds.size(), size_t(kMachines - 1));
    std::vector<uint8_t> table(64, 0xFF);
    tavr::putU32(table.data(), m[0]->service->ownId());
    for (int k = 1; k < kMachines; ++k) tavr::putU32(table.data() + 4 * k, uint32_t(m[0]->joinedIds[size_t(k - 1)]));
    g_current = 0;
    m[0]->session.xSend(-2, table.data(), 64, 1);
    m[0]->session.gameInProgress = 1;
    for (int i = 0; i < 400 && !(m[1]->session.tableReceived && m[2]->session.tableReceived); ++i) step(false);
    for (int k = 0; k < kMachines; ++k) {
        ASSERT_TRUE(m[k]->session.tableReceived) << k;
        ASSERT_EQ(m[k]->session.playerCount, kMachines) << k;
    }
}

int NetThreePlayers::exchange(int at, const std::function<void()>& midway) {
    int rounds = 0;
    for (; rounds < 400000 && !finished() && g_errors.empty(); ++rounds) {
        for (int k = 0; k < kMachines; ++k) {
            Machine& x = *m[k];
            if (live[k] && !deaf[k] && x.sent < kMessages && x.link.xFreeWindowEntries() > 0) {
                g_current = k;
                std::vector<uint8_t> p = payload(k, x.sent++);
                EXPECT_EQ(0, x.session.xSend(kTestMessage, p.data(), int32_t(p.size()), 0));
            }
        }
        if (midway && m[0]->sent == at) {
            midway();
            at = -1;
        }
        step(true);
    }
    for (const std::string& e : g_errors) ADD_FAILURE() << e;
    return rounds;
}

TEST_F(NetThreePlayers, ThousandMessagesEachThroughALossyHub) {
    meet();
    if (HasFatalFailure()) return;
    int rounds = exchange();
    ASSERT_TRUE(finished()) << "after " << rounds << " rounds";
    std::printf("done after %d rounds (%d s of virtual time)\n", rounds, rounds * 5 / 1000);

    for (int k = 0; k < kMachines; ++k) {
        Machine& x = *m[k];
        EXPECT_EQ(x.session.playerCount, kMachines) << "nobody was taken for gone";
        EXPECT_TRUE(x.events.empty()) << k;
        // The send ring holds the last 16 messages as they were sent.
        for (int j = 0; j < 16; ++j) {
            const MsgRecord& r = x.session.sendRing[(x.session.sendIndex + j) % 16];
            int n = kMessages - 16 + j;
            EXPECT_EQ(r.id, kTestMessage);
            EXPECT_EQ(r.sender, x.session.ownIndex);
            EXPECT_EQ(r.sequence, x.session.sequence - 16 + j);
            EXPECT_EQ(r.check, 0u) << "the ring's own record is not the packet on the wire";
            EXPECT_EQ(int(tavr::getU32(r.payload + 2)), n);
            for (int i = 7; i < lengthOf(n); ++i) ASSERT_EQ(r.payload[i], patternByte(n, i)) << k << " slot " << j;
        }
        EXPECT_EQ(x.link.lastSent, kMessages);
    }
    const plat::HubStats& s = hub->stats();
    EXPECT_GT(s.dropped, s.sent / 10) << "the hub really lost packets";
    EXPECT_GT(s.duplicated, 0u);
    EXPECT_GT(s.delayed, 0u);
    EXPECT_GT(s.corrupted, 0u);
    int asked = 0;
    for (int k = 0; k < kMachines; ++k)
        for (int j = 0; j < kMachines; ++j) asked += m[k]->link.xGetResendRequests(int16_t(j));
    EXPECT_GT(asked, 0);
}

// The host is lost after 300 of its messages, falling silent or leaving:
// the former player 1 becomes host (index 0) and hears -5, both hear -4 for
// index 0, and the two exchange all their messages, each once and in order.
void NetThreePlayers::loseTheHost(bool polite) {
    meet();
    if (HasFatalFailure()) return;
    int rounds = exchange(300, [&] {
        live[0] = false;
        if (polite) m[0]->service->destroyPlayer();
    });
    ASSERT_TRUE(finished()) << "after " << rounds << " rounds";
    for (int k = 1; k < kMachines; ++k) {
        Machine& x = *m[k];
        EXPECT_EQ(x.session.playerCount, kMachines - 1) << k;
        EXPECT_EQ(x.session.ownIndex, k - 1) << k;
        EXPECT_EQ(bool(x.session.isHost), k == 1) << k;
        EXPECT_EQ(x.service->hostId(), m[1]->service->ownId()) << k;
        std::vector<std::pair<int, int>> got;
        for (const MsgRecord& e : x.events) got.push_back({e.id, e.sender});
        std::vector<std::pair<int, int>> want = {{-4, 0}};
        if (k == 1) want.push_back({-5, 0});
        EXPECT_EQ(got, want) << k;
        EXPECT_EQ(x.next[3 - k], kMessages) << k;
        EXPECT_LE(x.next[0], 300 + kLinkWindow) << "nothing from the lost host is made up";
    }
}

// A client stops acknowledging after 300 of the host's messages while its
// service keeps the session alive: the others' windows fill, and after the
// service's time-out the link puts it out, its leaving frees the windows and
// the two others exchange all their messages.
TEST_F(NetThreePlayers, AClientThatStopsAcknowledgingIsPutOutAndTheOthersCarryOn) {
    meet();
    if (HasFatalFailure()) return;
    int rounds = exchange(300, [&] { deaf[2] = true; });
    ASSERT_TRUE(finished()) << "after " << rounds << " rounds";
    for (int k = 0; k < 2; ++k) {
        Machine& x = *m[k];
        EXPECT_EQ(x.session.playerCount, kMachines - 1) << k;
        EXPECT_EQ(x.next[1 - k], kMessages) << k;
        std::vector<std::pair<int, int>> got;
        for (const MsgRecord& e : x.events) got.push_back({e.id, e.sender});
        EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{-4, 2}})) << k;
    }
}

TEST_F(NetThreePlayers, TheHostFallsSilentMidwayAndTheOthersCarryOn) { loseTheHost(false); }
TEST_F(NetThreePlayers, TheHostLeavesMidwayAndTheOthersCarryOn) { loseTheHost(true); }

}  // namespace
