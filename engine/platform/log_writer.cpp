#include "engine/platform/log_writer.h"

#include <unistd.h>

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

    void run() {
        std::string chunk;
        for (;;) {
            {
                std::unique_lock<std::mutex> g(lock);
                writing = false;
                changed.notify_all();
                changed.wait(g, [this] { return !queue.empty() || dropped; });
                if (queue.empty()) noteDropped();
                chunk.swap(queue);
                queue.clear();
                writing = true;
            }
            size_t done = 0;
            while (done < chunk.size()) {
                ssize_t r = ::write(STDOUT_FILENO, chunk.data() + done, chunk.size() - done);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) break;  // an output that is gone takes nothing more
                done += size_t(r);
            }
            chunk.clear();
        }
    }
};

StdoutLog& stdoutLog() {
    static StdoutLog* log = new StdoutLog;
    return *log;
}

}  // namespace

void logToStdout(const char* text, size_t n) {
    if (n) stdoutLog().push(text, n);
}

bool flushStdoutLog(int ms) {
    StdoutLog& log = stdoutLog();
    std::unique_lock<std::mutex> g(log.lock);
    return log.changed.wait_for(g, std::chrono::milliseconds(ms),
                                [&] { return log.queue.empty() && !log.dropped && !log.writing; });
}

}  // namespace plat
