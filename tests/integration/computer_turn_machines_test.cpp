// A computer side's turn on three machines of one network game (sides 0, 1
// and 2 human, one on each machine, side 3 the computer's) on a hub that
// loses, repeats and delays datagrams, each machine running the turn as its
// own program would: the host plays, the clients apply its messages before
// ComputerTurnGo, every machine passes both barriers and ends with the
// host's state; a player who leaves at a barrier, or the host leaving while
// the clients wait for it, does not hold the others; a turn that buys a
// production slot, raises a city and vectors armies ends alike, and so does
// one whose attackers move along a city link and take a city. A turn with
// no human side in play checks the machines' state once, after the first
// barrier and before the host plays. Each turn start clears the stack marks
// on every machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/timer.h"
#include "engine/pump.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/computer_turn.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/message_senders.h"
#include "game/rules/game_stop.h"
#include "game/rules/move.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/screens/main_screen.h"
#include "game/state/ai_side.h"
#include "game/state/city_files.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_rules.h"
#include "game/state/map_file.h"
#include "game/state/turn_order_record.h"
#include "game/state/stack_selection_record.h"
#include "tests/game/turn_world.h"
#include "tests/support/recording_presenter.h"
#include "tests/integration/computer_turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

constexpr int kCtMachines = 3;
constexpr int kCtComputerSide = 3;

// What each machine applied: the id and the first word of the payload.
struct CtApplied {
    int id;
    int word;
};
std::vector<CtApplied> g_ctApplied[kCtMachines];
void (*g_ctExtra)() = nullptr;  // more of the world, built on every machine

void ctObserve(int id, int, const uint8_t* payload, int length) {
    const int k = testnet::GameMachines::current ? testnet::GameMachines::current->running() : -1;
    if (k >= 0 && k < kCtMachines) g_ctApplied[k].push_back({id, length >= 2 ? int16_t(tavr::getU16(payload)) : 0});
}

// A presenter whose leave is a real one: the machine leaves the session
// and takes no more steps, as a program that ends.
class LeavingPresenter : public testenv::RecordingPresenter {
public:
    void leaveAndQuit() override {
        RecordingPresenter::leaveAndQuit();
        testnet::GameMachines* net = testnet::GameMachines::current;
        if (net && net->running() >= 0 && net->isLive(net->running())) net->leave(net->running());
    }
};
using StopShows = LeavingPresenter[kCtMachines];

class ComputerTurnMachines : public testnet::ComputerTurnWorld {
protected:
    void SetUp() override {
        ComputerTurnWorld::SetUp();
        for (auto& a : g_ctApplied) a.clear();
    }
    void TearDown() override {
        g_ctExtra = nullptr;
        ComputerTurnWorld::TearDown();
    }

