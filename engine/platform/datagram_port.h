// One endpoint's datagrams: a UDP socket, or a port of the in-process
// loopback hub. The session protocol (session_transport.h) runs on either.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/transport.h"

namespace plat {

// An IPv4 address and port, both in host order.
struct NetAddress {
    uint32_t ip = 0;
    uint16_t port = 0;

    bool operator==(const NetAddress& o) const { return ip == o.ip && port == o.port; }
    bool operator!=(const NetAddress& o) const { return !(*this == o); }
    bool loopback() const { return (ip >> 24) == 127; }
    bool valid() const { return ip != 0 && port != 0; }
};

constexpr uint32_t kLoopbackIp = 0x7F000001;

// "a.b.c.d:port" in digits only (no names are looked up); false when malformed.
bool parseAddress(const std::string& text, NetAddress& out);
// Accepts "a.b.c.d" without a port too (port 0).
bool parseAddressOrHost(const std::string& text, NetAddress& out);
// "a.b.c.d:port" or "name:port" (the name looked up as IPv4); with
// portOptional, the port may be left out (port 0). False with a reason when
// malformed or the name is unknown.
bool resolveAddress(const std::string& text, NetAddress& out, std::string* error, bool portOptional = false);
std::string formatAddress(const NetAddress& a);

class DatagramPort {
public:
    virtual ~DatagramPort() = default;
    virtual NetAddress local() const = 0;
    // Busy when the system asks to try again later.
    virtual SendResult sendTo(const NetAddress& to, const void* data, size_t n) = 0;
    // One waiting datagram into buf; false when none waits. A datagram
    // longer than cap is dropped by the port.
    virtual bool receiveFrom(NetAddress& from, void* buf, size_t cap, size_t& n) = 0;
};

}  // namespace plat
