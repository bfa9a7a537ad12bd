// The computer player's shared routines: map steps and distances, city
// lookups and reachability, combat odds, enemies, the side's selected stack
// and its armies' orders, and the mirroring of records (nothing sent on one
// machine; ArmyRecord re-marks the squares the army left and came to).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "game/ai/ai_utilities.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/state/computer_turn_state.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/terrain_table.h"
#include "tests/game/world_fixture.h"

namespace {

// Points at the running test's own list and is null between tests, when the observer drops what it
// hears.
std::vector<int>* g_utilSent = nullptr;
// The machine takes a plain function as its observer, which cannot carry the fixture along, so the
// message number reaches the test through the global pointer. The payload is ignored; the tests
// ask just whether something was sent.
void utilObserve(int id, int, const uint8_t*, int) {
    if (g_utilSent) g_utilSent->push_back(id);
}

class AiUtilities : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        // Dropped before aiSide is written, so that no plans from an earlier test's turn are left
        // beside the new side number.
        gMachine.computerTurn.reset();
        computerTurnState().aiSide = 1;
        g.currentSide = 1;
        // Puts 2 between all pairs of sides, the diagonal included. The tests read 2 as hostile
        // and 0 as peace, so a test that wants peace has to write its own 0.
        for (int s = 0; s < kSides; ++s)
            for (int o = 0; o < kSides; ++o) g.Diplomacy[s].state[o] = 2;
        g_utilSent = &sent;
        gMachine.observer = utilObserve;
    }
    // The list is a member of the fixture and dies with it. Pointer and observer go first, or a
    // later message would be written into a destroyed vector.
    void TearDown() override {
        g_utilSent = nullptr;
        gMachine.observer = nullptr;
        World::TearDown();
    }
    std::vector<int> sent;
};

TEST_F(AiUtilities, StepsDistancesAndCityLookups) {
    // Steps: the path finder's, refused off the map (16 x 12).
    struct Step {
        // Directions run clockwise from 0, which is up: 2 is right, 3 down and right, 6 left, 7 up
        // and left. From (5, 5), direction 3 gives (6, 6) and 7 gives (4, 4); 8 is no direction.
        // In the refused rows the target equals the start, because a refused step must leave the
        // coordinates alone.
        int x, y, dir;
        bool ok;
        int tx, ty;
    } steps[] = {{0, 0, 0, false, 0, 0},   {0, 5, 6, false, 0, 5},    {15, 11, 3, false, 15, 11},
                 {15, 4, 1, false, 15, 4}, {5, 5, 3, true, 6, 6},     {5, 5, 7, true, 4, 4},
                 {0, 11, 2, true, 1, 11},  {5, 5, 8, false, 5, 5}};
    for (const Step& s : steps) {
        // Copies, because the step rewrites its arguments in place.
        int x = s.x, y = s.y;
        EXPECT_EQ(stepInDirection(x, y, s.dir), s.ok) << s.x << "," << s.y << " dir " << s.dir;
        EXPECT_EQ(x, s.tx);
        EXPECT_EQ(y, s.ty);
    }
    // Distances: straight lines, truncated.
    EXPECT_EQ(computeDistance(0, 0, 3, 4), 5);
    // The root of 2 is 1.41 and becomes 1; the root of 13 in the next check is 3.6 and becomes 3,
    // so nothing is rounded up.
    EXPECT_EQ(computeDistance(0, 0, 1, 1), 1);
    EXPECT_EQ(computeDistance(2, 3, 0, 0), 3);
    EXPECT_EQ(computeDistance(4, 4, 4, 4), 0);

    // A city is recorded by its upper left square and covers two by two, so this one holds (4, 4)
    // to (5, 5) and the razed one (10, 4) to (11, 5).
    const int standing = addCity(4, 4, 1);
    const int razed = addCity(10, 4, 2);
    g.City[razed].status = 0;
    // With its feature gone, (5, 5) finds no city even when razed ones are asked for: lying inside
    // the block is not enough, the square must also carry a city tile.
    cell(5, 5).setFeature(kFeatureNone);  // a square of the block that is no city tile
    struct At {
        int x, y;
        bool any;
        int city;
    } ats[] = {{4, 4, false, standing}, {5, 4, false, standing}, {4, 5, false, standing}, {5, 5, false, -1},
               {5, 5, true, -1},         {6, 4, false, -1},      {10, 4, false, -1},        {11, 5, true, razed},
               {-1, 4, true, -1}};
    for (const At& a : ats) EXPECT_EQ(findCityAtSquare(a.x, a.y, a.any), a.city) << a.x << "," << a.y << " " << a.any;

    // Nearest: razed only when asked, ties to the lower index, mode 3 enemies.
    const int twin = addCity(4, 10, 0);  // as far from (4, 7) as `standing`
    // Both cities are three squares from (4, 7), so the index decides.
    EXPECT_EQ(aiFindNearestCity(4, 7, false, 0), standing);
    // The razed city is one square away and is passed over for one seven squares away, until the
    // flag in the next check admits it.
    EXPECT_EQ(aiFindNearestCity(11, 4, false, 0), standing);
    EXPECT_EQ(aiFindNearestCity(11, 4, true, 0), razed);
    EXPECT_EQ(aiFindNearestCity(4, 7, false, kNearestEnemyCity), twin) << "its own city is no enemy";
    g.nCity = 0;
    EXPECT_EQ(aiFindNearestCity(4, 7, true, 0), -1);
}

