/*
 * Times a piece of work and a memcpy back to back in each iteration, then reduces the
 * per-iteration ratios to their median.
 */
#include "bench/baseline.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace bench {

namespace {
using Clock = std::chrono::steady_clock;
double nanosSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }
}  // namespace

// Filling both buffers here touches their pages before the first timed copy.
MemcpyBaseline::MemcpyBaseline(size_t bytes) : src_(bytes, 7), dst_(bytes, 0) {}

double MemcpyBaseline::run() {
    auto t0 = Clock::now();
    std::memcpy(dst_.data(), src_.data(), dst_.size());
    // Nothing reads the copy, so without these two barriers the compiler could drop it.
    benchmark::DoNotOptimize(dst_.data());
    benchmark::ClobberMemory();
    return nanosSince(t0);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    double m = values[mid];
    // nth_element leaves the lower half unsorted but not above m: 4, 1, 3, 2 gives m = 3, lower
    // maximum 2, median 2.5.
    if (values.size() % 2 == 0) m = (m + *std::max_element(values.begin(), values.begin() + long(mid))) / 2;
    return m;
}

void measureAgainst(benchmark::State& state, MemcpyBaseline& baseline, const char* name,
                    const std::function<void()>& work) {
    std::vector<double> ratios;
    ratios.reserve(1024);
    for (auto _ : state) {
        auto t0 = Clock::now();
        work();
        double workNanos = nanosSince(t0);
        double baseNanos = baseline.run();
        state.SetIterationTime(workNanos / 1e9);
        // A baseline too short for the clock reads 0 and gives no ratio.
        if (baseNanos > 0) ratios.push_back(workNanos / baseNanos);
    }
    state.counters[name] = median(std::move(ratios));
}

}  // namespace bench
