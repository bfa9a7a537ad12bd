// The session service's admission: cookies, key work and its budget for
// crowds of addresses, replayed joins, and seats for joiners.
#include "tests/engine/platform/session_test_fixture.h"

namespace {

using namespace sessiontest;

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
    send(plat::wire::kKeepAlive, instance, again, nullptr, 0, key, ++counter);  // and speaks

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
    listen(options.firstWordMs / 3);
    ASSERT_EQ(a.t->send(id, "and last", 8, true), plat::SendResult::Ok);
    listen(options.firstWordMs / 3);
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
// done so for five seconds (64 and 255 addresses: every address served;
// 1,024 and 2,048: far from all) when joiners come, one every 270 ms, each
// from an address of its own but the last, which comes from the first's
// (a machine that joined before): each is in within 2 s (a new address
// holds by lot the whole while since the crowd's last new address, most of
// the draws; the last has every other key), while the crowd's key work
// stays within the budget (a second's worth at once, then 64 a second).
TEST_F(HandPlayed, ACrowdOfAddressesLeavesANewJoinerItsTurnAtOnce) {
    struct Case {
        int addresses;
        int perStep;  // joins every 10 ms, from the addresses in turn
    } cases[] = {{64, 50}, {255, 10}, {1024, 10}, {2048, 60}};
    constexpr int kJoiners = 5, kFirstJoinerStep = 500, kJoinerSteps = 27;
    uint32_t joinerIp = 0x7F010001;  // 127.1.0.1 and up, a new one each joiner
    uint32_t firstJoinerIp = 0;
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
        firstJoinerIp = joinerIp;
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
                // The last from the first one's address: a machine that joined before.
                const uint32_t ip = started == kJoiners - 1 ? firstJoinerIp : joinerIp++;
                b.t = std::make_unique<plat::SessionTransport>(hub->openPort(0, ip), options);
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
            EXPECT_LE(joinedAfter[size_t(k)], 2000u) << "joiner " << k << " waits behind the crowd";
        }
        const uint32_t made = a.st().stats().joinKeysMade - madeBefore;
        EXPECT_LE(made, 64u + 64u * uint32_t(clock().ms() - floodFrom) / 1000u) << "the budget holds";
        EXPECT_GE(made, 64u * 5) << "the crowd did spend it";
        for (Peer& b : joiners)
            if (b.t) b.t->destroyPlayer();
        run({&a}, 100);
    }
}

