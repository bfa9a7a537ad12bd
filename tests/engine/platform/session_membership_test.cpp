// The session service's members: leaving, a host that goes and the next
// one taking over, removals, stalls and keep-alives.
#include "tests/engine/platform/session_test_fixture.h"

namespace {

using namespace sessiontest;
using plat::NoticeType;

// A roster newer than `r` without the host `gone`, naming `next` host,
// written into `body`: what a usurper would send.
size_t rosterWithout(plat::wire::Roster r, plat::PlayerId gone, plat::PlayerId next, uint8_t* body) {
    int kept = 0;
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].id != gone) r.entries[kept++] = r.entries[i];
    r.count = kept;
    r.hostId = next;
    r.version += 100;
    return plat::wire::writeRoster(body, r);
}

TEST_F(SessionTransportTest, LeavingPlayersAndAHostThatGoes) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    plat::PlayerId idb = b.t->ownId();
    b.t->destroyPlayer();
    EXPECT_FALSE(b.t->inSession());
    run({&a, &b, &c}, 100);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, idb), 1);
    EXPECT_EQ(c.count(NoticeType::PlayerLeft, idb), 1);
    EXPECT_EQ(a.t->playerCount(), 2);

    a.t->destroyPlayer();
    run({&a, &c}, 100);
    EXPECT_EQ(c.count(NoticeType::SessionLost), 1);
    EXPECT_FALSE(c.t->inSession());
    EXPECT_EQ(c.t->send(plat::kAllPlayers, "x", 1, false), plat::SendResult::Failed);
}

