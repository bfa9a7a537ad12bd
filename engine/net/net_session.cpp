#include "engine/net/net_session.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/net/net_link.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_packet.h"
#include "engine/platform/clock.h"
#include "engine/platform/transport.h"
#include "engine/core/timer.h"
#include "engine/core/long_step.h"

xcNetSession xNetSession;

namespace {

void logTransport(const char* text) { xLog(0, "%s\n", text); }

// A busy session service is asked again, a bounded number of times.
constexpr int kBusyRetries = 1000;

}  // namespace

xcNetSession::xcNetSession() : link(nullptr) { resetState(); }

void xcNetSession::xReset() {
    resetState();
    xLink().xReset();
}

xcNetLink& xcNetSession::xLink() const { return link ? *link : xNetLink; }

void xcNetSession::xAttachLink(xcNetLink* l) {
    link = l;
    if (l) l->xAttach(this);
}

void xcNetSession::xConnect(plat::Transport* t) {
    transport = t;
    for (auto& id : announced_) id = -1;  // a new waiting room
    ownPlayerId = t ? int32_t(t->ownId()) : 0;
    isHost = t ? int32_t(t->isHost()) : 0;
    if (t) plat::setTransportLog(logTransport);
    if (t) plat::setTransportQuitCheck(xShellQuitPending);
    // The program's long steps serve its session (the engine's own).
    if (this == &xNetSession) xSetLongStepHook(t ? xNetServe : nullptr);
}

void xcNetSession::resetState() {
    status = 0;
    playerCount = 0;
    ownIndex = 0;
    std::memset(ownName, 0, sizeof ownName);
    std::memset(secondName, 0, sizeof secondName);
    std::memset(settingsFile, 0, sizeof settingsFile);
    receive = nullptr;
    setup = nullptr;
    solo = 0;
    for (auto& id : playerIds) id = -1;
    std::memset(sendRing, 0, sizeof sendRing);
    ownPlayerId = 0;
    isHost = 0;
    tableReceived = 0;
    sessionFlag = 0;
    sendIndex = 0;
    receiveIndex = 0;
    sequence = 0;
    gameInProgress = 0;
    eventCallback = nullptr;
    transport = nullptr;
    std::memset(receiveRing, 0, sizeof receiveRing);
    current = nullptr;
    deliveredLength = 0;
    std::memset(deliveredLeaverName, 0, sizeof deliveredLeaverName);
    deliveredLeaveOwn = 0;
    std::memset(rejectedIds, 0, sizeof rejectedIds);
    std::memset(rejectedAt, 0, sizeof rejectedAt);
    for (auto& id : announced_) id = -1;
    logLimit_ = tavr::LogLimit();
}

void xcNetSession::noteJoin(int32_t playerId) {
    if (tableReceived || playerId == -1 || playerId == ownPlayerId || xFindPlayer(playerId) >= 0) return;
    int32_t* room = nullptr;
    for (auto& id : announced_) {
        if (id == playerId) return;  // announced again: counted once
        if (id == -1 && !room) room = &id;
    }
    if (!room || playerCount >= kMaxPlayers) {
        uint32_t held = 0;
        if (logLimit_.allow(xGetMs(), held))
            xLog(0, "net: player id %u not counted: %d players already\n", uint32_t(playerId), playerCount);
        return;
    }
    *room = playerId;
    ++playerCount;
}

void xcNetSession::noteLeave(int32_t playerId) {
    if (tableReceived || playerId == -1) return;
    for (auto& id : announced_)
        if (id == playerId) {
            id = -1;
            if (playerCount > 1) --playerCount;
            return;
        }
}

void xcNetSession::tableTaken() {
    for (auto& id : announced_) id = -1;
    xCountPlayers();
    tableReceived = 1;
    xLink().xTableTaken();
    tellSuccession();
}

// The player table is also the order in which players take over as host.
void xcNetSession::tellSuccession() {
    if (!transport) return;
    plat::PlayerId order[kMaxPlayers];
    int n = 0;
    for (int i = 0; i < kMaxPlayers && playerIds[i] != -1; ++i) order[n++] = plat::PlayerId(playerIds[i]);
    transport->setSuccession(order, n);
}

void xcNetSession::xStartSolo() {
    solo = 1;
    tavr::copyField(ownName, sizeof ownName, "Solo");
    tavr::copyField(secondName, sizeof secondName, "Solo");
    ownIndex = 0;
    playerCount = 1;
    isHost = 1;  // a game on one machine is its own host
}

int16_t xcNetSession::xStartNetwork() {
    playerCount = 1;
    for (auto& id : announced_) id = -1;
    ownIndex = 0;
    solo = 0;
    return int16_t(setup(ownName, secondName));
}

