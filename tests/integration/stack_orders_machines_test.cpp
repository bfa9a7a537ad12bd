// The stack orders on two engine stacks in one process (a host and a
// client): the client's player regroups its stack (ReorderStack) and orders
// its army types (ArmyTypeOrder); both machines end in one state. The same
// orders for the host's side, sent by the client, change nothing anywhere.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/stack_orders.h"
#include "game/rules/stack_selection.h"
#include "game/rules/state_digest.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/machines_world.h"

namespace {

constexpr int kHostSide = 0;
constexpr int kClientSide = 1;

// Both machines run buildWorld() on a game state of their own, while the two index arrays belong
// to the fixture and are shared. This works because the same calls in the same order give each
// army the same index on both.
class StackOrdersMachines : public testnet::MachinesWorld {
protected:
    void buildWorld() {
        makeMap(16, 12);
        testnet::seatSides(kSidesWithNeutral, {kHostSide, kClientSide});
        for (int i = 0; i < 3; ++i) hostArmy[i] = addArmy(kHostSide, 3, 3, i);
        for (int i = 0; i < 3; ++i) clientArmy[i] = addArmy(kClientSide, 10, 7, i);
        g.currentSide = kClientSide;
        // Both machines start from the same dice state, as the test expects their digests to be
        // equal.
        xSetDiceState({99, false});
    }
    void meet() {
        // The machine number is ignored on purpose: host and client must build identical worlds.
        meetMachines(2, 2026, "Orders", [this](int) { buildWorld(); });
    }
    // Armies 0 and 1 are selected in group 9; army 2 keeps the zeros of the empty list, so it is
    // unselected and in no group.
    static StackPanelList listOf(const int* armies) {
        StackPanelList l{};
        l.count = 3;
        for (int i = 0; i < 3; ++i) l.army[i] = int16_t(armies[i]);
        l.group[0] = l.group[1] = 9;
        l.selected[0] = l.selected[1] = 1;
        return l;
    }
    int hostArmy[3] = {}, clientArmy[3] = {};
};

TEST_F(StackOrdersMachines, HonestOrdersAgreeAndForeignOnesChangeNothing) {
    meet();
    // A fatal assertion in a helper leaves only that helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    const uint64_t before = digestOf(0);
    net->runAs(1, [&] {
        sendReorderStack(listOf(hostArmy));  // the host's side: refused
        int16_t values[15] = {};
        // A value other than zero, so that an accepted order would show in the side's record.
        values[0] = 14;
        sendArmyTypeOrder(kHostSide, values);
    });
    // The orders are only sent inside runAs; settling lets both machines work through them before
    // the digests are taken.
    net->settle();
    EXPECT_EQ(formatStateDigest(digestOf(0)), formatStateDigest(before)) << "nothing changed on the host";
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(before)) << "nor on the client";

    net->runAs(1, [&] {
        sendReorderStack(listOf(clientArmy));
        int16_t values[15] = {};
        // Runs from 14 down to 0, so type 0 ends with 14 on both machines.
        for (int i = 0; i < 15; ++i) values[i] = int16_t(14 - i);
        sendArmyTypeOrder(kClientSide, values);
    });
    net->settle();
    for (int k = 0; k < 2; ++k)
        net->runAs(k, [&, k] {
            EXPECT_EQ(int(g.Army[clientArmy[0]].group), 9) << k;
            EXPECT_EQ(int(g.Army[clientArmy[2]].group), 0) << k;
            EXPECT_EQ(g.Side[kClientSide].armyTypeOrder[0], 14) << k;
            EXPECT_EQ(gStackSelection[kClientSide].count, 2) << k;
        });
    // Without this, two machines that had both ignored the client's orders would also pass the
    // comparison below.
    EXPECT_NE(formatStateDigest(digestOf(0)), formatStateDigest(before));
    EXPECT_EQ(formatStateDigest(digestOf(1)), formatStateDigest(digestOf(0))) << "host and client agree";
}

}  // namespace
