// The session service: hosting, listing, joining and sending over the
// loopback hub on the virtual clock; what a seated player's datagrams must
// carry to be heard; repeats through loss.
#include "tests/engine/platform/session_test_fixture.h"

namespace {

using namespace sessiontest;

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
    ASSERT_EQ(c.t->answered().size(), 1u) << "yet it answered";
    EXPECT_EQ(c.t->answered()[0].players, 2);
    ASSERT_TRUE(c.t->startJoin(info, "Cy"));
    run({&a, &b, &c}, options.joinTimeoutMs - 100);
    EXPECT_EQ(c.t->joinState(), plat::JoinState::Pending) << "a join told \"full\" asks again";
    run({&a, &b, &c}, 200);
    EXPECT_EQ(c.t->joinState(), plat::JoinState::Full) << "full all through its wait";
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

// A join whose wait is up says what the host did: nothing at all, or
// answered its hellos but never got to the join (busy with other joins).
// (A host that answers "full" all through the wait: above.)
TEST_F(SessionTransportTest, AJoinThatTimesOutSaysWhatTheHostDid) {
    Peer a = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("G", "Ann", 8));
    plat::SessionInfo info = find(c, a);
    auto fake = hub->openPort();  // stands in for the host
    info.address = plat::formatAddress(fake->local());
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "hellos answered" : "nothing answered");
        Peer d = endpoint();
        ASSERT_TRUE(d.t->startJoin(info, "Dee"));
        for (uint32_t t = 0; t < options.joinTimeoutMs + 100; t += 50) {
            plat::NetAddress from;
            uint8_t got[plat::wire::kMaxDatagram], out[plat::wire::kMaxDatagram];
            size_t n = 0;
            while (fake->receiveFrom(from, got, sizeof got, n)) {
                plat::wire::Parsed p;
                plat::wire::JoinHello hello;
                if (!answers || !plat::wire::parse(got, n, p) || p.head.kind != plat::wire::kJoinHello ||
                    !tavr::loadRecord(hello, p.body, p.bodyLen))
                    continue;
                plat::wire::JoinChallenge ch{};
                ch.nonce = hello.nonce;
                ch.epoch = 1;
                fake->sendTo(from, out,
                             plat::wire::build(out, plat::wire::kJoinChallenge, info.instance, 0, 0, 0, &ch, sizeof ch,
                                               nullptr));
            }
            run({&d}, 50);
        }
        EXPECT_EQ(d.t->joinState(), answers ? plat::JoinState::Busy : plat::JoinState::Failed);
    }
}

// A listing asks a session that answered "full" again while it runs: a
// seat that frees during the search shows, and the session is listed (the
// launcher's join by address takes it from there).
TEST_F(SessionTransportTest, AListingAsksAFullSessionAgainSoASeatThatFreesShows) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_TRUE(a.t->host("Two", "Ann", 2));
    join(b, a, "Bob");
    c.t->startList({a.t->address()});
    run({&a, &b, &c}, 100);
    ASSERT_EQ(c.t->answered().size(), 1u);
    ASSERT_TRUE(c.t->listed().empty()) << "full";
    b.t->destroyPlayer();
    run({&a, &c}, 2 * options.retryMs + 50);
    ASSERT_EQ(c.t->listed().size(), 1u) << "the seat that freed shows within a retry or two";
    EXPECT_EQ(c.t->listed()[0].players, 1);
}

// A joiner told "full" asks again, as its listing does: it is seated within
// a retry or two of a seat freeing, whether its player leaves or goes
// quiet.
TEST_F(SessionTransportTest, AJoinerToldFullIsSeatedAsSoonAsASeatFrees) {
    options.joinTimeoutMs = 20000;  // as the lobby start waits
    enum class Frees { Leaves, GoesQuiet };
    for (Frees how : {Frees::Leaves, Frees::GoesQuiet}) {
        SCOPED_TRACE(how == Frees::Leaves ? "the player leaves" : "the player goes quiet");
        Peer a = endpoint(), b = endpoint(), c = endpoint();
        ASSERT_TRUE(a.t->host("Two", "Ann", 2));
        join(b, a, "Bob");
        find(c, a);
        ASSERT_TRUE(c.t->answered().size() == 1 && c.t->listed().empty());
        const plat::SessionInfo info = c.t->answered()[0];
        ASSERT_TRUE(c.t->startJoin(info, "Cy"));
        run({&a, &b, &c}, 4000);
        ASSERT_EQ(c.t->joinState(), plat::JoinState::Pending);
        uint64_t freed = 0;
        if (how == Frees::Leaves) {
            b.t->destroyPlayer();
            freed = clock().ms();
        } else {
            for (int i = 0; i < 2000 && a.t->playerCount() == 2; ++i) run({&a, &c}, 5);
            freed = clock().ms();
        }
        while (c.t->joinState() == plat::JoinState::Pending && clock().ms() - freed < 3000) run({&a, &c}, 5);
        EXPECT_EQ(c.t->joinState(), plat::JoinState::Joined);
        EXPECT_LE(clock().ms() - freed, 2u * options.retryMs + 50) << "seated within a retry or two";
    }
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

}  // namespace
