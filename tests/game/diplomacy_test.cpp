// Relations between sides on one machine: the handlers of 405, 406 and 442,
// the resolution of proposals at a turn's start, the order of
// `listSideRelations`, and the senders' rights that every machine checks.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/le.h"
#include "game/rules/diplomacy.h"
#include "game/rules/message_check.h"
#include "game/rules/message_senders.h"
#include "game/rules/quests.h"
#include "game/rules/turn_calls.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

class Diplomacy : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        shows.install();
        for (int s = 0; s < kSides; ++s) g.Diplomacy[s] = DiplomacyRecord{};
    }
    static void setState(int a, int b, int v) { g.Diplomacy[a].state[b] = g.Diplomacy[b].state[a] = uint8_t(v); }
    static int state(int a, int b) { return g.Diplomacy[a].state[b]; }
    static int proposal(int a, int b) { return g.Diplomacy[a].proposal[b]; }
    testenv::RecordingPresenter shows;
};

TEST_F(Diplomacy, AProposalChangesOnlyTheProposalAndFlagsTheOtherSideOnAChange) {
    g.currentSide = 3;
    msgDiplomacyState(1, 2, 2);
    EXPECT_EQ(proposal(1, 2), 2);
    EXPECT_EQ(state(1, 2), 0);
    EXPECT_EQ(g.Diplomacy[2].changed, 1);
    EXPECT_EQ(g.Diplomacy[1].changed, 0);
    EXPECT_TRUE(shows.calls.empty()) << "the dialog of side 3 shows neither side";
    g.Diplomacy[2].changed = 0;
    g.currentSide = 2;
    msgDiplomacyState(1, 2, 2);
    EXPECT_EQ(g.Diplomacy[2].changed, 0) << "the same proposal again changes nothing";
    EXPECT_EQ(shows.calls, std::vector<std::string>{"refreshDiplomacyScreen"});
    // Toward the neutral side: its record has no flag to set.
    msgDiplomacyState(1, 8, 1);
    EXPECT_EQ(proposal(1, 8), 1);
}

TEST_F(Diplomacy, AStateChangeFlagsRaisesTheOwnProposalAndAnnouncesByState) {
    struct Case {
        int before, proposalBefore, value, announce;
        int proposalAfter;
        bool flagged;
        int eventKind;  // -1 none
    } cases[] = {
        {0, 0, 2, 1, 2, true, 12},   // war: the proposal follows
        {0, 0, 1, 1, 1, true, 11},
        {2, 0, 0, 1, 0, true, 13},   // a fall leaves the proposal
        {2, 1, 1, 0, 1, true, -1},   // not announced
        {1, 2, 2, 1, 2, true, 12},   // the proposal already there
        {1, 1, 1, 1, 1, false, -1},  // no change: no flag, no event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << "->" << c.value);
        g.Diplomacy[4] = g.Diplomacy[5] = DiplomacyRecord{};
        g.Diplomacy[4].state[5] = uint8_t(c.before);
        g.Diplomacy[4].proposal[5] = uint8_t(c.proposalBefore);
        shows.eventKinds.clear();
        msgDiplomacyProposal(4, 5, c.value, c.announce);
        EXPECT_EQ(state(4, 5), c.value);
        EXPECT_EQ(state(5, 4), 0) << "one direction only";
        EXPECT_EQ(proposal(4, 5), c.proposalAfter);
        EXPECT_EQ(g.Diplomacy[5].changed, c.flagged ? 1 : 0);
        if (c.eventKind < 0) {
            EXPECT_TRUE(shows.eventKinds.empty());
        }
        else EXPECT_EQ(shows.eventKinds, std::vector<int>{c.eventKind});
    }
}

TEST_F(Diplomacy, AnEventAddsItsMessage) {
    msgDiplomacyEvent(2, 6);
    EXPECT_EQ(shows.eventKinds, std::vector<int>{18});
}

TEST_F(Diplomacy, TheTurnStartTurnsProposalsIntoStates) {
    struct Case {
        const char* what;
        int state, mine, theirs;  // state of A and B, A's and B's proposals
        int after;
    } cases[] = {
        {"proposals equal to the state", 1, 1, 1, 1},
        {"A alone makes it worse at once", 0, 2, 0, 2},
        {"A wants peace, B a truce: both fall to the greater", 2, 0, 1, 1},
        {"A alone cannot lower it", 2, 0, 2, 2},
        {"both want peace", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < kSides; ++s) g.Diplomacy[s] = DiplomacyRecord{};
        setState(0, 1, c.state);
        g.Diplomacy[0].proposal[1] = uint8_t(c.mine);
        g.Diplomacy[1].proposal[0] = uint8_t(c.theirs);
        resolveDiplomacyProposals(0);
        EXPECT_EQ(state(0, 1), c.after);
        EXPECT_EQ(state(1, 0), c.after);
    }
}

