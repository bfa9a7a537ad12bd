// The session service on any datagram port: the host keeps the roster of
// members (id, address, name, public key) and sends it to every member at
// each keep-alive; members report to the host and send data directly to each
// other. A member that goes quiet is dropped by the host; when the host goes
// quiet or leaves, the first remaining member of the succession order takes
// over and the others follow it. Every datagram of a session is tagged under
// the key its sender shares with its receiver alone (session_keys.h) and
// carries a counter its receiver takes once; data comes only from roster
// members, credited to the member the sending address belongs to, and must
// name that member.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_limit.h"
#include "engine/platform/address_stamps.h"
#include "engine/platform/datagram_port.h"
#include "engine/platform/session_keys.h"
#include "engine/platform/session_wire.h"
#include "engine/platform/transport.h"

namespace plat {

class SessionTransport final : public Transport {
public:
    SessionTransport(std::unique_ptr<DatagramPort> port, const TransportOptions& options);
    ~SessionTransport() override;

    bool host(const char* sessionName, const char* playerName, int maxPlayers) override;
    void startList(const std::vector<std::string>& addresses) override;
    std::vector<SessionInfo> listed() const override;
    std::vector<SessionInfo> answered() const override;
    std::vector<SessionInfo> list(const std::vector<std::string>& addresses, uint32_t timeoutMs) override;
    bool startJoin(const SessionInfo& session, const char* playerName) override;
    JoinState joinState() const override { return joinState_; }
    bool join(const SessionInfo& session, const char* playerName, uint32_t timeoutMs) override;
    PlayerId ownId() const override { return ownId_; }
    PlayerId hostId() const override { return hostId_; }
    bool isHost() const override { return role_ == Role::Host; }
    bool inSession() const override { return role_ == Role::Host || role_ == Role::Member; }
    int playerCount() const override;
    bool playerHeard(PlayerId id) const override;
    void destroyPlayer() override;
    void removePlayer(PlayerId id) override;
    void setSuccession(const PlayerId* order, int n) override;
    uint32_t timeoutMs() const override { return opt_.dropAfterMs; }
    SendResult send(PlayerId to, const void* data, size_t n, bool guaranteed) override;
    bool receive(TransportNotice& out) override;
    void pump() override;
    void serve() override;
    std::string address() const override { return formatAddress(port_->local()); }
    std::string playerName(PlayerId id) const override;

    // The key this endpoint shares with a player of its session, null for
    // none (tests and fuzzing that play a player by hand).
    const uint8_t* pairKeyWith(PlayerId id) const;
    // The next counter this endpoint tags a datagram with (the same).
    uint64_t nextCounter() const { return counter_ + 1; }
    // The roster as this endpoint holds it (the same).
    wire::Roster currentRoster() const { return roster(); }

    // What was refused or dropped, for tests and the log.
    struct Stats {
        uint32_t malformed = 0;   // failed the header, CRC or body checks
        uint32_t strangers = 0;   // not a seated player: session, address or claimed id wrong
        uint32_t forged = 0;      // a tag that is not the one the sender's key gives
        uint32_t replayed = 0;    // a counter taken before (or too old to tell)
        uint32_t seatsKept = 0;   // joins from a seated player's address that could not show its key
        uint32_t removalsRefused = 0;  // remove requests for a player the host still hears
        uint32_t takeoversRefused = 0; // rosters of a would-be host while the host still speaks
        uint32_t joinKeysMade = 0;     // keys made for joins (the dear step of a join)
        uint32_t joinsThrottled = 0;   // joins that waited for key work and were put aside (a later join of
                                       // their address took their place, or no address could make room),
                                       // or came with the recent joins full
        uint32_t cookiesRefused = 0;   // joins whose cookie is not the host's for their address, or too old
        uint32_t silentSeats = 0;      // seats freed because their player said nothing after its join
        uint32_t confirmedNothing = 0;    // players put out for leaving a guaranteed send unconfirmed for the time-out
        uint32_t seatsHeldForOthers = 0;  // joins told "full" while a free seat waits for an address asking longer
        uint32_t challenges = 0;       // cookies the host handed out
        uint32_t duplicates = 0;  // guaranteed data seen before
        uint32_t refused = 0;     // sends to an address outside the loopback net
        uint32_t resent = 0;      // guaranteed datagrams sent again
        uint32_t lostNotices = 0; // notices dropped because the queue was full
    };
    const Stats& stats() const { return stats_; }

private:
    enum class Role : uint8_t { Idle, Host, Joining, Member };

