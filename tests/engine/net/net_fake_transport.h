// A session service the test scripts: what it hands out is queued by the
// test, what the engine sends is recorded.
#pragma once
#include <cstring>
#include <deque>
#include <map>
#include <functional>
#include <vector>
#include <algorithm>

#include "engine/core/le.h"
#include "engine/net/net_packet.h"
#include "engine/platform/transport.h"

namespace nettest {

// Lets a test run the engine's link with no network behind it. A test builds sealed packets and
// queues them with data() or notice(); the engine draws them through receive(), and what it sends
// lands in sent, to be read in place or emptied with take(). The session has no behaviour of its
// own: its ids, host, time-out and send result are plain fields the test sets, and the calls to
// host, list or join change nothing. The accessors of a sent entry decode its raw bytes, so they
// need a full 12-byte header.
struct Sent {
    plat::PlayerId to;
    std::vector<uint8_t> bytes;
    bool guaranteed;
    int16_t id() const { return tavr::getI16(bytes.data() + 4); }
    int16_t sender() const { return tavr::getI16(bytes.data() + 6); }
    // The sequence number of a message; in an acknowledgement or a resend request, the number it
    // refers to.
    int32_t value() const { return tavr::getI32(bytes.data() + 8); }
};

// A sealed packet: header, then the payload padded to a multiple of 4.
inline std::vector<uint8_t> packet(int16_t id, int16_t sender, int32_t seq, const std::vector<uint8_t>& payload = {}) {
    // Bytes 0 to 3 are left for the check word. A payload of 5 bytes is padded with zeros to 8,
    // which gives 20 bytes in all; an empty one gives the bare header of 12.
    std::vector<uint8_t> p(12 + ((payload.size() + 3) & ~size_t(3)), 0);
    tavr::putU16(p.data() + 4, uint16_t(id));
    tavr::putU16(p.data() + 6, uint16_t(sender));
    tavr::putU32(p.data() + 8, uint32_t(seq));
    if (!payload.empty()) std::memcpy(p.data() + 12, payload.data(), payload.size());
    // Sealed last, because the check word covers the id, sender, sequence and payload: a byte
    // changed after this makes the packet fail its check.
    xPacketSeal(p.data(), p.size());
    return p;
}

class FakeTransport final : public plat::Transport {
public:
    plat::PlayerId own = 10;
    plat::PlayerId hostPlayer = 10;
    bool inSessionFlag = true;
    int destroyed = 0;
    plat::SendResult answer = plat::SendResult::Ok;
    std::vector<Sent> sent;
    std::deque<plat::TransportNotice> inbox;
    // Runs when the engine asks for a notice and none is queued.
    std::function<void()> onEmpty;

    void data(plat::PlayerId from, const std::vector<uint8_t>& bytes) {
        plat::TransportNotice n;
        n.type = plat::NoticeType::Data;
        n.from = from;
        // The bytes have to fit the notice's data array, and their count 16 bits.
        n.size = uint16_t(bytes.size());
        std::memcpy(n.data, bytes.data(), bytes.size());
        inbox.push_back(n);
    }
    void notice(plat::NoticeType type, plat::PlayerId who, const char* name = "", bool left = false) {
        plat::TransportNotice n;
        n.type = type;
        n.from = who;
        std::strncpy(n.name, name, sizeof n.name - 1);
        n.left = left;
        inbox.push_back(n);
    }
    std::vector<Sent> take() {
        std::vector<Sent> out;
        out.swap(sent);
        return out;
    }

    bool host(const char*, const char*, int) override { return true; }
    void startList(const std::vector<std::string>&) override {}
    std::vector<plat::SessionInfo> listed() const override { return {}; }
    std::vector<plat::SessionInfo> list(const std::vector<std::string>&, uint32_t) override { return {}; }
    bool startJoin(const plat::SessionInfo&, const char*) override { return false; }
    plat::JoinState joinState() const override { return plat::JoinState::Idle; }
    bool join(const plat::SessionInfo&, const char*, uint32_t) override { return false; }
    plat::PlayerId ownId() const override { return own; }
    plat::PlayerId hostId() const override { return hostPlayer; }
    bool isHost() const override { return own == hostPlayer; }
    bool inSession() const override { return inSessionFlag; }
    int playerCount() const override { return 0; }
    void destroyPlayer() override { ++destroyed; }
    std::vector<plat::PlayerId> removed;
    // Only recorded. No PlayerLeft notice follows, so a test that wants the player gone queues one
    // itself.
    void removePlayer(plat::PlayerId id) override { removed.push_back(id); }
    std::vector<plat::PlayerId> succession;
    void setSuccession(const plat::PlayerId* order, int n) override { succession.assign(order, order + n); }
    uint32_t timeout = 6000;
    uint32_t timeoutMs() const override { return timeout; }
    plat::SendResult send(plat::PlayerId to, const void* d, size_t n, bool guaranteed) override {
        const uint8_t* b = static_cast<const uint8_t*>(d);
        // Recorded whatever the answer is, so under Busy each retry adds an entry.
        sent.push_back({to, std::vector<uint8_t>(b, b + n), guaranteed});
        return answer;
    }
    bool receive(plat::TransportNotice& out) override {
        // What onEmpty queues is handed out by this same call, since the inbox is checked again
        // after it. A test can so feed an acknowledgement to a send that is still waiting for room
        // in the window.
        if (inbox.empty() && onEmpty) onEmpty();
        if (inbox.empty()) return false;
        out = inbox.front();
        inbox.pop_front();
        return true;
    }
    void pump() override {}
    int served = 0;  // serve() calls
    void serve() override { ++served; }
    std::string address() const override { return "127.0.0.1:1"; }
    std::string playerName(plat::PlayerId id) const override {
        auto it = names.find(id);
        return it == names.end() ? std::string() : it->second;
    }
    std::map<plat::PlayerId, std::string> names;  // the seats' names in the session
    std::vector<plat::PlayerId> unheard;          // seats not heard since their join
    bool playerHeard(plat::PlayerId id) const override {
        // A seat counts as heard unless the test lists it.
        return std::find(unheard.begin(), unheard.end(), id) == unheard.end();
    }
};

}  // namespace nettest