// The host goes, politely or by falling silent; the next player of the
// succession order (by id when none is given) takes over, the others follow
// it, and the session carries on with the same players.
TEST_F(SessionTransportTest, WhenTheHostGoesTheNextPlayerTakesOver) {
    struct Case {
        const char* what;
        bool polite;
        bool order;  // succession Ann, Dee, Cy, Bob instead of by id
    } cases[] = {
        {"the host leaves", true, false},
        {"the host falls silent", false, false},
        {"the host leaves, a succession order given", true, true},
        {"the host falls silent, a succession order given", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub = std::make_unique<plat::LoopbackHub>(11);
        Peer a = endpoint(), b = endpoint(), cy = endpoint(), d = endpoint();
        ASSERT_TRUE(a.t->host("G", "Ann", 8));
        join(b, a, "Bob");
        join(cy, a, "Cy");
        join(d, a, "Dee");
        run({&a, &b, &cy, &d}, 600);
        std::vector<Peer*> rest = {&b, &cy, &d};
        if (c.order) {
            plat::PlayerId order[] = {a.t->ownId(), d.t->ownId(), cy.t->ownId(), b.t->ownId()};
            for (Peer* p : {&a, &b, &cy, &d}) p->t->setSuccession(order, 4);
        }
        Peer& next = c.order ? d : b;
        plat::PlayerId ida = a.t->ownId();
        for (Peer* p : rest) p->got.clear();

        if (c.polite) {
            a.t->destroyPlayer();
            run(rest, 100);
        } else {
            run(rest, options.dropAfterMs + options.keepAliveMs * 3);
        }
        for (Peer* p : rest) {
            EXPECT_TRUE(p->t->inSession());
            EXPECT_EQ(p->t->hostId(), next.t->ownId());
            EXPECT_EQ(p->t->isHost(), p == &next);
            EXPECT_EQ(p->t->playerCount(), 3);
            EXPECT_EQ(p->count(NoticeType::PlayerLeft, ida), 1) << "everyone hears the host leave";
            EXPECT_EQ(p->count(NoticeType::HostMigrated), p == &next ? 1 : 0);
            EXPECT_EQ(p->count(NoticeType::SessionLost), 0);
            EXPECT_EQ(p->count(NoticeType::PlayerLeft), 1) << "nobody else was taken for gone";
        }
        // The session lives on: data between all three, the new host keeps
        // everyone (keep-alives reach it) and still answers a query.
        run(rest, options.dropAfterMs * 2);
        for (Peer* p : rest) {
            EXPECT_EQ(p->t->playerCount(), 3);
            ASSERT_EQ(p->t->send(plat::kAllPlayers, "on", 2, true), plat::SendResult::Ok);
        }
        run(rest, 200);
        for (Peer* p : rest)
            for (Peer* q : rest)
                if (p != q) {
                    EXPECT_EQ(p->dataFrom(q->t->ownId()), (std::vector<std::string>{"on"}));
                }
        Peer e = endpoint();
        e.t->startList({next.t->address()});
        run({&e, &b, &cy, &d}, 100);
        ASSERT_EQ(e.t->listed().size(), 1u);
        EXPECT_EQ(e.t->listed()[0].players, 3);
    }
}

TEST_F(SessionTransportTest, ALoneSurvivorHasLostTheSessionAndAMemberCannotTakeOverUnasked) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 100);
    // Cy, not next in line, sends Bob a roster naming itself host, with the
    // session's token from its own address: not believed.
    Peer e = endpoint();
    uint32_t instance = find(e, a).instance;
    plat::wire::Roster r;
    r.version = 1000;
    r.hostId = c.t->ownId();
    r.maxPlayers = 8;
    r.count = 2;
    r.entries[0].id = c.t->ownId();
    r.entries[0].port = 1;
    r.entries[1].id = b.t->ownId();
    r.entries[1].port = 2;
    uint8_t body[plat::wire::kMaxDatagram], buf[plat::wire::kMaxDatagram];
    size_t n = plat::wire::writeRoster(body, r);
    plat::NetAddress bAddr, cAddr;
    ASSERT_TRUE(plat::parseAddress(b.t->address(), bAddr));
    ASSERT_TRUE(plat::parseAddress(c.t->address(), cAddr));
    uint32_t malformed = b.st().stats().malformed;
    // Tagged under the key Cy shares with Bob, so Bob reads it.
    hub->inject(bAddr.port, cAddr, buf,
                plat::wire::build(buf, plat::wire::kRoster, instance, c.t->ownId(), 0, c.st().nextCounter() + 100,
                                  body, n, c.st().pairKeyWith(b.t->ownId())));
    run({&a, &b, &c}, 100);
    EXPECT_EQ(b.st().stats().malformed, malformed + 1);
    EXPECT_EQ(b.t->hostId(), a.t->ownId());
    EXPECT_EQ(b.t->playerCount(), 3);

    c.t->destroyPlayer();
    run({&a, &b}, 100);
    a.t->destroyPlayer();
    run({&b}, 100);
    EXPECT_EQ(b.count(NoticeType::SessionLost), 1) << "nobody else is left";
    EXPECT_EQ(b.count(NoticeType::HostMigrated), 0);
    EXPECT_FALSE(b.t->inSession());
}


// The player next in line names itself host to another member while the
// host is alive, with the roster it would send on taking over, tagged under
// the key it shares with that member: the member stays with the host that
// still speaks to it. When the host then really falls silent, the member
// follows the successor once it has missed the host for the time-out too.
TEST_F(SessionTransportTest, AMemberFollowsTheSuccessorOnlyOnceItMissesTheHostItself) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 600);
    const plat::PlayerId host = a.t->ownId(), idb = b.t->ownId(), idc = c.t->ownId();
    Peer e = endpoint();
    const uint32_t instance = find(e, a).instance;

    plat::wire::Roster r = b.st().currentRoster();
    ASSERT_EQ(r.count, 3);
    uint8_t body[plat::wire::kMaxDatagram];
    const size_t n = rosterWithout(r, host, idb, body);
    for (int i = 0; i < 3; ++i) {
        injectFrom(*hub, b, c, plat::wire::kRoster, instance, body, n, uint64_t(2 + i));
        run({&a, &b, &c}, options.dropAfterMs / 2);
    }
    EXPECT_EQ(c.st().stats().takeoversRefused, 3u);
    EXPECT_EQ(c.t->hostId(), host);
    EXPECT_EQ(c.count(NoticeType::PlayerLeft), 0);
    EXPECT_EQ(c.count(NoticeType::HostMigrated), 0);
    EXPECT_EQ(a.t->playerCount(), 3) << "the host keeps Cy: it still hears it";
    ASSERT_EQ(a.t->send(idc, "from the host", 13, true), plat::SendResult::Ok);
    run({&a, &b, &c}, 100);
    EXPECT_EQ(c.dataFrom(host), (std::vector<std::string>{"from the host"}));

    // The host falls silent: Bob takes over when it misses the host, Cy a
    // little later, when it does, and both carry on.
    for (Peer* p : {&b, &c}) p->got.clear();
    run({&b, &c}, options.dropAfterMs + options.keepAliveMs * 3);
    for (Peer* p : {&b, &c}) {
        EXPECT_TRUE(p->t->inSession());
        EXPECT_EQ(p->t->hostId(), idb);
        EXPECT_EQ(p->t->playerCount(), 2);
        EXPECT_EQ(p->count(NoticeType::PlayerLeft, host), 1);
    }
    run({&b, &c}, options.dropAfterMs * 2);
    EXPECT_EQ(b.t->playerCount(), 2) << "Cy reached its new host";
    ASSERT_EQ(c.t->send(idb, "on", 2, true), plat::SendResult::Ok);
    run({&b, &c}, 100);
    EXPECT_EQ(b.dataFrom(idc), (std::vector<std::string>{"on"}));
}

