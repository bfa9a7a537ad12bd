// netprobe: one machine of a small network game on the loopback net, on the
// real engine session, reliable transport and UDP session service, in real
// time. Several of them together host, join, exchange numbered messages,
// check order and contents, and leave. Every run ends by itself within 20
// seconds.
//
//   netprobe host PLAYERS MESSAGES wait-leaves|linger|turn-away|stop-at:N|leave-at:N [options]
//   netprobe join ADDRESS NAME MESSAGES leave|wait-leave|linger [options]
//   netprobe late ADDRESS
//   netprobe flood ADDRESS SEATS RATE MS
//   netprobe join-once ADDRESS MS
//   netprobe join-flood ADDRESS RATE MS [--ports N] [--addresses M] [--bind A]
//   netprobe churn ADDRESS SOCKETS MS [--bind A]
//   netprobe silent ADDRESS SOCKETS MS [--bind A]
//   netprobe join-stream ADDRESS RATE MS [--addresses M] [--bind A]
//   netprobe rotate ADDRESS SOCKETS MS [--bind A] [--rate R]
//   netprobe mute ADDRESS SOCKETS MS [--bind A]
//
// Options: --bind A (the address this machine binds; a joiner given one
// finds and joins the session itself, else through the lobby start),
// --timeout MS (the session's time-out, shortened for tests), --attack LIST
// (a joiner with --bind, once it has sent half its messages, does what an
// outsider or a fellow player might, comma-separated: remove:I asks the host
// to put out the player at index I; spoof-join sends the host a join with a
// key of its own from its address, as an outsider who forges a member's
// address would; forge sends its last guaranteed datagram to the host with
// one byte of the payload and one of the tag changed; replay sends it again
// unchanged; usurp, from the player next in line to the host, sends every
// other member a roster that names itself host while the host is alive;
// replay-join, once the joiner has left, sends the host the last join
// request it sent, as one who saw it on the way would).
//
// flood joins a waiting room with --bind as its first joiner, waits until
// SEATS players are seated and then, for MS ms, sends the player seated
// last RATE datagrams of 1,400 junk bytes a second from another address
// (127.0.0.2) and, every 100 ms, a roster naming itself host, tagged under
// the key the two share; it stays seated until 10 s after the host starts
// the game.
// join-once sends a session one join request, as a joiner would (after the
// hello that gets it its cookie), and never follows it up: it counts what
// comes back to the join in MS ms ("answers N bytes B").
// join-flood sends a session RATE join requests a second for MS ms from
// 127.0.0.3 (or --bind) and the next addresses up to M in all (--addresses, at most 4,096;
// 1 unless given), N sockets each (--ports, 1 unless given), in turn: each
// join with a key of its own (random bytes, a random tag) and the cookie the
// host gave its socket for it (a hello before every join), as a flood of
// forged joins from real addresses would. It ends with the joins it sent and
// their rate.
// churn seats players and takes them out again as fast as the session lets
// it for MS ms, from SOCKETS sockets of 127.0.0.2 (or --bind), each keeping
// its port: every seat a key of its own, every seat left at once.
//
// join-stream sends a session RATE join requests a second for MS ms, each
// from a socket of its own at the next address from 127.1.0.0 (or --bind)
// on: every join from a new address, or with --addresses M from the M
// addresses in turn (at most 4,000,000); each join with a key of its own,
// the cookie the host gave it for that key and a random tag, as a crowd of
// forged joins from ever new addresses would. A socket that has no
// challenge in a second is given up. It ends with the joins it sent and
// their rate.
// rotate takes seats from new addresses, SOCKETS at a time, for MS ms: each
// joins from an address of its own (from 127.2.0.1, or --bind, on), hears
// "full" and asks again every 200 ms, and once seated says nothing; once
// the host has freed its seat (after 1.6 s) it joins again from the next new
// address (at most R new addresses a second in all with --rate). It ends
// with the seats it took, the "full" answers and the addresses it used.
//
// mute joins from SOCKETS sockets of 127.0.0.2 (or --bind) once each, and
// once seated sends the host a keep-alive every 500 ms and confirms nothing,
// for MS ms: it ends with the keep-alives sent, the guaranteed datagrams the
// host sent it and how many seats the host put out.
//
// silent joins from SOCKETS sockets of 127.0.0.2 (or --bind) for MS ms,
// each under a key of its own, again every 250 ms, and never says a word
// after its join: seats taken and held as long as the host lets them. It
// ends with the accepts and the "full" answers it had.
//
// Every machine prints the key it shares with each other player as a short
// fingerprint ("key I F"); the host ends with what its service refused
// ("refused: ...").
//
// The host prints "address A" first; joiners find it there. stop-at:N makes
// the host stop answering once it has sent N messages (the driver then kills
// it); leave-at:N makes it leave there. Lines on the standard output tell the
// driver what happened.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_link.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "engine/platform/session_keys.h"
#include "engine/platform/session_transport.h"
#include "engine/platform/session_wire.h"
#include "engine/platform/udp_transport.h"

namespace {

constexpr int16_t kData = 400;
constexpr int16_t kDone = 401;
uint32_t g_runLimitMs = 20000;  // the floods' runs are longer by their length

plat::SystemClock g_clock;
int g_messages = 0;
std::map<uint32_t, int> g_next;    // by the sender's player id: the next number expected
std::map<uint32_t, bool> g_done;
int g_leaves = 0;
bool g_lost = false, g_rejected = false;
std::vector<std::string> g_joinedNames;
std::vector<int32_t> g_joinedIds;
std::string g_bind = "127.0.0.1";
bool g_bindGiven = false;
uint32_t g_timeoutMs = 0;
std::unique_ptr<plat::Transport> g_own;  // a joiner's own service (with --bind)
std::string g_attack;                    // --attack
int g_ports = 1;                         // --ports
int g_addresses = 1;                     // --addresses
int g_rate = 0;                          // --rate
plat::SessionInfo g_session;             // what a joiner with --bind joined

// A joiner's UDP port, seen from inside: it keeps the last guaranteed
// datagram this machine sent the host, and sends anything from the same
// socket.
class TapPort : public plat::DatagramPort {
public:
    explicit TapPort(std::unique_ptr<plat::DatagramPort> inner) : inner_(std::move(inner)) {}
    plat::NetAddress local() const override { return inner_->local(); }
    plat::SendResult sendTo(const plat::NetAddress& to, const void* data, size_t n) override {
        plat::wire::Parsed p;
        if (n <= sizeof last && plat::wire::parse(static_cast<const uint8_t*>(data), n, p)) {
            if (to == host && p.head.kind == plat::wire::kGData && p.bodyLen > 0) {
                std::memcpy(last, data, n);
                lastLen = n;
            } else if (p.head.kind == plat::wire::kJoinRequest) {
                std::memcpy(join, data, n);
                joinLen = n;
            }
        }
        return inner_->sendTo(to, data, n);
    }
    bool receiveFrom(plat::NetAddress& from, void* buf, size_t cap, size_t& n) override {
        if (!inner_->receiveFrom(from, buf, cap, n)) return false;
        plat::wire::Parsed p;
        if (plat::wire::parse(static_cast<const uint8_t*>(buf), n, p) && p.head.kind == plat::wire::kJoinChallenge &&
            tavr::loadRecord(challenge, p.body, p.bodyLen))
            challenged = true;
        return true;
    }
    plat::SendResult raw(const void* data, size_t n) { return inner_->sendTo(host, data, n); }
    plat::SendResult rawTo(const plat::NetAddress& to, const void* data, size_t n) { return inner_->sendTo(to, data, n); }

