// The host's release of the wait for the players at a turn's start, in a
// game of three: AllPlayersReady (367) once every player with a human side
// in play is ready, never waiting for a player whose human sides are out of
// play, released at once when the last awaited player leaves; 367 clears
// the marks and starts the turn's check (StateChecksum, kind 0) on every
// machine, whose end asks for the per-turn save and the turn clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_calls.h"
#include "game/rules/turn_wait.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kHumanControl;
using testenv::sentIds;

class TurnWait : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        registerMessageHandlers();
        // Players 0 and 1 one side each; player 2 two sides, the first out
        // of play when a case says so.
        buildSides({{kHumanControl, 0}, {kHumanControl, 1}, {kHumanControl, 2}, {kHumanControl, 2}});
        hostOfThree();
        resetTurnWait();
        resetStateCheck();
    }
    void TearDown() override {
        leaveNetworkGame();
        resetTurnWait();
        resetStateCheck();
        TurnWorld::TearDown();
    }
    int sent(int id) const { return int(std::count(sentIds.begin(), sentIds.end(), id)); }
};

TEST_F(TurnWait, TheHostReleasesOnceEveryPlayerInPlayIsReady) {
    struct Case {
        const char* what;
        std::vector<int> outOfPlay;  // sides
        std::vector<int> ready;      // players, in order
        int releases;
    } const cases[] = {
        {"two of three", {}, {0, 2}, 0},
        {"all three", {}, {2, 0, 1}, 1},
        {"the client's ready comes last", {}, {0, 1, 2}, 1},
        {"a player whose only human side is out of play", {1}, {0, 2}, 1},
        {"the first of a player's sides is out, its second plays: still out", {2}, {0, 1}, 1},
        {"the host's own ready is awaited too", {}, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTurnWait();
        for (int s = 0; s < 4; ++s) g.Side[s].playing = 1;
        for (int s : c.outOfPlay) g.Side[s].playing = 0;
        sentIds.clear();
        for (int p : c.ready) msgPlayerReadyForTurn(p);
        EXPECT_EQ(sent(367), c.releases);
    }
}

TEST_F(TurnWait, APlayerLeavingDuringTheWaitReleasesIt) {
    msgPlayerReadyForTurn(0);
    msgPlayerReadyForTurn(2);
    ASSERT_EQ(sent(367), 0);
    // Player 1 leaves: player 2's mark moves down to 1. The sides of the
    // leaver went to the computer before the hooks run.
    g.Side[1].control = 2;
    g.Side[2].netPlayer = g.Side[3].netPlayer = 1;
    xNetSession.playerCount = 2;
    presentation.waitShown = true;
    dropPlayerFromTurnWait(1);
    EXPECT_EQ(sent(367), 1) << "the remaining players were all ready";
}

TEST_F(TurnWait, TheReleaseClearsTheMarksAndStartsTheTurnsCheck) {
    std::vector<std::string> calls;
    gTurnCalls.log = &calls;
    for (int p : {0, 1, 2}) msgPlayerReadyForTurn(p);
    gTurnCalls.log = nullptr;
    ASSERT_EQ(sent(367), 1);
    for (int p : {0, 1, 2}) EXPECT_FALSE(playerReadyForTurn(p)) << p;
    EXPECT_EQ(sent(469), 1) << "this machine's checksum, kind 0";
    EXPECT_TRUE(checksumReported(0));
    sentIds.clear();
    calls.clear();
    gTurnCalls.log = &calls;
    msgStateChecksum(1, int32_t(stateCheckValue()), 0);
    msgStateChecksum(2, int32_t(stateCheckValue()), 0);
    gTurnCalls.log = nullptr;
    EXPECT_EQ(sent(470), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "startTurnTimer"), calls.end())
        << "the kind 0 check's end starts the turn clock";
}

