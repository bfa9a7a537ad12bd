// The checksum comparison on the host of a three-player game: TransferProgress
// (470) once every player has reported in the current kind's set, a player
// whose human side is out of play counted with the host's value (and a
// differing one repaired), kinds 0 and
// 2 sharing a set, -1 standing for the last kind, and a player leaving
// mid-check. The end of a turn start's check asks for the turn loop. A
// client whose index moves down mid-check reports again once; the host
// ignores a report that comes after its check.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/message_senders.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_wait.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/turn_order_record.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kHumanControl;
using testenv::sentIds;

class StateCheck : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}});
        hostOfThree();
        beginTurnStartCheck();  // the host's TurnStart
    }
    void TearDown() override {
        leaveNetworkGame();
        TurnWorld::TearDown();
    }
    int ends() const { return int(std::count(sentIds.begin(), sentIds.end(), 470)); }
};

// What a machine reports is of its whole shared state: a difference the
// XOR of the tables' words does not see (a city's mark on the map that a
// turn received in part left, this turn's order, the dice, a value outside
// the tables) changes the reported value, so a check cannot pass while two
// machines differ there.
TEST_F(StateCheck, TheReportedValueSeesWhatTheTablesWordMisses) {
    ASSERT_GT(g.nCity, 0);
    ASSERT_NE(mapCellAt(g.City[0].x, g.City[0].y), nullptr);
    struct Case {
        const char* what;
        void (*change)();
    } const cases[] = {
        {"a city's owner on the map",
         [] { mapCellAt(g.City[0].x, g.City[0].y)->setCityOwner((g.City[0].owner + 1) & 7); }},
        {"this turn's order", [] { gTurnOrder.order[0] = int16_t(gTurnOrder.order[0] == 2 ? 1 : 2); }},
        {"the dice", [] { xSetDiceState(DiceState{xGetDiceState().seed + 1, false}); }},
        {"the ruins a step may teach", [] { ++g.sideReserve[0]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t sum = computeStateChecksum(), value = stateCheckValue();
        c.change();
        EXPECT_EQ(computeStateChecksum(), sum) << "the tables' word misses it";
        EXPECT_NE(stateCheckValue(), value);
    }
}

TEST_F(StateCheck, TheHostEndsTheCheckOnceEveryPlayerHasReported) {
    struct Report {
        int player, kind;
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        int ends;
        bool loopRuns;
    } const cases[] = {
        {"two of three", {{0, 1}, {2, 1}}, 0, false},
        {"all three after a turn start", {{0, 1}, {2, 1}, {1, 1}}, 1, true},
        {"kinds 0 and 2 share a set", {{0, 0}, {1, 0}, {2, 2}}, 1, false},
        {"kind 1 has a set of its own", {{0, 0}, {1, 0}, {2, 1}}, 0, false},
        {"-1 is the last kind", {{0, 1}, {1, -1}, {2, -1}}, 1, true},
    };
    for (const Case& c : cases) {
        resetStateCheck();
        beginTurnStartCheck();
        requestTurnLoopRun(0);
        sentIds.clear();
        for (const Report& r : c.reports) msgStateChecksum(r.player, 0x1234, r.kind);
        EXPECT_EQ(ends(), c.ends) << c.what;
        EXPECT_EQ(takeTurnLoopRun(), c.loopRuns) << c.what;
    }
}

TEST_F(StateCheck, APlayerOutOfPlayIsAwaitedAndOnlyTheTurnsCheckRepairs) {
    g.Side[1].playing = 0;
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        sentIds.clear();
        msgStateChecksum(0, 0x1111, kind);
        msgStateChecksum(2, 0x2222, kind);  // differs from the host's
        EXPECT_EQ(ends() + std::count(sentIds.begin(), sentIds.end(), 471), 0) << "player 1's machine reports too";
        msgStateChecksum(1, 0x1111, kind);
        // The turn start's check logs the difference and ends; the turn's
        // check (the wait's release) repairs it.
        EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 471), kind == 0 ? 1 : 0);
        EXPECT_EQ(ends(), kind == 1 ? 1 : 0);
        EXPECT_FALSE(checksumReported(0)) << "the marks are cleared at the end";
    }
}

