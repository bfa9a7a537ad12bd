// The turn loop on three machines of one network game (sides 0, 1 and 2
// human, one on each machine, side 3 a computer side) on a hub that loses,
// repeats and delays datagrams. TurnStart comes only once every player with
// a human side in play has ended; a player who leaves, or the host leaving,
// releases the wait, the leaver's side plays out the turn as a computer side
// and every machine goes on to the next turn in step; the new host is told
// once; a machine that loses the session plays on alone; a late joiner is
// turned away and its program ends with 0. The release of the wait for the
// players clears the stack marks on every machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug_log.h"

#include "engine/core/shell_queue.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "engine/platform/transport.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/setup_messages.h"
#include "game/frontend/program_hooks.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/screens/main_screen.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_wait.h"
#include "game/state/world_lookups.h"
#include "engine/platform/files.h"
#include "game/state/save_header.h"
#include "game/screens/notice.h"
#include "tests/game/turn_world.h"
#include "tests/integration/applied_messages.h"
#include "tests/integration/game_machines.h"

namespace {

using testnet::appliedCount;
using testnet::clearApplied;
using testnet::logApplied;

using testenv::kComputerControl;
using testenv::kHumanControl;

constexpr int kMachines = 3;
constexpr int kTurnStart = 315;
constexpr int kTickPumps = 400;
// Steps of 5 ms between two ticks of the main screen's timer.
constexpr int kPumpsATick = 20;
// A machine whose step has lasted longer works on in a handler.
constexpr uint32_t kBusyMs = 50;

// The sides each machine played, as (side, turn): a computer side when the
// computer player takes it, a human side when its turn banner opens.
using Played = std::vector<std::pair<int, int>>;
Played g_played[kMachines + 1];

int runningMachine() { return testnet::GameMachines::current ? testnet::GameMachines::current->running() : -1; }

// The turns of the per-turn saves each machine wrote (the game ALONE's).
std::vector<int> g_saved[kMachines + 1];

void notePlayed(const char* line) {
    const int k = runningMachine();
    if (k < 0 || k > kMachines) return;
    int turn = 0, side = 0;
    const std::string text = line;
    const size_t save = text.find("ALONE_");
    if (text.rfind("save: NETSAVES", 0) == 0 && text.find(" written") != std::string::npos && save != std::string::npos) {
        g_saved[k].push_back(std::atoi(text.c_str() + save + 6));
        return;
    }
    if (std::sscanf(line, "doComputerTurn: *** TURN %d PLAYER %d ***", &turn, &side) == 2 ||
        std::sscanf(line, "turn %d: side %d starts", &turn, &side) == 2)
        g_played[k].push_back({side, turn});
}

class TurnLoopMachines : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        clearApplied();
        for (auto& p : g_played) p.clear();
        registerMessageHandlers();
        registerSetupHandlers();
        installComputerPlayer();  // the game's: its turn, barriers and progress
        mainScreenNotify(1);  // the main screen is up on every machine
        xSetLogLevel(9);
        xSetLogOutput(notePlayed);
    }
    void TearDown() override {
        xSetLogOutput(nullptr);
        xSetLogLevel(0);
        net.reset();
        TurnWorld::TearDown();
    }

    static void buildWorld() {
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {kComputerControl, 0}});
        gMachine.observer = logApplied;
    }

    // Three machines meet, take the host's seed, and each stops at its own
    // human side; `machines` may leave one out to join late.
    void start(int machines = kMachines, uint32_t hubSeed = 2032) {
        net = std::make_unique<testnet::GameMachines>(machines, clock(), hubSeed);
        net->meet(
            "Turns", [](int k) {
                setLocalSeed(uint16_t(300 + k));
                buildWorld();
            },
            kMachines);
        if (HasFatalFailure()) return;
        net->runAs(0, [] { sendPlayerReady(); });
        net->settle();
        for (int k = 0; k < kMachines; ++k)
            net->runAs(k, [] {
                TurnOrder::reset();
                runTurnLoop();
            });
        net->settle();
        for (int k = 0; k < kMachines; ++k) net->runAs(k, [k] { ASSERT_EQ(g.currentSide, k); });
        for (auto& p : g_played) p.clear();
    }

    // A case of a table starts again from three machines just met, with
    // nothing of the case before it kept.
    void restart(uint32_t hubSeed = 2032) {
        net.reset();
        status.clear();
        clearApplied();
        start(kMachines, hubSeed);
    }

    void endTurnOn(int k) {
        net->runAs(k, [] { endTurn(0); });
        net->settle();
    }

    // The main screen's tick on each machine in the game, the machines at
    // once (a computer turn's barriers wait for every one): runs the loop
    // when the checksum exchange asked for it; else its timer goes on
    // ticking every 100 ms (repeating a request to end the turn, a report or
    // a ready that has had no answer) for a while, and for as long as
    // another machine is busy: its loop runs (and may wait at a barrier for
    // this machine), or a handler of its runs on (the new host sending a
    // repair, at whose end this machine's loop comes due), as a program's
    // timer ticks on while another program works.
    std::vector<bool> tick() {
        std::vector<int> live;
        for (int k = 0; k < net->size(); ++k)
            if (net->isLive(k)) live.push_back(k);
        std::vector<char> due(size_t(net->size()), 0);
        // Shared by the bodies, which run one at a time.
        int inLoop = 0;
        std::vector<uint32_t> pumpSince(size_t(net->size()), 0);  // 0: not in a pump
        auto othersBusy = [&inLoop, &pumpSince](int k) {
            if (inLoop > 0) return true;
            for (size_t j = 0; j < pumpSince.size(); ++j)
                if (int(j) != k && pumpSince[j] != 0 && xGetMs() - pumpSince[j] > kBusyMs) return true;
            return false;
        };
        EXPECT_TRUE(net->together(live, [&](int k) {
            bool run = takeTurnLoopRun();
            for (int i = 0; !run && !xQuitPending() && (i < kTickPumps || othersBusy(k)); ++i) {
                if (i % kPumpsATick == 0) turnLoopTick();
                pumpSince[size_t(k)] = std::max<uint32_t>(xGetMs(), 1);
                testnet::GameMachines::stepCurrent();
                pumpSince[size_t(k)] = 0;
                run = takeTurnLoopRun();
            }
            due[size_t(k)] = run;
            if (!run) return;
            ++inLoop;
            runTurnLoop();
            --inLoop;
        })) << "every machine's loop came back";
        net->settle();
        std::vector<bool> ran;
        for (int k : live) ran.push_back(due[size_t(k)] != 0);
        return ran;
    }

    int turnStarts(int k) const { return appliedCount(k, kTurnStart); }

    // Steps until the machines listed see `players` players.
    void awaitPlayers(std::vector<int> machines, int players) {
        for (int i = 0; i < 20000; ++i) {
            bool all = true;
            for (int k : machines) all = all && (*net)[k].state.session().playerCount == players;
            if (all) break;
            net->step();
        }
        for (int k : machines) ASSERT_EQ((*net)[k].state.session().playerCount, players) << k;
        net->settle();
    }

    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(TurnLoopMachines, TurnStartComesOnlyOnceEveryPlayerHasEndedAndTheNextTurnFollows) {
    start();
    if (HasFatalFailure()) return;
    for (int k : {0, 2}) {
        endTurnOn(k);
        for (int m = 0; m < kMachines; ++m) EXPECT_EQ(turnStarts(m), 0) << "after " << k << ", on " << m;
    }
    auto marks = net->onEach<std::vector<bool>>(
        [] { return std::vector<bool>{playerEndedTurn(0), playerEndedTurn(1), playerEndedTurn(2)}; });
    for (int m = 0; m < kMachines; ++m) EXPECT_EQ(marks[size_t(m)], (std::vector<bool>{true, false, true})) << m;
    EXPECT_EQ(tick(), (std::vector<bool>{false, false, false})) << "no loop runs before the turn starts";

    endTurnOn(1);
    for (int m = 0; m < kMachines; ++m) EXPECT_EQ(turnStarts(m), 1) << m;
    EXPECT_EQ(tick(), (std::vector<bool>{true, true, true})) << "the checksums agreed: every loop runs";
    auto where = net->onEach<std::vector<int>>([] { return std::vector<int>{currentTurn(), g.currentSide}; });
    for (int m = 0; m < kMachines; ++m) EXPECT_EQ(where[size_t(m)], (std::vector<int>{2, m})) << m;
    auto sums = net->onEach<uint32_t>([] { return computeStateChecksum(); });
    EXPECT_EQ(sums[1], sums[0]);
    EXPECT_EQ(sums[2], sums[0]);
}

