/*
 * Carries messages over a transport that may lose or reorder packets, and hands a player's
 * sequenced messages on once and in order. A sent message stays in the window until the players in
 * the table have acknowledged it, and is sent again while it waits. On the receiving side early
 * packets are held and the gaps before them asked for. xPoll drives both directions, and it can
 * run inside xSend while that waits for room, so message handlers may re-enter this code. The
 * per-player arrays follow the session's table by index and must be shifted whenever it is.
 */
#include "engine/net/net_link.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/shell_queue.h"
#include "engine/core/le.h"
#include "engine/platform/clock.h"
#include "engine/platform/transport.h"
#include "engine/core/timer.h"

xcNetLink xNetLink;

namespace {

// The header carries the message id at byte 4, the sender's index at 6 and the sequence at 8. In
// acknowledgements and resend requests the sequence field holds the number they are about.
int32_t seqOf(const uint8_t* packet) { return tavr::getI32(packet + 8); }

// A busy service is asked again, a bounded number of times.
constexpr int kBusyRetries = 1000;

}  // namespace

xcNetLink::xcNetLink() : session_(nullptr) { xReset(); }

// Sequences start at 1, because xSend counts up before use. The attached session is left as it is.
void xcNetLink::xReset() {
    sendSeq = 0;
    std::memset(window, 0, sizeof window);
    std::memset(hold, 0, sizeof hold);
    // Despite its name this holds the last sequence delivered from a player: 0 means none yet, and
    // the next one due is the value plus 1.
    std::memset(nextExpected, 0, sizeof nextExpected);
    std::memset(rtt, 0, sizeof rtt);
    std::memset(rttIndex, 0, sizeof rttIndex);
    std::memset(resendRequests, 0, sizeof resendRequests);
    // Below the smallest sequence, so handleAck refuses acknowledgements until something sequenced
    // has been sent.
    lastSent = -1;
    std::memset(askedSeq, 0, sizeof askedSeq);
    std::memset(askedAt, 0, sizeof askedAt);
    dropped = 0;
    removals_ = 0;
    logLimit_ = tavr::LogLimit();
}

void xcNetLink::xAttach(xcNetSession* session) { session_ = session; }

// Without an attached session the global one is used.
xcNetSession& xcNetLink::sess() const { return session_ ? *session_ : xNetSession; }

void xcNetLink::drop(const char* format, ...) {
    ++dropped;
    uint32_t held = 0;
    // The count above goes up for packets that are not listed as well, so the totals in the log
    // stay right.
    if (!logLimit_.allow(xGetMs(), held)) return;  // a flood is summed up, not listed
    char text[160];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (held) xLog(0, "net: packet dropped: %s (%u so far; %u not listed)\n", text, dropped, held);
    else xLog(0, "net: packet dropped: %s (%u so far)\n", text, dropped);
}

// --- sending ----------------------------------------------------------------

void xcNetLink::transmit(int32_t playerId, const uint8_t* packet, size_t n, bool guaranteed) {
    plat::Transport* t = sess().transport;
    // An id of -1 marks a place in the table that nobody holds.
    if (!t || playerId == -1) return;
    plat::PlayerId to = plat::PlayerId(playerId);
    plat::SendResult r = t->send(to, packet, n, guaranteed);
    // Waits a clock step between tries and then gives up without a word. A sequenced message is
    // not lost by that, as its window entry is sent again from xPoll.
    for (int tries = 0; r == plat::SendResult::Busy && tries < kBusyRetries; ++tries) {
        plat::clock().waitStep();
        r = t->send(to, packet, n, guaranteed);
    }
}

xcNetLink::WindowEntry* xcNetLink::freeEntry() {
    for (WindowEntry& e : window)
        if (!e.inUse) return &e;
    return nullptr;
}

int xcNetLink::xFreeWindowEntries() const {
    int n = 0;
    for (const WindowEntry& e : window) n += !e.inUse;
    return n;
}

