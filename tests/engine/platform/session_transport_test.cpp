// The session service: hosting, listing, joining, sending, leaving and
// keep-alive over the loopback hub on the virtual clock, and one run over
// real UDP sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/le.h"
#include "engine/platform/loopback_hub.h"
#include "engine/platform/session_keys.h"
#include "engine/platform/session_transport.h"
#include "engine/platform/session_wire.h"
#include "engine/platform/udp_transport.h"
#include "tests/support/test_env.h"

namespace {

using plat::NoticeType;

struct Got {
    NoticeType type;
    plat::PlayerId from;
    std::string name;
    std::string data;
};

struct Peer {
    std::unique_ptr<plat::Transport> t;
    std::vector<Got> got;

    plat::SessionTransport& st() { return static_cast<plat::SessionTransport&>(*t); }
    void read() {
        plat::TransportNotice n;
        while (t->receive(n))
            got.push_back({n.type, n.from, n.name, std::string(reinterpret_cast<const char*>(n.data), n.size)});
    }
    int count(NoticeType type, plat::PlayerId from = 0) const {
        int c = 0;
        for (const Got& g : got) c += g.type == type && (from == 0 || g.from == from);
        return c;
    }
    std::vector<std::string> dataFrom(plat::PlayerId from) const {
        std::vector<std::string> out;
        for (const Got& g : got)
            if (g.type == NoticeType::Data && g.from == from) out.push_back(g.data);
        return out;
    }
};

class SessionTransportTest : public testenv::Headless {
protected:
    Peer endpoint() {
        Peer p;
        p.t = hub->createEndpoint(options);
        return p;
    }
    // Every peer reads what is due, then the clock moves on, for `ms`.
    void run(std::vector<Peer*> peers, uint32_t ms, uint32_t step = 5) {
        for (uint32_t t = 0; t < ms; t += step) {
            for (Peer* p : peers) p->read();
            clock().advance(step);
        }
        for (Peer* p : peers) p->read();
    }
    plat::SessionInfo find(Peer& who, Peer& host) {
        who.t->startList({host.t->address()});
        for (int i = 0; i < 40 && who.t->listed().empty(); ++i) run({&who, &host}, 50);
        auto found = who.t->listed();
        return found.empty() ? plat::SessionInfo{} : found[0];
    }
    void join(Peer& who, Peer& host, const char* name) {
        plat::SessionInfo info = find(who, host);
        ASSERT_TRUE(who.t->startJoin(info, name));
        for (int i = 0; i < 1100 && who.t->joinState() == plat::JoinState::Pending; ++i) run({&who, &host}, 5);
        ASSERT_EQ(who.t->joinState(), plat::JoinState::Joined);
    }

    std::unique_ptr<plat::LoopbackHub> hub = std::make_unique<plat::LoopbackHub>(7);
    plat::TransportOptions options;
};

TEST_F(SessionTransportTest, HostListJoinAndSendToOneOrAll) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("Evening game", "Ann", 4));
    EXPECT_FALSE(a.t->host("Again", "Ann", 4)) << "one session at a time";

    plat::SessionInfo info = find(b, a);
    EXPECT_EQ(info.name, "Evening game");
    EXPECT_EQ(info.address, a.t->address());
    EXPECT_NE(info.instance, 0u);
    EXPECT_EQ(info.players, 1);
    EXPECT_EQ(info.maxPlayers, 4);

    join(b, a, "Bob");
    join(c, a, "Cy");
    run({&a, &b, &c}, 100);
    plat::PlayerId ida = a.t->ownId(), idb = b.t->ownId(), idc = c.t->ownId();
    EXPECT_TRUE(ida && idb && idc && ida != idb && idb != idc && ida != idc);
    for (Peer* p : {&a, &b, &c}) {
        EXPECT_EQ(p->t->hostId(), ida);
        EXPECT_EQ(p->t->playerCount(), 3);
    }
    EXPECT_TRUE(a.t->isHost());
    EXPECT_FALSE(b.t->isHost());
    ASSERT_EQ(a.count(NoticeType::PlayerJoined), 2);
    EXPECT_EQ(a.got[0].name, "Bob");
    EXPECT_EQ(a.got[1].name, "Cy");
    EXPECT_EQ(b.count(NoticeType::PlayerJoined, idc), 1) << "a member hears of later players";
    EXPECT_EQ(c.count(NoticeType::PlayerJoined), 0) << "but not of those already there";

    EXPECT_EQ(a.t->send(idb, "hi", 2, false), plat::SendResult::Ok);
    EXPECT_EQ(c.t->send(plat::kAllPlayers, "yo", 2, true), plat::SendResult::Ok);
    EXPECT_EQ(a.t->send(ida, "me", 2, false), plat::SendResult::Failed);
    EXPECT_EQ(a.t->send(99, "no", 2, false), plat::SendResult::Failed);
    EXPECT_EQ(a.t->send(idb, nullptr, plat::kTransportMaxData + 1, false), plat::SendResult::Failed);
    run({&a, &b, &c}, 50);
    EXPECT_EQ(b.dataFrom(ida), (std::vector<std::string>{"hi"}));
    EXPECT_EQ(b.dataFrom(idc), (std::vector<std::string>{"yo"}));
    EXPECT_EQ(a.dataFrom(idc), (std::vector<std::string>{"yo"}));
    EXPECT_TRUE(c.dataFrom(ida).empty());
}

TEST_F(SessionTransportTest, FullSessionsRefuseAndNamesAreCut) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("Two", "Ann", 2));
    plat::SessionInfo info = find(c, a);
    join(b, a, std::string(40, 'n').c_str());
    run({&a, &b}, 20);
    ASSERT_EQ(a.count(NoticeType::PlayerJoined), 1);
    EXPECT_EQ(a.got[0].name, std::string(31, 'n'));

    EXPECT_TRUE(find(c, a).name.empty()) << "a full session is not listed";
    ASSERT_TRUE(c.t->startJoin(info, "Cy"));
    run({&a, &c}, 100);
    EXPECT_EQ(c.t->joinState(), plat::JoinState::Refused);
    EXPECT_FALSE(c.t->inSession());
    EXPECT_EQ(a.t->playerCount(), 2);

    // A join with nobody answering gives up.
    Peer d = endpoint();
    plat::SessionInfo nowhere = info;
    nowhere.address = "127.0.0.1:9";
    ASSERT_TRUE(d.t->startJoin(nowhere, "Dee"));
    run({&d}, options.joinTimeoutMs + 10);
    EXPECT_EQ(d.t->joinState(), plat::JoinState::Failed);
}

