// The terrain of a random world, the whole run from its parameters to the
// map cells, on sizes 0, 3 and 5 (S). Against it, in every iteration right
// after the work: a 4-neighbour flood fill of the same finished grid from
// its edge (every water square reached from the rim), the kind of scan the
// generator is made of. The figures: `ns_per_square`, the run's median time
// per map square, and `vs_fill`, the median of the per-iteration ratios of
// the run's time over the fill's; the benchmark's own time is the run's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/baseline.h"
#include "engine/core/dice.h"
#include "game/randscen/random_terrain.h"
#include "game/state/map_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double nanosSince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// Water reached from the rim through water, 4-connected; returns the count.
int edgeFill(const RandomTerrain& t, int w, int h, std::vector<uint8_t>& seen, std::vector<int>& stack) {
    std::fill(seen.begin(), seen.end(), 0);
    stack.clear();
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || seen[size_t(x * h + y)] || t.code(x, y) != kRandomWater) return;
        seen[size_t(x * h + y)] = 1;
        stack.push_back(x * h + y);
    };
    for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
    int reached = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++reached;
        const int x = i / h, y = i % h;
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    return reached;
}

void BM_RandomTerrain(benchmark::State& state) {
    const int size = int(state.range(0));
    const RandomMapSize& m = kRandomMapSizes[size];
    auto work = std::make_unique<RandomTerrainWork>();
    std::vector<MapCell> cells(kMapCellArea);
    const MapHeader header = newMapHeader(m.width, m.height, 0, 0);
    RandomWorldSettings s = defaultRandomWorldSettings(1);
    s.size = int16_t(size);
    s.layout = int16_t(kRandomSizeRanges[size].layout.high);
    std::vector<uint8_t> seen(size_t(m.width * m.height));
    std::vector<int> stack;
    std::vector<double> perSquare, ratios;
    int seed = 1, reached = 0;
    for (auto _ : state) {
        xSetDiceState({uint32_t(seed) | (uint32_t(seed) << 16), false});
        s.seed = int16_t(seed);
        seed = seed % 1000 + 1;
        auto t0 = Clock::now();
        RandomTerrain t(*work, m.width, m.height);
        t.rollParameters(s);
        t.run();
        t.writeCells(header, cells.data());
        const double runNanos = nanosSince(t0);
        auto t1 = Clock::now();
        reached = edgeFill(t, m.width, m.height, seen, stack);
        const double fillNanos = nanosSince(t1);
        state.SetIterationTime(runNanos / 1e9);
        perSquare.push_back(runNanos / (m.width * m.height));
        if (fillNanos > 0) ratios.push_back(runNanos / fillNanos);
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["ns_per_square"] = bench::median(perSquare);
    state.counters["vs_fill"] = bench::median(ratios);
    state.counters["fill_squares"] = reached;
}
BENCHMARK(BM_RandomTerrain)->Arg(0)->Arg(3)->Arg(5)->UseManualTime();

}  // namespace
