/*
 * Turns headers and bodies into datagrams and back, and does the same for the roster body. A
 * sender's bytes go through build, which fills the tag last, over the finished header and body. A
 * receiver calls parse first; for a keyed kind that settles only the form, so authentic must
 * follow with the sender's key before the body is believed. Nothing is shared between calls but
 * the CRC table, which is read-only once built.
 */
#include "engine/platform/session_wire.h"

#include <cstddef>
#include <cstring>

#include "engine/core/le.h"

namespace plat::wire {

namespace {

struct CrcTable {
    uint32_t v[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // One step per bit, lowest first: for i = 128 seven shifts leave 1, and the eighth
            // gives 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            v[i] = c;
        }
    }
};

constexpr size_t kTagOffset = offsetof(Header, tag);

}  // namespace

uint32_t crc32(const uint8_t* p, size_t n) {
    static const CrcTable table;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table.v[(c ^ p[i]) & 255] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

size_t build(uint8_t* out, uint8_t kind, uint32_t session, uint32_t from, uint32_t serial, uint64_t counter,
             const void* body, size_t bodyLen, const uint8_t* key) {
    // Compared by subtraction, so a huge bodyLen cannot wrap the sum; the largest body is 1400 -
    // 56 = 1344 bytes.
    if (bodyLen > kMaxDatagram - sizeof(Header)) return 0;
    const bool open = isOpenKind(kind);
    if (!open && !key) return 0;
    Header h{};
    h.magic[0] = 'T';
    h.magic[1] = 'V';
    h.version = kVersion;
    h.kind = kind;
    h.session = session;
    h.from = from;
    h.serial = serial;
    h.counter = open ? 0 : counter;
    tavr::storeRecord(out, h);
    if (bodyLen) std::memcpy(out + sizeof(Header), body, bodyLen);
    size_t n = sizeof(Header) + bodyLen;
    // The tag field is still zero from h{} while the sum is taken, which is the state parse and
    // authentic recreate in their copies.
    if (open) tavr::putU32(out + kTagOffset, crc32(out, n));
    else keys::tag(out, n, key, out + kTagOffset);
    return n;
}

bool parse(const uint8_t* data, size_t n, Parsed& out) {
    if (!data || n < sizeof(Header) || n > kMaxDatagram) return false;
    Header h;
    tavr::loadRecord(h, data, n);
    if (h.magic[0] != 'T' || h.magic[1] != 'V' || h.version != kVersion) return false;
    if (h.kind < kQuery || h.kind > kLastKind) return false;
    if (isOpenKind(h.kind)) {
        // The CRC is taken with the whole tag zero.
        uint8_t copy[kMaxDatagram];
        std::memcpy(copy, data, n);
        std::memset(copy + kTagOffset, 0, keys::kTagBytes);
        if (crc32(copy, n) != tavr::getU32(data + kTagOffset)) return false;
        // The copy had these bytes zeroed, so the CRC cannot notice them; they are checked in the
        // datagram's own header.
        for (size_t i = 4; i < keys::kTagBytes; ++i)
            if (h.tag[i]) return false;
    } else if (h.counter == 0) {
        return false;
    }
    out.head = h;
    // Points into the caller's buffer, so out.body is valid only as long as data is.
    out.body = data + sizeof(Header);
    out.bodyLen = n - sizeof(Header);
    return true;
}

bool authentic(const uint8_t* data, size_t n, const uint8_t* key) {
    if (!data || !key || n < sizeof(Header) || n > kMaxDatagram) return false;
    uint8_t copy[kMaxDatagram];
    std::memcpy(copy, data, n);
    std::memset(copy + kTagOffset, 0, keys::kTagBytes);
    return keys::tagMatches(copy, n, key, data + kTagOffset);
}

bool parseRoster(const uint8_t* body, size_t n, Roster& out) {
    tavr::ByteReader r(body, n);
    RosterHead head;
    if (!r.record(head)) return false;
    if (head.count < 1 || head.count > kMaxMembers) return false;
    if (head.maxPlayers < head.count || head.maxPlayers > kMaxMembers) return false;
    // Three entries need 3 * 74 = 222 bytes; bytes beyond the last entry are ignored.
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
    // Copied only now, so a refused roster leaves out untouched.
    out = ro;
    return true;
}

// Returns 12 bytes of head plus 74 for each entry: 160 for two players, 1196 for sixteen.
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