// A name is its player's alone in a session: a second "Ann", in any case,
// is seated under a name of its own, and every machine knows each player
// by the name the host seated it under.
TEST_F(SessionTransportTest, EveryPlayerIsSeatedUnderANameOfItsOwn) {
    Peer a = endpoint(), b = endpoint(), c = endpoint(), d = endpoint(), e = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    const std::string longName(31, 'q');
    join(b, a, "Ann");
    join(c, a, "ANN");
    join(d, a, longName.c_str());
    join(e, a, longName.c_str());
    run({&a, &b, &c, &d, &e}, 600);
    struct Case {
        Peer* who;
        std::string name;
    } cases[] = {
        {&a, "Ann"}, {&b, "Ann 2"}, {&c, "ANN 3"}, {&d, longName}, {&e, longName.substr(0, 29) + " 2"},
    };
    for (const Case& k : cases) {
        for (Peer* p : {&a, &b, &c, &d, &e}) EXPECT_EQ(p->st().playerName(k.who->t->ownId()), k.name) << k.name;
    }
    std::vector<std::string> joined;
    for (const Got& g : a.got)
        if (g.type == NoticeType::PlayerJoined) joined.push_back(g.name);
    EXPECT_EQ(joined, (std::vector<std::string>{"Ann 2", "ANN 3", longName, longName.substr(0, 29) + " 2"}));
    // A name freed by its player's leaving may be taken again.
    b.t->destroyPlayer();
    run({&a, &c, &d, &e}, 100);
    Peer f = endpoint();
    join(f, a, "ann 2");
    EXPECT_EQ(a.st().playerName(f.t->ownId()), "ann 2");
}

// Names are seated as a player would read them: blanks (the no-break space
// too) trimmed and each run inside made one, a name that only begins like a
// seated one is a name of its own, and a name with a control character or
// nothing but blanks is refused.
TEST_F(SessionTransportTest, LookalikeNamesAreSeatedApartAndControlCharactersRefused) {
    Peer a = endpoint();
    ASSERT_TRUE(a.t->host("G", "Host", 8));
    struct Case {
        std::string asked;
        const char* seated;  // null: refused
    } cases[] = {
        {"Anna", "Anna"},           {"Ann", "Ann"},          {"Ann ", "Ann 2"},      {" Ann", "Ann 3"},
        {"Ann\xA0", "Ann 4"},       {"B\xA0\xA0 ob", "B ob"}, {"Ann\t", nullptr},     {"\x7FZed", nullptr},
        {" \xA0 ", nullptr},
    };
    std::vector<std::unique_ptr<Peer>> peers;
    for (const Case& c : cases) {
        peers.push_back(std::make_unique<Peer>(endpoint()));
        Peer& p = *peers.back();
        ASSERT_TRUE(p.t->startJoin(find(p, a), c.asked.c_str())) << c.asked;
        for (int i = 0; i < 200 && p.t->joinState() == plat::JoinState::Pending; ++i) run({&p, &a}, 5);
        if (!c.seated) {
            EXPECT_EQ(p.t->joinState(), plat::JoinState::Refused) << c.asked;
            continue;
        }
        ASSERT_EQ(p.t->joinState(), plat::JoinState::Joined) << c.asked;
        EXPECT_EQ(a.st().playerName(p.t->ownId()), c.seated) << c.asked;
        EXPECT_EQ(p.st().playerName(p.t->ownId()), c.seated) << "the player learns its seated name";
    }
    EXPECT_EQ(a.t->playerCount(), 7);
}

TEST_F(SessionTransportTest, LeavingPlayersAndAHostThatGoes) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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

// A datagram of `kind` from `sender` to `to`, tagged under the key the two
// share, as the sender's own service would send it: the hub hands it to `to`
// from the sender's address.
void injectFrom(plat::LoopbackHub& hub, Peer& sender, Peer& to, uint8_t kind, uint32_t instance, const void* body,
                size_t n, uint64_t counterAhead = 2) {
    plat::NetAddress toAddr, fromAddr;
    ASSERT_TRUE(plat::parseAddress(to.t->address(), toAddr));
    ASSERT_TRUE(plat::parseAddress(sender.t->address(), fromAddr));
    const uint8_t* key = sender.st().pairKeyWith(to.t->ownId());
    ASSERT_NE(key, nullptr);
    uint8_t buf[plat::wire::kMaxDatagram];
    hub.inject(toAddr.port, fromAddr, buf,
               plat::wire::build(buf, kind, instance, sender.t->ownId(), 0, sender.st().nextCounter() + counterAhead,
                                 body, n, key));
}

// The player next in line names itself host to another member while the
// host is alive, with the roster it would send on taking over, tagged under
// the key it shares with that member: the member stays with the host that
// still speaks to it. When the host then really falls silent, the member
// follows the successor once it has missed the host for the time-out too.
TEST_F(SessionTransportTest, AMemberFollowsTheSuccessorOnlyOnceItMissesTheHostItself) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
    run({&a, &b, &c}, 600);
    const plat::PlayerId host = a.t->ownId(), idb = b.t->ownId(), idc = c.t->ownId();
    Peer e = endpoint();
    const uint32_t instance = find(e, a).instance;

    plat::wire::Roster r = b.st().currentRoster();
    ASSERT_EQ(r.count, 3);
    int kept = 0;
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].id != host) r.entries[kept++] = r.entries[i];
    r.count = kept;
    r.hostId = idb;
    r.version += 100;
    uint8_t body[plat::wire::kMaxDatagram];
    const size_t n = plat::wire::writeRoster(body, r);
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
    run({&a, &b, &c}, 600);
    const plat::PlayerId host = a.t->ownId(), idb = b.t->ownId();
    Peer e = endpoint();
    const uint32_t instance = find(e, a).instance;
    plat::wire::Roster r = b.st().currentRoster();
    int kept = 0;
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].id != host) r.entries[kept++] = r.entries[i];
    r.count = kept;
    r.hostId = idb;
    r.version += 100;
    uint8_t body[plat::wire::kMaxDatagram];
    const size_t n = plat::wire::writeRoster(body, r);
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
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

