// Several netprobe processes on the loopback net (127.0.0.1, .2 and .3 stand
// for separate machines): a host and joiners meet, exchange messages through
// the real UDP session service and leave; a latecomer is turned away; the
// host is killed or leaves in the middle and the others carry on. Each
// process ends by itself; the driver gives up on a line after 60 s and on an
// exit after 120 s (scaled, hangGuard): hang guards, far above the second or
// two a probe takes under the sanitizers on two busy cores.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class Probe {
public:
    explicit Probe(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        args.insert(args.begin(), THN3_NETPROBE);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, THN3_NETPROBE, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        fd_ = fds[0];
    }
    ~Probe() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // Lines until one starts with `prefix`; that line, or "" when the time ran out.
    std::string waitFor(const std::string& prefix, int ms = 60000) {
        auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(ms));
        for (;;) {
            for (; seen_ < lines_.size(); ++seen_)
                if (lines_[seen_].rfind(prefix, 0) == 0) return lines_[seen_++];
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (left <= 0 || !readSome(left)) return "";
        }
    }
    // The exit status, or -1 when it did not end in time.
    int finish(int ms = 120000) {
        auto until = Clock::now() + testenv::hangGuard(std::chrono::milliseconds(ms));
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                while (readSome(100)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            readSome(20);
        }
        return -1;
    }
    bool said(const std::string& line) const {
        for (const std::string& l : lines_)
            if (l == line) return true;
        return false;
    }
    std::string output() const {
        std::string out;
        for (const std::string& l : lines_) out += l + "\n";
        return out;
    }
    bool started() const { return pid_ > 0; }
    void killNow() {
        if (pid_ > 0 && !exited_) kill(pid_, SIGKILL);
    }

private:
    bool readSome(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[512];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                lines_.push_back(partial_);
                partial_.clear();
            } else {
                partial_ += buf[i];
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    std::vector<std::string> lines_;
    size_t seen_ = 0;
    std::string partial_;
};

std::string addressOf(Probe& host) {
    std::string line = host.waitFor("address ");
    return line.empty() ? "" : line.substr(8);
}

TEST(NetProcesses, ThreeMachinesHostJoinExchangeAndLeave) {
    Probe host({"host", "3", "300", "wait-leaves"});
    ASSERT_TRUE(host.started());
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    EXPECT_EQ(address.rfind("127.0.0.1:", 0), 0u);

    Probe bob({"join", address, "Bob", "300", "wait-leave"});
    ASSERT_FALSE(host.waitFor("joined Bob").empty()) << host.output() << bob.output();
    // Cy finds the host by name.
    Probe cy({"join", "localhost:" + address.substr(10), "Cy", "300", "leave"});

    EXPECT_EQ(cy.finish(), 0) << cy.output();
    EXPECT_EQ(bob.finish(), 0) << bob.output();
    EXPECT_EQ(host.finish(), 0) << host.output();

    EXPECT_TRUE(host.said("started with 3 players")) << host.output();
    EXPECT_TRUE(bob.said("joined as index 1 of 3")) << bob.output();
    EXPECT_TRUE(cy.said("joined as index 2 of 3")) << cy.output();
    for (Probe* p : {&host, &bob, &cy})
        EXPECT_TRUE(p->said("exchange complete: 300 messages from each of 3 players")) << p->output();
    // Cy leaves first, then Bob; the host sees both go.
    EXPECT_TRUE(cy.said("left")) << cy.output();
    EXPECT_TRUE(bob.said("player 2 left")) << bob.output();
    EXPECT_TRUE(host.said("player 2 left")) << host.output();
    EXPECT_TRUE(host.said("player 1 left")) << host.output();
    EXPECT_TRUE(host.said("alone")) << host.output();
}

TEST(NetProcesses, ALatePlayerIsTurnedAway) {
    // The host listens on a loopback address other than the first, and stays
    // until it has turned the latecomer away.
    Probe host({"host", "2", "50", "turn-away", "--bind", "127.0.0.2"});
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    EXPECT_EQ(address.rfind("127.0.0.2:", 0), 0u);
    Probe bob({"join", address, "Bob", "50", "linger"});
    ASSERT_FALSE(host.waitFor("started").empty()) << host.output() << bob.output();

    Probe late({"late", address});
    EXPECT_EQ(late.finish(), 0) << late.output();
    EXPECT_TRUE(late.said("rejected")) << late.output();
    EXPECT_EQ(bob.finish(), 0) << bob.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    EXPECT_FALSE(host.said("joined Late")) << "a latecomer does not reach the waiting room";
}

