// The session service's test fixtures: endpoints on the loopback hub and
// the virtual clock, and a player played by hand from a raw port.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>
#include "engine/core/le.h"
#include "engine/platform/clock.h"
#include "engine/platform/loopback_hub.h"
#include "engine/platform/session_keys.h"
#include "engine/platform/session_transport.h"
#include "engine/platform/session_wire.h"
#include "engine/platform/udp_transport.h"
#include "tests/support/test_env.h"

namespace sessiontest {

using plat::NoticeType;

struct Got {
    NoticeType type;
    plat::PlayerId from;
    std::string name;
    std::string data;
    bool left = false;  // a player that left of its own accord
};

struct Peer {
    std::unique_ptr<plat::Transport> t;
    std::vector<Got> got;

    plat::SessionTransport& st() { return static_cast<plat::SessionTransport&>(*t); }
    void read() {
        plat::TransportNotice n;
        while (t->receive(n))
            got.push_back({n.type, n.from, n.name, std::string(reinterpret_cast<const char*>(n.data), n.size), n.left});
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

// The test's clock, through which every endpoint waits: while an endpoint
// waits (a send for a free slot), `onWait` runs at each step, so the test's
// other players can answer meanwhile.
class WaitHookClock : public plat::Clock {
public:
    explicit WaitHookClock(std::function<void()>& onWait) : onWait_(onWait) {}
    uint64_t ms() override { return plat::clock().ms(); }
    int64_t unixSeconds() override { return plat::clock().unixSeconds(); }
    void sleep(uint32_t ms) override { plat::clock().sleep(ms); }
    void waitStep() override {
        plat::clock().waitStep();
        if (!onWait_ || busy_) return;
        busy_ = true;
        onWait_();
        busy_ = false;
    }

private:
    std::function<void()>& onWait_;
    bool busy_ = false;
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
    // Ann hosts "G" for eight; Bob, then Cy, join it.
    void hostBobAndCy(Peer& a, Peer& b, Peer& c) {
        ASSERT_TRUE(a.t->host("G", "Ann", 8));
        join(b, a, "Bob");
        join(c, a, "Cy");
    }

    std::function<void()> onWait;
    WaitHookClock waitClock{onWait};
    std::unique_ptr<plat::LoopbackHub> hub = std::make_unique<plat::LoopbackHub>(7);
    plat::TransportOptions options = withClock(&waitClock);
    static plat::TransportOptions withClock(plat::Clock* c) {
        plat::TransportOptions o;
        o.clock = c;
        return o;
    }
};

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
    // A player at a raw port of its own, with a key pair of its own.
    struct RawPlayer {
        std::unique_ptr<plat::DatagramPort> port;
        plat::keys::KeyPair pair;
        uint8_t key[plat::keys::kKeyBytes] = {};
    };
    // `addresses` addresses from `firstIp` on, `perAddress` players each.
    std::vector<RawPlayer> rawPlayers(uint32_t firstIp, int addresses, int perAddress) {
        std::vector<RawPlayer> out;
        for (int i = 0; i < addresses * perAddress; ++i) {
            RawPlayer p;
            p.port = hub->openPort(0, firstIp + uint32_t(i / perAddress));
            keyPair(p.pair, p.key);
            if (!p.port) ADD_FAILURE() << "no port";
            out.push_back(std::move(p));
        }
        return out;
    }
    // Its join (after the hello that gets it its cookie), not waiting for
    // the answer.
    void sendJoin(RawPlayer& p, uint32_t nonce) {
        plat::wire::JoinRequest req = request(nonce, p.pair, p.port.get());
        p.port->sendTo(host, buf, plat::wire::build(buf, plat::wire::kJoinRequest, instance, 0, 0, ++counter, &req,
                                                    sizeof req, p.key));
    }
    // What the host answered its joins since the last look: accepts and
    // refusals under its key.
    int answersTo(RawPlayer& p) {
        plat::NetAddress from;
        size_t n = 0;
        int answers = 0;
        while (p.port->receiveFrom(from, got, sizeof got, n)) {
            plat::wire::Parsed q;
            if (plat::wire::parse(got, n, q) &&
                (q.head.kind == plat::wire::kJoinAccept || q.head.kind == plat::wire::kJoinRefuse) &&
                plat::wire::authentic(got, n, p.key))
                ++answers;
        }
        return answers;
    }
    // A key pair and the key it shares with the host.
    void keyPair(plat::keys::KeyPair& pair, uint8_t (&k)[plat::keys::kKeyBytes]) {
        ASSERT_TRUE(plat::keys::makeKeyPair(pair));
        ASSERT_TRUE(plat::keys::pairKey(pair, listing.hostKey, instance, listing.salt, k));
    }

    // Six players seated by hand from ports of 127.0.0.3 to .8; with
    // `heard`, each says a word after its join.
    void seatSixByHand(std::vector<std::unique_ptr<plat::DatagramPort>>& ports, bool heard) {
        for (int i = 0; i < 6; ++i) {
            ports.push_back(hub->openPort(0, 0x7F000003 + uint32_t(i)));
            plat::keys::KeyPair pair;
            uint8_t k[plat::keys::kKeyBytes];
            keyPair(pair, k);
            const uint32_t id = joinAs(pair, k, uint32_t(50 + i), ports.back().get());
            ASSERT_NE(id, 0u);
            if (heard) send(plat::wire::kKeepAlive, instance, id, nullptr, 0, k, ++counter, ports.back().get());
        }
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

// A datagram of `kind` from `sender` to `to`, tagged under the key the two
// share, as the sender's own service would send it: the hub hands it to `to`
// from the sender's address.
inline void injectFrom(plat::LoopbackHub& hub, Peer& sender, Peer& to, uint8_t kind, uint32_t instance, const void* body,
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

}  // namespace sessiontest
