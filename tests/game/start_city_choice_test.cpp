// The start-city choice on one machine: the host's grants, the computer's
// pick, the ninths of a hidden map and the hand-over to the city set-up.
#include <gtest/gtest.h>

#include "game/frontend/setup_messages.h"
#include "game/frontend/start_city_choice.h"
#include "game/rules/message_senders.h"
#include "game/state/machine_context.h"
#include "game/state/start_city_choice.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

// Fixture with sides 0 and 1 played by humans, side 2 by the computer and the others absent, on a
// 30 by 30 map with the choice already open.
class StartCities : public World {
protected:
    void SetUp() override {
        World::SetUp();
        registerSetupHandlers();
        resetStartCityState();
        // City ids then start at 0 in the order the tests add them, which the expected ids rely
        // on.
        g.nCity = 0;
        makeMap(30, 30);
        startCityState().choosing = true;
        for (int s = 0; s < kSidesWithNeutral; ++s) g.Side[s].present = 0;
        for (int s : {0, 1}) {
            g.Side[s].present = 1;
            g.Side[s].control = kControlHuman;
        }
        g.Side[2].present = 1;
        g.Side[2].control = 0;
    }
    void TearDown() override {
        resetStartCityState();
        World::TearDown();
    }
    static StartCityChoiceState& st() { return startCityState(); }
};

// A city's score is its distance to the nearest city held by another side, and the highest score
// wins. With x 2 taken, the others score 8, 18 and 26, so city 3 at x 28 is picked.
TEST_F(StartCities, TheComputerTakesTheCityFarthestFromTheOthers) {
    for (int x : {2, 10, 20, 28}) addCity(x, 2, 8);
    // Nobody has one: every city counts 1000, and the first wins.
    EXPECT_EQ(pickComputerStartCity(2), 0);
    st().city[0] = 0;  // at x 2
    EXPECT_EQ(pickComputerStartCity(2), 3);
    st().city[1] = 3;  // at x 28: 10 and 20 are both 8 from one of them
    EXPECT_EQ(pickComputerStartCity(2), 1) << "the first of a tie";
    st().city[3] = 1;
    st().city[4] = 2;
    EXPECT_EQ(pickComputerStartCity(2), -1) << "none left";
    // Side 4 holds city 2 itself, so that city still counts as free for it while the other three
    // are taken.
    EXPECT_EQ(pickComputerStartCity(4), 2) << "a side's own city is not another's";
}

// A granted city gets its owner at once. When side 0 moves to b, city a goes back to owner 8, the
// neutral value it was added with.
TEST_F(StartCities, TheFirstRequestForACityWinsAndAChangeGivesTheOldOneBack) {
    const int a = addCity(4, 4, 8), b = addCity(20, 20, 8);
    sendRequestStartCity(0, a);
    sendRequestStartCity(1, a);
    EXPECT_EQ(st().city[0], a);
    EXPECT_EQ(st().city[1], -1);
    EXPECT_EQ(g.City[a].owner, 0);
    sendRequestStartCity(0, b);
    EXPECT_EQ(g.City[a].owner, 8);
    EXPECT_EQ(g.City[b].owner, 0);
    // City a is free again by now, so the refusal comes from side 2 being a computer side.
    sendRequestStartCity(2, a);
    EXPECT_EQ(st().city[2], -1) << "only a human side's player asks";
}

// On a hidden map the choice array holds the numbers of ninths until the end message replaces them
// with city ids. Sides 0 and 2 both hold ninth 4: side 0 gets the first central city and side 2
// the next one still free.
TEST_F(StartCities, AHiddenMapGivesEachNinthItsNearestFreeCityOnlyAtTheEnd) {
    g.Options.byte[2] = 0x10;
    const int centre = addCity(14, 14, 8), nearCentre = addCity(16, 16, 8), corner = addCity(1, 1, 8);
    sendRequestStartCity(0, 4);
    sendRequestStartCity(1, 4);  // held
    sendRequestStartCity(1, 0);
    EXPECT_EQ(st().city[0], 4);
    EXPECT_EQ(st().city[1], 0);
    for (int c : {centre, nearCentre, corner}) EXPECT_EQ(g.City[c].owner, 8) << "owners wait for the end";
    st().city[2] = 4;  // as if the computer had the middle too: no city twice
    sendEndStartCityChoice();
    EXPECT_EQ(st().city[0], centre);
    EXPECT_EQ(st().city[1], corner);
    EXPECT_EQ(st().city[2], nearCentre);
    EXPECT_EQ(g.City[centre].owner, 0);
    EXPECT_EQ(g.City[nearCentre].owner, 2);
}