// A player played by hand from a raw port: it joins with a key pair of its
// own, and only datagrams tagged under the key it shares with the host, with
// a counter not taken before, from its address and naming its id, are its.
class HandPlayed : public SessionTransportTest {
protected:
    void SetUp() override {
        SessionTransportTest::SetUp();
        ASSERT_TRUE(a.t->host("G", "Ann", 8));
        ASSERT_TRUE(plat::parseAddress(a.t->address(), host));
        raw->sendTo(host, buf, plat::wire::build(buf, plat::wire::kQuery, 0, 0, 0, 0, nullptr, 0, nullptr));
        plat::wire::Parsed reply = answer(plat::wire::kQueryReply);
        ASSERT_TRUE(tavr::loadRecord(listing, reply.body, reply.bodyLen));
        instance = reply.head.session;
        ASSERT_NE(instance, 0u);
        ASSERT_TRUE(plat::keys::makeKeyPair(mine));
        ASSERT_TRUE(plat::keys::pairKey(mine, listing.hostKey, instance, listing.salt, key));
    }
    // The next datagram of `kind` the host sends `to` (the raw port unless given).
    plat::wire::Parsed answer(uint8_t kind, plat::DatagramPort* to = nullptr) {
        plat::NetAddress from;
        size_t n = 0;
        for (int i = 0; i < 10; ++i) {
            a.read();
            while ((to ? to : raw.get())->receiveFrom(from, got, sizeof got, n)) {
                plat::wire::Parsed p;
                if (plat::wire::parse(got, n, p) && p.head.kind == kind) {
                    gotLen = n;
                    return p;
                }
            }
        }
        return plat::wire::Parsed{};
    }
    void send(uint8_t kind, uint32_t session, uint32_t from, const void* body, size_t n, const uint8_t* k,
              uint64_t c, plat::DatagramPort* port = nullptr) {
        (port ? port : raw.get())->sendTo(host, buf, plat::wire::build(buf, kind, session, from, 0, c, body, n, k));
        a.read();
    }
    // A join request of `pair` carrying the cookie the host gives `port`'s
    // address for a hello of `nonce` (none when it gives none).
    plat::wire::JoinRequest request(uint32_t nonce, const plat::keys::KeyPair& pair, plat::DatagramPort* port = nullptr) {
        plat::wire::JoinRequest req{};
        req.nonce = nonce;
        tavr::copyField(req.name, sizeof req.name, "Raw");
        std::memcpy(req.key, pair.pub, sizeof req.key);
        plat::wire::JoinHello hello{};
        hello.nonce = nonce;
        std::memcpy(hello.key, pair.pub, sizeof hello.key);
        send(plat::wire::kJoinHello, instance, 0, &hello, sizeof hello, nullptr, 0, port);
        plat::wire::JoinChallenge c{};
        plat::wire::Parsed p = answer(plat::wire::kJoinChallenge, port);
        if (tavr::loadRecord(c, p.body, p.bodyLen) && c.nonce == nonce) {
            req.epoch = c.epoch;
            std::memcpy(req.cookie, c.cookie, sizeof req.cookie);
        }
        return req;
    }
    // Joins with `pair` from `port`; the id the host gives, 0 for none. The
    // join request as sent stays in `lastJoin`.
    uint32_t joinAs(const plat::keys::KeyPair& pair, const uint8_t* k, uint32_t nonce,
                    plat::DatagramPort* port = nullptr) {
        plat::wire::JoinRequest req = request(nonce, pair, port);
        lastJoinLen = plat::wire::build(lastJoin, plat::wire::kJoinRequest, instance, 0, 0, ++counter, &req,
                                        sizeof req, k);
        (port ? port : raw.get())->sendTo(host, lastJoin, lastJoinLen);
        a.read();
        plat::wire::Parsed accept = answer(plat::wire::kJoinAccept, port);
        plat::wire::JoinAnswer seat{};
        if (!tavr::loadRecord(seat, accept.body, accept.bodyLen) || !plat::wire::authentic(got, gotLen, k)) return 0;
        return seat.id;
    }
    // A key pair and the key it shares with the host.
    void keyPair(plat::keys::KeyPair& pair, uint8_t (&k)[plat::keys::kKeyBytes]) {
        ASSERT_TRUE(plat::keys::makeKeyPair(pair));
        ASSERT_TRUE(plat::keys::pairKey(pair, listing.hostKey, instance, listing.salt, k));
    }

    Peer a = endpoint();
    std::unique_ptr<plat::DatagramPort> raw = hub->openPort();
    plat::NetAddress host;
    uint8_t buf[plat::wire::kMaxDatagram] = {}, got[plat::wire::kMaxDatagram] = {};
    size_t gotLen = 0;
    plat::wire::QueryReply listing{};
    uint32_t instance = 0;
    plat::keys::KeyPair mine;
    uint8_t key[plat::keys::kKeyBytes] = {};
    uint64_t counter = 0;
    uint8_t lastJoin[plat::wire::kMaxDatagram] = {};
    size_t lastJoinLen = 0;
};

TEST_F(HandPlayed, DataIsCreditedToTheSendingAddressAndStrangersAndForgeriesAreDropped) {
    // Data from an address outside the session is nobody's.
    send(plat::wire::kData, instance, 1, "x", 1, key, ++counter);
    EXPECT_EQ(a.count(NoticeType::Data), 0);
    EXPECT_EQ(a.st().stats().strangers, 1u);

    // A join that is not tagged under the key it names seats nobody.
    plat::keys::KeyPair other;
    ASSERT_TRUE(plat::keys::makeKeyPair(other));
    uint8_t otherKey[plat::keys::kKeyBytes];
    ASSERT_TRUE(plat::keys::pairKey(other, listing.hostKey, instance, listing.salt, otherKey));
    plat::wire::JoinRequest claim = request(4, mine);
    send(plat::wire::kJoinRequest, instance, 0, &claim, sizeof claim, otherKey, ++counter);
    EXPECT_EQ(a.count(NoticeType::PlayerJoined), 0);
    EXPECT_EQ(a.st().stats().forged, 1u);

    const uint32_t id = joinAs(mine, key, 5);
    ASSERT_NE(id, 0u) << "the accept comes tagged under the key we share";
    EXPECT_EQ(a.count(NoticeType::PlayerJoined), 1);

    uint8_t wrong[plat::keys::kKeyBytes];
    std::memcpy(wrong, key, sizeof wrong);
    wrong[0] ^= 1;
    struct Case {
        const char* what;
        uint32_t session, from;
        const uint8_t* key;
        int counterStep;  // 1: the next counter; 0: the last one again; -70: one too old to tell
        bool counts;
        uint32_t plat::SessionTransport::Stats::*stat;
    } cases[] = {
        {"the seat's own id, key and next counter", instance, id, key, 1, true, nullptr},
        {"the same counter again", instance, id, key, 0, false, &plat::SessionTransport::Stats::replayed},
        {"claims to be the host", instance, a.t->ownId(), key, 1, false, &plat::SessionTransport::Stats::strangers},
        {"claims an id nobody has", instance, id + 7, key, 1, false, &plat::SessionTransport::Stats::strangers},
        {"another session", instance + 1, id, key, 1, false, &plat::SessionTransport::Stats::strangers},
        {"a key one bit off", instance, id, wrong, 1, false, &plat::SessionTransport::Stats::forged},
        {"another player's key", instance, id, otherKey, 1, false, &plat::SessionTransport::Stats::forged},
        {"a later counter", instance, id, key, 100, true, nullptr},
        {"one passed over, within the window", instance, id, key, -50, true, nullptr},
        {"one too old to tell", instance, id, key, -70, false, &plat::SessionTransport::Stats::replayed},
    };
    for (const Case& c : cases) {
        int before = a.count(NoticeType::Data);
        plat::SessionTransport::Stats stats = a.st().stats();
        if (c.counterStep > 0) counter += uint64_t(c.counterStep);
        uint64_t use = c.counterStep < 0 ? counter + uint64_t(c.counterStep) : counter;
        send(plat::wire::kData, c.session, c.from, "x", 1, c.key, use);
        EXPECT_EQ(a.count(NoticeType::Data) - before, c.counts ? 1 : 0) << c.what;
        if (c.stat) {
            EXPECT_EQ(a.st().stats().*(c.stat), stats.*(c.stat) + 1) << c.what;
        }
    }
    EXPECT_EQ(a.dataFrom(id).size(), 3u);

    // A datagram spoiled on the way, or cut short, is dropped.
    const uint32_t forgedBefore = a.st().stats().forged;
    size_t len = plat::wire::build(buf, plat::wire::kData, instance, id, 0, ++counter, "x", 1, key);
    buf[len - 1] ^= 1;
    raw->sendTo(host, buf, len);
    raw->sendTo(host, buf, 7);
    a.read();
    EXPECT_EQ(a.count(NoticeType::Data), 3);
    EXPECT_EQ(a.st().stats().forged, forgedBefore + 1) << "its tag no longer fits";
    EXPECT_EQ(a.st().stats().malformed, 1u);
    plat::wire::RosterHead bogus{};
    bogus.count = 200;
    send(plat::wire::kRoster, instance, id, &bogus, sizeof bogus, key, ++counter);
    EXPECT_EQ(a.st().stats().malformed, 2u) << "a member sends the host no roster";
}

