// A scripted move on two in-process machines: the host's requests and its
// move timer's StackMove messages reach the client in the host's order, and
// both machines end with the same state digest.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/state_digest.h"
#include "tests/game/world_fixture.h"

namespace {

struct Sent {
    MsgRecord record;
    int length;
};
std::vector<Sent> gSent;

void noteSent(int id, int sender, const uint8_t* payload, int length) {
    Sent s{};
    s.record.id = int16_t(id);
    s.record.sender = int16_t(sender);
    std::memcpy(s.record.payload, payload, size_t(length));
    s.length = length;
    gSent.push_back(s);
}

class MoveMachines : public testenv::World {
protected:
    void TearDown() override {
        gSent.clear();
        resetMachineContext();
        gameSession().xStartSolo();
        World::TearDown();
    }

    // The same world on each machine: sides 0 and 1 each with a stack headed
    // across a map of land and a lake, side 2 at peace with side 0 in the way.
    static void buildWorld(int own) {
        gameSession().xStartSolo();
        gameSession().playerCount = 2;
        gameSession().ownIndex = int16_t(own);
        gameSession().receive = dispatchGameMessage;
        registerMessageHandlers();
        gTerrainTable.typeCount = 2;
        gTerrainTable.type[testenv::kLand].moveValue = 2;
        gTerrainTable.type[testenv::kWater].moveClass = 1;
        gTerrainTable.type[testenv::kWater].moveValue = 2;
        makeMap(12, 8);
        paint(4, 2, 6, 5, testenv::kWater);
        for (int s = 0; s < 3; ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            for (int t = 0; t < kSidesWithNeutral; ++t) g.Diplomacy[s].state[t] = 2;
        }
        g.Diplomacy[0].state[2] = g.Diplomacy[2].state[0] = 0;
        const int a = addArmy(0, 0, 3);
        const int b = addArmy(1, 11, 0);
        addArmy(2, 2, 3);
        for (int id : {a, b}) g.Army[id].setMovesLeft(40);
        rebuildMapOwnership();
        xSetSeed(77);
        clearPathRecords();
        msgSelectStack(0, a);
        msgSelectStack(1, b);
        // Destinations are searched where the side is current or on the host.
        setStackDestination(0, 10, 4);
        setStackDestination(1, 1, 7);
    }
};

TEST_F(MoveMachines, AScriptedMoveLeavesHostAndClientAlike) {
    MachineState host, client;
    host.swap();
    buildWorld(0);
    gMachine.observer = noteSent;
    host.swap();
    client.swap();
    buildWorld(1);
    client.swap();

    // The host plays: both sides ask to move, then its timer ticks; every
    // message it applies goes to the client in the same order.
    auto forward = [&] {
        client.swap();
        for (const Sent& s : gSent) dispatchGameMessage(s.record, s.length);
        client.swap();
        gSent.clear();
    };
    host.swap();
    sendRequestStackMove(0);
    sendRequestStackMove(1);
    host.swap();
    forward();
    int ticks = 0;
    for (; ticks < 40; ++ticks) {
        host.swap();
        moveTimerTick();
        const bool moving = isMoveRequested(0) || isMoveRequested(1);
        host.swap();
        forward();
        if (!moving) break;
    }
    EXPECT_LT(ticks, 40) << "both moves end";

    host.swap();
    auto hostState = takeStateSnapshot();
    const uint64_t hostDigest = computeStateDigest();
    const int ax = g.Army[1].x, ay = g.Army[1].y;
    host.swap();
    client.swap();
    auto clientState = takeStateSnapshot();
    const uint64_t clientDigest = computeStateDigest();
    const bool clientWaits = isMoveRequested(0) || isMoveRequested(1);
    client.swap();
    EXPECT_EQ(ax, 10);
    EXPECT_EQ(ay, 4);
    EXPECT_FALSE(clientWaits);
    EXPECT_EQ(hostDigest, clientDigest) << describeStateDifference(*hostState, *clientState);
}

}  // namespace
