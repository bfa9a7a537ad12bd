// Path finding on the largest sample, GRANDVEL (128 x 160), against a plain
// breadth-first search over the same grid and the same eight directions,
// measured in the same run. The figure to read is `vs_bfs`: the path
// finder's time over the breadth-first search's.
//
// BM_PathLargest: a fresh path between the land squares nearest two
// opposite corners. BM_PathDistanceField: a bounded flood of the whole map
// from one square, read back square by square as the computer player does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/platform/backend.h"
#include "game/rules/path.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"
#include "game/state/scenario_loader.h"
#include "game/state/terrain_data.h"

namespace {

class NoPictures final : public PictureService {
public:
    bool load(int, const char*, int) override { return true; }
    void copy(int, int, int, int, int, int, int, int) override {}
    void empty(int) override {}
};

bool loadLargest() {
    static int state = 0;  // 0 not tried, 1 loaded, -1 failed
    if (state) return state > 0;
    state = -1;
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    std::filesystem::current_path(THN3_GAME_DIR);
    registerGamePaths();
    static NoPictures pictures;
    setPictureService(&pictures);
    if (!setScenarioName("GRANDVEL")) return false;
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    if (!readScenarioSides()) return false;
    xSetSeed(4711);
    resetForNewGame();
    if (loadScenarioCore() != kLoadedOk) return false;
    state = 1;
    return true;
}

bool isLand(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c || c->terrain() >= kTerrainTypes) return false;
    const int k = gTerrainTable.type[c->terrain()].moveClass;
    return k != 1 && k != 4 && k != 5;
}

// The land square nearest (cx, cy) by squared distance.
void nearestLand(int cx, int cy, int& ox, int& oy) {
    long best = -1;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            if (!isLand(x, y)) continue;
            const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
            if (best < 0 || d < best) {
                best = d;
                ox = x;
                oy = y;
            }
        }
}

// A plain breadth-first search over the land squares with the path finder's
// eight directions; returns the number of squares reached.
int plainBfs(int sx, int sy, std::vector<int>& dist, std::vector<int>& queue) {
    static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int w = gMapHeader.width, h = gMapHeader.height;
    std::fill(dist.begin(), dist.end(), -1);
    int head = 0, tail = 0;
    dist[sx * h + sy] = 0;
    queue[tail++] = sx * h + sy;
    while (head < tail) {
        const int i = queue[head++];
        const int x = i / h, y = i % h;
        for (int d = 0; d < 8; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const int n = nx * h + ny;
            if (dist[n] >= 0 || !isLand(nx, ny)) continue;
            dist[n] = dist[i] + 1;
            queue[tail++] = n;
        }
    }
    return tail;
}

double bfsNanos(int sx, int sy) {
    std::vector<int> dist(kMapMaxWidth * kMapMaxHeight), queue(kMapMaxWidth * kMapMaxHeight);
    const int rounds = 50;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(plainBfs(sx, sy, dist, queue));
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_PathLargest(benchmark::State& state) {
    if (!loadLargest()) {
        state.SkipWithError("no headless backend or GRANDVEL does not load");
        return;
    }
    int sx = 0, sy = 0, gx = 0, gy = 0;
    nearestLand(0, 0, sx, sy);
    nearestLand(gMapHeader.width - 1, gMapHeader.height - 1, gx, gy);
    double nanos = 0;
    int64_t runs = 0;
    bool found = false;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        clearPathRecords();  // a fresh wave and fresh planes every time
        found = findPath(0, sx, sy, gx, gy, 0, 1);
        nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        benchmark::DoNotOptimize(found);
    }
    state.counters["vs_bfs"] = (nanos / double(runs)) / bfsNanos(sx, sy);
    state.counters["found"] = found ? 1 : 0;
    state.counters["distance"] = getPathDistance(0, gx, gy);
}

void BM_PathDistanceField(benchmark::State& state) {
    if (!loadLargest()) {
        state.SkipWithError("no headless backend or GRANDVEL does not load");
        return;
    }
    int sx = 0, sy = 0;
    nearestLand(gMapHeader.width / 2, gMapHeader.height / 2, sx, sy);
    clearPathRecords();
    double nanos = 0;
    int64_t runs = 0;
    long reached = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        searchPath(0, sx, sy, kPathLimit, 0, 1);
        reached = 0;
        for (int x = 0; x < gMapHeader.width; ++x)
            for (int y = 0; y < gMapHeader.height; ++y) reached += getPathDistance(0, x, y) != 0;
        nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        benchmark::DoNotOptimize(reached);
    }
    state.counters["vs_bfs"] = (nanos / double(runs)) / bfsNanos(sx, sy);
    state.counters["reached"] = double(reached);
}

}  // namespace

BENCHMARK(BM_PathLargest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathDistanceField)->Unit(benchmark::kMicrosecond);
