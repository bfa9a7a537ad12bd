// Sending: the open datagrams of a session search, the keyed ones of a
// session (each with a fresh counter), guaranteed data kept until its
// receiver acknowledges it, and the window of counters a peer has used.
#include "engine/platform/session_transport.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/le.h"

namespace plat {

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
    auto receives = [&](const Member& m) {
        return m.used && m.id != ownId_ && (to == kAllPlayers || m.id == to);
    };
    if (!guaranteed) {
        SendResult result = SendResult::Ok;
        for (const Member& m : members_) {
            // A player seated but not heard from since its join gets nothing
            // but its accept.
            if (!receives(m) || m.unconfirmed) continue;
            SendResult r = sendTo(m, wire::kData, 0, data, n);
            if (r == SendResult::Busy) result = SendResult::Busy;
            else if (r == SendResult::Failed && result == SendResult::Ok) result = SendResult::Failed;
        }
        return result;
    }
    bool anyone = false;
    for (const Member& m : members_) anyone = anyone || receives(m);
    if (!anyone) return SendResult::Ok;
    Pending* slot = freePending(to);
    if (!slot) {
        if (!inSession()) return SendResult::Failed;
        if (transportQuitting()) return SendResult::Busy;  // the program quits while every slot is taken
        return SendResult::Ok;                              // its one receiver was let go
    }
    *slot = Pending{};
    int k = 0;
    for (const Member& m : members_)
        if (receives(m)) slot->waiting[k++] = m.id;
    if (k == 0) return SendResult::Ok;  // they left while it waited for a slot
    slot->used = true;
    slot->serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    slot->len = uint16_t(n);
    if (n) std::memcpy(slot->data, data, n);
    slot->firstSent = slot->lastSent = now();
    // A player seated but not heard from since its join gets what is
    // guaranteed once it speaks.
    for (const Member& m : members_)
        if (slot->waitsFor(m.id) && !m.unconfirmed) sendTo(m, wire::kGData, slot->serial, slot->data, slot->len);
    return SendResult::Ok;
}

bool SessionTransport::Pending::waitsFor(PlayerId id) const {
    if (!used || id == 0) return false;
    for (PlayerId w : waiting)
        if (w == id) return true;
    return false;
}

void SessionTransport::Pending::confirmedBy(PlayerId id) {
    bool any = false;
    for (PlayerId& w : waiting) {
        if (w == id) w = 0;
        any = any || w != 0;
    }
    if (!any) used = false;
}

int SessionTransport::pendingHeldBy(PlayerId id) const {
    int held = 0;
    for (const Pending& p : pending_) held += p.waitsFor(id);
    return held;
}