int16_t xcNetSession::xStart(const char* file, xNetReceiveFn rcv, xNetSetupFn set) {
    status = 0;
    receive = rcv;
    setup = set;
    tavr::copyField(settingsFile, sizeof settingsFile, file);
    bool goSolo = !file || !*file || !rcv || !set;
    // Settings from a lobby start a network game whatever the file says.
    const bool lobby = !goSolo && xLobbySettingsGiven();
    if (!goSolo) {
        const tavr::NetIni ini = tavr::readNetIni(settingsFile);
        if (!ini.found || ini.solo) {
            goSolo = !lobby;
        } else {
            tavr::copyField(ownName, sizeof ownName, ini.gameName.empty() ? "Myself" : ini.gameName.c_str());
            tavr::copyField(secondName, sizeof secondName, ini.playerName.empty() ? "Myself" : ini.playerName.c_str());
        }
    }
    if (goSolo) {
        xStartSolo();
        return 0;
    }
    int16_t r = xStartNetwork();
    if (r != 0) {
        status = r;
        xStartSolo();
    }
    return r;
}

int16_t xcNetSession::xSend(int16_t id, const void* payload, int32_t length, int control) {
    if (length < 0 || length > kMsgMaxPayload || (length > 0 && !payload)) {
        xLog(0, "xNetSend: message %d with a payload of %d bytes refused\n", id, length);
        return -1;
    }
    MsgRecord* slot = &sendRing[sendIndex];
    sendIndex = int16_t((sendIndex + 1) % 16);
    slot->check = 0;
    slot->id = id;
    slot->sender = ownIndex;
    slot->sequence = sequence++;
    if (length > 0) std::memcpy(slot->payload, payload, size_t(length));

    // A game message is transmitted first and then applied here; with one
    // player nothing leaves this machine. A control message is never applied here.
    if (transport && (playerCount > 1 || control)) xLink().xSend(slot, length + kMsgHeaderBytes, control);
    // A send that waited for a free window entry may have seen players put
    // out: applied here, the message names this machine's index as it is
    // now, as the packet that left did.
    slot->sender = ownIndex;
    if (!control) {
        int32_t outerLength = deliveredLength;
        deliveredLength = length;
        if (receive) receive(slot);
        deliveredLength = outerLength;
        return 0;
    }
    if (id == -2 && length >= kMaxPlayers * 4) {
        for (int i = 0; i < kMaxPlayers; ++i) playerIds[i] = tavr::getI32(slot->payload + 4 * i);
        tableTaken();
    }
    return 0;
}

int16_t xcNetSession::xFindPlayer(int32_t playerId) const {
    if (playerId == -1) return -1;  // that is an empty place, not a player
    for (int i = 0; i < kMaxPlayers; ++i)
        if (playerIds[i] == playerId) return int16_t(i);
    return -1;
}

void xcNetSession::xCountPlayers() {
    int16_t n = 0;
    for (int i = 0; i < kMaxPlayers; ++i) {
        if (playerIds[i] == ownPlayerId) ownIndex = int16_t(i);
        if (playerIds[i] != -1) ++n;
    }
    playerCount = n;
}

void xcNetSession::xRemovePlayer(int16_t index) {
    if (index < 0 || index >= kMaxPlayers) return;
    for (int i = index; i < kMaxPlayers - 1; ++i) playerIds[i] = playerIds[i + 1];
    playerIds[kMaxPlayers - 1] = -1;
    if (index < ownIndex) --ownIndex;
    if (ownIndex == 0) isHost = 1;
    if (playerCount > 0) --playerCount;
    xLink().xRemovePlayer(index);
}

int16_t xcNetSession::xLeave() {
    // The service sends its farewell copies before it returns: nothing is
    // left to wait for, and a quit goes on at once (a terminate signal's
    // grace is shorter than any wait here could be).
    if (playerCount > 1 && transport) transport->destroyPlayer();
    return 0;
}

void xcNetSession::sendReject(uint32_t playerId) {
    // The 12-byte reject goes guaranteed: the service repeats it until the
    // player has it or is gone.
    uint8_t packet[kPacketControlBytes];
    xBuildControlPacket(packet, kMsgReject, ownIndex, -1);
    plat::SendResult r = transport->send(playerId, packet, sizeof packet, true);
    for (int tries = 0; r == plat::SendResult::Busy && tries < kBusyRetries; ++tries) {
        plat::clock().waitStep();
        r = transport->send(playerId, packet, sizeof packet, true);
    }
    if (r != plat::SendResult::Ok) xLog(0, "net: the reject to player id %u was not sent\n", playerId);
    int slot = 0;
    for (int i = 0; i < 8; ++i) {
        if (rejectedIds[i] == playerId || rejectedIds[i] == 0) {
            slot = i;
            break;
        }
        if (int32_t(rejectedAt[i] - rejectedAt[slot]) < 0) slot = i;  // else the oldest makes room
    }
    rejectedIds[slot] = playerId;
    rejectedAt[slot] = xGetMs();
}

