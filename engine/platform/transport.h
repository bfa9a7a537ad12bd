// The session service that the engine's network session and reliable
// transport sit on: host a session, list the sessions at known addresses,
// join one, own and host player ids, send to one player or to all, and a
// non-blocking receive of data and of player-joined, player-left and
// session-lost notices. Sends are unguaranteed unless asked; the service
// keeps its members alive and notices the ones that go quiet.
//
// When the host goes (leaves, or falls silent for the time-out), the others
// carry on: the first remaining player of the succession order becomes host
// and hears host-migrated; everyone hears the host leave. The session is lost
// only when no other player is left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Clock;

// A player's id as the service gives it: never 0 (0 addresses every player)
// and never 0xFFFFFFFF (which the engine's player table uses for "empty").
using PlayerId = uint32_t;
constexpr PlayerId kAllPlayers = 0;

constexpr size_t kTransportMaxData = 512;    // the largest block one send carries
constexpr int kTransportMaxPlayers = 16;
constexpr size_t kTransportNameBytes = 32;   // names travel in 32 bytes, terminated

enum class NoticeType : uint8_t { Data, PlayerJoined, PlayerLeft, SessionLost, HostMigrated };

struct TransportNotice {
    NoticeType type = NoticeType::Data;
    PlayerId from = 0;                 // Data: the sender as the service knows it; joined, left: the player;
                                       // host migrated: this machine's own id
    char name[kTransportNameBytes] = {};  // PlayerJoined, PlayerLeft: the player's name, always terminated;
                                          // SessionLost: the last other player's
    bool left = false;  // PlayerLeft, SessionLost: that player left of its own accord (its leave came), rather
                        // than going quiet or being put out
    uint16_t size = 0;                 // Data: bytes in data
    uint8_t data[kTransportMaxData];
};

struct SessionInfo {
    std::string name;     // the session's name
    std::string address;  // where its host listens, "a.b.c.d:port"
    uint32_t instance = 0;  // tells this session from an earlier one at the same address
    int players = 0;
    int maxPlayers = 0;
    uint8_t hostKey[32] = {};  // the host's public key, as its answer gave it (a join needs it)
    uint8_t salt[16] = {};     // the session's public salt
};

enum class SendResult : uint8_t { Ok, Busy, Failed };
// Refused: the host turned the join away for good (the player name). Full:
// the host answered, all through the join's wait, that every seat is taken.
// Busy: the host answered the join's hellos but did not get to the join in
// the wait (other joins had its key work). Failed: no answer in the wait.
enum class JoinState : uint8_t { Idle, Pending, Joined, Refused, Failed, Full, Busy };

// Timers and limits of an endpoint; tests shorten them.
struct TransportOptions {
    Clock* clock = nullptr;        // null: the running backend's clock, looked up at each use
    bool loopbackOnly = true;      // never sends outside 127.0.0.0/8
    uint32_t keepAliveMs = 500;    // members tell the host they live; the host sends its roster
    uint32_t dropAfterMs = 6000;   // silence after which a member (or the host) is gone
    uint32_t retryMs = 200;        // guaranteed sends, join and list requests are repeated
    uint32_t joinTimeoutMs = 5000; // a join that had no answer by then fails; one the host answers
                                   // "full" asks again until then
    uint32_t firstWordMs = 1500;   // a seat not heard from since its join is freed after this (a joiner
                                   // speaks at its accept, then at every keep-alive)
};

class Transport {
public:
    virtual ~Transport() = default;

    // Opens a session for at most maxPlayers and creates the host's own player.
    virtual bool host(const char* sessionName, const char* playerName, int maxPlayers) = 0;

    // Asks each address ("a.b.c.d:port" or "name:port") for the session it hosts; answers
    // come in while the endpoint is pumped. listed() gives the sessions that
    // answered and can be joined (open, not full).
    virtual void startList(const std::vector<std::string>& addresses) = 0;
    virtual std::vector<SessionInfo> listed() const = 0;
    // Every session that answered, the full ones too (asked again while the
    // list runs, so a seat that frees shows).
    virtual std::vector<SessionInfo> answered() const { return listed(); }
    // Blocking form: until every address answered or the time is up.
    virtual std::vector<SessionInfo> list(const std::vector<std::string>& addresses, uint32_t timeoutMs) = 0;

    // Joins a listed session and creates the own player; the outcome shows
    // in joinState() as the endpoint is pumped. While the host answers that
    // the session is full, the join goes again until its time-out.
    virtual bool startJoin(const SessionInfo& session, const char* playerName) = 0;
    virtual JoinState joinState() const = 0;
    // Blocking form: true once joined.
    virtual bool join(const SessionInfo& session, const char* playerName, uint32_t timeoutMs) = 0;

    virtual PlayerId ownId() const = 0;    // 0 while this endpoint has no player
    virtual PlayerId hostId() const = 0;   // 0 outside a session
    virtual bool isHost() const = 0;
    virtual bool inSession() const = 0;
    virtual int playerCount() const = 0;
    // Whether the player has been heard in the session since its join (the
    // host tells a seat that has spoken from one that has not yet, which is
    // freed soon unless the game's player table names it).
    virtual bool playerHeard(PlayerId id) const {
        (void)id;
        return true;
    }
    // The own player leaves; when the host leaves, the next player takes over.
    virtual void destroyPlayer() = 0;
    // Puts a player out of the session (it hears that its session is lost).
    // The host does it at once; a member takes the host for gone, or asks
    // the host to put another member out.
    virtual void removePlayer(PlayerId id) = 0;
    // The order in which players take over as host (the game's player
    // table); players it does not name follow by id. Empty: by id. A seat
    // it names is a player of the game: it is put out only by the time-out,
    // however long it has been silent since its join.
    virtual void setSuccession(const PlayerId* order, int n) {
        (void)order;
        (void)n;
    }
    // Silence after which a player counts as gone.
    virtual uint32_t timeoutMs() const { return TransportOptions{}.dropAfterMs; }

    // to = kAllPlayers sends to every other player. Guaranteed sends are
    // repeated by the service until the player confirms them or leaves.
    virtual SendResult send(PlayerId to, const void* data, size_t n, bool guaranteed) = 0;
    // The next notice, without waiting; false when none is due.
    virtual bool receive(TransportNotice& out) = 0;
    // Reads what arrived and runs the timers; receive() does this too.
    virtual void pump() = 0;
    // Keeps the session going while the program is busy with a long step:
    // what is due goes out (keep-alives, rosters, repeats) and what arrives
    // is read and kept for the program, as far as its queue holds it; no
    // player is taken for silent on what could not be read meanwhile.
    virtual void serve() { pump(); }

    // Where other endpoints reach this one.
    virtual std::string address() const = 0;
    // The name a player of the session has in it (the host makes each one
    // unique when it seats the player); empty when unknown.
    virtual std::string playerName(PlayerId id) const {
        (void)id;
        return {};
    }
};

// Lines the service has to report (malformed packets, strangers); the
// engine points it at its debug log. Null drops them.
using TransportLogFn = void (*)(const char* text);
void setTransportLog(TransportLogFn fn);
void transportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether the program is quitting; a send that waits for a free slot of the
// guaranteed store gives up at once when it says so (the send is Busy). The
// engine points it at its pending quit. Null: never.
using TransportQuitFn = bool (*)();
void setTransportQuitCheck(TransportQuitFn fn);
bool transportQuitting();

}  // namespace plat
