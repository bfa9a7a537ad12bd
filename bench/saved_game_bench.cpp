// Saving and loading the largest sample, GRANDVEL, whole: a save (laid out
// in memory and put in place) and a load (read, checked, committed) against
// writing the same bytes with writeFileAtomic and reading them back with
// readWholeFile. The figure to read is `vs_raw`: save plus load over that
// raw write plus read, both measured in this run. It works in a scratch
// folder that links the kit's folders.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/platform/backend.h"
#include "engine/platform/files.h"
#include "game/rules/saved_game.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"

namespace {

namespace fs = std::filesystem;

bool setUp() {
    static bool ready = false;
    if (ready) return true;
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    char tmpl[] = "/tmp/thn3-savebench-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    // The game folder linked in, but a save folder of its own.
    std::string saves = saveFolderOf(kGameLocal).folder;
    saves.pop_back();
    for (const auto& e : fs::directory_iterator(THN3_GAME_DIR)) {
        const std::string name = e.path().filename().string();
        if (name != saves) fs::create_directory_symlink(e.path(), fs::path(tmpl) / name);
    }
    fs::create_directory(fs::path(tmpl) / saves);
    fs::current_path(tmpl);
    registerGamePaths();
    static NoPictures pictures;
    setPictureService(&pictures);
    xRollDice(1, 1, 0);
    if (!setScenarioName("GRANDVEL")) return false;
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    if (!readScenarioSides()) return false;
    xSetSeed(4711);
    resetForNewGame();
    if (loadScenarioCore() != kLoadedOk) return false;
    TurnOrder::reset();
    ready = true;
    return ready;
}

void BM_SaveLoadLargest(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no headless backend or no GRANDVEL in the game folder");
        return;
    }
    if (!msgSaveGame("BENCH", 0)) {
        state.SkipWithError("GRANDVEL cannot be saved");
        return;
    }
    std::vector<uint8_t> bytes;
    plat::readWholeFile(saveFileOf(kGameLocal, "BENCH"), bytes, kSavedGameMaxBytes);
    const std::string rawFile = saveFileOf(kGameLocal, "RAW");
    double work = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const bool ok = msgSaveGame("BENCH", 0) && msgLoadGame("BENCH", kLoadSaves);
        auto t1 = std::chrono::steady_clock::now();
        std::vector<uint8_t> back;
        plat::writeFileAtomic(rawFile, bytes.data(), bytes.size());
        plat::readWholeFile(rawFile, back, kSavedGameMaxBytes);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(back.data());
        work += std::chrono::duration<double, std::nano>(t1 - t0).count();
        raw += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["vs_raw"] = raw > 0 ? work / raw : 0;
    state.counters["bytes"] = double(bytes.size());
}

}  // namespace

BENCHMARK(BM_SaveLoadLargest)->Unit(benchmark::kMillisecond);
