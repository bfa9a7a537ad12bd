// A computer side at war: its diplomacy counters and hatred of the other
// sides, the states it asks for at the start of its turn, and the
// diplomacy it decides late in its turn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "game/ai/attacks.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/diplomacy.h"
#include "game/ai/hatred.h"
#include "game/rules/diplomacy.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"
#include "tests/game/planning_world.h"

namespace {

// Common ground for the tests of diplomacy and attacks, with side kAi (1) as the thinking side.
// The helpers write straight into the game record, so a test can set up a situation without
// playing up to it.
class ComputerWar : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        for (AiSideRecord& r : g.AiSide) {
            r.setUp = 1;
            // Zero would name city 0 as the quest city, and that is a real city in these tests, so
            // the records need the explicit "none".
            r.questCity = kAiNoCity;
        }
    }
    // Only these sides are in play.
    static void inPlay(std::initializer_list<int> sides) {
        for (int s = 0; s < kSides; ++s) g.Side[s].playing = 0;
        for (int s : sides) g.Side[s].playing = 1;
    }
    // Sets both directions, and the proposals along with the states, so nothing is left pending
    // between the two. 0 is peace, 1 the middle state and 2 war.
    static void relation(int a, int b, int state) {
        g.Diplomacy[a].state[b] = g.Diplomacy[b].state[a] = uint8_t(state);
        g.Diplomacy[a].proposal[b] = g.Diplomacy[b].proposal[a] = uint8_t(state);
    }
    // Fills one slot of the city's link table, in one direction. City and distance are stored as
    // bytes, and the landing square is left as it was, so tests that move a stack set landX and
    // landY themselves.
    static void link(int city, int k, int target, int d) {
        CityLinkEntry& e = computerTurnState().cityLinks[city][k];
        e.city = uint8_t(target);
        e.landDistance = uint8_t(d);
    }
    static void claim(int city, int side) { computerTurnState().cityClaim[city] = uint8_t(side); }
    // Mind the order: the hatred felt by `of` is kept in the record of the side it is felt toward,
    // while the bias in secondValue is kept in the record of the side that feels it.
    static int hatred(int of, int toward) { return g.Diplomacy[toward].firstValue[of]; }
    // The (side, other, value) of every DiplomacyState (405) sent.
    std::vector<std::vector<int>> proposals() const {
        std::vector<std::vector<int>> out;
        for (const auto& m : sent)
            if (m.id == 405) out.push_back({m.word(0), m.word(1), m.word(2)});
        return out;
    }
    // The separator " * " occurs in the rows of the hatred table and picks them out of the other
    // trace lines.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.find(" * ") != std::string::npos) out.push_back(l);
        return out;
    }
};

// Side 1 (controller 1) among side 0 (human, at war), side 2 (controller 2,
// at peace) and side 3 (controller 0, middle state, no contact); side 5 is
// out of play.
TEST_F(ComputerWar, EveryFactorOfTheHatredAddsWhatItShouldAndTheTotalsAreClamped) {
    inPlay({0, 1, 2, 3});
    g.Side[0].control = kControlHuman;
    g.Side[2].control = 2;
    g.Side[3].control = 0;
    g.Options.byte[7] = 0x01;  // "I am the Greatest"
    relation(kAi, 0, 2);
    relation(kAi, 2, 0);
    relation(kAi, 3, 1);
    g.Diplomacy[3].proposal[kAi] = 0;  // no contact
    g.Diplomacy[0].state[2] = 2;       // at war with side 1's friend
    g.Diplomacy[3].state[2] = 0;       // at peace with it
    // The owner is the third argument, and the fourth, where given as 0, makes the city a razed
    // one (c11).
    const int c0 = addCity(0, 0, kAi), c1 = addCity(4, 0, 0), c2 = addCity(8, 0, 2), c3 = addCity(12, 0, 3);
    const int c4 = addCity(0, 4, kNeutralSide), c5 = addCity(4, 4, 0), c6 = addCity(8, 4, kAi);
    const int c7 = addCity(12, 4, 2), c8 = addCity(0, 8, 3), c9 = addCity(4, 8, 0);
    const int c10 = addCity(8, 8, kNeutralSide), c11 = addCity(12, 8, 0, 0), c12 = addCity(14, 10, 0);
    const int c13 = addCity(0, 10, 3);
    // These links make the "Cities" row: c1 is reached from both c0 and c6, giving side 0 a 2,
    // while c2 and c3 give sides 2 and 3 a 1. The neutral c4 has no column.
    link(c0, 0, c1, 5);
    link(c0, 1, c2, 5);
    link(c0, 2, c4, 5);
    link(c0, 3, c11, 5);   // razed: nothing
    link(c0, 4, 90, 5);    // past the table: nothing
    link(c6, 0, c3, 5);
    link(c6, 1, c1, 5);
    claim(c5, 5);          // its claimant is out of play
    claim(c11, 5);         // razed: nothing
    claim(c9, kLinkUnclaimed);
    claim(c6, 3);
    claim(c7, kAi);
    claim(c8, 2);          // claimed by a friend
    claim(c10, 2);         // a neutral city claimed by a friend: nothing
    claim(c12, kAi);
    claim(c13, 0);         // a human's claim held by a computer
    g.AiSide[0].hostility[kAi] = 2;
    g.AiSide[3].hostility[2] = 1;
    g.AiSide[2].hostility[3] = 3;
    g.AiSide[3].hostility[0] = 4;
    // The 500 gold received from side 2 becomes the -10 in its "Loot" column.
    g.AiSide[kAi].giftGold[2] = 500;
    g.AiSide[0].grudge = 2;
    g.AiSide[2].grudge = 1;
    // Side 1 has a hero and 12 armies. Side 0, with no hero and 2 armies, gets 15 in the "Heros /
    // Armies" row; side 2, with a hero and 7 more, gets 5; and side 3, with two heroes and 20
    // more, gets 0.
    addHero(kAi, 1, 1, 0);
    for (int k = 0; k < 12; ++k) addArmy(kAi, 2, 2);
    for (int k = 0; k < 2; ++k) addArmy(0, 5, 1);
    addHero(2, 9, 1, 1);
    for (int k = 0; k < 7; ++k) addArmy(2, 9, 1);
    addHero(3, 13, 1, 2);
    addHero(3, 13, 1, 3);
    for (int k = 0; k < 20; ++k) addArmy(3, 13, 1);
    // The bias goes into the sum unchanged, as the row "Permanent Bias" shows with 3, -6 and 50.
    g.Diplomacy[kAi].secondValue[0] = 3;
    g.Diplomacy[kAi].secondValue[2] = -6;
    g.Diplomacy[kAi].secondValue[3] = 50;

    computeHatredTable(kAi, true);
    const std::vector<std::string> expected = {
        " 2 *  0 *  1 *  1 *  0 *  0 *  0 *  0 : Cities",
        " 4 *  0 *  0 *  0 *  0 *  0 *  0 *  0 : expired",
        "15 *  0 * -105 * -10 *  0 *  0 *  0 *  0 : Diplomatic linked",
        "20 *  0 * 15 * 14 *  0 *  0 *  0 *  0 : Treachery",
        " 0 *  0 * -10 *  0 *  0 *  0 *  0 *  0 : Loot",
        " 5 *  0 *  5 *  7 *  0 *  0 *  0 *  0 : Owned Cities 1 2 1",
        "40 *  0 *  5 *  0 *  0 *  0 *  0 *  0 : Razed hatred",
        "15 *  0 *  5 *  0 *  0 *  0 *  0 *  0 : Heros / Armies",
        "20 *  0 *  0 * -10 *  0 *  0 *  0 *  0 : I am the Greatest",
        " 3 *  0 * -6 * 50 *  0 *  0 *  0 *  0 : Permanent Bias",
        "100 *  0 *  0 * 52 *  0 *  0 *  0 *  0 : TOTAL",
    };
    // Columns are sides 0 to 7, and side 1's own stays 0. Side 0 adds up to 2+4+15+20+5+40+15+20+3
    // = 124 and is held at 100. Side 2 comes to -90 and is held at 0. Side 3 gives 1-10+14+7-10+50
    // = 52.
    EXPECT_EQ(rows(), expected);
    for (int i = 0; i < kSides; ++i) {
        EXPECT_GE(hatred(kAi, i), 0) << i;
        EXPECT_LE(hatred(kAi, i), 100) << i;
    }
    EXPECT_EQ(hatred(kAi, 0), 100);
    EXPECT_EQ(hatred(kAi, 3), 52);

    // Without the option the "I am the Greatest" row goes.
    lines.clear();
    g.Options.byte[7] = 0;
    computeHatredTable(kAi, true);
    EXPECT_EQ(rows().size(), 10u);
    // Side 3's column had -10 in the missing row, so its total rises from 52 to 62.
    EXPECT_EQ(hatred(kAi, 3), 62);
}

