#include "engine/platform/session_transport.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/le.h"
#include "engine/platform/backend.h"
#include "engine/platform/clock.h"

namespace plat {

namespace {

TransportLogFn g_log = nullptr;
TransportQuitFn g_quitting = nullptr;

// A member's leave or the host's word that a member is out is sent a few
// times: there is nobody left to confirm it.
constexpr int kFarewellCopies = 3;

}  // namespace

void setTransportLog(TransportLogFn fn) { g_log = fn; }

void setTransportQuitCheck(TransportQuitFn fn) { g_quitting = fn; }

bool transportQuitting() { return g_quitting && g_quitting(); }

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
    keys::randomBytes(cookieSecret_, sizeof cookieSecret_);
    if (!ownKeys_) transportLog("net: no cryptographic generator; this endpoint cannot take part in a session");
}

SessionTransport::~SessionTransport() {
    if (inSession()) destroyPlayer();
    keys::wipe(&own_, sizeof own_);
    keys::wipe(cookieSecret_, sizeof cookieSecret_);
}

Clock& SessionTransport::clk() const {
    // A session still open when the backend has ended is one the program
    // forgot to close while the platform stood (its farewells are late).
    if (backendEnded()) calledAfterEnd("session clock");
    return opt_.clock ? *opt_.clock : plat::clock();
}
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
    // The host's own name is trimmed as a joiner's is, so that no joiner's
    // lookalike of it is seated beside it.
    std::string name;
    tavr::copyField(ownName_, sizeof ownName_,
                    playableName(playerName ? playerName : "", name) ? name.c_str() : playerName);
    Member& self = members_[0];
    self.used = true;
    self.id = ownId_;
    self.addr = port_->local();
    std::memcpy(self.name, ownName_, sizeof self.name);
    std::memcpy(self.pub, own_.pub, sizeof self.pub);
    rosterVersion_ = 1;
    history_ = std::make_unique<JoinHistory>();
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

std::vector<SessionInfo> SessionTransport::answered() const {
    std::vector<SessionInfo> out;
    for (const Probe& p : probes_)
        if (p.answered) out.push_back(p.info);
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
    joinFull_ = joinChallenged_ = false;
    joinStarted_ = joinLastTry_ = now();
    sendJoinHello();
    return true;
}

bool SessionTransport::join(const SessionInfo& session, const char* playerName, uint32_t timeoutMs) {
    if (!startJoin(session, playerName)) return false;
    uint64_t start = now();
    while (joinState_ == JoinState::Pending) {
        pump();
        if (joinState_ != JoinState::Pending) break;
        if (now() - start >= timeoutMs) {
            joinTimedOut();
            break;
        }
        clk().waitStep();
    }
    return joinState_ == JoinState::Joined;
}

// A join's wait is up: what the host said last names why.
void SessionTransport::joinTimedOut() {
    clearSession();
    joinState_ = joinFull_ ? JoinState::Full : joinChallenged_ ? JoinState::Busy : JoinState::Failed;
}

int SessionTransport::playerCount() const { return inSession() ? memberCount() : 0; }

bool SessionTransport::playerHeard(PlayerId id) const {
    for (const Member& m : members_)
        if (m.used && m.id == id) return !m.unconfirmed;
    return false;
}

