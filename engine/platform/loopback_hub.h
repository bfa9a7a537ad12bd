// Datagrams between endpoints of one process, for tests: every port is
// 127.0.0.1:n (or at another address of 127.0.0.0/8) on a hub that drops, duplicates, delays (so reorders) and
// corrupts what passes through it, drawn from one seeded generator, so a run
// repeats exactly. Delivery follows the clock: a delayed datagram waits until
// its time has come.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/platform/datagram_port.h"
#include "engine/platform/transport.h"

namespace plat {

struct HubFaults {
    int dropPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;   // delayed by 1..maxDelayMs, so later datagrams overtake it
    int corruptPercent = 0;   // one bit flipped
    uint32_t maxDelayMs = 30;
};

struct HubStats {
    uint32_t sent = 0, dropped = 0, duplicated = 0, delayed = 0, corrupted = 0, delivered = 0;
};

class LoopbackHub {
public:
    // Null clock: the running backend's, looked up at each use.
    explicit LoopbackHub(uint32_t seed = 1, const HubFaults& faults = {}, Clock* clock = nullptr);
    ~LoopbackHub();

    void setFaults(const HubFaults& faults);
    // A port at ip:port (127.0.0.1 unless given; any address of 127.0.0.0/8,
    // as on a real machine's loopback net); 0 takes the next free number.
    // Null when taken or outside the loopback net.
    std::unique_ptr<DatagramPort> openPort(uint16_t port = 0, uint32_t ip = kLoopbackIp);
    // A session endpoint on a new port. Its options' clock defaults to the
    // hub's.
    std::unique_ptr<Transport> createEndpoint(TransportOptions options = {});
    const HubStats& stats() const;
    // Hands a datagram to a port as if `from` had sent it, past the faults
    // (fuzzing and tests of what a peer might send).
    void inject(uint16_t toPort, const NetAddress& from, const void* data, size_t n);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace plat
