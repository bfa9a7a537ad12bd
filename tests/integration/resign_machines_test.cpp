// Resigning in a network game, on two machines in one process on a lossy
// hub: a client's player resigns its own side through the question, and
// every machine applies the host's Resign (440) alike; only the machine of
// the player who resigned leaves. The question's yes does not end the turn
// itself. A request to resign a side another player plays changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/screens/resign.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/turn_order_record.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/applied_messages.h"
#include "tests/integration/machines_world.h"
#include "tests/support/recording_presenter.h"

namespace {

using testnet::appliedCount;
using testnet::clearApplied;
using testnet::logApplied;

constexpr int kMachines = 2;
constexpr int kHostSide = 0;
constexpr int kClientSide = 1;
constexpr int kComputerSide = 2;
constexpr int kPlayerEndsTurn = 365;

class ResignMachines : public testnet::MachinesWorld {
protected:
    void SetUp() override {
        MachinesWorld::SetUp();
        gNetworkGame = 1;
        clearApplied();
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        MachinesWorld::TearDown();
    }

    // The same world on both machines: sides 0 and 1 human, each played on
    // its own machine, side 2 a computer; a city and two armies each.
    void buildWorld() {
        makeMap(16, 12);
        g.nCity = 0;
        testnet::seatSides(kComputerSide + 1, {kHostSide, kClientSide});
        for (int s = 0; s <= kComputerSide; ++s) {
            addCity(1 + 4 * s, 2, s);
            addArmy(s, 2 + 4 * s, 6);
            addArmy(s, 2 + 4 * s, 7);
        }
        rebuildMapOwnership();
        g.currentSide = kClientSide;
        xSetDiceState({77, false});
    }

    void meet() {
        meetMachines(kMachines, 4040, "Resign", [this](int k) {
            buildWorld();
            shows[k].install();
            gMachine.observer = logApplied;
        });
    }

    static bool called(const testenv::RecordingPresenter& p, const char* name) {
        return std::find(p.calls.begin(), p.calls.end(), name) != p.calls.end();
    }
    static int armiesOf(int side) {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a) n += armyInUse(a) && g.Army[a].owner() == side;
        return n;
    }

    testenv::RecordingPresenter shows[kMachines];
};

TEST_F(ResignMachines, TheClientsYesResignsItsSideAlikeEverywhereAndOnlyItLeaves) {
    meet();
    if (HasFatalFailure()) return;
    int turnBefore = 0;
    runAs(1, [&] {
        turnBefore = currentTurn();
        onResignAnswer(1);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            SCOPED_TRACE(k);
            EXPECT_EQ(g.City[kClientSide].owner, kNeutralSide);
            EXPECT_EQ(g.City[kClientSide].status, 0);
            EXPECT_EQ(armiesOf(kClientSide), 0);
            EXPECT_EQ(armiesOf(kHostSide), 2);
            EXPECT_EQ(g.City[kHostSide].owner, kHostSide);
            // The yes only asked: no machine's turn moved on.
            EXPECT_EQ(g.currentSide, kClientSide);
            EXPECT_EQ(currentTurn(), turnBefore);
            EXPECT_EQ(appliedCount(k, 440), 1);
        });
    EXPECT_EQ(appliedCount(0, kPlayerEndsTurn), 0) << "no end of turn asked";
    net->expectAlike();
    EXPECT_TRUE(called(shows[1], "leaveAndQuit")) << "the client's player resigned";
    EXPECT_FALSE(called(shows[0], "leaveAndQuit")) << "the host plays on";
}

TEST_F(ResignMachines, AResignationOfASideAnotherPlayerPlaysChangesNothing) {
    meet();
    if (HasFatalFailure()) return;
    std::unique_ptr<StateSnapshot> before[kMachines];
    for (int k = 0; k < kMachines; ++k) runAs(k, [&, k] { before[k] = takeStateSnapshot(); });
    // The client asks for the host's side and for the computer's; the host
    // for the client's.
    runAs(1, [] {
        sendRequestResign(kHostSide, 0);
        sendRequestResign(kComputerSide, 0);
    });
    runAs(0, [] { sendRequestResign(kClientSide, 0); });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            EXPECT_EQ(describeStateDifference(*before[k], *takeStateSnapshot()), "") << k;
            EXPECT_EQ(appliedCount(k, 440), 0) << k;
            EXPECT_FALSE(called(shows[k], "leaveAndQuit")) << k;
        });
}

}  // namespace