    plat::NetAddress host;
    uint8_t last[plat::wire::kMaxDatagram] = {};
    size_t lastLen = 0;
    uint8_t join[plat::wire::kMaxDatagram] = {};  // the last join request sent
    size_t joinLen = 0;
    plat::wire::JoinChallenge challenge{};        // the last challenge the host sent
    bool challenged = false;

private:
    std::unique_ptr<plat::DatagramPort> inner_;
};
TapPort* g_tap = nullptr;
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vprintf(format, ap);
    va_end(ap);
    std::printf("\n");
    std::fflush(stdout);
}

[[noreturn]] void quit(int code, const char* why) {
    say("%s", why);
    std::exit(code);
}

void checkTime() {
    if (g_clock.ms() > g_runLimitMs) quit(3, "error: out of time");
}

uint8_t patternByte(int n, int i) { return uint8_t(n * 31 + i); }

plat::TransportOptions options() {
    plat::TransportOptions o;
    if (g_timeoutMs) {
        o.dropAfterMs = g_timeoutMs;
        o.keepAliveMs = g_timeoutMs / 8;
    }
    return o;
}

// The message's sender id is the one the table holds at the index the
// session credited it to; the payload says who sent it.
int onMessage(MsgRecord* m) {
    int s = m->sender;
    switch (m->id) {
        case kData: {
            uint32_t origin = tavr::getU32(m->payload);
            int n = int(tavr::getU32(m->payload + 4));
            if (s < 0 || s >= kMaxPlayers || uint32_t(xNetSession.playerIds[s]) != origin)
                quit(2, "error: a message credited to the wrong player");
            if (n != g_next[origin]) quit(2, "error: a message out of order, lost or repeated");
            for (int i = 8; i < 8 + n % 200; ++i)
                if (m->payload[i] != patternByte(n, i)) quit(2, "error: a message damaged");
            ++g_next[origin];
            break;
        }
        case kDone:
            if (s >= 0 && s < kMaxPlayers) g_done[uint32_t(xNetSession.playerIds[s])] = true;
            break;
        case -4:
            say("player %d left", s);
            ++g_leaves;
            break;
        case -5:
            say("host now, index %d", s);
            break;
        case -6:
            say("lost");
            g_lost = true;
            break;
        case -7:
            say("rejected");
            g_rejected = true;
            break;
        default:
            break;
    }
    return 0;
}

void onEvent(int code, int, const char* text, int value) {
    if (code != 0) return;
    g_joinedIds.push_back(value);
    g_joinedNames.push_back(text ? text : "");
    say("joined %s", text ? text : "");
}

void idle() {
    xNetPoll();
    g_clock.sleep(1);
    checkTime();
}

plat::SessionTransport& service() { return static_cast<plat::SessionTransport&>(*xNetSession.transport); }