TEST_F(TurnLoopMachines, AClientLeavingReleasesTheWait) {
    // The last client, then the one in the middle, whose side stands among
    // the human sides of this turn's order.
    for (int leaver : {2, 1}) {
        SCOPED_TRACE(leaver);
        restart();
        if (HasFatalFailure()) return;
        std::vector<int> stay;
        for (int k = 0; k < kMachines; ++k)
            if (k != leaver) stay.push_back(k);
        endTurnOn(stay[0]);
        endTurnOn(stay[1]);
        EXPECT_EQ(turnStarts(0), 0);
        net->leave(leaver);
        awaitPlayers(stay, 2);
        if (HasFatalFailure()) return;
        for (int k : stay) EXPECT_EQ(turnStarts(k), 1) << k;
        net->runAs(0, [leaver] { EXPECT_EQ(g.Side[leaver].control, 2) << "the leaver's side goes to the computer"; });
        // A client whose index moved down while the machines checked their
        // state reports again at its next tick; then both loops run at once.
        std::vector<bool> ran;
        for (int i = 0; i < 3 && ran != std::vector<bool>{true, true}; ++i) ran = tick();
        EXPECT_EQ(ran, (std::vector<bool>{true, true}));
        for (int k : stay) {
            EXPECT_EQ(g_played[k], (Played{{leaver, 1}, {3, 1}, {k, 2}})) << "on " << k;
            net->runAs(k, [k] {
                EXPECT_EQ(currentTurn(), 2) << k;
                EXPECT_EQ(g.currentSide, k);
                EXPECT_FALSE(TurnOrder::isLocked()) << k;
            });
        }
        auto sums = net->onEach<uint32_t>([] { return computeStateChecksum(); });
        EXPECT_EQ(sums[size_t(stay[1])], sums[size_t(stay[0])]);
        const std::string left = "Player " + std::to_string(leaver + 1) + " has left the game.";
        EXPECT_EQ(shown(left.c_str()), 2);
        EXPECT_EQ(shown("You are now the host of this game."), 0);
    }
}

