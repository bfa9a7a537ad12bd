// The session service's guaranteed sends: the store of unconfirmed sends,
// who may hold it, and what goes out when it is full.
#include "tests/engine/platform/session_test_fixture.h"

namespace {

using namespace sessiontest;
using plat::NoticeType;

// Seats that never speak after their join, however many come, never crowd
// out what the host sends a player in the game: when every slot for
// unconfirmed sends is taken, the unheard seat holding the most goes.
TEST_F(HandPlayed, UnheardSeatsNeverPushAPlayersGuaranteedSendsOut) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    std::vector<std::unique_ptr<plat::DatagramPort>> ports;
    ASSERT_NO_FATAL_FAILURE(seatSixByHand(ports, false));
    ASSERT_EQ(a.t->playerCount(), 8);
    std::vector<std::string> sent;
    for (int i = 0; i < 100; ++i) {
        sent.push_back("turn " + std::to_string(i));
        EXPECT_EQ(a.t->send(plat::kAllPlayers, sent.back().data(), sent.back().size(), true), plat::SendResult::Ok)
            << i;
        if (i % 10 == 9) run({&a, &b}, 50);
    }
    run({&a, &b}, 500);
    EXPECT_EQ(b.dataFrom(a.t->ownId()), sent) << "every one, in order";
    EXPECT_GE(a.count(NoticeType::PlayerLeft), 1) << "unheard seats were let go";
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, b.t->ownId()), 0);
    EXPECT_EQ(a.t->playerCount() + a.count(NoticeType::PlayerLeft), 8);
}

// What the host sends every player is kept once, whatever the number of
// players: a burst of sends to seven heard players, more than the store
// would hold one copy a player, all goes out, every one in order.
TEST_F(HandPlayed, ABurstOfSendsToEveryPlayerIsKeptOnceForThemAll) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    std::vector<std::unique_ptr<plat::DatagramPort>> ports;
    ASSERT_NO_FATAL_FAILURE(seatSixByHand(ports, true));
    ASSERT_EQ(a.t->playerCount(), 8);
    std::vector<std::string> sent;
    for (int i = 0; i < 12; ++i) {  // 12 sends to 7 players: 84 copies
        sent.push_back("list " + std::to_string(i));
        EXPECT_EQ(a.t->send(plat::kAllPlayers, sent.back().data(), sent.back().size(), true), plat::SendResult::Ok)
            << i;
    }
    run({&a, &b}, 500);
    EXPECT_EQ(b.dataFrom(a.t->ownId()), sent) << "every one, in order";
    EXPECT_EQ(a.count(NoticeType::PlayerLeft), 0);
}

// A player that speaks but confirms none of the host's sends cannot hold
// the store for the others: once every slot is taken and the oldest send
// has waited the time-out, that player is put out, and the player who
// answers gets every send, in order.
TEST_F(HandPlayed, APlayerThatConfirmsNothingCannotHoldTheSendsOfTheOthers) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    const uint32_t id = joinAs(mine, key, 5);
    ASSERT_NE(id, 0u);
    std::vector<std::string> sent;
    for (int i = 0; i < 100; ++i) {
        send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);  // it speaks, and confirms nothing
        sent.push_back("turn " + std::to_string(i));
        EXPECT_EQ(a.t->send(plat::kAllPlayers, sent.back().data(), sent.back().size(), true), plat::SendResult::Ok)
            << i;
        run({&a, &b}, 100);
    }
    run({&a, &b}, 500);
    EXPECT_EQ(b.dataFrom(a.t->ownId()), sent) << "every one, in order";
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 1) << "the one that confirmed nothing is put out";
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, b.t->ownId()), 0);
}