// A stream of new addresses faster than the key work (100 and 1,000 a
// second, each sending one join with the host's cookie and a forged tag),
// 2 s under way when a joiner comes from an address of its own: the lot
// among the addresses never served gives the joiner its share of the keys,
// so the stream delays it by chance, and it is in within its 20 s wait.
TEST_F(HandPlayed, AStreamOfNewAddressesDelaysAJoinerOnlyByChance) {
    options.joinTimeoutMs = 20000;            // as the lobby start waits
    uint32_t nextIp = 0x7F100000, nonce = 1;  // 127.16.0.0 and up, each once
    for (int perSecond : {100, 1000}) {
        SCOPED_TRACE(std::to_string(perSecond) + " new addresses a second");
        auto stream = [&](uint32_t ms) {
            for (uint32_t t = 0; t < ms; t += 10) {
                std::vector<std::unique_ptr<plat::DatagramPort>> ports;
                std::vector<plat::wire::JoinRequest> asked;
                for (int i = 0; i < perSecond / 100; ++i) {
                    ports.push_back(hub->openPort(0, nextIp++));
                    plat::wire::JoinHello hello{};
                    hello.nonce = ++nonce;
                    plat::keys::randomBytes(hello.key, sizeof hello.key);
                    plat::wire::JoinRequest r{};
                    r.nonce = hello.nonce;
                    std::memcpy(r.key, hello.key, sizeof r.key);
                    tavr::copyField(r.name, sizeof r.name, "New");
                    asked.push_back(r);
                    ports.back()->sendTo(host, buf,
                                         plat::wire::build(buf, plat::wire::kJoinHello, instance, 0, 0, 0, &hello,
                                                           sizeof hello, nullptr));
                }
                a.read();
                for (size_t i = 0; i < ports.size(); ++i) {
                    plat::NetAddress from;
                    size_t n = 0;
                    plat::wire::Parsed p;
                    plat::wire::JoinChallenge ch;
                    while (ports[i]->receiveFrom(from, got, sizeof got, n))
                        if (plat::wire::parse(got, n, p) && p.head.kind == plat::wire::kJoinChallenge &&
                            tavr::loadRecord(ch, p.body, p.bodyLen)) {
                            asked[i].epoch = ch.epoch;
                            std::memcpy(asked[i].cookie, ch.cookie, sizeof ch.cookie);
                            uint8_t k[plat::keys::kKeyBytes];
                            plat::keys::randomBytes(k, sizeof k);
                            ports[i]->sendTo(host, buf,
                                             plat::wire::build(buf, plat::wire::kJoinRequest, instance, 0, 0, 1,
                                                               &asked[i], sizeof asked[i], k));
                        }
                }
                run({&a}, 10, 5);
            }
        };
        stream(2000);
        Peer b;
        b.t = std::make_unique<plat::SessionTransport>(hub->openPort(0, 0x7F0F0000u + uint32_t(perSecond)), options);
        b.t->startList({a.t->address()});
        while (b.t->listed().empty()) {  // the stream goes on meanwhile
            stream(10);
            b.read();
        }
        ASSERT_TRUE(b.t->startJoin(b.t->listed()[0], "Bob"));
        const uint64_t from = clock().ms();
        while (b.t->joinState() == plat::JoinState::Pending) {
            stream(10);
            b.read();
        }
        EXPECT_EQ(b.t->joinState(), plat::JoinState::Joined) << "after " << clock().ms() - from << " ms";
        b.t->destroyPlayer();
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

// A member that takes over as host hands out cookies under a secret of its
// own, drawn from the generator: a cookie anyone could make (the tag under
// a secret of zeros) seats nobody and costs the new host no key work, and a
// joiner gets in through the new host's own challenge.
TEST_F(SessionTransportTest, ANewHostsCookiesComeFromASecretOfItsOwn) {
    Peer a = endpoint(), b = endpoint(), c = endpoint();
    ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, c));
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

// Seats taken by joins that never say a word after them, from 64 sockets
// of 16 addresses joining again every 250 ms, each under a key of its own:
// each seat is freed after the first word's time, and a joiner told "full"
// is seated after at most one seat for each of those addresses (each
// claimed before it, and claims again behind it once seated) and the seat
// that frees before the host has its first join; a member that keeps quiet
// in the room, but for its keep-alives, stays.
TEST_F(HandPlayed, SeatsThatNeverSpeakHoldNoRoomAgainstAJoiner) {
    options.joinTimeoutMs = 20000;  // as the lobby start waits
    Peer c = endpoint();
    join(c, a, "Cid");
    std::vector<RawPlayer> silent = rawPlayers(0x7F000010, 16, 4);  // 127.0.0.16 to .31
    uint32_t nonce = 1000;
    auto round = [&] {
        for (RawPlayer& p : silent) sendJoin(p, ++nonce);
        run({&a, &c}, 250);
    };
    int full = 0;
    for (int i = 0; i < 20; ++i) {
        round();
        full += a.t->playerCount() == 8;
    }
    EXPECT_GE(full, 15) << "the silent seats fill the room";
    EXPECT_GT(a.st().stats().silentSeats, 8u) << "and are freed";
    Peer b = endpoint();
    b.t->startList({a.t->address()});
    run({&a, &b, &c}, 20);
    ASSERT_EQ(b.t->answered().size(), 1u);
    ASSERT_TRUE(b.t->startJoin(b.t->answered()[0], "Bob"));
    const int seatedBefore = a.count(NoticeType::PlayerJoined);
    for (int i = 0; i < 400 && b.t->joinState() == plat::JoinState::Pending; ++i) {
        for (RawPlayer& p : silent) sendJoin(p, ++nonce);
        run({&a, &b, &c}, 50);
    }
    ASSERT_EQ(b.t->joinState(), plat::JoinState::Joined);
    // One seat for each address that claimed before it, and one that frees
    // before the host has its first join.
    EXPECT_LE(a.count(NoticeType::PlayerJoined) - seatedBefore - 1, 16 + 1) << "seats that went to others first";
    run({&a, &b, &c}, 2000);
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, c.t->ownId()), 0) << "the quiet member stays";
    EXPECT_EQ(a.count(NoticeType::PlayerLeft, b.t->ownId()), 0);
}