    // The counters a peer's datagrams carried: the highest, and bit i for
    // top - i; anything at or below top - 64 counts as taken.
    struct Window {
        uint64_t top = 0;
        uint64_t mask = 0;
        bool fresh(uint64_t c) const;
        void take(uint64_t c);
        void startAt(uint64_t c) { top = c, mask = ~uint64_t(0); }
    };
    struct Member {
        bool used = false;
        PlayerId id = 0;
        NetAddress addr;
        char name[wire::kNameBytes] = {};
        uint64_t lastHeard = 0;
        bool awaited = false;   // not heard since this endpoint took over as host
        bool unconfirmed = false;  // seated by the host, not heard from since (its accept alone goes to it)
        uint64_t spokeAt = 0;      // its first word since its join (the host): what waited for it went out then
        bool leaving = false;      // its own leave came (a member's goes to the host and to the others)
        uint32_t nonce = 0;     // the join request that seated it (host)
        uint32_t gotTop = 0;    // highest guaranteed serial seen from it
        uint64_t gotMask = 0;   // bit i: serial gotTop - i seen
        uint8_t pub[keys::kPublicBytes] = {};
        uint8_t key[keys::kKeyBytes] = {};  // shared with this endpoint
        bool keyed = false;                 // key holds a usable key
        Window counters;
    };
    // A guaranteed send, kept once whatever the number of its receivers,
    // until every one of them has confirmed it or left.
    struct Pending {
        bool used = false;
        uint32_t serial = 0;
        uint64_t firstSent = 0;
        uint64_t lastSent = 0;
        uint16_t len = 0;
        PlayerId waiting[wire::kMaxMembers] = {};  // receivers yet to confirm it; 0: none in that place
        uint8_t data[kTransportMaxData];  // the body; tagged afresh at each sending
        bool waitsFor(PlayerId id) const;
        void confirmedBy(PlayerId id);  // frees the slot once nobody waits
    };
    struct Probe {
        NetAddress addr;
        uint64_t lastSent = 0;
        bool answered = false;
        SessionInfo info;
        bool open = false;
    };

    struct Datagram {  // one received datagram, parsed
        const uint8_t* data;
        size_t n;
        wire::Parsed p;
    };

    Clock& clk() const;
    uint64_t now() const;

    SendResult sendOpen(const NetAddress& to, uint8_t kind, const void* body, size_t n);
    SendResult sendKeyed(const NetAddress& to, const uint8_t* key, uint8_t kind, uint32_t serial, const void* body,
                         size_t n);
    SendResult sendTo(const Member& m, uint8_t kind, uint32_t serial, const void* body, size_t n);
    void sendJoinHello();
    void sendJoinRequest();
    void handle(const NetAddress& from, const uint8_t* data, size_t n);
    void handleHost(const NetAddress& from, const Datagram& d);
    void handleJoinRequest(const NetAddress& from, const Datagram& d);
    void handleJoinAnswer(const NetAddress& from, const Datagram& d);
    void handleMember(const NetAddress& from, const Datagram& d);
    void handleQueryReply(const NetAddress& from, const wire::Parsed& p);
    void handleData(Member& m, const wire::Parsed& p, bool guaranteed);
    bool authenticFrom(Member& m, const NetAddress& from, const Datagram& d);
    bool seatedSender(const NetAddress& from, const Datagram& d, Member*& out);
    void answerDropped(const NetAddress& from, const Datagram& d);
    void handleRemoveRequest(const Member& asking, const wire::Parsed& p);
    void acknowledged(PlayerId by, uint32_t serial);
    void timers(bool judgeSilence);

