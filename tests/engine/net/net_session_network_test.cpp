// The network session on a session service: sending and local delivery, the
// launcher's control messages, the service's notices and the reject.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/long_step.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "tests/engine/net/net_fake_transport.h"
#include "tests/support/test_env.h"

namespace {

using nettest::packet;

struct Event {
    int code, arg;
    std::string text;
    int value;
};
std::vector<MsgRecord> g_got;
std::vector<Event> g_events;
size_t g_sentWhenDelivered = 0;
nettest::FakeTransport* g_net = nullptr;

int collect(MsgRecord* m) {
    g_got.push_back(*m);
    if (g_net) g_sentWhenDelivered = g_net->sent.size();
    return 0;
}
void onSessionEvent(int code, int arg, const char* text, int value) {
    g_events.push_back({code, arg, text ? text : "", value});
}

std::vector<uint8_t> ids(std::vector<int32_t> list) {
    std::vector<uint8_t> out(64, 0xFF);
    for (size_t i = 0; i < list.size(); ++i) tavr::putU32(out.data() + 4 * i, uint32_t(list[i]));
    return out;
}
std::vector<uint8_t> joined(int32_t id, const std::string& name) {
    std::vector<uint8_t> out(36, 0);
    tavr::putU32(out.data(), uint32_t(id));
    std::memcpy(out.data() + 4, name.data(), std::min<size_t>(name.size(), 32));
    return out;
}

class NetSessionNetwork : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        g_got.clear();
        g_events.clear();
        g_net = &net;
        xNetSession.receive = collect;
        xNetSession.eventCallback = onSessionEvent;
    }
    void TearDown() override {
        xNetSession.xConnect(nullptr);
        g_net = nullptr;
        Headless::TearDown();
    }
    // This machine with id `own` on the service; the table when given.
    void connect(plat::PlayerId own, plat::PlayerId host, std::vector<int32_t> table = {}) {
        net.own = own;
        net.hostPlayer = host;
        xNetSession.xStartSolo();
        xNetSession.solo = 0;
        xNetSession.xConnect(&net);
        if (!table.empty()) {
            for (size_t i = 0; i < table.size(); ++i) xNetSession.playerIds[i] = table[i];
            xNetSession.xCountPlayers();
            xNetSession.tableReceived = 1;
        }
    }

    nettest::FakeTransport net;
};

TEST_F(NetSessionNetwork, NetworkSendTransmitsThenAppliesHere) {
    connect(10, 10);
    xNetSend(400, "ab", 2);
    xNetSend(400, "ab", 2);
    EXPECT_TRUE(net.take().empty()) << "one player: nothing leaves the machine";
    EXPECT_EQ(g_got.size(), 2u);

    connect(10, 10, {10, 20, 30});
    xNetSend(401, "ab", 2);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(g_sentWhenDelivered, 1u) << "transmitted before it is applied here";
    EXPECT_EQ(net.sent[0].to, plat::kAllPlayers);
    EXPECT_EQ(net.sent[0].value(), 1);
    EXPECT_EQ(xNetSession.sendRing[2].sequence, 2)
        << "the ring keeps the session's own count; the wire has the transport's";
    net.take();

    // Control messages go out guaranteed and unsequenced and are not applied here.
    std::vector<uint8_t> join = joined(10, "Ann");
    xNetSession.xSend(-1, join.data(), 36, 1);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].guaranteed);
    EXPECT_EQ(net.sent[0].value(), -1);
    EXPECT_EQ(net.sent[0].bytes.size(), 48u);
    EXPECT_EQ(g_got.size(), 3u);
}