TEST_F(AiUtilities, EnemiesTargetsAndVisibility) {
    // Written in side 1's row alone, the row of the side whose turn it is; side 3's row still says
    // 2.
    g.Diplomacy[1].state[3] = 0;
    struct Case {
        // The neutral side counts as an enemy without a treaty being looked at, while 9, a number
        // past the neutral side, is no enemy.
        int side;
        bool enemy;
    } plain[] = {{1, false}, {0, true}, {3, false}, {kNeutralSide, true}, {9, false}};
    for (const Case& c : plain) EXPECT_EQ(isEnemySide(c.side), c.enemy) << c.side;
    // The goal city held two turns: only its holder is an enemy.
    g.scenarioKind = 4;
    // Side 3 is the one at peace, which shows that the goal rule overrides the treaties both ways:
    // the friend becomes the enemy and the hostile sides stop being enemies. With one turn held
    // the treaties count again.
    g.goalHolder = 3;
    g.goalTurns = 2;
    for (int s : {0, 2, kNeutralSide}) EXPECT_FALSE(isEnemySide(s)) << s;
    EXPECT_TRUE(isEnemySide(3));
    g.goalTurns = 1;
    EXPECT_TRUE(isEnemySide(0));
    EXPECT_FALSE(isEnemySide(3));
    g.scenarioKind = 0;

    const int mine = addCity(2, 2, 1);
    const int theirs = addCity(8, 2, 0);
    AiSideRecord& ai = g.AiSide[1];
    EXPECT_FALSE(isAttackTarget(theirs));
    // A target is a city that one of the side's own cities names in cityTarget while its task lies
    // from 11 to 14. These values lie outside that range, 10 and 15 directly at its edges.
    for (int task : {5, 10, 15}) {
        ai.cityTask[mine] = uint8_t(task), ai.cityTarget[mine] = uint8_t(theirs);
        EXPECT_FALSE(isAttackTarget(theirs)) << task;
    }
    for (int task : {11, 12, 13, 14}) {
        // Just the task changes here; the target written in the loop above still stands.
        ai.cityTask[mine] = uint8_t(task);
        EXPECT_TRUE(isAttackTarget(theirs)) << task;
        EXPECT_FALSE(isAttackTarget(mine));
    }

    // Visibility under the hidden map: explored squares only.
    EXPECT_TRUE(isVisibleToSide(8, 2, 1));
    EXPECT_FALSE(cityHiddenFromSide(theirs));
    // Until this bit is set each square counts as seen, explored or not, which is why the two
    // checks before it pass on an unexplored map.
    g.Options.byte[2] = kOptionHiddenMap;
    EXPECT_FALSE(isVisibleToSide(8, 2, 1));
    EXPECT_TRUE(cityHiddenFromSide(theirs));
    // The city covers (8, 2) to (9, 3), so its ring runs from (7, 1) to (10, 4). One explored
    // square of the ring is enough to reveal the city, although its own squares stay unexplored.
    cell(10, 4).setExploredBy(1, true);  // the corner of its ring
    EXPECT_FALSE(cityHiddenFromSide(theirs));
    EXPECT_FALSE(isVisibleToSide(-1, 0, 1));

    // Enemy armies by distance, unseen ones and the neutral side's not counted.
    const int near = addArmy(0, 6, 6);
    addArmy(kNeutralSide, 1, 1);
    addArmy(3, 4, 1);  // at peace
    // Starts at 0 so that the check can tell a written kAiFarAway from an untouched variable.
    int other = 0;
    cell(6, 6).setExploredBy(1, false);
    EXPECT_EQ(nearestEnemyArmyDistance(1, 2, &other), kAiFarAway) << "unexplored";
    EXPECT_EQ(other, kAiFarAway);
    cell(6, 6).setExploredBy(1, true);
    cell(4, 1).setExploredBy(1, true);
    EXPECT_EQ(nearestEnemyArmyDistance(1, 2, &other), 6);  // (5, 4): 6.4
    // The second result is the nearest army of a side at peace: from (1, 2) to (4, 1) is the root
    // of 10, cut to 3.
    EXPECT_EQ(other, 3);
    // With the map open again the neutral army one square away is in plain sight, and the answer
    // is still far away. It is left out here although isEnemySide calls its side an enemy. The
    // second result may be null.
    g.Options.byte[2] = 0;
    g.Army[near].setInUse(false);
    EXPECT_EQ(nearestEnemyArmyDistance(1, 2, nullptr), kAiFarAway);
}

