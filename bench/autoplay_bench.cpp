// A round of play as the play harness runs it, the yardstick of the computer
// player: GRANDVEL (the largest sample) on the real engine opened on the kit,
// option preset 1, every side on the computer (control 2), a fixed seed, the
// main game screen open with the harness's fast settings.
//
// BM_AutoplayTurn/T: the round of turn T, every side of it playing once until
// the change into turn T + 1 ends the game (the last turn is T). The start is
// the game played once from turn 1 to the end of turn T - 1, untimed, and
// taken just before the turn order moves into turn T. A game that ends by
// itself before turn T (one side left, or every side at peace) has no such
// round: its last whole round (the one before the round it ends in) is
// measured instead, made its last turn, and the counter `turn` says which
// round a figure is. Every iteration puts
// that start back as a load would (g, the map, the turn order, the
// selections, the dice; the path records, the movement state and the
// computer player's state, with the city links built again from the
// records), outside the timing, and every iteration must end on the same
// state digest: one that does not is an error, not a figure.
//
// Counters: `ms_per_round`, the median time of a round (the figure the
// computer player is judged by: at most 250 in a release build for /40 and
// /80); `vs_memcpy`, that time over a memcpy of g measured right after each
// round; `virtual_s`, the headless clock's seconds a round takes; `sNN_ms`,
// the mean milliseconds of step NN of the computer turns in a round (summed
// over the sides); and a round's path searches, `combatOdds` runs, stack
// moves asked (331) and messages applied.
//
// BM_BuildCityLinks: the whole city-link build on GRANDVEL (every city's
// land and flying searches, the joins, the claims, the ruins); `ms_per_build`
// and `vs_bfs`, its time over a plain breadth-first search of the whole map
// from one square, measured right after it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/res_file.h"
#include "engine/core/timer.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/platform/host.h"
#include "engine/shell.h"
#include "engine/tavr.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/computer_player.h"
#include "game/ai/computer_turn.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/dispatch.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/item_offer.h"
#include "game/rules/mercenaries.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/stack_selection.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "game/screens/view_layout.h"
#include "game/state/computer_turn_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kRoundSeed = 4711;

// The state a round starts from.
struct RoundStart {
    GameRecord game;
    MapHeader mapHeader;
    MapCell cells[kMapCellArea];
    TurnOrderRecord order;
    StackSelection selection[8];
    DiceState dice;
    uint16_t localSeed;
    int turn = 1;  // the turn whose round starts here
};

void takeStart(RoundStart& start) {
    std::memcpy(&start.game, &g, sizeof g);
    start.mapHeader = gMapHeader;
    std::memcpy(start.cells, gMapCells, sizeof gMapCells);
    start.order = gTurnOrder;
    std::memcpy(start.selection, gStackSelection, sizeof gStackSelection);
    start.dice = xGetDiceState();
    start.localSeed = gMachine.localSeed;
}

// Puts the start back as a load of it would.
void restoreStart(const RoundStart& start) {
    std::memcpy(&g, &start.game, sizeof g);
    gMapHeader = start.mapHeader;
    std::memcpy(gMapCells, start.cells, sizeof gMapCells);
    gTurnOrder = start.order;
    std::memcpy(gStackSelection, start.selection, sizeof gStackSelection);
    xSetDiceState(start.dice);
    setLocalSeed(start.localSeed);
    clearPathRecords();
    clearMoveState();
    computerPlayer().resetComputerPlayerState(0, 1, 1);
    // The host's once-a-turn answers belong to the rounds played before, as
    // a load leaves them: each side may take its income again.
    resetGoldTransfers();
    resetMercenaryAnswers();
    resetItemOffers();
}

// The computer player's trace (THN3_AUTOPLAY_TRACE=1) goes to standard
// error with the game's log (quiet_log.cpp), as under the play harness.
void traceToStandardError(int side, const char* text) {
    std::fprintf(stderr, "%s\n", autoplayTraceLine(side, text).c_str());
}
void quietStandardOutput() {
    const char* trace = std::getenv("THN3_AUTOPLAY_TRACE");
    setAiTraceSink(trace && std::string(trace) == "1" ? traceToStandardError : nullptr);
}

bool openEngine() {
    static int opened = -1;
    if (opened >= 0) return opened == 1;
    opened = 0;
    std::string error;
    if (!plat::initBackend("headless", &error)) return false;
    if (!plat::host().openWindow(640, 480, "thn3")) return false;
    std::filesystem::current_path(THN3_GAME_DIR);
    xResFile.xSetName("DATA\\THN3.RES");
    if (xTavr.xOpen(nullptr, nullptr, "thn3", 5, nullptr, nullptr, "THN3.PAL", nullptr) != 0) return false;
    quietStandardOutput();
    // The window has the focus and its messages go to the shell, as the
    // program's do once it is shown: the engine's timer (the stack moves'
    // steps among others) ticks only then.
    xShellSetWindowProc(xShellWindowProc);
    xShell.active = 1;
    registerGamePaths();
    setPictureService(nullptr);
    xNetSession.xStartSolo();
    xNetSession.receive = dispatchGameMessage;
    registerMessageHandlers();
    registerSetupHandlers();
    installComputerPlayer();
    opened = 1;
    return true;
}