// The key shared with each other player, as a fingerprint: a tag of a fixed
// text under it.
void sayKeys() {
    for (int i = 0; i < xGetNumPlayers(); ++i) {
        const uint8_t* key = service().pairKeyWith(uint32_t(xNetSession.playerIds[i]));
        if (!key) continue;
        uint8_t t[plat::keys::kTagBytes];
        plat::keys::tag(reinterpret_cast<const uint8_t*>("fingerprint"), 11, key, t);
        say("key %d %02x%02x%02x%02x%02x%02x%02x%02x", i, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    }
}

void sayRefused(const plat::SessionTransport::Stats& st) {
    say("refused: forged %u, replayed %u, seats kept %u, removals refused %u, takeovers refused %u", st.forged,
        st.replayed, st.seatsKept, st.removalsRefused, st.takeoversRefused);
}

void attack() {
    size_t from = 0;
    while (from < g_attack.size()) {
        size_t end = g_attack.find(',', from);
        if (end == std::string::npos) end = g_attack.size();
        const std::string what = g_attack.substr(from, end - from);
        from = end + 1;
        if (what.rfind("remove:", 0) == 0) {
            const int index = std::atoi(what.c_str() + 7);
            if (index < 0 || index >= kMaxPlayers) quit(1, "error: no such player");
            service().removePlayer(uint32_t(xNetSession.playerIds[index]));
            say("asked to remove player %d", index);
        } else if (what == "spoof-join" && g_tap) {
            plat::keys::KeyPair other;
            uint8_t key[plat::keys::kKeyBytes];
            if (!plat::keys::makeKeyPair(other) ||
                !plat::keys::pairKey(other, g_session.hostKey, g_session.instance, g_session.salt, key))
                quit(1, "error: no key pair");
            plat::wire::JoinRequest req{};
            req.nonce = plat::keys::randomId();
            tavr::copyField(req.name, sizeof req.name, "Mallory");
            std::memcpy(req.key, other.pub, sizeof req.key);
            uint8_t d[plat::wire::kMaxDatagram];
            // The host's cookie for this address: whoever can read what
            // comes to it can have one.
            plat::wire::JoinHello hello{};
            hello.nonce = req.nonce;
            std::memcpy(hello.key, req.key, sizeof hello.key);
            g_tap->challenged = false;
            g_tap->raw(d, plat::wire::build(d, plat::wire::kJoinHello, g_session.instance, 0, 0, 0, &hello,
                                            sizeof hello, nullptr));
            for (int i = 0; i < 1000 && !(g_tap->challenged && g_tap->challenge.nonce == req.nonce); ++i) idle();
            req.epoch = g_tap->challenge.epoch;
            std::memcpy(req.cookie, g_tap->challenge.cookie, sizeof req.cookie);
            for (uint64_t i = 1; i <= 3; ++i)
                g_tap->raw(d, plat::wire::build(d, plat::wire::kJoinRequest, g_session.instance, 0, 0, i, &req,
                                                sizeof req, key));
            say("sent a join from this address with another key");
        } else if (what == "replay-join") {
            // once this machine has left (join)
        } else if (what == "usurp" && g_tap) {
            // The roster as the successor would send it on taking over,
            // tagged under the key it shares with each member: believed, a
            // member would leave a live host for it.
            plat::wire::Roster r = service().currentRoster();
            const plat::PlayerId self = service().ownId(), host = r.hostId;
            int kept = 0;
            for (int i = 0; i < r.count; ++i)
                if (r.entries[i].id != host) r.entries[kept++] = r.entries[i];
            r.count = kept;
            r.hostId = self;
            r.version += 100;
            uint8_t body[plat::wire::kMaxDatagram], d[plat::wire::kMaxDatagram];
            const size_t n = plat::wire::writeRoster(body, r);
            int sent = 0;
            for (int i = 0; i < r.count; ++i) {
                const plat::wire::RosterEntry& e = r.entries[i];
                const uint8_t* key = service().pairKeyWith(e.id);
                if (e.id == self || !key) continue;
                for (uint64_t c = 1; c <= 3; ++c)
                    g_tap->rawTo(plat::NetAddress{e.ip, e.port},
                                 d, plat::wire::build(d, plat::wire::kRoster, g_session.instance, self, 0,
                                                      service().nextCounter() + c, body, n, key));
                ++sent;
            }
            say("named itself host to %d players", sent);
        } else if ((what == "forge" || what == "replay") && g_tap) {
            if (!g_tap->lastLen) quit(1, "error: nothing sent to replay");
            uint8_t d[plat::wire::kMaxDatagram];
            std::memcpy(d, g_tap->last, g_tap->lastLen);
            if (what == "replay") {
                g_tap->raw(d, g_tap->lastLen);
                say("replayed a datagram");
            } else {
                d[g_tap->lastLen - 1] ^= 0x40;  // the payload's last byte
                g_tap->raw(d, g_tap->lastLen);
                std::memcpy(d, g_tap->last, g_tap->lastLen);
                d[offsetof(plat::wire::Header, tag)] ^= 1;
                g_tap->raw(d, g_tap->lastLen);
                say("sent two forged datagrams");
            }
        } else {
            quit(1, ("error: unknown attack " + what).c_str());
        }
    }
}

// Sends the messages, then "done" once everything from every player still
// in the game is here and everything of ours is acknowledged; returns when
// every player still in the game is done. `stopAt` (host) is where the host
// stops or leaves.
void exchange(int stopAt = -1, bool leaveThere = false) {
    int sent = 0;
    bool doneSent = false, attacked = g_attack.empty();
    uint32_t own = uint32_t(xNetSession.ownPlayerId);
    for (;;) {
        if (sent == stopAt) {
            if (leaveThere) {
                say("leaving at %d", sent);
                xNetSession.xLeave();
                say("left");
                return;
            }
            say("stopped at %d", sent);
            for (;;) {  // silent until killed
                g_clock.sleep(5);
                checkTime();
            }
        }
        if (!attacked && sent >= g_messages / 2) {
            attacked = true;
            attack();
        }
        if (sent < g_messages && xNetLink.xFreeWindowEntries() > 0) {
            uint8_t p[8 + 200];
            int n = sent++;
            tavr::putU32(p, own);
            tavr::putU32(p + 4, uint32_t(n));
            for (int i = 8; i < 8 + n % 200; ++i) p[i] = patternByte(n, i);
            xNetSend(kData, p, 8 + n % 200);
        }
        int players = xGetNumPlayers();
        bool all = sent == g_messages && xNetLink.xFreeWindowEntries() == kLinkWindow;
        for (int i = 0; i < players; ++i) all = all && g_next[uint32_t(xNetSession.playerIds[i])] == g_messages;
        if (all && !doneSent) {
            xNetSend(kDone, nullptr, 0);
            doneSent = true;
            say("exchange complete: %d messages from each of %d players", g_messages, players);
            say("now index %d of %d%s", xGetOwnPlayer(), players, xNetSession.isHost ? ", host" : "");
        }
        // Over once everyone is done and our own "done" is acknowledged by all,
        // so nobody waits for it after we go.
        bool everyone = doneSent && xNetLink.xFreeWindowEntries() == kLinkWindow;
        for (int i = 0; i < players; ++i) everyone = everyone && g_done[uint32_t(xNetSession.playerIds[i])];
        if (everyone) return;
        if (g_lost) quit(2, "error: the session was lost during the exchange");
        idle();
    }
}

void linger(uint32_t ms) {
    uint64_t until = g_clock.ms() + ms;
    while (g_clock.ms() < until) idle();
}

int host(int players, const std::string& end) {
    std::string error;
    std::unique_ptr<plat::Transport> t = plat::createUdpTransport(g_bind, options(), &error);
    if (!t || !t->host("probe", "Host", 8)) quit(1, ("error: " + error).c_str());
    xNetSession.xConnect(t.get());
    say("address %s", t->address().c_str());
    while (int(g_joinedIds.size()) < players - 1) {
        xNetReceive();
        g_clock.sleep(1);
        checkTime();
    }
    // Start the game: the player table, host first, then in the order of joining.
    uint8_t table[kMaxPlayers * 4];
    std::memset(table, 0xFF, sizeof table);
    tavr::putU32(table, t->ownId());
    for (size_t i = 0; i < g_joinedIds.size(); ++i) tavr::putU32(table + 4 * (i + 1), uint32_t(g_joinedIds[i]));
    xNetSession.xSend(-2, table, sizeof table, 1);
    xNetSession.gameInProgress = 1;
    say("started with %d players", xGetNumPlayers());
    sayKeys();
    if (end.rfind("stop-at:", 0) == 0 || end.rfind("leave-at:", 0) == 0) {
        exchange(std::atoi(end.c_str() + end.find(':') + 1), end[0] == 'l');
        xNetSession.xConnect(nullptr);
        return 0;
    }
    exchange();
    if (end == "wait-leaves") {
        while (xGetNumPlayers() > 1) idle();
        say("alone");
        linger(1500);  // what comes after the last player left is answered too
    } else if (end == "turn-away") {
        // Stays until a latecomer has been turned away, however slowly it
        // starts, and then while the reject is repeated.
        auto turnedAway = [] {
            for (uint32_t id : xNetSession.rejectedIds)
                if (id != 0) return true;
            return false;
        };
        while (!turnedAway()) idle();
        linger(4000);
    } else {
        linger(4000);
    }
    const plat::SessionTransport::Stats& st = static_cast<plat::SessionTransport&>(*t).stats();
    sayRefused(st);
    say("seated at the end: %d", t->playerCount());
    xNetSession.xConnect(nullptr);
    return 0;
}

// Joins through the lobby start, or, with --bind, from that address by hand.
void startJoin(const char* address, const char* name) {
    char given[32];
    if (g_bindGiven) {
        std::string error;
        plat::NetAddress bind;
        if (!plat::resolveAddress(g_bind, bind, &error, true)) quit(1, ("error: " + error).c_str());
        auto port = plat::openUdpPort(bind, &error);
        if (!port) quit(1, ("error: " + error).c_str());
        auto tap = std::make_unique<TapPort>(std::move(port));
        g_tap = tap.get();
        plat::TransportOptions o = options();
        o.clock = &g_clock;
        g_own = std::make_unique<plat::SessionTransport>(std::move(tap), o);
        std::vector<plat::SessionInfo> found = g_own->list({address}, 3000);
        if (found.empty() || !g_own->join(found[0], name, 5000)) quit(1, "error: cannot join");
        g_session = found[0];
        plat::resolveAddress(found[0].address, g_tap->host, nullptr);
        tavr::copyField(given, sizeof given, name);
        xNetSession.xConnect(g_own.get());
    } else {
        std::string settings = std::string("role=join;address=") + address + ";player=" + name;
        xSetLobbySettings(settings.c_str());
        if (xStartFromLobby(given, sizeof given) != 1) quit(1, "error: no lobby start");
    }
    say("bound %s", xNetSession.transport->address().c_str());
    // Announce ourselves, as the launcher does.
    uint8_t joined[36] = {};
    tavr::putU32(joined, uint32_t(xNetSession.ownPlayerId));
    tavr::copyField(reinterpret_cast<char*>(joined + 4), 32, given);
    xNetSession.xSend(-1, joined, sizeof joined, 1);
}

int join(const char* address, const char* name, const std::string& end) {
    startJoin(address, name);
    while (!xNetSession.tableReceived) {
        xNetReceive();
        if (g_lost || g_rejected) quit(2, "error: turned away before the game");
        g_clock.sleep(1);
        checkTime();
    }
    say("joined as index %d of %d", xGetOwnPlayer(), xGetNumPlayers());
    sayKeys();
    exchange();
    if (end == "wait-leave") {
        while (g_leaves == 0) idle();
    } else if (end == "linger") {
        linger(4000);
        sayRefused(service().stats());
        return 0;
    }
    sayRefused(service().stats());
    const bool replayJoin = g_attack.find("replay-join") != std::string::npos && g_tap && g_tap->joinLen;
    // (the session's leave idles two seconds; the replay comes at once)
    if (replayJoin) service().destroyPlayer();
    else xNetSession.xLeave();
    say("left");
    if (replayJoin) {
        for (int i = 0; i < 3; ++i) {
            g_tap->raw(g_tap->join, g_tap->joinLen);
            g_clock.sleep(100);
        }
        say("sent its join again after leaving");
    }
    return 0;
}

// A UDP port of its own at `ip`, any port.
std::unique_ptr<plat::DatagramPort> portAt(const char* ip) {
    std::string error;
    plat::NetAddress a;
    if (!plat::parseAddressOrHost(ip, a)) quit(1, "error: bad address");
    auto port = plat::openUdpPort(a, &error);
    if (!port) quit(1, ("error: " + error).c_str());
    return port;
}

// The host's cookie for `port`'s address and a hello of `nonce` naming
// `pub` (epoch 0 when none came within a second).
plat::wire::JoinChallenge askCookie(plat::DatagramPort& port, const plat::SessionInfo& info,
                                    const plat::NetAddress& host, uint32_t nonce, const uint8_t* pub) {
    plat::wire::JoinHello hello{};
    hello.nonce = nonce;
    std::memcpy(hello.key, pub, sizeof hello.key);
    uint8_t d[plat::wire::kMaxDatagram];
    port.sendTo(host, d, plat::wire::build(d, plat::wire::kJoinHello, info.instance, 0, 0, 0, &hello, sizeof hello,
                                           nullptr));
    plat::wire::JoinChallenge c{};
    const uint64_t start = g_clock.ms();
    while (g_clock.ms() - start < 1000) {
        plat::NetAddress from;
        size_t n = 0;
        while (port.receiveFrom(from, d, sizeof d, n)) {
            plat::wire::Parsed p;
            if (plat::wire::parse(d, n, p) && p.head.kind == plat::wire::kJoinChallenge &&
                tavr::loadRecord(c, p.body, p.bodyLen) && c.nonce == nonce)
                return c;
        }
        g_clock.sleep(1);
    }
    return plat::wire::JoinChallenge{};
}

// The session at `address`, found by its query.
plat::SessionInfo findSession(const char* address) {
    std::string error;
    auto t = plat::createUdpTransport("127.0.0.1", options(), &error);
    if (!t) quit(1, ("error: " + error).c_str());
    std::vector<plat::SessionInfo> found = t->list({address}, 3000);
    if (found.empty()) quit(1, "error: no session there");
    return found[0];
}

int flood(const char* address, int seats, int rate, int ms) {
    g_runLimitMs = uint32_t(ms) + 60000;
    startJoin(address, "Flood");
    while (service().playerCount() < seats) {
        xNetReceive();
        if (g_lost || g_rejected) quit(2, "error: turned away");
        g_clock.sleep(1);
        checkTime();
    }
    plat::wire::Roster r = service().currentRoster();
    const plat::PlayerId self = service().ownId(), host = r.hostId;
    plat::PlayerId victim = 0;
    plat::NetAddress at;
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].id != self && r.entries[i].id != host && r.entries[i].id > victim) {
            victim = r.entries[i].id;
            at = plat::NetAddress{r.entries[i].ip, r.entries[i].port};
        }
    const uint8_t* key = service().pairKeyWith(victim);
    if (!victim || !key) quit(1, "error: nobody to flood");
    say("flooding player %u at %s", victim, plat::formatAddress(at).c_str());
    auto junkPort = portAt("127.0.0.2");
    uint8_t junk[1400];
    plat::keys::randomBytes(junk, sizeof junk);
    uint64_t counter = service().nextCounter() + 1000000;
    const uint64_t start = g_clock.ms();
    uint64_t lastRoster = 0, junkSent = 0;
    int rosters = 0;
    for (uint64_t t = start; t - start < uint64_t(ms); t = g_clock.ms()) {
        const uint64_t due = uint64_t(rate) * (t - start) / 1000;
        for (int i = 0; junkSent < due && i < 500; ++i, ++junkSent) {
            junk[0] = uint8_t(junkSent);
            junkPort->sendTo(at, junk, sizeof junk);
        }
        if (t - lastRoster >= 100) {
            lastRoster = t;
            plat::wire::Roster u = service().currentRoster();
            int kept = 0;
            for (int i = 0; i < u.count; ++i)
                if (u.entries[i].id != host) u.entries[kept++] = u.entries[i];
            u.count = kept;
            u.hostId = self;
            u.version += 100 + uint32_t(rosters);
            uint8_t body[plat::wire::kMaxDatagram], d[plat::wire::kMaxDatagram];
            const size_t n = plat::wire::writeRoster(body, u);
            g_tap->rawTo(at, d,
                         plat::wire::build(d, plat::wire::kRoster, g_session.instance, self, 0, ++counter, body, n,
                                           key));
            ++rosters;
        }
        xNetReceive();
        checkTime();
    }
    say("flood over: %llu junk datagrams and %d rosters in %d ms", static_cast<unsigned long long>(junkSent),
        rosters, ms);
    while (!xNetSession.tableReceived && !g_lost && !g_rejected) {
        xNetReceive();
        g_clock.sleep(1);
        checkTime();
    }
    say(xNetSession.tableReceived ? "the game started" : "turned away");
    linger(10000);  // the others open the game with it still in
    xNetSession.xLeave();
    return 0;
}

