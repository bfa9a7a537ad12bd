// Path finding on the largest sample, GRANDVEL (128 x 160), against a plain
// breadth-first search over the same grid (the squares the path finder's own
// flood from the start enters: land and water alike) and the same eight
// directions, timed right after the work in every iteration. The figure to
// read is `vs_bfs`: the median of the per-iteration ratios of the path
// finder's time over the breadth-first search's; the benchmark's own time is
// the path finder's alone.
//
// BM_PathLargest: a fresh path across the map (the records reset before
// each: a fresh wave, the planes checked against the map), from the land
// square nearest the top-left corner to the land square nearest the
// bottom-right corner that a path record's steps can still reach (the map's
// river makes the corner-to-corner way longer than that). BM_PathAfterMove:
// one army steps one square (back and forth, through the stack-move
// handler), then the same path: the planes catch up with the squares the
// step changed. BM_PathDistanceField: a bounded flood of the whole map from
// one square, read back square by square as the computer player does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/baseline.h"
#include "engine/core/dice.h"
#include "engine/platform/backend.h"
#include "game/rules/dispatch.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/stack_selection.h"
#include "game/state/army.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"
#include "game/rules/scenario_loader.h"
#include "game/state/terrain_data.h"

namespace {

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

// The grid a path from (sx, sy) is searched on: the squares the path
// finder's flood from there enters (it leaves the records cleared).
std::vector<char> searchGrid(int sx, int sy) {
    std::vector<char> open(kMapMaxWidth * kMapMaxHeight, 0);
    clearPathRecords();
    searchPath(0, sx, sy, kPathLimit, 0, 1);
    const int h = gMapHeader.height;
    for (int x = 0; x < gMapHeader.width; ++x)
        for (int y = 0; y < h; ++y) open[size_t(x * h + y)] = getPathDistance(0, x, y) != 0;
    clearPathRecords();
    return open;
}

// A plain breadth-first search over the open squares with the path finder's
// eight directions; returns the number of squares reached, `dist` holding
// each square's steps from the start (-1 unreached).
int plainBfs(const std::vector<char>& open, int sx, int sy, std::vector<int>& dist, std::vector<int>& queue) {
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
            if (dist[n] >= 0 || !open[size_t(n)]) continue;
            dist[n] = dist[i] + 1;
            queue[tail++] = n;
        }
    }
    return tail;
}

// The start and goal of a path across the map: the land square nearest the
// top-left corner, and of the land squares its grid reaches, the one nearest
// the bottom-right corner that a path record can reach (tried once, before
// the timing).
void acrossTheMap(int& sx, int& sy, int& gx, int& gy) {
    nearestLand(0, 0, sx, sy);
    const std::vector<char> open = searchGrid(sx, sy);
    const int w = gMapHeader.width, h = gMapHeader.height;
    std::vector<std::pair<long, int>> candidates;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (open[size_t(x * h + y)] && isLand(x, y))
                candidates.push_back({long(w - 1 - x) * (w - 1 - x) + long(h - 1 - y) * (h - 1 - y), x * h + y});
    std::sort(candidates.begin(), candidates.end());
    gx = sx;
    gy = sy;
    for (const auto& c : candidates) {
        clearPathRecords();
        if (findPath(0, sx, sy, c.second / h, c.second % h, 0, 1)) {
            gx = c.second / h;
            gy = c.second % h;
            break;
        }
    }
    clearPathRecords();
}

// Steps in a path record, up to its end mark.
int pathSteps(int side) {
    const PathRecord* r = getPathRecord(side);
    int n = 0;
    while (r && n < kPathCodes && r->dir[n] != kNoDirection) ++n;
    return n;
}

using Clock = std::chrono::steady_clock;

double nanosSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

