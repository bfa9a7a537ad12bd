// Loading the largest sample, GRANDVEL, through the loader's core (from
// SIDES.DAT to the special mode, pictures named but not decoded) against
// reading the bytes of the very files the load opened, whole and raw. The
// figure to read is `vs_raw`: the load's time over the raw reading's time,
// both measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/file.h"
#include "engine/platform/backend.h"
#include "engine/platform/files.h"
#include "game/state/combat_options.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "game/rules/scenario_loader.h"
#include "game/state/terrain_data.h"

namespace {

constexpr const char* kLargest = "GRANDVEL";

// Every file the load opens through a folder kind, as the engine opens it.
std::set<std::string> gOpened;
const char* noteOpened(int kind, const char* name) {
    const char* prefix = resolveGamePath(kind, name);
    if (prefix && name) gOpened.insert(std::string(prefix) + name);
    return prefix;
}

bool setUp() {
    static bool ready = false;
    if (ready) return true;
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    std::filesystem::current_path(THN3_GAME_DIR);
    registerGamePaths();
    xSetDataDirResolver(noteOpened);
    static NoPictures pictures;
    setPictureService(&pictures);
    xRollDice(1, 1, 0);  // the first roll of a run takes the clock
    ready = setScenarioName(kLargest);
    return ready;
}

bool loadOnce() {
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    if (!readScenarioSides()) return false;
    xSetSeed(4711);
    resetForNewGame();
    return loadScenarioCore() == kLoadedOk;
}

double rawNanos(const std::vector<std::string>& files) {
    std::vector<uint8_t> bytes;
    const int rounds = 20;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        for (const std::string& f : files) {
            plat::readWholeFile(f, bytes, rec::kMaxDataFile);
            benchmark::DoNotOptimize(bytes.data());
        }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_LoadLargest(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless backend or no GRANDVEL in the game folder");
        return;
    }
    gOpened.clear();
    if (!loadOnce()) {
        state.SkipWithError("GRANDVEL does not load");
        return;
    }
    std::vector<std::string> files(gOpened.begin(), gOpened.end());
    files.push_back(kCombatOptionsFile);
    double loadNanos = 0;
    int64_t loads = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = loadOnce();
        loadNanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++loads;
        benchmark::DoNotOptimize(ok);
    }
    state.counters["vs_raw"] = (loadNanos / double(loads)) / rawNanos(files);
    state.counters["files"] = double(files.size());
}

}  // namespace

BENCHMARK(BM_LoadLargest)->Unit(benchmark::kMillisecond);