// GRANDVEL as the harness starts it, with turn `lastTurn` the last.
bool loadGrandvel(int lastTurn) {
    clearGameRecord();
    gMapHeader = MapHeader{};
    std::memset(gMapCells, 0, sizeof gMapCells);
    gTerrainTable = TerrainTable{};
    if (!setScenarioName("GRANDVEL") || !readScenarioSides()) return false;
    applyOptionPreset(1, g.Options);
    g.Options.byte[3] = uint8_t(g.Options.byte[3] & 0x07);
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present) g.Side[s].control = kAutoplayDefaultKind;
    g.gameLimitKind = 0;
    g.gameLimitValue = int16_t(lastTurn);
    xRollDice(1, 1, 0);
    xSetSeed(kRoundSeed);
    setLocalSeed(kRoundSeed);
    resetForNewGame();
    if (loadScenarioCore() != kLoadedOk || !layoutGameViews()) return false;
    openMainScreen(1);  // the page as a game has it, without running the loop yet
    setAutoplayFastSettings();
    return true;
}

// The computer player of the untimed play to turn T: after the last side of
// each turn up to T - 1 it takes the start of the next round, and after turn
// T - 1 it stops the loop before the turn order moves on. It keeps the last
// two starts: a game that ends sooner ends in (or on the way into) the round
// of the last one, so the one before starts its last whole round.
struct StartTaker : ComputerPlayer {
    ComputerPlayer* inner = nullptr;
    std::unique_ptr<RoundStart> latest = std::make_unique<RoundStart>();
    std::unique_ptr<RoundStart> previous = std::make_unique<RoundStart>();
    int turn = 0;
    int takenAfter = 0;  // the last turn whose end was taken
    void doComputerTurn() override {
        inner->doComputerTurn();
        const int now = currentTurn();
        if (now <= takenAfter || now > turn - 1 || !gTurnOrder.wrapped || g.gameOver || g.gameEndDue) return;
        std::swap(latest, previous);
        takeStart(*latest);
        latest->turn = now + 1;
        takenAfter = now;
        if (now == turn - 1) g.gameOver = 1;  // the loop stops at its next pass; the start has it clear
    }
    bool traceOn() override { return inner->traceOn(); }
    void setAiDebugLine(int n, const char* text) override { inner->setAiDebugLine(n, text); }
    void pauseAiDebug(int time) override { inner->pauseAiDebug(time); }
    int cityLinkTarget(int city, int link) override { return inner->cityLinkTarget(city, link); }
    bool isCityLinkUsable(int city, int link) override { return inner->isCityLinkUsable(city, link); }
    void addDiplomacyCounter(int kind, int side, int other, int amount) override {
        inner->addDiplomacyCounter(kind, side, other, amount);
    }
    void grantQuestReward(int side) override { inner->grantQuestReward(side); }
    void resetComputerPlayerState(int a, int b, int c) override { inner->resetComputerPlayerState(a, b, c); }
    void initComputerTurnEstimates() override { inner->initComputerTurnEstimates(); }
    void clearComputerSideBytes() override { inner->clearComputerSideBytes(); }
    void placeLinkSites() override { inner->placeLinkSites(); }
    void onDiplomacyLoaded() override { inner->onDiplomacyLoaded(); }
};

// The start of turn T's round; empty when it cannot be made.
std::unique_ptr<RoundStart> makeStart(int turn, std::string& why) {
    auto start = std::make_unique<RoundStart>();
    if (!openEngine()) {
        why = "no headless engine";
        return nullptr;
    }
    if (!loadGrandvel(turn)) {
        why = "GRANDVEL does not load from the game folder";
        return nullptr;
    }
    if (turn <= 1) {
        takeStart(*start);
        return start;
    }
    StartTaker taker;
    taker.inner = &computerPlayer();
    taker.turn = turn;
    setComputerPlayer(&taker);
    runTurnLoop();
    setComputerPlayer(taker.inner);
    if (taker.takenAfter == turn - 1) return std::move(taker.latest);
    if (taker.takenAfter < 2) {
        why = "the game ended in its first two turns";
        return nullptr;
    }
    // Its last turn is that round's, so the round ends as a last turn does.
    taker.previous->game.gameLimitValue = int16_t(taker.takenAfter);
    taker.previous->order.lastTurn = int16_t(taker.takenAfter);
    return std::move(taker.previous);
}

// A round's messages: all of them and the stack moves asked.
struct MessageCount {
    uint64_t all = 0, moves = 0;
} gMessages;
void countMessage(int id, int, const uint8_t*, int) {
    ++gMessages.all;
    if (id == 331) ++gMessages.moves;
}

