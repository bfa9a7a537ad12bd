#include "engine/platform/session_wire.h"

#include <cstring>

#include "engine/core/le.h"

namespace plat::wire {

namespace {

struct CrcTable {
    uint32_t v[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};

constexpr size_t kCrcOffset = 4;

}  // namespace

uint32_t crc32(const uint8_t* p, size_t n) {
    static const CrcTable table;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table.v[(c ^ p[i]) & 255] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

size_t build(uint8_t* out, uint8_t kind, uint32_t session, uint32_t from, uint32_t serial, const void* body,
             size_t bodyLen, uint64_t token) {
    if (bodyLen > kMaxDatagram - sizeof(Header)) return 0;
    Header h{};
    h.magic[0] = 'T';
    h.magic[1] = 'V';
    h.version = kVersion;
    h.kind = kind;
    h.crc = 0;
    h.session = session;
    h.from = from;
    h.serial = serial;
    h.token = token;
    tavr::storeRecord(out, h);
    if (bodyLen) std::memcpy(out + sizeof(Header), body, bodyLen);
    size_t n = sizeof(Header) + bodyLen;
    tavr::putU32(out + kCrcOffset, crc32(out, n));
    return n;
}

bool parse(const uint8_t* data, size_t n, Parsed& out) {
    if (!data || n < sizeof(Header) || n > kMaxDatagram) return false;
    Header h;
    tavr::loadRecord(h, data, n);
    if (h.magic[0] != 'T' || h.magic[1] != 'V' || h.version != kVersion) return false;
    if (h.kind < kQuery || h.kind > kLastKind) return false;
    // The CRC is taken with its own field zero.
    uint8_t copy[kMaxDatagram];
    std::memcpy(copy, data, n);
    tavr::putU32(copy + kCrcOffset, 0);
    if (crc32(copy, n) != h.crc) return false;
    out.head = h;
    out.body = data + sizeof(Header);
    out.bodyLen = n - sizeof(Header);
    return true;
}

bool parseRoster(const uint8_t* body, size_t n, Roster& out) {
    tavr::ByteReader r(body, n);
    RosterHead head;
    if (!r.record(head)) return false;
    if (head.count < 1 || head.count > kMaxMembers) return false;
    if (head.maxPlayers < head.count || head.maxPlayers > kMaxMembers) return false;
    if (r.remaining() < size_t(head.count) * sizeof(RosterEntry)) return false;
    Roster ro;
    ro.version = head.version;
    ro.hostId = head.hostId;
    ro.maxPlayers = head.maxPlayers;
    ro.count = head.count;
    bool hostListed = false;
    for (int i = 0; i < ro.count; ++i) {
        RosterEntry& e = ro.entries[i];
        r.record(e);
        if (e.id == 0 || e.id == 0xFFFFFFFFu || e.port == 0) return false;
        for (int j = 0; j < i; ++j)
            if (ro.entries[j].id == e.id) return false;
        if (e.id == ro.hostId) hostListed = true;
        e.name[kNameBytes - 1] = 0;
    }
    if (!hostListed || !r.ok()) return false;
    out = ro;
    return true;
}

size_t writeRoster(uint8_t* out, const Roster& ro) {
    RosterHead head{};
    head.version = ro.version;
    head.hostId = ro.hostId;
    head.count = uint8_t(ro.count);
    head.maxPlayers = ro.maxPlayers;
    tavr::storeRecord(out, head);
    size_t n = sizeof head;
    for (int i = 0; i < ro.count && i < kMaxMembers; ++i) {
        tavr::storeRecord(out + n, ro.entries[i]);
        n += sizeof(RosterEntry);
    }
    return n;
}

}  // namespace plat::wire