TEST_F(NetSessionNetwork, LauncherControlMessagesFromPeers) {
    connect(20, 10);  // a joiner in the waiting room: no table yet
    struct Step {
        const char* what;
        plat::PlayerId from;
        std::vector<uint8_t> bytes;
        int code;  // expected event code, or -99 for none
        int value;
    } steps[] = {
        {"a joiner announces itself", 30, packet(-1, 0, -1, joined(30, std::string(40, 'x'))), 0, 30},
        {"the host announces another", 10, packet(-1, 0, -1, joined(40, "Dee")), 0, 40},
        {"a joiner announces someone else", 30, packet(-1, 0, -1, joined(40, "Dee")), -99, 0},
        {"a joiner leaves", 30, packet(-4, 0, -1, joined(30, "Cy")), 1, 30},
        {"a joiner says another left", 30, packet(-4, 0, -1, joined(40, "Dee")), -99, 0},
        {"a cancel from a joiner", 30, packet(-3, 0, -1), -99, 0},
        {"a table that does not seat us", 10, packet(-2, 0, -1, ids({10, 30})), -99, 0},
        {"a table with a player twice", 10, packet(-2, 0, -1, ids({10, 20, 10})), -99, 0},
        {"a table with a gap", 10, packet(-2, 0, -1, ids({10, -1, 20})), -99, 0},
        {"a table from a joiner", 30, packet(-2, 0, -1, ids({10, 20})), -99, 0},
        {"a short table", 10, packet(-2, 0, -1, {1, 2, 3, 4}), -99, 0},
        {"the host's table", 10, packet(-2, 0, -1, ids({10, 30, 20})), 3, -1},
        {"the host cancels", 10, packet(-3, 0, -1), 2, -1},
        {"a latecomer announces itself", 50, packet(-1, 0, -1, joined(50, "Late")), -99, 0},
    };
    for (const Step& s : steps) {
        g_events.clear();
        net.data(s.from, s.bytes);
        xNetReceive();
        if (s.code == -99) {
            EXPECT_TRUE(g_events.empty()) << s.what;
            continue;
        }
        ASSERT_EQ(g_events.size(), 1u) << s.what;
        EXPECT_EQ(g_events[0].code, s.code) << s.what;
        EXPECT_EQ(g_events[0].value, s.value) << s.what;
        EXPECT_LE(g_events[0].text.size(), 31u) << s.what << ": names end within their field";
    }
    EXPECT_EQ(xNetSession.playerCount, 3);
    EXPECT_EQ(xNetSession.ownIndex, 2);
    EXPECT_EQ(xNetSession.sessionFlag, 1);
    EXPECT_TRUE(g_got.empty()) << "none of them is a game message";
}

// A player announced by a -1 is shown under the name its seat has in the
// session, whatever the announcement says; a player the service names not
// keeps the announced name.
TEST_F(NetSessionNetwork, AnAnnouncedPlayerHasItsSeatsName) {
    connect(20, 10);
    net.names = {{10, "Ann"}, {30, "Cy"}, {40, "Dee"}};
    const struct {
        plat::PlayerId from;
        int32_t id;
        const char* says;
        const char* shown;
    } steps[] = {
        {30, 30, "Ann", "Cy"},
        {10, 40, "Ann", "Dee"},
        {10, 50, "Eve", "Eve"},
    };
    for (const auto& s : steps) {
        g_events.clear();
        net.data(s.from, packet(-1, 0, -1, joined(s.id, s.says)));
        xNetReceive();
        ASSERT_EQ(g_events.size(), 1u) << s.id;
        EXPECT_EQ(g_events[0].text, s.shown) << s.id;
    }
}

// A member's waiting room under join churn: a player seated and gone again
// before the host's announcement of it comes is not listed; one announced
// before the session seats it is listed once it is seated. What stays
// listed is exactly the players the session seats.
TEST_F(NetSessionNetwork, AMembersWaitingRoomListsTheSeatedPlayersOnly) {
    connect(20, 10);
    net.names = {{10, "Ann"}, {20, "Bob"}};
    std::map<int, std::string> listed;
    auto read = [&] {
        g_events.clear();
        xNetReceive();
        for (const auto& e : g_events) {
            if (e.code == 0) listed[e.value] = e.text;
            if (e.code == 1) listed.erase(e.value);
        }
    };
    net.data(10, packet(-1, 0, -1, joined(10, "Ann")));
    read();
    for (plat::PlayerId fill = 30; fill < 42; ++fill) {
        // Seated and gone: the service tells of both before the host's
        // announcement comes.
        net.names[fill] = "Fill";
        net.notice(plat::NoticeType::PlayerJoined, fill, "Fill");
        read();
        net.names.erase(fill);
        net.notice(plat::NoticeType::PlayerLeft, fill, "Fill");
        read();
        net.data(10, packet(-1, 0, -1, joined(int32_t(fill), "Fill")));
        read();
    }
    EXPECT_EQ(listed, (std::map<int, std::string>{{10, "Ann"}})) << "no Fill that left stays listed";
    EXPECT_EQ(xNetSession.playerCount, 2) << "nor counted";
    // Announced before the session seats it: listed once seated.
    net.data(10, packet(-1, 0, -1, joined(50, "Cy")));
    read();
    EXPECT_EQ(listed.count(50), 0u);
    net.names[50] = "Cy";
    net.notice(plat::NoticeType::PlayerJoined, 50, "Cy");
    read();
    EXPECT_EQ(listed, (std::map<int, std::string>{{10, "Ann"}, {50, "Cy"}}));
    EXPECT_EQ(xNetSession.playerCount, 3);
}

