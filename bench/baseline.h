// Timing against a baseline that is measured next to the work it judges:
// every iteration times the work and then a memcpy of the baseline's bytes,
// and the figure is the median of the per-iteration ratios, so a preemption
// or a busy neighbour skews one sample, never the figure. The benchmark's own
// time is the work's alone (manual time: register with ->UseManualTime()).
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

// A memcpy of `bytes` between two buffers of that size.
class MemcpyBaseline {
public:
    explicit MemcpyBaseline(size_t bytes);
    // One copy; its time in nanoseconds.
    double run();

private:
    std::vector<uint8_t> src_, dst_;
};

// Runs `work` once per iteration with the baseline after it, sets the
// iteration's time to the work's, and leaves the median ratio work/baseline
// in the counter `name`.
void measureAgainst(benchmark::State& state, MemcpyBaseline& baseline, const char* name,
                    const std::function<void()>& work);

// The median of the values (0 when there are none).
double median(std::vector<double> values);

}  // namespace bench
