// The editor's passes over a whole map. The fix-up of GRANDVEL's every cell
// (terrain, woods, roads, then the blocks) against a plain pass over the same
// cells that reads each one's terrain and neighbours (`vs_pass`); and the
// overview's flood fill of a 128 x 160 spiral corridor, the worst shape for
// a fill that sweeps the grid until nothing changes, against a plain
// breadth-first walk of the same corridor (`vs_bfs`). Both figures are the
// medians of per-iteration ratios measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/baseline.h"
#include "editor/map_paint.h"
#include "editor/terrain_overview.h"
#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/platform/backend.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/terrain_data.h"

namespace {

using Clock = std::chrono::steady_clock;

double nanosSince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

bool loadGrandvel() {
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    std::string error;
    ready = 0;
    if (!plat::initBackend("headless", &error)) return false;
    std::filesystem::current_path(THN3_GAME_DIR);
    registerGamePaths();
    static NoPictures pictures;
    setPictureService(&pictures);
    if (!setScenarioName("GRANDVEL") || !readTerrainData(0) || !readMapFile()) return false;
    ready = 1;
    return true;
}

// Every cell's terrain and its eight neighbours read once.
int plainPass() {
    int sum = 0;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const MapCell* c = mapCellAt(x + dx, y + dy)) sum += c->terrain();
    return sum;
}

void BM_WholeMapFixUp(benchmark::State& state) {
    if (!loadGrandvel()) {
        state.SkipWithError("GRANDVEL cannot be read");
        return;
    }
    const std::vector<MapCell> kit(gMapCells, gMapCells + kMapCellArea);
    std::vector<double> ratios;
    for (auto _ : state) {
        std::memcpy(gMapCells, kit.data(), sizeof gMapCells);
        const auto t0 = Clock::now();
        editor::fixUpWholeMap();
        const double work = nanosSince(t0);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(plainPass());
        const double pass = nanosSince(t1);
        state.SetIterationTime(work / 1e9);
        if (pass > 0) ratios.push_back(work / pass);
    }
    state.counters["vs_pass"] = bench::median(ratios);
}
BENCHMARK(BM_WholeMapFixUp)->UseManualTime();

// Walls of terrain 1 with a corridor of terrain 0 winding inwards.
void spiral(editor::SketchGrid& grid, int w, int h) {
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) grid.at(x, y) = 1;
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    while (x0 <= x1 && y0 <= y1) {
        for (int x = x0; x <= x1; ++x) grid.at(x, y0) = 0;
        for (int y = y0; y <= y1; ++y) grid.at(x1, y) = 0;
        for (int x = x0; x <= x1 && y1 > y0; ++x) grid.at(x, y1) = 0;
        for (int y = y0 + 2; y <= y1 && x0 < x1; ++y) grid.at(x0, y) = 0;
        if (x0 + 2 <= x1 && y0 + 2 <= y1) grid.at(x0 + 1, y0 + 2) = 0;
        x0 += 2, y0 += 2, x1 -= 2, y1 -= 2;
    }
}

int breadthFirst(editor::SketchGrid& grid, int w, int h, std::vector<uint8_t>& seen, std::vector<int>& queue) {
    std::fill(seen.begin(), seen.end(), 0);
    queue.assign(1, 0);
    seen[0] = 1;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int x = queue[i] / h, y = queue[i] % h;
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int d = 0; d < 4; ++d)
            if (nx[d] >= 0 && ny[d] >= 0 && nx[d] < w && ny[d] < h && !seen[size_t(nx[d] * h + ny[d])] &&
                grid.at(nx[d], ny[d]) == 0) {
                seen[size_t(nx[d] * h + ny[d])] = 1;
                queue.push_back(nx[d] * h + ny[d]);
            }
    }
    return int(queue.size());
}

void BM_SketchFill(benchmark::State& state) {
    constexpr int w = kMapMaxWidth, h = kMapMaxHeight;
    gMapHeader = newMapHeader(w, h, 0, 0);
    editor::SketchGrid& grid = editor::sketchGrid();
    std::vector<uint8_t> seen(size_t(w * h));
    std::vector<int> queue;
    std::vector<double> ratios;
    editor::sketchState().terrain = 2;
    for (auto _ : state) {
        spiral(grid, w, h);
        const auto t0 = Clock::now();
        editor::fillSketchRegion(0, 0);
        const double work = nanosSince(t0);
        spiral(grid, w, h);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(breadthFirst(grid, w, h, seen, queue));
        const double bfs = nanosSince(t1);
        state.SetIterationTime(work / 1e9);
        if (bfs > 0) ratios.push_back(work / bfs);
    }
    state.counters["vs_bfs"] = bench::median(ratios);
}
BENCHMARK(BM_SketchFill)->UseManualTime();

}  // namespace
