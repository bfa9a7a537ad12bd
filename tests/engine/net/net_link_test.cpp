// The reliable transport on a scripted session service: order, repeats,
// acknowledgements and resends, and what it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "tests/engine/net/net_fake_transport.h"
#include "tests/support/test_env.h"

namespace {

using nettest::packet;
using nettest::Sent;

std::vector<MsgRecord> g_got;

int collect(MsgRecord* m) {
    g_got.push_back(*m);
    return 0;
}

// This machine is the host, player 0 (id 10); players 1 and 2 are ids 20 and 30.
class NetLinkTest : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        g_got.clear();
        xNetSession.receive = collect;
        xNetSession.ownPlayerId = 10;
        xNetSession.playerIds[0] = 10;
        xNetSession.playerIds[1] = 20;
        xNetSession.playerIds[2] = 30;
        xNetSession.xCountPlayers();
        xNetSession.xConnect(&net);
    }
    void TearDown() override {
        xNetSession.xConnect(nullptr);
        Headless::TearDown();
    }
    // Packets of one kind that went to one player.
    std::vector<Sent> sentTo(plat::PlayerId to, int16_t id) {
        std::vector<Sent> out;
        for (const Sent& s : net.sent)
            if (s.to == to && s.id() == id) out.push_back(s);
        return out;
    }
    std::vector<int32_t> deliveredSequences() {
        std::vector<int32_t> out;
        for (const MsgRecord& m : g_got) out.push_back(m.sequence);
        return out;
    }

    nettest::FakeTransport net;
    xcNetLink& link = xNetLink;
};

TEST_F(NetLinkTest, EarlyPacketsAreHeldAndTheGapAskedFor) {
    net.data(20, packet(400, 1, 1));
    net.data(20, packet(400, 1, 3));
    xNetPoll();
    EXPECT_EQ(deliveredSequences(), (std::vector<int32_t>{1}));
    auto asks = sentTo(20, kMsgResendRequest);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].value(), 2);
    EXPECT_EQ(link.xGetResendRequests(1), 1);

    net.data(20, packet(400, 1, 2));
    xNetPoll();
    EXPECT_EQ(deliveredSequences(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(link.xGetNextSeq(1), 3);
    // What came out of the hold is acknowledged at once, cumulatively.
    EXPECT_EQ(sentTo(20, kMsgAck).back().value(), 3);

    // A repeat is acknowledged again and not delivered.
    net.take();
    net.data(20, packet(400, 1, 2));
    xNetPoll();
    EXPECT_EQ(g_got.size(), 3u);
    ASSERT_EQ(sentTo(20, kMsgAck).size(), 1u);
    EXPECT_EQ(sentTo(20, kMsgAck)[0].value(), 2);
}

TEST_F(NetLinkTest, TheSenderIsWhoTheServiceSaysNotWhatThePacketClaims) {
    // Player id 30 writes player 1's index into its packet.
    net.data(30, packet(400, 1, 1, {7, 7}));
    xNetPoll();
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].sender, 2);
    EXPECT_EQ(link.xGetNextSeq(1), 0);
    EXPECT_EQ(link.xGetNextSeq(2), 1);
    // The delivered record holds the packet and zeros after it.
    EXPECT_EQ(g_got[0].payload[0], 7);
    EXPECT_EQ(g_got[0].payload[4], 0);
}

