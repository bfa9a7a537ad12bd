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
    SendResult result = SendResult::Ok;
    uint32_t serial = guaranteed ? nextSerial_++ : 0;
    if (guaranteed && nextSerial_ == 0) nextSerial_ = 1;
    for (const Member& m : members_) {
        if (!m.used || m.id == ownId_ || (to != kAllPlayers && m.id != to)) continue;
        // A player seated but not heard from since its join gets nothing
        // but its accept; what is guaranteed waits until it speaks.
        if (!guaranteed) {
            if (m.unconfirmed) continue;
            SendResult r = sendTo(m, wire::kData, 0, data, n);
            if (r == SendResult::Busy) result = SendResult::Busy;
            else if (r == SendResult::Failed && result == SendResult::Ok) result = SendResult::Failed;
            continue;
        }
        Pending* slot = freePending(m.id);
        if (!m.used) continue;  // an unheard seat that could not be served whole, and was let go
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
        if (!m.unconfirmed) sendTo(m, wire::kGData, serial, slot->data, slot->len);
    }
    return result;
}

// A free slot for what is sent to `to`. When every slot is taken, the host
// lets a seat go that has not been heard from since its join (the one
// holding the most slots; `to` itself when it is such a seat and holds
// some, or when the heard players hold them all), so that joins nobody
// follows up, however many come and go, never crowd out what goes to the
// players in the game. Null when no slot is to be had.
SessionTransport::Pending* SessionTransport::freePending(PlayerId to) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (Pending& p : pending_)
            if (!p.used) return &p;
        if (role_ != Role::Host) return nullptr;
        PlayerId worst = 0;
        int most = 0;
        for (const Member& m : members_) {
            if (!m.used || !m.unconfirmed || m.id == ownId_) continue;
            int held = 0;
            for (const Pending& p : pending_) held += p.used && p.to == m.id;
            if (held > most || (held == most && held > 0 && m.id == to)) worst = m.id, most = held;
        }
        if (worst == 0) {
            // Only heard players hold slots: an unheard seat itself cannot
            // be served whole, and goes.
            const Member* t = memberById(to);
            if (t && t->unconfirmed) worst = to;
            else return nullptr;
        }
        transportLog("net: player %u, not heard from since its join, holds %d unconfirmed sends; it leaves the "
                     "session",
                     worst, most);
        dropMember(worst);
    }
    return nullptr;
}

// What waits for a player goes out in the order it was sent (by serial,
// wrap-safe: the waiting ones span far less than half the range), whichever
// slots it took.
void SessionTransport::sendPendingTo(const Member& m) {
    int order[kPending];
    int n = 0;
    for (int i = 0; i < kPending; ++i)
        if (pending_[i].used && pending_[i].to == m.id) order[n++] = i;
    std::sort(order, order + n,
              [&](int x, int y) { return int32_t(pending_[x].serial - pending_[y].serial) < 0; });
    for (int k = 0; k < n; ++k) {
        Pending& pe = pending_[order[k]];
        pe.lastSent = now();
        sendTo(m, wire::kGData, pe.serial, pe.data, pe.len);
    }
}

void SessionTransport::dropPendingTo(PlayerId id) {
    for (Pending& p : pending_)
        if (p.used && p.to == id) p.used = false;
}

void SessionTransport::acknowledged(PlayerId by, uint32_t serial) {
    for (Pending& pe : pending_)
        if (pe.used && pe.to == by && pe.serial == serial) pe.used = false;
}

}  // namespace plat