// Over two patterns of the hub's losses: with seed 6 the new host's
// first TurnStart reaches machine 2 before the leave does there (dropped,
// and sent again at machine 2's repeated request), and the new host's
// repair of every machine is still coming in when the new host's loop
// plays the old host's side and waits for machine 2 at its first barrier.
TEST_F(TurnLoopMachines, TheHostLeavingReleasesTheWaitAndTheNewHostIsToldOnce) {
    for (uint32_t seed : {2032u, 6u}) {
        SCOPED_TRACE(seed);
        restart(seed);
        if (HasFatalFailure()) return;
        endTurnOn(1);
        endTurnOn(2);
        net->leave(0);
        awaitPlayers({1, 2}, 2);
        if (HasFatalFailure()) return;
        EXPECT_EQ(shown("You are now the host of this game."), 1);
        EXPECT_EQ(shown("Player 1 has left the game."), 2);
        net->runAs(1, [] { EXPECT_EQ(ownPlayer(), 0); });
        // The new host starts the turn; a machine that heard of the host's
        // leaving after the new host's TurnStart dropped it, and has it
        // again when it repeats its request. Once the check has ended on
        // both, each loop runs once: the old host's side plays out this turn
        // as a computer side, then side 3, and each machine comes to its own
        // side in turn 2.
        std::vector<int> runs(2, 0);
        for (int i = 0; i < 4 && (runs[0] == 0 || runs[1] == 0); ++i) {
            const std::vector<bool> ran = tick();
            for (size_t j = 0; j < ran.size() && j < runs.size(); ++j) runs[j] += ran[j] ? 1 : 0;
        }
        EXPECT_EQ(runs, (std::vector<int>{1, 1}));
        EXPECT_GE(turnStarts(1), 1);
        EXPECT_GE(turnStarts(2), 1);
        for (int k : {1, 2}) {
            EXPECT_EQ(g_played[k], (Played{{0, 1}, {3, 1}, {k, 2}})) << "on " << k;
            net->runAs(k, [k] {
                EXPECT_EQ(currentTurn(), 2) << k;
                EXPECT_EQ(g.currentSide, k);
            });
        }
        auto sums = net->onEach<uint32_t>([] { return computeStateChecksum(); });
        EXPECT_EQ(sums[1], sums[2]);
        for (auto& p : g_played) p.clear();
    }
}