TEST_F(AiUtilities, ACityIsReachedByItsNearestRingSquareAClassThreeSquareFirst) {
    gTerrainTable.typeCount = 5;
    gTerrainTable.type[4].moveClass = 3;
    for (int t : {0, 4}) gTerrainTable.type[t].moveValue = 2;
    // cityReachable does no search itself; it reads the records the last search left. They are
    // cleared before a search so that distances from another start or other ground do not mix in.
    clearPathRecords();
    // The city covers (8, 5) to (9, 6), so its ring is x 7 to 10 and y 4 to 7. The army comes from
    // the left, which makes column 7 the nearest.
    const int city = addCity(8, 5, 0);
    const int army = addArmy(1, 2, 5);
    ASSERT_TRUE(searchPath(1, g.Army[army].x, g.Army[army].y, kPathLimit, 0, 1));
    int x = -1, y = -1, via = -1, cost = -1;
    ASSERT_TRUE(cityReachable(city, x, y, via, cost, 1));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(via, 1) << "no class-3 square around it";
    // The cost handed back is 10 less than the distance recorded for the chosen square.
    EXPECT_EQ(cost, getPathDistance(1, x, y) - 10);

    // The class-3 square wins although column 7 is nearer, and via tells the two cases apart: 0
    // for a class-3 square, 1 for other ground.
    paint(10, 6, 10, 6, 4);  // a class-3 square on the far side
    clearPathRecords();
    ASSERT_TRUE(searchPath(1, 2, 5, kPathLimit, 0, 1));
    ASSERT_TRUE(cityReachable(city, x, y, via, cost, 1));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(via, 0);

    // A corner city: the squares off the map are passed over.
    const int corner = addCity(0, 0, 0);
    ASSERT_TRUE(cityReachable(corner, x, y, via, cost, 1));
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    // A short search reaches nothing around a far city.
    clearPathRecords();
    // The limit of 3 stops the search well before column 7, five squares away. Without the
    // clearing above, the full search's records would still answer for the city.
    ASSERT_TRUE(searchPath(1, 2, 5, 3, 0, 1));
    EXPECT_FALSE(cityReachable(city, x, y, via, cost, 1));
    // A number below zero or past the cities in play is refused, not looked up.
    EXPECT_FALSE(cityReachable(-1, x, y, via, cost, 1));
    EXPECT_FALSE(cityReachable(99, x, y, via, cost, 1));
}