    // Three machines meet, take the host's dice, and come to side 3's turn;
    // `extra` adds to the world each machine builds.
    void start(void (*extra)() = nullptr, const plat::HubFaults& faults = testnet::lossyHub(), uint32_t hubSeed = 4409) {
        g_ctExtra = extra;
        makeMachines(kCtMachines, hubSeed, faults);
        meetAtTurnOf(kCtComputerSide, "Computer turn", [](int k) {
            setLocalSeed(uint16_t(500 + k));
            buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {kComputerControl, 0}});
            addArmy(kCtComputerSide, 10, 5);  // armies 1 and 2
            addArmy(kCtComputerSide, 10, 5);
            addArmy(0, 20, 5);              // army 3
            if (g_ctExtra) g_ctExtra();
            rebuildMapOwnership();
            gMachine.observer = ctObserve;
        });
        if (HasFatalFailure()) return;
        for (auto& a : g_ctApplied) a.clear();
    }
    // No side is a human's on any machine: the turn has no TurnStart, and
    // the host checks the machines' state after the first barrier.
    void noHumanSides() {
        for (int k = 0; k < kCtMachines; ++k)
            net->runAs(k, [] {
                for (int s = 0; s < kCtComputerSide; ++s) g.Side[s].control = 0;
            });
    }

    // Every machine shows through `shows` (its leave a real one), no side
    // is a human's, machine 2 drifts (`drift`), the host forges its own state
    // (`forge`), and every machine plays the turn.
    void playTheTurnToAStop(StopShows& shows, void (*drift)(), const std::function<void()>& forge = nullptr) {
        for (int k = 0; k < kCtMachines; ++k) net->runAs(k, [&shows, k] { shows[k].install(); });
        noHumanSides();
        net->runAs(2, drift);
        if (forge) net->runAs(0, forge);
        ASSERT_TRUE(everyMachinePlaysTheTurn());
    }

    // Every machine had the one repair, stopped, was told and left the
    // session. It takes nothing after its stop: a client the first word
    // that the game stops, the host the client's and the copy it sends on
    // to every machine as its own.
    void expectEveryMachineStopped(StopShows& shows) {
        for (int k = 0; k < kCtMachines; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(count(k, 471), 1) << "one repair";
            EXPECT_EQ(count(k, 475), k == 0 ? 2 : 1) << "the words that the game stops";
            EXPECT_FALSE(net->isLive(k)) << "it left the session";
            net->runAs(k, [&shows, k] {
                EXPECT_TRUE(gameStoppedApart());
                ASSERT_FALSE(shows[k].notices.empty());
                EXPECT_EQ(shows[k].notices.back().text, "The machines of this game no longer agree; the game stops.");
                EXPECT_NE(std::find(shows[k].calls.begin(), shows[k].calls.end(), "leaveAndQuit"), shows[k].calls.end());
                shows[k].uninstall();
            });
        }
    }

    // The host's stack moves step on its move timer, which each machine's
    // window timer drives.
    void stepStacksOnWindowTimers() {
        net->ownWindowTimers();
        for (int k = 0; k < kCtMachines; ++k) net->runAs(k, [] { startSimultaneousMoveTimer(); });
    }

    // Where on machine k the first message `id` (with first word `word`,
    // when given) was applied; -1 when it was not.
    static int at(int k, int id, int word = -32768) {
        const auto& log = g_ctApplied[k];
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].id == id && (word == -32768 || log[i].word == word)) return int(i);
        return -1;
    }
    static int count(int k, int id) {
        return int(std::count_if(g_ctApplied[k].begin(), g_ctApplied[k].end(), [id](const CtApplied& a) { return a.id == id; }));
    }

    // Side 3 holds a city at (10, 5) where its armies 1 and 2 stand; 24 more
    // of its armies, of a strong type, and one of side 0 (army 4) stand on
    // the city's lower-right square: more than a garrison and two stacks.
    static void cityWithCrowd() {
        addCity(10, 5, kCtComputerSide);
        addArmy(0, 11, 6);
        for (int k = 0; k < 24; ++k) {
            const int a = addArmy(kCtComputerSide, 11, 6, 1);
            g.Army[a].setMovesLeft(k % 5);
        }
        g.ArmyType[kCtComputerSide * kArmyTypesPerSide + 1].strength = 6;
        g.ArmyType[kCtComputerSide * kArmyTypesPerSide + 1].hits = 2;
    }

    // The crowd with twelve more of side 3's armies on the square: a
    // clean-up that outlasts the quiet time, not by the lossy hub's luck.
    static void cityWithLargerCrowd() {
        cityWithCrowd();
        for (int k = 0; k < 12; ++k) {
            const int a = addArmy(kCtComputerSide, 11, 6, 1);
            g.Army[a].setMovesLeft(k % 5);
        }
    }

    // Side 3's city (city 3 at (10, 2)) attacks side 2's city (city 2 at
    // (7, 2)) with four slow armies on its square: the attack is checked in
    // both phases (none is within reach); side 3 and side 1 are in the
    // middle state, so the turn asks for war on side 1.
    static void attackAndWar() {
        for (int k = 0; k < 4; ++k) g.Army[addArmy(kCtComputerSide, 10, 2)].setBaseMoves(2);
        AiSideRecord& ai = g.AiSide[kCtComputerSide];
        ai.setUp = 1;
        ai.questCity = kAiNoCity;
        ai.cityTask[3] = 11;
        ai.cityTarget[3] = 2;
        ai.cityTurnsLeft[3] = 9;
        g.Diplomacy[kCtComputerSide].state[1] = g.Diplomacy[1].state[kCtComputerSide] = 1;
        g.Diplomacy[kCtComputerSide].proposal[1] = g.Diplomacy[1].proposal[kCtComputerSide] = 1;
    }

    // attackAndWar with armies that reach, on land that costs 2 a square:
    // side 3's four armies at city 3 have their full moves and a stronger
    // type, side 2's city 2 three squares off holds one weak defender, and
    // side 2 keeps a second city far away (so it stays in the game once
    // city 2 falls).
    static void attackThatReaches() {
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        attackAndWar();
        for (int a = 1; a < g.nArmy; ++a)
            if (armyInUse(a) && g.Army[a].owner() == kCtComputerSide && g.Army[a].x == 10) g.Army[a].setBaseMoves(12);
        g.ArmyType[kCtComputerSide * kArmyTypesPerSide].strength = 6;
        g.ArmyType[kCtComputerSide * kArmyTypesPerSide].hits = 2;
        g.ArmyType[2 * kArmyTypesPerSide].strength = 1;
        g.ArmyType[2 * kArmyTypesPerSide].hits = 1;
        const int defender = addArmy(2, 7, 2);
        g.Army[defender].setStrength(1);
        g.Army[defender].setHits(1);
        addCity(25, 8, 2);
    }

    // Side 3's realm grows: its city 3 (level 1, held ten turns) with a slot
    // and three armies at home, a second city without a slot bound for the
    // neutral cities, gold for a purchase and a raise.
    static void growingRealm() {
        g.nArmyType[kCtComputerSide] = 2;
        for (int k = 0; k < 2; ++k) {
            ArmyTypeRecord& t = g.ArmyType[kCtComputerSide * kArmyTypesPerSide + k];
            t.strength = uint8_t(3 + 2 * k), t.hits = 2, t.moves = 12, t.buildTime = uint8_t(2 + k), t.view = 2;
            t.price = int16_t(100 + 100 * k);
            std::snprintf(t.shortName, sizeof t.shortName, "T%d", k);
        }
        gGameRules.BuildLevel2 = 400;
        gGameRules.BuildLevel3 = 600;
        const int home = 3, bound = addCity(20, 8, kCtComputerSide);
        addProductionName(home, kCtComputerSide, "T0", 0);
        for (int k = 0; k < 3; ++k) addArmy(kCtComputerSide, 10, 2);
        g.Side[kCtComputerSide].gold = 5000;
        AiSideRecord& ai = g.AiSide[kCtComputerSide];
        ai.setUp = 1;
        ai.searchArmyType = kAiNoSearchType;
        ai.questCity = kAiNoCity;
        ai.cityTask[home] = 5;
        ai.cityTask[bound] = 3;
        ai.cityAge[home] = ai.cityAge[bound] = 10;
    }
};

