// The session service's datagram reader on any bytes: a host and a member
// already in session each get datagrams as if from the other (or from a
// stranger), and must keep their notices and tables sound.
//
// Input: chunks of [flags][length][bytes]. Flags: bit 0 to the member (as if
// from the host) rather than to the host (as if from the member); bit 1 put
// the protocol version, the session, the sender's own id, a counter not used
// before and the tag under the key the two share in (while they share one);
// bit 2 from a stranger; bit 3 700 ms pass.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/le.h"
#include "engine/platform/clock.h"
#include "engine/platform/loopback_hub.h"
#include "engine/platform/session_keys.h"
#include "engine/platform/session_transport.h"
#include "engine/platform/session_wire.h"
#include "engine/platform/transport.h"

namespace {

void drain(plat::Transport& t) {
    plat::TransportNotice n;
    while (t.receive(n)) {
        if (!std::memchr(n.name, 0, sizeof n.name) || n.size > plat::kTransportMaxData) __builtin_trap();
        if (n.type == plat::NoticeType::Data && n.from == 0) __builtin_trap();
    }
    if (t.playerCount() < 0 || t.playerCount() > plat::kTransportMaxPlayers) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::VirtualClock clock;
    plat::LoopbackHub hub(1, {}, &clock);
    plat::TransportOptions options;
    options.clock = &clock;
    auto host = hub.createEndpoint(options);
    auto member = hub.createEndpoint(options);
    host->host("Fuzz", "Host", 4);
    member->startList({host->address()});
    for (int i = 0; i < 20 && member->listed().empty(); ++i) {
        member->pump();
        host->pump();
        clock.advance(5);
    }
    if (member->listed().empty()) __builtin_trap();
    plat::SessionInfo info = member->listed()[0];
    member->startJoin(info, "Member");
    for (int i = 0; i < 20 && member->joinState() == plat::JoinState::Pending; ++i) {
        member->pump();
        host->pump();
        clock.advance(5);
    }
    if (member->joinState() != plat::JoinState::Joined) __builtin_trap();

    plat::NetAddress hostAddr, memberAddr, stranger{plat::kLoopbackIp, 30000};
    plat::parseAddress(host->address(), hostAddr);
    plat::parseAddress(member->address(), memberAddr);

    // Well above what either side sent while joining.
    uint64_t counter = 1000;
    size_t pos = 0;
    while (pos + 2 <= size) {
        uint8_t flags = data[pos];
        size_t n = data[pos + 1] * 6u;  // up to 1530 bytes, past the largest datagram
        pos += 2;
        if (n > size - pos) n = size - pos;
        uint8_t d[1536];
        std::memcpy(d, data + pos, n);
        pos += n;
        // A member that has left (a leave under its key, a removal) shares
        // no key with the host any more: its datagrams go as they are.
        const uint8_t* key = static_cast<plat::SessionTransport&>(*host).pairKeyWith(member->ownId());
        if ((flags & 2) && key && n >= sizeof(plat::wire::Header)) {
            d[2] = plat::wire::kVersion;
            tavr::putU32(d + offsetof(plat::wire::Header, session), info.instance);
            tavr::putU32(d + offsetof(plat::wire::Header, from), (flags & 1) ? host->ownId() : member->ownId());
            ++counter;
            tavr::putU32(d + offsetof(plat::wire::Header, counter), uint32_t(counter));
            tavr::putU32(d + offsetof(plat::wire::Header, counter) + 4, uint32_t(counter >> 32));
            std::memset(d + offsetof(plat::wire::Header, tag), 0, plat::keys::kTagBytes);
            if (plat::wire::isOpenKind(d[3])) {
                tavr::putU32(d + offsetof(plat::wire::Header, tag), plat::wire::crc32(d, n));
            } else {
                plat::keys::tag(d, n, key, d + offsetof(plat::wire::Header, tag));
            }
        }
        bool toMember = flags & 1;
        plat::NetAddress from = (flags & 4) ? stranger : toMember ? hostAddr : memberAddr;
        hub.inject(toMember ? memberAddr.port : hostAddr.port, from, d, n);
        if (flags & 8) clock.advance(700);
        drain(*host);
        drain(*member);
    }
    return 0;
}