// A host that left while it played the computer's turn may have sent part
// of it to one machine and not to the other: what the checksum leaves out
// (the moves an army has left, the counter of the ruins a step may teach)
// can differ while the checksums agree. The machine that takes over repairs
// every other machine at the first turn check it compares, so the machines
// left hold one state from there on.
TEST_F(TurnLoopMachines, TheNewHostsFirstTurnCheckRepairsWhatTheChecksumsLeaveOut) {
    start();
    if (HasFatalFailure()) return;
    int army = 0;
    for (int k = 0; k < kMachines; ++k) net->runAs(k, [&army] { army = addArmy(3, 4, 4); });
    endTurnOn(1);
    endTurnOn(2);
    net->leave(0);
    awaitPlayers({1, 2}, 2);
    if (HasFatalFailure()) return;
    // The old host's last steps of the computer's side reached machine 2
    // alone.
    net->runAs(2, [army] {
        ++g.sideReserve[0];
        g.Army[army].setMovesLeft(g.Army[army].movesLeft() + 3);
    });
    auto sums = net->onEach<uint32_t>([] { return computeStateChecksum(); });
    ASSERT_EQ(sums[2], sums[1]) << "the checksum leaves these values out";
    for (int i = 0; i < 3 && turnStarts(2) == 0; ++i) tick();
    EXPECT_EQ(tick(), (std::vector<bool>{true, true}));
    net->expectSameDigest({1, 2});
    net->runAs(2, [] { EXPECT_EQ(int(g.sideReserve[0]), 0) << "the new host's counter"; });
}

// What machine 1 takes of the host's messages: nothing from the message
// `g_cutAt` on (the host dies before it delivers them there); 0 for all.
int g_cutAt = 0;
bool g_cut = false;
int cutFromOneMessage(MsgRecord* m) {
    if (g_cutAt && m->id == g_cutAt) g_cut = true;
    if (g_cut) return 0;
    return dispatchGameMessage(m);
}

