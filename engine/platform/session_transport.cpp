#include "engine/platform/session_transport.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/le.h"
#include "engine/platform/clock.h"

namespace plat {

namespace {

TransportLogFn g_log = nullptr;

// A member's leave or the host's word that a member is out is sent a few
// times: there is nobody left to confirm it.
constexpr int kFarewellCopies = 3;

}  // namespace

void setTransportLog(TransportLogFn fn) { g_log = fn; }

void transportLog(const char* format, ...) {
    if (!g_log) return;
    char buf[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    g_log(buf);
}

SessionTransport::SessionTransport(std::unique_ptr<DatagramPort> port, const TransportOptions& options)
    : port_(std::move(port)), opt_(options) {
    ownKeys_ = keys::makeKeyPair(own_);
    if (!ownKeys_) transportLog("net: no cryptographic generator; this endpoint cannot take part in a session");
}

SessionTransport::~SessionTransport() {
    if (inSession()) destroyPlayer();
    keys::wipe(&own_, sizeof own_);
}

Clock& SessionTransport::clk() const { return opt_.clock ? *opt_.clock : plat::clock(); }
uint64_t SessionTransport::now() const { return clk().ms(); }

void SessionTransport::logLimited(const char* format, ...) {
    uint32_t held = 0;
    if (!logLimit_.allow(uint32_t(now()), held)) return;
    char buf[200];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (held) transportLog("%s (%u more such lines held back)", buf, held);
    else transportLog("%s", buf);
}

bool SessionTransport::Window::fresh(uint64_t c) const {
    if (c == 0) return false;
    if (c > top) return true;
    const uint64_t d = top - c;
    return d < 64 && !((mask >> d) & 1);
}

void SessionTransport::Window::take(uint64_t c) {
    if (c > top) {
        const uint64_t d = c - top;
        mask = d >= 64 ? 1 : (mask << d) | 1;
        top = c;
    } else {
        mask |= uint64_t(1) << (top - c);
    }
}

const uint8_t* SessionTransport::pairKeyWith(PlayerId id) const {
    for (const Member& m : members_)
        if (m.used && m.id == id && m.id != ownId_ && m.keyed) return m.key;
    return nullptr;
}

// --- sessions -------------------------------------------------------------

bool SessionTransport::host(const char* sessionName, const char* playerName, int maxPlayers) {
    if (role_ != Role::Idle || maxPlayers < 1 || maxPlayers > wire::kMaxMembers || !ownKeys_) return false;
    clearSession();
    // The instance is public (every listing shows it); the keys of the
    // session's pairs come from their own key pairs and the salt.
    token_ = keys::randomId();
    keys::randomBytes(salt_, sizeof salt_);
    ownId_ = hostId_ = 1;
    nextId_ = 2;
    maxPlayers_ = maxPlayers;
    tavr::copyField(sessionName_, sizeof sessionName_, sessionName);
    tavr::copyField(ownName_, sizeof ownName_, playerName);
    Member& self = members_[0];
    self.used = true;
    self.id = ownId_;
    self.addr = port_->local();
    std::memcpy(self.name, ownName_, sizeof self.name);
    std::memcpy(self.pub, own_.pub, sizeof self.pub);
    rosterVersion_ = 1;
    lastKeepAlive_ = now();
    role_ = Role::Host;
    joinState_ = JoinState::Idle;
    return true;
}

void SessionTransport::startList(const std::vector<std::string>& addresses) {
    probes_.clear();
    listing_ = true;
    for (const std::string& a : addresses) {
        Probe p;
        std::string why;
        if (!resolveAddress(a, p.addr, &why)) {
            transportLog("net: %s", why.c_str());
            continue;
        }
        if (opt_.loopbackOnly && !p.addr.loopback()) {
            ++stats_.refused;
            transportLog("net: %s is outside this machine; not asked", a.c_str());
            continue;
        }
        p.lastSent = now();
        probes_.push_back(p);
        sendOpen(p.addr, wire::kQuery, nullptr, 0);
    }
}

std::vector<SessionInfo> SessionTransport::listed() const {
    std::vector<SessionInfo> out;
    for (const Probe& p : probes_)
        if (p.answered && p.open) out.push_back(p.info);
    return out;
}

std::vector<SessionInfo> SessionTransport::list(const std::vector<std::string>& addresses, uint32_t timeoutMs) {
    startList(addresses);
    uint64_t start = now();
    for (;;) {
        pump();
        bool all = true;
        for (const Probe& p : probes_) all = all && p.answered;
        if (all || now() - start >= timeoutMs) break;
        clk().waitStep();
    }
    listing_ = false;
    return listed();
}

bool SessionTransport::startJoin(const SessionInfo& session, const char* playerName) {
    if (role_ != Role::Idle || !ownKeys_) return false;
    NetAddress a;
    if (!resolveAddress(session.address, a, nullptr) || session.instance == 0) return false;
    if (opt_.loopbackOnly && !a.loopback()) {
        ++stats_.refused;
        return false;
    }
    clearSession();
    Member host;
    std::memcpy(host.pub, session.hostKey, sizeof host.pub);
    // A session whose answer gave no usable key cannot be joined.
    if (!keys::pairKey(own_, host.pub, session.instance, session.salt, host.key)) return false;
    host.keyed = true;
    host.addr = a;
    joinHost_ = host;
    hostAddr_ = a;
    token_ = session.instance;
    std::memcpy(salt_, session.salt, sizeof salt_);
    joinNonce_ = keys::randomId();
    tavr::copyField(ownName_, sizeof ownName_, playerName);
    role_ = Role::Joining;
    joinState_ = JoinState::Pending;
    joinStarted_ = joinLastTry_ = now();
    sendJoinRequest();
    return true;
}

void SessionTransport::sendJoinRequest() {
    wire::JoinRequest req{};
    req.nonce = joinNonce_;
    std::memcpy(req.name, ownName_, sizeof req.name);
    std::memcpy(req.key, own_.pub, sizeof req.key);
    sendKeyed(hostAddr_, joinHost_.key, wire::kJoinRequest, 0, &req, sizeof req);
}

bool SessionTransport::join(const SessionInfo& session, const char* playerName, uint32_t timeoutMs) {
    if (!startJoin(session, playerName)) return false;
    uint64_t start = now();
    while (joinState_ == JoinState::Pending) {
        pump();
        if (joinState_ != JoinState::Pending) break;
        if (now() - start >= timeoutMs) {
            clearSession();
            joinState_ = JoinState::Failed;
            break;
        }
        clk().waitStep();
    }
    return joinState_ == JoinState::Joined;
}

int SessionTransport::playerCount() const { return inSession() ? memberCount() : 0; }

void SessionTransport::destroyPlayer() {
    if (role_ == Role::Host) {
        for (const Member& m : members_)
            if (m.used && m.id != ownId_)
                for (int i = 0; i < kFarewellCopies; ++i) sendTo(m, wire::kLeave, 0, nullptr, 0);
    } else if (role_ == Role::Member) {
        if (const Member* h = memberById(hostId_))
            for (int i = 0; i < kFarewellCopies; ++i) sendTo(*h, wire::kLeave, 0, nullptr, 0);
    }
    clearSession();
    qHead_ = qCount_ = 0;  // nothing more is read for a player that left
}

void SessionTransport::removePlayer(PlayerId id) {
    if (id == ownId_) return;
    Member* m = memberById(id);
    if (!m) return;
    if (role_ == Role::Host) {
        for (int i = 0; i < kFarewellCopies; ++i) sendTo(*m, wire::kRemoved, 0, nullptr, 0);
        dropMember(id);
    } else if (role_ == Role::Member) {
        if (id == hostId_) {
            // Only a host this machine has not heard for the time-out: one
            // that still speaks to it stays its host.
            if (now() - m->lastHeard < opt_.dropAfterMs) {
                ++stats_.removalsRefused;
                logLimited("net: the host (player %u) still speaks to this machine; it is not taken for gone", id);
                return;
            }
            hostGone("does not answer; it is taken for gone");
            return;
        }
        wire::RemoveRequest req{id};
        if (const Member* h = memberById(hostId_)) sendTo(*h, wire::kRemoveRequest, 0, &req, sizeof req);
    }
}

void SessionTransport::setSuccession(const PlayerId* order, int n) {
    successionCount_ = 0;
    for (int i = 0; i < n && order && successionCount_ < wire::kMaxMembers; ++i)
        if (order[i] != 0 && order[i] != 0xFFFFFFFFu) succession_[successionCount_++] = order[i];
}

// --- sending ----------------------------------------------------------------

SendResult SessionTransport::sendOpen(const NetAddress& to, uint8_t kind, const void* body, size_t n) {
    if (opt_.loopbackOnly && !to.loopback()) {
        ++stats_.refused;
        return SendResult::Failed;
    }
    uint8_t buf[wire::kMaxDatagram];
    size_t len = wire::build(buf, kind, token_, ownId_, 0, 0, body, n, nullptr);
    if (len == 0) return SendResult::Failed;
    return port_->sendTo(to, buf, len);
}

// Every keyed datagram takes the next counter, a resent one too, so its
// receiver can take each counter once.
SendResult SessionTransport::sendKeyed(const NetAddress& to, const uint8_t* key, uint8_t kind, uint32_t serial,
                                       const void* body, size_t n) {
    if (opt_.loopbackOnly && !to.loopback()) {
        ++stats_.refused;
        return SendResult::Failed;
    }
    uint8_t buf[wire::kMaxDatagram];
    size_t len = wire::build(buf, kind, token_, ownId_, serial, ++counter_, body, n, key);
    if (len == 0) return SendResult::Failed;
    return port_->sendTo(to, buf, len);
}

SendResult SessionTransport::sendTo(const Member& m, uint8_t kind, uint32_t serial, const void* body, size_t n) {
    if (!m.keyed) return SendResult::Failed;
    return sendKeyed(m.addr, m.key, kind, serial, body, n);
}

SendResult SessionTransport::send(PlayerId to, const void* data, size_t n, bool guaranteed) {
    if (!inSession() || n > kTransportMaxData || (n > 0 && !data)) return SendResult::Failed;
    if (to != kAllPlayers) {
        Member* m = memberById(to);
        if (!m || to == ownId_) return SendResult::Failed;
    }
    SendResult result = SendResult::Ok;
    uint32_t serial = guaranteed ? nextSerial_++ : 0;
    if (guaranteed && nextSerial_ == 0) nextSerial_ = 1;
    for (const Member& m : members_) {
        if (!m.used || m.id == ownId_ || (to != kAllPlayers && m.id != to)) continue;
        if (!guaranteed) {
            SendResult r = sendTo(m, wire::kData, 0, data, n);
            if (r == SendResult::Busy) result = SendResult::Busy;
            else if (r == SendResult::Failed && result == SendResult::Ok) result = SendResult::Failed;
            continue;
        }
        Pending* slot = nullptr;
        for (Pending& p : pending_)
            if (!p.used) {
                slot = &p;
                break;
            }
        if (!slot) {
            logLimited("net: too many unconfirmed sends; one to player %u dropped", m.id);
            result = SendResult::Failed;
            continue;
        }
        slot->len = uint16_t(n);
        if (n) std::memcpy(slot->data, data, n);
        slot->used = true;
        slot->to = m.id;
        slot->serial = serial;
        slot->lastSent = now();
        sendTo(m, wire::kGData, serial, slot->data, slot->len);
    }
    return result;
}

void SessionTransport::dropPendingTo(PlayerId id) {
    for (Pending& p : pending_)
        if (p.used && p.to == id) p.used = false;
}

// --- receiving --------------------------------------------------------------

bool SessionTransport::receive(TransportNotice& out) {
    pump();
    if (qCount_ == 0) return false;
    out = queue_[qHead_];
    qHead_ = (qHead_ + 1) % kQueue;
    --qCount_;
    return true;
}

void SessionTransport::pump() {
    // Time this endpoint did not listen (a long step of the program between
    // two pumps) is not the others' silence: their time-outs move on by it.
    const uint64_t t = now();
    if (lastPump_ != 0 && t - lastPump_ > kDeafMs) {
        const uint64_t deaf = t - lastPump_;
        for (Member& m : members_)
            if (m.used) m.lastHeard = m.lastHeard + deaf < t ? m.lastHeard + deaf : t;
    }
    lastPump_ = t;
    uint8_t buf[wire::kMaxDatagram];
    NetAddress from;
    size_t n = 0;
    int budget = 256;
    for (; budget > 0 && qCount_ < kQueueDataLimit; --budget) {
        if (!port_->receiveFrom(from, buf, sizeof buf, n)) break;
        handle(from, buf, n);
    }
    // Datagrams left for the next pump by the budget may be the very ones
    // that show a player is there: nobody is taken for silent until they are
    // read. (A full queue is the program not reading: its own deafness,
    // which parts it from the session as it would any player.)
    timers(budget > 0);
}

void SessionTransport::push(NoticeType type, PlayerId from, const char* name, const void* data, size_t n) {
    if (qCount_ >= kQueue) {
        ++stats_.lostNotices;
        return;
    }
    TransportNotice& q = queue_[(qHead_ + qCount_) % kQueue];
    q.type = type;
    q.from = from;
    tavr::copyField(q.name, sizeof q.name, name);
    q.size = uint16_t(n);
    if (n) std::memcpy(q.data, data, n);
    ++qCount_;
}

void SessionTransport::malformed(const NetAddress& from, const char* why) {
    ++stats_.malformed;
    logLimited("net: datagram from %s dropped (%s; %u so far)", formatAddress(from).c_str(), why, stats_.malformed);
}

void SessionTransport::stranger(const NetAddress& from, const char* why) {
    ++stats_.strangers;
    logLimited("net: datagram from %s ignored (%s; %u so far)", formatAddress(from).c_str(), why, stats_.strangers);
}

void SessionTransport::forged(const NetAddress& from, const char* why) {
    ++stats_.forged;
    logLimited("net: datagram from %s dropped (%s; %u so far)", formatAddress(from).c_str(), why, stats_.forged);
}

void SessionTransport::replayed(const NetAddress& from) {
    ++stats_.replayed;
    logLimited("net: datagram from %s dropped (a counter taken before; %u so far)", formatAddress(from).c_str(),
               stats_.replayed);
}

// The datagram is m's: tagged under the key m shares with us, with a
// counter m has not used before.
bool SessionTransport::authenticFrom(Member& m, const NetAddress& from, const Datagram& d) {
    if (!m.keyed || !wire::authentic(d.data, d.n, m.key)) {
        forged(from, "a tag that is not the player's");
        return false;
    }
    if (!m.counters.fresh(d.p.head.counter)) {
        replayed(from);
        return false;
    }
    m.counters.take(d.p.head.counter);
    return true;
}

// A datagram of the session from a seated player: the right session, an
// address in the roster, the id seated there, and that player's tag.
bool SessionTransport::seatedSender(const NetAddress& from, const Datagram& d, Member*& out) {
    out = nullptr;
    if (d.p.head.session != token_) {
        stranger(from, "not this session");
        return false;
    }
    Member* m = memberByAddr(from);
    if (!m) {
        stranger(from, "not a player of the session");
        return false;
    }
    if (d.p.head.from != m->id) {
        stranger(from, "speaks for another player");
        return false;
    }
    if (!authenticFrom(*m, from, d)) return false;
    out = m;
    return true;
}

void SessionTransport::acknowledged(PlayerId by, uint32_t serial) {
    for (Pending& pe : pending_)
        if (pe.used && pe.to == by && pe.serial == serial) pe.used = false;
}

void SessionTransport::handle(const NetAddress& from, const uint8_t* data, size_t n) {
    Datagram d{data, n, {}};
    if (!wire::parse(data, n, d.p)) {
        malformed(from, "bad header or checksum");
        return;
    }
    switch (d.p.head.kind) {
        case wire::kQuery:
            if (role_ == Role::Host) {
                wire::QueryReply r{};
                std::memcpy(r.name, sessionName_, sizeof r.name);
                r.players = uint8_t(memberCount());
                r.maxPlayers = uint8_t(maxPlayers_);
                r.open = memberCount() < maxPlayers_;
                std::memcpy(r.hostKey, own_.pub, sizeof r.hostKey);
                std::memcpy(r.salt, salt_, sizeof r.salt);
                sendOpen(from, wire::kQueryReply, &r, sizeof r);
            }
            return;
        case wire::kQueryReply:
            handleQueryReply(from, d.p);
            return;
        default:
            break;
    }
    if (role_ == Role::Host) handleHost(from, d);
    else if (role_ == Role::Joining) handleJoinAnswer(from, d);
    else if (role_ == Role::Member) handleMember(from, d);
}

void SessionTransport::handleQueryReply(const NetAddress& from, const wire::Parsed& p) {
    if (!listing_) return;
    for (Probe& probe : probes_) {
        if (probe.addr != from) continue;
        wire::QueryReply r;
        if (!tavr::loadRecord(r, p.body, p.bodyLen) || p.head.session == 0 || r.maxPlayers == 0 ||
            r.maxPlayers > wire::kMaxMembers || r.players > r.maxPlayers) {
            malformed(from, "bad session description");
            return;
        }
        probe.answered = true;
        probe.open = r.open && r.players < r.maxPlayers;
        probe.info.name = tavr::fieldText(r.name, sizeof r.name);
        probe.info.address = formatAddress(from);
        probe.info.instance = p.head.session;
        probe.info.players = r.players;
        probe.info.maxPlayers = r.maxPlayers;
        std::memcpy(probe.info.hostKey, r.hostKey, sizeof r.hostKey);
        std::memcpy(probe.info.salt, r.salt, sizeof r.salt);
        return;
    }
}

void SessionTransport::handleHost(const NetAddress& from, const Datagram& d) {
    const wire::Parsed& p = d.p;
    if (p.head.kind == wire::kJoinRequest) {
        handleJoinRequest(from, d);
        return;
    }
    Member* m = nullptr;
    if (!memberByAddr(from) && p.head.session == token_) {
        answerDropped(from, d);
        return;
    }
    if (!seatedSender(from, d, m)) return;
    m->lastHeard = now();
    m->awaited = false;
    if (m->unconfirmed) {  // its first word since its join: the roster it missed
        m->unconfirmed = false;
        uint8_t body[wire::kMaxDatagram];
        sendTo(*m, wire::kRoster, 0, body, wire::writeRoster(body, roster()));
    }
    switch (p.head.kind) {
        case wire::kKeepAlive:
            break;
        case wire::kLeave:
            dropMember(m->id);
            break;
        case wire::kData:
        case wire::kGData:
            handleData(*m, p, p.head.kind == wire::kGData);
            break;
        case wire::kAck:
            acknowledged(m->id, p.head.serial);
            break;
        case wire::kRemoveRequest:
            handleRemoveRequest(*m, p);
            break;
        default:
            malformed(from, "not a member's datagram");
            break;
    }
}

// One who was put out and still thinks it belongs learns that it does not;
// only under its own key, so nobody else can have a player told so.
void SessionTransport::answerDropped(const NetAddress& from, const Datagram& d) {
    for (Member& old : dropped_) {
        if (!old.used || old.addr != from || d.p.head.from != old.id) continue;
        if (d.p.head.kind == wire::kKeepAlive && authenticFrom(old, from, d))
            sendTo(old, wire::kRemoved, 0, nullptr, 0);
        return;
    }
    stranger(from, "not a player of the session");
}

void SessionTransport::handleJoinRequest(const NetAddress& from, const Datagram& d) {
    if (d.p.head.session != token_) {
        stranger(from, "a join for another session");
        return;
    }
    wire::JoinRequest req;
    if (d.p.bodyLen != sizeof req || !tavr::loadRecord(req, d.p.body, d.p.bodyLen)) {
        malformed(from, "a join request of the wrong length");
        return;
    }
    // What can be told without the key comes first: the key work is the
    // dearest step of a join, and anyone can send one.
    if (from == port_->local() || (opt_.loopbackOnly && !from.loopback())) return;
    for (const Member& m : members_)
        if (m.used && m.addr != from && std::memcmp(m.pub, req.key, sizeof m.pub) == 0) {
            stranger(from, "a join with a key seated at another address");
            return;
        }
    // A key seated before in this session joins again only with a counter
    // it has not used: a join seen on the way, sent again after its player
    // left, seats nobody.
    if (const SeenKey* k = seenKey(req.key); k && !k->counters.fresh(d.p.head.counter)) {
        replayed(from);
        return;
    }
    // The joiner shows that it holds the key it names: the request is tagged
    // under the key that key and ours give.
    uint8_t key[keys::kKeyBytes];
    bool throttled = false;
    if (!joinKey(req.key, key, throttled)) {
        keys::wipe(key, sizeof key);
        if (throttled) {
            ++stats_.joinsThrottled;
            logLimited("net: more than %d joins with new keys in a second; one from %s dropped", kJoinKeysPerSecond,
                       formatAddress(from).c_str());
        } else {
            forged(from, "a join naming a key that gives no shared value");
        }
        return;
    }
    if (!wire::authentic(d.data, d.n, key)) {
        keys::wipe(key, sizeof key);
        forged(from, "a join not tagged under the key it names");
        return;
    }
    seat(from, req, key, d.p.head.counter);
    keys::wipe(key, sizeof key);
}

// The key a joiner's public key gives: from the few made last (a joiner
// asks again every retry), else made anew, at most kJoinKeysPerSecond a
// second. False (nothing is seated) for a key that gives no shared value or
// past that bound (throttled).
bool SessionTransport::joinKey(const uint8_t* pub, uint8_t* key, bool& throttled) {
    throttled = false;
    for (const JoinKey& k : joinKeys_)
        if (k.used && std::memcmp(k.pub, pub, sizeof k.pub) == 0) {
            if (!k.valid) return false;
            std::memcpy(key, k.key, keys::kKeyBytes);
            return true;
        }
    const uint64_t t = now();
    if (t - joinKeysSince_ >= 1000) {
        joinKeysSince_ = t;
        joinKeysMade_ = 0;
    }
    if (joinKeysMade_ >= kJoinKeysPerSecond) {
        throttled = true;
        return false;
    }
    ++joinKeysMade_;
    ++stats_.joinKeysMade;
    JoinKey& k = joinKeys_[joinKeysNext_];
    joinKeysNext_ = (joinKeysNext_ + 1) % kJoinKeys;
    k = JoinKey{};
    k.used = true;
    std::memcpy(k.pub, pub, sizeof k.pub);
    k.valid = keys::pairKey(own_, pub, token_, salt_, k.key);
    if (!k.valid) return false;
    std::memcpy(key, k.key, keys::kKeyBytes);
    return true;
}

void SessionTransport::handleRemoveRequest(const Member& asking, const wire::Parsed& p) {
    wire::RemoveRequest req;
    if (!tavr::loadRecord(req, p.body, p.bodyLen)) {
        malformed(asking.addr, "short remove request");
        return;
    }
    Member* m = memberById(req.id);
    if (!m || req.id == ownId_ || req.id == asking.id) return;
    // Only a player the host has not heard from for the time-out either:
    // nobody can have a player put out who still talks to the host.
    if (now() - m->lastHeard < opt_.dropAfterMs) {
        ++stats_.removalsRefused;
        logLimited("net: player %u asks to put out player %u, whom the host still hears; refused", asking.id,
                   req.id);
        return;
    }
    transportLog("net: player %u does not answer player %u and leaves the session", req.id, asking.id);
    removePlayer(req.id);
}

void SessionTransport::seat(const NetAddress& from, const wire::JoinRequest& req, const uint8_t* key,
                            uint64_t counter) {
    uint8_t body[wire::kMaxDatagram];
    if (Member* m = memberByAddr(from)) {
        if (std::memcmp(m->pub, req.key, sizeof m->pub) == 0) {
            // The seated client itself (it holds the seat's key).
            if (!m->counters.fresh(counter)) {
                replayed(from);
                return;
            }
            m->counters.take(counter);
            m->lastHeard = now();
            if (m->nonce == req.nonce) {  // its accept was lost: answer again
                sendTo(*m, wire::kJoinAccept, 0, body, buildAccept(body, req.nonce, m->id));
                return;
            }
            dropMember(m->id);  // it started its join again
        } else if (now() - m->lastHeard < opt_.dropAfterMs) {
            // Anyone can send a join from that address; one that cannot show
            // the seat's key waits until the seat has been silent for the
            // time-out.
            ++stats_.seatsKept;
            stranger(from, "a join from a seated player's address without its key");
            return;
        } else {
            dropMember(m->id);
        }
    }
    Member* slot = nullptr;
    for (Member& m : members_)
        if (!m.used) {
            slot = &m;
            break;
        }
    if (memberCount() >= maxPlayers_ || !slot || nextId_ == 0xFFFFFFFFu) {
        wire::JoinAnswer refuse{req.nonce, wire::kRefuseFull};
        sendKeyed(from, key, wire::kJoinRefuse, 0, &refuse, sizeof refuse);
        return;
    }
    *slot = Member{};
    slot->used = true;
    slot->id = nextId_++;
    slot->addr = from;
    uniqueName(tavr::fieldText(req.name, sizeof req.name), slot->name);
    slot->lastHeard = now();
    slot->nonce = req.nonce;
    std::memcpy(slot->pub, req.key, sizeof slot->pub);
    std::memcpy(slot->key, key, sizeof slot->key);
    slot->keyed = true;
    slot->counters.startAt(counter);
    slot->unconfirmed = true;
    noteKey(slot->pub, slot->counters);
    ++rosterVersion_;
    push(NoticeType::PlayerJoined, slot->id, slot->name, nullptr, 0);
    sendTo(*slot, wire::kJoinAccept, 0, body, buildAccept(body, req.nonce, slot->id));
    broadcastRoster();
}

// A name is its player's alone in a session: a second "Ann" (in any case)
// is seated as "Ann 2", the next as "Ann 3", cut to fit the field.
void SessionTransport::uniqueName(const std::string& wanted, char (&out)[wire::kNameBytes]) const {
    auto taken = [&](const std::string& name) {
        for (const Member& m : members_) {
            if (!m.used) continue;
            const char* other = m.name;
            size_t i = 0;
            for (; i < name.size() && other[i]; ++i)
                if (std::tolower(static_cast<unsigned char>(name[i])) !=
                    std::tolower(static_cast<unsigned char>(other[i])))
                    break;
            if (i == name.size() && !other[i]) return true;
        }
        return false;
    };
    std::string name = wanted.substr(0, wire::kNameBytes - 1);
    for (int n = 2; taken(name) && n <= wire::kMaxMembers + 1; ++n) {
        const std::string suffix = " " + std::to_string(n);
        name = wanted.substr(0, wire::kNameBytes - 1 - suffix.size()) + suffix;
    }
    tavr::copyField(out, sizeof out, name.c_str());
}

std::string SessionTransport::playerName(PlayerId id) const {
    for (const Member& m : members_)
        if (m.used && m.id == id) return tavr::fieldText(m.name, sizeof m.name);
    return {};
}

const SessionTransport::SeenKey* SessionTransport::seenKey(const uint8_t* pub) const {
    for (const SeenKey& k : seenKeys_)
        if (k.used && std::memcmp(k.pub, pub, sizeof k.pub) == 0) return &k;
    return nullptr;
}

// Keeps the counters a seated key used; the oldest key makes room.
void SessionTransport::noteKey(const uint8_t* pub, const Window& counters) {
    SeenKey* k = const_cast<SeenKey*>(seenKey(pub));
    if (!k) {
        k = &seenKeys_[seenNext_];
        seenNext_ = (seenNext_ + 1) % kSeenKeys;
        *k = SeenKey{};
        k->used = true;
        std::memcpy(k->pub, pub, sizeof k->pub);
    }
    if (counters.top >= k->counters.top) k->counters = counters;
}

void SessionTransport::dropMember(PlayerId id) {
    Member* m = memberById(id);
    if (!m || id == ownId_) return;
    char name[wire::kNameBytes];
    std::memcpy(name, m->name, sizeof name);
    noteKey(m->pub, m->counters);
    dropped_[droppedNext_] = *m;
    droppedNext_ = (droppedNext_ + 1) % wire::kMaxMembers;
    *m = Member{};
    dropPendingTo(id);
    ++rosterVersion_;
    push(NoticeType::PlayerLeft, id, name, nullptr, 0);
    broadcastRoster();
}

void SessionTransport::handleJoinAnswer(const NetAddress& from, const Datagram& d) {
    const wire::Parsed& p = d.p;
    if (from != hostAddr_ || p.head.session != token_) {
        stranger(from, "not the host we join");
        return;
    }
    if (p.head.kind != wire::kJoinAccept && p.head.kind != wire::kJoinRefuse) return;
    if (!authenticFrom(joinHost_, from, d)) return;
    wire::JoinAnswer answer;
    if (!tavr::loadRecord(answer, p.body, p.bodyLen)) {
        malformed(from, "short join answer");
        return;
    }
    if (answer.nonce != joinNonce_) return;
    if (p.head.kind == wire::kJoinRefuse) {
        clearSession();
        joinState_ = JoinState::Refused;
        return;
    }
    wire::Roster r;
    if (answer.id == 0 || answer.id == 0xFFFFFFFFu ||
        !wire::parseRoster(p.body + sizeof answer, p.bodyLen - sizeof answer, r) || p.head.from != r.hostId) {
        malformed(from, "bad roster in the join answer");
        return;
    }
    ownId_ = answer.id;
    hostId_ = r.hostId;
    if (!applyRoster(r, true)) {
        clearSession();
        joinState_ = JoinState::Failed;
        return;
    }
    role_ = Role::Member;
    joinState_ = JoinState::Joined;
    // The host hears from us at once: it sends a player rosters only once
    // it has heard from it.
    lastKeepAlive_ = now();
    if (const Member* h = memberById(hostId_)) sendTo(*h, wire::kKeepAlive, 0, nullptr, 0);
}

void SessionTransport::handleMember(const NetAddress& from, const Datagram& d) {
    const wire::Parsed& p = d.p;
    Member* m = nullptr;
    if (from == hostAddr_) {
        m = memberById(hostId_);
        if (!m || p.head.session != token_ || p.head.from != hostId_) {
            stranger(from, "not this session's host");
            return;
        }
        if (!authenticFrom(*m, from, d)) return;
    } else if (!seatedSender(from, d, m)) {
        return;
    }
    m->lastHeard = now();
    bool fromHost = m->id == hostId_;
    switch (p.head.kind) {
        case wire::kData:
        case wire::kGData:
            handleData(*m, p, p.head.kind == wire::kGData);
            break;
        case wire::kAck:
            acknowledged(m->id, p.head.serial);
            break;
        case wire::kRoster: {
            wire::Roster r;
            if (!wire::parseRoster(p.body, p.bodyLen, r)) {
                malformed(from, "bad roster");
                return;
            }
            if (!fromHost) {
                // The host's successor took over before we missed the host.
                // It is followed only once this machine has not heard the
                // host for the time-out either: a host that still speaks to
                // us stays our host, whoever says otherwise (its own leave
                // hands over at once). Anyone else naming itself host is not
                // believed at all.
                if (r.hostId != m->id || m->id != successor()) {
                    malformed(from, "a roster from a player who is not the host");
                    return;
                }
                const Member* h = memberById(hostId_);
                if (h && now() - h->lastHeard < opt_.dropAfterMs) {
                    ++stats_.takeoversRefused;
                    logLimited("net: player %u names itself host while the host (player %u) still speaks to this "
                               "machine; refused",
                               m->id, hostId_);
                    return;
                }
                hostGone("is silent, and its successor took over");
                if (role_ != Role::Member || hostId_ != r.hostId) return;
            }
            if (awaitHost_ || r.version > rosterVersion_) {
                awaitHost_ = false;
                applyRoster(r, false);
            }
            break;
        }
        case wire::kLeave:
            if (fromHost) hostGone("left");  // another member's leave shows in the host's roster
            break;
        case wire::kRemoved:
            if (fromHost) loseSession();
            break;
        case wire::kKeepAlive:  // for us as the next host: we take over when we miss the host too
            break;
        default:  // a late second join answer
            break;
    }
}

bool SessionTransport::applyRoster(const wire::Roster& r, bool initial) {
    bool self = false;
    for (int i = 0; i < r.count; ++i) {
        const wire::RosterEntry& e = r.entries[i];
        if (e.id == ownId_) self = true;
        NetAddress a{e.ip, e.port};
        if (e.id != r.hostId && opt_.loopbackOnly && !a.loopback()) {
            malformed(hostAddr_, "roster names an address outside this machine");
            return false;
        }
        // A player's key stays what it was: ours, the host's we joined, or
        // the one a player had when it came.
        const uint8_t* known = nullptr;
        if (e.id == ownId_) known = own_.pub;
        else if (initial && e.id == r.hostId) known = joinHost_.pub;
        else if (const Member* old = initial ? nullptr : memberById(e.id)) known = old->pub;
        if (known && std::memcmp(known, e.key, sizeof e.key) != 0) {
            malformed(hostAddr_, "roster changes a player's key");
            return false;
        }
    }
    if (!initial && r.hostId != hostId_) {
        malformed(hostAddr_, "roster names another host");
        return false;
    }
    if (!self) {
        if (!initial) loseSession();  // the host no longer lists us
        return false;
    }
    Member next[wire::kMaxMembers];
    for (int i = 0; i < r.count; ++i) {
        const wire::RosterEntry& e = r.entries[i];
        Member& m = next[i];
        if (initial && e.id == r.hostId) m = joinHost_;
        else if (Member* old = initial ? nullptr : memberById(e.id)) m = *old;
        else if (!initial && e.id != ownId_) push(NoticeType::PlayerJoined, e.id, e.name, nullptr, 0);
        if (!m.keyed && e.id != ownId_) {
            std::memcpy(m.pub, e.key, sizeof m.pub);
            // A key that gives no shared value leaves a player we cannot
            // speak with (nor it with us).
            m.keyed = keys::pairKey(own_, m.pub, token_, salt_, m.key);
        }
        if (e.id == ownId_) std::memcpy(m.pub, own_.pub, sizeof m.pub);
        m.used = true;
        m.id = e.id;
        // The host is reached where we joined it; the others where it saw them.
        m.addr = e.id == r.hostId ? hostAddr_ : NetAddress{e.ip, e.port};
        std::memcpy(m.name, e.name, sizeof m.name);
        if (initial) m.lastHeard = now();
    }
    for (const Member& old : members_) {
        if (!old.used) continue;
        bool stays = false;
        for (int i = 0; i < r.count; ++i) stays = stays || r.entries[i].id == old.id;
        if (!stays) {
            dropPendingTo(old.id);
            if (!initial) push(NoticeType::PlayerLeft, old.id, old.name, nullptr, 0);
        }
    }
    for (int i = 0; i < wire::kMaxMembers; ++i) members_[i] = next[i];
    keys::wipe(next, sizeof next);
    rosterVersion_ = r.version;
    maxPlayers_ = r.maxPlayers;
    hostId_ = r.hostId;
    return true;
}

void SessionTransport::handleData(Member& m, const wire::Parsed& p, bool guaranteed) {
    if (p.bodyLen > kTransportMaxData) {
        malformed(m.addr, "data too long");
        return;
    }
    if (!guaranteed) {
        push(NoticeType::Data, m.id, nullptr, p.body, p.bodyLen);
        return;
    }
    uint32_t s = p.head.serial;
    if (s == 0) {
        malformed(m.addr, "guaranteed data without a serial");
        return;
    }
    bool seen = false;
    if (m.gotTop != 0 && s <= m.gotTop) {
        uint32_t d = m.gotTop - s;
        seen = d >= 64 || ((m.gotMask >> d) & 1);
    }
    if (seen) {
        ++stats_.duplicates;
        sendTo(m, wire::kAck, s, nullptr, 0);
        return;
    }
    if (qCount_ >= kQueue) return;  // not confirmed: the sender tries again
    push(NoticeType::Data, m.id, nullptr, p.body, p.bodyLen);
    if (m.gotTop == 0) {
        m.gotTop = s;
        m.gotMask = 1;
    } else if (s > m.gotTop) {
        uint32_t d = s - m.gotTop;
        m.gotMask = d >= 64 ? 1 : (m.gotMask << d) | 1;
        m.gotTop = s;
    } else {
        m.gotMask |= uint64_t(1) << (m.gotTop - s);
    }
    sendTo(m, wire::kAck, s, nullptr, 0);
}

// --- timers -----------------------------------------------------------------

void SessionTransport::timers(bool judgeSilence) {
    uint64_t t = now();
    for (Pending& pe : pending_) {
        if (!pe.used) continue;
        Member* m = memberById(pe.to);
        if (!m || !inSession()) {
            pe.used = false;
        } else if (t - pe.lastSent >= opt_.retryMs) {
            pe.lastSent = t;
            ++stats_.resent;
            sendTo(*m, wire::kGData, pe.serial, pe.data, pe.len);
        }
    }
    if (listing_) {
        for (Probe& probe : probes_)
            if (!probe.answered && t - probe.lastSent >= opt_.retryMs) {
                probe.lastSent = t;
                sendOpen(probe.addr, wire::kQuery, nullptr, 0);
            }
    }
    switch (role_) {
        case Role::Joining:
            if (t - joinStarted_ >= opt_.joinTimeoutMs) {
                clearSession();
                joinState_ = JoinState::Failed;
            } else if (t - joinLastTry_ >= opt_.retryMs) {
                joinLastTry_ = t;
                sendJoinRequest();
            }
            break;
        case Role::Host:
            for (Member& m : members_)
                if (judgeSilence && m.used && m.id != ownId_ &&
                    t - m.lastHeard >= opt_.dropAfterMs * (m.awaited ? 2 : 1)) {
                    transportLog("net: player %u went quiet and leaves the session", m.id);
                    if (!m.unconfirmed) sendTo(m, wire::kRemoved, 0, nullptr, 0);
                    dropMember(m.id);
                }
            if (t - lastKeepAlive_ >= opt_.keepAliveMs) {
                lastKeepAlive_ = t;
                broadcastRoster();
            }
            break;
        case Role::Member: {
            Member* h = memberById(hostId_);
            if (!h || (judgeSilence && t - h->lastHeard >= opt_.dropAfterMs)) {
                hostGone("went quiet");
                break;
            }
            if (t - lastKeepAlive_ >= opt_.keepAliveMs) {
                lastKeepAlive_ = t;
                sendTo(*h, wire::kKeepAlive, 0, nullptr, 0);
            }
            break;
        }
        case Role::Idle:
            break;
    }
}

// --- members ----------------------------------------------------------------

SessionTransport::Member* SessionTransport::memberById(PlayerId id) {
    if (id == 0) return nullptr;
    for (Member& m : members_)
        if (m.used && m.id == id) return &m;
    return nullptr;
}

SessionTransport::Member* SessionTransport::memberByAddr(const NetAddress& a) {
    for (Member& m : members_)
        if (m.used && m.id != ownId_ && m.addr == a) return &m;
    return nullptr;
}

int SessionTransport::memberCount() const {
    int n = 0;
    for (const Member& m : members_) n += m.used;
    return n;
}

wire::Roster SessionTransport::roster() const {
    wire::Roster r;
    r.version = rosterVersion_;
    r.hostId = hostId_;
    r.maxPlayers = uint8_t(maxPlayers_);
    for (const Member& m : members_) {
        if (!m.used) continue;
        wire::RosterEntry& e = r.entries[r.count++];
        e.id = m.id;
        e.ip = m.addr.ip;
        e.port = m.addr.port;
        std::memcpy(e.name, m.name, sizeof e.name);
        std::memcpy(e.key, m.pub, sizeof e.key);
    }
    return r;
}

size_t SessionTransport::buildAccept(uint8_t* body, uint32_t nonce, PlayerId id) const {
    wire::JoinAnswer a{nonce, id};
    tavr::storeRecord(body, a);
    return sizeof a + wire::writeRoster(body + sizeof a, roster());
}

void SessionTransport::broadcastRoster() {
    uint8_t body[wire::kMaxDatagram];
    size_t n = wire::writeRoster(body, roster());
    // A player seated but not heard from yet gets its accept alone (again
    // for each join it sends), so a join from a forged address draws one
    // answer, not a roster every keep-alive until the time-out.
    for (const Member& m : members_)
        if (m.used && m.id != ownId_ && !m.unconfirmed) sendTo(m, wire::kRoster, 0, body, n);
}

// The first player of the succession order still seated, past the host;
// then the others by id.
PlayerId SessionTransport::successor() const {
    auto seated = [&](PlayerId id) {
        for (const Member& m : members_)
            if (m.used && m.id == id) return true;
        return false;
    };
    for (int i = 0; i < successionCount_; ++i)
        if (succession_[i] != hostId_ && seated(succession_[i])) return succession_[i];
    PlayerId best = 0;
    for (const Member& m : members_)
        if (m.used && m.id != hostId_ && (best == 0 || m.id < best)) best = m.id;
    return best;
}

// A member's host left or fell silent: it leaves the roster, and the next
// player takes over. Alone, there is no session left.
void SessionTransport::hostGone(const char* why) {
    PlayerId old = hostId_;
    PlayerId next = successor();
    transportLog("net: the host (player %u) %s", old, why);
    char name[wire::kNameBytes] = {};
    if (Member* h = memberById(old)) {
        std::memcpy(name, h->name, sizeof name);
        *h = Member{};
    }
    dropPendingTo(old);
    if (next == 0 || memberCount() <= 1) {
        loseSession();
        return;
    }
    push(NoticeType::PlayerLeft, old, name, nullptr, 0);
    if (next == ownId_) {
        becomeHost();
        return;
    }
    Member* h = memberById(next);
    hostId_ = next;
    hostAddr_ = h->addr;
    h->lastHeard = now();  // the new host has the full time-out to show itself
    awaitHost_ = true;
    lastKeepAlive_ = 0;
}

void SessionTransport::becomeHost() {
    role_ = Role::Host;
    hostId_ = ownId_;
    awaitHost_ = false;
    uint64_t t = now();
    PlayerId top = ownId_;
    // A member follows us only once it has missed the old host for the
    // time-out itself, which may come a little later than ours: it has
    // twice the time-out to show itself.
    for (Member& m : members_)
        if (m.used) {
            m.lastHeard = t;
            m.awaited = m.id != ownId_;
            if (m.id > top) top = m.id;
        }
    nextId_ = top + 1;
    ++rosterVersion_;
    transportLog("net: this machine is the host now");
    push(NoticeType::HostMigrated, ownId_, nullptr, nullptr, 0);
    lastKeepAlive_ = t;
    broadcastRoster();
}

void SessionTransport::loseSession() {
    PlayerId host = hostId_;
    clearSession();
    push(NoticeType::SessionLost, host, nullptr, nullptr, 0);
}

void SessionTransport::clearSession() {
    role_ = Role::Idle;
    keys::wipe(salt_, sizeof salt_);
    joinHost_ = Member{};
    awaitHost_ = false;
    successionCount_ = 0;
    if (joinState_ == JoinState::Pending) joinState_ = JoinState::Failed;
    ownId_ = hostId_ = 0;
    rosterVersion_ = 0;
    for (Member& m : members_) m = Member{};
    for (Member& m : dropped_) m = Member{};
    droppedNext_ = 0;
    for (SeenKey& k : seenKeys_) k = SeenKey{};
    seenNext_ = 0;
    keys::wipe(joinKeys_, sizeof joinKeys_);
    for (JoinKey& k : joinKeys_) k = JoinKey{};
    joinKeysNext_ = 0;
    for (Pending& p : pending_) p.used = false;
}

}  // namespace plat