// A host silent for a few keep-alive intervals (a busy moment, a lost
// roster or two) is still the host: the successor's roster is refused until
// the member has missed the host for the whole time-out.
TEST_F(SessionTransportTest, AMemberKeepsAHostSilentForLessThanTheTimeOut) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 600);
    const plat::PlayerId host = a.t->ownId(), idb = b.t->ownId();
    Peer e = endpoint();
    const uint32_t instance = find(e, a).instance;
    plat::wire::Roster r = b.st().currentRoster();
    uint8_t body[plat::wire::kMaxDatagram];
    const size_t n = rosterWithout(r, host, idb, body);
    run({&b, &c}, options.keepAliveMs * 4);  // the host says nothing for four intervals
    injectFrom(*hub, b, c, plat::wire::kRoster, instance, body, n);
    run({&b, &c}, 20);
    EXPECT_EQ(c.st().stats().takeoversRefused, 1u);
    EXPECT_EQ(c.t->hostId(), host);
    EXPECT_EQ(c.count(NoticeType::HostMigrated), 0);
    EXPECT_EQ(c.count(NoticeType::PlayerLeft), 0);
    run({&a, &b, &c}, 100);
    EXPECT_EQ(c.t->playerCount(), 3) << "the host speaks again, and Cy is still its member";
}

// A member that misses the old host later than the successor did (its own
// program stalled for a while) still reaches the new host: the new host
// waits two time-outs for each member to follow it.
TEST_F(SessionTransportTest, ANewHostWaitsForAMemberThatMissesTheOldHostLater) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 600);
    const plat::PlayerId idb = b.t->ownId(), idc = c.t->ownId();
    // The host falls silent; Cy's program stalls just then for longer than
    // the time-out, so it misses the host that much later than Bob.
    run({&b}, options.dropAfterMs + 500);
    ASSERT_TRUE(b.t->isHost());
    run({&b, &c}, options.dropAfterMs * 2);
    EXPECT_EQ(c.t->hostId(), idb);
    EXPECT_TRUE(c.t->inSession());
    EXPECT_EQ(c.count(NoticeType::SessionLost), 0);
    EXPECT_EQ(b.t->playerCount(), 2);
    EXPECT_EQ(b.count(NoticeType::PlayerLeft, idc), 0) << "Bob kept Cy";
}

// Only the host puts a member out: a "removed" from another member, tagged
// under the key the two share, changes nothing.
TEST_F(SessionTransportTest, OnlyTheHostsRemovalPutsAMemberOut) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 100);
    Peer e = endpoint();
    const uint32_t instance = find(e, a).instance;
    injectFrom(*hub, b, c, plat::wire::kRemoved, instance, nullptr, 0);
    run({&a, &b, &c}, 100);
    EXPECT_TRUE(c.t->inSession());
    EXPECT_EQ(c.count(NoticeType::SessionLost), 0);
    EXPECT_EQ(c.t->playerCount(), 3);
    a.t->removePlayer(c.t->ownId());
    run({&a, &b, &c}, 100);
    EXPECT_FALSE(c.t->inSession());
    EXPECT_EQ(c.count(NoticeType::SessionLost), 1) << "the host's own word does";
}