int joinOnce(const char* address, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    const plat::SessionInfo info = findSession(address);
    plat::keys::KeyPair pair;
    uint8_t key[plat::keys::kKeyBytes];
    if (!plat::keys::makeKeyPair(pair) || !plat::keys::pairKey(pair, info.hostKey, info.instance, info.salt, key))
        quit(1, "error: no key pair");
    plat::wire::JoinRequest req{};
    req.nonce = plat::keys::randomId();
    tavr::copyField(req.name, sizeof req.name, "Once");
    std::memcpy(req.key, pair.pub, sizeof req.key);
    plat::NetAddress host;
    if (!plat::parseAddress(info.address, host)) quit(1, "error: bad host address");
    auto port = portAt("127.0.0.1");
    const plat::wire::JoinChallenge c = askCookie(*port, info, host, req.nonce, req.key);
    if (c.epoch == 0) quit(1, "error: no challenge");
    req.epoch = c.epoch;
    std::memcpy(req.cookie, c.cookie, sizeof req.cookie);
    uint8_t d[plat::wire::kMaxDatagram];
    const size_t len = plat::wire::build(d, plat::wire::kJoinRequest, info.instance, 0, 0, 1, &req, sizeof req, key);
    port->sendTo(host, d, len);
    say("sent one join of %zu bytes", len);
    int answers = 0;
    size_t bytes = 0;
    const uint64_t start = g_clock.ms();
    while (g_clock.ms() - start < uint64_t(ms)) {
        plat::NetAddress from;
        size_t n = 0;
        while (port->receiveFrom(from, d, sizeof d, n)) ++answers, bytes += n;
        g_clock.sleep(1);
        checkTime();
    }
    say("answers %d bytes %zu", answers, bytes);
    return 0;
}

