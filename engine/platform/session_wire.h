// The session protocol's datagrams: a 28-byte header guarded by a CRC-32 of
// the whole datagram, then a body whose layout the kind gives. Everything
// little-endian. Parsing checks every length, count and name before use.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::wire {

constexpr size_t kMaxDatagram = 1024;
constexpr uint8_t kVersion = 2;
constexpr int kMaxMembers = 16;
constexpr size_t kNameBytes = 32;

enum Kind : uint8_t {
    kQuery = 1,       // who hosts here?
    kQueryReply,      // QueryReply
    kJoinRequest,     // JoinRequest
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
    kLastKind = kRemoveRequest,
};

enum RefuseReason : uint32_t { kRefuseFull = 1, kRefuseNotHosting = 2 };

#pragma pack(push, 1)
struct Header {
    uint8_t magic[2];   // 'T', 'V'
    uint8_t version;    // kVersion
    uint8_t kind;
    uint32_t crc;       // CRC-32 of the datagram with this field zero
    uint32_t session;   // the session's instance (0 in a query); public, listed
    uint32_t from;      // the sender's player id; must be the one seated at the sending address
    uint32_t serial;    // guaranteed data and its acknowledgement
    uint64_t token;     // the session's secret, given at join; 0 before (query, join)
};
struct QueryReply {
    char name[kNameBytes];
    uint8_t players;
    uint8_t maxPlayers;
    uint8_t open;
    uint8_t reserved;
};
struct JoinRequest {
    uint32_t nonce;
    char name[kNameBytes];
};
struct JoinAnswer {
    uint32_t nonce;
    uint32_t id;
    uint64_t token;     // accept: the session's secret; refuse: 0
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
};
#pragma pack(pop)
static_assert(sizeof(Header) == 28, "datagram header");
static_assert(offsetof(Header, crc) == 4 && offsetof(Header, session) == 8 && offsetof(Header, from) == 12 &&
                  offsetof(Header, serial) == 16 && offsetof(Header, token) == 20,
              "datagram header layout");
static_assert(sizeof(QueryReply) == 36 && sizeof(JoinRequest) == 36 && sizeof(JoinAnswer) == 16 &&
                  sizeof(RemoveRequest) == 4,
              "bodies");
static_assert(sizeof(RosterHead) == 12 && sizeof(RosterEntry) == 42, "roster");
static_assert(sizeof(Header) + sizeof(JoinAnswer) + sizeof(RosterHead) + kMaxMembers * sizeof(RosterEntry) <=
                  kMaxDatagram,
              "a full roster fits one datagram");

uint32_t crc32(const uint8_t* p, size_t n);

// Header and body into out (kMaxDatagram bytes); the datagram's length, or 0
// when the body does not fit.
size_t build(uint8_t* out, uint8_t kind, uint32_t session, uint32_t from, uint32_t serial, const void* body,
             size_t bodyLen, uint64_t token = 0);

struct Parsed {
    Header head;
    const uint8_t* body;
    size_t bodyLen;
};
// False for a short datagram, a wrong magic or version, an unknown kind or a bad CRC.
bool parse(const uint8_t* data, size_t n, Parsed& out);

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