// Anyone can send a join from a player's address; only the player itself,
// which holds the seat's key, may take the seat again. Anyone else waits
// until the seat has been silent for the time-out.
TEST_F(HandPlayed, AJoinFromASeatedAddressTakesTheSeatOnlyWithItsKey) {
    const uint32_t id = joinAs(mine, key, 5);
    ASSERT_NE(id, 0u);
    plat::keys::KeyPair spoof;
    ASSERT_TRUE(plat::keys::makeKeyPair(spoof));
    uint8_t spoofKey[plat::keys::kKeyBytes];
    ASSERT_TRUE(plat::keys::pairKey(spoof, listing.hostKey, instance, listing.salt, spoofKey));
    for (int i = 0; i < 5; ++i) {
        plat::wire::JoinRequest req = request(uint32_t(99 + i), spoof);
        send(plat::wire::kJoinRequest, instance, 0, &req, sizeof req, spoofKey, ++counter);
        send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);
        run({&a}, options.dropAfterMs / 4);
    }
    EXPECT_EQ(a.st().stats().seatsKept, 5u);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft), 0) << "the seat stays";
    EXPECT_EQ(a.count(NoticeType::PlayerJoined), 1);
    send(plat::wire::kData, instance, id, "mine", 4, key, ++counter);
    EXPECT_EQ(a.dataFrom(id), (std::vector<std::string>{"mine"})) << "and its player is still heard";

    // Its own client starting again (a new nonce, the same key) is seated anew.
    const uint32_t again = joinAs(mine, key, 6);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, id);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 1);

    // Once the seat has been silent for the time-out, a join with another
    // key may have it.
    run({&a}, options.dropAfterMs - 100);
    EXPECT_EQ(a.t->playerCount(), 2);
    // (the host drops the silent seat by itself at the time-out)
    run({&a}, 200);
    EXPECT_EQ(a.t->playerCount(), 1);
    EXPECT_NE(joinAs(spoof, spoofKey, 100), 0u);
    EXPECT_EQ(a.t->playerCount(), 2);
}

// A join seen on the way and sent again after its player left (or was
// dropped as silent) seats nobody, however often it comes: while its cookie
// holds, the host knows its counter; after, the cookie is too old. The
// player's own client joining again, with a counter it has not used, is
// seated.
TEST_F(HandPlayed, AJoinSentAgainAfterItsPlayerLeftSeatsNobody) {
    for (bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "the player left" : "the seat was dropped silent");
        const uint32_t id = joinAs(mine, key, leaves ? 5 : 6);
        ASSERT_NE(id, 0u);
        std::vector<uint8_t> captured(lastJoin, lastJoin + lastJoinLen);
        if (leaves) send(plat::wire::kLeave, instance, id, nullptr, 0, key, ++counter);
        else run({&a}, options.dropAfterMs + 100);
        EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 1);
        for (int i = 0; i < 4; ++i) {
            const plat::SessionTransport::Stats before = a.st().stats();
            raw->sendTo(host, captured.data(), captured.size());
            a.read();
            const plat::SessionTransport::Stats& after = a.st().stats();
            EXPECT_EQ(after.replayed - before.replayed + after.cookiesRefused - before.cookiesRefused, 1u) << i;
            if (i == 0 && leaves) {
                EXPECT_EQ(after.replayed, before.replayed + 1) << "its cookie still holds";
            }
            if (i == 3) {
                EXPECT_EQ(after.cookiesRefused, before.cookiesRefused + 1) << "its cookie is too old";
            }
            EXPECT_EQ(a.t->playerCount(), 1) << "no ghost seat, " << i;
            run({&a}, 3000);
        }
    }
    EXPECT_EQ(a.count(NoticeType::PlayerJoined), 2);
    EXPECT_NE(joinAs(mine, key, 7), 0u) << "the client itself comes back";
    EXPECT_EQ(a.t->playerCount(), 2);
}

// A join costs the host the making of a key only once per key (a joiner
// asks again every retry), and at most so many a second; a join from an
// address that then says nothing (a forged one) draws its accept alone,
// not a roster every keep-alive until the time-out.
TEST_F(HandPlayed, AJoinDrawsLittleWorkAndLittleAnswer) {
    const uint32_t id = joinAs(mine, key, 5);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(a.st().stats().joinKeysMade, 1u);
    plat::wire::JoinRequest req = request(5, mine);
    for (int i = 0; i < 20; ++i) send(plat::wire::kJoinRequest, instance, 0, &req, sizeof req, key, ++counter);
    EXPECT_EQ(a.st().stats().joinKeysMade, 1u) << "the same key again";
    plat::NetAddress from;
    size_t n = 0;
    while (raw->receiveFrom(from, got, sizeof got, n)) {
    }
    int answers = 0;
    size_t bytes = 0;
    for (uint32_t t = 0; t < options.dropAfterMs + 1000; t += 50) {
        run({&a}, 50);
        while (raw->receiveFrom(from, got, sizeof got, n)) ++answers, bytes += n;
    }
    EXPECT_EQ(answers, 0) << bytes << " bytes";
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), 1) << "the silent seat goes at the time-out";

    // Joins with new keys, many at once from one address: the budget of
    // key work (a second's worth at once) goes to them; past it one join of
    // the address waits, each later one taking its place, and is served
    // once the budget has grown again.
    run({&a}, 1000);
    const uint32_t made = a.st().stats().joinKeysMade;
    for (int i = 0; i < 100; ++i) {
        plat::keys::KeyPair other;
        uint8_t otherKey[plat::keys::kKeyBytes];
        ASSERT_TRUE(plat::keys::makeKeyPair(other));
        ASSERT_TRUE(plat::keys::pairKey(other, listing.hostKey, instance, listing.salt, otherKey));
        plat::wire::JoinRequest r = request(uint32_t(10 + i), other);
        send(plat::wire::kJoinRequest, instance, 0, &r, sizeof r, otherKey, 1);
    }
    EXPECT_EQ(a.st().stats().joinKeysMade - made, 64u);
    EXPECT_EQ(a.st().stats().joinsThrottled, 35u) << "one waits; the others took its place in turn";
    run({&a}, 20);
    EXPECT_EQ(a.st().stats().joinKeysMade - made, 65u) << "the last waiting one, once the budget grew";
}