// The first argument picks the counter: 1 is the hostility toward another side, 2 the gold
// received and 3 the grudge, which needs no second side and is given -1. The byte counters stop at
// 255 and the gold at 64,000.
TEST_F(ComputerWar, TheCountersFollowTheirKindsAndNeverWrapOrTouchTheNeutralSide) {
    // Called twice, so the 2 expected below shows that calls add up and do not overwrite.
    addDiplomacyCounter(1, 2, 4, 1);
    addDiplomacyCounter(1, 2, 4, 1);
    EXPECT_EQ(g.AiSide[2].hostility[4], 2);
    addDiplomacyCounter(3, 2, -1, 1);
    EXPECT_EQ(g.AiSide[2].grudge, 1);
    g.AiSide[2].grudge = 255;
    g.AiSide[2].hostility[5] = 255;
    addDiplomacyCounter(3, 2, -1, 1);
    addDiplomacyCounter(1, 2, 5, 1);
    EXPECT_EQ(g.AiSide[2].grudge, 255);
    EXPECT_EQ(g.AiSide[2].hostility[5], 255);

    // Gold received saturates at 64,000 (63,999 + 5,000 once wrapped to 3,463).
    g.AiSide[2].giftGold[6] = 63999;
    // Giver first, receiver second: the amount lands in side 2's record, in the slot of side 6.
    countGoldGift(6, 2, 5000);
    EXPECT_EQ(g.AiSide[2].giftGold[6], 64000);
    countGoldGift(6, 2, 1);
    EXPECT_EQ(g.AiSide[2].giftGold[6], 64000);
    countGoldGift(3, 2, 700);
    EXPECT_EQ(g.AiSide[2].giftGold[3], 700) << "to's counter of gold from `from`";
    countGoldGift(3, 2, -5);
    EXPECT_EQ(g.AiSide[2].giftGold[3], 700);

    // The neutral side (a razed neutral city passes 8) and sides outside 0..7.
    const AiSideRecord before[kSides] = {g.AiSide[0], g.AiSide[1], g.AiSide[2], g.AiSide[3],
                                         g.AiSide[4], g.AiSide[5], g.AiSide[6], g.AiSide[7]};
    addDiplomacyCounter(3, kNeutralSide, -1, 1);
    addDiplomacyCounter(1, kNeutralSide, 2, 1);
    addDiplomacyCounter(1, 2, kNeutralSide, 1);
    addDiplomacyCounter(2, 2, kNeutralSide, 500);
    addDiplomacyCounter(1, -1, 2, 1);
    addDiplomacyCounter(2, 2, 9, 500);
    for (int s = 0; s < kSides; ++s) EXPECT_EQ(std::memcmp(&before[s], &g.AiSide[s], sizeof before[s]), 0) << s;
}