// A player that speaks (its keep-alives) but confirms nothing is put out
// once it has left a send unconfirmed for the time-out, whatever room the
// store has; time the host did not listen (a stall of its program) is not
// counted against it, and one that confirms after that stays.
TEST_F(HandPlayed, APlayerThatSpeaksButConfirmsNothingIsPutOutAtTheTimeOut) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    struct Case {
        const char* what;
        uint32_t hostStallMs;  // the host does not listen right after its send
        bool confirms;         // the player confirms 300 ms after the host listens again
    } cases[] = {{"it never confirms", 0, false}, {"it confirms once the host listens again", 7000, true}};
    uint32_t nonce = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = joinAs(mine, key, ++nonce);
        ASSERT_NE(id, 0u);
        for (uint32_t t = 0; t < c.hostStallMs + 1000; t += options.keepAliveMs) {  // in the room a while
            send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);
            run({&a, &b}, options.keepAliveMs);
        }
        const plat::SessionTransport::Stats before = a.st().stats();
        ASSERT_EQ(a.t->send(plat::kAllPlayers, "turn", 4, true), plat::SendResult::Ok);
        clock().advance(c.hostStallMs);
        b.read();
        uint32_t serial = 0;
        for (uint32_t t = 0; t < 2 * options.dropAfterMs && a.count(NoticeType::PlayerLeft, id) == 0; t += 100) {
            if (t % options.keepAliveMs == 0) send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);
            plat::NetAddress from;
            size_t n = 0;
            while (raw->receiveFrom(from, got, sizeof got, n)) {
                plat::wire::Parsed p;
                if (plat::wire::parse(got, n, p) && p.head.kind == plat::wire::kGData) serial = p.head.serial;
            }
            if (c.confirms && t == 300 && serial != 0)
                raw->sendTo(host, buf,
                            plat::wire::build(buf, plat::wire::kAck, instance, id, serial, ++counter, nullptr, 0, key));
            run({&a, &b}, 100);
        }
        const plat::SessionTransport::Stats& after = a.st().stats();
        if (c.confirms) {
            EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 0) << "it stays";
            EXPECT_EQ(after.confirmedNothing, before.confirmedNothing);
            send(plat::wire::kLeave, instance, id, nullptr, 0, key, ++counter);
        } else {
            EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 1) << "put out";
            EXPECT_EQ(after.confirmedNothing, before.confirmedNothing + 1);
            EXPECT_LE(after.resent - before.resent, options.dropAfterMs / options.retryMs + 5)
                << "sent again until the time-out, no longer";
        }
        EXPECT_EQ(a.count(NoticeType::PlayerLeft, b.t->ownId()), 0) << "the player who confirms stays";
        run({&a, &b}, 100);
    }
}

// A send that finds every slot taken waits for confirmations, but not
// while the program quits: it gives up at once, as Busy, and the store is
// as it was.
TEST_F(HandPlayed, ASendThatFindsTheStoreFullGivesUpAtOnceWhenTheProgramQuits) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    const uint32_t id = joinAs(mine, key, 5);
    ASSERT_NE(id, 0u);
    send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);  // heard, and confirms nothing
    run({&a, &b}, 100);
    const std::string text = "turn";
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(a.t->send(plat::kAllPlayers, text.data(), text.size(), true), plat::SendResult::Ok) << i;
    static bool quitting = false;
    plat::setTransportQuitCheck([] { return quitting; });
    quitting = true;
    const uint64_t before = clock().ms();
    EXPECT_EQ(a.t->send(plat::kAllPlayers, text.data(), text.size(), true), plat::SendResult::Busy);
    EXPECT_LT(clock().ms() - before, 100u) << "no wait for a slot while quitting";
    quitting = false;
    plat::setTransportQuitCheck(nullptr);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 0) << "nobody put out for it";
}