// Sends to all players. A sequenced message may block here until the window has room; without a
// transport, or with a length out of range, the call does nothing.
void xcNetLink::xSend(const MsgRecord* record, int32_t length, int unsequenced) {
    xcNetSession& s = sess();
    if (!s.transport || length < kMsgHeaderBytes || length > kPacketMaxBytes) return;

    // The window entry is found before the sequence is taken: a wait for a
    // free entry may deliver messages whose handlers send, and sequences must
    // go out in the order they are taken.
    WindowEntry* entry = nullptr;
    if (!unsequenced) {
        uint32_t waitFrom = xGetMs();
        while (!(entry = freeEntry())) {
            // Without a session no acknowledgement would come to free an entry, and the wait would
            // not end.
            if (!s.transport->inSession()) {
                xLog(0, "net: message %d not sent: the session is gone and the window is full\n", record->id);
                return;
            }
            if (xShellQuitPending()) {
                xLog(0, "net: message %d not sent: the program quits and the window is full\n", record->id);
                return;
            }
            // Takes in the acknowledgements that free entries. It may also run handlers that take
            // the transport away, so that is tested again below before use.
            xPoll();
            if ((entry = freeEntry())) break;
            if (!s.transport) return;
            // The service's time-out is real time, whatever the engine clock's pace.
            if (xGetMs() - waitFrom >= s.transport->timeoutMs() * plat::clock().rate()) {
                putOutSilent();
                waitFrom = xGetMs();  // the service needs a moment; asked again after another time-out
            }
            plat::clock().waitStep();
        }
    }

    uint8_t packet[kPacketMaxBytes];
    std::memcpy(packet, record, size_t(length));
    // Rounds up to a multiple of 4: 13 bytes become 16, the last 3 zero. The receiver sees the
    // rounded length, as the original one is not added to the packet.
    size_t n = (size_t(length) + 3) & ~size_t(3);
    std::memset(packet + length, 0, n - size_t(length));
    int32_t seq = -1;
    if (!unsequenced) seq = ++sendSeq;
    tavr::putU32(packet + 8, uint32_t(seq));
    tavr::putU16(packet + 6, uint16_t(s.ownIndex));
    // Sealed last, after the sequence and the sender are in place; the receiver tests the same
    // bytes with xPacketValid.
    xPacketSeal(packet, n);

    if (entry) {
        std::memset(entry, 0, sizeof *entry);
        entry->inUse = 1;
        // This machine sends itself no acknowledgement, so its own place is ticked at once;
        // otherwise the entry would stay in the window.
        if (s.ownIndex >= 0 && s.ownIndex < kMaxPlayers) entry->acked[s.ownIndex] = 1;
        entry->timeSent = xGetMs();
        entry->length = uint16_t(n);
        std::memcpy(entry->packet, packet, n);
    }
    // Control messages of the waiting room have no window behind them: the
    // service guarantees them instead, so a lost datagram cannot strand a joiner.
    transmit(int32_t(plat::kAllPlayers), packet, n, unsequenced != 0);
    // The highest sequence handleAck will accept an acknowledgement for.
    if (!unsequenced) lastSent = seq;
}

// The window stayed full for the session's time-out: the players that have
// not acknowledged its oldest entry are put out of the session (the host does
// it; a member asks the host, or takes a silent host for gone). Their leaving
// frees the window, as any player's leaving does.
void xcNetLink::putOutSilent() {
    xcNetSession& s = sess();
    const WindowEntry* oldest = nullptr;
    // Entries are reused in no fixed order, so the oldest is found by its sequence and not by its
    // place in the array.
    for (const WindowEntry& e : window)
        if (e.inUse && (!oldest || seqOf(e.packet) < seqOf(oldest->packet))) oldest = &e;
    if (!oldest || !s.transport) return;
    for (int p = 0; p < s.playerCount && p < kMaxPlayers; ++p) {
        if (p == s.ownIndex || oldest->acked[p] || s.playerIds[p] == -1) continue;
        xLog(0, "net: player %d has not acknowledged message %d for %u ms and is put out\n", p,
             seqOf(oldest->packet), s.transport->timeoutMs());
        s.transport->removePlayer(plat::PlayerId(s.playerIds[p]));
    }
    // A place below the count that nobody holds (players announced before
    // the table, who have no place yet) never answers: an entry that waits
    // on such places alone is given up, so the wait ends.
    int count = s.playerCount < kMaxPlayers ? s.playerCount : kMaxPlayers;
    for (WindowEntry& e : window) {
        if (!e.inUse) continue;
        // `nobody` holds while no present player still owes an acknowledgement; `waits` is set
        // when an empty place does. With three of four places acknowledged and the fourth empty
        // the entry goes; if a present player still owes one, it stays.
        bool nobody = true, waits = false;
        for (int p = 0; p < count; ++p) {
            if (e.acked[p]) continue;
            if (s.playerIds[p] == -1) waits = true;
            else nobody = false;
        }
        if (nobody && waits) {
            xLog(0, "net: message %d is given up: the places it waits on are empty\n", seqOf(e.packet));
            e.inUse = 0;
        }
    }
}

