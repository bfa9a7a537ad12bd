// Reliable, ordered game messages over the unguaranteed sends of the
// session service. Every sequenced packet goes to all players and stays in a
// 32-entry window until each has acknowledged it, sent again every 3 seconds
// to those that have not. A receiver delivers each sender's packets strictly
// in sequence, holds early ones, asks for the missing ones and drops
// repeats. The sender of a packet is the player the service says sent it;
// the index written in the packet is never believed. A send that finds the
// window full waits for a free entry; after the session's time-out the
// players holding it up are put out of the session, and a quit ends the wait.
#pragma once
#include <cstdint>

#include "engine/core/log_limit.h"
#include "engine/net/net_packet.h"
#include "engine/net/net_session.h"

constexpr int kLinkWindow = 32;
constexpr int kLinkHold = 16;
constexpr int kLinkRttSamples = 20;
constexpr uint32_t kLinkResendMs = 3000;
// A missing sequence is asked for again no sooner than this.
constexpr uint32_t kLinkAskAgainMs = 250;

class xcNetLink {
public:
    struct WindowEntry {
        uint8_t inUse;
        uint8_t acked[kMaxPlayers];
        uint32_t timeSent;
        uint16_t length;
        uint8_t packet[kPacketMaxBytes];
    };
    struct HoldSlot {
        uint8_t inUse;
        uint16_t length;
        uint8_t packet[kPacketMaxBytes];
    };

    xcNetLink();
    // Tables back to their state at start.
    void xReset();
    // The session this link serves (the engine's own when never attached).
    void xAttach(xcNetSession* session);

    // Sends the record's first `length` bytes (header included) to every player.
    void xSend(const MsgRecord* record, int32_t length, int unsequenced);
    // Reads what arrived, delivers it in order, and sends again what waits too long.
    void xPoll();
    // One packet the session service credits to player id `from`. An
    // unsequenced delivery is built in `storage` when given.
    void xHandlePacket(uint32_t from, const uint8_t* data, size_t n, MsgRecord* storage = nullptr);
    // Player `index` left: the later players' state moves down one place.
    void xRemovePlayer(int16_t index);
    // The player table was taken: entries sent before it (in the waiting
    // room, where this machine was index 0 and nobody could acknowledge)
    // wait for every player of the table, this machine's own place aside.
    void xTableTaken();

    int32_t xAvgRoundTrip(int16_t player) const;
    int32_t xGetResendRequests(int16_t player) const;
    int32_t xGetNextSeq(int16_t player) const;
    int xFreeWindowEntries() const;

    int32_t sendSeq;
    WindowEntry window[kLinkWindow];
    HoldSlot hold[kMaxPlayers][kLinkHold];
    int32_t nextExpected[kMaxPlayers];
    uint32_t rtt[kMaxPlayers][kLinkRttSamples];
    int16_t rttIndex[kMaxPlayers];
    int32_t resendRequests[kMaxPlayers];
    int32_t lastSent;
    // When each missing sequence was last asked for, by sequence modulo 32.
    int32_t askedSeq[kMaxPlayers][kLinkWindow];
    uint32_t askedAt[kMaxPlayers][kLinkWindow];
    // Packets refused as malformed or out of place.
    uint32_t dropped;

private:
    xcNetSession& sess() const;
    WindowEntry* freeEntry();
    void freeAcknowledged();
    void transmit(int32_t playerId, const uint8_t* packet, size_t n, bool guaranteed);
    void sendControl(int16_t player, int16_t id, int32_t value);
    void handleAck(int16_t player, int32_t value);
    void handleResendRequest(int16_t player, int32_t value);
    void holdPacket(int16_t player, int32_t seq, const uint8_t* data, size_t n);
    void askFor(int16_t player, int32_t from, int32_t to);
    void deliver(const uint8_t* data, size_t n, int16_t player, uint32_t from, MsgRecord* storage);
    void deliverHeld(int16_t player, uint32_t from);
    void drop(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void putOutSilent();

    xcNetSession* session_;
    // Counts player removals, so a delivery that ran game code can tell
    // whether its sender's index still holds.
    uint32_t removals_;
    tavr::LogLimit logLimit_;
};

extern xcNetLink xNetLink;