TEST_F(AiUtilities, CombatOddsComeInStepsOf2Point5AndLeaveTheSharedDiceAlone) {
    std::set<int> steps;
    // The odds are wins out of 40 trials as a whole percentage, so one win gives 2 and three give
    // 7. Listing the 41 possible results lets the check accept any outcome of the dice.
    for (int w = 0; w <= 40; ++w) steps.insert(w * 100 / 40);
    const int a = addArmy(1, 5, 5);
    const int b = addArmy(1, 5, 5);
    select(1, {a, b});
    for (int strength : {1, 5, 9}) {
        const int defender = addArmy(0, 6, 5);
        g.Army[defender].setStrength(strength);
        xSetSeed(1234);
        // The shared dice must stay in step between machines, and an estimate made on one of them
        // may not advance them. The test compares the seed before and after, and expects the local
        // seed to have moved instead.
        const DiceState dice = xGetDiceState();
        const uint16_t local = gMachine.localSeed;
        const int odds = combatOdds(6, 5);
        EXPECT_TRUE(steps.count(odds)) << odds << " is no multiple of 2.5 rounded down";
        EXPECT_EQ(xGetDiceState().seed, dice.seed) << "the trials draw from this machine's generator";
        EXPECT_NE(gMachine.localSeed, local);
        // Frees the defender so that the next strength is met alone, not beside the last one.
        g.Army[defender].setInUse(false);
    }
}

