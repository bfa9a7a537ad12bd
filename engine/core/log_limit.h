// A limit on the lines one source of trouble writes to the log: at most
// `burst` lines in each period, the rest counted and summed up in the next
// line that is let through. A peer that floods us with bad packets costs a
// few lines a second, not one line a packet.
#pragma once
#include <cstdint>

namespace tavr {

class LogLimit {
public:
    explicit LogLimit(uint32_t burst = 8, uint32_t periodMs = 1000) : burst_(burst), period_(periodMs) {}

    // True when a line may be written at `nowMs`; `held` then gets how many
    // lines were held back since the last one written.
    bool allow(uint32_t nowMs, uint32_t& held) {
        if (!started_ || nowMs - periodStart_ >= period_) {
            started_ = true;
            periodStart_ = nowMs;
            used_ = 0;
        }
        if (used_ >= burst_) {
            ++held_;
            return false;
        }
        ++used_;
        held = held_;
        held_ = 0;
        return true;
    }

private:
    uint32_t burst_;
    uint32_t period_;
    uint32_t periodStart_ = 0;
    uint32_t used_ = 0;
    uint32_t held_ = 0;
    bool started_ = false;
};

}  // namespace tavr
