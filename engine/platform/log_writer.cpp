#include "engine/platform/log_writer.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

namespace {

constexpr size_t kCapacity = 64 * 1024;

bool writeOut(const std::string& chunk, const std::chrono::steady_clock::time_point* deadline, size_t& done);

// Built once and never destroyed: the thread may still sit in a write that
// nobody reads when the program ends, and must not find its state gone.
struct StdoutLog {
    std::mutex lock;
    std::condition_variable changed;
    std::string queue;
    unsigned long long dropped = 0;  // lines dropped since the last report
    bool writing = false;

    StdoutLog() {
        std::thread([this] { run(); }).detach();
        std::atexit([] { flushStdoutLog(1000); });
    }

    void noteDropped() {
        char note[80];
        std::snprintf(note, sizeof note, "debug log: %llu line(s) dropped, the output was not read\n", dropped);
        queue += note;
        dropped = 0;
    }

    void push(const char* text, size_t n) {
        {
            std::lock_guard<std::mutex> g(lock);
            if (queue.size() + n > kCapacity) {
                ++dropped;
                return;
            }
            if (dropped) noteDropped();
            queue.append(text, n);
        }
        changed.notify_all();
    }

    // Takes what waits (and the count of what was dropped) for one writer;
    // the lock is held and nobody else is writing.
    void take(std::string& chunk) {
        if (queue.empty()) noteDropped();
        chunk.swap(queue);
        queue.clear();
        writing = true;
    }

    void run() {
        std::string chunk;
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            changed.wait(g, [this] { return (!queue.empty() || dropped) && !writing; });
            take(chunk);
            g.unlock();
            size_t done = 0;
            writeOut(chunk, nullptr, done);
            chunk.clear();
            g.lock();
            writing = false;
            changed.notify_all();
        }
    }
};

// Writes the chunk to standard output. With a deadline it waits for room at
// most until then (a piece no larger than what a pipe takes at once after it
// reports room, so no write blocks); false when it ran out of time, `done`
// saying how much went out. An output that is gone takes nothing more.
bool writeOut(const std::string& chunk, const std::chrono::steady_clock::time_point* deadline, size_t& done) {
    done = 0;
    while (done < chunk.size()) {
        size_t n = chunk.size() - done;
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            int r = ::poll(&p, 1, int(std::max<int64_t>(0, left.count())));
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) return false;
            if (r < 0 || !(p.revents & POLLOUT)) return true;
            n = std::min<size_t>(n, PIPE_BUF);
        }
        ssize_t w = ::write(STDOUT_FILENO, chunk.data() + done, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return true;
        done += size_t(w);
    }
    return true;
}

StdoutLog& stdoutLog() {
    static StdoutLog* log = new StdoutLog;
    return *log;
}

}  // namespace

void logToStdout(const char* text, size_t n) {
    if (n) stdoutLog().push(text, n);
}

bool flushStdoutLog(int ms) {
    // The caller writes what waits itself when the writer has not taken it:
    // at exit on a busy machine the writer's thread may not run in time.
    StdoutLog& log = stdoutLog();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> g(log.lock);
    std::string chunk;
    for (;;) {
        if (!log.writing) {
            if (log.queue.empty() && !log.dropped) return true;
            log.take(chunk);
            g.unlock();
            size_t done = 0;
            bool inTime = writeOut(chunk, &deadline, done);
            g.lock();
            // What found no room in time waits again, ahead of what came since.
            if (!inTime) log.queue.insert(0, chunk, done, std::string::npos);
            chunk.clear();
            log.writing = false;
            log.changed.notify_all();
            if (!inTime) return false;
            continue;
        }
        if (log.changed.wait_until(g, deadline) == std::cv_status::timeout && log.writing) return false;
    }
}

}  // namespace plat