void BM_AutoplayTurn(benchmark::State& state) {
    static std::map<int, std::unique_ptr<RoundStart>> starts;
    std::string why;
    const int asked = int(state.range(0));
    if (!starts.count(asked)) starts[asked] = makeStart(asked, why);
    const RoundStart* start = starts[asked].get();
    if (!start) {
        state.SkipWithError(why.empty() ? "no start for this turn" : why.c_str());
        return;
    }
    const int turn = start->turn;
    bench::MemcpyBaseline baseline(sizeof(GameRecord));
    std::vector<double> ms, ratios;
    double virtualMs = 0;
    uint64_t searches = 0, odds = 0;
    ComputerTurnProfile profile;
    MessageCount messages;
    bool first = true;
    uint64_t digest = 0;
    long rounds = 0;
    for (auto _ : state) {
        restoreStart(*start);
        gMessages = MessageCount{};
        gMachine.observer = countMessage;
        setComputerTurnProfile(&profile);
        const uint64_t searches0 = pathSearchesMade(), odds0 = combatOddsRuns();
        const uint32_t virtual0 = xGetMs();
        const auto t0 = Clock::now();
        runTurnLoop();
        const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        state.SetIterationTime(nanos / 1e9);
        virtualMs += double(uint32_t(xGetMs() - virtual0));
        setComputerTurnProfile(nullptr);
        gMachine.observer = nullptr;
        searches += pathSearchesMade() - searches0;
        odds += combatOddsRuns() - odds0;
        messages.all += gMessages.all;
        messages.moves += gMessages.moves;
        if (currentTurn() <= turn && !g.gameOver) {
            state.SkipWithError("the turn loop did not play the round through");
            return;
        }
        const uint64_t d = computeStateDigest();
        if (!first && d != digest) {
            state.SkipWithError("two iterations of the round ended on different states");
            return;
        }
        first = false;
        digest = d;
        ++rounds;
        ms.push_back(nanos / 1e6);
        const double base = baseline.run();
        if (base > 0) ratios.push_back(nanos / base);
    }
    if (rounds == 0) return;
    const double n = double(rounds);
    state.counters["ms_per_round"] = bench::median(ms);
    state.counters["turn"] = turn;
    state.counters["vs_memcpy"] = bench::median(ratios);
    state.counters["virtual_s"] = virtualMs / n / 1000.0;
    for (int k = 0; k < kComputerTurnSteps; ++k) {
        if (!computerTurnSteps()[k].run) continue;
        char name[16];
        std::snprintf(name, sizeof name, "s%02d_ms", k + 1);
        state.counters[name] = profile.stepMs[k] / n;
    }
    state.counters["path_searches"] = double(searches) / n;
    state.counters["combat_odds"] = double(odds) / n;
    state.counters["stack_moves"] = double(messages.moves) / n;
    state.counters["messages"] = double(messages.all) / n;
}

// A plain breadth-first search over every square of the map from (0, 0)
// with the eight directions: the squares reached.
int plainMapBfs(std::vector<int>& dist, std::vector<int>& queue) {
    static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int w = gMapHeader.width, h = gMapHeader.height;
    std::fill(dist.begin(), dist.end(), -1);
    int head = 0, tail = 0;
    dist[0] = 0;
    queue[tail++] = 0;
    while (head < tail) {
        const int i = queue[head++];
        const int x = i / h, y = i % h;
        for (int d = 0; d < 8; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || dist[nx * h + ny] >= 0) continue;
            dist[nx * h + ny] = dist[i] + 1;
            queue[tail++] = nx * h + ny;
        }
    }
    return tail;
}

void BM_BuildCityLinks(benchmark::State& state) {
    static int loaded = -1;
    if (loaded < 0) loaded = openEngine() && loadGrandvel(1) ? 1 : 0;
    if (!loaded) {
        state.SkipWithError("no headless engine or no GRANDVEL in the game folder");
        return;
    }
    std::vector<int> dist(size_t(gMapHeader.width) * gMapHeader.height), queue(dist.size());
    std::vector<double> ms, ratios;
    ComputerTurnState kept = computerTurnState();
    for (auto _ : state) {
        for (AiSideRecord& r : g.AiSide) r.setUp = 0;
        setLocalSeed(kRoundSeed);
        auto t0 = Clock::now();
        buildCityLinks();
        const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        t0 = Clock::now();
        benchmark::DoNotOptimize(plainMapBfs(dist, queue));
        const double bfs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        state.SetIterationTime(nanos / 1e9);
        ms.push_back(nanos / 1e6);
        if (bfs > 0) ratios.push_back(nanos / bfs);
    }
    computerTurnState() = kept;
    for (AiSideRecord& r : g.AiSide) r.setUp = 0;
    state.counters["ms_per_build"] = bench::median(ms);
    state.counters["vs_bfs"] = bench::median(ratios);
}

}  // namespace

BENCHMARK(BM_AutoplayTurn)->Arg(1)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BuildCityLinks)->Unit(benchmark::kMillisecond)->UseManualTime();