// Players the host announces before its table, again and again and past
// the limit: each counts once, the count stops at the limit, and the window
// of a machine that sends then, full of messages nobody seated can answer,
// gives them up after the service's time-out instead of waiting for ever.
TEST_F(NetSessionNetwork, JoinsBeforeTheTableNeverHoldTheWindow) {
    connect(20, 10);
    for (int round = 0; round < 2; ++round) {
        for (int32_t id : {10, 20, 30}) net.data(10, packet(-1, 0, -1, joined(id, "P")));
        xNetReceive();
        EXPECT_EQ(xNetSession.playerCount, 3) << "announced again, counted once; this machine once";
    }
    net.data(30, packet(-4, 0, -1, joined(30, "P")));
    xNetReceive();
    EXPECT_EQ(xNetSession.playerCount, 2) << "a joiner who left the room";
    for (int32_t id = 100; id < 120; ++id) net.data(10, packet(-1, 0, -1, joined(id, "P")));
    xNetReceive();
    EXPECT_EQ(xNetSession.playerCount, kMaxPlayers);

    g_got.clear();
    for (int i = 0; i < kLinkWindow + 4; ++i) EXPECT_EQ(xNetSend(400, "ab", 2), 0);
    EXPECT_EQ(g_got.size(), size_t(kLinkWindow + 4)) << "every send returned and was applied";
    EXPECT_TRUE(net.removed.empty()) << "nobody holds a place to be put out of";

    // The table replaces what was announced.
    net.data(10, packet(-2, 0, -1, ids({10, 20})));
    xNetReceive();
    EXPECT_EQ(xNetSession.playerCount, 2);
    EXPECT_EQ(xNetSession.ownIndex, 1);
}

TEST_F(NetSessionNetwork, HostMeetsJoinersAndTurnsLateOnesAway) {
    connect(10, 10);
    net.notice(plat::NoticeType::PlayerJoined, 20, "Bob");
    xNetReceive();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].code, 0);
    EXPECT_EQ(g_events[0].text, "Bob");
    EXPECT_EQ(g_events[0].value, 20);
    EXPECT_EQ(xNetSession.playerCount, 2);

    xNetSession.gameInProgress = 1;
    net.notice(plat::NoticeType::PlayerJoined, 30, "Late");
    xNetPoll();
    EXPECT_EQ(g_events.size(), 1u);
    ASSERT_EQ(net.sent.size(), 1u);
    const nettest::Sent& reject = net.sent[0];
    EXPECT_EQ(reject.to, 30u);
    EXPECT_TRUE(reject.guaranteed) << "the service repeats it until the player has it";
    ASSERT_EQ(reject.bytes.size(), 12u);
    EXPECT_EQ(reject.id(), kMsgReject);
    EXPECT_EQ(reject.sender(), 0);
    EXPECT_EQ(reject.value(), -1);
    EXPECT_TRUE(xPacketValid(reject.bytes.data(), 12));
    // One who stays on regardless is put out of the session after a while.
    clock().advance(kRejectGraceMs - 1);
    xNetPoll();
    EXPECT_TRUE(net.removed.empty());
    clock().advance(1);
    xNetPoll();
    EXPECT_EQ(net.removed, (std::vector<plat::PlayerId>{30}));

    // A joiner hears of new players and does nothing.
    connect(20, 10);
    g_events.clear();
    net.notice(plat::NoticeType::PlayerJoined, 30, "Cy");
    xNetReceive();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(NetSessionNetwork, KickSendsTheRejectAndTheRejectIsHeardFromTheHostOnly) {
    connect(10, 10, {10, 20, 30});
    xNetSession.xKickPlayer(2);
    xNetSession.xKickPlayer(0);   // not ourselves
    xNetSession.xKickPlayer(5);   // nobody there
    xNetSession.xKickPlayer(-1);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].to, 30u);
    EXPECT_EQ(net.sent[0].id(), kMsgReject);

    connect(30, 10, {10, 20, 30});
    net.data(20, packet(kMsgReject, 0, -1));
    xNetPoll();
    EXPECT_TRUE(g_got.empty());
    net.data(10, packet(kMsgReject, 0, -1));
    xNetPoll();
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].id, kMsgReject);
}