TEST_F(ComputerWar, AGiftOf500LowersTheReceiversHatredOfTheGiverBy10Or38ForControllerZero) {
    inPlay({kAi, 2});
    relation(kAi, 2, 1);
    // A bias of 60 keeps the hatred well above 0, so the clamp cannot swallow part of the drop,
    // even the larger one of 38.
    g.Diplomacy[kAi].secondValue[2] = 60;
    for (int control : {1, 0}) {
        SCOPED_TRACE(control);
        g.Side[kAi].control = int16_t(control);
        // Takes back the gift of the first pass, so both passes measure the same step from 0 to
        // 500 gold.
        g.AiSide[kAi].giftGold[2] = 0;
        computeHatredTable(kAi, false);
        const int before = hatred(kAi, 2);
        countGoldGift(2, kAi, 500);
        computeHatredTable(kAi, false);
        // Between the two tables nothing but the gift has changed, so the difference is its effect
        // alone.
        EXPECT_EQ(before - hatred(kAi, 2), control == 0 ? 38 : 10);
    }
}

// Asking and changing are two steps: updateDiplomacyStates sends proposals for the side in aiSide,
// and resolveSideProposals later turns them into states. War needs one side to want it, peace
// needs both.
TEST_F(ComputerWar, StatesAskedAtTheTurnStartFollowAtTheNextTurnStart) {
    inPlay({0, 1, 2, 3});
    g.Side[0].control = kControlHuman;
    g.Side[kAi].control = 2;
    g.Side[2].control = 2;
    g.Side[3].control = 1;
    relation(kAi, 0, 1);
    relation(kAi, 2, 2);
    relation(kAi, 3, 1);
    updateDiplomacyStates();
    // The sides are visited from the highest number down, which fixes the order of the messages:
    // 3, 2, then the human 0.
    EXPECT_EQ(proposals(), (std::vector<std::vector<int>>{{1, 3, 0}, {1, 2, 0}, {1, 0, 2}}))
        << "war toward the human, peace toward every computer side of a kind-2 side";
    EXPECT_EQ(g.Diplomacy[kAi].state[0], 1) << "the states wait for the side's turn start";
    // Side 2 asks for peace in its own turn; at side 1's next turn start the
    // states follow: war at once, peace where both want it.
    computerTurnState().aiSide = 2;
    updateDiplomacyStates();
    computerTurnState().aiSide = kAi;
    resolveSideProposals(kAi);
    EXPECT_EQ(g.Diplomacy[kAi].state[0], 2);
    EXPECT_EQ(g.Diplomacy[0].state[kAi], 2);
    EXPECT_EQ(g.Diplomacy[kAi].state[2], 0);
    EXPECT_EQ(g.Diplomacy[2].state[kAi], 0);
    EXPECT_EQ(g.Diplomacy[kAi].state[3], 1) << "side 3 did not want less";

    // Asked again: nothing, the states hold.
    sent.clear();
    updateDiplomacyStates();
    // Side 3 is still in the middle state, but the peace asked for earlier stands as a proposal,
    // so even that is not sent again.
    EXPECT_TRUE(proposals().empty());

    // A side of controller 1 leaves the other computers alone; once the end
    // is reached a human at peace stays at peace and every computer side
    // gets peace.
    sent.clear();
    // The war with side 2 stays untouched under this controller; the one message sent is war on
    // the human, who was at peace.
    g.Side[kAi].control = 1;
    relation(kAi, 0, 0);
    relation(kAi, 2, 2);
    updateDiplomacyStates();
    EXPECT_EQ(proposals(), (std::vector<std::vector<int>>{{1, 0, 2}}));
    sent.clear();
    relation(kAi, 0, 0);
    // Resets the proposal toward side 3 as well as the state; the peace asked for earlier would
    // otherwise still stand and silence the message expected below.
    relation(kAi, 3, 1);
    g.surrenderShown = 1;
    updateDiplomacyStates();
    EXPECT_EQ(proposals(), (std::vector<std::vector<int>>{{1, 3, 0}, {1, 2, 0}}));
    // A human side plays nothing here.
    sent.clear();
    g.Side[kAi].control = kControlHuman;
    updateDiplomacyStates();
    EXPECT_TRUE(proposals().empty());
}

// Three calls that must send nothing: a state already held, the neutral side and the side itself.
// Then a new state is asked for twice, and the proposal recorded by the first call silences the
// second.
TEST_F(ComputerWar, SetDiplomacyStateSendsOnlyWhatIsNotAlreadyHeldOrAsked) {
    relation(kAi, 2, 1);
    setDiplomacyState(2, 1);
    setDiplomacyState(kNeutralSide, 0);
    setDiplomacyState(kAi, 0);
    EXPECT_TRUE(proposals().empty());
    setDiplomacyState(2, 2);
    setDiplomacyState(2, 2);
    EXPECT_EQ(proposals(), (std::vector<std::vector<int>>{{1, 2, 2}})) << "once: the proposal stands";
    EXPECT_EQ(g.Diplomacy[kAi].proposal[2], 2);
}

