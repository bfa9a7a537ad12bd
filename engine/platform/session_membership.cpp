// Membership: the host seats joiners (once session_admission.cpp let their
// join in, under a name of their own) and keeps the roster; members follow the
// roster, and when the host goes quiet or leaves, the first member of the
// succession order takes over.
#include "engine/platform/session_transport.h"

#include <cstring>
#include <string>

#include "engine/core/le.h"

namespace plat {

void SessionTransport::handleHost(const NetAddress& from, const Datagram& d) {
    const wire::Parsed& p = d.p;
    if (p.head.kind == wire::kJoinRequest) {
        if (!waitingForSlot_) handleJoinRequest(from, d);  // else the joiner asks again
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
    if (m->unconfirmed) {  // its first word since its join: the roster it missed, and what waited for it
        m->unconfirmed = false;
        m->spokeAt = now();
        uint8_t body[wire::kMaxDatagram];
        sendTo(*m, wire::kRoster, 0, body, wire::writeRoster(body, roster()));
        sendPendingTo(*m);
    }
    switch (p.head.kind) {
        case wire::kKeepAlive:
            break;
        case wire::kLeave:
            m->leaving = true;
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
            // A seat not heard from since its join keeps the time of its
            // first join: its joins again (its accept lost, or a join
            // started anew) are answered, and it is still freed once it has
            // said nothing else for the first word's time.
            if (m->unconfirmed) {
                m->nonce = req.nonce;
                sendTo(*m, wire::kJoinAccept, 0, body, buildAccept(body, req.nonce, m->id));
                return;
            }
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
    const bool full = memberCount() >= maxPlayers_ || !slot || nextId_ == 0xFFFFFFFFu;
    if (full || seatHeldForOthers(from.ip)) {
        if (!full) ++stats_.seatsHeldForOthers;
        claimSeat(from.ip);
        wire::JoinAnswer refuse{req.nonce, wire::kRefuseFull};
        sendKeyed(from, key, wire::kJoinRefuse, 0, &refuse, sizeof refuse);
        return;
    }
    std::string name;
    if (!playableName(tavr::fieldText(req.name, sizeof req.name), name)) {
        logLimited("net: a join from %s names its player with a control character or nothing but blanks; refused",
                   formatAddress(from).c_str());
        wire::JoinAnswer refuse{req.nonce, wire::kRefuseName};
        sendKeyed(from, key, wire::kJoinRefuse, 0, &refuse, sizeof refuse);
        return;
    }
    *slot = Member{};
    slot->used = true;
    slot->id = nextId_++;
    slot->addr = from;
    uniqueName(name, slot->name);
    slot->lastHeard = now();
    slot->nonce = req.nonce;
    std::memcpy(slot->pub, req.key, sizeof slot->pub);
    std::memcpy(slot->key, key, sizeof slot->key);
    slot->keyed = true;
    slot->counters.startAt(counter);
    slot->unconfirmed = true;
    for (SeatClaim& c : seatClaims_)
        if (c.used && c.ip == from.ip) c = SeatClaim{};
    ++rosterVersion_;
    push(NoticeType::PlayerJoined, slot->id, slot->name, nullptr, 0);
    sendTo(*slot, wire::kJoinAccept, 0, body, buildAccept(body, req.nonce, slot->id));
    broadcastRoster();
}

// A player's name as seated: blanks (the no-break space too) trimmed from
// both ends and each run of them inside made one space, so that "Ann " and
// " Ann" are "Ann". False for a name with a control character, or with
// nothing but blanks.
bool SessionTransport::playableName(const std::string& given, std::string& out) {
    out.clear();
    bool blank = false;
    for (char ch : given) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
        if (c == ' ' || c == 0xA0) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += ch;
    }
    return !out.empty();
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

void SessionTransport::dropMember(PlayerId id) {
    Member* m = memberById(id);
    if (!m || id == ownId_) return;
    char name[wire::kNameBytes];
    std::memcpy(name, m->name, sizeof name);
    const bool left = m->leaving;
    dropped_[droppedNext_] = *m;
    droppedNext_ = (droppedNext_ + 1) % wire::kMaxMembers;
    *m = Member{};
    dropPendingTo(id);
    ++rosterVersion_;
    push(NoticeType::PlayerLeft, id, name, nullptr, 0, left);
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
        if (answer.id == wire::kRefuseFull) {
            // Every seat is taken: the join goes again at the next retry,
            // until its time-out, and takes a seat as soon as one frees.
            joinFull_ = true;
            return;
        }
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
    heardAsSeated_ = false;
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
            // Rosters go only to players the host has heard since their join.
            heardAsSeated_ = true;
            if (awaitHost_ || r.version > rosterVersion_) {
                awaitHost_ = false;
                applyRoster(r, false);
            }
            break;
        }
        case wire::kLeave:
            // Another member's leave shows in the host's roster; it tells
            // that the player left of its own accord.
            m->leaving = true;
            if (fromHost) hostGone("left");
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
            if (!initial) push(NoticeType::PlayerLeft, old.id, old.name, nullptr, 0, old.leaving);
        }
    }
    for (int i = 0; i < wire::kMaxMembers; ++i) members_[i] = next[i];
    keys::wipe(next, sizeof next);
    rosterVersion_ = r.version;
    maxPlayers_ = r.maxPlayers;
    hostId_ = r.hostId;
    return true;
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
    bool left = false;
    if (Member* h = memberById(old)) {
        std::memcpy(name, h->name, sizeof name);
        left = h->leaving;
        *h = Member{};
    }
    dropPendingTo(old);
    if (next == 0 || memberCount() <= 1) {
        loseSession(old, name, left);
        return;
    }
    push(NoticeType::PlayerLeft, old, name, nullptr, 0, left);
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
            m.lastHeard = m.spokeAt = t;
            m.awaited = m.id != ownId_;
            if (m.id > top) top = m.id;
        }
    nextId_ = top + 1;
    ++rosterVersion_;
    if (!history_) history_ = std::make_unique<JoinHistory>();
    transportLog("net: this machine is the host now");
    push(NoticeType::HostMigrated, ownId_, nullptr, nullptr, 0);
    lastKeepAlive_ = t;
    broadcastRoster();
}

void SessionTransport::loseSession(PlayerId last, const char* name, bool left) {
    const PlayerId host = hostId_;
    char lastName[wire::kNameBytes] = {};
    if (name) std::memcpy(lastName, name, sizeof lastName);
    else if (const Member* h = memberById(host)) std::memcpy(lastName, h->name, sizeof lastName);
    clearSession();
    push(NoticeType::SessionLost, last ? last : host, lastName, nullptr, 0, left);
}

// A seat the game's player table (the succession order) names.
bool SessionTransport::inGameTable(PlayerId id) const {
    for (int i = 0; i < successionCount_; ++i)
        if (succession_[i] == id) return true;
    return false;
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
    for (RecentJoin& j : recentJoins_) j = RecentJoin{};
    for (SeatClaim& c : seatClaims_) c = SeatClaim{};
    history_.reset();
    joinCookiePeriod_ = 0;
    keys::wipe(joinSources_, sizeof joinSources_);
    for (JoinSource& s : joinSources_) s = JoinSource{};
    joinBudget_ = uint64_t(kJoinKeysPerSecond) * kJoinBudgetUnit;  // a second's worth at once
    joinBudgetAt_ = now();
    for (Pending& p : pending_) p.used = false;
}

}  // namespace plat