TEST_F(ComputerTurnMachines, ClientsApplyTheHostsTurnBeforeGoAndEveryMachineEndsAlike) {
    start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(k, 426), kCtMachines) << "every player arrived at the first barrier";
        EXPECT_EQ(count(k, 427), kCtMachines) << "and at the second";
        EXPECT_EQ(count(k, 424), 1) << "one ComputerTurnGo, the host's";
        EXPECT_EQ(count(k, 474), 0) << "a turn with human sides in play checks at its turn start";
        EXPECT_EQ(count(k, 454), 2) << "the host's progress, from 0 to 99, played once";
        const int go = at(k, 424);
        EXPECT_LT(at(k, 454, 0), go);
        EXPECT_LT(at(k, 454, 99), go) << "the host's messages come before Go";
        EXPECT_LT(at(k, 426), at(k, 454, 0)) << "nobody plays before every machine has begun";
        net->runAs(k, [] {
            const ComputerTurnState& st = computerTurnState();
            EXPECT_EQ(st.turnWait, 0);
            EXPECT_EQ(st.sync1, 1) << "the barriers close again for the next turn";
            EXPECT_EQ(st.sync2, 1);
            EXPECT_EQ(st.progressPercent, 99);
        });
    }
    expectEveryMachineAlike();
}

// The marks a side's last moves left on every machine (a stack out of
// points waits, a selected stack was visited) are cleared by the next
// side's turn start on every machine, not on the host alone: the next-stack
// search every machine runs reads them, and the state digest sees them.
TEST_F(ComputerTurnMachines, TheTurnStartClearsTheStackMarksOnEveryMachine) {
    start();
    if (HasFatalFailure()) return;
    for (int k = 0; k < kCtMachines; ++k)
        net->runAs(k, [] {
            g.Army[3].setWaiting(true);
            g.Army[3].setVisited(true);
            g.Army[1].setWaiting(true);
        });
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k)
        net->runAs(k, [k] {
            EXPECT_FALSE(g.Army[3].waiting()) << k;
            EXPECT_FALSE(g.Army[3].visited()) << k;
        });
    expectEveryMachineAlike();
}