// The decisions, case by case: the sides in play are 1 (the computer's),
// 2 and 3; side 3 owns city 1, side 1 city 0 (and more where a case says).
// Side 2, at war with side 1 and of bias 25, is the most hated (35) unless
// side 3's hatred is higher, and never changes.
TEST_F(ComputerWar, DiplomacyDecisionsFollowTheirTable) {
    struct Case {
        const char* what;
        // option switches bit 0x08 of option byte 7, state and bias are side 1's toward side 3,
        // and attack gives city 0 an attack on city 1. extraCities come on top of side 1's first
        // city, so 7 means eight. goal is a city number: 0 is its own, 1 is side 3's, -1 is none.
        int option, turn, control, otherControl, state, bias, attack, extraCities, kind, goal;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {"option off: nothing, even with an attack", 0, 5, 1, 1, 1, 40, 1, 0, 0, -1, {}},
        {"turn 2: no war for the attack", 1, 2, 1, 1, 1, 0, 1, 0, 0, -1, {}},
        {"turn 2: the bias still makes peace", 1, 2, 1, 1, 1, -5, 1, 0, 0, -1, {{1, 3, 0}}},
        {"an attack's target owner gets war", 1, 3, 1, 1, 1, 0, 1, 0, 0, -1, {{1, 3, 2}}},
        {"and keeps it against a peace bias", 1, 3, 1, 1, 1, -5, 1, 0, 0, -1, {{1, 3, 2}}},
        {"kind-2 pair at war drops to the middle", 1, 3, 2, 2, 2, 0, 0, 0, 0, -1, {{1, 3, 1}}},
        {"a positive bias keeps it", 1, 3, 2, 2, 2, 5, 0, 0, 0, -1, {}},
        {"at peace nothing drops", 1, 3, 2, 2, 0, 0, 0, 0, 0, -1, {}},
        {"bias 40: hatred 40, war", 1, 3, 2, 2, 1, 40, 0, 0, 0, -1, {{1, 3, 2}}},
        {"bias 20: hatred 20, nothing", 1, 3, 2, 2, 1, 20, 0, 0, 0, -1, {}},
        {"crushing: 8 cities, no neutrals", 1, 3, 2, 2, 1, 5, 0, 7, 0, -1, {{1, 3, 2}}},
        {"7 cities: no crushing", 1, 3, 2, 2, 1, 5, 0, 6, 0, -1, {}},
        {"capitals game: war on all", 0, 1, 1, 1, 0, 0, 0, 0, 6, -1, {{1, 3, 2}}},
        {"hill held by the side: war on all", 0, 1, 1, 1, 0, 0, 0, 0, 4, 0, {{1, 3, 2}}},
        {"hill held by side 3: war on it, middle state with 2", 0, 1, 1, 1, 0, 0, 0, 0, 4, 1, {{1, 3, 2}, {1, 2, 1}}},
    };
    // The cases share one world, so whatever a case sets or a decision changes is put back at the
    // top of the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // City numbers start over, which the attack and the goal column rely on: side 1's city is
        // 0 and side 3's is 1.
        g.nCity = 0;
        sent.clear();
        // An attack left over from the case before would count as a reason for war in this one.
        for (AiSideRecord& r : g.AiSide) std::memset(r.cityTask, 0, sizeof r.cityTask);
        inPlay({kAi, 2, 3});
        g.Options.byte[7] = uint8_t(c.option ? 0x08 : 0);
        setCurrentTurn(c.turn);
        g.Side[kAi].control = int16_t(c.control);
        g.Side[3].control = int16_t(c.otherControl);
        relation(kAi, 3, c.state);
        // Already at war with side 2, so where the rule is war on all, the one message expected is
        // the one to side 3.
        relation(kAi, 2, 2);
        g.Diplomacy[kAi].secondValue[3] = int16_t(c.bias);
        g.Diplomacy[kAi].secondValue[2] = 25;
        const int mine = addCity(0, 0, kAi), theirs = addCity(4, 0, 3);
        for (int k = 0; k < c.extraCities; ++k) addCity(2 * k, 6, kAi);
        if (c.attack) {
            g.AiSide[kAi].cityTask[mine] = kCityTaskAttack;
            g.AiSide[kAi].cityTarget[mine] = uint8_t(theirs);
        }
        g.scenarioKind = int16_t(c.kind);
        g.goalCity = int16_t(c.goal);
        decideDiplomacy();
        EXPECT_EQ(proposals(), c.expected);
    }
}