// The host ended its turn and died with its last messages delivered to
// machine 2 alone: its end of the turn (PlayerEndsTurn, which clears its
// side's stack marks), or, the others having ended, its TurnStart too
// (machine 2 then takes the new host's TurnStart in place of the old one's,
// with the leave in between: "TurnStart then the leave" does not end in the
// state "the leave then TurnStart" does). The new host (machine 1) starts
// the turn, and its turn start's check leaves both machines in one state
// before the computer sides play; both play the same sides and come to the
// next turn alike.
TEST_F(TurnLoopMachines, ATakeOverAfterTheHostsLastMessagesReachedOneMachinePlaysTheTurnFromOneState) {
    struct Case {
        const char* what;
        int cutAt;
        bool othersEndedFirst;
    } const cases[] = {
        {"its end of the turn", 488, false},
        {"its TurnStart", kTurnStart, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (HasFatalFailure()) return;
        for (int k = 0; k < kMachines; ++k)
            net->runAs(k, [] {
                g.Army[addArmy(0, 5, 5)].setVisited(true);
                rebuildMapOwnership();
                takeTurnLoopRun();
            });
        if (c.othersEndedFirst) {
            endTurnOn(1);
            endTurnOn(2);
        }
        g_cutAt = c.cutAt;
        g_cut = false;
        net->runAs(1, [] { gameSession().receive = cutFromOneMessage; });
        endTurnOn(0);
        g_cutAt = 0;
        EXPECT_EQ(appliedCount(1, c.cutAt), 0);
        EXPECT_EQ(appliedCount(2, c.cutAt), 1);
        net->leave(0);
        net->runAs(1, [] { gameSession().receive = dispatchGameMessage; });
        g_cut = false;
        awaitPlayers({1, 2}, 2);
        if (HasFatalFailure()) return;
        if (!c.othersEndedFirst) {
            endTurnOn(1);
            endTurnOn(2);
        }
        // The new host's TurnStart, and its check's end on both machines
        // (a machine that heard of the leave after the new host's TurnStart
        // asks again); no loop runs yet.
        auto due = [this] {
            bool both = true;
            for (int k : {1, 2}) net->runAs(k, [&both] { both = both && turnLoopRunDue(); });
            return both;
        };
        for (int i = 0; i < 20 && !due(); ++i) {
            for (int k : {1, 2}) net->runAs(k, [] { turnLoopTick(); });
            for (int n = 0; n < kTickPumps; ++n) net->step();
        }
        EXPECT_TRUE(due()) << "the turn start's check ended on both";
        ASSERT_GE(turnStarts(1), 1);
        net->settle();
        {
            SCOPED_TRACE("the computer sides start from one state");
            net->expectSameDigest({1, 2});
        }
        std::vector<bool> ran;
        for (int i = 0; i < 4 && ran != std::vector<bool>{true, true}; ++i) ran = tick();
        EXPECT_EQ(ran, (std::vector<bool>{true, true}));
        for (int k : {1, 2}) {
            EXPECT_EQ(g_played[k], (Played{{0, 1}, {3, 1}, {k, 2}})) << "on " << k;
            net->runAs(k, [k] {
                EXPECT_EQ(currentTurn(), 2) << k;
                EXPECT_EQ(g.currentSide, k);
            });
        }
        net->expectSameDigest({1, 2});
    }
}

// Machines that miss the host's end of a turn start's check (TransferProgress).
bool g_missEnd[kMachines] = {};
int missCheckEnd(MsgRecord* m) {
    if (m->id == 470 && runningMachine() >= 0 && runningMachine() < kMachines && g_missEnd[runningMachine()]) return 0;
    return dispatchGameMessage(m);
}

// The check lines each machine would print: (turn, kind, repaired, digest).
using CheckLine = std::vector<uint64_t>;
std::vector<CheckLine> g_lines[kMachines];
void noteCheckLine(int kind, bool repaired, int turn, uint64_t digest) {
    const int k = runningMachine();
    if (k >= 0 && k < kMachines) g_lines[k].push_back({uint64_t(turn), uint64_t(kind), repaired, digest});
}

// The host is killed right after its turn start's check ended there, before
// it plays the computer's side: its end of the check reached both machines
// left, or neither. A machine that had the end waits in the computer side's
// turn for the host's go (the one next in line takes over there, its wait
// ended by the leave); one that had not reports again and has the end from
// the new host. Neither waits for good for a go nobody sends, both come to
// their sides of the next turn, and they print the same check lines.
TEST_F(TurnLoopMachines, AHostKilledRightAfterItsTurnStartCheckLeavesNoMachineWaitingForItsSide) {
    struct Case {
        const char* what;
        bool missOn1, missOn2;
    } const cases[] = {
        {"the end reached both", false, false},
        {"the end reached neither", true, true},
    };
    setStateCheckEndHook(noteCheckLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (HasFatalFailure()) break;
        endTurnOn(1);
        endTurnOn(2);
        g_missEnd[1] = c.missOn1;
        g_missEnd[2] = c.missOn2;
        for (int k : {1, 2}) net->runAs(k, [] { gameSession().receive = missCheckEnd; });
        const int ends[2] = {appliedCount(1, 470), appliedCount(2, 470)};
        endTurnOn(0);
        EXPECT_EQ(appliedCount(1, 470) - ends[0], c.missOn1 ? 0 : 1);
        EXPECT_EQ(appliedCount(2, 470) - ends[1], c.missOn2 ? 0 : 1);
        net->stopStepping(0);
        for (int k : {1, 2}) net->runAs(k, [] { gameSession().receive = dispatchGameMessage; });
        g_missEnd[1] = g_missEnd[2] = false;
        for (auto& l : g_lines) l.clear();
        // Ticks until both machines have played to their sides of turn 2.
        auto atTurn2 = [this] {
            bool both = true;
            for (int k : {1, 2}) net->runAs(k, [&both, k] { both = both && currentTurn() == 2 && g.currentSide == k; });
            return both;
        };
        for (int i = 0; i < 6 && !atTurn2(); ++i) tick();
        EXPECT_TRUE(atTurn2()) << "both machines came to their sides of turn 2";
        net->runAs(1, [] { EXPECT_EQ(ownPlayer(), 0) << "the next in line is the host"; });
        net->settle();
        net->expectSameDigest({1, 2});
        // The lines of the checks both machines ended after the kill, the
        // first check of turn 2 included.
        EXPECT_FALSE(g_lines[1].empty());
        if (!g_lines[1].empty()) {
            EXPECT_EQ(g_lines[1].back()[0], 2u);
        }
        EXPECT_EQ(g_lines[1], g_lines[2]);
    }
    setStateCheckEndHook(nullptr);
}

TEST_F(TurnLoopMachines, AMachineThatLosesTheSessionPlaysOnAlone) {
    start();
    if (HasFatalFailure()) return;
    endTurnOn(0);
    net->stopStepping(2);
    net->runAs(2, [] {
        plat::TransportNotice lost{};
        lost.type = plat::NoticeType::SessionLost;
        gameSession().xHandleNotice(lost);
        EXPECT_EQ(playerCount(), 1);
        EXPECT_EQ(ownPlayer(), 0);
        EXPECT_EQ(g.Side[0].control, 2);
        EXPECT_EQ(g.Side[1].control, 2);
        // Its turn ends on this machine alone: the other sides play here
        // and the loop comes back to it.
        endTurn(0);
        EXPECT_EQ(currentTurn(), 2);
        EXPECT_EQ(g.currentSide, 2);
    });
    EXPECT_EQ(shown("You are now the host of this game."), 0) << "alone, it is the host of nobody";
}

// The host is killed after its first turn's check; the machine that took
// over is killed too, right after one of its own check lines of the next
// turn (the turn's check, kind 0, or its turn start's, kind 1). The last
// machine, whose side is out of play (its player watches the computer
// sides) and whose end of the turn went to the dead host, loses the session
// and plays on as a game on one machine: the computer sides play and the
// turns go on, its player told once.
TEST_F(TurnLoopMachines, TheMachineLeftAloneBySecondKillPlaysOn) {
    struct Case {
        const char* what;
        int kind;
    } const cases[] = {
        {"killed after its turn's check", 0},
        {"killed after its turn start's check", 1},
    };
    setStateCheckEndHook(noteCheckLine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (HasFatalFailure()) break;
        // Side 2 loses its city in turn 1: it goes out at the turn's end,
        // and from turn 2 on machine 2's player watches the others. The
        // game, a network game, is saved each turn as ALONE_T.
        for (int k = 0; k < kMachines; ++k)
            net->runAs(k, [] {
                g.City[2].owner = 3;
                rebuildMapOwnership();
                gSaveHeader.gameType = kGameNetwork;
                std::memcpy(gSaveHeader.saveName, "ALONE", 6);
                plat::makeDir("NETSAVES");
            });
        for (auto& saved : g_saved) saved.clear();
        // The first kill: the host, after its first turn's check.
        net->leave(0);
        awaitPlayers({1, 2}, 2);
        if (HasFatalFailure()) break;
        for (auto& l : g_lines) l.clear();
        // The new host plays turn 2 up to its check line of that kind: its
        // turn's check once it stands at its side, its turn start's once
        // it has ended turn 2 too.
        auto lineOn1 = [](int turn, int kind) {
            for (const CheckLine& l : g_lines[1])
                if (l[0] == uint64_t(turn) && l[1] == uint64_t(kind)) return true;
            return false;
        };
        endTurnOn(2);
        endTurnOn(1);
        for (int i = 0; i < 8 && !lineOn1(2, 0); ++i) tick();
        ASSERT_TRUE(lineOn1(2, 0)) << "the new host's check of turn 2";
        if (c.kind == 1) {
            endTurnOn(1);
            for (int i = 0; i < 20 && !lineOn1(2, 1); ++i) {
                net->runAs(1, [] { turnLoopTick(); });
                for (int n = 0; n < kTickPumps; ++n) net->step();
            }
            ASSERT_TRUE(lineOn1(2, 1)) << "the new host's check of turn 2's start";
        }
        net->settle();
        // The second kill: machine 2's session is lost.
        net->stopStepping(1);
        presentation.notices.clear();
        int aloneFrom = 0;
        net->runAs(2, [&aloneFrom] {
            plat::TransportNotice lost{};
            lost.type = plat::NoticeType::SessionLost;
            gameSession().xHandleNotice(lost);
            EXPECT_EQ(playerCount(), 1);
            aloneFrom = currentTurn();
            // The game's last turn (the computer sides alone play on to it).
            gTurnOrder.lastTurn = 5;
        });
        // Alone, the turns go on to the game's end.
        auto endOn2 = [this] {
            bool over = false;
            net->runAs(2, [&over] { over = g.gameEndDue != 0; });
            return over;
        };
        for (int i = 0; i < 6 && !endOn2(); ++i) tick();
        EXPECT_TRUE(endOn2()) << "the last machine plays on to the game's last turn";
        net->runAs(2, [] { EXPECT_GE(currentTurn(), 5); });
        // Alone, its turns are saved as the network game's were.
        for (int turn = aloneFrom + 1; turn <= 5; ++turn)
            EXPECT_NE(std::find(g_saved[2].begin(), g_saved[2].end(), turn), g_saved[2].end()) << "turn " << turn;
        const size_t told = std::count_if(presentation.notices.begin(), presentation.notices.end(), [](const auto& n) {
            return n.text == "The connection to the other players is lost; you play on alone.";
        });
        EXPECT_EQ(told, 1u);
    }
    setStateCheckEndHook(nullptr);
}

TEST_F(TurnLoopMachines, ALateJoinerIsTurnedAwayAndItsProgramEndsWithZero) {
    setProgramCommandLine("");
    ASSERT_EQ(initProgram(), 1);  // its string resources; start-up is over
    start(kMachines + 1);
    if (HasFatalFailure()) return;
    net->joinLate(kMachines, [](int) { buildWorld(); });
    if (HasFatalFailure()) return;
    for (int i = 0; i < 20000 && !xShellQuitPending(); ++i) net->step();
    EXPECT_TRUE(xShellQuitPending());
    EXPECT_EQ(xShellExitCode(), 0);
    // Said in the game's notice box.
    EXPECT_STREQ(lastNoticeText(), "The host has removed you from the game");
    net->runAs(0, [] { EXPECT_EQ(playerCount(), kMachines) << "the game goes on without it"; });
}

// Each machine's turn start ends in the wait for the players: every machine
// reports ready (366), the host releases once (367) and the turn's check
// (kind 0) ends with TransferProgress (470) and no repair.
TEST_F(TurnLoopMachines, TheWaitForThePlayersIsReleasedOnceEveryoneIsReady) {
    start();
    if (HasFatalFailure()) return;
    for (int m = 0; m < kMachines; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(appliedCount(m, 366), kMachines);
        EXPECT_EQ(appliedCount(m, 367), 1);
        EXPECT_EQ(appliedCount(m, 469), kMachines);
        EXPECT_EQ(appliedCount(m, 470), 1);
        EXPECT_EQ(appliedCount(m, 471), 0);
    }
    auto ready = net->onEach<bool>([] { return playerReadyForTurn(0) || playerReadyForTurn(1) || playerReadyForTurn(2); });
    for (int m = 0; m < kMachines; ++m) EXPECT_FALSE(ready[size_t(m)]) << "the release clears the marks on " << m;
}

// A side's turn start clears the stack marks (a stack out of points waits,
// a selected stack was visited) on the machine that starts it alone: the
// release of the wait clears them on every machine, so the next-stack search
// each machine runs, and the state digest, find them alike.
TEST_F(TurnLoopMachines, TheReleaseOfTheWaitClearsTheStackMarksOnEveryMachine) {
    start();
    if (HasFatalFailure()) return;
    int army = 0;
    for (int k = 0; k < kMachines; ++k) net->runAs(k, [&army] { army = addArmy(3, 4, 4); });
    // Marks the host's turn start cleared there but not on the clients.
    for (int k : {1, 2})
        net->runAs(k, [army] {
            g.Army[army].setWaiting(true);
            g.Army[army].setVisited(true);
        });
    // The wait of a turn none has been released in yet, every machine at
    // it (a client takes the release at its own wait): the host releases.
    for (int k = 0; k < kMachines; ++k) net->runAs(k, [] { resetTurnWait(); });
    for (int k = 0; k < kMachines; ++k) net->runAs(k, [] { openWaitForPlayersScreen(); });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        net->runAs(k, [k, army] {
            EXPECT_FALSE(g.Army[army].waiting()) << k;
            EXPECT_FALSE(g.Army[army].visited()) << k;
        });
    net->expectAlike();
    net->expectSameDigest();
}

}  // namespace