// A member cannot put anyone out itself: it asks the host, which does so
// only for a player it has not heard from for the time-out either. A player
// who keeps talking to the host stays whoever asks.
TEST_F(SessionTransportTest, AMemberCannotHaveAPlayerTheHostHearsPutOut) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 100);
    plat::PlayerId idc = c.t->ownId();
    b.t->removePlayer(b.t->ownId());  // not itself
    run({&a, &b, &c}, 100);
    EXPECT_EQ(a.t->playerCount(), 3);

    for (int i = 0; i < 3; ++i) {
        b.t->removePlayer(idc);
        run({&a, &b, &c}, options.dropAfterMs / 2);
    }
    EXPECT_EQ(a.st().stats().removalsRefused, 3u);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft), 0);
    EXPECT_EQ(c.count(NoticeType::SessionLost), 0) << "Cy keeps its seat";
    EXPECT_EQ(a.t->playerCount(), 3);
    ASSERT_EQ(c.t->send(plat::kAllPlayers, "still here", 10, true), plat::SendResult::Ok);
    run({&a, &b, &c}, 100);
    EXPECT_EQ(a.dataFrom(idc), (std::vector<std::string>{"still here"}));
    EXPECT_EQ(b.dataFrom(idc), (std::vector<std::string>{"still here"}));
}

// Nor the host: a member asked to take the host for gone (its window waits
// on it) does so only when it has not heard the host for the time-out (as
// its keep-alive timer would); a host that still speaks to it stays its
// host.
TEST_F(SessionTransportTest, AMemberTakesOnlyASilentHostForGone) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    run({&a, &b, &c}, 100);
    const plat::PlayerId host = a.t->ownId();
    b.t->removePlayer(host);
    run({&a, &b, &c}, 100);
    EXPECT_EQ(b.st().stats().removalsRefused, 1u);
    EXPECT_EQ(b.count(NoticeType::PlayerLeft), 0);
    EXPECT_EQ(b.t->hostId(), host);
    EXPECT_EQ(b.t->playerCount(), 3);
    EXPECT_EQ(c.t->hostId(), host);
}

// Time an endpoint does not listen (its program stalled between two pumps,
// as on a loaded machine) is not the others' silence: host and member both
// stalled past the time-out keep each other once they pump again, while a
// member that falls silent alone is dropped as ever.
TEST_F(SessionTransportTest, AStallOfTheEndpointsThemselvesPutsNobodyOut) {
    Peer a = endpoint(), b = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    run({&a, &b}, 100);
    run({}, options.dropAfterMs + 1000);
    run({&a, &b}, 1000);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft), 0);
    EXPECT_EQ(b.count(NoticeType::PlayerLeft), 0);
    EXPECT_EQ(b.count(NoticeType::SessionLost), 0);
    EXPECT_EQ(a.t->playerCount(), 2);
    run({&a}, options.dropAfterMs + 500);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, b.t->ownId()), 1) << "Bob silent while the host listens";
}

TEST_F(SessionTransportTest, KeepAliveDropsTheQuiet) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
    plat::PlayerId idb = b.t->ownId();
    run({&a, &b, &c}, options.dropAfterMs * 2);
    EXPECT_EQ(a.t->playerCount(), 3) << "keep-alives keep everyone";

    run({&a, &c}, options.dropAfterMs + 100);  // b says nothing
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, idb), 1);
    EXPECT_EQ(c.count(NoticeType::PlayerLeft, idb), 1);
    b.read();
    EXPECT_EQ(b.count(NoticeType::SessionLost), 1) << "b finds itself out of the session";

    run({&c}, options.dropAfterMs + 100);  // the host says nothing
    EXPECT_EQ(c.count(NoticeType::SessionLost), 1);
}

}  // namespace