TEST_F(ComputerTurnMachines, ATurnWithoutAHumanSideChecksTheStateOnceBeforeTheHostPlays) {
    start();
    if (HasFatalFailure()) return;
    // Nobody plays a human side.
    noHumanSides();
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(k, 474), 1) << "the host asked once";
        EXPECT_EQ(count(k, 469), kCtMachines) << "every machine reported";
        EXPECT_EQ(count(k, 470), 1) << "the check ended alike";
        EXPECT_GT(at(k, 474), at(k, 426)) << "after the first barrier";
        EXPECT_LT(at(k, 470), at(k, 454, 0)) << "and over before the host plays";
    }
    expectEveryMachineAlike();
    // The turn's next computer side does not ask again.
    for (auto& a : g_ctApplied) a.clear();
    for (int k = 0; k < kCtMachines; ++k) net->runAs(k, [] { g.currentSide = gTurnOrder.currentSide = 2; });
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) EXPECT_EQ(count(k, 474), 0) << k;
    expectEveryMachineAlike();
}

// A client's state drifts, unseen (a side's gold one higher there alone):
// the turn's check, over a hub that loses a fifth of the datagrams, names
// that machine alone, sends it the host's tables, and every machine ends the
// turn in one state with one digest.
//
// The host's sending runs inside its handler of the last report, inside its
// wait for the check's end: its time passes while the clients go on reading,
// acknowledging and keeping the session alive, so nobody is put out.
TEST_F(ComputerTurnMachines, AForcedDivergenceOnALossyHubIsRepairedAndEveryDigestAgrees) {
    start();
    if (HasFatalFailure()) return;
    noHumanSides();
    net->runAs(2, [] { g.Side[0].gold += 1; });
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(k, 471), 1) << "one repair";
        EXPECT_EQ(count(k, 472), 1);
        EXPECT_EQ(count(k, 470), 0) << "the repair's end is the check's";
        EXPECT_GE(count(k, 473), 9) << "every table went out, an empty one as one piece";
        EXPECT_EQ(count(k, 473), count(0, 473)) << "each piece once on every machine";
        EXPECT_LT(at(k, 472), at(k, 454, 0)) << "repaired before the host plays";
        EXPECT_EQ((*net)[k].service->playerCount(), kCtMachines) << "nobody was put out while the host sent";
        net->runAs(k, [k] {
            int targets[kSides] = {};
            EXPECT_EQ(transferTargets(targets, kSides), 0) << "the repair has ended";
            EXPECT_EQ(lastTransferApplied(), k == 2) << "only the drifted machine took the tables";
        });
    }
    expectEveryMachineAlike();
}

