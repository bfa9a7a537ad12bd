/*
 * Gives the program its time, either from the running backend's clock or from an override set in
 * its place. The real clock counts from its construction, and the fast clock scales that count by
 * a rate.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <thread>

#include "engine/platform/backend.h"

namespace plat {

namespace {
Clock* g_override = nullptr;
}

Clock& clock() {
    // Tested before the override, so a call after the end aborts whichever clock was set.
    if (backendEnded()) calledAfterEnd("clock");
    return g_override ? *g_override : backend().clock();
}

// Only the pointer is kept, so the clock must outlive its use here; null returns to the backend's
// clock.
void setClockOverride(Clock* c) { g_override = c; }

std::tm localTime(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

SystemClock::SystemClock()
    : start_ns_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count()) {}

uint64_t SystemClock::ms() {
    // The steady clock does not jump when the system time is changed, unlike the one behind
    // unixSeconds.
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    return uint64_t((now - start_ns_) / 1000000);
}

int64_t SystemClock::unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SystemClock::sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::waitStep() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

// A rate of 0 becomes 1, since sleep divides by it. With start 1000 and rate 10, 50 real ms read
// as 1500.
FastClock::FastClock(uint64_t startMs, uint32_t rate) : start_ms_(startMs), rate_(rate < 1 ? 1 : rate) {}

uint64_t FastClock::ms() { return start_ms_ + real_.ms() * rate_; }

void FastClock::sleep(uint32_t ms) {
    // Widened to 64 bits before multiplying so long sleeps do not overflow; 20 ms at rate 10 wait
    // 2 real ms.
    std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(ms) * 1000 / rate_));
}

VirtualClock::VirtualClock(int64_t unixStart) : unix_start_(unixStart) {}

}  // namespace plat