// Once no human side is in play and the neutral cities are gone, a strong
// side makes war on every other side, at peace or large, and a peace bias
// does not undo it: without that, computer sides at peace end the game
// shared and no side ever wins it.
TEST_F(ComputerWar, WithOnlyComputersLeftAStrongSideMakesWarOnAllOnceTheNeutralCitiesAreGone) {
    // The first case meets the conditions: no human, two neutral cities and eight of its own. The
    // other three change one of these at a time, and that alone is enough to keep the peace.
    struct Case {
        const char* what;
        int humanSide, neutralCities, ownCities;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {"computers only: war on both, past the peace bias", -1, 2, 8, {{1, 3, 2}, {1, 2, 2}}},
        {"a human in play: the crushing rule spares sides at peace", 2, 2, 8, {}},
        {"three neutral cities left: nothing yet", -1, 3, 8, {}},
        {"seven cities: nothing yet", -1, 2, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.nCity = 0;
        sent.clear();
        for (AiSideRecord& r : g.AiSide) std::memset(r.cityTask, 0, sizeof r.cityTask);
        inPlay({kAi, 2, 3});
        g.Options.byte[7] = 0x08;
        setCurrentTurn(10);
        for (int s : {kAi, 2, 3}) g.Side[s].control = 2;
        if (c.humanSide >= 0) g.Side[c.humanSide].control = kControlHuman;
        // Peace with both sides and a bias of -5 leave the ordinary rules no ground for war, so
        // the proposals of the first case must come from the rule for computers alone.
        relation(kAi, 2, 0);
        relation(kAi, 3, 0);
        g.Diplomacy[kAi].secondValue[2] = g.Diplomacy[kAi].secondValue[3] = -5;
        // Clears the hatred of both sides, so none of it is carried over from the case before.
        g.Diplomacy[2].firstValue[kAi] = g.Diplomacy[3].firstValue[kAi] = 0;
        for (int k = 0; k < c.ownCities; ++k) addCity(2 * k, 0, kAi);
        for (int k = 0; k < 3; ++k) addCity(2 * k, 4, 3);
        addCity(0, 8, 2);
        for (int k = 0; k < c.neutralCities; ++k) addCity(2 * k, 12, kNeutralSide);
        decideDiplomacy();
        EXPECT_EQ(proposals(), c.expected);
    }
}

// The three others start at peace and end differently: side 2 holds the goal city and gets war,
// side 4 with a single city gets war too, and side 3 with five cities gets the middle state.
TEST_F(ComputerWar, TheHillGameMakesWarOnTheHolderAndTheSmallSidesAndTheMiddleStateWithTheRest) {
    inPlay({kAi, 2, 3, 4});
    for (int s : {2, 3, 4}) relation(kAi, s, 0);
    g.scenarioKind = 4;
    const int hill = addCity(0, 0, 2);
    // The goal city is stored by number; its owner at the time of the decision is what counts, as
    // the change to neutral below shows.
    g.goalCity = int16_t(hill);
    for (int k = 0; k < 5; ++k) addCity(2 * k, 4, 3);  // side 3: five cities
    addCity(0, 8, 4);                                  // side 4: one
    for (int k = 0; k < 8; ++k) addCity(2 * k, 10, kAi);
    addCity(12, 6, kAi);                               // side 1: nine
    decideDiplomacy();
    // Sent from the highest side number down: 4, 3, 2.
    EXPECT_EQ(proposals(), (std::vector<std::vector<int>>{{1, 4, 2}, {1, 3, 1}, {1, 2, 2}}));
    // A free (neutral) hill: the ordinary rules (option off: nothing).
    sent.clear();
    g.City[hill].owner = kNeutralSide;
    decideDiplomacy();
    EXPECT_TRUE(proposals().empty());
}

// In the table above, a pair of controllers 2 drops from war to the middle state without fail.
// Here the other side has controller 1 and the drop depends on a roll, so it is counted over many
// seeds.
TEST_F(ComputerWar, BetweenOtherControllersTheDropComesOnOneRollInFour) {
    inPlay({kAi, 2, 3});
    g.Options.byte[7] = 0x08;
    setCurrentTurn(5);
    g.Side[kAi].control = 2;
    g.Side[3].control = 1;
    g.Diplomacy[kAi].secondValue[2] = 25;  // side 2 the most hated
    addCity(0, 0, kAi);
    addCity(4, 0, 3);
    int drops = 0;
    for (int k = 0; k < 400; ++k) {
        // 400 different seeds, from 1 to 2794. They are fixed, so the count comes out the same on
        // each run of the test.
        setLocalSeed(uint16_t(k * 7 + 1));
        sent.clear();
        // The relation is set anew each round, because a drop leaves a proposal behind and a
        // standing proposal is not sent twice.
        relation(kAi, 3, 2);
        relation(kAi, 2, 2);
        decideDiplomacy();
        drops += int(proposals().size());
    }
    // One in four of 400 is 100, with a standard deviation of about 9, so the limits lie more than
    // four deviations away on either side and still rule out one in two or one in ten.
    EXPECT_GT(drops, 60);
    EXPECT_LT(drops, 140);
}

// The debug log's lines while a test reads them.
std::vector<std::string>* gWarLog = nullptr;
// A plain function, as the log output takes one; it hands the text to the vector of the running
// test, or drops it when there is none.
void noteWarLog(const char* text) {
    if (gWarLog) gWarLog->push_back(text);
}

// Adds to the war fixture a capture of the debug log and shorthands for the attack fields of side
// 1's record. By default the human side 0 is the sole opponent and side 1 has controller 1.
class AttackPlanning : public ComputerWar {
protected:
    void SetUp() override {
        ComputerWar::SetUp();
        gWarLog = &log;
        // Installed after gWarLog is set, so the first line written already has somewhere to go.
        xSetLogOutput(noteWarLog);
        inPlay({0, kAi});
        g.Side[kAi].control = 1;
    }
    void TearDown() override {
        // The output is taken away before the vector it writes to, and both before the base class
        // clears the world.
        xSetLogOutput(nullptr);
        gWarLog = nullptr;
        ComputerWar::TearDown();
    }
    // An attack is spread over three tables indexed by the attacking city: its task, its target
    // and its turns left. They have to be written together.
    static void attack(int city, int target, int turns) {
        AiSideRecord& ai = g.AiSide[kAi];
        ai.cityTask[city] = kCityTaskAttack;
        ai.cityTarget[city] = uint8_t(target);
        ai.cityTurnsLeft[city] = uint8_t(turns);
    }
    static int task(int city) { return g.AiSide[kAi].cityTask[city]; }
    static int target(int city) { return g.AiSide[kAi].cityTarget[city]; }
    static int attacks() {
        int n = 0;
        for (int c = 0; c < g.nCity; ++c) n += isAttackingCity(c) ? 1 : 0;
        return n;
    }
    static void active(int city) { g.AiSide[kAi].cityTask[city] = kCityTaskActive; }
    // Compares whole lines, so the expected text has to include the newline that the log lines end
    // with.
    bool logged(const std::string& text) const { return std::find(log.begin(), log.end(), text) != log.end(); }
    std::vector<std::string> log;
};

// The numbers fit a quarter of the cities counted, rounded down, and at least 1 when none has the
// neutral task: 9 / 4 = 2; 1 / 4 = 0, raised to 1; 3 / 4 = 0, left at 0 because of the neutral
// task; 5 / 4 = 1.
TEST_F(AttackPlanning, TheIdealNumberOfAttacksComesFromTheCitiesTasks) {
    struct Case {
        int active, neutral, search, attacking;
        const char* line;
    } cases[] = {
        {9, 0, 0, 0, "Attack 0, Neut 0, Sear 0 Active 9 ideal 2 (noNeut 1)"},
        {1, 0, 0, 0, "Attack 0, Neut 0, Sear 0 Active 1 ideal 1 (noNeut 1)"},
        {2, 1, 0, 0, "Attack 0, Neut 1, Sear 0 Active 2 ideal 0 (noNeut 0)"},
        {3, 1, 1, 0, "Attack 0, Neut 1, Sear 1 Active 3 ideal 1 (noNeut 0)"},
    };
    inPlay({kAi});  // nobody to attack: nothing forms
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g.nCity = 0;
        lines.clear();
        auto add = [](int n, int kind) {
            // Places cities in rows of eight, two squares apart, going by the number already
            // there, so the three calls that follow carry on from one another without overlapping.
            for (int k = 0; k < n; ++k) g.AiSide[kAi].cityTask[addCity(2 * (g.nCity % 8), 2 * (g.nCity / 8), kAi)] = uint8_t(kind);
        };
        add(c.active, kCityTaskActive);
        add(c.neutral, kCityTaskNeutral);
        add(c.search, kCityTaskSearch);
        planAttacks();
        EXPECT_TRUE(traced(c.line));
        EXPECT_EQ(attacks(), 0);
    }
}