TEST_F(AiUtilities, TheSelectedStackItsOrdersAndHomeCities) {
    const int low = addArmy(1, 5, 5, 2);
    const int high = addArmy(1, 5, 5, 7);
    const int highToo = addArmy(1, 5, 5, 7);
    const int foreign = addArmy(0, 5, 5, 9);
    // Zeros lie between the armies, so an empty entry must be skipped and not taken for the end.
    // The two of type 7 are listed in reverse of their slots, which shows that list order settles
    // the tie.
    const int16_t list[8] = {int16_t(low), 0, int16_t(foreign), int16_t(highToo), int16_t(high), 0, 0, 999};
    selectAiStack(list);
    const StackSelection& s = gStackSelection[1];
    EXPECT_EQ(s.count, 3) << "another side's army and a free slot are left out";
    EXPECT_EQ(s.leader, highToo) << "the highest type, the first of equal ones";
    EXPECT_TRUE(sent.empty()) << "one machine mirrors nothing";

    // Orders go to the stack selected above, not to armies passed in, so the selection has to come
    // first.
    setArmyOrders(6, 3, 20, 9);
    for (int a : {low, high, highToo}) {
        EXPECT_EQ(g.Army[a].aiOrder, 6);
        EXPECT_EQ(g.Army[a].aiValue1, 3);
        EXPECT_EQ(g.Army[a].aiValue2, 20);
        EXPECT_EQ(g.Army[a].aiValue3, 9);
    }
    EXPECT_EQ(g.Army[foreign].aiOrder, 0);

    // A group: same order, order city and square, no stack task.
    clearArmyOrder(low);
    EXPECT_EQ(g.Army[low].aiOrder, 0);
    EXPECT_EQ(g.Army[low].aiValue2, 0);
    // Shuts out high, whose order still matches. Low has no order now and the army made next
    // stands one square off, which leaves highToo by itself.
    g.Army[high].setAiStackMarks(1);
    const int away = addArmy(1, 6, 5, 3);
    g.Army[away].aiOrder = 6, g.Army[away].aiValue1 = 3;
    selectArmyGroup(highToo);
    EXPECT_EQ(s.count, 1) << "the tasked, the ordered elsewhere and the distant stay out";
    selectArmyAlone(low);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.leader, low);

    // Home cities for the armies with no order.
    const int near = addCity(4, 8, 0);
    const int razedNearer = addCity(5, 6, 0);
    g.City[razedNearer].status = 0;
    // 55 is no city here, so a rewritten home shows. The homes offered belong to another side,
    // which does not rule them out.
    g.Army[low].aiCity = 55;
    g.Army[highToo].aiCity = 55;
    assignArmyHomeCities();
    EXPECT_EQ(g.Army[low].aiCity, near);
    EXPECT_EQ(g.Army[highToo].aiCity, 55) << "an army with an order keeps its home";
    EXPECT_EQ(g.Army[foreign].aiCity, 0) << "another side's army";

    int16_t on[8], attackers[8];
    const int city = addCity(5, 5, 0);
    // Neither the other side's army on this square nor side 1's army on (6, 5), inside the city's
    // block, is counted. Entries past the count are zeroed, and either list may be null.
    EXPECT_EQ(countCityAttackers(city, on, attackers), 3);
    EXPECT_EQ(on[0], low);
    EXPECT_EQ(attackers[2], highToo);
    EXPECT_EQ(on[3], 0);
    EXPECT_EQ(countCityAttackers(city, nullptr, nullptr), 3);
    EXPECT_EQ(countCityAttackers(-1, on, nullptr), 0);

    // Rewritten in place. Coming from (5, 5), the target (3, 9) becomes (4, 9), the nearest square
    // of the two by two block that starts at (3, 9).
    int tx = 3, ty = 9;
    squareTowards(5, 5, tx, ty);
    EXPECT_EQ(tx, 4);
    EXPECT_EQ(ty, 9);
}

// A stack is the armies of one square, as a player's selection is: the
// first listed army's square. Whichever army leads, one listed on another
// square (a neighbour, another square of the same city, far off, one that
// shares only its column or only its row) is left out and never moves with
// the stack.
TEST_F(AiUtilities, TheSelectedStackHoldsOnlyTheArmiesOfTheFirstListedArmysSquare) {
    struct Case {
        const char* what;
        int x, y;
    } const cases[] = {
        {"beside it", 6, 5},
        {"on another square of its city", 6, 6},
        {"far off", 30, 20},
        {"in its column, the next row", 5, 6},
        {"in its column, far down", 5, 20},
        {"in its row, far along", 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int a = 1; a < kArmySlots; ++a) g.Army[a].setInUse(false);
        addCity(5, 5, 1);
        const int first = addArmy(1, 5, 5, 2);
        const int with = addArmy(1, 5, 5, 3);
        const int apart = addArmy(1, c.x, c.y, 9);  // the highest type would lead
        // The odd army stands between the two that belong together, so leaving it out must not end
        // the reading of the list.
        const int16_t list[8] = {int16_t(first), int16_t(apart), int16_t(with)};
        selectAiStack(list);
        const StackSelection& s = gStackSelection[1];
        EXPECT_EQ(s.count, 2);
        EXPECT_EQ(s.leader, with);
        // Goes through the whole array, not just the first two entries, so a leftover beyond the
        // count would be caught as well.
        for (int16_t a : s.army) EXPECT_NE(a, apart);
    }
}

