// The one path by which a program sends and receives numbered messages. A
// game message is delivered to the program's receive callback on the sending
// machine at once (and, in a network game of more than one player, sent to
// the others first). Sent records live in a ring of 16 slots reused in turn.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/log_limit.h"
#include "engine/net/net_ini.h"

namespace plat {
class Transport;
struct TransportNotice;
}
class xcNetLink;

#pragma pack(push, 1)
struct MsgRecord {
    uint32_t check;      // filled by the reliable transport; not set for local delivery
    int16_t id;          // game messages 301 and up; engine and session messages -10..-1
    int16_t sender;      // sending player's index 0..15
    int32_t sequence;    // running counter for local delivery; the transport's own on the wire
    uint8_t payload[348];
};
#pragma pack(pop)
static_assert(sizeof(MsgRecord) == 360, "a message record is 360 bytes");
static_assert(offsetof(MsgRecord, id) == 4 && offsetof(MsgRecord, sender) == 6 &&
              offsetof(MsgRecord, sequence) == 8 && offsetof(MsgRecord, payload) == 12,
              "message record layout");

constexpr int kMsgHeaderBytes = 12;
constexpr int kMsgMaxPayload = 348;
constexpr int kMaxPlayers = 16;
constexpr uint32_t kRejectGraceMs = 5000;

using xNetReceiveFn = int (*)(MsgRecord* msg);
using xNetSetupFn = int (*)(const char* ownName, const char* secondName);
using xNetEventFn = void (*)(int code, int arg, const char* text, int value);

class xcNetSession {
public:
    xcNetSession();
    xcNetSession(const xcNetSession&) = delete;
    xcNetSession& operator=(const xcNetSession&) = delete;
    // Solo when there is no settings file, it says "SOLO", or a callback is
    // missing; otherwise the set-up callback's result (0 for success).
    int16_t xStart(const char* settingsFile, xNetReceiveFn receive, xNetSetupFn setup);
    void xStartSolo();
    int16_t xStartNetwork();
    // 0 when sent, -1 when the payload does not fit a record (nothing sent).
    int16_t xSend(int16_t id, const void* payload, int32_t length, int control);
    int16_t xFindPlayer(int32_t playerId) const;
    void xCountPlayers();
    void xRemovePlayer(int16_t index);
    // Sends the reject to that player: it is turned away from the game.
    void xKickPlayer(int16_t index);
    int16_t xLeave();
    // Acts on a message by its id: control messages -1..-4 go to the session
    // event callback, everything else to the receive callback.
    void xHandleReceived(MsgRecord* msg);
    // A message that arrived from player id `from` (as the session service
    // says), with `payloadLength` bytes of payload: checked, then handled.
    void xDeliver(MsgRecord* msg, int32_t payloadLength, uint32_t from);
    // The service's notices: a player joined or left, the session was lost,
    // this machine became host.
    void xHandleNotice(const plat::TransportNotice& notice);
    // The launcher's receive loop and the idle step's poll.
    void xReceive();
    void xPoll();
    // The session service this machine plays on (the launcher or the lobby
    // start made it, with the own player); null goes back to no network.
    void xConnect(plat::Transport* transport);
    // The reliable transport this session sends through (the engine's own
    // unless another is attached; tests run several sessions in one process).
    void xAttachLink(xcNetLink* link);
    xcNetLink& xLink() const;
    // Back to the state at start (tests); the link's tables too.
    void xReset();

    int16_t status;
    int16_t playerCount;
    int16_t ownIndex;
    // Lines 2 and 3 of the settings file, as the launcher keeps them.
    char ownName[tavr::kNetNameChars + 1];
    char secondName[tavr::kNetNameChars + 1];
    char settingsFile[32];
    xNetReceiveFn receive;
    xNetSetupFn setup;
    int32_t solo;
    int32_t playerIds[kMaxPlayers];
    MsgRecord sendRing[16];

    // Session-wide values.
    int32_t ownPlayerId;
    int32_t isHost;
    int32_t tableReceived;
    int32_t sessionFlag;
    int16_t sendIndex;
    int16_t receiveIndex;
    int32_t sequence;
    // The game's players are fixed (the program sets it as its game starts):
    // a player who joins the session now is sent the reject by the host,
    // and by a member that becomes host.
    int32_t gameInProgress;
    xNetEventFn eventCallback;
    // The session service (null in solo) and the reliable transport on it.
    plat::Transport* transport;
    xcNetLink* link;
    // The plain receive loop's ring and the message being handled.
    MsgRecord receiveRing[16];
    MsgRecord* current;
    // The payload length of the message being handed to the receive
    // callback: as sent for local delivery, as it arrived (padded to a
    // multiple of 4) from a peer, 0 for the session's own events.
    int32_t deliveredLength;
    // The player whose leave is being handed to the receive callback (-4,
    // or -6 for the last other player): its name in the session and whether
    // it left of its own accord (its leave came), not lost or put out.
    char deliveredLeaverName[32];
    int32_t deliveredLeaveOwn;
    // Players sent the reject: one that stays on regardless is put out of
    // the session by the service after a grace of kRejectGraceMs.
    uint32_t rejectedIds[8];
    uint32_t rejectedAt[8];

private:
    void resetState();
    void deliverEvent(int16_t id, int16_t sender);
    void deliverLeave(int16_t id, int16_t sender, const plat::TransportNotice& n);
    void sendReject(uint32_t playerId);
    void putOutRejected();
    void tellSuccession();
    // Players announced before the table (the waiting room): each counts once
    // while it waits, the count never passes kMaxPlayers, and the table, when
    // it comes, replaces them all. Nobody announced holds a place in
    // playerIds, so nothing waits on them.
    void noteJoin(int32_t playerId);
    void noteLeave(int32_t playerId);
    void tableTaken();
    int32_t announced_[kMaxPlayers];
    tavr::LogLimit logLimit_;
};

extern xcNetSession xNetSession;

int16_t xNetSend(int16_t id, const void* payload, int32_t length);
int16_t xGetNumPlayers();
int16_t xGetOwnPlayer();
// The plain receive loop (launcher) and the idle step's poll: both do nothing
// unless a transport is connected.
void xNetReceive();
void xNetPoll();
// A step of the program that runs long without reading the network (loading
// a game, building its views) calls this now and then: at most every 100 ms
// the session service is served (its keep-alives go out, what arrives is
// kept for the next poll), so the others do not take this machine for gone.
void xNetServe();
