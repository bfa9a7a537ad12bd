/*
 * Carries datagrams between ports inside one process and can lose, double, damage or delay them on
 * the way. A port's sendTo() leads to State::send(), which rolls the faults and files each copy in
 * the receiver's queue; receiveFrom() takes what has come due. Hub and ports share one State, so
 * ports keep working after the hub is gone. A clock passed in is held as a plain pointer and must
 * outlive them all.
 */
#include "engine/platform/loopback_hub.h"

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/session_transport.h"

namespace plat {

struct LoopbackHub::State {
    struct Item {
        uint64_t due;
        uint64_t order;
        NetAddress from;
        std::vector<uint8_t> bytes;
    };
    std::mt19937 rng;
    HubFaults faults;
    Clock* clock = nullptr;
    HubStats stats;
    uint64_t order = 0;
    uint16_t nextPort = 20001;
    std::map<uint64_t, std::vector<Item>> queues;  // open ports (by place) and what waits for them

    static uint64_t place(const NetAddress& a) { return uint64_t(a.ip) << 16 | a.port; }

    uint64_t now() { return (clock ? *clock : plat::clock()).ms(); }
    // At 25, the draws 0 to 24 out of 0 to 99 hit. A percentage of 0 draws no number, so switching
    // a fault on or off shifts the random sequence for everything after it.
    bool roll(int percent) { return percent > 0 && int(rng() % 100) < percent; }

    void enqueue(const NetAddress& to, const NetAddress& from, std::vector<uint8_t> bytes, uint64_t due) {
        auto it = queues.find(place(to));
        if (it == queues.end()) return;  // nobody listens: lost, as on a real net
        std::vector<Item>& q = it->second;
        Item item{due, order++, from, std::move(bytes)};
        // Keeps the queue sorted by due time, which take() relies on, with equal times in arrival
        // order: into 10, 20, 20 a new 20 goes last and a 15 goes right after the 10.
        auto pos = q.end();
        while (pos != q.begin() && (pos - 1)->due > due) --pos;
        q.insert(pos, std::move(item));
    }

    void send(const NetAddress& from, const NetAddress& to, const void* data, size_t n) {
        ++stats.sent;
        if (!to.loopback()) return;
        if (roll(faults.dropPercent)) {
            ++stats.dropped;
            return;
        }
        int copies = 1;
        if (roll(faults.duplicatePercent)) {
            ++stats.duplicated;
            copies = 2;
        }
        // Each copy rolls its own damage and delay, so one of a pair can arrive intact and the
        // other broken or late.
        for (int c = 0; c < copies; ++c) {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            std::vector<uint8_t> bytes(p, p + n);
            if (n > 0 && roll(faults.corruptPercent)) {
                ++stats.corrupted;
                bytes[rng() % n] ^= uint8_t(1u << (rng() % 8));
            }
            uint64_t due = now();
            if (roll(faults.reorderPercent) && faults.maxDelayMs > 0) {
                ++stats.delayed;
                // A maximum of 50 adds 1 to 50 ms, so a datagram sent later without delay can
                // overtake this one.
                due += 1 + rng() % faults.maxDelayMs;
            }
            enqueue(to, from, std::move(bytes), due);
        }
    }

    bool take(const NetAddress& at, NetAddress& from, void* buf, size_t cap, size_t& n) {
        auto it = queues.find(place(at));
        if (it == queues.end()) return false;
        std::vector<Item>& q = it->second;
        uint64_t t = now();
        while (!q.empty() && q.front().due <= t) {
            Item item = std::move(q.front());
            q.erase(q.begin());
            // A datagram larger than the buffer is discarded whole, not cut short, and the next
            // due one is tried.
            if (item.bytes.size() > cap) continue;
            ++stats.delivered;
            from = item.from;
            n = item.bytes.size();
            if (n) std::memcpy(buf, item.bytes.data(), n);
            return true;
        }
        return false;
    }
};

namespace {

class HubPort final : public DatagramPort {
public:
    HubPort(std::shared_ptr<LoopbackHub::State> hub, const NetAddress& at) : hub_(std::move(hub)), at_(at) {}
    // Closing also drops whatever still waits for this port.
    ~HubPort() override { hub_->queues.erase(LoopbackHub::State::place(at_)); }
    NetAddress local() const override { return at_; }
    SendResult sendTo(const NetAddress& to, const void* data, size_t n) override {
        hub_->send(local(), to, data, n);
        return SendResult::Ok;
    }
    bool receiveFrom(NetAddress& from, void* buf, size_t cap, size_t& n) override {
        return hub_->take(at_, from, buf, cap, n);
    }

private:
    std::shared_ptr<LoopbackHub::State> hub_;
    NetAddress at_;
};

}  // namespace

LoopbackHub::LoopbackHub(uint32_t seed, const HubFaults& faults, Clock* clock) : state_(std::make_shared<State>()) {
    state_->rng.seed(seed);
    state_->faults = faults;
    state_->clock = clock;
}

LoopbackHub::~LoopbackHub() = default;

void LoopbackHub::setFaults(const HubFaults& faults) { state_->faults = faults; }

const HubStats& LoopbackHub::stats() const { return state_->stats; }

// Skips the fault rolls and the sent count; the datagram is due at once, but still lost if the
// port is not open.
void LoopbackHub::inject(uint16_t toPort, const NetAddress& from, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    state_->enqueue(NetAddress{kLoopbackIp, toPort}, from, std::vector<uint8_t>(p, p + n), state_->now());
}

std::unique_ptr<DatagramPort> LoopbackHub::openPort(uint16_t port, uint32_t ip) {
    if ((ip >> 24) != 127) return nullptr;
    auto taken = [&](uint16_t p) { return state_->queues.count(State::place(NetAddress{ip, p})) != 0; };
    // nextPort wraps from 65535 to 0, which is skipped because 0 is the request for a free port.
    if (port == 0) {
        while (taken(state_->nextPort) || state_->nextPort == 0) ++state_->nextPort;
        port = state_->nextPort++;
    }
    if (taken(port)) return nullptr;
    const NetAddress at{ip, port};
    // Indexing creates the empty queue, whose presence is what marks the port as open.
    state_->queues[State::place(at)];
    return std::make_unique<HubPort>(state_, at);
}

std::unique_ptr<Transport> LoopbackHub::createEndpoint(TransportOptions options) {
    // An endpoint without a clock gets the hub's, so both follow the same time.
    if (!options.clock) options.clock = state_->clock;
    auto port = openPort();
    if (!port) return nullptr;
    return std::make_unique<SessionTransport>(std::move(port), options);
}

}  // namespace plat