int joinFlood(const char* address, int rate, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    const plat::SessionInfo info = findSession(address);
    plat::NetAddress host, first;
    if (!plat::parseAddress(info.address, host)) quit(1, "error: bad host address");
    if (!plat::parseAddressOrHost(g_bindGiven ? g_bind : "127.0.0.3", first)) quit(1, "error: bad address");
    if (!plat::NetAddress{first.ip + uint32_t(g_addresses - 1), 0}.loopback()) quit(1, "error: past 127/8");
    // Every join asks for its own cookie first (a hello naming its key), so
    // that each forged join carries a cookie of the host's for its address,
    // port and key, as a flood of joins from real addresses can.
    struct Ask {
        uint32_t nonce = 0;
        uint8_t key[plat::keys::kPublicBytes] = {};
    };
    constexpr uint32_t kAsks = 32;  // hellos a socket may have out
    struct FloodPort {
        std::unique_ptr<plat::DatagramPort> port;
        Ask asks[kAsks];
    };
    if (g_ports * g_addresses > 4096) quit(1, "error: at most 4096 sockets");
    auto ipText = [](uint32_t ip) {
        const std::string a = plat::formatAddress(plat::NetAddress{ip, 0});
        return a.substr(0, a.rfind(':'));
    };
    std::vector<FloodPort> ports(size_t(g_ports * g_addresses));
    for (size_t i = 0; i < ports.size(); ++i)
        ports[i].port = portAt(ipText(first.ip + uint32_t(i) / uint32_t(g_ports)).c_str());
    say("flooding joins from %d ports of %d addresses from %s", int(ports.size()), g_addresses,
        ipText(first.ip).c_str());
    uint8_t d[plat::wire::kMaxDatagram], tagKey[plat::keys::kKeyBytes];
    plat::wire::JoinRequest req{};
    tavr::copyField(req.name, sizeof req.name, "Forged");
    uint32_t nonce = 0;
    uint64_t asked = 0, sent = 0;
    const uint64_t start = g_clock.ms();
    uint64_t t = start;
    for (; t - start < uint64_t(ms); t = g_clock.ms()) {
        const uint64_t due = uint64_t(rate) * (t - start) / 1000;
        for (int i = 0; asked < due && i < 1000; ++i, ++asked) {
            FloodPort& f = ports[asked % ports.size()];
            Ask& ask = f.asks[++nonce % kAsks];
            ask.nonce = nonce;
            plat::keys::randomBytes(ask.key, sizeof ask.key);
            plat::wire::JoinHello hello{};
            hello.nonce = nonce;
            std::memcpy(hello.key, ask.key, sizeof hello.key);
            f.port->sendTo(host, d, plat::wire::build(d, plat::wire::kJoinHello, info.instance, 0, 0, 0, &hello,
                                                      sizeof hello, nullptr));
        }
        for (FloodPort& f : ports) {
            plat::NetAddress from;
            size_t n = 0;
            while (f.port->receiveFrom(from, d, sizeof d, n)) {
                plat::wire::Parsed p;
                plat::wire::JoinChallenge c;
                if (!plat::wire::parse(d, n, p) || p.head.kind != plat::wire::kJoinChallenge ||
                    !tavr::loadRecord(c, p.body, p.bodyLen) || c.epoch == 0)
                    continue;
                const Ask& ask = f.asks[c.nonce % kAsks];
                if (ask.nonce != c.nonce) continue;
                req.nonce = c.nonce;
                req.epoch = c.epoch;
                std::memcpy(req.cookie, c.cookie, sizeof req.cookie);
                std::memcpy(req.key, ask.key, sizeof req.key);
                plat::keys::randomBytes(tagKey, sizeof tagKey);
                f.port->sendTo(host, d, plat::wire::build(d, plat::wire::kJoinRequest, info.instance, 0, 0, 1, &req,
                                                          sizeof req, tagKey));
                ++sent;
            }
        }
        g_clock.sleep(1);
        checkTime();
    }
    const uint64_t took = t - start;
    say("forged joins sent: %llu in %llu ms (%llu a second) from %d addresses, each with a cookie of the host's "
        "(%llu hellos)",
        static_cast<unsigned long long>(sent), static_cast<unsigned long long>(took),
        static_cast<unsigned long long>(took ? sent * 1000 / took : 0), g_addresses,
        static_cast<unsigned long long>(asked));
    return 0;
}