// Seats taken again and again from new addresses, 16 at a time: each joins,
// hears "full" and asks again, and once seated says nothing until the host
// frees its seat, then joins from another new address. A joiner told "full"
// is seated after at most one seat for each of them (each claimed before
// it, once) and the seat that frees before the host has its first join,
// whether it comes from a new address of its own or from the address where
// a member sits (a player joining again from its machine).
TEST_F(HandPlayed, AFreedSeatGoesToTheAddressClaimingLongest) {
    options.joinTimeoutMs = 20000;  // as the lobby start waits
    Peer c = endpoint();
    join(c, a, "Cid");
    struct Rotating {
        RawPlayer p;
        uint64_t seatedAt = 0, lastJoin = 0;
    };
    std::vector<Rotating> hostile(16);
    uint32_t nextIp = 0x7F020001, nonce = 1000;  // 127.2.0.1 and up, each once
    auto moveOn = [&](Rotating& r) {
        r = Rotating{};
        r.p.port = hub->openPort(0, nextIp++);
        keyPair(r.p.pair, r.p.key);
    };
    for (Rotating& r : hostile) moveOn(r);
    std::vector<Peer*> peers{&a, &c};
    auto step = [&] {
        for (Rotating& r : hostile) {
            plat::NetAddress from;
            size_t n = 0;
            while (r.p.port->receiveFrom(from, got, sizeof got, n)) {
                plat::wire::Parsed q;
                if (plat::wire::parse(got, n, q) && q.head.kind == plat::wire::kJoinAccept && !r.seatedAt)
                    r.seatedAt = clock().ms();
            }
            if (r.seatedAt) {
                if (clock().ms() - r.seatedAt > options.firstWordMs + 100) moveOn(r);
                continue;
            }
            if (clock().ms() - r.lastJoin >= options.retryMs) {
                r.lastJoin = clock().ms();
                sendJoin(r.p, ++nonce);
            }
        }
        run(peers, 50);
    };
    for (int i = 0; i < 100; ++i) step();
    EXPECT_GT(a.st().stats().silentSeats, 10u) << "the seats go round";
    enum class From { ANewAddress, AMembersAddress };
    for (From where : {From::ANewAddress, From::AMembersAddress}) {
        SCOPED_TRACE(where == From::ANewAddress ? "from a new address" : "from the address where a member sits");
        Peer b;
        if (where == From::ANewAddress)
            b.t = std::make_unique<plat::SessionTransport>(hub->openPort(0, 0x7F030001), options);
        else b = endpoint();
        ASSERT_TRUE(b.t->startJoin(find(b, a), "Bob"));
        peers.push_back(&b);
        const int seatedBefore = a.count(NoticeType::PlayerJoined);
        const uint64_t from = clock().ms();
        while (b.t->joinState() == plat::JoinState::Pending) step();
        peers.pop_back();
        EXPECT_EQ(b.t->joinState(), plat::JoinState::Joined) << "after " << clock().ms() - from << " ms";
        EXPECT_LE(a.count(NoticeType::PlayerJoined) - seatedBefore - 1, 16 + 1) << "seats that went to others first";
        b.t->destroyPlayer();
    }
}

