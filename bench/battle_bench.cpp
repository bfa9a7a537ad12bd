// The odds of an attack as the computer player asks for them many times a
// turn: BM_BattleOdds runs `simulateBattle` (ten trial battles) of a full
// stack of 8 against a full stack of 8 on open land. The figure to read is
// `us_per_battle`, the time of one trial battle, and `vs_build`, that time
// over building the battle record once. The shared dice are checked
// unchanged after every run: the trials draw from the local generator.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "engine/core/dice.h"
#include "game/rules/battle.h"
#include "game/state/machine_context.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/rules/stack_selection.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

void buildStacks() {
    clearGameRecord();
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = mapHeaderFor(16, 12, 7);
    gTerrainTable = TerrainTable{};
    gTerrainTable.typeCount = 1;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) mapCellAt(x, y)->setOwner(kNoSide);
    setDefaultRules(&gGameRules);
    g.Options.byte[4] = 160;
    g.bonusLimit = gGameRules.FinalBonusLimit.high;
    for (int s = 0; s < 2; ++s) {
        g.Side[s].present = g.Side[s].playing = 1;
        for (int k = 0; k < 8; ++k) {
            ArmyTypeRecord& t = g.ArmyType[s * kArmyTypesPerSide + k];
            t.strength = uint8_t(3 + k % 4);
            t.hits = uint8_t(1 + k % 3);
            t.moves = 12;
        }
    }
    std::memset(gStackSelection, 0, sizeof gStackSelection);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 8; ++k) {
            ArmyRecord* a = allocArmy(side);
            a->x = int16_t(4 + side);
            a->y = 4;
            a->setType(k);
            a->setStrength(3 + k % 4);
            a->setHits(1 + k % 3);
            a->setBaseMoves(12);
            if (side == 0) gStackSelection[0].army[k] = int16_t(armyIndexOf(a));
        }
    gStackSelection[0].leader = gStackSelection[0].army[0];
    rebuildMapOwnership();
}

void BM_BattleOdds(benchmark::State& state) {
    buildStacks();
    setLocalSeed(4711);
    xSetDiceState({1234, false});
    const DiceState dice = xGetDiceState();
    int wins = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        wins += simulateBattle(0, 5, 4);
        benchmark::DoNotOptimize(wins);
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const DiceState after = xGetDiceState();
    if (after.seed != dice.seed || after.firstRoll != dice.firstRoll) state.SkipWithError("the shared dice moved");
    state.counters["us_per_battle"] = us / (double(state.iterations()) * kBattleTrials);
    // The baseline of the same run: building the record the trials copy.
    BattleRecord record{};
    constexpr int kBuilds = 2000;
    const auto buildStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kBuilds; ++i) {
        buildBattleRecord(0, 5, 4, record);
        benchmark::DoNotOptimize(record);
    }
    const double buildUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - buildStart).count() / kBuilds;
    state.counters["vs_build"] = buildUs > 0 ? state.counters["us_per_battle"].value / buildUs : 0;
    state.counters["wins_per_odds"] = double(wins) / double(state.iterations());
}
BENCHMARK(BM_BattleOdds);

}  // namespace