void xcNetSession::putOutRejected() {
    uint32_t now = xGetMs();
    for (int i = 0; i < 8; ++i) {
        if (rejectedIds[i] == 0 || now - rejectedAt[i] < kRejectGraceMs) continue;
        if (transport) transport->removePlayer(rejectedIds[i]);  // nothing when it has gone
        rejectedIds[i] = 0;
    }
}

void xcNetSession::xKickPlayer(int16_t index) {
    if (!transport || index < 0 || index >= kMaxPlayers || index == ownIndex || playerIds[index] == -1) return;
    sendReject(uint32_t(playerIds[index]));
}

void xcNetSession::xHandleReceived(MsgRecord* msg) {
    switch (msg->id) {
        case -4:
            noteLeave(tavr::getI32(msg->payload));
            if (eventCallback) eventCallback(1, 0, nullptr, tavr::getI32(msg->payload));
            break;
        case -3:
            sessionFlag = 1;
            if (eventCallback) eventCallback(2, 0, nullptr, -1);
            break;
        case -2:
            for (int i = 0; i < kMaxPlayers; ++i) playerIds[i] = tavr::getI32(msg->payload + 4 * i);
            tableTaken();
            if (eventCallback) eventCallback(3, 0, nullptr, -1);
            break;
        case -1:
            if (!isHost) {
                // A name from a peer is cut to 31 characters within its field.
                char name[32];
                std::string text = tavr::fieldText(reinterpret_cast<const char*>(msg->payload + 4), 32);
                tavr::copyField(name, sizeof name, text.c_str());
                if (eventCallback) eventCallback(0, 1, name, tavr::getI32(msg->payload));
                noteJoin(tavr::getI32(msg->payload));
            }
            break;
        default:
            if (receive) receive(msg);
            break;
    }
}

void xcNetSession::xDeliver(MsgRecord* msg, int32_t payloadLength, uint32_t from) {
    bool fromHost = transport && from == transport->hostId();
    const char* refused = nullptr;
    switch (msg->id) {
        case -1:  // a player joined: a joiner speaks for itself, the host for anyone
        case -4:  // a player left
            if (payloadLength < (msg->id == -1 ? 36 : 4)) refused = "short";
            // Once the table is in, the players are fixed: a latecomer's
            // announcement must not raise the count the window waits on.
            else if (msg->id == -1 && tableReceived) refused = "the game has started";
            else if (!fromHost && uint32_t(tavr::getI32(msg->payload)) != from) refused = "names another player";
            break;
        case -2: {  // the player table: only the host sets it, and it must seat this machine
            if (!fromHost) {
                refused = "not from the host";
                break;
            }
            if (payloadLength < kMaxPlayers * 4) {
                refused = "short";
                break;
            }
            bool seated = false, ended = false;
            for (int i = 0; i < kMaxPlayers && !refused; ++i) {
                int32_t id = tavr::getI32(msg->payload + 4 * i);
                if (id == -1) {
                    ended = true;
                    continue;
                }
                if (ended) refused = "a gap in the table";
                for (int j = 0; j < i && !refused; ++j)
                    if (tavr::getI32(msg->payload + 4 * j) == id) refused = "a player listed twice";
                if (id == ownPlayerId) seated = true;
            }
            if (!refused && !seated) refused = "this machine is not in it";
            break;
        }
        case -3:  // the game was cancelled: the host's word only
            if (!fromHost) refused = "not from the host";
            break;
        default:
            break;
    }
    if (refused) {
        uint32_t held = 0;
        if (logLimit_.allow(xGetMs(), held))
            xLog(0, "net: control message %d from player id %u dropped (%s)%s\n", msg->id, from, refused,
                 held ? "; more were not listed" : "");
        return;
    }
    if (msg->id == -1 && transport) {
        // A player is shown under the name its seat has in the session,
        // whatever the announcement says. A service that names this
        // machine's own seat names every seat: a player it does not seat
        // (one that left before the announcement came, or is not in yet) is
        // not shown; the service's own word of a join lists it once seated.
        const std::string seated = transport->playerName(uint32_t(tavr::getI32(msg->payload)));
        if (seated.empty() && !transport->playerName(transport->ownId()).empty()) {
            uint32_t held = 0;
            if (logLimit_.allow(xGetMs(), held))
                xLog(0, "net: control message -1 from player id %u dropped (names no seated player)%s\n", from,
                     held ? "; more were not listed" : "");
            return;
        }
        if (!seated.empty()) {
            std::memset(msg->payload + 4, 0, 32);
            tavr::copyField(reinterpret_cast<char*>(msg->payload + 4), 32, seated.c_str());
        }
    }
    MsgRecord* outer = current;
    int32_t outerLength = deliveredLength;
    current = msg;
    deliveredLength = payloadLength;
    xHandleReceived(msg);
    current = outer;
    deliveredLength = outerLength;
}