// Sent without guarantee, as a loss mends itself: a message whose acknowledgement is lost is sent
// again and acknowledged again, and a resend request is repeated by askFor.
void xcNetLink::sendControl(int16_t player, int16_t id, int32_t value) {
    xcNetSession& s = sess();
    if (player < 0 || player >= kMaxPlayers || s.playerIds[player] == -1) return;
    uint8_t packet[kPacketControlBytes];
    xBuildControlPacket(packet, id, s.ownIndex, value);
    transmit(s.playerIds[player], packet, sizeof packet, false);
}

// --- receiving --------------------------------------------------------------

void xcNetLink::xPoll() {
    // Takes in what has arrived, then sends overdue window entries again. The session must call
    // this regularly, or neither happens.
    xcNetSession& s = sess();
    if (!s.transport) return;
    plat::TransportNotice notice;
    // The transport is looked up anew each round because handling a notice may remove it.
    while (s.transport && s.transport->receive(notice)) {
        if (notice.type == plat::NoticeType::Data) xHandlePacket(notice.from, notice.data, notice.size);
        else s.xHandleNotice(notice);
    }
    if (!s.transport) return;

    uint32_t now = xGetMs();
    for (WindowEntry& e : window) {
        // The signed difference stays right when the millisecond clock wraps past its 32 bits.
        if (!e.inUse || int32_t(now - e.timeSent) <= int32_t(kLinkResendMs)) continue;
        // Starts the wait anew, so round trips are measured from the latest resend and not from
        // the first sending.
        e.timeSent = now;
        for (int p = 0; p < s.playerCount && p < kMaxPlayers; ++p)
            if (!e.acked[p]) transmit(s.playerIds[p], e.packet, e.length, false);
    }
}

// Sorts a packet by size and check word first, then by kind, and the order of the tests matters:
// transport packets use the sequence field for another purpose and must be taken out before it is
// read as a sequence. `storage` is where unsequenced messages are put for the caller; sequenced
// ones go through a local record.
void xcNetLink::xHandlePacket(uint32_t from, const uint8_t* data, size_t n, MsgRecord* storage) {
    xcNetSession& s = sess();
    if (n < size_t(kPacketControlBytes) || n > size_t(kPacketMaxBytes)) {
        drop("%zu bytes from player id %u", n, from);
        return;
    }
    if (!xPacketValid(data, n)) {
        drop("check word of %zu bytes from player id %u", n, from);
        return;
    }
    int16_t id = tavr::getI16(data + 4);
    int32_t seq = seqOf(data);
    int16_t p = s.xFindPlayer(int32_t(from));

    // Both need a sender with a place in the table, since they index the acknowledgement and round
    // trip arrays.
    if (id == kMsgAck || id == kMsgResendRequest) {
        if (p < 0 || p == s.ownIndex) {
            drop("transport packet %d from player id %u outside the table", id, from);
            return;
        }
        if (id == kMsgAck) handleAck(p, seq);
        else handleResendRequest(p, seq);
        return;
    }
    if (id == kMsgReject) {
        // The player index is not tested here, so a reject also reaches a joiner whose table does
        // not hold the host yet.
        if (seq != -1 || !s.transport || from != s.transport->hostId()) {
            drop("a reject from player id %u, who is not the host", from);
            return;
        }
        deliver(data, n, p, from, storage);
        return;
    }
    if (id < kMsgResendRequest || (id >= -8 && id <= -5)) {
        drop("message %d is this machine's own session event", id);
        return;
    }
    if (id < 0) {  // control messages of the launcher: unsequenced, from anyone in the session
        if (seq != -1) {
            drop("control message %d with sequence %d", id, seq);
            return;
        }
        deliver(data, n, p, from, storage);
        return;
    }
    if (p < 0 || p == s.ownIndex) {
        drop("message %d from player id %u outside the table", id, from);
        return;
    }
    // Delivered at once, with no acknowledgement and no place in the order.
    if (seq == -1) {
        deliver(data, n, p, from, storage);
        return;
    }
    // The last sequence delivered. If it is 5, then 5 or less is acknowledged again, 6 is
    // delivered, and 8 is held while 7 is asked for.
    int32_t next = nextExpected[p];
    if (seq < 0) {
        drop("message %d with sequence %d", id, seq);
        return;
    }
    if (seq <= next) {  // seen before: say so again, deliver nothing
        sendControl(p, kMsgAck, seq);
        return;
    }
    if (seq - next > kLinkWindow) {
        // An honest sender is never more than its window ahead of us.
        drop("sequence %d from player %d, %d ahead", seq, p, seq - next);
        return;
    }
    // No acknowledgement goes out for a held packet: acknowledgements are cumulative, so one for 8
    // would also tick off the missing 7 at the sender.
    if (seq > next + 1) {
        holdPacket(p, seq, data, n);
        askFor(p, next + 1, seq - 1);
        return;
    }
    sendControl(p, kMsgAck, seq);
    // Moved on before the delivery, because a handler may send, wait and poll; a second copy
    // arriving meanwhile must count as seen.
    nextExpected[p] = seq;
    // A handler may also lead to a player's removal, which shifts the indices. The changed counter
    // shows that p must be looked up again by player id.
    uint32_t removals = removals_;
    deliver(data, n, p, from, nullptr);
    if (removals != removals_) {  // the delivery changed the table
        p = s.xFindPlayer(int32_t(from));
        if (p < 0) return;
    }
    deliverHeld(p, from);
}

