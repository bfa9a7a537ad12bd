// The session service over UDP on POSIX sockets. Addresses are numeric IPv4;
// an endpoint binds to 127.0.0.1 and, unless told otherwise, never sends
// outside the loopback net. Its timers run on the system clock, whatever the
// backend: the other end of a socket lives in real time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/datagram_port.h"
#include "engine/platform/transport.h"

namespace plat {

// The port a host listens on when nothing else is said.
constexpr uint16_t kDefaultSessionPort = 31730;

// A non-blocking UDP socket bound to `bind` (port 0 lets the system choose).
std::unique_ptr<DatagramPort> openUdpPort(const NetAddress& bind, std::string* error);

// An endpoint bound to "a.b.c.d:port" (or "a.b.c.d" for any free port).
// Null with a reason when the address is malformed, outside the loopback net
// while options.loopbackOnly holds, or cannot be bound.
std::unique_ptr<Transport> createUdpTransport(const std::string& bindAddress, TransportOptions options,
                                              std::string* error);

// The connection methods the launcher can offer, and an endpoint for one of
// them (this machine's address, a free port unless hosting).
std::vector<std::string> transportMethods();
std::unique_ptr<Transport> createTransport(const std::string& method, bool hosting, std::string* error);

}  // namespace plat