// A free slot for a guaranteed send (to one player, or kAllPlayers). When
// every slot is taken:
// - the host lets go the seats not heard from since their join, the one
//   waited on by the most slots first (a send to such a seat alone lets it
//   go when heard players hold every slot), so that joins nobody follows up
//   never crowd out what goes to the players in the game;
// - then the sender waits, reading acknowledgements, as the players confirm
//   what they had (a burst of sends larger than the store to players who
//   answer goes out whole); a player that leaves the oldest send
//   unconfirmed for the time-out while the store is full is put out (on a
//   member: the host is asked to; after another time-out the oldest send is
//   given up for it), so no player holds the store for the others.
// Null when the session ended meanwhile, the send's one receiver was let go,
// or the program quits (every wait ends on a pending quit).
SessionTransport::Pending* SessionTransport::freePending(PlayerId to) {
    auto freeSlot = [&]() -> Pending* {
        for (Pending& p : pending_)
            if (!p.used) return &p;
        return nullptr;
    };
    if (Pending* p = freeSlot()) return p;
    if (role_ == Role::Host) {
        for (;;) {
            PlayerId worst = 0;
            int most = 0;
            for (const Member& m : members_) {
                if (!m.used || !m.unconfirmed || m.id == ownId_) continue;
                const int held = pendingHeldBy(m.id);
                if (held > most || (held == most && held > 0 && m.id == to)) worst = m.id, most = held;
            }
            if (worst == 0) break;
            transportLog("net: player %u, not heard from since its join, holds %d unconfirmed sends; it leaves the "
                         "session",
                         worst, most);
            dropMember(worst);
            if (Pending* p = freeSlot()) return p;
        }
        if (const Member* t = to != kAllPlayers ? memberById(to) : nullptr; t && t->unconfirmed) {
            transportLog("net: player %u, not heard from since its join, cannot be sent more; it leaves the session",
                         to);
            dropMember(to);
            return nullptr;
        }
    }
    const uint64_t waitFrom = now();
    bool asked = false;
    struct Waiting {
        bool& flag;
        bool was;
        explicit Waiting(bool& f) : flag(f), was(f) { flag = true; }
        ~Waiting() { flag = was; }
    } waiting(waitingForSlot_);
    for (;;) {
        if (!inSession() || (to != kAllPlayers && !memberById(to))) return nullptr;
        if (Pending* p = freeSlot()) return p;
        if (transportQuitting()) return nullptr;
        Pending* oldest = nullptr;
        for (Pending& p : pending_)
            if (p.used && (!oldest || int32_t(p.serial - oldest->serial) < 0)) oldest = &p;
        const uint64_t t = now();
        if (oldest && t - oldest->firstSent >= opt_.dropAfterMs) {
            PlayerId late[wire::kMaxMembers];
            int n = 0;
            for (PlayerId w : oldest->waiting)
                if (w != 0) late[n++] = w;
            if (role_ == Role::Host) {
                for (int i = 0; i < n; ++i) {
                    transportLog("net: player %u has not confirmed a send in %llu ms, and every slot is taken; it "
                                 "leaves the session",
                                 late[i], static_cast<unsigned long long>(t - oldest->firstSent));
                    removePlayer(late[i]);
                }
            } else if (!asked) {
                asked = true;
                for (int i = 0; i < n; ++i) {
                    transportLog("net: player %u has not confirmed a send in %llu ms, and every slot is taken; the "
                                 "host is asked to put it out",
                                 late[i], static_cast<unsigned long long>(t - oldest->firstSent));
                    removePlayer(late[i]);
                }
            } else if (t - waitFrom >= opt_.dropAfterMs) {
                for (int i = 0; i < n; ++i) {
                    transportLog("net: player %u has not confirmed a send in %llu ms, and the host keeps it; the "
                                 "send is given up for it",
                                 late[i], static_cast<unsigned long long>(t - oldest->firstSent));
                    oldest->confirmedBy(late[i]);
                }
            }
            if (Pending* p = freeSlot()) return p;
        }
        pump();
        clk().waitStep();
    }
}

// What waits for a player goes out in the order it was sent (by serial,
// wrap-safe: the waiting ones span far less than half the range), whichever
// slots it took.
void SessionTransport::sendPendingTo(const Member& m) {
    int order[kPending];
    int n = 0;
    for (int i = 0; i < kPending; ++i)
        if (pending_[i].waitsFor(m.id)) order[n++] = i;
    std::sort(order, order + n,
              [&](int x, int y) { return int32_t(pending_[x].serial - pending_[y].serial) < 0; });
    for (int k = 0; k < n; ++k) {
        Pending& pe = pending_[order[k]];
        pe.lastSent = now();
        sendTo(m, wire::kGData, pe.serial, pe.data, pe.len);
    }
}

// Whether a heard member has left a guaranteed send unconfirmed for the
// time-out (counted from its first word, when what waited for it went
// out), and spoke after that: it hears the host and confirms nothing, so it
// is put out whatever the store holds. (One that stopped speaking is the
// silence rule's.)
bool SessionTransport::confirmsNothing(const Member& m, uint64_t t) const {
    bool owes = false;
    uint64_t oldest = 0;
    for (const Pending& p : pending_)
        if (p.waitsFor(m.id) && (!owes || p.firstSent < oldest)) owes = true, oldest = p.firstSent;
    if (!owes) return false;
    const uint64_t due = std::max(oldest, m.spokeAt) + opt_.dropAfterMs * (m.awaited ? 2 : 1);
    return t >= due && m.lastHeard >= due;
}

void SessionTransport::dropPendingTo(PlayerId id) {
    for (Pending& p : pending_)
        if (p.waitsFor(id)) p.confirmedBy(id);
}

void SessionTransport::acknowledged(PlayerId by, uint32_t serial) {
    for (Pending& pe : pending_)
        if (pe.used && pe.serial == serial && pe.waitsFor(by)) pe.confirmedBy(by);
}

}  // namespace plat