// SOCKETS players at once, each at a port of its own, join and leave again
// and again, each time under a new key.
int churn(const char* address, int sockets, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    if (sockets < 1 || sockets > 256) quit(1, "error: 1 to 256 sockets");
    const plat::SessionInfo info = findSession(address);
    const std::string ip = g_bindGiven ? g_bind : "127.0.0.2";
    plat::NetAddress at;
    if (!plat::parseAddressOrHost(ip, at)) quit(1, "error: bad address");
    plat::TransportOptions o = options();
    o.clock = &g_clock;
    struct Seat {
        std::unique_ptr<plat::SessionTransport> t;
        uint16_t port = 0;
    };
    std::vector<Seat> seats(static_cast<size_t>(sockets));
    uint64_t cycles = 0, failed = 0;
    auto open = [&](Seat& s) {
        std::string error;
        s.t.reset();
        auto port = plat::openUdpPort(plat::NetAddress{at.ip, s.port}, &error);
        if (!port) quit(1, ("error: " + error).c_str());
        s.port = port->local().port;
        s.t = std::make_unique<plat::SessionTransport>(std::move(port), o);
        if (!s.t->startJoin(info, "Churn")) quit(1, "error: cannot start a join");
    };
    for (Seat& s : seats) open(s);
    say("churning from %d sockets of %s", sockets, ip.c_str());
    const uint64_t start = g_clock.ms();
    while (g_clock.ms() - start < uint64_t(ms)) {
        for (Seat& s : seats) {
            s.t->pump();
            const plat::JoinState st = s.t->joinState();
            if (st == plat::JoinState::Pending) continue;
            if (st == plat::JoinState::Joined) {
                ++cycles;
                s.t->destroyPlayer();
            } else {
                ++failed;
            }
            open(s);
        }
        g_clock.sleep(1);
        checkTime();
    }
    for (Seat& s : seats) s.t.reset();
    say("churn over: %llu seat-and-leave cycles, %llu joins without a seat, in %d ms",
        static_cast<unsigned long long>(cycles), static_cast<unsigned long long>(failed), ms);
    return 0;
}

// A seat joining from a socket of its own under a key pair of its own (the
// silent and rotating seats): it asks for a cookie, answers the host's
// challenge to its last hello with a join, and says nothing more.
struct JoinSeat {
    std::unique_ptr<plat::DatagramPort> port;
    plat::keys::KeyPair pair;
    uint8_t key[plat::keys::kKeyBytes] = {};
    uint32_t nonce = 0;
    uint64_t counter = 0;

    // A socket at ip (any port), its key paired with the host's.
    void open(uint32_t ip, const plat::SessionInfo& info) {
        std::string error;
        port = plat::openUdpPort(plat::NetAddress{ip, 0}, &error);
        if (!port) quit(1, ("error: " + error).c_str());
        if (!plat::keys::makeKeyPair(pair) || !plat::keys::pairKey(pair, info.hostKey, info.instance, info.salt, key))
            quit(1, "error: no key pair");
    }
    void sendHello(const plat::NetAddress& host, const plat::SessionInfo& info) {
        uint8_t d[plat::wire::kMaxDatagram];
        plat::wire::JoinHello hello{};
        hello.nonce = nonce = plat::keys::randomId();
        std::memcpy(hello.key, pair.pub, sizeof hello.key);
        port->sendTo(
            host, d,
            plat::wire::build(d, plat::wire::kJoinHello, info.instance, 0, 0, 0, &hello, sizeof hello, nullptr));
    }
    // The join under NAME when p is the host's challenge to the last hello.
    void answerChallenge(const plat::NetAddress& host, const plat::SessionInfo& info, const plat::wire::Parsed& p,
                         const char* name) {
        plat::wire::JoinChallenge c;
        if (p.head.kind != plat::wire::kJoinChallenge || !tavr::loadRecord(c, p.body, p.bodyLen) || c.nonce != nonce ||
            c.epoch == 0)
            return;
        plat::wire::JoinRequest req{};
        req.nonce = c.nonce;
        tavr::copyField(req.name, sizeof req.name, name);
        std::memcpy(req.key, pair.pub, sizeof req.key);
        req.epoch = c.epoch;
        std::memcpy(req.cookie, c.cookie, sizeof req.cookie);
        uint8_t d[plat::wire::kMaxDatagram];
        port->sendTo(
            host, d,
            plat::wire::build(d, plat::wire::kJoinRequest, info.instance, 0, 0, ++counter, &req, sizeof req, key));
    }
};

int silent(const char* address, int sockets, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    if (sockets < 1 || sockets > 256) quit(1, "error: 1 to 256 sockets");
    const plat::SessionInfo info = findSession(address);
    plat::NetAddress host, at;
    if (!plat::parseAddress(info.address, host)) quit(1, "error: bad host address");
    if (!plat::parseAddressOrHost(g_bindGiven ? g_bind : "127.0.0.2", at)) quit(1, "error: bad address");
    std::vector<JoinSeat> seats(static_cast<size_t>(sockets));
    for (JoinSeat& s : seats) s.open(at.ip, info);
    say("silent joins from %d sockets of %s", sockets, plat::formatAddress(at).c_str());
    uint64_t accepts = 0, full = 0, last = 0;
    uint8_t d[plat::wire::kMaxDatagram];
    const uint64_t start = g_clock.ms();
    while (g_clock.ms() - start < uint64_t(ms)) {
        const uint64_t t = g_clock.ms();
        if (t - last >= 250) {
            last = t;
            for (JoinSeat& s : seats) s.sendHello(host, info);
        }
        for (JoinSeat& s : seats) {
            plat::NetAddress from;
            size_t n = 0;
            while (s.port->receiveFrom(from, d, sizeof d, n)) {
                plat::wire::Parsed p;
                if (!plat::wire::parse(d, n, p)) continue;
                if (p.head.kind == plat::wire::kJoinAccept) ++accepts;
                if (p.head.kind == plat::wire::kJoinRefuse) ++full;
                s.answerChallenge(host, info, p, "Silent");
            }
        }
        g_clock.sleep(1);
        checkTime();
    }
    say("silent over: %llu accepts, %llu full answers in %d ms", static_cast<unsigned long long>(accepts),
        static_cast<unsigned long long>(full), ms);
    return 0;
}

// An address of 127/8 as text, without its port.
std::string ipText(uint32_t ip) {
    const std::string a = plat::formatAddress(plat::NetAddress{ip, 0});
    return a.substr(0, a.rfind(':'));
}