// Covers two reasons for calling off an attack: the target's owner is at peace with the side, or
// another side, the most hated, has outgrown the limit and calls for the side's strength. In both
// parts a second attack runs alongside that must survive.
TEST_F(AttackPlanning, AttacksOnAlliesAndOnSmallSidesWhileTheEnemyOverwhelmsAreCalledOff) {
    inPlay({0, kAi, 3});
    relation(kAi, 3, 0);
    const int a = addCity(0, 0, kAi), b = addCity(2, 0, kAi);
    const int friendly = addCity(6, 0, 3), neutral = addCity(10, 0, kNeutralSide);
    attack(a, friendly, 9);
    attack(b, neutral, 9);
    planAttacks();
    // Calling off clears the three attack fields together: the city is active again, with target 0
    // and no turns left.
    EXPECT_EQ(task(a), kCityTaskActive);
    EXPECT_EQ(target(a), 0);
    EXPECT_EQ(g.AiSide[kAi].cityTurnsLeft[a], 0);
    EXPECT_TRUE(logged("Delete Allied Attack City City0\n"));
    EXPECT_EQ(task(b), kCityTaskAttack) << "the neutral side is no ally";

    // Side 0, the most hated, owns 11 cities against a limit of 10: the
    // attack on side 3's city stops, the one on side 0 goes on.
    log.clear();
    relation(kAi, 3, 2);
    // The bias makes side 0 more hated than side 3, with which side 1 is now at war as well.
    g.Diplomacy[kAi].secondValue[0] = 90;
    const int big = addCity(0, 4, 0);
    // With the city placed above, this makes 11 for side 0, one over the limit.
    for (int k = 1; k < 11; ++k) addCity(2 * k % 16, 4 + 2 * (k / 8), 0);
    attack(a, friendly, 9);
    attack(b, big, 9);
    planAttacks();
    EXPECT_EQ(task(a), kCityTaskActive);
    EXPECT_EQ(task(b), kCityTaskAttack);
    EXPECT_TRUE(logged("Player 1 Deletes Overwhelm City City0 [2] Enemy 0\n"));
    // With ten cities side 0 does not overwhelm.
    log.clear();
    // Giving one city away leaves side 0 with exactly 10, so the limit itself does not yet count
    // as overwhelming.
    g.City[big].owner = kNeutralSide;
    attack(a, friendly, 9);
    planAttacks();
    EXPECT_EQ(task(a), kCityTaskAttack);
    EXPECT_TRUE(log.empty());
}

// The ranges are 6 to 25 for the d20 and 6 to 15 for the d10. The upper limits are strict, and the
// looser ones ask that 80 seeded tries come near both ends, so a fixed or narrower roll would
// show.
TEST_F(AttackPlanning, ANewAttackLastsOneD20Plus5TurnsOrOneD10Plus5ForControllerZero) {
    const int mine = addCity(0, 0, kAi), theirs = addCity(6, 0, 0);
    link(mine, 0, theirs, 8);
    for (int control : {1, 0}) {
        SCOPED_TRACE(control);
        g.Side[kAi].control = int16_t(control);
        int least = 100, most = 0;
        for (int k = 0; k < 80; ++k) {
            setLocalSeed(uint16_t(3 * k + 11));
            // Frees the city again; after the round before it is busy with the attack just formed.
            g.AiSide[kAi].cityTask[mine] = kCityTaskActive;
            ASSERT_TRUE(formNewAttack());
            EXPECT_EQ(task(mine), kCityTaskAttack);
            EXPECT_EQ(target(mine), theirs);
            least = std::min<int>(least, g.AiSide[kAi].cityTurnsLeft[mine]);
            most = std::max<int>(most, g.AiSide[kAi].cityTurnsLeft[mine]);
        }
        EXPECT_GE(least, 6);
        EXPECT_LE(least, 8);
        EXPECT_LE(most, control == 0 ? 15 : 25);
        EXPECT_GE(most, control == 0 ? 13 : 20);
    }
    EXPECT_TRUE(traced("Form NEW Attack from City0 to City1 Count"));
}

// City b has one war link, to a target that a already attacks. The planner then looks from the
// enemy cities toward its own, finds the link from the second city to b, and sends b there.
TEST_F(AttackPlanning, ATargetAlreadyAttackedGivesWayToTheReverseLook) {
    const int a = addCity(0, 0, kAi), b = addCity(0, 6, kAi);
    const int first = addCity(6, 0, 0), second = addCity(12, 8, 0);
    attack(a, first, 9);
    active(b);
    link(b, 0, first, 5);     // b's only war link is already attacked
    link(second, 0, b, 20);   // the second city is linked to b
    ASSERT_TRUE(formNewAttack());
    EXPECT_EQ(task(b), kCityTaskAttack);
    EXPECT_EQ(target(b), second);
    EXPECT_TRUE(traced("Reverse attack"));
    // Nothing to look at from the targets' side: the pair stands, and the
    // new attack goes to the free target directly.
    int city = -1, t = -1;
    // Frees b for a second choice, and the next line removes the link that the reverse look used.
    g.AiSide[kAi].cityTask[b] = kCityTaskActive;
    computerTurnState().cityLinks[second][0] = CityLinkEntry{};
    link(b, 1, second, 30);
    // Now b has two links: the first target at distance 5, already attacked by a, and the second
    // at 30 but free. The bonus for a free target outweighs the 25 squares.
    ASSERT_TRUE(chooseAttack(city, t));
    EXPECT_EQ(city, b);
    EXPECT_EQ(t, second) << "a free target is worth 100 more";
}