TEST_F(NetLinkTest, MalformedOrMisplacedPacketsAreDropped) {
    std::vector<uint8_t> flipped = packet(400, 1, 1, {1, 2, 3, 4});
    flipped[13] ^= 0x10;
    std::vector<uint8_t> tooLong(364, 0);
    xPacketSeal(tooLong.data(), tooLong.size());
    struct Case {
        const char* what;
        plat::PlayerId from;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one bit off", 20, flipped},
        {"shorter than a header", 20, std::vector<uint8_t>(8, 0)},
        {"longer than a record", 20, tooLong},
        {"a sender outside the table", 99, packet(400, 1, 1)},
        {"a session lost event from outside", 20, packet(-6, 0, -1)},
        {"a host-migrated event from outside", 20, packet(-5, 0, -1)},
        {"an id below the transport's own", 20, packet(-11, 0, -1)},
        {"a reject from a player who is not the host", 20, packet(kMsgReject, 0, -1)},
        {"a control message with a sequence", 20, packet(-3, 0, 4)},
        {"a negative sequence", 20, packet(400, 1, -5)},
        {"a sequence far past the window", 20, packet(400, 1, 40)},
        {"an acknowledgement of what was never sent", 20, packet(kMsgAck, 1, 1)},
    };
    uint32_t dropped = link.dropped;
    for (const Case& c : cases) {
        net.data(c.from, c.bytes);
        xNetPoll();
        EXPECT_TRUE(g_got.empty()) << c.what;
        EXPECT_EQ(link.dropped, ++dropped) << c.what;
        EXPECT_TRUE(net.take().empty()) << c.what << ": nothing is asked for or acknowledged";
        g_got.clear();
    }
    EXPECT_EQ(link.xGetNextSeq(1), 0);
}

TEST_F(NetLinkTest, ResendRequestsAreBoundedAndNotRepeatedAtOnce) {
    net.data(20, packet(400, 1, 20));
    net.data(20, packet(400, 1, 21));
    xNetPoll();
    // 1..19 asked once each, not again for 21 straight after.
    EXPECT_EQ(sentTo(20, kMsgResendRequest).size(), 19u);
    net.take();
    clock().advance(kLinkAskAgainMs);
    net.data(20, packet(400, 1, 22));
    xNetPoll();
    EXPECT_EQ(sentTo(20, kMsgResendRequest).size(), 19u) << "asked again once the pause is over";
}

TEST_F(NetLinkTest, AcknowledgementsFreeTheWindowAndTimeTheRoundTrip) {
    for (int i = 0; i < 5; ++i) xNetSend(400, "abcd", 4);
    EXPECT_EQ(link.xFreeWindowEntries(), kLinkWindow - 5);
    auto out = net.take();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[4].to, plat::kAllPlayers);
    EXPECT_EQ(out[4].value(), 5);
    EXPECT_EQ(out[4].sender(), 0);
    EXPECT_FALSE(out[4].guaranteed);
    EXPECT_TRUE(xPacketValid(out[4].bytes.data(), out[4].bytes.size()));
    EXPECT_EQ(out[4].bytes.size(), 16u);

    clock().advance(40);
    net.data(20, packet(kMsgAck, 1, 5));
    xNetPoll();
    EXPECT_EQ(link.xFreeWindowEntries(), kLinkWindow - 5) << "player 2 has not acknowledged yet";
    net.data(30, packet(kMsgAck, 2, 3));
    xNetPoll();
    EXPECT_EQ(link.xFreeWindowEntries(), kLinkWindow - 2);
    net.data(30, packet(kMsgAck, 2, 5));
    xNetPoll();
    EXPECT_EQ(link.xFreeWindowEntries(), kLinkWindow);
    // One sample of 40 ms in a ring of 20 for each player; only entry 5 and 3 were timed.
    EXPECT_EQ(link.xAvgRoundTrip(1), 2);
    EXPECT_EQ(link.xAvgRoundTrip(2), 4);
}

TEST_F(NetLinkTest, UnacknowledgedEntriesGoAgainEveryThreeSecondsToThoseMissingThem) {
    xNetSend(400, nullptr, 0);
    net.take();
    net.data(20, packet(kMsgAck, 1, 1));
    xNetPoll();
    clock().advance(kLinkResendMs);
    xNetPoll();
    EXPECT_TRUE(net.take().empty()) << "not before three seconds have passed";
    clock().advance(1);
    xNetPoll();
    auto again = net.take();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].to, 30u);
    EXPECT_EQ(again[0].value(), 1);
    clock().advance(kLinkResendMs + 1);
    xNetPoll();
    EXPECT_EQ(net.take().size(), 1u);

    // A player's request is answered to that player alone.
    net.data(30, packet(kMsgResendRequest, 2, 1));
    xNetPoll();
    auto answer = net.take();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].to, 30u);
}