TEST_F(AiUtilities, ACityProducesOnceItsTimeLeftDiffersFromTheBuildTime) {
    const int city = addCity(3, 3, 1);
    CityRecord& c = g.City[city];
    g.ArmyType[1 * kArmyTypesPerSide + 2].buildTime = 3;
    c.listLength = 2;
    // productionType is a position in the city's list, not an army type: position 1 leads to type
    // 2, whose build time is 3. A countdown of 3 has not begun and 0 is not running, while 2 and 1
    // are under way. Positions 3 and 255 lie outside the list of two.
    c.list[1] = 2;
    struct Case {
        int type, countdown;
        bool producing;
    } cases[] = {{1, 0, false}, {1, 3, false}, {1, 2, true}, {1, 1, true}, {3, 2, false}, {255, 2, false}};
    for (const Case& k : cases) {
        c.productionType = uint8_t(k.type);
        c.countdown = uint8_t(k.countdown);
        EXPECT_EQ(isCityProducing(city), k.producing) << k.type << " " << k.countdown;
    }
    EXPECT_FALSE(isCityProducing(-1));
}

TEST_F(AiUtilities, AnArmysRecordFromTheHostReMarksTheSquaresItLeftAndCameTo) {
    const int army = addArmy(1, 3, 3);
    // Marks (3, 3) as held by side 1 first; otherwise the checks that it is cleared would prove
    // nothing.
    rebuildMapOwnership();
    ArmyRecord moved = g.Army[army];
    moved.x = 7;
    moved.y = 4;
    uint8_t payload[30] = {};
    // The army's number takes the first two bytes and the record follows. The payload names just
    // the new square, so the old one has to be read from the table before the record is
    // overwritten.
    tavr::putU16(payload, uint16_t(army));
    std::memcpy(payload + 2, &moved, sizeof moved);
    GameMessage m{422, 0, 30, payload};
    // As a machine other than the host takes it.
    MessageHandler handler = messageHandler(422);
    ASSERT_NE(handler, nullptr);
    handler(m);
    EXPECT_EQ(g.Army[army].x, 7);
    EXPECT_FALSE(cell(3, 3).occupied());
    EXPECT_EQ(cell(3, 3).owner(), kNoSide);
    EXPECT_TRUE(cell(7, 4).occupied());
    EXPECT_EQ(cell(7, 4).owner(), 1);
}

TEST_F(AiUtilities, AComputerStateNamingAnotherSidesArmyOrTooManyIsDropped) {
    const int a = addArmy(1, 5, 5);
    const int b = addArmy(1, 5, 5, 3);
    const int theirs = addArmy(0, 5, 5);
    // The count is given apart from the list so that the two can disagree. The leader is the first
    // entry, or 0 for an empty list.
    auto record = [](std::initializer_list<int> armies, int count) {
        StackSelection s{};
        int n = 0;
        for (int x : armies) s.army[n++] = int16_t(x);
        s.leader = s.army[0];
        s.count = int16_t(count);
        std::vector<uint8_t> bytes(44);
        std::memcpy(bytes.data(), &s, 44);
        return bytes;
    };
    // An empty selection is valid. One foreign or impossible army spoils the whole record, and so
    // does a count of 9, more than the eight places, or one below zero.
    struct Case {
        std::vector<uint8_t> bytes;
        bool fits;
    } cases[] = {{record({a, b}, 2), true},     {record({}, 0), true},      {record({a, theirs}, 2), false},
                 {record({a, 999}, 2), false},  {record({a}, 9), false},    {record({a}, -1), false}};
    for (const Case& c : cases) EXPECT_EQ(computerStateFits(c.bytes.data(), 1), c.fits);

    // Emptied first, so that a count of 0 after the bad message means it changed nothing.
    gStackSelection[1] = StackSelection{};
    auto bad = record({a, theirs}, 2);
    msgComputerState(GameMessage{449, 0, 44, bad.data()});
    EXPECT_EQ(gStackSelection[1].count, 0) << "dropped";
    auto good = record({a, b}, 2);
    msgComputerState(GameMessage{449, 0, 44, good.data()});
    EXPECT_EQ(gStackSelection[1].count, 2);
    EXPECT_TRUE(gStackSelection[1].leader == a || gStackSelection[1].leader == b);
}

}  // namespace