// The ninth number 4 must not stay behind at the end, where it would be read as city id 4.
TEST_F(StartCities, AHiddenMapWithoutCitiesGivesNone) {
    g.Options.byte[2] = 0x10;
    sendRequestStartCity(0, 4);
    sendEndStartCityChoice();
    EXPECT_EQ(st().city[0], -1);
}

// Ninths are numbered by rows from the top left, so the top right is 2 and the bottom left is 6. A
// point just outside the picture gives -1.
TEST_F(StartCities, EveryNinthIsReachableOnBothPictures) {
    for (auto [w, h] : {std::pair{100, 125}, std::pair{200, 250}}) {
        bool seen[9] = {};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int n = startCityNinthAt(x, y, w, h);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, 8);
                seen[n] = true;
            }
        for (int n = 0; n < 9; ++n) EXPECT_TRUE(seen[n]) << w << " wide, ninth " << n;
        EXPECT_EQ(startCityNinthAt(w - 1, 0, w, h), 2);
        EXPECT_EQ(startCityNinthAt(0, h - 1, w, h), 6);
        EXPECT_EQ(startCityNinthAt(w, 0, w, h), -1);
        EXPECT_EQ(startCityNinthAt(-1, 0, w, h), -1);
    }
}

TEST_F(StartCities, TheComputersNinthFollowsTheLocalSeedAndSkipsHeldOnes) {
    g.Options.byte[2] = 0x10;
    // The entries are numbers of ninths here. Side 2 has none and the other sides hold seven,
    // which leaves 2 and 8 to draw from.
    for (int s = 0; s < 8; ++s) st().city[s] = int16_t(s == 2 ? -1 : s);  // 0, 1, 3..7 held
    setLocalSeed(99);
    const int first = pickComputerStartCity(2);
    setLocalSeed(99);
    EXPECT_EQ(pickComputerStartCity(2), first);
    EXPECT_TRUE(first == 2 || first == 8) << first;
    // The shared seed is noted just before another pick, so a draw from the shared dice would show
    // as a change.
    const uint16_t dice = xGetDiceState().seed;
    pickComputerStartCity(2);
    EXPECT_EQ(xGetDiceState().seed, dice) << "the shared dice are not drawn";
}

TEST_F(StartCities, TheCitySetUpTakesTheChoiceOnce) {
    const int a = addCity(4, 4, 8);
    sendRequestStartCity(0, a);
    int16_t got[8];
    ASSERT_TRUE(takeChosenStartCities(got));
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], -1);
    // The first call uses up the choice. A second one returns false and also fills the array with
    // -1, so the caller is not left with the old ids.
    EXPECT_FALSE(takeChosenStartCities(got));
    EXPECT_EQ(got[0], -1);
}

TEST_F(StartCities, WhenEveryPlayerIsDoneTheHostPicksForTheComputerAndEnds) {
    const int a = addCity(2, 2, 8), b = addCity(27, 27, 8);
    sendRequestStartCity(0, a);
    // One done message ends the choice although human side 1 has asked for nothing; it simply has
    // no chosen city.
    sendStartCityChoiceDone(0);
    EXPECT_TRUE(st().chosen);
    EXPECT_EQ(g.City[b].owner, 2) << "the computer side took the city farthest from side 0's";
    int16_t got[8];
    ASSERT_TRUE(takeChosenStartCities(got));
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[2], b);
}

}  // namespace