TEST_F(NetSessionNetwork, PlayersLeavingAndTheSessionLost) {
    connect(30, 10, {10, 20, 30});
    ASSERT_EQ(xNetSession.ownIndex, 2);
    net.notice(plat::NoticeType::PlayerLeft, 20);
    net.notice(plat::NoticeType::PlayerLeft, 77);  // never seated: nothing
    xNetPoll();
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].id, -4);
    EXPECT_EQ(g_got[0].sender, 1);
    EXPECT_EQ(xNetSession.ownIndex, 1);
    EXPECT_EQ(xNetSession.playerCount, 2);
    EXPECT_TRUE(g_events.empty());

    net.notice(plat::NoticeType::SessionLost, 10);
    xNetPoll();
    ASSERT_EQ(g_got.size(), 2u);
    EXPECT_EQ(g_got[1].id, -6);

    // In the waiting room a player who vanishes leaves the launcher's list.
    connect(30, 10);
    xNetSession.tableReceived = 0;
    for (auto& id : xNetSession.playerIds) id = -1;
    net.notice(plat::NoticeType::PlayerLeft, 20);
    xNetReceive();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].code, 1);
    EXPECT_EQ(g_events[0].value, 20);
}

// Each leave is handed to the program with its player's name in the session
// and whether that player left of its own accord (for a session lost, of
// the last other player), for as long as its delivery lasts.
std::vector<std::pair<std::string, int>> g_leaves;
int collectLeave(MsgRecord* m) {
    g_leaves.push_back({xNetSession.deliveredLeaverName, xNetSession.deliveredLeaveOwn});
    return collect(m);
}
TEST_F(NetSessionNetwork, ALeaveIsHandedOnWithItsPlayersNameAndWhetherItWasItsOwn) {
    g_leaves.clear();
    xNetSession.receive = collectLeave;
    connect(30, 10, {10, 20, 30});
    net.notice(plat::NoticeType::PlayerLeft, 20, "Bob", true);
    net.notice(plat::NoticeType::SessionLost, 10, "Ann", false);
    xNetPoll();
    ASSERT_EQ(g_got.size(), 2u);
    EXPECT_EQ(g_leaves, (std::vector<std::pair<std::string, int>>{{"Bob", 1}, {"Ann", 0}}));
    EXPECT_STREQ(xNetSession.deliveredLeaverName, "") << "only while it is delivered";
    EXPECT_EQ(xNetSession.deliveredLeaveOwn, 0);
}

// The program's long steps serve its session (the engine's), at most every
// 100 ms, and only while it is in a session.
TEST_F(NetSessionNetwork, TheProgramsLongStepsServeItsSessionAtAPace) {
    connect(10, 10);
    clock().advance(1000);
    xLongStep();
    EXPECT_EQ(net.served, 1);
    xLongStep();
    clock().advance(50);
    xLongStep();
    EXPECT_EQ(net.served, 1) << "not again within 100 ms";
    clock().advance(60);
    xLongStep();
    EXPECT_EQ(net.served, 2);
    net.inSessionFlag = false;
    clock().advance(200);
    xLongStep();
    EXPECT_EQ(net.served, 2) << "no session to serve";
    net.inSessionFlag = true;
    xNetSession.xConnect(nullptr);
    xLongStep();
    EXPECT_EQ(net.served, 2) << "no service connected";
}

TEST_F(NetSessionNetwork, LeavingDestroysTheOwnPlayerWithoutWaiting) {
    connect(10, 10);
    xNetSession.xLeave();
    EXPECT_EQ(net.destroyed, 0) << "alone: nothing to leave";
    connect(10, 10, {10, 20});
    uint64_t before = clock().ms();
    EXPECT_EQ(xNetSession.xLeave(), 0);
    EXPECT_EQ(net.destroyed, 1);
    // A quit leaves through here: a wait would outlast a signal's grace.
    EXPECT_EQ(clock().ms() - before, 0u);
}

TEST_F(NetSessionNetwork, ThePlainLoopKeepsOrderForSequencedPackets) {
    connect(20, 10, {10, 20});
    net.data(10, packet(400, 0, 2));
    net.data(10, packet(400, 0, 1));
    net.data(10, packet(400, 0, 1));
    net.data(10, packet(-7, 0, -1));
    xNetReceive();
    ASSERT_EQ(g_got.size(), 3u);
    EXPECT_EQ(g_got[0].sequence, 1);
    EXPECT_EQ(g_got[1].sequence, 2);
    EXPECT_EQ(g_got[2].id, -7);
    // Unsequenced deliveries of the plain loop live in its ring.
    EXPECT_EQ(xNetSession.receiveRing[3].id, -7);
}

}  // namespace