TEST_F(Diplomacy, ASideOutOfPlayIsLeftAlone) {
    g.Side[2].playing = 0;
    g.Side[3].present = 0;
    for (int other : {2, 3}) g.Diplomacy[0].proposal[other] = 2;
    resolveDiplomacyProposals(0);
    EXPECT_EQ(state(0, 2), 0);
    EXPECT_EQ(state(0, 3), 0);
}

TEST_F(Diplomacy, TheRelationsListHoldsTheOtherSidesInPlayByState) {
    for (int s = 4; s < kSides; ++s) g.Side[s].playing = 0;
    setState(0, 1, 2);
    setState(0, 2, 0);
    setState(0, 3, 1);
    int sides[8], states[8];
    ASSERT_EQ(listSideRelations(0, sides, states), 3);
    EXPECT_EQ(sides[0], 2);
    EXPECT_EQ(sides[1], 3);
    EXPECT_EQ(sides[2], 1);
    EXPECT_EQ(states[2], 2);
    EXPECT_EQ(listSideRelations(9, sides, states), 0);
}

TEST_F(Diplomacy, QuestsMayBeGivenOnlyAgainstSidesAtWarOrProposedWar) {
    setState(0, 1, 2);
    g.Diplomacy[0].proposal[2] = 2;
    g.Diplomacy[0].proposal[3] = 1;
    g.Diplomacy[0].state[8] = 2;
    EXPECT_TRUE(mayFightSide(0, 1));
    EXPECT_TRUE(mayFightSide(0, 2));
    EXPECT_FALSE(mayFightSide(0, 3));
    EXPECT_TRUE(mayFightSide(0, 8)) << "the neutral cities";
    g.Diplomacy[0].state[0] = 2;
    EXPECT_FALSE(mayFightSide(0, 0)) << "never itself";
}

// The checks every machine makes of 405, 406 and 442 with two players:
// player 1 plays side 1, player 0 sides 0 and 2 (a computer side).
TEST_F(Diplomacy, ASenderChangesOnlyRelationsItsOwnSideMayChange) {
    g.Side[0].control = kControlHuman;
    g.Side[1].control = kControlHuman;
    g.Side[1].netPlayer = 1;
    setState(1, 2, 2);
    g.Diplomacy[1].proposal[2] = 2;
    g.Diplomacy[2].proposal[1] = 2;
    g.Diplomacy[1].proposal[3] = 1;  // 1 wants a truce with 3, at peace
    struct Case {
        int id;
        int a, b, value, announce;
        int sender;
        bool passes;
    } cases[] = {
        {405, 1, 2, 0, 0, 1, true},    // its own proposal
        {405, 2, 1, 0, 0, 1, false},   // the computer side's, by the client
        {405, 2, 1, 0, 0, 0, true},    // by the host, which plays it
        {405, 1, 1, 0, 0, 1, false},   // toward itself
        {405, 1, 2, 3, 0, 1, false},   // no such state
        {442, 1, 4, 0, 0, 1, true},
        {442, 4, 1, 0, 0, 1, false},
        {406, 1, 4, 2, 1, 1, true},    // war: a side may set it alone
        {406, 4, 1, 2, 0, 1, true},    // either of the pair
        {406, 2, 1, 0, 1, 1, false},   // peace that no proposal asks for
        {406, 1, 3, 1, 1, 1, true},    // the raise to its own proposal
        {406, 3, 1, 1, 0, 1, true},    // and the answering half
        {406, 3, 1, 1, 0, 0, false},   // the host plays 3, which proposes nothing
        {406, 4, 5, 2, 1, 1, false},   // two sides the client does not play
        {406, 1, 2, 1, 1, 1, false},   // a fall both sides do not want
        {406, 1, 4, 2, 2, 1, false},   // announce 0..1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.a << "," << c.b << "=" << c.value << " from "
                                        << c.sender);
        uint8_t p[348] = {};
        tavr::putU16(p, uint16_t(c.a));
        tavr::putU16(p + 2, uint16_t(c.b));
        tavr::putU16(p + 4, uint16_t(c.value));
        tavr::putU16(p + 6, uint16_t(c.announce));
        const msgcat::Row& row = *msgcat::findRow(c.id);
        const char* why = msgcat::checkMessage(row, p, row.size.bytes, c.sender, 2);
        EXPECT_EQ(why == nullptr, c.passes) << (why ? why : "passed");
    }
    // The lowering both sides want, by the client.
    g.Diplomacy[1].proposal[2] = 0;
    g.Diplomacy[2].proposal[1] = 1;
    uint8_t p[348] = {};
    tavr::putU16(p, 1);
    tavr::putU16(p + 2, 2);
    tavr::putU16(p + 4, 1);
    EXPECT_EQ(msgcat::checkMessage(*msgcat::findRow(406), p, 8, 1, 2), nullptr);
    tavr::putU16(p + 4, 0);
    EXPECT_NE(msgcat::checkMessage(*msgcat::findRow(406), p, 8, 1, 2), nullptr) << "below the greater proposal";
}

}  // namespace