void SessionTransport::destroyPlayer() {
    // The host's leave goes to every member; a member's to the host, which
    // takes it out of the roster, and to the others, which so know that it
    // left of its own accord.
    if (role_ == Role::Host || role_ == Role::Member) {
        for (const Member& m : members_)
            if (m.used && m.id != ownId_)
                for (int i = 0; i < kFarewellCopies; ++i) sendTo(m, wire::kLeave, 0, nullptr, 0);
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

// --- receiving --------------------------------------------------------------

bool SessionTransport::receive(TransportNotice& out) {
    pump();
    if (qCount_ == 0) return false;
    out = queue_[qHead_];
    qHead_ = (qHead_ + 1) % kQueue;
    --qCount_;
    return true;
}

void SessionTransport::pump() { pumpPort(false); }

void SessionTransport::serve() { pumpPort(true); }

void SessionTransport::pumpPort(bool serving) {
    // Time this endpoint did not listen (a long step of the program between
    // two pumps) is not the others' silence: their time-outs move on by it.
    // The others cannot tell it from this machine's silence: a step longer
    // than their time-out puts this machine out of the session.
    const uint64_t t = now();
    if (lastPump_ != 0 && t - lastPump_ > kDeafMs) {
        const uint64_t deaf = t - lastPump_;
        auto later = [&](uint64_t& at) { at = at + deaf < t ? at + deaf : t; };
        for (Member& m : members_)
            if (m.used) later(m.lastHeard), later(m.spokeAt);
        for (Pending& pe : pending_)
            if (pe.used) later(pe.firstSent);
        if (inSession())
            logLimited("net: this machine read nothing for %llu ms (a long step of the program)",
                       static_cast<unsigned long long>(deaf / clk().rate()));
    }
    lastPump_ = t;
    // The port is read empty, however much arrives (a flood of junk too):
    // what is left in it is what the system drops once its buffer is full,
    // and a player's datagrams are lost among the rest. Only a pump that has
    // run for kPumpMs stops early, so the program goes on.
    uint8_t buf[wire::kMaxDatagram];
    NetAddress from;
    size_t n = 0;
    bool drained = false;
    for (int read = 1; qCount_ < kQueueDataLimit; ++read) {
        if (!port_->receiveFrom(from, buf, sizeof buf, n)) {
            drained = true;
            break;
        }
        handle(from, buf, n);
        if (read % 64 == 0 && now() - t >= kPumpMs) break;
    }
    if (role_ == Role::Host && !waitingForSlot_) serveWaitingJoins();
    // Served through a long step, the program reads its queue only after
    // the step: what could not be read for want of room may hold every
    // player's word, so nobody counts as silent for that time.
    if (serving && !drained)
        for (Member& m : members_)
            if (m.used) m.lastHeard = t;
    // Datagrams left for the next pump may be the very ones that show a
    // player is there: nobody is taken for silent until they are read. (A
    // full queue is the program not reading: its own deafness, which parts
    // it from the session as it would any player.)
    timers(drained || (!serving && qCount_ >= kQueueDataLimit));
}

void SessionTransport::push(NoticeType type, PlayerId from, const char* name, const void* data, size_t n, bool left) {
    if (qCount_ >= kQueue) {
        ++stats_.lostNotices;
        return;
    }
    TransportNotice& q = queue_[(qHead_ + qCount_) % kQueue];
    q.type = type;
    q.from = from;
    tavr::copyField(q.name, sizeof q.name, name);
    q.size = uint16_t(n);
    q.left = left;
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
        case wire::kJoinHello:
            handleJoinHello(from, d.p);
            return;
        case wire::kJoinChallenge:
            handleJoinChallenge(from, d.p);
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
        if (!inSession()) {
            pe.used = false;
            continue;
        }
        for (PlayerId w : pe.waiting)
            if (w != 0 && !memberById(w)) pe.confirmedBy(w);  // gone: nobody to wait for
        if (!pe.used || t - pe.lastSent < opt_.retryMs) continue;
        pe.lastSent = t;
        for (const Member& m : members_)
            if (pe.waitsFor(m.id) && !m.unconfirmed) {
                ++stats_.resent;
                sendTo(m, wire::kGData, pe.serial, pe.data, pe.len);
            }
    }
    if (listing_) {
        // A session that answered "full" is asked again too: a seat may free.
        for (Probe& probe : probes_)
            if ((!probe.answered || !probe.open) && t - probe.lastSent >= opt_.retryMs) {
                probe.lastSent = t;
                sendOpen(probe.addr, wire::kQuery, nullptr, 0);
            }
    }
    switch (role_) {
        case Role::Joining:
            if (t - joinStarted_ >= opt_.joinTimeoutMs) {
                joinTimedOut();
            } else if (t - joinLastTry_ >= opt_.retryMs) {
                joinLastTry_ = t;
                sendJoinHello();
            }
            break;
        case Role::Host: {
            // A seat whose player said nothing since its join is freed after
            // the first word's time: a joiner speaks as soon as it is seated.
            // A seat the game's player table names is a player of the game,
            // however late its first word: only the time-out puts it out.
            const uint64_t firstWord = std::min<uint64_t>(opt_.firstWordMs, opt_.dropAfterMs);
            for (Member& m : members_) {
                if (!judgeSilence || !m.used || m.id == ownId_) continue;
                if (m.unconfirmed && t - m.lastHeard >= firstWord && !inGameTable(m.id)) {
                    ++stats_.silentSeats;
                    logLimited("net: player %u said nothing after its join; its seat is free again (%u so far)",
                               m.id, stats_.silentSeats);
                    dropMember(m.id);
                } else if (t - m.lastHeard >= opt_.dropAfterMs * (m.awaited ? 2 : 1)) {
                    transportLog("net: player %u went quiet and leaves the session", m.id);
                    if (!m.unconfirmed) sendTo(m, wire::kRemoved, 0, nullptr, 0);
                    dropMember(m.id);
                } else if (!m.unconfirmed && confirmsNothing(m, t)) {
                    ++stats_.confirmedNothing;
                    transportLog("net: player %u speaks but confirmed nothing for the time-out and leaves the session",
                                 m.id);
                    sendTo(m, wire::kRemoved, 0, nullptr, 0);
                    dropMember(m.id);
                }
            }
            if (t - lastKeepAlive_ >= opt_.keepAliveMs) {
                lastKeepAlive_ = t;
                broadcastRoster();
            }
            break;
        }
        case Role::Member: {
            Member* h = memberById(hostId_);
            if (!h || (judgeSilence && t - h->lastHeard >= opt_.dropAfterMs)) {
                hostGone("went quiet");
                break;
            }
            // Until the host shows it heard us since our accept (its first
            // roster), the word goes again at the resend pace: a seat whose
            // first word is lost is freed after the first word's time.
            if (t - lastKeepAlive_ >= (heardAsSeated_ ? opt_.keepAliveMs : opt_.retryMs)) {
                lastKeepAlive_ = t;
                sendTo(*h, wire::kKeepAlive, 0, nullptr, 0);
            }
            break;
        }
        case Role::Idle:
            break;
    }
}

}  // namespace plat