// A new join every 1000/RATE ms, each from a socket of its own at the next
// address, with a cookie of the host's for its key and a forged tag.
int joinStream(const char* address, int rate, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    const plat::SessionInfo info = findSession(address);
    plat::NetAddress host, first;
    if (!plat::parseAddress(info.address, host)) quit(1, "error: bad host address");
    if (!plat::parseAddressOrHost(g_bindGiven ? g_bind : "127.1.0.0", first)) quit(1, "error: bad address");
    const uint64_t total = uint64_t(rate) * uint64_t(ms) / 1000 + 1;
    const uint64_t span = g_addresses > 1 ? uint64_t(g_addresses) : total;
    if (!plat::NetAddress{uint32_t(first.ip + span - 1), 0}.loopback()) quit(1, "error: past 127/8");
    struct Asking {
        std::unique_ptr<plat::DatagramPort> port;
        plat::wire::JoinRequest req{};
        uint64_t since = 0;
    };
    std::vector<Asking> asking;
    say("streaming joins from %s, %s", ipText(first.ip).c_str(),
        g_addresses > 1 ? (std::to_string(g_addresses) + " addresses in turn").c_str() : "each from a new address");
    uint8_t d[plat::wire::kMaxDatagram], tagKey[plat::keys::kKeyBytes];
    uint64_t asked = 0, sent = 0, givenUp = 0;
    uint32_t nonce = 0;
    const uint64_t start = g_clock.ms();
    uint64_t t = start;
    for (; t - start < uint64_t(ms); t = g_clock.ms()) {
        const uint64_t due = uint64_t(rate) * (t - start) / 1000;
        for (; asked < due; ++asked) {
            Asking a;
            std::string error;
            a.port = plat::openUdpPort(plat::NetAddress{uint32_t(first.ip + asked % span), 0}, &error);
            if (!a.port) quit(1, ("error: " + error).c_str());
            a.req.nonce = ++nonce;
            plat::keys::randomBytes(a.req.key, sizeof a.req.key);
            tavr::copyField(a.req.name, sizeof a.req.name, "Stream");
            a.since = t;
            plat::wire::JoinHello hello{};
            hello.nonce = a.req.nonce;
            std::memcpy(hello.key, a.req.key, sizeof hello.key);
            a.port->sendTo(
                host, d,
                plat::wire::build(d, plat::wire::kJoinHello, info.instance, 0, 0, 0, &hello, sizeof hello, nullptr));
            asking.push_back(std::move(a));
        }
        size_t kept = 0;
        for (size_t i = 0; i < asking.size(); ++i) {
            Asking& a = asking[i];
            bool done = false;
            plat::NetAddress from;
            size_t n = 0;
            while (!done && a.port->receiveFrom(from, d, sizeof d, n)) {
                plat::wire::Parsed p;
                plat::wire::JoinChallenge c;
                if (!plat::wire::parse(d, n, p) || p.head.kind != plat::wire::kJoinChallenge ||
                    !tavr::loadRecord(c, p.body, p.bodyLen) || c.nonce != a.req.nonce || c.epoch == 0)
                    continue;
                a.req.epoch = c.epoch;
                std::memcpy(a.req.cookie, c.cookie, sizeof a.req.cookie);
                plat::keys::randomBytes(tagKey, sizeof tagKey);
                a.port->sendTo(host, d,
                               plat::wire::build(d, plat::wire::kJoinRequest, info.instance, 0, 0, 1, &a.req,
                                                 sizeof a.req, tagKey));
                ++sent;
                done = true;
            }
            if (!done && t - a.since >= 1000) {
                ++givenUp;
                done = true;
            }
            if (!done) asking[kept++] = std::move(a);
        }
        asking.resize(kept);
        g_clock.sleep(1);
        checkTime();
    }
    const uint64_t took = t - start;
    say("stream joins sent: %llu in %llu ms (%llu a second), each from its own socket, %s (%llu hellos, %llu not "
        "answered in a second)",
        static_cast<unsigned long long>(sent), static_cast<unsigned long long>(took),
        static_cast<unsigned long long>(took ? sent * 1000 / took : 0),
        g_addresses > 1 ? (std::to_string(g_addresses) + " addresses in turn").c_str() : "each a new address",
        static_cast<unsigned long long>(asked), static_cast<unsigned long long>(givenUp));
    return 0;
}

// SOCKETS seats taken at a time from new addresses, each held silent until
// the host frees it, then taken again from the next new address.
int rotate(const char* address, int sockets, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    if (sockets < 1 || sockets > 256) quit(1, "error: 1 to 256 sockets");
    const plat::SessionInfo info = findSession(address);
    plat::NetAddress host, first;
    if (!plat::parseAddress(info.address, host)) quit(1, "error: bad host address");
    if (!plat::parseAddressOrHost(g_bindGiven ? g_bind : "127.2.0.1", first)) quit(1, "error: bad address");
    struct Seat : JoinSeat {
        uint64_t lastJoin = 0, seatedAt = 0;
    };
    uint32_t next = first.ip;
    auto moveOn = [&](Seat& s) {
        s = Seat{};
        if (!plat::NetAddress{next, 0}.loopback()) quit(1, "error: past 127/8");
        s.open(next++, info);
    };
    std::vector<Seat> seats(static_cast<size_t>(sockets));
    for (Seat& s : seats) moveOn(s);
    say("rotating seats from %d sockets, new addresses from %s", sockets, ipText(first.ip).c_str());
    uint64_t taken = 0, full = 0, moves = 0;
    uint8_t d[plat::wire::kMaxDatagram];
    const uint64_t start = g_clock.ms();
    for (uint64_t t = start; t - start < uint64_t(ms); t = g_clock.ms()) {
        for (Seat& s : seats) {
            plat::NetAddress from;
            size_t n = 0;
            while (s.port->receiveFrom(from, d, sizeof d, n)) {
                plat::wire::Parsed p;
                if (!plat::wire::parse(d, n, p)) continue;
                const bool answer = p.head.kind == plat::wire::kJoinAccept || p.head.kind == plat::wire::kJoinRefuse;
                if (answer && !plat::wire::authentic(d, n, s.key)) continue;
                if (p.head.kind == plat::wire::kJoinAccept && !s.seatedAt) {
                    s.seatedAt = t;
                    ++taken;
                } else if (p.head.kind == plat::wire::kJoinRefuse) {
                    ++full;
                }
                if (!s.seatedAt) s.answerChallenge(host, info, p, "Rotate");
            }
            if (s.seatedAt) {
                // Its seat is freed after the first word's time; a new address then.
                const bool mayMove = g_rate <= 0 || moves * 1000 < uint64_t(g_rate) * (t - start);
                if (t - s.seatedAt >= 1600 && mayMove) {
                    moveOn(s);
                    ++moves;
                }
                continue;
            }
            if (t - s.lastJoin >= 200) {
                s.lastJoin = t;
                s.sendHello(host, info);
            }
        }
        g_clock.sleep(1);
        checkTime();
    }
    say("rotate over: %llu seats taken, %llu full answers, %llu addresses in %d ms",
        static_cast<unsigned long long>(taken), static_cast<unsigned long long>(full),
        static_cast<unsigned long long>(next - first.ip), ms);
    return 0;
}

