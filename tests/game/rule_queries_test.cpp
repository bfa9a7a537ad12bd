/*
 * Checks the rules by which a computer side weighs up the human side: whether there is exactly one
 * human, how near a side or a cell is to that human's home, and which human armies and cities may
 * be targeted. It also covers which cities a side knows while the map is hidden. The tests write
 * straight into the shared game record g and then ask one rule at a time, so the order of the
 * set-up lines within a test matters.
 */
#include <gtest/gtest.h>

#include "game/rules/rule_queries.h"
#include "tests/game/city_rules_fixture.h"

namespace {

using testenv::CityWorld;

class RuleQueries : public CityWorld {
protected:
    // Side `side` gets a home city at (x, y).
    static int home(int side, int x, int y) {
        // The city has to exist first, since homeCity holds the index addCity returns; -1 there
        // means the side has no home.
        int c = addCity(x, y, side);
        g.Side[side].homeCity = int16_t(c);
        return c;
    }
};

TEST_F(RuleQueries, TheSingleHumanAndHowNearOthersAre) {
    int out = -1;
    EXPECT_EQ(findSingleHumanSide(&out), 0);
    g.Side[0].control = kControlHuman;
    EXPECT_EQ(findSingleHumanSide(&out), 1);
    EXPECT_EQ(out, 0);
    g.Side[5].control = kControlHuman;
    EXPECT_EQ(findSingleHumanSide(nullptr), 0);
    g.Side[5].playing = 0;  // out of play: not counted
    EXPECT_EQ(findSingleHumanSide(nullptr), 1);

    home(0, 0, 0);
    home(1, 10, 0);
    home(2, 3, 0);
    // The homes lie along one row, so x is the distance to the human's home at 0: side 2 at 3 is
    // nearer than side 1 at 10, and one nearer side is still allowed.
    EXPECT_TRUE(isNearSingleHuman(1));  // one nearer
    home(3, 4, 0);
    EXPECT_FALSE(isNearSingleHuman(1));  // two nearer
    EXPECT_TRUE(isNearSingleHuman(2));
    g.Side[3].playing = 0;
    EXPECT_TRUE(isNearSingleHuman(1));
    g.Side[4].homeCity = -1;
    EXPECT_FALSE(isNearSingleHuman(4));  // no home city
}

TEST_F(RuleQueries, ClosenessBonusByDistance) {
    EXPECT_EQ(getClosenessBonus(0, 0), 0);  // no single human
    g.Side[0].control = kControlHuman;
    home(0, 0, 0);
    // Straight-line distance decides: under 10 gives 20, under 15 gives 15, under 20 gives 10,
    // else 0. So (6, 7) at about 9.2 gives 20, (6, 8) at exactly 10 gives 15, and (15, 14) at
    // about 20.5 gives 0.
    struct Case {
        int x, y, bonus;
    } cases[] = {
        {0, 0, 20},  {9, 0, 20},   {6, 7, 20},   {6, 8, 15},  {10, 0, 15}, {14, 0, 15},
        {15, 0, 10}, {12, 12, 10}, {19, 0, 10},  {20, 0, 0},  {-20, 0, 0}, {15, 13, 10}, {15, 14, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(getClosenessBonus(c.x, c.y), c.bonus) << c.x << "," << c.y;
}

TEST_F(RuleQueries, WhichHumanTargetsAComputerSideMayChoose) {
    g.Side[0].control = kControlHuman;
    home(0, 0, 0);
    home(1, 4, 0);
    g.currentSide = 1;
    g.Diplomacy[1].state[0] = 2;
    int humanArmy = addArmy(0, 1, 5), ownArmy = addArmy(1, 2, 5);
    int humanCity = 0;
    struct Case {
        const char* what;
        void (*prepare)();
        // Cities 0 and 1 are the two homes, so the last case's new cities take indexes 2 and 3 and
        // put two sides nearer than side 1.
        int index, kind, want;
    } cases[] = {
        {"a human army at war", [] {}, humanArmy, 1, 1},
        {"a computer army", [] {}, ownArmy, 1, 0},
        {"a human army at peace", [] { g.Diplomacy[1].state[0] = 0; }, humanArmy, 1, 0},
        {"a human city, two cities", [] { addCity(8, 8, 0); }, humanCity, 2, 1},
        {"a human city, three cities", [] { addCity(8, 8, 0); addCity(12, 8, 0); }, humanCity, 2, 0},
        {"another kind", [] {}, humanArmy, 3, 0},
        {"a free army slot", [] {}, 999, 1, 0},
        {"not near the human", [] { addCity(2, 0, 2); addCity(3, 0, 3); g.Side[2].homeCity = 2; g.Side[3].homeCity = 3; },
         humanArmy, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the same record, and the counts after the loop need the added
        // cities gone.
        GameRecord saved = g;
        c.prepare();
        EXPECT_EQ(canTargetHumanSide(c.index, c.kind), c.want) << c.what;
        g = saved;
    }
    EXPECT_EQ(countSideCities(0), 1);
    EXPECT_EQ(countSideCities(1), 1);
    EXPECT_EQ(countSideCities(6), 0);
}

TEST_F(RuleQueries, ACityIsKnownByTheBlockRoundIt) {
    int c = addCity(5, 5, 3);
    EXPECT_EQ(isCityKnownToSide(c, 1), 1);  // no hidden map
    g.Options.byte[2] = kOptionHiddenMap;
    // The block reaches from one cell before the city to two past it: for (5, 5) that is 4 to 7
    // both ways, so 3 and 8 fall outside.
    struct Case {
        int x, y, known;
    } cases[] = {
        {4, 4, 1}, {7, 4, 1}, {4, 7, 1}, {7, 7, 1}, {5, 5, 1},
        {3, 4, 0}, {8, 5, 0}, {5, 3, 0}, {5, 8, 0}, {8, 8, 0},
    };
    for (const Case& k : cases) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) cell(x, y).explored = 0;
        cell(k.x, k.y).setExploredBy(1, true);
        EXPECT_EQ(isCityKnownToSide(c, 1), k.known) << k.x << "," << k.y;
        EXPECT_EQ(isCityKnownToSide(c, 2), 0);
    }
    EXPECT_EQ(isCityKnownToSide(80, 1), 0);
}

TEST_F(RuleQueries, FoundCitiesAreExposedFromTheLast) {
    for (int i = 0; i < 3; ++i) addCity(1 + 5 * i, 2, 4);
    g.currentSide = 1;
    // City 1 at x 6 has no explored cell round it, so its 0x81 stays, while the found ones lose
    // the low bit and keep the high one.
    for (int i = 0; i < 3; ++i) g.AiSide[1].cityHidden[i] = 0x81;
    cell(1, 2).setExploredBy(1, true);
    cell(12, 3).setExploredBy(1, true);
    exposeFlaggedCitiesToSide();
    EXPECT_TRUE(debug.empty());  // only with the hidden map
    g.Options.byte[2] = kOptionHiddenMap;
    exposeFlaggedCitiesToSide();
    EXPECT_EQ(debug, (std::vector<std::string>{"City 2 'City2' has been exposed to player 1",
                                                "City 0 'City0' has been exposed to player 1"}));
    EXPECT_EQ(g.AiSide[1].cityHidden[0], 0x80);
    EXPECT_EQ(g.AiSide[1].cityHidden[1], 0x81);
    EXPECT_EQ(g.AiSide[1].cityHidden[2], 0x80);

    // The status review, with no links yet, keeps each status and says so.
    debug.clear();
    int own = addCity(8, 8, 1);
    g.AiSide[1].cityTask[own] = 4;
    reviewCityStatus(1);
    EXPECT_EQ(debug, (std::vector<std::string>{"City 3 'City3' has staus 4 hidden 0 neutral 0"}));
    EXPECT_EQ(g.AiSide[1].cityTask[own], 4);
}

}  // namespace