TEST_F(TurnWait, AReadyFromASeatNobodyHoldsChangesNothing) {
    // The dispatcher gives the sender; a sender past the seated players
    // (a stale index after a leave) marks nobody.
    xNetSession.playerCount = 2;
    MsgRecord m{};
    m.id = 366;
    m.sender = 5;
    dispatchGameMessage(m, 0);
    for (int p = 0; p < 8; ++p) EXPECT_FALSE(playerReadyForTurn(p)) << p;
}

// A host that left before its release reached every machine: the new host,
// released already, sends the release again on a ready that comes after it
// (and ignores its own repeat); a machine that waited when the host left
// says it is ready again, to the new host, and takes the release once.
TEST_F(TurnWait, AReleaseLostWithALeavingHostIsSentAgainAndTakenOnce) {
    for (int p : {0, 1, 2}) msgPlayerReadyForTurn(p);
    ASSERT_EQ(sent(367), 1);
    sentIds.clear();
    msgPlayerReadyForTurn(2);
    EXPECT_EQ(sent(367), 1) << "the release again";
    EXPECT_EQ(sent(469), 0) << "the host has its release already: no second check";
    // Once the next TurnStart came, a ready is the next wait's (a client's
    // loop may reach it before the host's own).
    turnWaitTurnStarted();
    sentIds.clear();
    msgPlayerReadyForTurn(2);
    EXPECT_EQ(sent(367), 0);
    EXPECT_TRUE(playerReadyForTurn(2));

    resetTurnWait();
    resetStateCheck();
    xNetSession.ownIndex = 2;
    openWaitForPlayersScreen();
    sentIds.clear();
    xNetSession.playerCount = 2;  // the host left; this machine is 1 now
    xNetSession.ownIndex = 1;
    dropPlayerFromTurnWait(0);
    EXPECT_EQ(sent(366), 0) << "not from inside the leave";
    resendReadyForTurn();
    resendReadyForTurn();
    EXPECT_EQ(sent(366), 1);
    msgAllPlayersReadyReceived();
    EXPECT_EQ(sent(469), 1) << "the release: the turn's check begins";
    msgAllPlayersReadyReceived();
    EXPECT_EQ(sent(469), 1) << "its repeat changes nothing";
}

// A release that reaches a client before it said it is ready (the host had
// the others' readies and a stale mark of this one, or this machine's turn
// loop has not yet run to its side) is kept: the client reports the turn's
// checksum where every machine does, at its own wait, and sends no ready
// there; a client with no side in play takes it once no run of its loop is
// due. Either way once.
TEST_F(TurnWait, AReleaseBeforeAClientsWaitIsTakenAtItsWait) {
    xNetSession.ownIndex = 1;
    msgAllPlayersReadyReceived();
    EXPECT_EQ(sent(469), 0) << "no report before this machine's wait";
    EXPECT_TRUE(turnReleased()) << "the release came: a request to end the turn is of this turn";
    openWaitForPlayersScreen();
    EXPECT_EQ(sent(469), 1) << "the report, at the wait";
    EXPECT_EQ(sent(366), 0) << "no ready for a wait released already";
    msgAllPlayersReadyReceived();
    EXPECT_EQ(sent(469), 1) << "a repeat of the release changes nothing";

    // Player 2's sides both out of play: nothing to wait at.
    resetTurnWait();
    resetStateCheck();
    sentIds.clear();
    g.Side[2].playing = g.Side[3].playing = 0;
    xNetSession.ownIndex = 2;
    turnWaitTurnStarted();
    requestTurnLoopRun(1);
    msgAllPlayersReadyReceived();
    EXPECT_EQ(sent(469), 0) << "the loop's run is still due";
    takePendingRelease();
    EXPECT_EQ(sent(469), 0);
    ASSERT_TRUE(takeTurnLoopRun());
    turnLoopTick();
    EXPECT_EQ(sent(469), 1) << "taken once the loop has run";
    turnLoopTick();
    EXPECT_EQ(sent(469), 1);
}

}  // namespace