// With every place of the table of sending addresses holding a waiting join
// (511 addresses served before, each joins with a forged tag, and one
// address never served, with a true join), a new address takes the place
// of the join that would be served last, never of the one served first:
// both new addresses are answered at the next keys.
TEST_F(HandPlayed, WithEveryPlaceWaitingANewAddressPutsAsideTheJoinServedLast) {
    std::vector<RawPlayer> crowd = rawPlayers(0x7F000901, 511, 1);  // 127.0.9.1 and up
    std::vector<RawPlayer> newcomers = rawPlayers(0x7F000C01, 2, 1);
    uint32_t nonce = 1;
    auto forgedJoins = [&] {
        for (RawPlayer& p : crowd) {
            plat::keys::KeyPair any;
            ASSERT_TRUE(plat::keys::makeKeyPair(any));
            plat::wire::JoinRequest r = request(++nonce, any, p.port.get());
            uint8_t k[plat::keys::kKeyBytes];
            plat::keys::randomBytes(k, sizeof k);
            p.port->sendTo(host, buf,
                           plat::wire::build(buf, plat::wire::kJoinRequest, instance, 0, 0, 1, &r, sizeof r, k));
        }
        a.read();
    };
    forgedJoins();
    run({&a}, 9000);
    ASSERT_EQ(a.st().stats().joinKeysMade, 511u) << "each served once";
    run({&a}, 1000);  // the budget full again
    forgedJoins();    // a second's worth served at once, the others wait
    forgedJoins();    // and those served wait again
    ASSERT_EQ(a.st().stats().joinKeysMade, 511u + 64u);
    sendJoin(newcomers[0], ++nonce);
    a.read();
    clock().advance(5);  // too little for a key
    sendJoin(newcomers[1], ++nonce);
    a.read();
    ASSERT_EQ(a.st().stats().joinKeysMade, 511u + 64u) << "all wait";
    run({&a}, 100);
    EXPECT_GT(answersTo(newcomers[0]), 0) << "the join served first kept its place";
    EXPECT_GT(answersTo(newcomers[1]), 0);
}

// Once every place of the table of sending addresses is used (448
// addresses served, 64 more served at once), a join that waits for key work
// keeps its place: 64 new addresses take the places of addresses served
// before, and every waiting join is served as the budget grows again.
TEST_F(HandPlayed, AJoinWaitingForKeyWorkKeepsItsPlaceWhenEveryPlaceIsUsed) {
    std::vector<RawPlayer> served = rawPlayers(0x7F000301, 448, 1);  // 127.0.3.1 and up
    std::vector<RawPlayer> drain = rawPlayers(0x7F000601, 64, 1);
    std::vector<RawPlayer> waiting = rawPlayers(0x7F000701, 64, 1);
    std::vector<RawPlayer> late = rawPlayers(0x7F000801, 64, 1);
    uint32_t nonce = 1;
    // The served ones ask again every second, as joiners do, until each is served.
    for (int second = 0; second < 10 && a.st().stats().joinKeysMade < 448; ++second) {
        for (RawPlayer& p : served) sendJoin(p, ++nonce);
        run({&a}, 1000);
    }
    ASSERT_EQ(a.st().stats().joinKeysMade, 448u);
    run({&a}, 1000);  // the budget full again
    for (RawPlayer& p : drain) sendJoin(p, ++nonce);
    a.read();
    ASSERT_EQ(a.st().stats().joinKeysMade, 448u + 64u) << "every place used";
    for (RawPlayer& p : waiting) sendJoin(p, ++nonce);
    a.read();
    for (RawPlayer& p : late) sendJoin(p, ++nonce);
    a.read();
    ASSERT_EQ(a.st().stats().joinKeysMade, 448u + 64u) << "128 wait";
    int answered = 0;
    for (int step = 0; step < 30; ++step) {
        run({&a}, 100);
        for (RawPlayer& p : waiting) answered += answersTo(p) > 0;
    }
    EXPECT_EQ(answered, 64) << "every waiting join served";
}

}  // namespace