// A seat not heard from since its join gets its accept and nothing else:
// neither data the host sends everyone (or it alone) nor a roster, nor
// resends. Once it speaks, the roster comes, then what waited for it in the
// order it was sent (the last of it in a slot an acknowledged send freed).
TEST_F(HandPlayed, ASeatNotHeardFromSinceItsJoinGetsItsAcceptAlone) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    const uint32_t id = joinAs(mine, key, 5);
    ASSERT_NE(id, 0u);
    plat::NetAddress from;
    size_t n = 0;
    int answers = 0;
    auto listen = [&](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 50) {
            run({&a, &b}, 50);
            while (raw->receiveFrom(from, got, sizeof got, n)) ++answers;
        }
    };
    ASSERT_EQ(a.t->send(plat::kAllPlayers, "to all", 6, true), plat::SendResult::Ok);
    ASSERT_EQ(a.t->send(plat::kAllPlayers, "quick", 5, false), plat::SendResult::Ok);
    ASSERT_EQ(a.t->send(id, "to it", 5, true), plat::SendResult::Ok);
    listen(options.dropAfterMs / 3);
    ASSERT_EQ(a.t->send(id, "and last", 8, true), plat::SendResult::Ok);
    listen(options.dropAfterMs / 3);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(a.st().stats().resent, 0u) << "nothing is sent it again either";
    EXPECT_EQ(b.dataFrom(a.t->ownId()), (std::vector<std::string>{"to all", "quick"})) << "the others get theirs";

    send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);
    std::vector<std::string> heard;  // "roster", or the data, each the first time
    for (int i = 0; i < 4; ++i) {
        run({&a, &b}, 50);
        while (raw->receiveFrom(from, got, sizeof got, n)) {
            plat::wire::Parsed p;
            if (!plat::wire::parse(got, n, p)) continue;
            std::string what;
            if (p.head.kind == plat::wire::kRoster) what = "roster";
            else if (p.head.kind == plat::wire::kGData) what.assign(reinterpret_cast<const char*>(p.body), p.bodyLen);
            else continue;
            if (std::find(heard.begin(), heard.end(), what) == heard.end()) heard.push_back(what);
        }
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"roster", "to all", "to it", "and last"}));
}

// A join from an address that never received the host's challenge (a
// forged one), or naming another key than the hello its cookie answered,
// costs the host one tag and no key work; joins by the thousand from 256
// ports of one address, each with the cookie for its key, cost it the key
// work of one join: one join of an address waits for it, the latest. A
// joiner at another address gets in, in the flood's second, at its first
// request.
TEST_F(HandPlayed, AJoinFloodFromManyPortsOrForgedAddressesLeavesOthersTheirJoin) {
    plat::wire::JoinRequest forged{};
    tavr::copyField(forged.name, sizeof forged.name, "Forged");
    enum Cookie { kGuessed, kForAnotherKey, kForItsKey };
    struct Case {
        const char* what;
        Cookie cookie;
        uint32_t keysMade;   // the host's key work for the flood
    } cases[] = {
        {"256 forged addresses, each a cookie of its own guessing", kGuessed, 0},
        {"256 ports of 127.0.0.2, each a cookie for another key", kForAnotherKey, 0},
        {"256 ports of 127.0.0.2, each the cookie for its key", kForItsKey, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run({&a}, 1000);
        const plat::SessionTransport::Stats before = a.st().stats();
        std::vector<std::unique_ptr<plat::DatagramPort>> ports;
        std::vector<plat::wire::JoinRequest> joins(256, forged);
        for (int i = 0; i < 256; ++i) {
            plat::wire::JoinRequest& r = joins[size_t(i)];
            if (c.cookie == kGuessed) {
                plat::keys::randomBytes(r.cookie, sizeof r.cookie);
                plat::keys::randomBytes(r.key, sizeof r.key);
                r.epoch = 1;
                continue;
            }
            ports.push_back(hub->openPort(0, 0x7F000002));
            ASSERT_TRUE(ports.back());
            plat::keys::KeyPair any;
            ASSERT_TRUE(plat::keys::makeKeyPair(any));
            r = request(uint32_t(i), any, ports.back().get());
            ASSERT_NE(r.epoch, 0u) << "a real address gets its cookie";
            if (c.cookie == kForAnotherKey) plat::keys::randomBytes(r.key, sizeof r.key);
        }
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < 256; ++i) {
                uint8_t k[plat::keys::kKeyBytes];
                plat::keys::randomBytes(k, sizeof k);
                const size_t n = plat::wire::build(buf, plat::wire::kJoinRequest, instance, 0, 0, 1,
                                                   &joins[size_t(i)], sizeof joins[size_t(i)], k);
                const plat::NetAddress from = c.cookie == kGuessed ? plat::NetAddress{0x7F010000u + uint32_t(i), 4000}
                                                                   : ports[size_t(i)]->local();
                hub->inject(host.port, from, buf, n);
            }
        a.read();
        const plat::SessionTransport::Stats& after = a.st().stats();
        EXPECT_EQ(after.joinKeysMade - before.joinKeysMade, c.keysMade);
        EXPECT_EQ(after.cookiesRefused - before.cookiesRefused, c.cookie == kForItsKey ? 0u : 1024u);
        EXPECT_EQ(after.joinsThrottled - before.joinsThrottled, c.cookie == kForItsKey ? 1023u : 0u);
        Peer b = endpoint();
        ASSERT_TRUE(b.t->startJoin(find(b, a), "Bob"));
        for (int i = 0; i < 8 && b.t->joinState() == plat::JoinState::Pending; ++i) run({&a, &b}, 5);
        EXPECT_EQ(b.t->joinState(), plat::JoinState::Joined) << "in the flood's second, at the first request";
        b.t->destroyPlayer();
        a.read();
    }
}

