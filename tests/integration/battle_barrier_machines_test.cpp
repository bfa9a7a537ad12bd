// The barriers around a computer side's battles (BattleStartSync 429,
// BattleEndSync 430) on three machines of one network game, on a hub that
// loses, repeats and delays datagrams, each machine running the computer
// side's turn as its own program would: the host plays two battles (a
// message of its own announces each; every machine fights it inside that
// message's handler, as it does a battle step of the host's move), the
// clients wait for ComputerTurnGo. Whatever the host's death leaves behind
// (a host killed at a barrier, before or after its own arrival; a battle
// the host's move brought to one client only; a client that had not yet
// read the arrivals at the barrier before) the two machines left end the
// turn, and no machine ever passes a barrier before every machine still in
// the game that fights the battle has arrived at that same barrier: a
// client late at one battle's end that meets the next battle in its wait
// waits there for the next battle's arrivals, not the last's.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/pump.h"
#include "game/ai/computer_turn.h"
#include "game/rules/battle_finish.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/state/computer_turn_state.h"
#include "game/state/machine_context.h"
#include "tests/integration/computer_turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;

constexpr int kBbMachines = 3;
constexpr int kBbComputerSide = 3;
constexpr int kBbBattles = 2;
// The host's announcement of a battle: a message only the host sends,
// taken over by these tests.
constexpr int kBbAnnounce = 454;

// One barrier of the turn: the battle (0, 1) and the kind (0 start, 1 end).
struct BarrierPoint {
    int battle = -1, which = -1;
    bool operator==(const BarrierPoint& o) const { return battle == o.battle && which == o.which; }
};

// What happens in a run.
struct BarrierPlan {
    const char* name = "";
    const char* what = "";
    BarrierPoint hostDiesAt;        // the host is killed as it comes there (none: it lives)
    bool hostArrivesFirst = false;  // its arrival there goes out before it dies
    int missedBy = -1;              // a client the host's last announcement never reached
    int held = -1;                  // a client that stops reading the network for a while...
    BarrierPoint heldFrom;          // ...once it has arrived here...
    BarrierPoint heldUntilHostAt;   // ...until the host arrives here (none: until the host is dead)
};

void PrintTo(const BarrierPlan& plan, std::ostream* os) { *os << plan.what; }

// Each machine's arrivals at barriers and passes of them, in the order
// they happened across the machines.
struct BarrierEvent {
    int machine;
    BarrierPoint at;
    bool passed;
};

BarrierPlan gPlan;
std::vector<BarrierEvent> gEvents;
int gHostDiedAt = -1;  // the index in gEvents where the host died
bool gClientDone[kBbMachines] = {};
int gHeldRounds = 0;
int32_t gHostSentBeforeHold = 0;  // the host's last sequence when the held client arrived where it is held

int runningMachine() { return testnet::GameMachines::current->running(); }

bool arrived(int machine, BarrierPoint at) {
    for (const BarrierEvent& e : gEvents)
        if (e.machine == machine && e.at == at && !e.passed) return true;
    return false;
}

bool hostDead() { return gHostDiedAt >= 0; }

// The killed host's program runs no more: its thread only waits for the
// test to end.
void parkDeadHost() {
    while (!(gClientDone[1] && gClientDone[2]) && !xQuitPending()) testnet::GameMachines::stepCurrent();
}

// A dead host sends nothing again, so the plan (`missedBy`, `held`), not the
// hub's draws, says what the host's last messages reach. When the host is to
// die: nothing is lost (copies and delays are still drawn) from the held
// client's arrival where it is held until the host's death, nor the host's
// own arrival as it dies; the held client is held only once it has what the
// host had sent by its arrival there; and the host dies only once the held
// client is held and every other client has everything the host sent.
void sendWhole(bool whole) {
    plat::HubFaults faults = testnet::lossyHub();
    if (whole) faults.dropPercent = faults.corruptPercent = 0;
    testnet::GameMachines::current->hub().setFaults(faults);
}

// The host's sequence that machine k has all messages up to.
int32_t hostSentTo(int k) { return (*testnet::GameMachines::current)[k].link.nextExpected[0]; }
int32_t hostSent() { return (*testnet::GameMachines::current)[0].link.lastSent; }

