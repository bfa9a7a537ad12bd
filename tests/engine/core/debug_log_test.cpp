/*
 * Checks the exact text xLog produces and that a stalled standard output does not block its
 * caller. The fixture routes output to capture, which appends to g_out for string comparison, and
 * TearDown puts the log's global settings back. The last test turns capture off, puts a pipe in
 * place of standard output, floods it from one thread, drains it from another, then accounts for
 * lines written and lines reported as dropped.
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/platform/log_writer.h"
#include "tests/support/test_env.h"

namespace {

std::string g_out;
void capture(const char* text) { g_out += text; }

class DebugLog : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        g_out.clear();
        xSetLogOutput(capture);
    }
    void TearDown() override {
        xSetLogOutput(nullptr);
        xSetLogLevel(0);
        xSetLogTimePrefix(0);
        xSetLogFile(nullptr);
        testenv::Headless::TearDown();
    }
};

TEST_F(DebugLog, LevelFilterIndentAndAtSign) {
    xLog(9, "xcTavr:xOpen:\n");
    xLog(0, "plain %d\n", 5);
    xLog(0, "@tagged\n");
    xLog(0, "@");
    EXPECT_EQ(g_out, "plain 5\ntagged\n@");
    g_out.clear();
    xSetLogLevel(2);
    xLog(2, "two\n");
    EXPECT_EQ(g_out, "  two\n") << "one blank per level";
}

TEST_F(DebugLog, TimePrefixAndFile) {
    xLogRestartClock();
    clock().advance(3723004);  // 1 h 2 min 3 s 4 ms
    xSetLogTimePrefix(1);
    xSetLogFile("DEBUG.OUT");
    xLog(1, "x\n");
    EXPECT_EQ(g_out, "") << "level 1 is above the level";
    xLog(0, "line\n");
    EXPECT_EQ(g_out, "01:02:03.004: line\n");
    EXPECT_EQ(testenv::readFile("DEBUG.OUT"), "01:02:03.004: line\n");
}

TEST_F(DebugLog, StandardOutputThatNobodyReadsNeverHoldsUpTheProgram) {
    // Standard output becomes a pipe that nobody reads for the while; the
    // test reports nothing until it is back.
    xSetLogOutput(nullptr);
    // Text still in the stdio buffer goes out here; otherwise it could be flushed into the pipe
    // later and turn up among the log lines.
    std::fflush(stdout);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(pipeFds[1], STDOUT_FILENO);

    constexpr int kLines = 20000;  // far more than the pipe and the queue hold
    std::atomic<bool> done{false};
    std::thread flood([&] {
        for (int i = 0; i < kLines; ++i) xLog(0, "flood %05d\n", i);
        done = true;
    });
    // A blocked xLog would leave done false, so the wait has a deadline and the test can go on to
    // drain the pipe and fail instead of hanging.
    const auto until = std::chrono::steady_clock::now() + testenv::hangGuard(std::chrono::seconds(5));
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken before the reader starts, because draining the pipe would also release a blocked
    // writer and hide the stall.
    const bool finishedUnread = done;

    // Reading starts: what was kept comes out, then the count of the rest.
    std::string got;
    std::thread reader([&] {
        char buf[4096];
        ssize_t r;
        while ((r = ::read(pipeFds[0], buf, sizeof buf)) > 0) got.append(buf, size_t(r));
    });
    flood.join();
    bool flushed = plat::flushStdoutLog(5000);
    xLog(0, "after the flood\n");
    // The flush stands first in the condition so that it runs even if the earlier one failed.
    flushed = plat::flushStdoutLog(5000) && flushed;
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pipeFds[1]);
    // The reader ends when read returns 0, which needs both write ends gone: the one on standard
    // output, replaced by dup2, and pipeFds[1].
    reader.join();
    ::close(pipeFds[0]);

    EXPECT_TRUE(finishedUnread) << "the program waited for the reader of its log";
    EXPECT_TRUE(flushed);
    std::istringstream in(got);
    std::string line;
    int kept = 0, last = -1;
    unsigned long long dropped = 0;
    std::vector<std::string> tail;
    while (std::getline(in, line)) {
        int n = 0;
        unsigned long long d = 0;
        if (std::sscanf(line.c_str(), "flood %d", &n) == 1) {
            EXPECT_GT(n, last) << "lines out of order";
            last = n;
            ++kept;
        } else if (std::sscanf(line.c_str(), "debug log: %llu line(s) dropped", &d) == 1) {
            dropped += d;
        } else {
            tail.push_back(line);
        }
    }
    EXPECT_GT(kept, 100);
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(kept + dropped, unsigned(kLines)) << "every line is written or counted";
    EXPECT_EQ(tail, std::vector<std::string>{"after the flood"});
}

}  // namespace