// Delivers held packets for as long as the next sequence is there. The slots are in no order, so
// the search starts over after a delivery.
void xcNetLink::deliverHeld(int16_t p, uint32_t from) {
    xcNetSession& s = sess();
    int32_t before = nextExpected[p];
    for (bool found = true; found;) {
        found = false;
        for (HoldSlot& h : hold[p]) {
            if (!h.inUse || seqOf(h.packet) != nextExpected[p] + 1) continue;
            uint8_t packet[kPacketMaxBytes];
            size_t n = h.length;
            // Copied out and the slot freed before the delivery, since a handler that re-enters
            // may fill or shift the hold.
            std::memcpy(packet, h.packet, n);
            h.inUse = 0;
            ++nextExpected[p];
            uint32_t removals = removals_;
            deliver(packet, n, p, from, nullptr);
            if (removals != removals_) {
                p = s.xFindPlayer(int32_t(from));
                if (p < 0) return;
            }
            found = true;
            break;
        }
    }
    // Clears slots overtaken during a delivery, for instance when a nested poll received the same
    // sequence directly. They would otherwise take up room for good.
    for (HoldSlot& h : hold[p])
        if (h.inUse && seqOf(h.packet) <= nextExpected[p]) h.inUse = 0;
    // One cumulative acknowledgement covers what came out of the hold.
    if (nextExpected[p] != before) sendControl(p, kMsgAck, nextExpected[p]);
}

void xcNetLink::holdPacket(int16_t p, int32_t seq, const uint8_t* data, size_t n) {
    HoldSlot* free = nullptr;
    for (HoldSlot& h : hold[p]) {
        // A resent copy of a packet already held takes no second slot.
        if (h.inUse && seqOf(h.packet) == seq) return;
        if (!h.inUse && !free) free = &h;
    }
    if (!free) return;  // the resend requests or the sender's resend make it good
    free->inUse = 1;
    free->length = uint16_t(n);
    std::memcpy(free->packet, data, n);
}

// Asks for the sequences from `from` to `to`, both included, except those already held. With 5
// delivered, 7 held and 9 just in, it asks for 6 and 8.
void xcNetLink::askFor(int16_t p, int32_t from, int32_t to) {
    uint32_t now = xGetMs();
    for (int32_t q = from; q <= to; ++q) {
        bool held = false;
        for (const HoldSlot& h : hold[p]) held = held || (h.inUse && seqOf(h.packet) == q);
        if (held) continue;
        // The range is shorter than the window, since xHandlePacket refuses anything further
        // ahead, so two sequences of one gap do not share a slot. The zeros left by a reset match
        // nothing, as sequences start at 1.
        int slot = int(uint32_t(q) % kLinkWindow);
        if (askedSeq[p][slot] == q && now - askedAt[p][slot] < kLinkAskAgainMs) continue;
        askedSeq[p][slot] = q;
        askedAt[p][slot] = now;
        sendControl(p, kMsgResendRequest, q);
        ++resendRequests[p];
    }
}

// n must fit a MsgRecord; xHandlePacket has checked it against kPacketMaxBytes. Bytes past the
// packet are zero.
void xcNetLink::deliver(const uint8_t* data, size_t n, int16_t player, uint32_t from, MsgRecord* storage) {
    MsgRecord local;
    MsgRecord* rec = storage ? storage : &local;
    std::memset(rec, 0, sizeof *rec);
    std::memcpy(rec, data, n);
    // Replaces the index the packet carries with the one found by player id; it is negative for a
    // sender outside the table.
    rec->sender = player;
    sess().xDeliver(rec, int32_t(n) - kMsgHeaderBytes, from);
}

// --- acknowledgements -------------------------------------------------------