// A client's map drifts on a city's square, where the tables agree (a
// city's state marked there alone, or what a side explored there): one
// repair brings its squares in line with the host's, and the next turn's
// check passes on every machine, with no repair.
TEST_F(ComputerTurnMachines, AMapMarkApartIsRepairedOnceAndTheNextCheckPasses) {
    struct Case {
        const char* what;
        void (*drift)();
    };
    const Case cases[] = {
        {"a city's state on its square",
         [] {
             MapCell* c = mapCellAt(g.City[0].x + 1, g.City[0].y + 1);
             c->setCityStatus((c->cityStatus() + 1) & 3);
         }},
        {"what a side explored on a city's square",
         [] { mapCellAt(g.City[1].x, g.City[1].y)->explored ^= 0x40; }},
        {"what a side explored far from any city", [] { mapCellAt(25, 9)->explored ^= 0x02; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (HasFatalFailure()) return;
        noHumanSides();
        net->runAs(2, c.drift);
        ASSERT_TRUE(everyMachinePlaysTheTurn());
        for (int k = 0; k < kCtMachines; ++k) {
            EXPECT_EQ(count(k, 471), 1) << k << ": one repair";
            net->runAs(k, [k] {
                EXPECT_EQ(lastTransferApplied(), k == 2) << k;
                EXPECT_FALSE(stateApartAfterRepair()) << k << ": the repaired state is the host's";
            });
        }
        expectEveryMachineAlike();
        // The next turn's check finds nothing to repair.
        for (auto& a : g_ctApplied) a.clear();
        for (int k = 0; k < kCtMachines; ++k) net->runAs(k, [] { setCurrentTurn(currentTurn() + 1); });
        ASSERT_TRUE(everyMachinePlaysTheTurn());
        for (int k = 0; k < kCtMachines; ++k) {
            EXPECT_EQ(count(k, 474), 1) << k << ": the next check came";
            EXPECT_EQ(count(k, 470), 1) << k << ": and ended";
            EXPECT_EQ(count(k, 471), 0) << k << ": with no repair";
        }
        expectEveryMachineAlike();
        TearDown();
        SetUp();
    }
}

// A client's state drifts where no repair reaches (the ground of a square
// no city, ruin or site stands on): the repaired machine still differs from
// the host, says so to every machine (the host sends its word on too), and
// the game stops on all three, each player told, each machine leaving the
// session; nobody plays on apart. On a hub that loses a fifth of the
// datagrams a machine leaves only once the others have acknowledged its
// stop (its first copy may be lost, and a machine that has left sends it
// again to nobody): every machine stops, over several patterns of loss.
TEST_F(ComputerTurnMachines, AStateNoRepairCanMendStopsTheGameOnEveryMachine) {
    for (const uint32_t hubSeed : {4409u, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(hubSeed);
        start(nullptr, testnet::lossyHub(), hubSeed);
        if (HasFatalFailure()) return;
        StopShows shows;
        playTheTurnToAStop(shows, [] {
            MapCell* c = mapCellAt(25, 9);
            c->setTerrain((c->terrain() + 1) % 5);
        });
        if (HasFatalFailure()) return;
        expectEveryMachineStopped(shows);
        TearDown();
        SetUp();
    }
}

// A hostile host forges where the turn stands in its own state, so that the
// digest its repair sends agrees with the forged values: this turn's order
// empty or its own side alone, a side of the computer among the humans (the
// computer's sides would play here in another order than on the host), or
// the next turn's order reversed. Taken, each would leave a repaired machine
// waiting for sides the host does not play. Both clients now differ from
// the host and are named; each refuses the repair and stops the game, every
// machine told, each leaving the game.
TEST_F(ComputerTurnMachines, AHostsPlaceInTheTurnNoGameCanHaveStopsTheGameOnEveryMachine) {
    auto thisOrder = [](std::initializer_list<int16_t> sides) {
        std::fill(std::begin(gTurnOrder.order), std::end(gTurnOrder.order), int16_t(-1));
        std::copy(sides.begin(), sides.end(), gTurnOrder.order);
        gTurnOrder.count = int16_t(sides.size());
    };
    struct Case {
        const char* what;
        std::function<void()> forge;
    };
    const Case cases[] = {
        {"this turn's order empty", [&] { thisOrder({}); }},
        {"this turn's order the host's side alone", [&] { thisOrder({0}); }},
        {"this turn's order with the computer's last two sides swapped", [&] { thisOrder({0, 1, 3, 2}); }},
        {"the next turn's order reversed",
         [] {
             const int16_t reversed[8] = {3, 2, 1, 0, -1, -1, -1, -1};
             std::copy(reversed, reversed + 8, gTurnOrder.nextOrder);
             gTurnOrder.nextCount = 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (HasFatalFailure()) return;
        StopShows shows;
        playTheTurnToAStop(shows, [] { g.Side[0].gold += 1; }, c.forge);
        if (HasFatalFailure()) return;
        for (int k = 0; k < kCtMachines; ++k) net->runAs(k, [k] { EXPECT_FALSE(lastTransferApplied()) << k << ": refused"; });
        expectEveryMachineStopped(shows);
        TearDown();
        SetUp();
    }
}

TEST_F(ComputerTurnMachines, APlayerLeavingAtTheFirstBarrierFreesTheOthers) {
    start();
    if (HasFatalFailure()) return;
    // Player 2 never comes to the turn: it leaves while 0 and 1 wait for it.
    const bool ended = net->together({0, 1}, [](int) { driveComputerTurn(); }, [this](int round) {
        if (round == 200) net->leave(2);
    });
    EXPECT_TRUE(ended);
    net->settle();
    for (int k : {0, 1}) {
        EXPECT_EQ(count(k, 424), 1) << k;
        EXPECT_EQ(count(k, 427), 2) << k;
        net->runAs(k, [] { EXPECT_EQ(playerCount(), 2); });
    }
    EXPECT_EQ(count(1, 426), 2) << "the leaver never arrived";
    net->expectSameDigest({0, 1});
}

TEST_F(ComputerTurnMachines, TheHostLeavingWhileTheClientsWaitForGoFreesThem) {
    start();
    if (HasFatalFailure()) return;
    // The host passes the first barrier and goes: the clients, waiting for
    // its ComputerTurnGo, go on and meet at the second barrier alone.
    bool hostThrough = false;
    const bool ended = net->together(
        {0, 1, 2},
        [&hostThrough](int k) {
            if (k != 0) {
                driveComputerTurn();
                return;
            }
            sendComputerTurnSync1();
            while (computerTurnState().sync1 && !xQuitPending()) testnet::GameMachines::stepCurrent();
            hostThrough = true;
        },
        [this, &hostThrough](int) {
            // Once everything it relayed has arrived: the clients wait for Go.
            if (hostThrough && net->isLive(0) && net->quiet()) net->leave(0);
        });
    EXPECT_TRUE(ended);
    net->settle();
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(k, 424), 0) << "no Go came";
        EXPECT_EQ(count(k, 427), 2) << "the two left met at the second barrier";
        net->runAs(k, [] {
            EXPECT_EQ(playerCount(), 2);
            EXPECT_EQ(computerTurnState().turnWait, 0);
        });
    }
    net->expectSameDigest({1, 2});
}

TEST_F(ComputerTurnMachines, AComputerStateNamingAnotherSidesArmyChangesNothing) {
    start();
    if (HasFatalFailure()) return;
    auto record = [](int first, int second) {
        StackSelection s{};
        s.leader = s.army[0] = int16_t(first);
        s.army[1] = int16_t(second);
        s.count = 2;
        std::vector<uint8_t> bytes(44);
        std::memcpy(bytes.data(), &s, bytes.size());
        return bytes;
    };
    const auto foreign = record(1, 3);
    net->runAs(0, [&] { sendComputerState(static_cast<const void*>(foreign.data())); });
    net->settle();
    for (int k : {1, 2}) net->runAs(k, [k] { EXPECT_EQ(gStackSelection[kCtComputerSide].count, 0) << k; });
    // The host's computer side selects its stack: the selection is mirrored.
    net->runAs(0, [] {
        computerTurnState().aiSide = kCtComputerSide;
        const int16_t armies[8] = {1, 2};
        selectAiStack(armies);
    });
    net->settle();
    for (int k : {0, 1, 2})
        net->runAs(k, [k] {
            EXPECT_EQ(gStackSelection[kCtComputerSide].count, 2) << k;
            EXPECT_EQ(gStackSelection[0].count, 0) << k;
        });
    expectEveryMachineAlike();
}

TEST_F(ComputerTurnMachines, TheCityCleanUpEndsAlikeAndOnlyTheHostKills) {
    start(cityWithCrowd);
    if (HasFatalFailure()) return;
    // A client's KillArmy is dropped: it could delete any army.
    net->runAs(1, [] { sendKillArmy(5, 0); });
    net->settle();
    for (int k = 0; k < kCtMachines; ++k) net->runAs(k, [] { EXPECT_TRUE(armyInUse(5)); });

    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(k, 450), 1) << "the host's KillArmy, applied everywhere";
        net->runAs(k, [] {
            EXPECT_FALSE(armyInUse(4)) << "side 0's army in the city is gone";
            int onTop = 0, away = 0;
            for (int a = 1; a < g.nArmy; ++a) {
                const ArmyRecord& r = g.Army[a];
                if (!r.inUse() || r.owner() != kCtComputerSide) continue;
                onTop += r.x == 10 && r.y == 5;
                away += r.x < 0;
            }
            EXPECT_EQ(onTop, 8) << "a full stack on the city's square";
            EXPECT_GT(away, 0) << "strong armies left over are vectored";
        });
    }
    expectEveryMachineAlike();
}

// The host's clean-up of a crowded city mirrors one change at a time, each
// with its wait: its turn outlasts the time after which a silent player is
// dropped. The clients wait for Go all along; every one of them stays.
TEST_F(ComputerTurnMachines, AHostLongerAtItsTurnThanTheQuietTimeKeepsEveryClient) {
    start(cityWithLargerCrowd);
    if (HasFatalFailure()) return;
    uint32_t hostTurnMs = 0;
    ASSERT_TRUE(net->together({0, 1, 2}, [&hostTurnMs](int k) {
        const uint32_t from = xGetMs();
        driveComputerTurn();
        if (k == 0) hostTurnMs = xGetMs() - from;
    }));
    net->settle();
    ASSERT_GT(hostTurnMs, (*net)[0].service->timeoutMs()) << "the turn is long enough to show it";
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ((*net)[k].service->playerCount(), kCtMachines) << "nobody was dropped as quiet";
        EXPECT_EQ(count(k, 424), 1) << "the host's Go came";
        EXPECT_EQ(count(k, 427), kCtMachines) << "every player met at the second barrier";
        net->runAs(k, [] { EXPECT_EQ(playerCount(), kCtMachines); });
    }
    net->expectSameDigest();
}