bool readyForTheHostsDeath() {
    if (gPlan.held >= 0 && gHeldRounds == 0) return false;
    for (int k = 1; k < kBbMachines; ++k)
        if (k != gPlan.held && hostSentTo(k) < hostSent()) return false;
    return true;
}

void sendArrival(int which) {
    if (which == 0) sendBattleStartSync();
    else sendBattleEndSync();
}

// The battle the host announced, fought on this machine: its two barriers.
void fightAnnouncedBattle(const GameMessage& m) {
    const int k = runningMachine();
    const int battle = int16_t(tavr::getU16(m.payload));
    if (k == gPlan.missedBy && battle == gPlan.hostDiesAt.battle) return;
    for (int which : {0, 1}) {
        const BarrierPoint here{battle, which};
        if (k == 0 && here == gPlan.hostDiesAt) {
            while (!readyForTheHostsDeath() && !xQuitPending()) testnet::GameMachines::stepCurrent();
            sendWhole(true);
            if (gPlan.hostArrivesFirst) sendArrival(which);
            sendWhole(false);
            gHostDiedAt = int(gEvents.size());
            testnet::GameMachines::current->stopStepping(0);
            parkDeadHost();
            return;
        }
        gEvents.push_back({k, here, false});
        if (k == gPlan.held && here == gPlan.heldFrom && gPlan.hostDiesAt.battle >= 0) {
            gHostSentBeforeHold = hostSent();
            sendWhole(true);
        }
        waitAtBattleBarrier(which);
        gEvents.push_back({k, here, true});
    }
}

// The host's side of the computer turn, as driveComputerTurn plays it, with
// the computer player's moves in place of two announced battles.
void hostPlaysTheTurn() {
    ComputerTurnState& cs = computerTurnState();
    resetBattleBarriers();
    sendComputerTurnSync1();
    while (cs.sync1 && !xQuitPending()) testnet::GameMachines::stepCurrent();
    cs.sync1 = 1;
    for (int b = 0; b < kBbBattles && !hostDead(); ++b) {
        uint8_t payload[6] = {};
        tavr::putU16(payload, uint16_t(b));
        gameNetSend(int16_t(kBbAnnounce), payload, sizeof payload);
    }
    if (hostDead()) return;
    sendComputerTurnGo();
    sendComputerTurnSync2();
    while (cs.sync2 && !xQuitPending()) testnet::GameMachines::stepCurrent();
    cs.sync2 = 1;
}

// The held client reads nothing from its arrival at `heldFrom` until the
// host is at `heldUntilHostAt` (or dead), at most 3 s.
bool holding(int k) {
    if (k != gPlan.held || !arrived(k, gPlan.heldFrom) || gHeldRounds >= 600) return false;
    const bool released = gPlan.heldUntilHostAt.battle >= 0 ? arrived(0, gPlan.heldUntilHostAt) : hostDead();
    if (released) return false;
    if (gHeldRounds == 0 && gPlan.hostDiesAt.battle >= 0 && hostSentTo(k) < gHostSentBeforeHold) return false;
    ++gHeldRounds;
    return true;
}

class BattleBarrierMachines : public testnet::ComputerTurnWorld {
protected:
    void SetUp() override {
        ComputerTurnWorld::SetUp();
        gEvents.clear();
        gHostDiedAt = -1;
        gHeldRounds = 0;
        gHostSentBeforeHold = 0;
        for (bool& done : gClientDone) done = false;
    }

