// The session service over UDP on POSIX sockets. Addresses are IPv4, given
// in digits or as a host name; an endpoint binds the address it is given
// (0.0.0.0: every interface) and, while loopbackOnly holds, never sends
// outside the loopback net. Its timers run on the system clock, whatever the
// backend: the other end of a socket lives in real time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/datagram_port.h"
#include "engine/platform/transport.h"

namespace plat {

// A host listens on the first free port of these, so that joiners on this
// machine know where to look.
constexpr uint16_t kDefaultSessionPort = 31730;
constexpr int kSessionPortCount = 8;

// A non-blocking UDP socket bound to `bind` (port 0 lets the system choose).
// It drops `lossPercent` % of the datagrams it is asked to send (reporting
// them sent), drawn from a generator seeded by its port, as a lossy network
// would.
std::unique_ptr<DatagramPort> openUdpPort(const NetAddress& bind, std::string* error, int lossPercent = 0);

// THN3_NET_LOSS: the percent of datagrams every UDP endpoint drops (tests
// of a lossy network on one machine): 0 when unset or empty, 0-50 as given;
// -1, with the reason, for anything else.
int netLossPercent(std::string* error);

// An endpoint bound to "a.b.c.d:port" or "name:port" (without the port:
// any free one). Null with a reason when the address is malformed or
// unknown, outside the loopback net while options.loopbackOnly holds, or
// cannot be bound, and while THN3_NET_LOSS holds no percent it takes.
std::unique_ptr<Transport> createUdpTransport(const std::string& bindAddress, TransportOptions options,
                                              std::string* error);

// The connection methods the launcher can offer (this machine only, or the
// local network on every interface), and an endpoint for one of them: a
// host takes the first free session port, a joiner any free port.
std::vector<std::string> transportMethods();
std::unique_ptr<Transport> createTransport(const std::string& method, bool hosting, std::string* error);

// Where to look for sessions: THN3_NET_HOSTS (addresses separated by commas
// or blanks), else the session ports of 127.0.0.1.
std::vector<std::string> knownSessionAddresses();

}  // namespace plat