// A crowd of addresses, each asking a cookie for every join (a key of its
// own, a forged tag), spends the host's whole budget of key work, and has
// done so for five seconds (every address served) when joiners come, one
// every 270 ms, each from an address of its own: each is served next and is
// in at once, while the crowd's key work stays within the budget (a
// second's worth at once, then 64 a second).
TEST_F(HandPlayed, ACrowdOfAddressesLeavesANewJoinerItsTurnAtOnce) {
    struct Case {
        int addresses;
        int perStep;  // joins every 10 ms, from the addresses in turn
    } cases[] = {{64, 50}, {255, 10}};
    constexpr int kJoiners = 5, kFirstJoinerStep = 500, kJoinerSteps = 27;
    uint32_t joinerIp = 0x7F000201;  // 127.0.2.1 and up, a new one each joiner
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.addresses) + " addresses, " + std::to_string(c.perStep * 100) +
                     " joins a second");
        run({&a}, 1000);
        std::vector<std::unique_ptr<plat::DatagramPort>> crowd;
        for (int i = 0; i < c.addresses; ++i) {
            crowd.push_back(hub->openPort(0, 0x7F000101u + uint32_t(i)));  // 127.0.1.1 and up
            ASSERT_TRUE(crowd.back());
        }
        const uint32_t madeBefore = a.st().stats().joinKeysMade;
        const uint64_t floodFrom = clock().ms();
        uint32_t sent = 0, next = 0, nonce = 1000;
        std::vector<Peer> joiners(kJoiners);
        std::vector<uint64_t> joinFrom(kJoiners, 0), joinedAfter(kJoiners, 0);
        int started = 0, joined = 0;
        for (int step = 0; step < kFirstJoinerStep + kJoinerSteps * kJoiners + 100 && joined < kJoiners; ++step) {
            // Hellos, one a join, each naming a new key...
            std::vector<plat::wire::JoinRequest> asked(crowd.size());
            std::vector<bool> asking(crowd.size(), false);
            for (int j = 0; j < c.perStep; ++j, ++next) {
                const size_t at = next % crowd.size();
                plat::wire::JoinHello hello{};
                hello.nonce = ++nonce;
                plat::keys::randomBytes(hello.key, sizeof hello.key);
                asked[at].nonce = hello.nonce;
                std::memcpy(asked[at].key, hello.key, sizeof hello.key);
                asking[at] = true;
                crowd[at]->sendTo(host, buf, plat::wire::build(buf, plat::wire::kJoinHello, instance, 0, 0, 0, &hello,
                                                               sizeof hello, nullptr));
            }
            a.read();
            // ...and the join each cookie came for, tagged under no key at all.
            for (size_t at = 0; at < crowd.size(); ++at) {
                plat::NetAddress from;
                size_t n = 0;
                while (crowd[at]->receiveFrom(from, got, sizeof got, n)) {
                    plat::wire::Parsed p;
                    plat::wire::JoinChallenge ch;
                    if (!asking[at] || !plat::wire::parse(got, n, p) || p.head.kind != plat::wire::kJoinChallenge ||
                        !tavr::loadRecord(ch, p.body, p.bodyLen) || ch.nonce != asked[at].nonce)
                        continue;
                    plat::wire::JoinRequest r = asked[at];
                    tavr::copyField(r.name, sizeof r.name, "Crowd");
                    r.epoch = ch.epoch;
                    std::memcpy(r.cookie, ch.cookie, sizeof r.cookie);
                    uint8_t k[plat::keys::kKeyBytes];
                    plat::keys::randomBytes(k, sizeof k);
                    crowd[at]->sendTo(host, buf,
                                      plat::wire::build(buf, plat::wire::kJoinRequest, instance, 0, 0, 1, &r, sizeof r, k));
                    ++sent;
                }
            }
            if (started < kJoiners && step == kFirstJoinerStep + kJoinerSteps * started) {
                Peer& b = joiners[size_t(started)];
                b.t = std::make_unique<plat::SessionTransport>(hub->openPort(0, joinerIp++), options);
                ASSERT_TRUE(b.t->startJoin(find(b, a), ("Bob " + std::to_string(started)).c_str()));
                joinFrom[size_t(started++)] = clock().ms();
            }
            std::vector<Peer*> peers{&a};
            for (int k = 0; k < started; ++k) peers.push_back(&joiners[size_t(k)]);
            run(peers, 10, 5);
            for (int k = 0; k < started; ++k)
                if (!joinedAfter[size_t(k)] && joiners[size_t(k)].t->joinState() == plat::JoinState::Joined) {
                    joinedAfter[size_t(k)] = clock().ms() - joinFrom[size_t(k)];
                    ++joined;
                }
        }
        EXPECT_GT(sent, uint32_t(c.perStep) * kFirstJoinerStep) << "every join had its cookie";
        for (int k = 0; k < kJoiners; ++k) {
            EXPECT_NE(joinedAfter[size_t(k)], 0u) << "joiner " << k << " is kept out";
            EXPECT_LE(joinedAfter[size_t(k)], 100u) << "joiner " << k << " waits for its turn";
        }
        const uint32_t made = a.st().stats().joinKeysMade - madeBefore;
        EXPECT_LE(made, 64u + 64u * uint32_t(clock().ms() - floodFrom) / 1000u) << "the budget holds";
        EXPECT_GE(made, 64u * 5) << "the crowd did spend it";
        for (Peer& b : joiners)
            if (b.t) b.t->destroyPlayer();
        run({&a}, 100);
    }
}

// Seat-and-leave cycles at every bound (16 addresses, 4 new keys a second
// each: the 64 the host makes in all) for three cookie lives fill the
// recent joins with as many as they can ever hold; every join of them is
// seated, and every one of the cookie's life before it (the last 8 s) sent
// again each second seats nobody: refused as a replay while its cookie
// holds, for its cookie after; the oldest are refused for their cookie, and
// a joiner after them all gets in at its first request.
TEST_F(HandPlayed, ChurnAtTheBoundsFillsTheReplayTableYetLetsNoReplayInAndNoJoinerOut) {
    std::vector<std::unique_ptr<plat::DatagramPort>> ports;
    for (uint32_t i = 0; i < 16; ++i) {
        ports.push_back(hub->openPort(0, 0x7F000010 + i));
        ASSERT_TRUE(ports.back());
    }
    std::vector<std::vector<uint8_t>> first;
    std::deque<std::vector<std::vector<uint8_t>>> lastSeconds;  // the joins of the last 8 s, a second each
    int seated = 0;
    uint32_t replaysRefused = 0;
    run({&a}, 1000);
    for (int second = 0; second < 3 * 8; ++second) {
        std::vector<std::vector<uint8_t>> now;
        for (int i = 0; i < 64; ++i) {
            plat::keys::KeyPair pair;
            uint8_t k[plat::keys::kKeyBytes];
            keyPair(pair, k);
            plat::DatagramPort* port = ports[size_t(i % 16)].get();
            const uint32_t id = joinAs(pair, k, uint32_t(second * 64 + i + 1), port);
            ASSERT_NE(id, 0u) << "second " << second << ", join " << i;
            ++seated;
            now.emplace_back(lastJoin, lastJoin + lastJoinLen);
            send(plat::wire::kLeave, instance, id, nullptr, 0, k, ++counter, port);
        }
        // The joins of the last seconds, sent again from where they came.
        for (size_t ago = 0; ago < lastSeconds.size(); ++ago) {
            const auto& joins = lastSeconds[ago];
            for (size_t j = 0; j < joins.size(); ++j) {
                const plat::SessionTransport::Stats before = a.st().stats();
                ports[j % 16]->sendTo(host, joins[j].data(), joins[j].size());
                a.read();
                const plat::SessionTransport::Stats& after = a.st().stats();
                ASSERT_EQ(a.t->playerCount(), 1) << "second " << second << ", join " << j << " of " << ago + 1
                                                 << " s before, seated again";
                ASSERT_EQ(after.replayed + after.cookiesRefused, before.replayed + before.cookiesRefused + 1);
                replaysRefused += after.replayed - before.replayed;
            }
        }
        if (second == 0) first = now;
        lastSeconds.push_front(std::move(now));
        if (lastSeconds.size() > 8) lastSeconds.pop_back();
        run({&a}, 1000);
    }
    EXPECT_EQ(a.t->playerCount(), 1);
    EXPECT_EQ(a.count(NoticeType::PlayerJoined), seated);
    EXPECT_EQ(a.st().stats().joinsThrottled, 0u) << "the bounds let nothing in that the table cannot hold";
    EXPECT_GT(replaysRefused, 64u * 16) << "replays reached the table, not the cookie check alone";
    const uint32_t tooOld = a.st().stats().cookiesRefused;
    for (size_t j = 0; j < first.size(); ++j) ports[j % 16]->sendTo(host, first[j].data(), first[j].size());
    a.read();
    EXPECT_EQ(a.st().stats().cookiesRefused, tooOld + uint32_t(first.size()));
    EXPECT_EQ(a.t->playerCount(), 1);
    Peer b = endpoint();
    ASSERT_TRUE(b.t->startJoin(find(b, a), "Bob"));
    for (int i = 0; i < 8 && b.t->joinState() == plat::JoinState::Pending; ++i) run({&a, &b}, 5);
    EXPECT_EQ(b.t->joinState(), plat::JoinState::Joined);
}