// Times `work`, then the breadth-first search from (sx, sy), every
// iteration; the iteration's time is the work's, `vs_bfs` the median ratio.
void measureAgainstBfs(benchmark::State& state, int sx, int sy, const std::function<void()>& work) {
    const std::vector<char> open = searchGrid(sx, sy);
    std::vector<int> dist(kMapMaxWidth * kMapMaxHeight), queue(kMapMaxWidth * kMapMaxHeight);
    std::vector<double> ratios;
    for (auto _ : state) {
        auto t0 = Clock::now();
        work();
        const double workNanos = nanosSince(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(plainBfs(open, sx, sy, dist, queue));
        const double bfs = nanosSince(t0);
        state.SetIterationTime(workNanos / 1e9);
        if (bfs > 0) ratios.push_back(workNanos / bfs);
    }
    state.counters["vs_bfs"] = bench::median(ratios);
    state.counters["bfs_squares"] = plainBfs(open, sx, sy, dist, queue);
}

void BM_PathLargest(benchmark::State& state) {
    if (!loadLargest()) {
        state.SkipWithError("no headless backend or GRANDVEL does not load");
        return;
    }
    int sx = 0, sy = 0, gx = 0, gy = 0;
    acrossTheMap(sx, sy, gx, gy);
    bool found = false;
    measureAgainstBfs(state, sx, sy, [&] {
        clearPathRecords();  // a fresh wave every time; the planes are checked against the map
        found = findPath(0, sx, sy, gx, gy, 0, 1);
        benchmark::DoNotOptimize(found);
    });
    state.counters["found"] = found ? 1 : 0;
    state.counters["distance"] = getPathDistance(0, gx, gy);
    state.counters["steps"] = pathSteps(0);
}

// An army of side 0 on land with a free land square next to it that holds
// nothing (no army, city, ruin or site): the army and that square.
bool armyWithFreeStep(int& army, int& tx, int& ty) {
    for (int i = 1; i < g.nArmy && i < kArmySlots; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || a.owner() != 0 || !isLand(a.x, a.y)) continue;
        for (int d = 0; d < 8; ++d) {
            int x = a.x, y = a.y;
            if (!stepInDirection(x, y, d) || !isLand(x, y)) continue;
            const MapCell* c = mapCellAt(x, y);
            if (c->occupied() || c->feature() != kFeatureNone) continue;
            army = i;
            tx = x;
            ty = y;
            return true;
        }
    }
    return false;
}

// Applies a one-square step of side 0's selected stack as every machine does.
void stepTo(int x, int y) {
    uint8_t payload[348] = {};
    payload[0] = 1;
    MoveStep st{};
    st.kind = kStepMove;
    st.side = 0;
    st.x = int16_t(x);
    st.y = int16_t(y);
    st.consumed = 1;
    std::memcpy(payload + 2, &st, sizeof st);
    msgStackMove(GameMessage{333, 0, int32_t(2 + sizeof st), payload});
}

void BM_PathAfterMove(benchmark::State& state) {
    if (!loadLargest()) {
        state.SkipWithError("no headless backend or GRANDVEL does not load");
        return;
    }
    int army = 0, tx = 0, ty = 0;
    if (!armyWithFreeStep(army, tx, ty)) {
        state.SkipWithError("no army of side 0 with a free step");
        return;
    }
    selectStack(0, army, false, false, false, false);
    const int homeX = g.Army[army].x, homeY = g.Army[army].y;
    int sx = 0, sy = 0, gx = 0, gy = 0;
    acrossTheMap(sx, sy, gx, gy);
    clearPathRecords();
    bool found = false, away = false;
    measureAgainstBfs(state, sx, sy, [&] {
        away = !away;
        if (away) stepTo(tx, ty);
        else stepTo(homeX, homeY);
        found = findPath(0, sx, sy, gx, gy, 0, 1);
        benchmark::DoNotOptimize(found);
    });
    if (away) stepTo(homeX, homeY);
    state.counters["found"] = found ? 1 : 0;
    state.counters["distance"] = getPathDistance(0, gx, gy);
    state.counters["steps"] = pathSteps(0);
}

void BM_PathDistanceField(benchmark::State& state) {
    if (!loadLargest()) {
        state.SkipWithError("no headless backend or GRANDVEL does not load");
        return;
    }
    int sx = 0, sy = 0;
    nearestLand(gMapHeader.width / 2, gMapHeader.height / 2, sx, sy);
    clearPathRecords();
    long reached = 0;
    measureAgainstBfs(state, sx, sy, [&] {
        searchPath(0, sx, sy, kPathLimit, 0, 1);
        reached = 0;
        for (int x = 0; x < gMapHeader.width; ++x)
            for (int y = 0; y < gMapHeader.height; ++y) reached += getPathDistance(0, x, y) != 0;
        benchmark::DoNotOptimize(reached);
    });
    state.counters["reached"] = double(reached);
}

}  // namespace

BENCHMARK(BM_PathLargest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathAfterMove)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathDistanceField)->UseManualTime()->Unit(benchmark::kMicrosecond);
