// Exploration on a hidden map: when the phase acts at all, the one reveal of
// the whole map, how many explorers go out and which armies may, the
// unexplored counts the scans weigh, and what an explorer does with a city
// it can seize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/ai/ai_utilities.h"
#include "game/ai/explore.h"
#include "game/ai/planned_moves.h"
#include "game/rules/diplomacy.h"
#include "game/rules/rule_queries.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "tests/game/planning_world.h"

namespace {

constexpr int kExploreRect = 476;  // the host's answer to RequestExploreRect

// Runs the exploration code for the side kAi on a hidden 60 by 24 map. Each test places cities and
// armies directly in the global state, then calls phase() or one of the helpers under it. Results
// are read from the explorer and target slots, the requests sent, the trace lines and the owners
// of cities. Because the state is edited directly, map ownership and the change notice have to be
// brought up to date before the code under test runs, which phase() does.
class Explore : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        makeMap(60, 24);
        g.Options.byte[2] = kOptionHiddenMap;
        g.AiSide[kAi] = AiSideRecord{};
        // Must follow the reset of the record, which would overwrite it.
        g.AiSide[kAi].searchArmyType = kAiNoSearchType;
        noteWorldChange();
    }
    // No armies and no selection.
    static void clearArmies() {
        // Slot 0 is left out because army number 0 means no army, which is also how explorers()
        // recognises a free slot. The count goes back to 1 for the same reason.
        for (int a = 1; a < kArmySlots; ++a) g.Army[a] = ArmyRecord{};
        g.nArmy = 1;
        // The selection has to go with the armies, or it could still refer to slots that are now
        // empty.
        std::memset(gStackSelection, 0, sizeof gStackSelection);
    }
    static AiExplore& ex() { return g.AiSide[kAi].explore; }
    // A neutral city the side has not found yet, on the far right.
    static int hiddenCity(int x, int y) {
        const int c = addCity(x, y, kNeutralSide);
        g.AiSide[kAi].cityHidden[c] = kCityNotFoundBit;
        return c;
    }
    static int explorers() {
        return int(std::count_if(std::begin(ex().explorer), std::end(ex().explorer), [](int16_t a) { return a != 0; }));
    }
    // The phase once more as a new turn would run it.
    void phase() {
        // Ownership is rebuilt before the change is noted and the phase runs, since tests alter
        // owners and positions directly in the records.
        rebuildMapOwnership();
        noteWorldChange();
        explorePhase();
    }
};

TEST_F(Explore, WithoutTheHiddenMapNothingHappens) {
    g.Options.byte[2] = 0;
    hiddenCity(50, 10);
    const int a = ours(2, 2);
    phase();
    EXPECT_EQ(explorers(), 0);
    EXPECT_EQ(ex().wholeMap, 0) << "never set without the option";
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g.Army[a].x, 2);
    // Not even with every city found.
    g.AiSide[kAi].cityHidden[0] = 0;
    // With no hidden city left the whole map would be revealed if the option were on, so this run
    // shows that the option is tested as well.
    phase();
    EXPECT_EQ(ex().wholeMap, 0);
    EXPECT_EQ(count(kExploreRect), 0);
}

TEST_F(Explore, TheWholeMapIsRevealedOnceWhenTheLastHiddenCityIsFound) {
    const int city = hiddenCity(50, 10);
    ours(2, 2, 0);
    phase();
    EXPECT_EQ(ex().wholeMap, 0);
    EXPECT_EQ(count(kExploreRect), 0);
    EXPECT_TRUE(traced("In explore phase - hidden cities 1"));

    // Found: a square of its ring explored.
    cell(49, 10).setExploredBy(kAi, true);
    phase();
    EXPECT_EQ(g.AiSide[kAi].cityHidden[city] & kCityNotFoundBit, 0);
    EXPECT_EQ(ex().wholeMap, 1);
    EXPECT_EQ(count(kExploreRect), 1);
    EXPECT_TRUE(g.Side[kAi].knowsWholeMap) << "the host granted the whole map";
    EXPECT_TRUE(cell(59, 23).exploredBy(kAi));
    EXPECT_TRUE(traced("Explored expose [0]"));
    // Dropping the earlier trace lines means the check for "[1]" can be met only by the three
    // later runs.
    lines.clear();
    for (int turn = 0; turn < 3; ++turn) phase();
    EXPECT_EQ(count(kExploreRect), 1) << "not every turn";
    EXPECT_TRUE(traced("Explored expose [1]"));
}

