/*
 * Runs one game session, from its start to the delivery of messages. xStart settles on solo or
 * network play and stores the callbacks that the rest relies on. A game message goes through a
 * ring record straight to the receive callback, while xHandleReceived sorts arriving records by
 * id. A player table, whether sent or received, is copied into playerIds, and xCountPlayers then
 * derives the own index and the player count from it, so ownPlayerId has to be set before a table
 * is taken.
 */
#include "engine/net_session.h"

#include <cstring>
#include <strings.h>

#include "engine/debug_log.h"
#include "engine/file.h"
#include "engine/le.h"

xcNetSession xNetSession;

xcNetSession::xcNetSession() { xReset(); }

void xcNetSession::xReset() {
    status = 0;
    playerCount = 0;
    ownIndex = 0;
    std::memset(ownName, 0, sizeof ownName);
    std::memset(secondName, 0, sizeof secondName);
    std::memset(settingsFile, 0, sizeof settingsFile);
    receive = nullptr;
    setup = nullptr;
    solo = 0;
    // -1 marks an empty place. With zeros here xCountPlayers would count all sixteen places as
    // players.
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
    connected = false;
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
    ownIndex = 0;
    solo = 0;
    // The callback is called without a null check, so setup must be set; xStart goes solo before
    // reaching this when it is missing.
    return int16_t(setup(ownName, secondName));
}

int16_t xcNetSession::xStart(const char* file, xNetReceiveFn rcv, xNetSetupFn set) {
    status = 0;
    receive = rcv;
    setup = set;
    tavr::copyField(settingsFile, sizeof settingsFile, file);
    bool goSolo = !file || !*file || !rcv || !set;
    if (!goSolo) {
        xcLineFile f(settingsFile, xFILE_READ, 0, 32);
        if (!f.xOpen(settingsFile, xFILE_READ, 0)) {
            goSolo = true;
        } else {
            char line[32];
            int16_t n = f.xReadLine(line, -1);
            // The comparison ignores case, so "solo" works too. Any other first line means a
            // network game and is not kept; the two names come from the lines after it.
            if (n >= 0 && strcasecmp(line, "SOLO") == 0) {
                goSolo = true;
            } else {
                n = f.xReadLine(line, -1);
                // A missing or empty line gives "Myself", so the set-up callback does not get an
                // empty name from here.
                tavr::copyField(ownName, sizeof ownName, n > 0 ? line : "Myself");
                n = f.xReadLine(line, -1);
                tavr::copyField(secondName, sizeof secondName, n > 0 ? line : "Myself");
            }
        }
    }
    if (goSolo) {
        xStartSolo();
        return 0;
    }
    int16_t r = xStartNetwork();
    if (r != 0) {
        // The failure code stays in status and is returned, yet the session is left in a playable
        // solo state, with both names overwritten by "Solo".
        status = r;
        xStartSolo();
    }
    return r;
}

int16_t xcNetSession::xSend(int16_t id, const void* payload, int32_t length, int control) {
    // Checked before a slot is taken, so a refused message uses up neither a ring place nor a
    // sequence number. A null payload is fine when the length is 0; 348 bytes fit, 349 do not.
    if (length < 0 || length > kMsgMaxPayload || (length > 0 && !payload)) {
        xLog(0, "xNetSend: message %d with a payload of %d bytes refused\n", id, length);
        return -1;
    }
    MsgRecord* slot = &sendRing[sendIndex];
    // Moved on before the callback runs, so a callback that itself sends gets the next slot and
    // not the one it is reading. The record is overwritten after sixteen further sends, so a
    // receiver must not keep the pointer for long.
    sendIndex = int16_t((sendIndex + 1) % 16);
    slot->check = 0;
    slot->id = id;
    slot->sender = ownIndex;
    slot->sequence = sequence++;
    // Bytes past the length keep what the slot's previous message left there.
    if (length > 0) std::memcpy(slot->payload, payload, size_t(length));

    // Transmission to the other machines comes with the reliable transport;
    // with one player (or none connected) nothing leaves this machine.
    if (!control) {
        if (receive) receive(slot);
        return 0;
    }
    // The sender of a table takes it over itself, as xHandleReceived does for a received one. The
    // length test makes sure that all 16 ids of 4 bytes, 64 in total, were supplied by this
    // message.
    if (id == -2 && length >= kMaxPlayers * 4) {
        for (int i = 0; i < kMaxPlayers; ++i) playerIds[i] = tavr::getI32(slot->payload + 4 * i);
        xCountPlayers();
        tableReceived = 1;
    }
    return 0;
}

int16_t xcNetSession::xFindPlayer(int32_t playerId) const {
    for (int i = 0; i < kMaxPlayers; ++i)
        if (playerIds[i] == playerId) return int16_t(i);
    return -1;
}

void xcNetSession::xCountPlayers() {
    int16_t n = 0;
    for (int i = 0; i < kMaxPlayers; ++i) {
        // When the own id is not in the table, ownIndex keeps its former value.
        if (playerIds[i] == ownPlayerId) ownIndex = int16_t(i);
        if (playerIds[i] != -1) ++n;
    }
    playerCount = n;
}

void xcNetSession::xRemovePlayer(int16_t index) {
    if (index < 0 || index >= kMaxPlayers) return;
    // Later players move down one place so the table stays without gaps, and the own index
    // follows: if player 2 goes, own index 5 becomes 4. Whoever reaches index 0 this way becomes
    // host.
    for (int i = index; i < kMaxPlayers - 1; ++i) playerIds[i] = playerIds[i + 1];
    playerIds[kMaxPlayers - 1] = -1;
    if (index < ownIndex) --ownIndex;
    if (ownIndex == 0) isHost = 1;
    if (playerCount > 0) --playerCount;
}

int16_t xcNetSession::xLeave() { return 0; }

void xcNetSession::xHandleReceived(MsgRecord* msg) {
    switch (msg->id) {
        case -4:
            if (eventCallback) eventCallback(1, 0, nullptr, tavr::getI32(msg->payload));
            break;
        case -3:
            // Set before the callback, which can therefore already see it.
            sessionFlag = 1;
            if (eventCallback) eventCallback(2, 0, nullptr, -1);
            break;
        case -2:
            for (int i = 0; i < kMaxPlayers; ++i) playerIds[i] = tavr::getI32(msg->payload + 4 * i);
            // The index and count are brought up to date before the event is reported, so the
            // callback sees the new table.
            xCountPlayers();
            tableReceived = 1;
            if (eventCallback) eventCallback(3, 0, nullptr, -1);
            break;
        case -1:
            if (!isHost) {
                char name[33];
                std::memcpy(name, msg->payload + 4, 32);
                // The name field may fill all 32 bytes without a terminator, hence the extra byte.
                // The text lives only for the length of the callback.
                name[32] = 0;
                if (eventCallback) eventCallback(0, 1, name, tavr::getI32(msg->payload));
                // Raised after the callback, which still sees the count without the newcomer.
                ++playerCount;
            }
            break;
        default:
            if (receive) receive(msg);
            break;
    }
}

int16_t xNetSend(int16_t id, const void* payload, int32_t length) {
    return xNetSession.xSend(id, payload, length, 0);
}

int16_t xGetNumPlayers() { return xNetSession.playerCount; }
int16_t xGetOwnPlayer() { return xNetSession.ownIndex; }

void xNetReceive() {
    if (!xNetSession.connected) return;
}

void xNetPoll() {
    if (!xNetSession.connected) return;
}
