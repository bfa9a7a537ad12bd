/*
 * Checks how gold moves between sides: a promise is taken from the sender at once and held in
 * g.pendingGold until it is delivered, lowered or cleared. msgTransferGold changes promises,
 * collectPendingGold hands them over to a receiver, and the last three tests cover what the host
 * grants to a player who asks. The rule behind the first part is that gold is moved and never
 * made, so the sum of treasuries and promises stays the same. Computer and human receivers are
 * handled differently, and so the fixture puts a counter in place of the computer player.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/rules/city_actions.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/gold_transfers.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"

namespace {

// Records what the computer player is told about gifts, in the order of the calls; the receiver's
// number is not kept.
struct GiftCounter final : ComputerPlayer {
    std::vector<std::pair<int, int>> gifts;  // (from, amount)
    void countGoldGift(int from, int, int amount) override { gifts.push_back({from, amount}); }
};

class GoldTransfers : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        for (int s = 0; s < kSides; ++s) g.Side[s].gold = 1000;
        std::memset(g.pendingGold, 0, sizeof g.pendingGold);
        // The counter is a member of the fixture and dies with it, so the earlier computer player
        // is remembered here and put back in TearDown.
        previous = gMachine.computerPlayer;
        setComputerPlayer(&counter);
        resetGoldTransfers();
    }
    void TearDown() override {
        setComputerPlayer(previous);
        World::TearDown();
    }
    // Gold in hand plus gold promised. Leaving out the promises would make each promise look like
    // a loss.
    long totalGold() const {
        long sum = 0;
        for (int s = 0; s < kSides; ++s) sum += g.Side[s].gold;
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSides; ++b) sum += g.pendingGold[a][b];
        return sum;
    }
    GiftCounter counter;
    ComputerPlayer* previous = nullptr;
};

TEST_F(GoldTransfers, APromiseTakesTheGoldAtOnceAndLoweringItGivesTheRestBack) {
    const long before = totalGold();
    // The amount is the whole promise, not an addition to it. From 1000 the treasury goes to 900,
    // 700 and then 950, and at each step only the difference is moved.
    msgTransferGold(1, 2, 100);
    EXPECT_EQ(g.Side[1].gold, 900);
    msgTransferGold(1, 2, 300);
    EXPECT_EQ(g.Side[1].gold, 700) << "raised from 100 to 300: 200 more";
    msgTransferGold(1, 2, 50);
    EXPECT_EQ(g.Side[1].gold, 950) << "lowered to 50: 250 back";
    EXPECT_EQ(g.pendingGold[1][2], 50);
    EXPECT_EQ(totalGold(), before);
    msgTransferGold(1, 2, 5000);
    EXPECT_EQ(g.pendingGold[1][2], 50) << "more than the side holds is refused";
}

TEST_F(GoldTransfers, ADeliveryMovesThePromiseAsItStandsOnce) {
    msgTransferGold(3, 4, 250);
    // Taken after the promise, when side 3 has already paid its 250; the delivery just moves them
    // from the pending table to side 4.
    const long before = totalGold();
    msgTransferGold(3, 4, kDeliverPromise);
    EXPECT_EQ(g.Side[4].gold, 1250);
    EXPECT_EQ(g.pendingGold[3][4], 0);
    msgTransferGold(3, 4, kDeliverPromise);
    EXPECT_EQ(g.Side[4].gold, 1250) << "a second delivery finds nothing";
    EXPECT_EQ(totalGold(), before);
}

TEST_F(GoldTransfers, AHumanReceiverSeesEachSenderInTurnLowerSideFirst) {
    g.Side[5].control = kControlHuman;
    msgTransferGold(6, 5, 40);
    msgTransferGold(2, 5, 70);
    // For a human, one call delivers one promise and returns true so that a notice can be shown.
    // The caller repeats it until it returns false. Side 6 promised first here, yet side 2 is
    // served first.
    ASSERT_TRUE(collectPendingGold(5));
    EXPECT_EQ(lastGoldDelivery().sender, 2);
    EXPECT_EQ(lastGoldDelivery().amount, 70);
    EXPECT_EQ(g.Side[5].gold, 1070);
    ASSERT_TRUE(collectPendingGold(5));
    EXPECT_EQ(lastGoldDelivery().sender, 6);
    EXPECT_EQ(g.Side[5].gold, 1110);
    EXPECT_FALSE(collectPendingGold(5));
    EXPECT_TRUE(counter.gifts.empty());
}

TEST_F(GoldTransfers, AComputerReceiverTakesEveryPromiseWithoutANoticeAndCountsThem) {
    msgTransferGold(6, 5, 40);
    msgTransferGold(2, 5, 70);
    // False means there is nothing to show, not that nothing arrived: both promises were paid in
    // the one call, 1000 + 70 + 40.
    EXPECT_FALSE(collectPendingGold(5));
    EXPECT_EQ(g.Side[5].gold, 1110);
    EXPECT_EQ(counter.gifts, (std::vector<std::pair<int, int>>{{2, 70}, {6, 40}}));
}

TEST_F(GoldTransfers, APromiseOfASideThatLeftIsNotDelivered) {
    g.Side[5].control = kControlHuman;
    msgTransferGold(2, 5, 70);
    g.Side[2].present = 0;
    EXPECT_FALSE(collectPendingGold(5));
    EXPECT_EQ(g.Side[5].gold, 1000);
}

TEST_F(GoldTransfers, TheHostAddsOnlyWhatItDecides) {
    g.Side[1].control = kControlHuman;
    g.Side[1].netPlayer = 1;
    // Player 0 is the host and answers for computer sides; a human side may be changed only by its
    // own netPlayer. Negative amounts are spending, and side 9 lies outside the table.
    struct Case {
        int side, amount, player;
        bool want;
        int add;
    } cases[] = {
        {1, -300, 1, true, -300},  // spending within its gold
        {1, -1001, 1, false, 0},   // more than it holds
        {1, 500, 1, false, 0},     // gold asked for
        {1, -10, 2, false, 0},     // a side another player plays
        {2, -10, 1, false, 0},     // a computer side: the host's
        {2, -10, 0, true, -10},
        {9, -10, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " amount " << c.amount << " player " << c.player);
        int16_t add = 0;
        const char* why = nullptr;
        EXPECT_EQ(answerGoldRequest(c.side, c.amount, c.player, add, &why), c.want);
        if (c.want) {
            EXPECT_EQ(add, c.add);
        }
        else EXPECT_NE(why, nullptr);
    }
}

TEST_F(GoldTransfers, TheTurnsIncomeIsTheHostsOwnCountOncePerSideAndTurn) {
    addCity(2, 2, 3);
    g.City[0].income = 80;
    g.Side[3].control = 0;
    int16_t add = 0;
    // The request names no figure. The host works out the 80 from the side's city itself, so a
    // player cannot ask for more than is due.
    ASSERT_TRUE(answerGoldRequest(3, kTurnIncomeRequest, 0, add, nullptr));
    EXPECT_EQ(add, 80);
    EXPECT_FALSE(answerGoldRequest(3, kTurnIncomeRequest, 0, add, nullptr)) << "a second income in one turn";
    // The block on a second income lasts for one turn, and moving to turn 2 opens it again.
    setCurrentTurn(2);
    EXPECT_TRUE(answerGoldRequest(3, kTurnIncomeRequest, 0, add, nullptr));
}

TEST_F(GoldTransfers, AClientsPromiseOnlyForItsOwnSidesGold) {
    g.Side[1].control = g.Side[2].control = kControlHuman;
    g.Side[1].netPlayer = 1;
    g.Side[2].netPlayer = 2;
    // The sender's player makes and clears a promise, while delivery belongs to the receiver's
    // player. Side 3 is a computer side, so player 2 may not promise its gold but the host may.
    struct Case {
        int from, to, amount, player;
        bool allowed;
    } cases[] = {
        {1, 2, 100, 1, true},  {1, 2, kClearPromise, 1, true},   {1, 2, kDeliverPromise, 2, true},
        {1, 2, 100, 2, false}, {1, 2, kDeliverPromise, 1, false}, {1, 2, kClearPromise, 2, false},
        {1, 2, -7, 1, false},  {3, 2, 100, 2, false},             {3, 2, 100, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " " << c.amount << " by " << c.player);
        EXPECT_EQ(transferGoldRefusal(c.from, c.to, c.amount, c.player) == nullptr, c.allowed);
    }
}

}  // namespace