// Three machines on 127.0.0.1, .2 and .3 exchange 1,000 messages each; the
// host goes after 300 of its own, killed or leaving. The former player 1
// becomes host and hears -5, both hear -4 for index 0, and the two finish
// the exchange, every message once and in order (the probes check each, and
// end with an error when the session is lost during the exchange).
void hostLostMidway(bool killed) {
    const std::string timeout = "2500";
    Probe host({"host", "3", "1000", killed ? "stop-at:300" : "leave-at:300", "--timeout", timeout});
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    Probe bob({"join", address, "Bob", "1000", "leave", "--bind", "127.0.0.2", "--timeout", timeout});
    ASSERT_FALSE(host.waitFor("joined Bob").empty()) << host.output() << bob.output();
    Probe cy({"join", address, "Cy", "1000", "leave", "--bind", "127.0.0.3", "--timeout", timeout});

    if (killed) {
        ASSERT_FALSE(host.waitFor("stopped at 300").empty()) << host.output();
        host.killNow();
        EXPECT_EQ(host.finish(), 128 + SIGKILL);
    } else {
        EXPECT_EQ(host.finish(), 0) << host.output();
        EXPECT_TRUE(host.said("left")) << host.output();
    }
    EXPECT_EQ(bob.finish(), 0) << bob.output();
    EXPECT_EQ(cy.finish(), 0) << cy.output();

    EXPECT_EQ(bob.waitFor("bound ", 0).rfind("bound 127.0.0.2:", 0), 0u) << bob.output();
    EXPECT_EQ(cy.waitFor("bound ", 0).rfind("bound 127.0.0.3:", 0), 0u) << cy.output();
    EXPECT_TRUE(bob.said("joined as index 1 of 3")) << bob.output();
    EXPECT_TRUE(cy.said("joined as index 2 of 3")) << cy.output();
    for (Probe* p : {&bob, &cy}) {
        EXPECT_TRUE(p->said("player 0 left")) << p->output();
        EXPECT_TRUE(p->said("exchange complete: 1000 messages from each of 2 players")) << p->output();
    }
    EXPECT_TRUE(bob.said("host now, index 0")) << bob.output();
    EXPECT_TRUE(bob.said("now index 0 of 2, host")) << bob.output();
    EXPECT_FALSE(cy.said("host now, index 0")) << cy.output();
    EXPECT_TRUE(cy.said("now index 1 of 2")) << cy.output();
}

// A fellow player (Mal) tries what the session must not allow, halfway
// through a game of three: it asks the host to put Bob out while Bob talks
// to the host; it sends a join from its own address with a key of its own
// (the datagram an outsider who forges a member's address would send); it
// sends its last datagram with the payload changed and with the tag changed,
// and the same datagram again. The host refuses each, and every machine
// completes the exchange with all three, every message once and in order.
TEST(NetProcesses, NeitherAFellowPlayerNorAForgedDatagramDisturbsTheSession) {
    Probe host({"host", "3", "300", "wait-leaves"});
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    Probe bob({"join", address, "Bob", "300", "wait-leave"});
    ASSERT_FALSE(host.waitFor("joined Bob").empty()) << host.output() << bob.output();
    Probe mal({"join", address, "Mal", "300", "leave", "--bind", "127.0.0.1", "--attack",
               "remove:1,spoof-join,forge,replay"});

    EXPECT_EQ(mal.finish(), 0) << mal.output();
    EXPECT_EQ(bob.finish(), 0) << bob.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    for (const char* line : {"asked to remove player 1", "sent a join from this address with another key",
                             "sent two forged datagrams", "replayed a datagram"})
        EXPECT_TRUE(mal.said(line)) << line << "\n" << mal.output();
    for (Probe* p : {&host, &bob, &mal})
        EXPECT_TRUE(p->said("exchange complete: 300 messages from each of 3 players")) << p->output();
    EXPECT_FALSE(host.said("joined Mallory")) << host.output();
    EXPECT_FALSE(bob.said("lost")) << bob.output();

    const std::string refused = host.waitFor("refused: ", 0);
    unsigned forged = 0, replayed = 0, kept = 0, removals = 0;
    ASSERT_EQ(std::sscanf(refused.c_str(), "refused: forged %u, replayed %u, seats kept %u, removals refused %u",
                          &forged, &replayed, &kept, &removals),
              4)
        << host.output();
    EXPECT_GE(forged, 2u);
    EXPECT_GE(replayed, 1u);
    EXPECT_GE(kept, 1u);
    EXPECT_EQ(removals, 1u);
}