// Seats that speak (keep-alives) and confirm nothing the host sends them.
int mute(const char* address, int sockets, int ms) {
    g_runLimitMs = uint32_t(ms) + 20000;
    if (sockets < 1 || sockets > 256) quit(1, "error: 1 to 256 sockets");
    const plat::SessionInfo info = findSession(address);
    plat::NetAddress host, at;
    if (!plat::parseAddress(info.address, host)) quit(1, "error: bad host address");
    if (!plat::parseAddressOrHost(g_bindGiven ? g_bind : "127.0.0.2", at)) quit(1, "error: bad address");
    struct Seat {
        std::unique_ptr<plat::DatagramPort> port;
        plat::keys::KeyPair pair;
        uint8_t key[plat::keys::kKeyBytes] = {};
        uint32_t nonce = 0, id = 0;
        uint64_t counter = 0, lastSent = 0;
        bool removed = false;
    };
    std::vector<Seat> seats(static_cast<size_t>(sockets));
    for (Seat& s : seats) {
        std::string error;
        s.port = plat::openUdpPort(plat::NetAddress{at.ip, 0}, &error);
        if (!s.port) quit(1, ("error: " + error).c_str());
        if (!plat::keys::makeKeyPair(s.pair) ||
            !plat::keys::pairKey(s.pair, info.hostKey, info.instance, info.salt, s.key))
            quit(1, "error: no key pair");
        s.nonce = plat::keys::randomId();
    }
    say("mute seats from %d sockets of %s", sockets, ipText(at.ip).c_str());
    uint64_t keepAlives = 0, guaranteed = 0;
    uint8_t d[plat::wire::kMaxDatagram];
    const uint64_t start = g_clock.ms();
    for (uint64_t t = start; t - start < uint64_t(ms); t = g_clock.ms()) {
        for (Seat& s : seats) {
            plat::NetAddress from;
            size_t n = 0;
            while (s.port->receiveFrom(from, d, sizeof d, n)) {
                plat::wire::Parsed p;
                if (!plat::wire::parse(d, n, p)) continue;
                plat::wire::JoinChallenge c;
                if (p.head.kind == plat::wire::kJoinChallenge && !s.id && tavr::loadRecord(c, p.body, p.bodyLen) &&
                    c.nonce == s.nonce && c.epoch != 0) {
                    plat::wire::JoinRequest req{};
                    req.nonce = c.nonce;
                    tavr::copyField(req.name, sizeof req.name, "Mute");
                    std::memcpy(req.key, s.pair.pub, sizeof req.key);
                    req.epoch = c.epoch;
                    std::memcpy(req.cookie, c.cookie, sizeof req.cookie);
                    s.port->sendTo(host, d,
                                   plat::wire::build(d, plat::wire::kJoinRequest, info.instance, 0, 0, ++s.counter,
                                                     &req, sizeof req, s.key));
                    continue;
                }
                if (!plat::wire::authentic(d, n, s.key)) continue;
                plat::wire::JoinAnswer a;
                if (p.head.kind == plat::wire::kJoinAccept && !s.id && tavr::loadRecord(a, p.body, p.bodyLen))
                    s.id = a.id;
                else if (p.head.kind == plat::wire::kGData) ++guaranteed;
                else if (p.head.kind == plat::wire::kRemoved) s.removed = true;
            }
            if (s.removed) continue;
            if (!s.id && t - s.lastSent >= 200) {  // its join, until it is seated
                s.lastSent = t;
                plat::wire::JoinHello hello{};
                hello.nonce = s.nonce;
                std::memcpy(hello.key, s.pair.pub, sizeof hello.key);
                s.port->sendTo(host, d,
                               plat::wire::build(d, plat::wire::kJoinHello, info.instance, 0, 0, 0, &hello,
                                                 sizeof hello, nullptr));
            } else if (s.id && t - s.lastSent >= 500) {
                s.lastSent = t;
                ++keepAlives;
                s.port->sendTo(host, d,
                               plat::wire::build(d, plat::wire::kKeepAlive, info.instance, s.id, 0, ++s.counter,
                                                 nullptr, 0, s.key));
            }
        }
        g_clock.sleep(1);
        checkTime();
    }
    int seated = 0, removed = 0;
    for (const Seat& s : seats) seated += s.id != 0, removed += s.removed;
    say("mute over: %d seated, %llu keep-alives, %llu guaranteed datagrams from the host, %d put out, in %d ms", seated,
        static_cast<unsigned long long>(keepAlives), static_cast<unsigned long long>(guaranteed), removed, ms);
    return 0;
}

int late(const char* address) {
    startJoin(address, "Late");
    while (!g_rejected) {
        xNetReceive();
        if (xNetSession.tableReceived) quit(2, "error: a late player was let in");
        g_clock.sleep(1);
        checkTime();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    plat::setClockOverride(&g_clock);
    xNetSession.receive = onMessage;
    xNetSession.eventCallback = onEvent;
    xNetSession.playerCount = 1;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--bind" && i + 1 < argc) {
            g_bind = argv[++i];
            g_bindGiven = true;
        } else if (a == "--timeout" && i + 1 < argc) {
            g_timeoutMs = uint32_t(std::atoi(argv[++i]));
        } else if (a == "--ports" && i + 1 < argc) {
            g_ports = std::atoi(argv[++i]);
            if (g_ports < 1 || g_ports > 1024) g_ports = 1;
        } else if (a == "--addresses" && i + 1 < argc) {
            g_addresses = std::atoi(argv[++i]);
            if (g_addresses < 1 || g_addresses > 4000000) g_addresses = 1;
        } else if (a == "--rate" && i + 1 < argc) {
            g_rate = std::atoi(argv[++i]);
        } else if (a == "--attack" && i + 1 < argc) {
            g_attack = argv[++i];
        } else {
            args.push_back(a);
        }
    }
    std::string role = args.empty() ? "" : args[0];
    int r = 1;
    if (role == "host" && args.size() == 4) {
        g_messages = std::atoi(args[2].c_str());
        r = host(std::atoi(args[1].c_str()), args[3]);
    } else if (role == "join" && args.size() == 5) {
        g_messages = std::atoi(args[3].c_str());
        r = join(args[1].c_str(), args[2].c_str(), args[4]);
    } else if (role == "late" && args.size() == 2) {
        r = late(args[1].c_str());
    } else if (role == "flood" && args.size() == 5) {
        r = flood(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), std::atoi(args[4].c_str()));
    } else if (role == "join-once" && args.size() == 3) {
        r = joinOnce(args[1].c_str(), std::atoi(args[2].c_str()));
    } else if (role == "join-flood" && args.size() == 4) {
        r = joinFlood(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    } else if (role == "silent" && args.size() == 4) {
        r = silent(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    } else if (role == "join-stream" && args.size() == 4) {
        r = joinStream(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    } else if (role == "mute" && args.size() == 4) {
        r = mute(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    } else if (role == "rotate" && args.size() == 4) {
        r = rotate(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    } else if (role == "churn" && args.size() == 4) {
        r = churn(args[1].c_str(), std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    } else {
        std::fprintf(
            stderr,
            "usage: netprobe host PLAYERS MESSAGES wait-leaves|linger|turn-away|stop-at:N|leave-at:N [options]\n"
            "       netprobe join ADDRESS NAME MESSAGES leave|wait-leave|linger [options]\n"
            "       netprobe late ADDRESS\n"
            "       netprobe flood ADDRESS SEATS RATE MS | join-once ADDRESS MS | join-flood ADDRESS RATE MS\n"
            "       netprobe churn ADDRESS SOCKETS MS | silent ADDRESS SOCKETS MS\n"
            "       netprobe join-stream ADDRESS RATE MS | rotate ADDRESS SOCKETS MS | mute ADDRESS SOCKETS MS\n"
            "options: --bind ADDRESS, --timeout MS, --attack LIST, --ports N, --addresses M, --rate R\n");
        return 64;
    }
    if (xNetSession.transport == g_own.get()) xNetSession.xConnect(nullptr);
    g_own.reset();
    xCloseLobby();
    say("end");
    return r;
}