void xcNetSession::deliverEvent(int16_t id, int16_t sender) {
    MsgRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.id = id;
    rec.sender = sender;
    rec.sequence = -1;
    MsgRecord* outer = current;
    int32_t outerLength = deliveredLength;
    current = &rec;
    deliveredLength = 0;
    if (receive) receive(&rec);
    current = outer;
    deliveredLength = outerLength;  // the record lives only through its delivery
}

void xcNetSession::deliverLeave(int16_t id, int16_t sender, const plat::TransportNotice& n) {
    tavr::copyField(deliveredLeaverName, sizeof deliveredLeaverName, tavr::fieldText(n.name, sizeof n.name).c_str());
    deliveredLeaveOwn = n.left ? 1 : 0;
    deliverEvent(id, sender);
    std::memset(deliveredLeaverName, 0, sizeof deliveredLeaverName);
    deliveredLeaveOwn = 0;
}

void xcNetSession::xHandleNotice(const plat::TransportNotice& n) {
    switch (n.type) {
        case plat::NoticeType::PlayerJoined:
            if (!isHost) {
                // A member's waiting room lists the players its session
                // seats: one seated after the host's announcement of it
                // came (and was not shown then) is listed now.
                if (!tableReceived && !gameInProgress && n.from != uint32_t(ownPlayerId)) {
                    if (eventCallback) eventCallback(0, 1, n.name, int32_t(n.from));
                    noteJoin(int32_t(n.from));
                }
                return;
            }
            if (gameInProgress) {
                sendReject(n.from);
                return;
            }
            if (eventCallback) eventCallback(0, 1, n.name, int32_t(n.from));
            noteJoin(int32_t(n.from));
            return;
        case plat::NoticeType::PlayerLeft: {
            int16_t index = xFindPlayer(int32_t(n.from));
            if (index >= 0 && index != ownIndex) {
                xRemovePlayer(index);
                deliverLeave(-4, index, n);
            } else if (index < 0 && !tableReceived) {
                // Gone from the waiting room without a word: off the lists too.
                noteLeave(int32_t(n.from));
                if (eventCallback) eventCallback(1, 0, nullptr, int32_t(n.from));
            }
            return;
        }
        case plat::NoticeType::SessionLost: deliverLeave(-6, 0, n); return;
        case plat::NoticeType::HostMigrated:
            // The host's leaving (just before) made this machine index 0.
            isHost = 1;
            deliverEvent(-5, ownIndex);
            return;
        case plat::NoticeType::Data:
            return;
    }
}

void xcNetSession::xReceive() {
    if (!transport) return;
    plat::TransportNotice n;
    while (transport && transport->receive(n)) {
        if (n.type != plat::NoticeType::Data) {
            xHandleNotice(n);
            continue;
        }
        if (n.size == 0) break;
        MsgRecord* slot = &receiveRing[receiveIndex];
        receiveIndex = int16_t((receiveIndex + 1) % 16);
        // Sequenced packets take the reliable transport's road even here, so
        // nothing read before the game starts is delivered twice.
        xLink().xHandlePacket(n.from, n.data, n.size, slot);
    }
    putOutRejected();
}

void xcNetSession::xPoll() {
    if (!transport) return;
    xLink().xPoll();
    putOutRejected();
}

int16_t xNetSend(int16_t id, const void* payload, int32_t length) {
    return xNetSession.xSend(id, payload, length, 0);
}

int16_t xGetNumPlayers() { return xNetSession.playerCount; }
int16_t xGetOwnPlayer() { return xNetSession.ownIndex; }

void xNetReceive() { xNetSession.xReceive(); }

void xNetPoll() { xNetSession.xPoll(); }

void xNetServe() {
    plat::Transport* t = xNetSession.transport;
    if (!t || !t->inSession()) return;
    static uint32_t last = 0;
    const uint32_t now = xGetMs();
    if (last != 0 && now - last < 100 * plat::clock().rate()) return;
    last = now;
    t->serve();
}