    Member* memberById(PlayerId id);
    Member* memberByAddr(const NetAddress& a);
    int memberCount() const;
    wire::Roster roster() const;
    size_t buildAccept(uint8_t* body, uint32_t nonce, PlayerId id) const;
    void broadcastRoster();
    static bool playableName(const std::string& given, std::string& out);
    void uniqueName(const std::string& wanted, char (&out)[wire::kNameBytes]) const;
    void seat(const NetAddress& from, const wire::JoinRequest& req, const uint8_t* key, uint64_t counter);
    void dropMember(PlayerId id);
    bool applyRoster(const wire::Roster& r, bool initial);
    // The session is gone: `last` the last other player, and whether it left of its own accord.
    void loseSession(PlayerId last = 0, const char* name = nullptr, bool left = false);
    bool inGameTable(PlayerId id) const;
    void pumpPort(bool serving);
    PlayerId successor() const;
    void hostGone(const char* why);
    void becomeHost();
    void clearSession();
    void dropPendingTo(PlayerId id);
    Pending* freePending(PlayerId to);
    int pendingHeldBy(PlayerId id) const;
    bool confirmsNothing(const Member& m, uint64_t t) const;
    void sendPendingTo(const Member& m);

    void push(NoticeType type, PlayerId from, const char* name, const void* data, size_t n, bool left = false);
    void malformed(const NetAddress& from, const char* why);
    void stranger(const NetAddress& from, const char* why);
    void forged(const NetAddress& from, const char* why);
    void replayed(const NetAddress& from);
    void logLimited(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::unique_ptr<DatagramPort> port_;
    TransportOptions opt_;
    keys::KeyPair own_;      // this endpoint's, for its lifetime
    bool ownKeys_ = false;   // own_ holds a key pair
    uint64_t counter_ = 0;   // keyed datagrams sent, over the endpoint's lifetime

    Role role_ = Role::Idle;
    JoinState joinState_ = JoinState::Idle;
    uint32_t token_ = 0;     // the session's public instance
    uint8_t salt_[keys::kSaltBytes] = {};  // the session's public salt, drawn by its first host
    PlayerId ownId_ = 0;
    PlayerId hostId_ = 0;
    PlayerId nextId_ = 1;
    uint32_t rosterVersion_ = 0;
    int maxPlayers_ = 0;
    char sessionName_[wire::kNameBytes] = {};
    char ownName_[wire::kNameBytes] = {};
    Member members_[wire::kMaxMembers];
    // Players the host put out lately: one that still sends keep-alives is
    // told again, under its key.
    Member dropped_[wire::kMaxMembers];
    int droppedNext_ = 0;

    // Joins: a joiner first asks for a cookie (a hello naming the key it
    // will join with), and the host answers with its tag of the joiner's
    // address and port, the hello's nonce and key and the current cookie
    // period under a secret of its own, keeping nothing. A join request must
    // carry a cookie of this period or the last one for the address it comes
    // from and the key it names: a forged sending address gets no cookie, a
    // cookie is good for one key, so its joins are dropped before any key
    // work, and a join seen on the way is good for two periods at most.
    static constexpr uint64_t kCookiePeriodMs = 4000;
    // Drawn once per endpoint: a member that takes over as host has one
    // too, and the session's instance in every cookie keeps sessions apart.
    uint8_t cookieSecret_[keys::kKeyBytes] = {};
    uint32_t cookiePeriod() const { return uint32_t(now() / kCookiePeriodMs) + 1; }
    void makeCookie(const NetAddress& to, uint32_t nonce, const uint8_t* pub, uint32_t period, uint8_t* out) const;
    bool cookieHolds(const NetAddress& from, const wire::JoinRequest& req) const;
    void handleJoinHello(const NetAddress& from, const wire::Parsed& p);
    void handleJoinChallenge(const NetAddress& from, const wire::Parsed& p);

    // The joins taken while their cookies still hold (the host), with the
    // counter each came with: a join of such a key again is taken only with
    // a later counter, so a join seen on the way and sent again seats nobody.
    // Only a join that passed its cookie, the key work and its tag comes in,
    // so the table holds at most what the key work budget lets in for the
    // life of a cookie, and forgets each entry when its cookie no longer holds.
    struct RecentJoin {
        bool used = false;
        uint32_t period = 0;  // its cookie's
        uint64_t counter = 0; // the highest its key joined with
        uint8_t pub[keys::kPublicBytes] = {};
    };
    // Key work (making the key a joiner's public key gives) has a budget:
    // kJoinKeysPerSecond, of which up to a second's worth may be spent at
    // once. A join that needs it waits, one per sending address (its port
    // aside: the sockets of one machine are one address). The budget goes
    // first to the addresses never served, by lot (drawNewcomer), so a
    // crowd of them delays a joiner by chance, never for certain, and one
    // that comes after a crowd is served next almost surely; then to the
    // addresses whose last join served was a true one (tagged under the key
    // it named), then to the rest (a crowd of forged joins), in each the
    // address served longest ago first; every other key goes to the first
    // of those with a true join, if one waits, so a machine that joined
    // before does not wait behind a crowd either. What the host knows of an
    // address is kept for any number of addresses (`history_`), apart from
    // the places of the waiting joins.
    static constexpr int kJoinKeysPerSecond = 64;
    static constexpr int kJoinSources = 512;
    static constexpr int kRecentJoins = kJoinKeysPerSecond * 10;
    static_assert(kRecentJoins >= kJoinKeysPerSecond * (1 + 2 * kCookiePeriodMs / 1000),
                  "the recent joins hold every join the key work budget lets in while its cookie holds");
    struct JoinSource {  // a sending address (its port aside) that sent joins lately
        bool used = false;
        uint32_t ip = 0;
        uint64_t served = 0;    // when key work was last spent for it; 0: never
        uint64_t seen = 0;      // when its spell of asking began (its lot)
        uint64_t asked = 0;     // when its last join came
        bool honest = false;    // its last join served was tagged under the key it named
        bool waiting = false;   // a join waits for key work
        uint64_t since = 0;     // when the address began to wait
        NetAddress from;        // the waiting join's sender
        uint16_t len = 0;
        uint8_t join[wire::kJoinRequestBytes] = {};
        bool keyed = false;     // the key made for it last, for the public key pub
        bool keyValid = false;
        uint8_t pub[keys::kPublicBytes] = {};
        uint8_t key[keys::kKeyBytes] = {};
    };
    static constexpr uint64_t kJoinBudgetUnit = 1000;  // one key's work, in the budget's thousandths
    JoinSource joinSources_[kJoinSources];
    uint64_t joinBudget_ = 0;     // key work at hand, in thousandths of one key
    uint64_t joinBudgetAt_ = 0;   // when it was last filled up
    bool honestTurn_ = false;     // the next key goes to an address whose last join was true
    RecentJoin recentJoins_[kRecentJoins];
    RecentJoin* recentJoin(const uint8_t* pub);
    RecentJoin* freeRecentJoin();
    void admitJoin(const NetAddress& from, const Datagram& d, bool mayWork);
    bool knownJoinKey(const NetAddress& from, const uint8_t* pub, uint8_t* key, bool& valid);
    JoinSource* joinSource(uint32_t ip);
    static bool keptBefore(const JoinSource& x, const JoinSource& y);
    JoinSource* drawNewcomer();
    // The lot of an address never served: a random instant of the last
    // kLotMs (longer than any joiner of ours waits) is drawn, and the
    // waiting address whose spell of asking began next at or after it is
    // served; when every spell began before that span, one of them at
    // random. So each holds the time since the spell before it began (and
    // that of those before it that were served or put aside), and an
    // address that comes after a quiet while holds the whole while. A spell
    // begins at an address's first join, or at its first after a pause of
    // kSpellGapMs (a joiner asks again every retry).
    static constexpr uint64_t kLotMs = 20000;
    static constexpr uint64_t kSpellGapMs = 2000;

    // What the host knows of every sending address of joins: when it was
    // last served key work, when a true join of it was last served, when
    // its last join came and when its spell of asking began. Made when this
    // endpoint hosts.
    struct JoinHistory : AddressStamps {
        enum Field { kServed, kHonest, kAsked, kSpell, kFields };
        JoinHistory() : AddressStamps(kFields) {}
    };
    std::unique_ptr<JoinHistory> history_;

    // Seats: a join past every check that finds the room full is told so,
    // and its address keeps a claim while it asks again; a seat that frees
    // goes to the address claiming longest, not to whoever asks first, so
    // seats taken and left in turn from other addresses, new ones or not,
    // hold a joiner back by one seat each claim ahead of its own at most.
    struct SeatClaim {
        bool used = false;
        uint32_t ip = 0;
        uint64_t since = 0;     // first told "full"
        uint64_t asked = 0;     // last told "full"
    };
    static constexpr int kSeatClaims = 32;
    static constexpr uint64_t kClaimLiveMs = 1000;  // a joiner told "full" asks again every retry
    SeatClaim seatClaims_[kSeatClaims];
    bool seatHeldForOthers(uint32_t ip);
    void claimSeat(uint32_t ip);
    void waitForKeyWork(const NetAddress& from, const Datagram& d);
    void serveWaitingJoins();

    PlayerId succession_[wire::kMaxMembers] = {};
    int successionCount_ = 0;
    bool awaitHost_ = false;  // the host changed: its first roster is taken whatever its version

    NetAddress hostAddr_;
    Member joinHost_;        // the host being joined: its key and counters
    uint32_t joinNonce_ = 0;
    // The cookie the host gave this joiner last (none: period 0).
    uint32_t joinCookiePeriod_ = 0;
    uint8_t joinCookie_[wire::kCookieBytes] = {};
    uint64_t joinStarted_ = 0;
    uint64_t joinLastTry_ = 0;
    bool joinFull_ = false;  // the host's last answer to this join: every seat taken
    bool joinChallenged_ = false;  // the host answered a hello of this join
    void joinTimedOut();
    uint64_t lastKeepAlive_ = 0;
    bool heardAsSeated_ = false;  // a member: the host answered a word since our accept (its roster came)
    // The last pump; a longer gap than kDeafMs is time this endpoint did not
    // listen, and does not count as anyone's silence.
    uint64_t lastPump_ = 0;
    static constexpr uint64_t kDeafMs = 1000;
    // The longest a pump reads before the program goes on.
    static constexpr uint64_t kPumpMs = 20;

    bool listing_ = false;
    std::vector<Probe> probes_;

    // Guaranteed sends not yet confirmed by all their receivers.
    static constexpr int kPending = 64;
    // A send waits for a free slot: the program reads no notices meanwhile,
    // so the host seats nobody (joiners ask again) and the notices of new
    // players do not fill the queue that keeps the confirmations unread.
    bool waitingForSlot_ = false;
    Pending pending_[kPending];
    uint32_t nextSerial_ = 1;

    // Room for what a game's start sends while a machine serves its session
    // through a long step (the load) and reads no notice: what it cannot
    // keep it cannot confirm, and a member that confirms nothing for the
    // time-out is put out.
    static constexpr int kQueue = 1024;
    static constexpr int kQueueDataLimit = kQueue - 32;  // leaves room for the notices the timers raise
    TransportNotice queue_[kQueue];
    int qHead_ = 0;
    int qCount_ = 0;

    Stats stats_;
    tavr::LogLimit logLimit_;
};

}  // namespace plat