// The expected number is the smallest of hidden, owned + 1 and 5. For 9 hidden and 6 owned that is
// min(9, 7, 5) = 5; for 9 hidden and none owned it is 1.
TEST_F(Explore, ExplorersAreAtMostTheHiddenCitiesTheOwnCitiesPlusOneAndFive) {
    struct Case {
        int hidden, owned, expected;
    } cases[] = {{3, 9, 3}, {9, 1, 2}, {9, 6, 5}, {1, 0, 1}, {9, 0, 1}, {2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hidden) + " hidden, " + std::to_string(c.owned) + " owned");
        clearArmies();
        g.nCity = 0;
        // Also clears the not-found bits, so cities of the previous case aren't counted again.
        g.AiSide[kAi] = AiSideRecord{};
        // Hidden cities far to the right, own cities along the top, eight
        // armies in the open on the left: none can reach a hidden city.
        for (int k = 0; k < c.hidden; ++k) hiddenCity(50 + 4 * (k % 3), 2 + 4 * (k / 3));
        for (int k = 0; k < c.owned; ++k) addCity(2 + 3 * k, 20, kAi);
        // Eight armies are more than the limit of five, so a shortage of armies never decides the
        // result.
        for (int k = 0; k < 8; ++k) ours(2 + 2 * k, 8, 4);
        phase();
        EXPECT_EQ(explorers(), c.expected);
        // Relies on the chosen explorers filling the slots from 0 without gaps.
        for (int s = 0; s < explorers(); ++s) EXPECT_NE(ex().target[s], kAiNoCity) << "slot " << s;
    }
}

