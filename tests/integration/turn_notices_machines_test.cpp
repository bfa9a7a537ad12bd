// The turn's notices on three machines of one network game, in one process
// on a lossy hub: the turn banner's barrier of the first turn (TurnBannerAck
// 507 through the host's relay, TurnBannerDone 508 from the host), a player
// leaving during it, and gold that only the host adds: a client's forged
// requests change nothing and no gold appears over a promise's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_banner.h"
#include "game/state/machine_context.h"
#include "game/state/turn_order_record.h"
#include "tests/game/world_fixture.h"
#include "tests/integration/applied_messages.h"
#include "tests/integration/game_machines.h"

namespace {

using testnet::appliedCount;
using testnet::clearApplied;
using testnet::logApplied;

constexpr int kMachines = 3;

class TurnNoticeMachines : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        registerMessageHandlers();
        registerSetupHandlers();
        gNetworkGame = 1;
        clearApplied();
    }
    void TearDown() override {
        net.reset();
        gNetworkGame = 0;
        World::TearDown();
    }
    // Sides 0-2 human, each on the machine of its number; side 3 a computer.
    void meet(int turn) {
        net = std::make_unique<testnet::GameMachines>(kMachines, clock(), 4747);
        net->meet("Notices", [turn](int) {
            testnet::seatSides(4, {0, 1, 2});
            for (int s = 0; s < 4; ++s) g.Side[s].gold = 1000;
            std::memset(g.pendingGold, 0, sizeof g.pendingGold);
            setCurrentTurn(turn);
            gMachine.observer = logApplied;
        });
    }
    void runAs(int k, const std::function<void()>& f) { net->runAs(k, f); }
    std::vector<bool> waiting() {
        return net->onEach<bool>([] { return turnBannerWaiting(); });
    }
    static long goldInPlay() {
        long sum = 0;
        for (int s = 0; s < kSides; ++s) sum += g.Side[s].gold;
        for (auto& row : g.pendingGold)
            for (int16_t v : row) sum += v;
        return sum;
    }
    std::unique_ptr<testnet::GameMachines> net;
};

TEST_F(TurnNoticeMachines, TheFirstTurnsBannersWaitUntilTheHostHasSeenEveryMark) {
    meet(1);
    if (HasFatalFailure()) return;
    for (int k = 0; k < kMachines; ++k) {
        runAs(k, [] { EXPECT_TRUE(turnBannerBarrierUp()); });
        // A client opens its banner first: the host has not marked itself.
        const int opener = (k + 1) % kMachines;
        runAs(opener, [] { armTurnBanner(); });
        net->settle();
        if (k + 1 < kMachines) {
            EXPECT_EQ(waiting(), std::vector<bool>(kMachines, true)) << "after " << k + 1 << " banners";
            EXPECT_EQ(appliedCount(0, 508), 0);
        }
    }
    EXPECT_EQ(waiting(), std::vector<bool>(kMachines, false));
    for (int k = 0; k < kMachines; ++k) {
        EXPECT_EQ(appliedCount(k, 507), kMachines) << "every acknowledgement reached machine " << k;
        EXPECT_EQ(appliedCount(k, 508), 1) << k;
        runAs(k, [] { EXPECT_FALSE(turnBannerBarrierUp()); });
    }
}

TEST_F(TurnNoticeMachines, APlayerLeavingDuringTheBarrierReleasesTheOthers) {
    meet(1);
    if (HasFatalFailure()) return;
    // Players 0 and 2 have seen their banners; player 1 leaves.
    runAs(0, [] { armTurnBanner(); });
    runAs(2, [] { armTurnBanner(); });
    net->settle();
    EXPECT_EQ(appliedCount(0, 508), 0);
    net->leave(1);
    for (int i = 0; i < 400 && appliedCount(0, 508) == 0; ++i) net->step();
    net->settle();
    EXPECT_EQ(appliedCount(0, 508), 1);
    runAs(0, [] { EXPECT_FALSE(turnBannerWaiting()); });
    runAs(2, [] { EXPECT_FALSE(turnBannerWaiting()); });
}

TEST_F(TurnNoticeMachines, LaterTurnsHaveNoBarrier) {
    meet(2);
    if (HasFatalFailure()) return;
    for (int k = 0; k < kMachines; ++k) runAs(k, [] { armTurnBanner(); });
    net->settle();
    EXPECT_EQ(waiting(), std::vector<bool>(kMachines, false));
    for (int k = 0; k < kMachines; ++k) EXPECT_EQ(appliedCount(k, 507), 0);
}

TEST_F(TurnNoticeMachines, AForgedRequestChangesNoGoldAndNoGoldAppears) {
    meet(3);
    if (HasFatalFailure()) return;
    const long total = net->onEach<long>(goldInPlay)[0];
    // Player 1 asks for gold, for another player's side, and moves gold it
    // does not own.
    runAs(1, [] {
        sendRequestAddGold(1, 500);
        sendRequestAddGold(0, -200);
        sendRequestAddGold(1, -5000);
        sendTransferGold(0, 1, 300);
        sendTransferGold(2, 1, kDeliverPromise);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            SCOPED_TRACE(k);
            for (int s = 0; s < 4; ++s) EXPECT_EQ(g.Side[s].gold, 1000) << s;
            EXPECT_EQ(appliedCount(k, 461), 0);
        });
    // A promise raised, lowered, then delivered to its receiver twice: the
    // gold in play never grows.
    runAs(1, [] { sendTransferGold(1, 2, 400); });
    net->settle();
    runAs(1, [] { sendTransferGold(1, 2, 150); });
    net->settle();
    runAs(1, [] { sendRequestAddGold(1, -100); });  // spending is allowed
    net->settle();
    runAs(2, [] {
        EXPECT_TRUE(collectPendingGold(2));
        sendTransferGold(1, 2, kDeliverPromise);
    });
    net->settle();
    for (int k = 0; k < kMachines; ++k)
        runAs(k, [&, k] {
            SCOPED_TRACE(k);
            EXPECT_EQ(g.Side[1].gold, 1000 - 150 - 100);
            EXPECT_EQ(g.Side[2].gold, 1000 + 150);
            EXPECT_EQ(g.pendingGold[1][2], 0);
            EXPECT_EQ(goldInPlay(), total - 100);
        });
    net->expectAlike();
}

}  // namespace
