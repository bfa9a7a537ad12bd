// The claims of a loaded network game's sides, on the host of a game of
// three (sides 0-3 human, side 4 a computer side, side 5 out of play): the
// state a click asks for, the host passing requests on in arrival order
// (the later decision wins) and refusing what the claims do not allow (a
// second side for one player, another's side freed or handed over), the
// apply button's count, and the apply itself, which refuses unknown states
// and unseated players and otherwise sets every side's controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/rules/side_claims.h"
#include "tests/game/turn_world.h"

namespace {

using testenv::kComputerControl;
using testenv::kHumanControl;
using testenv::sentIds;

class SideClaims : public testenv::TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        registerMessageHandlers();
        buildSides({{kHumanControl, 0},
                    {kHumanControl, 1},
                    {kHumanControl, 2},
                    {kHumanControl, 0},
                    {kComputerControl, 0},
                    {kHumanControl, 0}});
        g.Side[5].playing = 0;
        hostOfThree();
        resetSideClaims();
        openClaimSides();
        for (int p : {1, 2}) msgClaimSidesDone(p);  // every machine has the popup open
    }
    void TearDown() override {
        resetSideClaims();
        leaveNetworkGame();
        TurnWorld::TearDown();
    }
    // Player `player`'s request reaches the host.
    void request(int player, int side, int state) {
        MsgRecord m{};
        m.id = 418;
        m.sender = int16_t(player);
        tavr::putU16(m.payload, uint16_t(player));
        tavr::putU16(m.payload + 2, uint16_t(side));
        tavr::putU16(m.payload + 4, uint16_t(state));
        dispatchGameMessage(m, 6);
    }
    std::vector<int> states() {
        std::vector<int> out;
        for (int s = 0; s < 6; ++s) out.push_back(claimState(s));
        return out;
    }
};

TEST_F(SideClaims, TheClaimsOpenFreeComputerAndAbsentAndStartOnceEveryMachineHasThem) {
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 3, 4}));
    EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 520), 1);
    EXPECT_FALSE(claimsWaiting());
    EXPECT_TRUE(claimButtonEnabled(0));
    EXPECT_FALSE(claimButtonEnabled(5)) << "a side out of play";
}

TEST_F(SideClaims, AClickAsksForTheNextStateAndASecondFreeSideGoesToTheComputer) {
    EXPECT_EQ(requestedClaimState(0), kClaimMine);
    clickClaimSide(0);
    EXPECT_EQ(claimState(0), kClaimMine);
    EXPECT_EQ(requestedClaimState(3), kClaimComputer) << "not a second claim";
    clickClaimSide(3);
    EXPECT_EQ(claimState(3), kClaimComputer);
    EXPECT_EQ(requestedClaimState(3), kClaimFree);
    EXPECT_EQ(requestedClaimState(0), kClaimComputer);
    EXPECT_EQ(requestedClaimState(4), kClaimFree) << "a computer side may be freed";
}

TEST_F(SideClaims, TheHostPassesRequestsOnInOrderAndRefusesWhatTheClaimsDoNotAllow) {
    struct Step {
        int player, side, state;
        bool passed;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> after;
        int holder;  // side 1's player after the steps
    } const cases[] = {
        {"two players ask for one free side: the later wins", {{1, 1, 1, true}, {2, 1, 1, true}}, {0, 2, 0, 0, 3, 4}, 2},
        {"a second side for one player", {{1, 1, 1, true}, {1, 2, 1, false}}, {0, 2, 0, 0, 3, 4}, 1},
        {"another's side freed or handed to the computer",
         {{1, 1, 1, true}, {2, 1, 0, false}, {2, 1, 3, false}},
         {0, 2, 0, 0, 3, 4},
         1},
        {"the holder frees its own side", {{1, 1, 1, true}, {1, 1, 0, true}}, {0, 0, 0, 0, 3, 4}, 0},
        {"a side out of play", {{1, 5, 1, false}}, {0, 0, 0, 0, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSideClaims();
        openClaimSides();
        for (int p : {1, 2}) msgClaimSidesDone(p);
        for (const Step& st : c.steps) {
            sentIds.clear();
            request(st.player, st.side, st.state);
            EXPECT_EQ(std::count(sentIds.begin(), sentIds.end(), 419), st.passed ? 1 : 0)
                << st.player << " " << st.side << " " << st.state;
        }
        EXPECT_EQ(states(), c.after);
        EXPECT_EQ(claimPlayer(1), c.holder);
    }
}

TEST_F(SideClaims, ApplyWaitsForAClaimPerPlayer) {
    const int claims[][2] = {{0, 0}, {1, 1}, {2, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(claimApplyEnabled()) << i << " claimed";
        msgSetSideClaim(claims[i][0], claims[i][1], kClaimMine);
    }
    EXPECT_TRUE(claimApplyEnabled());
    EXPECT_TRUE(claimCancelEnabled());
}

TEST_F(SideClaims, ApplySetsEverySidesControllerOrRefusesABadRecord) {
    uint8_t states[8] = {1, 2, 2, 0, 3, 4, 4, 4};
    uint8_t players[8] = {0, 1, 2, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        int side, state, player;
    } const bad[] = {
        {"a state past 4", 3, 5, 0},
        {"a claim for a player nobody seats", 2, 2, 3},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        uint8_t st[8], pl[8];
        std::copy(states, states + 8, st);
        std::copy(players, players + 8, pl);
        st[c.side] = uint8_t(c.state);
        pl[c.side] = uint8_t(c.player);
        msgApplySideClaims(st, pl);
        EXPECT_TRUE(claimsOpen()) << "nothing applied";
        EXPECT_EQ(g.Side[3].control, kHumanControl);
    }
    g.Side[2].netPlayer = 0;
    msgApplySideClaims(states, players);
    EXPECT_FALSE(claimsOpen());
    // A free human side goes to the computer, a computer side stays its own.
    const int control[6] = {kHumanControl, kHumanControl, kHumanControl, 2, kComputerControl, 2};
    const int player[6] = {0, 1, 2, 0, 0, 0};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(g.Side[s].control, control[s]) << s;
        EXPECT_EQ(g.Side[s].netPlayer, player[s]) << s;
    }
    EXPECT_EQ(g.currentSide, 0) << "the host's side";
}

}  // namespace