TEST_F(ComputerTurnMachines, ATurnThatAsksForWarAndChecksItsAttackEndsAlike) {
    start(attackAndWar);
    if (HasFatalFailure()) return;
    static std::vector<std::string> trace;
    trace.clear();
    net->runAs(0, [] { gAiDebugLines = &trace; });
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(at(k, 405, kCtComputerSide) >= 0, true) << "side 3 asked for war";
        net->runAs(k, [] {
            EXPECT_EQ(g.Diplomacy[kCtComputerSide].proposal[1], 2);
        });
    }
    gAiDebugLines = nullptr;
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const std::string& l) { return l.rfind("Phase 0 Checking 3 City City3 for attack Target City2", 0) == 0; }))
        << "the host checked the attack on side 2's city";
    expectEveryMachineAlike();
}

TEST_F(ComputerTurnMachines, ATurnThatBuysRaisesAndVectorsEndsAlike) {
    start(growingRealm);
    if (HasFatalFailure()) return;
    stepStacksOnWindowTimers();
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count(k, 368), 3) << "a slot for the city without one, then the stronger type for both";
        EXPECT_EQ(count(k, 456), 1) << "the host's answer to the raise";
        net->runAs(k, [] {
            EXPECT_EQ(g.City[3].status, 3) << "level 1 straight to 3";
            EXPECT_EQ(g.City[4].listLength, 2);
            EXPECT_NE(g.City[4].countdown, 0) << "and builds it";
            int away = 0;
            for (int a = 1; a < g.nArmy; ++a)
                away += armyInUse(a) && g.Army[a].owner() == kCtComputerSide && g.Army[a].x < 0 &&
                        g.Army[a].transitCity == 4;
            EXPECT_GE(away, 1) << "vectored to the neutral-bound city";
        });
    }
    expectEveryMachineAlike();
}