    // Three machines at the computer side's turn; each plays it until its
    // turn is over (the host until it dies); false when a wait did not end.
    bool playTheTurn(const BarrierPlan& plan) {
        gPlan = plan;
        makeMachines(kBbMachines, 6301);
        meetAtTurnOf(kBbComputerSide, "Battle barriers", [](int) {
            buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {kComputerControl, 0}});
            rebuildMapOwnership();
        });
        if (HasFatalFailure()) return false;
        setMessageHandler(kBbAnnounce, fightAnnouncedBattle);
        net->poll = [](int k) {
            if (!holding(k)) gameSession().xPoll();
        };
        return net->together(
            {0, 1, 2},
            [](int k) {
                if (k == 0) {
                    hostPlaysTheTurn();
                    return;
                }
                driveComputerTurn();
                gClientDone[k] = !xQuitPending();
            },
            nullptr, 20000);
    }

    // No pass of a barrier before every other machine that fights the
    // battle arrived at it (the host only while it lives); every arrival of
    // a machine that ends its turn is passed.
    void expectEveryPassAfterEveryArrival() {
        for (size_t i = 0; i < gEvents.size(); ++i) {
            const BarrierEvent& p = gEvents[i];
            if (!p.passed) continue;
            for (int j = 0; j < kBbMachines; ++j) {
                if (j == p.machine) continue;
                if (j == 0 && hostDead() && gHostDiedAt <= int(i)) continue;
                if (j == gPlan.missedBy && p.at.battle == gPlan.hostDiesAt.battle) continue;
                bool before = false;
                for (size_t e = 0; e < i; ++e)
                    before = before || (gEvents[e].machine == j && gEvents[e].at == p.at && !gEvents[e].passed);
                EXPECT_TRUE(before) << "machine " << p.machine << " passed battle " << p.at.battle << "'s barrier "
                                    << p.at.which << " before machine " << j << " arrived there";
            }
        }
        for (const BarrierEvent& a : gEvents) {
            if (a.passed || (a.machine == 0 && hostDead())) continue;
            int passes = 0;
            for (const BarrierEvent& p : gEvents) passes += p.passed && p.machine == a.machine && p.at == a.at;
            EXPECT_EQ(passes, 1) << "machine " << a.machine << " at battle " << a.at.battle << "'s barrier "
                                 << a.at.which;
        }
    }
};

// name, what; the host dies at, its arrival first; missed by; held, from, until the host is at
// clang-format off
const BarrierPlan kPlans[] = {
    {"HostKilledAtAStartBarrier", "the host killed at a battle's start barrier, its arrival out",
     {0, 0}, true, -1, -1, {}, {}},
    {"HostKilledComingToAStartBarrier", "the host killed as it came to a battle's start barrier",
     {0, 0}, false, -1, -1, {}, {}},
    {"HostKilledAtTheLastEndBarrier", "the host killed at the last battle's end barrier",
     {1, 1}, true, -1, -1, {}, {}},
    {"LastBattleReachedTheNewHostAlone", "the host's last battle reached the client that takes over alone",
     {1, 0}, true, 2, -1, {}, {}},
    {"LastBattleNeverReachedTheNewHost", "the host's last battle never reached the client that takes over",
     {1, 0}, true, 1, -1, {}, {}},
    {"AClientStillAtTheLastBarrierWhenTheHostDies",
     "a client still at the first battle's end when the host, killed at the next, had left it",
     {1, 0}, true, -1, 2, {0, 1}, {}},
    {"TheNextHostStillAtTheLastBarrierWhenTheHostDies",
     "the client that takes over still at the first battle's end when the host, killed at the next, had left it",
     {1, 0}, true, -1, 1, {0, 1}, {}},
    {"ALateClientMeetsTheNextBattleInItsWait",
     "nobody leaves; a client late at the first battle's end meets the next there",
     {}, false, -1, 1, {0, 1}, {1, 0}},
};
// clang-format on

class BattleBarrierCases : public BattleBarrierMachines, public ::testing::WithParamInterface<BarrierPlan> {};

TEST_P(BattleBarrierCases, EveryMachineLeftPassesEachBarrierOnceEveryOtherHasArrived) {
    const BarrierPlan& plan = GetParam();
    SCOPED_TRACE(plan.what);
    const bool ended = playTheTurn(plan);
    if (HasFatalFailure()) return;
    const bool kill = plan.hostDiesAt.battle >= 0;
    EXPECT_TRUE(ended) << "a wait did not end";
    EXPECT_TRUE(gClientDone[1] && gClientDone[2]) << "a client's turn did not end";
    EXPECT_EQ(hostDead(), kill);
    if (plan.held >= 0) {
        EXPECT_GT(gHeldRounds, 0) << "the held client was never held";
    }
    expectEveryPassAfterEveryArrival();
    for (int k : {1, 2})
        net->runAs(k, [&] {
            EXPECT_EQ(playerCount(), kill ? 2 : 3) << k;
            EXPECT_EQ(computerTurnState().turnWait, 0) << k;
        });
    if (kill) net->expectSameDigest({1, 2});
    else net->expectSameDigest();
}

INSTANTIATE_TEST_SUITE_P(Interleavings, BattleBarrierCases, ::testing::ValuesIn(kPlans),
                         [](const ::testing::TestParamInfo<BarrierPlan>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