// The sides have no links here, so an attack can only come from the search for a long one, which
// gives one attack at a planning. In the second half three attacks already run and none is added,
// although the ideal is 4.
TEST_F(AttackPlanning, OneLongAttackAPlanningAndNoneFromThreeAttacks) {
    for (int k = 0; k < 9; ++k) active(addCity(2 * k % 16, 2 * (k / 8), kAi));
    const int far = addCity(14, 10, 0);
    rebuildMapOwnership();
    planAttacks();
    EXPECT_EQ(attacks(), 1) << "ideal 2, but the long attack reports failure";
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 asks whether the line starts with this text. The attacking city's
    // number is left open; the target is City9, the tenth city placed.
    EXPECT_EQ(log[0].rfind("Turn  1, Player 1, Attacks 0 Long Attack From City City", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("-> City9\n"), std::string::npos) << log[0];
    for (int c = 0; c < 9; ++c) {
        if (isAttackingCity(c)) {
            EXPECT_EQ(target(c), far);
        }
    }

    log.clear();
    g.nCity = 0;
    for (int k = 0; k < 16; ++k) active(addCity(2 * (k % 8), 2 * (k / 8), kAi));
    const int enemy = addCity(14, 10, 0);
    rebuildMapOwnership();
    for (int c : {0, 1, 2}) attack(c, enemy, 9);
    planAttacks();
    // Three attacking and 13 active cities make 16, and a quarter of that is the ideal of 4.
    EXPECT_TRUE(traced("Attack 3, Neut 0, Sear 0 Active 13 ideal 4 (noNeut 1)"));
    EXPECT_EQ(attacks(), 3);
    EXPECT_TRUE(log.empty());
}

// Three attacks against an ideal of 1, so two have to go. Those with 3 turns left go before the
// one with 5, and between equals City3 goes before City2.
TEST_F(AttackPlanning, SurplusAttacksGoByFewestTurnsLeftHighestCityFirst) {
    const int enemy = addCity(14, 10, 0);
    const int a = addCity(0, 0, kAi), b = addCity(2, 0, kAi), c = addCity(4, 0, kAi);
    attack(a, enemy, 5);
    attack(b, enemy, 3);
    attack(c, enemy, 3);
    planAttacks();  // ideal 1
    EXPECT_EQ(task(a), kCityTaskAttack);
    EXPECT_EQ(task(b), kCityTaskActive);
    EXPECT_EQ(task(c), kCityTaskActive);
    const auto first = std::find(lines.begin(), lines.end(), "Delete Attack City City3");
    const auto second = std::find(lines.begin(), lines.end(), "Delete Attack City City2");
    // Both lines must be there, and comparing the iterators checks which was written first.
    EXPECT_TRUE(first != lines.end() && second != lines.end() && first < second);
}

// City numbers follow the order of placing: the attackers are 0 to 3 and their targets 4 to 7. One
// target now belongs to the side itself, one is razed, and one attacker is the quest city; these
// three attacks end whatever turns they have left. The fourth goes on with 3 turns instead of 4.
TEST_F(AttackPlanning, TheCountDownEndsTakenRazedAndTimedOutAttacks) {
    const int a = addCity(0, 0, kAi), b = addCity(2, 0, kAi), c = addCity(4, 0, kAi), q = addCity(6, 0, kAi);
    const int taken = addCity(0, 6, kAi), razed = addCity(4, 6, 0, 0), live = addCity(8, 6, 0), other = addCity(12, 6, 0);
    attack(a, taken, 5);
    attack(b, razed, 5);
    attack(c, live, 4);
    attack(q, other, 6);
    g.AiSide[kAi].questCity = uint8_t(q);
    decrementAttacks();
    EXPECT_TRUE(traced("Target taken in attack  City0 => City4 : re-assigning"));
    EXPECT_TRUE(traced("Time out for City1 => City5 (or razed target or quest)"));
    EXPECT_TRUE(traced("Time out for City3 => City7 (or razed target or quest)"));
    EXPECT_EQ(task(a), kCityTaskActive);
    EXPECT_EQ(task(b), kCityTaskActive);
    EXPECT_EQ(task(q), kCityTaskActive);
    EXPECT_EQ(task(c), kCityTaskAttack);
    EXPECT_EQ(g.AiSide[kAi].cityTurnsLeft[c], 3);
    // Turns run out at 1.
    lines.clear();
    // The last turn: counting down from 1 reaches 0 and ends the attack in the same call.
    g.AiSide[kAi].cityTurnsLeft[c] = 1;
    decrementAttacks();
    EXPECT_TRUE(traced("Time out for City2 => City6"));
}

// Three rules in tables, from the strength of a stack to what it may go for: attackStackOf grades
// the stack, mayAttackLink judges a linked city and mayAttackTarget the attack's own target.
TEST_F(AttackPlanning, WhoMayAttackFollowsStackOddsAndLinks) {
    struct StackCase {
        int count, phase;
        bool pressed, half, full;
    } stacks[] = {
        {3, 0, false, false, false}, {4, 1, false, true, false}, {4, 0, false, true, false},
        {4, 0, true, true, true},    {4, 1, true, true, false},  {8, 1, false, true, false},
        {8, 0, false, true, true},   {3, 0, true, false, false},
    };
    for (const StackCase& c : stacks) {
        const AttackStack s = attackStackOf(c.count, 8, c.phase, c.pressed);
        EXPECT_EQ(s.half, c.half) << c.count << " phase " << c.phase;
        EXPECT_EQ(s.full, c.full) << c.count << " phase " << c.phase;
    }
    const AttackStack none{}, half{true, false}, full{true, true};
    struct LinkCase {
        const AttackStack* s;
        int odds;
        bool firstFour, isShort, legal;
    } links[] = {
        {&full, 0, false, true, true},     {&half, 74, true, false, false},  {&half, 75, true, true, true},
        {&half, 75, false, true, false},   {&half, 75, false, false, true},  {&none, 89, true, false, false},
        {&none, 90, false, false, true},   {&none, 90, true, true, false},   {&half, 94, false, true, false},
        {&half, 95, false, true, true},    {&none, 100, true, true, false},
    };
    for (const LinkCase& c : links)
        EXPECT_EQ(mayAttackLink(*c.s, c.odds, c.firstFour, c.isShort), c.legal)
            << c.odds << " half " << c.s->half << " full " << c.s->full << " top4 " << c.firstFour << " short " << c.isShort;
    struct TargetCase {
        const AttackStack* s;
        int odds;
        bool legal;
    } targets[] = {{&full, 0, true},  {&half, 79, false}, {&half, 80, true},
                   {&none, 94, false}, {&none, 95, true},  {&none, 80, false}};
    for (const TargetCase& c : targets) EXPECT_EQ(mayAttackTarget(*c.s, c.odds), c.legal) << c.odds;
}

// A stack of eight with 12 moves and a target 30 away, checked in both phases. Phase 1 comes first
// because it must leave the stack in place, while phase 0 moves it.
TEST_F(AttackPlanning, AFullStackTakesAFarLinkOnlyInPhaseZeroAndTheUnlinkedTargetByItsSquare) {
    const int mine = addCity(2, 2, kAi), theirs = addCity(8, 2, 0);
    int16_t stack[8];
    for (int16_t& a : stack) a = int16_t(ours(2, 2));
    attack(mine, theirs, 9);
    link(mine, 0, theirs, 30);  // farther than the stack's 12 moves
    // The landing square (7, 2) lies right beside the target at (8, 2).
    computerTurnState().cityLinks[mine][0].landX = 7;
    computerTurnState().cityLinks[mine][0].landY = 2;
    EXPECT_EQ(checkAttackCity(mine, 1), 0) << "phase 1 takes only links within the moves";
    EXPECT_TRUE(traced("Phase 1 Target City  Best Value 0"));
    for (int16_t a : stack) EXPECT_EQ(g.Army[a].x, 2);
    // The result is 100 plus the number of the city gone for, here 101; 0 means that nothing was
    // attacked.
    EXPECT_EQ(checkAttackCity(mine, 0), 100 + theirs) << "a full stack may in phase 0";
    EXPECT_NE(g.Army[stack[0]].x, 2) << "the stack moved";
    // No army stands in the city, so the stack takes it on arrival.
    EXPECT_EQ(g.City[theirs].owner, kAi);
}

TEST_F(AttackPlanning, AnAttackingStackGoesOnlyForTheCitiesOfSidesAtWar) {
    // A full stack attacking a far city of side 0, with an empty city
    // linked near: its value (odds 100, within the moves) beats the far
    // target's, so only whose city it is keeps the stack from it.
    struct Case {
        const char* what;
        int owner, state;  // the near city's owner and its diplomacy state (-1 none)
        bool attacked;
    } const cases[] = {
        {"a side at war", 4, 2, true},
        {"its own city", kAi, -1, false},
        {"a side at peace", 2, 0, false},
        {"a side in the middle state", 3, 1, false},
    };
    inPlay({0, kAi, 2, 3, 4});
    // An attack moves the stack and can take a city, so each case builds cities, armies, map,
    // links and side 1's record from nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.nCity = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
        makeMap(16, 12);
        for (auto& links : computerTurnState().cityLinks)
            for (CityLinkEntry& e : links) e = CityLinkEntry{};
        // This wipes what the fixture's SetUp wrote, so the set-up flag and the missing quest city
        // have to be entered again.
        g.AiSide[kAi] = AiSideRecord{};
        g.AiSide[kAi].setUp = 1;
        g.AiSide[kAi].questCity = kAiNoCity;
        if (c.state >= 0) relation(kAi, c.owner, c.state);
        // Numbered 0, 1 and 2 in this order, so the result is 102 when the near city is attacked
        // and 101 when the stack goes for its target.
        const int mine = addCity(2, 2, kAi), target = addCity(8, 2, 0), near = addCity(2, 7, c.owner);
        for (int k = 0; k < 8; ++k) ours(2, 2);
        attack(mine, target, 9);
        // Distance 4 is well within the stack's 12 moves, while the link to the target below is
        // not.
        link(mine, 0, near, 4);
        computerTurnState().cityLinks[mine][0].landX = 2;
        computerTurnState().cityLinks[mine][0].landY = 6;
        link(mine, 1, target, 30);  // beyond the stack's moves
        computerTurnState().cityLinks[mine][1].landX = 7;
        computerTurnState().cityLinks[mine][1].landY = 2;
        rebuildMapOwnership();
        EXPECT_EQ(checkAttackCity(mine, 0), 100 + (c.attacked ? near : target));
        if (!c.attacked) {
            EXPECT_EQ(g.City[near].owner, c.owner) << "the near city stays whose it was";
        }
    }
}

// No link is entered at all, so phase 1 has nothing to consider and returns 0. Phase 0 heads for
// the target's own square, which the "Extended" trace line reports, and takes the city.
TEST_F(AttackPlanning, TheTargetWithoutALinkIsHeadedForInPhaseZero) {
    const int mine = addCity(2, 2, kAi), theirs = addCity(8, 2, 0);
    int16_t stack[8];
    for (int16_t& a : stack) a = int16_t(ours(2, 2));
    attack(mine, theirs, 9);
    EXPECT_EQ(checkAttackCity(mine, 1), 0);
    EXPECT_EQ(checkAttackCity(mine, 0), 100 + theirs);
    EXPECT_TRUE(traced("Extended 1 Cy City1"));
    EXPECT_EQ(g.City[theirs].owner, kAi);
    // A city without armies checks nothing.
    lines.clear();
    // Placed just now and without armies: the check returns before it writes even its phase line.
    EXPECT_EQ(checkAttackCity(addCity(12, 8, kAi), 0), 0);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