// Seats that never speak after their join, however many come, never crowd
// out what the host sends a player in the game: when every slot for
// unconfirmed sends is taken, the unheard seat holding the most goes.
TEST_F(HandPlayed, UnheardSeatsNeverPushAPlayersGuaranteedSendsOut) {
    Peer b = endpoint();
    join(b, a, "Bob");
    run({&a, &b}, 100);
    std::vector<std::unique_ptr<plat::DatagramPort>> ports;
    for (int i = 0; i < 6; ++i) {
        ports.push_back(hub->openPort(0, 0x7F000003 + uint32_t(i)));
        plat::keys::KeyPair pair;
        uint8_t k[plat::keys::kKeyBytes];
        keyPair(pair, k);
        ASSERT_NE(joinAs(pair, k, uint32_t(50 + i), ports.back().get()), 0u);
    }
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
    for (int i = 0; i < 6; ++i) {
        ports.push_back(hub->openPort(0, 0x7F000003 + uint32_t(i)));
        plat::keys::KeyPair pair;
        uint8_t k[plat::keys::kKeyBytes];
        keyPair(pair, k);
        const uint32_t id = joinAs(pair, k, uint32_t(50 + i), ports.back().get());
        ASSERT_NE(id, 0u);
        send(plat::wire::kKeepAlive, instance, id, nullptr, 0, k, ++counter, ports.back().get());  // heard
    }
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

// A member that takes over as host hands out cookies under a secret of its
// own, drawn from the generator: a cookie anyone could make (the tag under
// a secret of zeros) seats nobody and costs the new host no key work, and a
// joiner gets in through the new host's own challenge.
TEST_F(SessionTransportTest, ANewHostsCookiesComeFromASecretOfItsOwn) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    join(c, a, "Cy");
    run({&a, &b, &c}, 200);
    a.t->destroyPlayer();
    run({&b, &c}, 200);
    ASSERT_TRUE(b.t->isHost());
    Peer probe = endpoint();
    const plat::SessionInfo info = find(probe, b);
    ASSERT_NE(info.instance, 0u);
    auto port = hub->openPort();
    plat::NetAddress to;
    ASSERT_TRUE(plat::parseAddress(b.t->address(), to));
    plat::keys::KeyPair pair;
    uint8_t k[plat::keys::kKeyBytes];
    ASSERT_TRUE(plat::keys::makeKeyPair(pair));
    ASSERT_TRUE(plat::keys::pairKey(pair, info.hostKey, info.instance, info.salt, k));
    const plat::SessionTransport::Stats before = b.st().stats();
    plat::wire::JoinRequest req{};
    req.nonce = 9;
    tavr::copyField(req.name, sizeof req.name, "Zero");
    std::memcpy(req.key, pair.pub, sizeof req.key);
    req.epoch = uint32_t(clock().ms() / 4000) + 1;
    uint8_t in[18] = {}, zero[plat::keys::kKeyBytes] = {};
    const plat::NetAddress from = port->local();
    tavr::putU32(in, info.instance);
    tavr::putU32(in + 4, from.ip);
    tavr::putU16(in + 8, from.port);
    tavr::putU32(in + 10, req.nonce);
    tavr::putU32(in + 14, req.epoch);
    plat::keys::tag(in, sizeof in, zero, req.cookie);
    uint8_t d[plat::wire::kMaxDatagram];
    port->sendTo(to, d, plat::wire::build(d, plat::wire::kJoinRequest, info.instance, 0, 0, 1, &req, sizeof req, k));
    b.read();
    c.read();
    EXPECT_EQ(b.st().stats().cookiesRefused, before.cookiesRefused + 1);
    EXPECT_EQ(b.st().stats().joinKeysMade, before.joinKeysMade);
    EXPECT_EQ(b.t->playerCount(), 2);
    join(probe, b, "Dee");
    EXPECT_EQ(b.t->playerCount(), 3);
}

// The session's values come from the cryptographic generator: two sessions
// on hubs of the same seed (whose old generator made the same instance and
// secret twice) share no key, and every pair of players has its own.
TEST_F(SessionTransportTest, NoTwoSessionsAndNoTwoPairsShareAKey) {
    std::vector<std::vector<uint8_t>> keysSeen;
    std::vector<uint32_t> instances;
    for (int session = 0; session < 2; ++session) {
        hub = std::make_unique<plat::LoopbackHub>(7);
        clock().set(0);
        Peer a = endpoint(), b = endpoint(), c = endpoint();
        ASSERT_TRUE(a.t->host("G", "Ann", 8));
        instances.push_back(find(b, a).instance);
        join(b, a, "Bob");
        join(c, a, "Cy");
        run({&a, &b, &c}, 100);
        const plat::PlayerId ida = a.t->ownId(), idb = b.t->ownId(), idc = c.t->ownId();
        // Both ends of a pair hold the same key.
        for (auto [p, q, idq, idp] : {std::tuple{&a, &b, idb, ida}, std::tuple{&a, &c, idc, ida},
                                      std::tuple{&b, &c, idc, idb}}) {
            const uint8_t* k = p->st().pairKeyWith(idq);
            const uint8_t* back = q->st().pairKeyWith(idp);
            ASSERT_TRUE(k && back);
            EXPECT_EQ(std::memcmp(k, back, plat::keys::kKeyBytes), 0);
            keysSeen.emplace_back(k, k + plat::keys::kKeyBytes);
        }
    }
    for (size_t i = 0; i < keysSeen.size(); ++i)
        for (size_t j = i + 1; j < keysSeen.size(); ++j) EXPECT_NE(keysSeen[i], keysSeen[j]) << i << " " << j;
    EXPECT_NE(instances[0], instances[1]);
    // The same two key pairs and the same salt in two sessions still give
    // two keys: the session's instance is part of every pair's key.
    plat::keys::KeyPair p, q;
    ASSERT_TRUE(plat::keys::makeKeyPair(p));
    ASSERT_TRUE(plat::keys::makeKeyPair(q));
    uint8_t salt[plat::keys::kSaltBytes] = {1, 2, 3};
    uint8_t k1[plat::keys::kKeyBytes], k2[plat::keys::kKeyBytes], back[plat::keys::kKeyBytes];
    ASSERT_TRUE(plat::keys::pairKey(p, q.pub, 0x1234, salt, k1));
    ASSERT_TRUE(plat::keys::pairKey(q, p.pub, 0x1234, salt, back));
    ASSERT_TRUE(plat::keys::pairKey(p, q.pub, 0x1235, salt, k2));
    EXPECT_EQ(std::memcmp(k1, back, sizeof k1), 0);
    EXPECT_NE(std::memcmp(k1, k2, sizeof k1), 0);
    salt[0] ^= 1;
    ASSERT_TRUE(plat::keys::pairKey(p, q.pub, 0x1234, salt, k2));
    EXPECT_NE(std::memcmp(k1, k2, sizeof k1), 0) << "nor the salt";
}