TEST_F(StateCheck, APlayerLeavingMidCheckReleasesIt) {
    msgStateChecksum(0, 7, 1);
    msgStateChecksum(2, 7, 1);
    EXPECT_EQ(ends(), 0);
    xNetSession.playerCount = 2;  // player 1 left; player 2 is now 1
    dropPlayerFromChecksum(1);
    EXPECT_EQ(ends(), 1);
    EXPECT_TRUE(takeTurnLoopRun());
}

TEST_F(StateCheck, AClientWhoseIndexMovedDownMidCheckReportsAgainOnce) {
    auto reports = [] { return int(std::count(sentIds.begin(), sentIds.end(), 469)); };
    struct Case {
        const char* what;
        int leaver;
        bool ended;  // the check ended before the leave
        int again;
        int endsAtLeave;
    } const cases[] = {
        {"a player below it left", 1, false, 1, 0},
        {"the player above it left", 2, false, 0, 0},
        {"a player below it left after the check", 1, true, 0, 0},
        {"the host left: the new host waits for the other's report", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetStateCheck();
        sentIds.clear();
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = int16_t(c.leaver == 1 ? 2 : 1);
        beginTurnStartCheck();
        reportTurnStartChecksum();
        ASSERT_EQ(reports(), 1);
        sentIds.clear();
        if (c.ended) msgTransferProgress();
        xNetSession.playerCount = 2;
        if (xNetSession.ownIndex > c.leaver) --xNetSession.ownIndex;
        dropPlayerFromChecksum(c.leaver);
        stateCheckAfterLeave();
        EXPECT_EQ(reports(), 0) << "not from inside the leave";
        EXPECT_EQ(ends(), c.endsAtLeave);
        resendTurnStartChecksum();
        resendTurnStartChecksum();
        EXPECT_EQ(reports(), c.again);
        if (c.again) {
            EXPECT_TRUE(checksumReported(xNetSession.ownIndex)) << "under the new index";
        }
    }
}

TEST_F(StateCheck, TheHostIgnoresATurnStartReportAfterItsCheckEnded) {
    msgStateChecksum(0, 7, 1);
    msgStateChecksum(1, 7, 1);
    msgStateChecksum(2, 7, 1);
    ASSERT_EQ(ends(), 1);
    ASSERT_TRUE(takeTurnLoopRun());
    // The same client's report again, under the index it has now: not
    // kept; the end goes out again for a machine that may have missed it,
    // and the host, with no check under way, ignores it.
    const int endsHere = stateCheckEnds();
    msgStateChecksum(1, 7, 1);
    EXPECT_FALSE(checksumReported(1));
    EXPECT_FALSE(turnStartCheckUnderWay()) << "a request to end the next turn is not taken for a missed turn start";
    EXPECT_EQ(ends(), 2);
    EXPECT_EQ(stateCheckEnds(), endsHere);
    EXPECT_FALSE(takeTurnLoopRun());
    // The next turn's check still counts every report.
    beginTurnStartCheck();
    msgStateChecksum(0, 8, 1);
    msgStateChecksum(1, 8, 1);
    msgStateChecksum(2, 8, 1);
    EXPECT_EQ(ends(), 3);
}

// The seeds of the TurnStarts this host sent, in order.
std::vector<uint32_t> turnStartSeeds;

// The host sends TurnStart and its check opens; a player's request to end
// the turn that crossed it (its machine missed TurnStart when a host
// changed) brings TurnStart again with the turn's own seed: drawn anew, the
// machine that takes it would play the turn on other dice than the rest.
TEST_F(StateCheck, ATurnStartSentAgainToAPlayerWhoMissedItCarriesTheTurnsOwnSeed) {
    resetStateCheck();
    turnStartSeeds.clear();
    hostOfThree([](MsgRecord* m) -> int {
        if (m->id == 315)
            turnStartSeeds.push_back(uint32_t(m->payload[0] | m->payload[1] << 8 | m->payload[2] << 16 |
                                              uint32_t(m->payload[3]) << 24));
        return testenv::recordSentAndDispatch(m);
    });
    sendTurnStart();
    ASSERT_EQ(turnStartSeeds.size(), 1u);
    ASSERT_EQ(uint32_t(g.turnSeed), turnStartSeeds[0]);
    ASSERT_TRUE(turnStartCheckUnderWay());
    msgPlayerEndsTurn(2);
    ASSERT_EQ(turnStartSeeds.size(), 2u) << "player 2's request crossed TurnStart";
    EXPECT_EQ(turnStartSeeds[1], turnStartSeeds[0]);
    EXPECT_EQ(uint32_t(g.turnSeed), turnStartSeeds[0]);
}

// A request to end the turn that its player sent again before TurnStart
// reached it is answered after the turn's start check ended: it is of the
// turn that ended, and taken it would start the next turn without the
// player. Once the turn's wait is released, requests count again.
TEST_F(StateCheck, ARequestToEndTheLastTurnAgainIsNotTakenForTheNext) {
    msgStateChecksum(0, 7, 1);
    msgStateChecksum(1, 7, 1);
    msgStateChecksum(2, 7, 1);
    ASSERT_EQ(ends(), 1);
    turnWaitTurnStarted();
    msgPlayerEndsTurn(2);
    EXPECT_FALSE(playerEndedTurn(2));
    resetTurnWait();
    for (int p : {0, 1, 2}) msgPlayerReadyForTurn(p);
    ASSERT_TRUE(turnReleased());
    msgPlayerEndsTurn(2);
    EXPECT_TRUE(playerEndedTurn(2));
}

// The host left after its TurnStart reached one client and before it
// reached the machine that took over, which plays on in the turn before:
// the client's report of that turn start (sent again to the new host) shows
// its player ended the turn, which the new host takes and tells everybody
// (PlayerEndsTurn) once; its own TurnStart follows when every player has
// ended, and the client, whose check of the old host's TurnStart is still
// open, takes the new host's (another seed) in its place and reports again;
// the old host's seed again is a repeat.
TEST_F(StateCheck, ANewHostTakesAReportOfATurnStartItNeverHadAsThatPlayersEnd) {
    resetStateCheck();
    resetTurnWait();
    for (int p : {0, 1, 2}) msgPlayerReadyForTurn(p);
    msgStateChecksum(1, int32_t(stateCheckValue()), 0);
    msgStateChecksum(2, int32_t(stateCheckValue()), 0);
    ASSERT_TRUE(turnReleased());
    ASSERT_FALSE(turnStartCheckOpen());
    sentIds.clear();
    msgStateChecksum(1, 7, 1);
    EXPECT_EQ(int(std::count(sentIds.begin(), sentIds.end(), 488)), 1);
    EXPECT_EQ(ends(), 0) << "no end of a check this host never had";
    EXPECT_TRUE(playerEndedTurn(1));
    msgStateChecksum(1, 7, 1);
    EXPECT_EQ(int(std::count(sentIds.begin(), sentIds.end(), 488)), 1) << "told once";

    // The client: its check of the old host's TurnStart open.
    leaveNetworkGame();
    resetStateCheck();
    resetTurnWait();
    hostOfThree();
    xNetSession.ownIndex = 1;
    msgTurnStart(0x1111);
    ASSERT_TRUE(turnStartCheckOpen());
    sentIds.clear();
    msgTurnStart(0x1111);
    EXPECT_EQ(int(std::count(sentIds.begin(), sentIds.end(), 469)), 0) << "a repeat";
    msgTurnStart(0x2222);
    EXPECT_EQ(int(g.turnSeed), 0x2222);
    EXPECT_EQ(int(std::count(sentIds.begin(), sentIds.end(), 469)), 1) << "reported again on the new seed";
}

// The host left after its TurnStart reached some machines: the machine that
// takes over knows who reported. A turn start's check a player has not
// reported stays open for that report: a request to end the turn from a
// player that did not (it never had that TurnStart) brings TurnStart again
// with the turn's seed, which the new host does not take twice; the same
// request from a player that did report is its request of the last turn
// again. The missing report then ends the check.
TEST_F(StateCheck, ANewHostSendsTurnStartAgainToAPlayerThatNeverHadIt) {
    resetStateCheck();
    resetTurnWait();
    xNetSession.playerCount = 4;
    xNetSession.ownIndex = 1;
    msgTurnStart(0x3333);
    msgStateChecksum(2, 7, 1);
    ASSERT_TRUE(turnStartCheckOpen());
    xNetSession.playerCount = 3;  // the host left: this machine is the host, player 3 is 2
    xNetSession.ownIndex = 0;
    dropPlayerFromChecksum(0);
    stateCheckAfterLeave();
    ASSERT_TRUE(turnStartCheckOpen()) << "player 2 has not reported";
    auto starts = [] { return int(std::count(sentIds.begin(), sentIds.end(), 315)); };
    sentIds.clear();
    msgPlayerEndsTurn(1);
    EXPECT_EQ(starts(), 0) << "player 1 reported: its request of the last turn again";
    EXPECT_FALSE(playerEndedTurn(1));
    msgPlayerEndsTurn(2);
    EXPECT_EQ(starts(), 1) << "player 2 never had the TurnStart";
    EXPECT_EQ(int(g.turnSeed), 0x3333);
    EXPECT_TRUE(turnStartCheckOpen()) << "the new host does not take its repeat";
    msgStateChecksum(2, 7, 1);
    EXPECT_FALSE(turnStartCheckOpen()) << "the report ends the check";
}

// The new host ended a turn start's check it took over without one
// player's report (it did not come within a minute): a request to end the
// turn from that player, which never had the TurnStart, brings it again
// with the turn's seed; the same request from a player that reported is its
// request of the last turn again, and brings nothing.
TEST_F(StateCheck, AfterATakenOverCheckEndsTurnStartGoesAgainOnlyToAPlayerThatNeverHadIt) {
    struct Case {
        int player;
        bool turnStartAgain;
    } const cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        resetStateCheck();
        resetTurnWait();
        resetTurnLoop();
        xNetSession.playerCount = 4;
        xNetSession.ownIndex = 1;
        msgTurnStart(0x3333);
        msgStateChecksum(2, 7, 1);
        xNetSession.playerCount = 3;  // the host left: this machine is the host, player 3 is 2
        xNetSession.ownIndex = 0;
        dropPlayerFromChecksum(0);
        stateCheckAfterLeave();
        clock().advance(60'000);
        resendTurnStartChecksum();
        ASSERT_FALSE(turnStartCheckOpen()) << "ended without player 2's report";
        ASSERT_TRUE(turnStartReported(1));
        ASSERT_FALSE(turnStartReported(2));
        sentIds.clear();
        msgPlayerEndsTurn(c.player);
        EXPECT_EQ(int(std::count(sentIds.begin(), sentIds.end(), 315)), c.turnStartAgain ? 1 : 0);
        EXPECT_EQ(int(g.turnSeed), 0x3333);
        EXPECT_FALSE(playerEndedTurn(c.player)) << "no end of the turn under way";
    }
}

// A client whose end of the turn's check went with a host that left has
// TurnStart from the new host: that check ends first, its line of its own
// report, and the turn start's check follows.
TEST_F(StateCheck, ATurnStartEndsTheTurnsCheckAClientStillAwaits) {
    static std::vector<int> kinds;
    static uint64_t firstDigest = 0;
    kinds.clear();
    setStateCheckEndHook([](int kind, bool, int, uint64_t digest) {
        if (kinds.empty()) firstDigest = digest;
        kinds.push_back(kind);
    });
    resetTurnWait();
    xNetSession.ownIndex = 1;
    reportOwnChecksum(0);
    const uint64_t reported = computeStateDigest();
    const int before = stateCheckEnds();
    g.Side[0].control = 2;  // the leave, after the report
    msgTurnStart(0x6666);
    EXPECT_EQ(stateCheckEnds(), before + 1);
    EXPECT_EQ(kinds, std::vector<int>{0});
    EXPECT_EQ(firstDigest, reported);
    EXPECT_TRUE(turnStartCheckOpen());
    msgTransferProgressReceived();
    EXPECT_EQ(kinds, (std::vector<int>{0, 1}));
    setStateCheckEndHook(nullptr);
}

// A machine that takes over a turn's check ends it without sending the end:
// a machine still waiting for it reports again and has the end then, and a
// machine in a turn start's check the old host began there (this one never
// had that TurnStart) has no end of another check to take for its own.
TEST_F(StateCheck, ANewHostEndsATurnsCheckHereAndSendsItsEndOnlyToAReportOfThatKind) {
    resetStateCheck();
    xNetSession.playerCount = 3;
    xNetSession.ownIndex = 1;
    reportOwnChecksum(0);
    const int before = stateCheckEnds();
    sentIds.clear();
    xNetSession.playerCount = 2;  // the host left: this machine is the host
    xNetSession.ownIndex = 0;
    dropPlayerFromChecksum(0);
    stateCheckAfterLeave();
    EXPECT_EQ(stateCheckEnds(), before + 1) << "ended here";
    EXPECT_EQ(ends(), 0) << "and not sent";
    msgStateChecksum(1, 7, 1);
    EXPECT_EQ(ends(), 0) << "a turn start's report has no end of the turn's check";
    msgStateChecksum(1, 7, 0);
    EXPECT_EQ(ends(), 1) << "the turn's check's end again";
}

// A client waits for the end of the check it reported to; an end that comes
// when none is awaited (a new host sends one again for a machine that missed
// the first) and its own report coming back after the end change nothing. A
// client whose report never came back through a host that left still takes
// the end, and reports again to the new host.
TEST_F(StateCheck, AClientTakesTheEndItWaitsForOnceAndReportsAgainWhenTheHostLeaves) {
    auto reports = [] { return int(std::count(sentIds.begin(), sentIds.end(), 469)); };
    xNetSession.ownIndex = 1;
    reportTurnStartChecksum();
    ASSERT_TRUE(checksumReported(1));
    const int before = stateCheckEnds();
    msgTransferProgressReceived();
    EXPECT_EQ(stateCheckEnds(), before + 1);
    msgTransferProgressReceived();
    EXPECT_EQ(stateCheckEnds(), before + 1) << "a repeated end";
    msgStateChecksum(1, 7, 1);
    EXPECT_FALSE(checksumReported(1)) << "its report, back after the end, opens no round";
    msgTransferProgressReceived();
    EXPECT_EQ(stateCheckEnds(), before + 1);

    // The turn's check: the report went to a host that left before it came
    // back (nothing comes back here), and the host's end was lost with it.
    xNetSession.receive = [](MsgRecord* m) {
        sentIds.push_back(m->id);
        return 0;
    };
    xNetSession.ownIndex = 2;
    reportOwnChecksum(0);
    EXPECT_FALSE(checksumReported(2));
    sentIds.clear();
    xNetSession.playerCount = 2;  // player 1 takes over; this machine is 1 now
    xNetSession.ownIndex = 1;
    dropPlayerFromChecksum(0);
    resendTurnStartChecksum();
    EXPECT_EQ(reports(), 1) << "reported again to the new host";
    msgTransferProgressReceived();
    EXPECT_EQ(stateCheckEnds(), before + 2);
}

}  // namespace
