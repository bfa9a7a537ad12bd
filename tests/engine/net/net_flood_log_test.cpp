// A flood of bad packets from a peer costs the log a few lines a second, at
// every layer that drops them (the reliable transport, the session's control
// messages, the session service), while every one is still counted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/loopback_hub.h"
#include "engine/platform/session_transport.h"
#include "engine/platform/session_keys.h"
#include "engine/platform/session_wire.h"
#include "tests/engine/net/net_fake_transport.h"
#include "tests/support/test_env.h"

namespace {

// Floods four places that drop packets and checks the number of log lines and, where there is a
// counter, that no drop goes uncounted. The link and the control messages are fed through the fake
// transport and xNetPoll(); the session service gets datagrams injected into a loopback hub and
// handles them when its host endpoint is pumped. The engine's log and the transport's both end in
// one callback, whose line count and last line are globals, so the count is reset before each
// flood.
int g_lines = 0;
std::string g_last;
void countLine(const char* text) {
    ++g_lines;
    g_last = text;
}

int ignore(MsgRecord*) { return 0; }

class NetFloodLog : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        xNetSession.receive = ignore;
        // The same id as the fake transport's default own and host id: this machine is the host,
        // and id 20 at index 1 is an ordinary member.
        xNetSession.ownPlayerId = 10;
        xNetSession.playerIds[0] = 10;
        xNetSession.playerIds[1] = 20;
        xNetSession.xCountPlayers();
        xNetSession.xConnect(&net);
        xSetLogOutput(countLine);
        plat::setTransportLog(countLine);
    }
    void TearDown() override {
        // The logs are detached first, and the session lets go of net before the fixture destroys
        // it.
        plat::setTransportLog(nullptr);
        xSetLogOutput(nullptr);
        xNetSession.xConnect(nullptr);
        Headless::TearDown();
    }
    nettest::FakeTransport net;
};

TEST_F(NetFloodLog, AFloodCostsAFewLinesASecond) {
    plat::LoopbackHub hub(3);
    std::unique_ptr<plat::Transport> host = hub.createEndpoint();
    ASSERT_TRUE(host->host("G", "Ann", 8));
    auto& service = static_cast<plat::SessionTransport&>(*host);
    plat::NetAddress at, stranger{plat::kLoopbackIp, 29000};
    ASSERT_TRUE(plat::parseAddress(host->address(), at));

    std::vector<uint8_t> badCheck = nettest::packet(400, 1, 1);
    // Byte 11 is the top byte of the sequence, which the check word covers, so the packet no
    // longer matches its seal.
    badCheck[12 - 1] ^= 1;
    uint8_t datagram[plat::wire::kMaxDatagram];
    const uint8_t someKey[plat::keys::kKeyBytes] = {77};
    // Holds the datagram's length, which inject() takes along with the buffer.
    size_t wrongToken = plat::wire::build(datagram, plat::wire::kData, 5, 2, 0, 1, "x", 1, someKey);

    struct Source {
        const char* what;
        std::function<void()> one;
        // Null for a source without a counter; the comparison is then skipped.
        std::function<uint32_t()> counted;
    } sources[] = {
        {"packets with a bad check word",
         [&] {
             net.data(20, badCheck);
             xNetPoll();
         },
         [&] { return xNetLink.dropped; }},
        {"control messages a member may not send",
         [&] {
             // The sequence is -1 because the link itself drops a control message that carries a
             // real one, and this packet has to get past that check.
             net.data(20, nettest::packet(-3, 1, -1));
             xNetPoll();
         },
         nullptr},
        {"datagrams that fail the checksum",
         [&] {
             hub.inject(at.port, stranger, "garbage!", 8);
             host->pump();
         },
         [&] { return service.stats().malformed; }},
        {"datagrams from outside the session",
         [&] {
             hub.inject(at.port, stranger, datagram, wrongToken);
             host->pump();
         },
         [&] { return service.stats().strangers; }},
    };
    constexpr int kFlood = 3000;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        // Moves well past the second of the previous source's flood, so its lines do not count
        // against this one.
        clock().advance(5000);
        g_lines = 0;
        // The counters run on from one source to the next, so only the difference is compared.
        uint32_t before = s.counted ? s.counted() : 0;
        for (int i = 0; i < kFlood; ++i) s.one();
        EXPECT_GE(g_lines, 1);
        EXPECT_LE(g_lines, 8) << "within one second";
        if (s.counted) {
            EXPECT_EQ(s.counted() - before, uint32_t(kFlood)) << "each is counted";
        }
        clock().advance(1000);
        s.one();
        // The count was not reset after the flood: 9 is the 8 lines allowed there and one more.
        EXPECT_LE(g_lines, 9);
        EXPECT_TRUE(g_last.find("not listed") != std::string::npos || g_last.find("held back") != std::string::npos)
            << "the next second's first line says how many were left out: " << g_last;
    }
}

}  // namespace