TEST_F(NetLinkTest, AFullWindowWaitsForAnAcknowledgement) {
    for (int i = 0; i < kLinkWindow; ++i) xNetSend(400, nullptr, 0);
    EXPECT_EQ(link.xFreeWindowEntries(), 0);
    net.take();
    int polls = 0;
    net.onEmpty = [&] {
        if (++polls != 5) return;
        net.data(20, packet(kMsgAck, 1, 1));
        net.data(30, packet(kMsgAck, 2, 1));
    };
    xNetSend(401, nullptr, 0);
    auto out = net.take();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id(), 401);
    EXPECT_EQ(out[0].value(), kLinkWindow + 1);
    EXPECT_EQ(g_got.back().id, 401) << "applied here after it went out";

    // With the session gone the wait ends and the message stays here only.
    net.onEmpty = nullptr;
    net.inSessionFlag = false;
    xNetSend(402, nullptr, 0);
    EXPECT_TRUE(net.take().empty());
}

// The test's clock, read as one run `rate` times faster than real time.
class FasterClock final : public plat::Clock {
public:
    FasterClock(plat::Clock& inner, uint32_t rate) : inner_(inner), rate_(rate) {}
    uint64_t ms() override { return inner_.ms(); }
    int64_t unixSeconds() override { return inner_.unixSeconds(); }
    void sleep(uint32_t ms) override { inner_.sleep(ms); }
    void waitStep() override { inner_.waitStep(); }
    uint32_t rate() const override { return rate_; }
private:
    plat::Clock& inner_;
    uint32_t rate_;
};

// A player that stays in the session but never acknowledges would keep the
// window full for ever: after the session's time-out it is put out (by the
// service, which reports it gone like any leaving player), and the send goes.
// The time-out is real time: on a clock run ten times faster the wait is ten
// times as many of its milliseconds.
TEST_F(NetLinkTest, AFullWindowPutsOutWhoNeverAcknowledgesAfterTheTimeOut) {
    struct Case {
        const char* what;
        int32_t own;          // this machine's id: 10 is the host, index 0
        plat::PlayerId deaf;  // the player that never acknowledges
        int16_t deafIndex;
        uint32_t rate;        // the clock's milliseconds in a real one
    } cases[] = {
        {"the host puts out a deaf member", 10, 20, 1, 1},
        {"a member takes a deaf host for gone", 30, 10, 0, 1},
        {"the host, on a clock ten times faster", 10, 20, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        net.removed.clear();
        net.inbox.clear();
        net.onEmpty = nullptr;
        SetUp();
        FasterClock faster(plat::clock(), c.rate);
        plat::setClockOverride(&faster);
        struct Restore {
            ~Restore() { plat::setClockOverride(nullptr); }
        } restore;
        xNetSession.ownPlayerId = c.own;
        xNetSession.xCountPlayers();
        net.own = plat::PlayerId(c.own);
        net.timeout = 2000;
        for (int i = 0; i < kLinkWindow; ++i) xNetSend(400, nullptr, 0);
        for (plat::PlayerId id : {10u, 20u, 30u})
            if (id != c.deaf && id != plat::PlayerId(c.own)) net.data(id, packet(kMsgAck, 0, kLinkWindow));
        xNetPoll();
        ASSERT_EQ(link.xFreeWindowEntries(), 0);
        net.take();

        uint32_t start = xGetMs();
        bool told = false;
        net.onEmpty = [&] {
            if (!net.removed.empty() && !told) {  // the service reports the player gone
                told = true;
                net.notice(plat::NoticeType::PlayerLeft, net.removed[0]);
            }
            if (xGetMs() - start > 600000) net.inSessionFlag = false;  // the wait must not come to this
        };
        xNetSend(401, nullptr, 0);
        uint32_t waited = xGetMs() - start;
        EXPECT_EQ(net.removed, std::vector<plat::PlayerId>{c.deaf});
        EXPECT_GE(waited, 2000u * c.rate) << "not before the time-out";
        EXPECT_LT(waited, 3000u * c.rate);
        auto out = net.take();
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().id(), 401);
        EXPECT_EQ(out.back().value(), kLinkWindow + 1);
        EXPECT_EQ(xNetSession.playerCount, 2);
        std::vector<int> leftAt;
        for (const MsgRecord& m : g_got)
            if (m.id == -4) leftAt.push_back(m.sender);
        EXPECT_EQ(leftAt, std::vector<int>{c.deafIndex});
    }
}

