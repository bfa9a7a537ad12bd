// Time as the engine sees it. The desktop clock is the system's monotonic
// clock; the headless clock moves only when the program sleeps or waits, or
// when a test steps it, so timed waits cost no real time and repeat exactly.
#pragma once
#include <cstdint>
#include <ctime>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since start. 64-bit here; the engine's 32-bit values wrap.
    virtual uint64_t ms() = 0;
    // Seconds since 1970.
    virtual int64_t unixSeconds() = 0;
    // Let time pass: the desktop clock sleeps, the headless one advances.
    virtual void sleep(uint32_t ms) = 0;
    // One pass of a busy wait: yields the processor briefly (desktop) or moves
    // virtual time by one millisecond (headless) so the wait can end.
    virtual void waitStep() = 0;
    // Milliseconds of this clock in one real millisecond while the program
    // runs in real time: 1, or more for a clock run faster (`FastClock`).
    // A wait for another process's answer that gives up after a time meant
    // in real time scales that time by it.
    virtual uint32_t rate() const { return 1; }
};

// The running backend's clock.
Clock& clock();

// A program that talks to other processes in real time (the network probe)
// runs the engine on this clock instead, whatever the backend. Null restores
// the backend's.
void setClockOverride(Clock* clock);

// Local broken-down time of a unix time.
std::tm localTime(int64_t unixSeconds);

class SystemClock final : public Clock {
public:
    SystemClock();
    uint64_t ms() override;
    int64_t unixSeconds() override;
    void sleep(uint32_t ms) override;
    void waitStep() override;
private:
    int64_t start_ns_;
};

// The system's clock run `rate` times faster, from `startMs` on: every
// timer, sleep and timed wait of the engine passes that much sooner in real
// time, while the other processes' own protocol timers keep real time. The
// play harness runs a network game on it.
class FastClock final : public Clock {
public:
    FastClock(uint64_t startMs, uint32_t rate);
    uint64_t ms() override;
    int64_t unixSeconds() override { return real_.unixSeconds(); }
    void sleep(uint32_t ms) override;
    void waitStep() override { real_.waitStep(); }
    uint32_t rate() const override { return rate_; }
private:
    SystemClock real_;
    uint64_t start_ms_;
    uint32_t rate_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t unixStart = 946684800 /* 2000-01-01 */);
    uint64_t ms() override { return now_; }
    int64_t unixSeconds() override { return unix_start_ + int64_t(now_ / 1000); }
    void sleep(uint32_t ms) override { now_ += ms; }
    void waitStep() override { now_ += 1; }
    void advance(uint64_t ms) { now_ += ms; }
    void set(uint64_t ms) { now_ = ms; }
private:
    uint64_t now_ = 0;
    int64_t unix_start_;
};

}  // namespace plat
