/*
 * Opens non-blocking IPv4 sockets and wraps them in session endpoints for the launcher's
 * connection methods. createTransport turns a method and a role into an address,
 * createUdpTransport resolves and checks it, openUdpPort binds the socket, and the resulting port
 * is handed to a SessionTransport with its options and clock. Two environment variables steer the
 * code: one sets the simulated loss, the other replaces the list of addresses to look for sessions
 * at. Failures come back as null or -1, with a reason in the optional error string.
 */
#include "engine/platform/udp_transport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/platform/clock.h"
#include "engine/platform/session_transport.h"
#include "engine/platform/session_wire.h"

namespace plat {

namespace {

// Owns the descriptor from construction on and closes it when destroyed. Addresses are kept in
// host byte order here and swapped only at the socket calls.
class UdpPort final : public DatagramPort {
public:
    UdpPort(int fd, const NetAddress& local, int lossPercent)
        : fd_(fd), local_(local), loss_(lossPercent), drop_(local.port ? local.port : 1u) {}
    ~UdpPort() override { ::close(fd_); }

    NetAddress local() const override { return local_; }

    SendResult sendTo(const NetAddress& to, const void* data, size_t n) override {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(to.ip);
        sa.sin_port = htons(to.port);
        // With a loss of 5, draws whose remainder is 0 to 4 are dropped and reported as sent. At 0
        // nothing is drawn.
        if (loss_ > 0 && int(drop_() % 100u) < loss_) return SendResult::Ok;
        for (;;) {
            ssize_t r = ::sendto(fd_, data, n, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
            if (r >= 0) return SendResult::Ok;
            if (errno == EINTR) continue;
            // A full queue is told apart from a real failure, so that the caller can treat it as
            // passing.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return SendResult::Busy;
            return SendResult::Failed;
        }
    }

    bool receiveFrom(NetAddress& from, void* buf, size_t cap, size_t& n) override {
        for (;;) {
            sockaddr_in sa{};
            socklen_t len = sizeof sa;
            // MSG_TRUNC makes the call return the datagram's true length even when it exceeds the
            // buffer, which is what lets the check below notice a cut one.
            ssize_t r = ::recvfrom(fd_, buf, cap, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
            if (r < 0) {
                // A refusal here is the echo of an earlier send to a closed port, not the state of
                // this socket; stopping on it would hide datagrams still waiting.
                if (errno == EINTR || errno == ECONNREFUSED) continue;
                // Also the ordinary way out when nothing is waiting; from and n are then left as
                // they were.
                return false;
            }
            if (size_t(r) > cap || sa.sin_family != AF_INET) continue;  // too long for any of ours
            from.ip = ntohl(sa.sin_addr.s_addr);
            from.port = ntohs(sa.sin_port);
            n = size_t(r);
            return true;
        }
    }

private:
    int fd_;
    NetAddress local_;
    int loss_;
    std::minstd_rand drop_;
};

constexpr int kReceiveBuffer = 4 << 20;

// Protocol timers of a UDP endpoint run in real time. Never destroyed: an
// endpoint may still read it while the program ends.
Clock& realClock() {
    static SystemClock* clock = new SystemClock;
    return *clock;
}

}  // namespace

int netLossPercent(std::string* error) {
    const char* env = std::getenv("THN3_NET_LOSS");
    if (!env || !*env) return 0;
    const std::string text = env;
    // Two characters at most keep atoi far from overflow: "50" passes, "51" fails the range check,
    // and "-5" or "007" fails here.
    bool digits = text.size() <= 2;
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    const int n = digits ? std::atoi(env) : -1;
    if (n < 0 || n > 50) {
        if (error) *error = "THN3_NET_LOSS must be a percent from 0 to 50, not \"" + text + "\"";
        return -1;
    }
    return n;
}

std::unique_ptr<DatagramPort> openUdpPort(const NetAddress& bind, std::string* error, int lossPercent) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("no socket: ") + std::strerror(errno);
        return nullptr;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(bind.ip);
    sa.sin_port = htons(bind.port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        if (error) *error = "cannot bind " + formatAddress(bind) + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Room for a flood's worth of datagrams between two reads, so that a
    // player's are not dropped by the system among them: as much as the
    // system grants up to kReceiveBuffer (its own limit, or more where the
    // process may raise it).
    int want = kReceiveBuffer;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &want, sizeof want) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &want, sizeof want);
    // Asks the system for the address really bound: when port 0 was requested, this is where the
    // chosen port becomes known, for local() and for the loss seed.
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    NetAddress local{ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
    return std::make_unique<UdpPort>(fd, local, lossPercent);
}

std::unique_ptr<Transport> createUdpTransport(const std::string& bindAddress, TransportOptions options,
                                              std::string* error) {
    NetAddress bind;
    std::string why;
    if (!resolveAddress(bindAddress, bind, &why, true)) {
        if (error) *error = why;
        return nullptr;
    }
    if (options.loopbackOnly && !bind.loopback()) {
        if (error) *error = formatAddress(bind) + " is outside this machine";
        return nullptr;
    }
    const int loss = netLossPercent(error);
    // The reason has already been written by netLossPercent.
    if (loss < 0) return nullptr;
    auto port = openUdpPort(bind, error, loss);
    if (!port) return nullptr;
    if (!options.clock) options.clock = &realClock();
    return std::make_unique<SessionTransport>(std::move(port), options);
}

std::vector<std::string> transportMethods() {
    return {"UDP on this machine (127.0.0.1)", "UDP on the local network"};
}

std::unique_ptr<Transport> createTransport(const std::string& method, bool hosting, std::string* error) {
    std::vector<std::string> methods = transportMethods();
    // Methods are told apart by their place in the list: the first must remain the loopback one.
    bool local = method == methods[0];
    if (!local && method != methods[1]) {
        if (error) *error = "unknown connection method \"" + method + "\"";
        return nullptr;
    }
    TransportOptions options;
    options.loopbackOnly = local;
    uint32_t ip = local ? kLoopbackIp : 0;  // the network: every interface
    if (!hosting) return createUdpTransport(local ? "127.0.0.1" : "0.0.0.0", options, error);
    // Tries ports 31730 to 31737. Any failure moves on to the next port, so error may hold text
    // from an earlier try even on success; the returned pointer is what tells.
    for (int i = 0; i < kSessionPortCount; ++i) {
        NetAddress bind{ip, uint16_t(kDefaultSessionPort + i)};
        if (auto t = createUdpTransport(formatAddress(bind), options, error)) return t;
    }
    return nullptr;
}

std::vector<std::string> knownSessionAddresses() {
    std::vector<std::string> out;
    if (const char* env = std::getenv("THN3_NET_HOSTS"); env && *env) {
        std::string all = env, item;
        // Runs one step past the last character so that the final item is stored too. Empty items
        // are skipped: "a, b" gives "a" and "b", and a value of separators alone gives an empty
        // list.
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == ',' || all[i] == ' ') {
                if (!item.empty()) out.push_back(item);
                item.clear();
            } else {
                item += all[i];
            }
        }
        return out;
    }
    for (int i = 0; i < kSessionPortCount; ++i)
        out.push_back(formatAddress({kLoopbackIp, uint16_t(kDefaultSessionPort + i)}));
    return out;
}

}  // namespace plat
