// The session protocol's datagrams: a 56-byte header, then a body whose
// layout the kind gives. Everything little-endian. A datagram of a session
// carries, in its header, the HMAC tag of the whole datagram (tag field zero)
// under the key its sender shares with its receiver (session_keys.h) and the
// sender's running counter, which its receiver never takes twice; only the
// public query and its answer, and a joiner's hello and the host's challenge,
// go without a key, guarded by a CRC-32 in the tag's first 4 bytes. Parsing
// checks every length, count and name before use.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/platform/session_keys.h"

namespace plat::wire {

constexpr size_t kMaxDatagram = 1400;
constexpr uint8_t kVersion = 5;
constexpr int kMaxMembers = 16;
constexpr size_t kNameBytes = 32;

enum Kind : uint8_t {
    kQuery = 1,       // who hosts here?
    kQueryReply,      // QueryReply
    kJoinRequest,     // JoinRequest, under the key the joiner shares with the host, with the host's cookie
    kJoinAccept,      // JoinAnswer, then the roster
    kJoinRefuse,      // JoinAnswer (id = reason)
    kRoster,          // the roster; the host's keep-alive too
    kKeepAlive,       // a member to its host
    kLeave,           // a member leaves; from the host: the session ends
    kData,            // unguaranteed data
    kGData,           // guaranteed data; serial in the header
    kAck,             // confirms the guaranteed data of that serial
    kRemoved,         // the host put this member out
    kRemoveRequest,   // RemoveRequest: a member asks the host to put a player out
    kJoinHello,       // JoinHello: a joiner asks the host for a cookie
    kJoinChallenge,   // JoinChallenge: the cookie, for the joiner's address alone
    kLastKind = kJoinChallenge,
};

enum RefuseReason : uint32_t { kRefuseFull = 1, kRefuseNotHosting = 2, kRefuseName = 3 };

#pragma pack(push, 1)
struct Header {
    uint8_t magic[2];   // 'T', 'V'
    uint8_t version;    // kVersion
    uint8_t kind;
    uint32_t session;   // the session's instance (0 in a query); public, listed
    uint32_t from;      // the sender's player id; must be the one seated at the sending address
    uint32_t serial;    // guaranteed data and its acknowledgement
    uint64_t counter;   // the sender's running count of keyed datagrams, from 1; 0 in the open kinds
    uint8_t tag[keys::kTagBytes];  // HMAC of the datagram with this field zero; open kinds: CRC-32, zeros
};
struct QueryReply {
    char name[kNameBytes];
    uint8_t players;
    uint8_t maxPlayers;
    uint8_t open;
    uint8_t reserved;
    uint8_t hostKey[keys::kPublicBytes];  // the host's public key
    uint8_t salt[keys::kSaltBytes];       // the session's salt, mixed into every pair's key
};
constexpr size_t kCookieBytes = 32;
struct JoinHello {
    uint32_t nonce;     // the join's
    uint8_t key[keys::kPublicBytes];  // the key the join will name: the cookie is for it alone
    uint8_t pad[4];     // zeros: a hello is as long as the challenge it draws
};
struct JoinChallenge {
    uint32_t nonce;     // the hello's
    uint32_t epoch;     // the host's cookie period the cookie belongs to
    uint8_t cookie[kCookieBytes];  // the host's tag of the joiner's address, port, nonce, key and period
};
struct JoinRequest {
    uint32_t nonce;
    char name[kNameBytes];
    uint8_t key[keys::kPublicBytes];  // the joiner's public key, the one its hello named
    uint32_t epoch;                   // the challenge's, as it came
    uint8_t cookie[kCookieBytes];
};
struct JoinAnswer {
    uint32_t nonce;
    uint32_t id;        // accept: the new player's id; refuse: the reason
};
struct RemoveRequest {
    uint32_t id;        // the player that does not acknowledge
};
struct RosterHead {
    uint32_t version;
    uint32_t hostId;
    uint8_t count;
    uint8_t maxPlayers;
    uint8_t reserved[2];
};
struct RosterEntry {
    uint32_t id;
    uint32_t ip;
    uint16_t port;
    char name[kNameBytes];
    uint8_t key[keys::kPublicBytes];  // the player's public key
};
#pragma pack(pop)
static_assert(sizeof(Header) == 56, "datagram header");
static_assert(offsetof(Header, session) == 4 && offsetof(Header, from) == 8 && offsetof(Header, serial) == 12 &&
                  offsetof(Header, counter) == 16 && offsetof(Header, tag) == 24,
              "datagram header layout");
static_assert(sizeof(QueryReply) == 84 && sizeof(JoinRequest) == 104 && sizeof(JoinAnswer) == 8 &&
                  sizeof(RemoveRequest) == 4 && sizeof(JoinHello) == 40 && sizeof(JoinChallenge) == 40,
              "bodies");
static_assert(sizeof(JoinHello) >= sizeof(JoinChallenge), "the host answers a hello with no more bytes than it got");
static_assert(offsetof(JoinHello, key) == 4, "hello");
// A join request datagram, whole.
constexpr size_t kJoinRequestBytes = sizeof(Header) + sizeof(JoinRequest);
static_assert(sizeof(RosterHead) == 12 && sizeof(RosterEntry) == 74, "roster");
static_assert(sizeof(Header) + sizeof(JoinAnswer) + sizeof(RosterHead) + kMaxMembers * sizeof(RosterEntry) <=
                  kMaxDatagram,
              "a full roster fits one datagram");

uint32_t crc32(const uint8_t* p, size_t n);

// The kinds anyone may send and read: the query and its answer, the hello
// and its challenge.
inline bool isOpenKind(uint8_t kind) {
    return kind == kQuery || kind == kQueryReply || kind == kJoinHello || kind == kJoinChallenge;
}

// Header and body into out (kMaxDatagram bytes), tagged under key (an open
// kind: key null, a CRC-32); the datagram's length, or 0 when the body does
// not fit or a keyed kind has no key.
size_t build(uint8_t* out, uint8_t kind, uint32_t session, uint32_t from, uint32_t serial, uint64_t counter,
             const void* body, size_t bodyLen, const uint8_t* key);

struct Parsed {
    Header head;
    const uint8_t* body;
    size_t bodyLen;
};
// False for a short or long datagram, a wrong magic or version, an unknown
// kind, an open kind with a bad CRC or a keyed kind without a counter. The
// tag of a keyed kind is checked by `authentic`, once the key is known.
bool parse(const uint8_t* data, size_t n, Parsed& out);
// Whether a keyed datagram's tag is the one its n bytes have under key.
bool authentic(const uint8_t* data, size_t n, const uint8_t* key);

struct Roster {
    uint32_t version = 0;
    uint32_t hostId = 0;
    uint8_t maxPlayers = 0;
    int count = 0;
    RosterEntry entries[kMaxMembers] = {};
};
// Every id non-zero, not 0xFFFFFFFF and listed once, the host among them,
// the count within the table and the body; names are terminated in place.
bool parseRoster(const uint8_t* body, size_t n, Roster& out);
// The roster's bytes into out (room for a full roster); its length.
size_t writeRoster(uint8_t* out, const Roster& r);

}  // namespace plat::wire