TEST_F(Explore, NoExplorerLeavesACitysLowerLeftSquareOrAGarrisonItWouldEmpty) {
    hiddenCity(50, 10);
    addCity(4, 4, kAi);
    // The lower-left army gets this type below, which makes it the preferred explorer. When it is
    // still not chosen, its square is the reason.
    g.AiSide[kAi].searchArmyType = 3;
    struct Case {
        const char* what;
        // With control 0 the army on (4, 4) may leave once another army holds (4, 5), and must
        // stay when it is alone. With control 1 it may leave either way.
        int control;         // 0 wants a garrison in every city
        bool lowerLeft;      // an army (the best by type) stands on (4, 5)
        bool topLeft;        // an army stands on (4, 4)
        int chosen;          // 0 none, 1 the lower-left army, 2 the top-left one
    } cases[] = {
        {"only the lower-left army", 1, true, false, 0},
        {"the lower-left army is never taken", 1, true, true, 2},
        {"a garrison wanted, the lower-left square empty", 0, false, true, 0},
        {"a garrison wanted, the lower-left square held", 0, true, true, 2},
        {"no garrison wanted", 1, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearArmies();
        g.Side[kAi].control = uint8_t(c.control);
        const int lower = c.lowerLeft ? ours(4, 5, 0) : 0;
        if (lower) g.Army[lower].setType(3);
        const int top = c.topLeft ? ours(4, 4, 0) : 0;
        phase();
        const int want = c.chosen == 1 ? lower : c.chosen == 2 ? top : 0;
        EXPECT_EQ(ex().explorer[0], want);
        EXPECT_EQ(explorers(), want ? 1 : 0);
    }
}

// With 10 hidden cities nearness outweighs the bonus of 50 and the near army goes first; with 11
// nearness is dropped and the army type decides.
TEST_F(Explore, NearnessToHiddenCitiesCountsOnlyWhileTenOrFewerAreHidden) {
    // The near army is plain; the far one is the side's searching type (+50).
    for (int hidden : {10, 11}) {
        SCOPED_TRACE(std::to_string(hidden) + " hidden cities");
        clearArmies();
        g.nCity = 0;
        g.AiSide[kAi] = AiSideRecord{};
        g.AiSide[kAi].searchArmyType = 2;
        for (int k = 0; k < hidden; ++k) hiddenCity(46 + 4 * (k % 4), 1 + 7 * (k / 4));
        const int nearArmy = ours(40, 12, 0);
        const int farArmy = ours(2, 12, 0);
        g.Army[farArmy].setType(2);
        // The nearest hidden cities, (46, 8) and (46, 15), are both 6 squares away, giving 2 * 244
        // = 488. The result is the same for 10 and 11 cities, so the cut-off at ten belongs to the
        // phase, not to this function.
        EXPECT_EQ(hiddenCityProximity(40, 12), 2 * (250 - 6));
        phase();
        EXPECT_EQ(ex().explorer[0], hidden <= 10 ? nearArmy : farArmy);
    }
    g.nCity = 0;
    EXPECT_EQ(hiddenCityProximity(40, 12), 0) << "nothing hidden";
}

TEST_F(Explore, LastTurnsExplorersLoseTheirOrdersButAnotherSidesArmyKeepsItsOwn) {
    const int mine = ours(10, 10);
    const int gone = ours(12, 10);
    order(mine, kOrderSearch, 0);
    ex().explorer[0] = int16_t(mine);
    ex().explorer[3] = int16_t(gone);
    // A leftover target that the update must replace with kAiNoCity.
    ex().target[0] = 7;
    // The army of slot 3 fell and its index now holds another side's army.
    g.Army[gone].setOwner(0);
    order(gone, kOrderCityDirect, 5, 3, 4);
    // Called alone, without the rest of the phase, so the emptied slots can be seen before new
    // explorers are chosen. The trace counts one active explorer because slot 3 no longer holds an
    // army of this side.
    updateExplorers();
    EXPECT_EQ(g.Army[mine].aiOrder, kOrderNone);
    EXPECT_EQ(g.Army[gone].aiOrder, kOrderCityDirect) << "another side's orders stand";
    EXPECT_EQ(g.Army[gone].aiValue1, 5);
    EXPECT_TRUE(traced("1 Explorers currently active"));
    EXPECT_EQ(explorers(), 0) << "chosen afresh every turn";
    EXPECT_EQ(ex().target[0], kAiNoCity);
}

// The count covers a block of 5 by 5 squares around the point, cut off at the map's edge. At (0,
// 0) 3 by 3 squares remain, at (-1, -1) 2 by 2, and at (61, 5) just the column x = 59, which gives
// 5.
TEST_F(Explore, UnexploredCountsReadOnlySquaresOnTheMap) {
    struct Case {
        int x, y, expected;
    } cases[] = {{0, 0, 9}, {59, 23, 9}, {30, 0, 15}, {0, 12, 15}, {30, 12, 25}, {-1, -1, 4}, {-3, 5, 0}, {61, 5, 5}, {62, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(unexploredAround(kAi, c.x, c.y), c.expected) << c.x << "," << c.y;
    for (int x = 29; x <= 31; ++x) cell(x, 12).setExploredBy(kAi, true);
    cell(32, 14).setExploredBy(kAi, true);
    cell(30, 12).setExploredBy(0, false);
    noteWorldChange();
    // Three squares of the row and the corner (32, 14) are explored: 25 - 4 = 21.
    EXPECT_EQ(unexploredAround(kAi, 30, 12), 21);
    // This block spans rows 7 to 11, so the explored squares in rows 12 and 14 lie outside it.
    EXPECT_EQ(unexploredAround(kAi, 30, 9), 25) << "out of the block";
    EXPECT_EQ(unexploredAround(0, 30, 12), 25) << "another side's squares";
}

TEST_F(Explore, AnExplorerInACornerScansOnlyTheMap) {
    const int city = hiddenCity(8, 8);
    const int a = ours(0, 0, 12);
    // The army is selected again before the second scan too, so neither call depends on a
    // selection the other may have changed.
    selectArmyAlone(a);
    int x = 0, y = 0;
    squareNearCity(a, x, y, g.City[city].x, g.City[city].y);
    EXPECT_TRUE(mapCellAt(x, y)) << x << "," << y;
    EXPECT_FALSE(x == 0 && y == 0) << "a square that uncovers land nearer the city";
    selectArmyAlone(a);
    // Starting off the map means a scan that leaves x and y unset fails the check, as one that
    // picks a square off the map would.
    x = y = -5;
    squareFarFromCity(a, x, y, 58, 22);
    EXPECT_TRUE(mapCellAt(x, y)) << x << "," << y;
}

TEST_F(Explore, ASeizingExplorerStaysAsTheGarrisonThreeTimesInFour) {
    const int city = addCity(9, 5, 0);
    g.AiSide[kAi].cityHidden[city] = 0;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 12; ++y) cell(x, y).setExploredBy(kAi, true);
    for (int control : {0, 1}) {
        SCOPED_TRACE(control == 0 ? "a garrison wanted" : "no garrison wanted");
        g.Side[kAi].control = uint8_t(control);
        int stays = 0, taken = 0;
        // Seeded again for each control value, so both runs draw the same repeatable sequence.
        setLocalSeed(7);
        constexpr int kTrials = 80;
        for (int t = 0; t < kTrials; ++t) {
            clearArmies();
            // The city was seized in the trial before, so it goes back to side 0 and the ownership
            // map is rebuilt, or there would be nothing to capture.
            g.City[city].owner = 0;
            rebuildMapOwnership();
            noteWorldChange();
            const int a = ours(5, 5, 24);
            g.Army[a].setStrength(9);
            if (searchArmyCapture(a)) ++stays;
            if (g.City[city].owner == kAi) ++taken;
        }
        EXPECT_EQ(taken, kTrials) << "every trial seized the city";
        if (control == 0) {
            // Three quarters of 80 trials is 60, and the margin of 12 accepts 48 to 72 stays.
            EXPECT_GE(stays, kTrials * 3 / 4 - 12) << stays;
            EXPECT_LE(stays, kTrials * 3 / 4 + 12) << stays;
        } else {
            EXPECT_EQ(stays, 0) << "it moves on";
        }
    }
    EXPECT_TRUE(traced("Search Army"));
}

TEST_F(Explore, OnlyTheMostHatedSideAtPeaceIsAttackedAndWarIsDeclared) {
    // Sides 0 and 2 are at peace with the side; only side 0 is in contact,
    // so it is the most hated.
    for (int s : {0, 2}) {
        // Peace is entered in both directions, since each side keeps its own record of the other.
        g.Diplomacy[kAi].state[s] = g.Diplomacy[s].state[kAi] = kDiplomacyPeace;
        g.Diplomacy[kAi].proposal[s] = kDiplomacyPeace;
    }
    g.Diplomacy[0].proposal[kAi] = 1;
    g.Diplomacy[2].proposal[kAi] = 0;
    for (int s = 3; s < kSides; ++s) g.Diplomacy[s].proposal[kAi] = 0;
    const int peaceful = addCity(9, 2, 2);
    const int hated = addCity(9, 8, 0);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 12; ++y) cell(x, y).setExploredBy(kAi, true);
    rebuildMapOwnership();
    const int a = ours(6, 4, 24);
    g.Army[a].setStrength(9);
    // The city of side 2 is nearer, 3 squares away against 4 for side 0's, so distance can't
    // explain why it is passed over.
    searchArmyCapture(a);
    EXPECT_EQ(g.City[peaceful].owner, 2) << "a side at peace that is not the most hated";
    EXPECT_EQ(g.City[hated].owner, kAi);
    EXPECT_EQ(g.Diplomacy[kAi].state[0], kDiplomacyWar) << "the attack declared war";
    EXPECT_EQ(g.Diplomacy[kAi].state[2], kDiplomacyPeace);
}

}  // namespace