// The player next in line to the host (Bob) names itself host to Cy
// halfway through a game of three, with a roster tagged under the key it
// shares with Cy, while the host is alive and talking. Cy stays with the
// host (it follows a successor only once it has missed the host for the
// time-out itself, or on the host's own leave) and all three complete the
// exchange; the take-over when the host is truly gone is the two tests of
// hostLostMidway.
TEST(NetProcesses, TheSuccessorCannotTakeTheOthersFromALiveHost) {
    Probe host({"host", "3", "300", "wait-leaves"});
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    Probe bob({"join", address, "Bob", "300", "leave", "--bind", "127.0.0.2", "--attack", "usurp"});
    ASSERT_FALSE(host.waitFor("joined Bob").empty()) << host.output() << bob.output();
    Probe cy({"join", address, "Cy", "300", "leave", "--bind", "127.0.0.3"});

    EXPECT_EQ(bob.finish(), 0) << bob.output();
    EXPECT_EQ(cy.finish(), 0) << cy.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    EXPECT_TRUE(bob.said("joined as index 1 of 3")) << bob.output();
    EXPECT_TRUE(bob.said("named itself host to 1 players")) << bob.output();
    for (Probe* p : {&host, &bob, &cy})
        EXPECT_TRUE(p->said("exchange complete: 300 messages from each of 3 players")) << p->output();
    EXPECT_FALSE(cy.said("player 0 left")) << cy.output();
    EXPECT_TRUE(cy.said("now index 2 of 3")) << cy.output();
    const std::string refused = cy.waitFor("refused: ", 0);
    unsigned forged = 0, replayed = 0, kept = 0, removals = 0, takeovers = 0;
    ASSERT_EQ(std::sscanf(refused.c_str(),
                          "refused: forged %u, replayed %u, seats kept %u, removals refused %u, takeovers refused %u",
                          &forged, &replayed, &kept, &removals, &takeovers),
              5)
        << cy.output();
    EXPECT_GE(takeovers, 1u);
}

// A player's join request, seen on the way and sent again from its address
// after it left, seats nobody: the host takes it as a counter used before.
TEST(NetProcesses, AJoinSentAgainAfterItsPlayerLeftSeatsNobody) {
    Probe host({"host", "2", "20", "wait-leaves"});
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    Probe bob({"join", address, "Bob", "20", "leave", "--bind", "127.0.0.2", "--attack", "replay-join"});
    EXPECT_EQ(bob.finish(), 0) << bob.output();
    EXPECT_EQ(host.finish(), 0) << host.output();
    EXPECT_TRUE(bob.said("sent its join again after leaving")) << bob.output();
    const std::string refused = host.waitFor("refused: ", 0);
    unsigned forged = 0, replayed = 0, kept = 0, removals = 0, takeovers = 0;
    ASSERT_EQ(std::sscanf(refused.c_str(),
                          "refused: forged %u, replayed %u, seats kept %u, removals refused %u, takeovers refused %u",
                          &forged, &replayed, &kept, &removals, &takeovers),
              5)
        << host.output();
    EXPECT_GE(replayed, 3u) << host.output();
    EXPECT_TRUE(host.said("seated at the end: 1")) << "no ghost of Bob\n" << host.output();
}

// Two players who both call themselves Bob: the host seats the second as
// "Bob 2", and both play.
TEST(NetProcesses, TwoPlayersOfOneNameAreSeatedUnderTwoNames) {
    Probe host({"host", "3", "20", "wait-leaves"});
    std::string address = addressOf(host);
    ASSERT_FALSE(address.empty()) << host.output();
    Probe bob({"join", address, "Bob", "20", "leave"});
    ASSERT_FALSE(host.waitFor("joined Bob").empty()) << host.output() << bob.output();
    Probe bob2({"join", address, "bob", "20", "leave", "--bind", "127.0.0.2"});
    for (Probe* p : {&bob, &bob2, &host}) EXPECT_EQ(p->finish(), 0) << p->output();
    EXPECT_TRUE(host.said("joined Bob")) << host.output();
    EXPECT_TRUE(host.said("joined bob 2")) << host.output();
    EXPECT_TRUE(host.said("exchange complete: 20 messages from each of 3 players")) << host.output();
}

// Two sessions at once: both ends of each pair hold the same key (each
// prints a fingerprint of it), and the two sessions' keys differ.
TEST(NetProcesses, TwoSessionsShareNoKey) {
    Probe host1({"host", "2", "20", "wait-leaves"}), host2({"host", "2", "20", "wait-leaves"});
    std::string a1 = addressOf(host1), a2 = addressOf(host2);
    ASSERT_FALSE(a1.empty() || a2.empty()) << host1.output() << host2.output();
    Probe bob1({"join", a1, "Bob", "20", "leave"}), bob2({"join", a2, "Bob", "20", "leave", "--bind", "127.0.0.1"});
    for (Probe* p : {&bob1, &bob2, &host1, &host2}) EXPECT_EQ(p->finish(), 0) << p->output();
    auto key = [](Probe& p, const char* prefix) {
        const std::string line = p.waitFor(prefix, 0);
        return line.empty() ? std::string() : line.substr(std::string(prefix).size());
    };
    const std::string h1 = key(host1, "key 1 "), b1 = key(bob1, "key 0 ");
    const std::string h2 = key(host2, "key 1 "), b2 = key(bob2, "key 0 ");
    ASSERT_EQ(h1.size(), 16u) << host1.output();
    ASSERT_EQ(h2.size(), 16u) << host2.output();
    EXPECT_EQ(h1, b1);
    EXPECT_EQ(h2, b2);
    EXPECT_NE(h1, h2);
}

TEST(NetProcesses, TheHostIsKilledMidwayAndTheOthersCarryOn) { hostLostMidway(true); }
TEST(NetProcesses, TheHostLeavesMidwayAndTheOthersCarryOn) { hostLostMidway(false); }

}  // namespace