void xcNetLink::handleAck(int16_t p, int32_t value) {
    if (value < 1 || value > lastSent) {
        drop("acknowledgement of %d from player %d; %d is the last sent", value, p, lastSent);
        return;
    }
    uint32_t now = xGetMs();
    for (WindowEntry& e : window) {
        if (!e.inUse) continue;
        int32_t s = seqOf(e.packet);
        if (s > value) continue;
        e.acked[p] = 1;
        if (s == value) {
            rtt[p][rttIndex[p]] = now - e.timeSent;
            rttIndex[p] = int16_t((rttIndex[p] + 1) % kLinkRttSamples);
        }
    }
    freeAcknowledged();
}

void xcNetLink::handleResendRequest(int16_t p, int32_t value) {
    // A sequence no longer in the window is passed over in silence. The answer goes to the asking
    // player alone and leaves the entry's timer as it was.
    for (const WindowEntry& e : window)
        if (e.inUse && seqOf(e.packet) == value) {
            transmit(sess().playerIds[p], e.packet, e.length, false);
            return;
        }
}

// An entry is free once the places below the player count are ticked, empty places included. With
// no players at all everything is freed.
void xcNetLink::freeAcknowledged() {
    int count = sess().playerCount;
    if (count > kMaxPlayers) count = kMaxPlayers;
    for (WindowEntry& e : window) {
        if (!e.inUse) continue;
        bool all = true;
        for (int i = 0; i < count; ++i) all = all && e.acked[i];
        if (all) e.inUse = 0;
    }
}

// Closes the gap a leaving player makes in the per-player arrays. The session must have lowered
// playerCount already: when player 1 of four leaves, 2 and 3 move down to 1 and 2, and place 3 is
// cleared because the count is now 3.
void xcNetLink::xRemovePlayer(int16_t index) {
    if (index < 0 || index >= kMaxPlayers) return;
    ++removals_;
    for (int i = index; i < kMaxPlayers - 1; ++i) {
        std::memcpy(hold[i], hold[i + 1], sizeof hold[i]);
        nextExpected[i] = nextExpected[i + 1];
        std::memcpy(rtt[i], rtt[i + 1], sizeof rtt[i]);
        rttIndex[i] = rttIndex[i + 1];
        resendRequests[i] = resendRequests[i + 1];
        std::memcpy(askedSeq[i], askedSeq[i + 1], sizeof askedSeq[i]);
        std::memcpy(askedAt[i], askedAt[i + 1], sizeof askedAt[i]);
    }
    for (WindowEntry& e : window)
        for (int i = index; i < kMaxPlayers - 1; ++i) e.acked[i] = e.acked[i + 1];
    // Whatever lies past the remaining players belonged to the one that left.
    int count = sess().playerCount;
    if (count < 0) count = 0;
    for (int i = count; i < kMaxPlayers; ++i) {
        std::memset(hold[i], 0, sizeof hold[i]);
        nextExpected[i] = 0;
        std::memset(rtt[i], 0, sizeof rtt[i]);
        rttIndex[i] = 0;
        resendRequests[i] = 0;
        std::memset(askedSeq[i], 0, sizeof askedSeq[i]);
        std::memset(askedAt[i], 0, sizeof askedAt[i]);
        for (WindowEntry& e : window) e.acked[i] = 0;
    }
    // The player that left may have been the last one an entry was waiting for.
    freeAcknowledged();
}

// Ticks made under the old table may belong to other players in the new one, so they are cleared.
// Pending messages then go out again, and players who already had them just acknowledge them once
// more.
void xcNetLink::xTableTaken() {
    const int16_t own = sess().ownIndex;
    for (WindowEntry& e : window) {
        if (!e.inUse) continue;
        std::memset(e.acked, 0, sizeof e.acked);
        if (own >= 0 && own < kMaxPlayers) e.acked[own] = 1;
    }
}

// --- statistics -------------------------------------------------------------

int32_t xcNetLink::xAvgRoundTrip(int16_t player) const {
    if (player < 0 || player >= kMaxPlayers) return 0;
    // Unused sample places count as 0, so the average reads low until the ring has filled. The
    // 64-bit sum cannot overflow on 32-bit samples.
    uint64_t sum = 0;
    for (uint32_t v : rtt[player]) sum += v;
    return int32_t(sum / kLinkRttSamples);
}

int32_t xcNetLink::xGetResendRequests(int16_t player) const {
    return player >= 0 && player < kMaxPlayers ? resendRequests[player] : 0;
}

// Gives the last sequence delivered from the player, or 0 for an index out of range.
int32_t xcNetLink::xGetNextSeq(int16_t player) const {
    return player >= 0 && player < kMaxPlayers ? nextExpected[player] : 0;
}
