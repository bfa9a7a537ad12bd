// The main map view on the largest sample, GRANDVEL, at 1024 x 768, on the
// real engine opened on the kit: a whole redraw of the view, and a scroll by
// one square with its render. The figure to read is `vs_memcpy`: the median
// over the frames of a frame's time over a memcpy of the 1024 x 768 screen
// measured right after it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "engine/core/dice.h"
#include "engine/core/res_file.h"
#include "engine/gfx/graphics.h"
#include "engine/platform/backend.h"
#include "engine/platform/host.h"
#include "engine/tavr.h"
#include "game/map/map_view.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"
#include "game/rules/scenario_loader.h"
#include "game/state/terrain_data.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

bool setUp() {
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    if (!plat::host().openWindow(kScreenW, kScreenH, "thn3")) return false;
    std::filesystem::current_path(THN3_GAME_DIR);
    xResFile.xSetName("DATA\\THN3.RES");
    if (xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr) != 0) return false;
    registerGamePaths();
    setPictureService(nullptr);  // the engine's bitmaps: the pictures are drawn
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    if (!setScenarioName("GRANDVEL") || !readScenarioSides()) return false;
    xRollDice(1, 1, 0);
    xSetSeed(4711);
    resetForNewGame();
    if (loadScenarioCore() != kLoadedOk) return false;
    g.Options.byte[2] = 0x20;  // fog: the shade layer is drawn too
    g.viewingSide = 0;
    ready = 1;
    return true;
}

void frames(benchmark::State& state, bool scroll) {
    if (!setUp()) {
        state.SkipWithError("no headless engine or no GRANDVEL in the game folder");
        return;
    }
    MapView view;
    if (!view.setup(0, 0, 816, 768, nullptr)) {
        state.SkipWithError("no view bitmap");
        return;
    }
    view.setMargins(1, 2, 1, 1);
    view.centreOn(g.City[0].x, g.City[0].y);
    view.render();
    bench::MemcpyBaseline baseline(size_t(kScreenW) * kScreenH);
    int64_t n = 0;
    int dir = 1;
    bench::measureAgainst(state, baseline, "vs_memcpy", [&] {
        if (scroll) {
            // Back and forth, so that the view never meets the map's edge.
            if (n % 8 == 0) dir = -dir;
            view.moveBy(dir, 0, 0, 0);
        } else {
            view.invalidate();
        }
        view.render();
        ++n;
    });
    view.reset();
}

void BM_MapRedraw1024(benchmark::State& state) { frames(state, false); }
void BM_MapScrollStep(benchmark::State& state) { frames(state, true); }

}  // namespace

BENCHMARK(BM_MapRedraw1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapScrollStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
