// The session service over real UDP sockets on 127.0.0.1.
#include "tests/engine/platform/session_test_fixture.h"

namespace {

using namespace sessiontest;
using plat::NoticeType;

TEST(UdpTransport, TwoEndpointsOnThisMachine) {
    std::string error;
    // Both calls share one error string, so the assert prints whichever failure was written last.
    auto a = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error);
    auto b = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error);
    ASSERT_TRUE(a && b) << error;
    ASSERT_TRUE(a->host("Udp", "Ann", 2));
    // Pumps both ends in turn on this one thread, since each side's progress needs the other to
    // answer. After 2000 rounds of at least 1 ms it gives up, and the last done() call then
    // returns false instead of hanging the test.
    auto pumpUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            a->pump();
            b->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    b->startList({a->address()});
    ASSERT_TRUE(pumpUntil([&] { return !b->listed().empty(); }));
    ASSERT_TRUE(b->startJoin(b->listed()[0], "Bob"));
    // Waits for any state but Pending, so a refused join ends the wait at once and fails on the
    // next line.
    ASSERT_TRUE(pumpUntil([&] { return b->joinState() != plat::JoinState::Pending; }));
    ASSERT_EQ(b->joinState(), plat::JoinState::Joined);

    ASSERT_EQ(b->send(a->ownId(), "ping", 4, true), plat::SendResult::Ok);
    plat::TransportNotice n;
    bool joined = false, data = false;
    // The two notices may come in different rounds, so the flags latch and each round empties a's
    // queue. The result is ignored because the checks below tell which notice is missing.
    pumpUntil([&] {
        while (a->receive(n)) {
            joined = joined || (n.type == NoticeType::PlayerJoined && n.from == b->ownId());
            data = data || (n.type == NoticeType::Data && n.from == b->ownId() &&
                            std::string(reinterpret_cast<char*>(n.data), n.size) == "ping");
        }
        return joined && data;
    });
    EXPECT_TRUE(joined);
    EXPECT_TRUE(data);
}

TEST(UdpTransport, TheLossSwitchTakesAPercentUpToFiftyAndDropsThatShare) {
    struct Case {
        const char* text;
        int percent;
    } const cases[] = {{"", 0}, {"0", 0}, {"20", 20}, {"50", 50}, {"51", -1}, {"-1", -1}, {"5x", -1}, {"100", -1}};
    for (const Case& c : cases) {
        setenv("THN3_NET_LOSS", c.text, 1);
        std::string why;
        EXPECT_EQ(plat::netLossPercent(&why), c.percent) << c.text;
        // A reason is given exactly when the value is refused: "50" leaves it empty, "51" fills
        // it.
        EXPECT_EQ(why.empty(), c.percent >= 0) << c.text;
        std::string error;
        // A refused value makes creation fail; the transport does not fall back to running without
        // loss.
        EXPECT_EQ(plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error) != nullptr, c.percent >= 0)
            << c.text << ": " << error;
    }
    unsetenv("THN3_NET_LOSS");
    // A fifth of 1,000 datagrams never reach the other port. They go in
    // batches that fit its buffer, each read before the next goes (the
    // loopback delivers within the send).
    std::string error;
    // Port 0 lets the system pick a free port; the last argument is the loss percent.
    auto from = plat::openUdpPort({plat::kLoopbackIp, 0}, &error, 20);
    auto to = plat::openUdpPort({plat::kLoopbackIp, 0}, &error);
    ASSERT_TRUE(from && to) << error;
    std::vector<bool> seen(1000, false);
    auto drain = [&] {
        plat::NetAddress sender;
        int got = 0;
        size_t n = 0;
        // The size and range checks guard the index into seen. Marking by number makes arrival
        // order irrelevant.
        while (to->receiveFrom(sender, &got, sizeof got, n))
            if (n == sizeof got && got >= 0 && got < 1000) seen[size_t(got)] = true;
    };
    for (int i = 0; i < 1000; ++i) {
        // A dropped datagram still reports Ok, so the sender cannot tell it from one that went
        // out.
        ASSERT_EQ(from->sendTo(to->local(), &i, sizeof i), plat::SendResult::Ok);
        if (i % 50 == 49) drain();
    }
    // Which ones go: the port's generator, seeded by its port number.
    std::minstd_rand draw(from->local().port);
    std::vector<bool> sent(1000, false);
    // Takes one draw per datagram in sending order: a remainder of 19 is dropped, 20 goes out. An
    // extra draw anywhere would shift all later results.
    for (int i = 0; i < 1000; ++i) sent[size_t(i)] = draw() % 100u >= 20u;
    const auto until = std::chrono::steady_clock::now() + testenv::hangGuard(std::chrono::milliseconds(5000));
    for (drain(); seen != sent && std::chrono::steady_clock::now() < until; drain())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(seen == sent) << "exactly the datagrams not dropped arrive";
    // The seed changes with the port, so the count varies around 800; the bounds allow 751 to 849.
    const int arrived = int(std::count(sent.begin(), sent.end(), true));
    EXPECT_GT(arrived, 750);
    EXPECT_LT(arrived, 850);
}

TEST(UdpTransport, HostsTakeTheSessionPortsInTurnAndJoinersLookThere) {
    unsetenv("THN3_NET_HOSTS");
    std::vector<std::string> known = plat::knownSessionAddresses();
    ASSERT_EQ(known.size(), size_t(plat::kSessionPortCount));
    EXPECT_EQ(known[0], "127.0.0.1:31730");

    std::string method = plat::transportMethods().at(0), error;
    // The first transport stays alive while the second is made, so the two must end on different
    // addresses.
    auto first = plat::createTransport(method, true, &error);
    auto second = plat::createTransport(method, true, &error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_NE(first->address(), second->address());
    for (auto* t : {first.get(), second.get()})
        EXPECT_NE(std::find(known.begin(), known.end(), t->address()), known.end()) << t->address();
    EXPECT_EQ(plat::createTransport("carrier pigeon", false, &error), nullptr);

    // The variable replaces the built-in list, and the space after the comma is not kept in the
    // address.
    setenv("THN3_NET_HOSTS", "127.0.0.1:5000, 127.0.0.2:6000", 1);
    EXPECT_EQ(plat::knownSessionAddresses(), (std::vector<std::string>{"127.0.0.1:5000", "127.0.0.2:6000"}));
    unsetenv("THN3_NET_HOSTS");
}

}  // namespace