TEST_F(NetLinkTest, AQuitEndsTheWaitForAFullWindow) {
    for (int i = 0; i < kLinkWindow; ++i) xNetSend(400, nullptr, 0);
    net.take();
    uint32_t start = xGetMs();
    net.onEmpty = [&] {
        if (xGetMs() - start > 60000) net.inSessionFlag = false;
    };
    xShellPostQuit(0);
    xNetSend(401, nullptr, 0);
    xShellReset();
    EXPECT_LT(xGetMs() - start, 100u);
    EXPECT_TRUE(net.take().empty()) << "nothing goes out; the program is on its way out";
    EXPECT_TRUE(net.removed.empty());
}

TEST_F(NetLinkTest, ABusyServiceIsAskedAgainButNotForever) {
    net.answer = plat::SendResult::Busy;
    xNetSend(400, nullptr, 0);
    EXPECT_GT(net.sent.size(), 100u);
    EXPECT_LE(net.sent.size(), 1001u);
}

TEST_F(NetLinkTest, APlayerWhoLeavesTakesItsStateAlong) {
    net.data(20, packet(400, 1, 1));
    net.data(20, packet(400, 1, 4));  // held, with 2 and 3 asked for
    net.data(30, packet(400, 2, 1));
    net.data(30, packet(400, 2, 2));
    xNetPoll();
    xNetSend(400, nullptr, 0);
    net.data(30, packet(kMsgAck, 2, 1));  // only player 2 has it
    xNetPoll();
    ASSERT_EQ(link.xFreeWindowEntries(), kLinkWindow - 1);

    net.notice(plat::NoticeType::PlayerLeft, 20);
    xNetPoll();
    EXPECT_EQ(xNetSession.playerCount, 2);
    EXPECT_EQ(xNetSession.playerIds[1], 30);
    EXPECT_EQ(link.xGetNextSeq(1), 2) << "player 2 moved down to index 1";
    EXPECT_EQ(link.xGetResendRequests(1), 0);
    EXPECT_EQ(link.xGetNextSeq(2), 0) << "the place past the players is cleared";
    for (const auto& h : link.hold[2]) EXPECT_FALSE(h.inUse);
    EXPECT_EQ(link.xFreeWindowEntries(), kLinkWindow) << "everyone left has acknowledged it";
    ASSERT_FALSE(g_got.empty());
    EXPECT_EQ(g_got.back().id, -4);
    EXPECT_EQ(g_got.back().sender, 1);

    // The next packet from id 30 continues its own stream.
    g_got.clear();
    net.data(30, packet(400, 2, 3));
    xNetPoll();
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].sender, 1);
}

TEST_F(NetLinkTest, CheckWordCoversAnOddTail) {
    std::vector<uint8_t> p = packet(400, 0, 1, {1, 2, 3, 4});
    p.resize(14);  // 12 + a tail of two bytes
    p[12] = 0xAB;
    p[13] = 0xCD;
    xPacketSeal(p.data(), p.size());
    EXPECT_TRUE(xPacketValid(p.data(), p.size()));
    EXPECT_EQ(tavr::getU32(p.data()), xPacketXor(p.data(), p.size(), 4));
    EXPECT_EQ(xPacketXor(p.data(), p.size(), 4), 0x00000190u ^ 0x00000001u ^ 0x0000CDABu)
        << "the tail counts as one more word filled with zeros";
}

}  // namespace