// Side 3, at war with side 2, sends its attackers from city 3 along the
// link to side 2's city 2: they move, fight its defender with the shared
// dice and take the city, while the turn asks for war on side 1.
TEST_F(ComputerTurnMachines, ATurnThatAsksForWarAndTakesACityEndsAlike) {
    start(attackThatReaches);
    if (HasFatalFailure()) return;
    stepStacksOnWindowTimers();
    ASSERT_TRUE(everyMachinePlaysTheTurn());
    for (int k = 0; k < kCtMachines; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(at(k, 405, kCtComputerSide), 0) << "side 3 asked for war";
        EXPECT_EQ((*net)[k].service->playerCount(), kCtMachines) << "nobody was dropped as quiet";
        net->runAs(k, [] {
            EXPECT_EQ(g.Diplomacy[kCtComputerSide].proposal[1], 2);
            EXPECT_EQ(g.City[2].owner, kCtComputerSide) << "side 2's city was taken";
            int home = 0, inTarget = 0;
            for (int a = 1; a < g.nArmy; ++a) {
                const ArmyRecord& r = g.Army[a];
                if (!r.inUse()) continue;
                if (r.owner() == 2) {
                    EXPECT_FALSE(r.x >= 7 && r.x <= 8 && r.y >= 2 && r.y <= 3) << "its defender fell";
                }
                if (r.owner() != kCtComputerSide) continue;
                home += r.x >= 10 && r.x <= 11 && r.y >= 2 && r.y <= 3;
                inTarget += r.x >= 7 && r.x <= 8 && r.y >= 2 && r.y <= 3;
            }
            EXPECT_GT(inTarget, 0) << "the attackers stand in the city they took";
            EXPECT_LT(home, 4) << "they left their own city";
        });
    }
    expectEveryMachineAlike();
}

}  // namespace