TEST_F(SessionTransportTest, GuaranteedSendsArriveOnceThroughLossAndRepeats) {
    hub->setFaults({40, 20, 30, 10, 30});
    Peer a = endpoint(), b = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    join(b, a, "Bob");
    plat::PlayerId ida = a.t->ownId();
    for (int i = 0; i < 60; ++i) {
        std::string m = "m" + std::to_string(i);
        ASSERT_EQ(a.t->send(b.t->ownId(), m.data(), m.size(), true), plat::SendResult::Ok);
        run({&a, &b}, 5);
    }
    run({&a, &b}, 6000);
    std::vector<std::string> got = b.dataFrom(ida);
    std::sort(got.begin(), got.end());
    std::vector<std::string> want;
    for (int i = 0; i < 60; ++i) want.push_back("m" + std::to_string(i));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_GT(b.st().stats().duplicates + a.st().stats().resent, 0u);
    EXPECT_GT(hub->stats().dropped, 0u);
    EXPECT_GT(hub->stats().corrupted, 0u);
}

TEST_F(SessionTransportTest, NothingIsSentOutsideTheLoopbackNet) {
    Peer a = endpoint();
    uint32_t before = hub->stats().sent;
    a.t->startList({"10.1.2.3:5000", "127.0.0.1:20999", "not an address"});
    EXPECT_EQ(hub->stats().sent, before + 1);
    EXPECT_EQ(a.st().stats().refused, 1u);
    plat::SessionInfo far;
    far.address = "192.168.1.5:31730";
    far.instance = 1;
    EXPECT_FALSE(a.t->startJoin(far, "Ann"));

    std::string error;
    EXPECT_EQ(plat::createUdpTransport("192.168.1.5", plat::TransportOptions{}, &error), nullptr);
    EXPECT_NE(error.find("outside"), std::string::npos);
    EXPECT_EQ(plat::createUdpTransport("0.0.0.0", plat::TransportOptions{}, &error), nullptr)
        << "every interface is more than this machine";
}

TEST_F(SessionTransportTest, AHubRunRepeatsExactly) {
    // Every even message is guaranteed; the hub drops, repeats and spoils
    // by its seed.
    std::vector<int> arrived;
    auto trace = [&](uint32_t seed) {
        hub = std::make_unique<plat::LoopbackHub>(seed, plat::HubFaults{25, 15, 25, 5, 20});
        clock().set(0);
        Peer a = endpoint(), b = endpoint();
        a.t->host("G", "Ann", 8);
        join(b, a, "Bob");
        for (int i = 0; i < 20; ++i) {
            a.t->send(plat::kAllPlayers, &i, sizeof i, i % 2 == 0);
            run({&a, &b}, 10);
        }
        run({&a, &b}, 3000);  // time for the resends
        std::string out;
        arrived.clear();
        for (const Got& g : b.got) {
            out += std::to_string(int(g.type)) + ":" + g.data + ";";
            if (g.type == NoticeType::Data && g.data.size() == 4)
                arrived.push_back(tavr::getI32(reinterpret_cast<const uint8_t*>(g.data.data())));
        }
        const plat::HubStats& s = hub->stats();
        EXPECT_GT(s.dropped, 0u) << "seed " << seed << ": the faults took place";
        return out + std::to_string(s.sent) + "/" + std::to_string(s.dropped) + "/" + std::to_string(s.delivered);
    };
    std::string first = trace(99);
    // The run delivered what it had to: each guaranteed message once.
    for (int i = 0; i < 20; i += 2) EXPECT_EQ(std::count(arrived.begin(), arrived.end(), i), 1) << "message " << i;
    EXPECT_EQ(trace(99), first) << "the same seed, the same run";
    EXPECT_NE(trace(98), first) << "another seed, other faults";
}

TEST(UdpTransport, TwoEndpointsOnThisMachine) {
    std::string error;
    auto a = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error);
    auto b = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error);
    ASSERT_TRUE(a && b) << error;
    ASSERT_TRUE(a->host("Udp", "Ann", 2));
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
    ASSERT_TRUE(pumpUntil([&] { return b->joinState() != plat::JoinState::Pending; }));
    ASSERT_EQ(b->joinState(), plat::JoinState::Joined);

    ASSERT_EQ(b->send(a->ownId(), "ping", 4, true), plat::SendResult::Ok);
    plat::TransportNotice n;
    bool joined = false, data = false;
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
        EXPECT_EQ(why.empty(), c.percent >= 0) << c.text;
        std::string error;
        EXPECT_EQ(plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error) != nullptr, c.percent >= 0)
            << c.text << ": " << error;
    }
    unsetenv("THN3_NET_LOSS");
    // A fifth of 1,000 datagrams never reach the other port. They go in
    // batches that fit its buffer, each read before the next goes (the
    // loopback delivers within the send).
    std::string error;
    auto from = plat::openUdpPort({plat::kLoopbackIp, 0}, &error, 20);
    auto to = plat::openUdpPort({plat::kLoopbackIp, 0}, &error);
    ASSERT_TRUE(from && to) << error;
    std::vector<bool> seen(1000, false);
    auto drain = [&] {
        plat::NetAddress sender;
        int got = 0;
        size_t n = 0;
        while (to->receiveFrom(sender, &got, sizeof got, n))
            if (n == sizeof got && got >= 0 && got < 1000) seen[size_t(got)] = true;
    };
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(from->sendTo(to->local(), &i, sizeof i), plat::SendResult::Ok);
        if (i % 50 == 49) drain();
    }
    // Which ones go: the port's generator, seeded by its port number.
    std::minstd_rand draw(from->local().port);
    std::vector<bool> sent(1000, false);
    for (int i = 0; i < 1000; ++i) sent[size_t(i)] = draw() % 100u >= 20u;
    const auto until = std::chrono::steady_clock::now() + testenv::hangGuard(std::chrono::milliseconds(5000));
    for (drain(); seen != sent && std::chrono::steady_clock::now() < until; drain())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(seen == sent) << "exactly the datagrams not dropped arrive";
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
    auto first = plat::createTransport(method, true, &error);
    auto second = plat::createTransport(method, true, &error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_NE(first->address(), second->address());
    for (auto* t : {first.get(), second.get()})
        EXPECT_NE(std::find(known.begin(), known.end(), t->address()), known.end()) << t->address();
    EXPECT_EQ(plat::createTransport("carrier pigeon", false, &error), nullptr);

    setenv("THN3_NET_HOSTS", "127.0.0.1:5000, 127.0.0.2:6000", 1);
    EXPECT_EQ(plat::knownSessionAddresses(), (std::vector<std::string>{"127.0.0.1:5000", "127.0.0.2:6000"}));
    unsetenv("THN3_NET_HOSTS");
}

}  // namespace