// A burst of guaranteed sends larger than the store, to players that
// confirm honestly but late (every 2 s, a third of the time-out): the host
// waits for them as the store frees, puts nobody out, and every send
// arrives, in order.
TEST_F(SessionTransportTest, ABurstLargerThanTheStoreWaitsForLateConfirmers) {
    std::vector<Peer> members(2);
    uint64_t lastRead = 0;
    onWait = [&] {
        if (clock().ms() - lastRead < 2000) return;
        lastRead = clock().ms();
        for (Peer& m : members) m.read();
    };
    Peer a = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    for (size_t i = 0; i < members.size(); ++i) {
        members[i] = endpoint();
        join(members[i], a, ("Bob " + std::to_string(i)).c_str());
    }
    run({&a, &members[0], &members[1]}, options.dropAfterMs * 2);  // a clock well past the time-out
    std::vector<std::string> sent;
    for (int i = 0; i < 150; ++i) {
        sent.push_back("order " + std::to_string(i));
        ASSERT_EQ(a.t->send(plat::kAllPlayers, sent.back().data(), sent.back().size(), true), plat::SendResult::Ok)
            << i;
    }
    run({&a, &members[0], &members[1]}, 1000);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft), 0) << "nobody put out";
    for (Peer& m : members) EXPECT_EQ(m.dataFrom(a.t->ownId()), sent) << "every one, in order";
}

// While a send waits for a free slot the program reads no notices: the host
// seats nobody meanwhile (joiners ask again), so joins during the wait do
// not fill the queue of notices until the confirmations of a player who
// answers late go unread and it is put out.
TEST_F(HandPlayed, JoinsWhileASendWaitsForASlotLeaveTheConfirmationsRead) {
    Peer b = endpoint();
    join(b, a, "Bob");
    const plat::PlayerId idb = b.t->ownId();
    run({&a, &b}, options.dropAfterMs * 2);
    std::vector<RawPlayer> joiners = rawPlayers(0x7F000501, 64, 1);  // 127.0.5.1 and up
    uint32_t nonce = 100;
    size_t next = 0;
    uint64_t lastRead = clock().ms(), lastJoins = 0;
    onWait = [&] {
        // Hellos, and the joins their challenges came for, straight from the
        // ports: the host's notices stay unread.
        if (clock().ms() - lastJoins >= 100) {
            lastJoins = clock().ms();
            for (int i = 0; i < 8; ++i) {
                RawPlayer& p = joiners[next++ % joiners.size()];
                plat::wire::JoinHello hello{};
                hello.nonce = ++nonce;
                std::memcpy(hello.key, p.pair.pub, sizeof hello.key);
                p.port->sendTo(host, buf, plat::wire::build(buf, plat::wire::kJoinHello, instance, 0, 0, 0, &hello,
                                                            sizeof hello, nullptr));
            }
        }
        for (RawPlayer& p : joiners) {
            plat::NetAddress from;
            size_t n = 0;
            while (p.port->receiveFrom(from, got, sizeof got, n)) {
                plat::wire::Parsed q;
                plat::wire::JoinChallenge c;
                if (!plat::wire::parse(got, n, q) || q.head.kind != plat::wire::kJoinChallenge ||
                    !tavr::loadRecord(c, q.body, q.bodyLen))
                    continue;
                plat::wire::JoinRequest req{};
                req.nonce = c.nonce;
                tavr::copyField(req.name, sizeof req.name, "Raw");
                std::memcpy(req.key, p.pair.pub, sizeof req.key);
                req.epoch = c.epoch;
                std::memcpy(req.cookie, c.cookie, sizeof req.cookie);
                p.port->sendTo(host, buf, plat::wire::build(buf, plat::wire::kJoinRequest, instance, 0, 0, ++counter,
                                                            &req, sizeof req, p.key));
            }
        }
        if (clock().ms() - lastRead >= 4500) {  // three quarters of the time-out
            lastRead = clock().ms();
            b.read();
        }
    };
    std::vector<std::string> sent;
    for (int i = 0; i < 250; ++i) {
        sent.push_back("order " + std::to_string(i));
        ASSERT_EQ(a.t->send(plat::kAllPlayers, sent.back().data(), sent.back().size(), true), plat::SendResult::Ok)
            << i;
    }
    onWait = nullptr;
    run({&a, &b}, 1000);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, idb), 0) << "the player who answers late stays";
    EXPECT_EQ(b.dataFrom(a.t->ownId()), sent) << "every one, in order";
}

}  // namespace
