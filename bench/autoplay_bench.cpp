// One round of play as the play harness runs it: GRANDVEL on the real engine
// opened on the kit, option preset 1, every side on the computer, the main
// game screen open with the harness's fast settings, and the turn loop
// playing every side of the first turn once (each side passing) until the
// change into turn 2 ends the game. Every iteration starts from the same
// state, put back outside the timing. The figure to read is `ms_per_round`,
// the median time of a round: the baseline the computer player's turns will
// be measured against; `vs_memcpy` is that time over a memcpy of g.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "engine/core/dice.h"
#include "engine/core/res_file.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/platform/host.h"
#include "engine/tavr.h"
#include "game/frontend/setup_messages.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/option_presets.h"
#include "game/rules/dispatch.h"
#include "game/screens/main_screen.h"
#include "game/rules/turn_loop.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/rules/turn_order.h"
#include "game/screens/view_layout.h"

namespace {

// The state a round starts from.
struct RoundStart {
    GameRecord game;
    MapHeader mapHeader;
    MapCell cells[kMapCellArea];
    TurnOrderRecord order;
    StackSelection selection[8];
    DiceState dice;
};

bool setUp(RoundStart& start) {
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    if (!plat::host().openWindow(640, 480, "thn3")) return false;
    std::filesystem::current_path(THN3_GAME_DIR);
    xResFile.xSetName("DATA\\THN3.RES");
    if (xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr) != 0) return false;
    registerGamePaths();
    setPictureService(nullptr);
    xNetSession.xStartSolo();
    xNetSession.receive = dispatchGameMessage;
    registerMessageHandlers();
    registerSetupHandlers();
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    // What the harness's set-up sends, applied in place.
    if (!setScenarioName("GRANDVEL") || !readScenarioSides()) return false;
    applyOptionPreset(1, g.Options);
    g.Options.byte[3] = uint8_t(g.Options.byte[3] & 0x07);
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present) g.Side[s].control = 0;
    g.gameLimitKind = 0;
    g.gameLimitValue = 1;
    xRollDice(1, 1, 0);
    xSetSeed(4711);
    resetForNewGame();
    if (loadScenarioCore() != kLoadedOk || !layoutGameViews()) return false;
    openMainScreen(1);  // the page as a game has it, without running the loop yet
    setAutoplayFastSettings();
    std::memcpy(&start.game, &g, sizeof g);
    start.mapHeader = gMapHeader;
    std::memcpy(start.cells, gMapCells, sizeof gMapCells);
    start.order = gTurnOrder;
    std::memcpy(start.selection, gStackSelection, sizeof gStackSelection);
    start.dice = xGetDiceState();
    return true;
}

void restore(const RoundStart& start) {
    std::memcpy(&g, &start.game, sizeof g);
    gMapHeader = start.mapHeader;
    std::memcpy(gMapCells, start.cells, sizeof gMapCells);
    gTurnOrder = start.order;
    std::memcpy(gStackSelection, start.selection, sizeof gStackSelection);
    xSetDiceState(start.dice);
}

void BM_AutoplayTurn(benchmark::State& state) {
    static auto start = std::make_unique<RoundStart>();
    static int ready = -1;
    if (ready < 0) ready = setUp(*start) ? 1 : 0;
    if (!ready) {
        state.SkipWithError("no headless engine or no GRANDVEL in the game folder");
        return;
    }
    bench::MemcpyBaseline baseline(sizeof(GameRecord));
    std::vector<double> ms, ratios;
    for (auto _ : state) {
        restore(*start);
        const auto t0 = std::chrono::steady_clock::now();
        runTurnLoop();
        const double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(nanos / 1e9);
        if (currentTurn() < 2 && !g.gameOver) {
            state.SkipWithError("the turn loop did not play the round through");
            return;
        }
        ms.push_back(nanos / 1e6);
        const double base = baseline.run();
        if (base > 0) ratios.push_back(nanos / base);
    }
    state.counters["ms_per_round"] = bench::median(ms);
    state.counters["vs_memcpy"] = bench::median(ratios);
}

}  // namespace

BENCHMARK(BM_AutoplayTurn)->Unit(benchmark::kMillisecond)->UseManualTime();
