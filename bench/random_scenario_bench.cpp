// A whole random world on sizes 0, 3 and 5 (S): the generator's driver from
// the settings to the finished folder (terrain, places, areas, roads,
// pictures), in a scratch folder that links the kit's game folder. Against
// it, in every iteration right after: the loader's core reading that same
// folder. The figures: `ms_per_world`, the median run in milliseconds,
// `ns_per_square`, the median run per map square, and `vs_load`, the median
// of the per-iteration ratios of the run's time over the load's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/platform/backend.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/scenario_loader.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double nanosSince(Clock::time_point t0) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// A scratch game folder: the kit's folders linked, RANDSCEN its own.
bool setUp() {
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    static char dir[] = "/tmp/thn3-bench-random-XXXXXX";
    if (!mkdtemp(dir)) return false;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(dir, ec);
    });
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(THN3_GAME_DIR, ec))
        if (e.path().filename() != "RANDSCEN") fs::create_symlink(e.path(), fs::path(dir) / e.path().filename(), ec);
    fs::current_path(dir);
    registerGamePaths();
    static NoPictures pictures;
    setPictureService(&pictures);
    ready = xFileExists("RANDOM\\GRASS\\SIDES.DAT") ? 1 : 0;
    return ready == 1;
}

bool loadWorld() {
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    g.randomScenario = 1;
    if (!setScenarioName("Bench") || !readScenarioSides()) return false;
    xSetSeed(4711);
    resetForNewGame();
    return loadScenarioCore() == kLoadedOk;
}

void BM_GenerateRandomScenario(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless backend or no random set in the game folder");
        return;
    }
    const int size = int(state.range(0));
    RandomWorldSettings s = defaultRandomWorldSettings(1);
    rec::setName(s.name, "Bench");
    s.size = int16_t(size);
    const RandomSizeRanges& r = randomSizeRanges(size);
    s.cities = int16_t(r.cities.high);
    s.ruins = int16_t(r.ruins.high / 2);
    s.sites = int16_t(r.sites.high / 2);
    s.layout = int16_t(r.layout.high);
    const RandomMapSize& m = randomMapSize(size);
    std::vector<double> perWorld, perSquare, ratios;
    int seed = 1;
    for (auto _ : state) {
        s.seed = int16_t(seed);
        seed = seed % 1000 + 1;
        auto t0 = Clock::now();
        const bool made = generateRandomScenario(s, 0, "GRASS");
        const double runNanos = nanosSince(t0);
        auto t1 = Clock::now();
        const bool loaded = made && loadWorld();
        const double loadNanos = nanosSince(t1);
        if (!loaded) {
            state.SkipWithError("the world was not written or does not load");
            return;
        }
        state.SetIterationTime(runNanos / 1e9);
        perWorld.push_back(runNanos / 1e6);
        perSquare.push_back(runNanos / (m.width * m.height));
        if (loadNanos > 0) ratios.push_back(runNanos / loadNanos);
    }
    state.counters["ms_per_world"] = bench::median(perWorld);
    state.counters["ns_per_square"] = bench::median(perSquare);
    state.counters["vs_load"] = bench::median(ratios);
}
BENCHMARK(BM_GenerateRandomScenario)->Arg(0)->Arg(3)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
