// The hiring department: which of the side's armies a hero's stack may take
// (pace, reach, worth, flight, task and order), how many it calls in, and how
// the called ones come: those on the leader's square join where they stand,
// the others walk there with order 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/hiring.h"
#include "game/ai/planned_moves.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "tests/game/planning_world.h"

namespace {

// Gives a computer side four army types and hand-placed armies, then lets its hiring choose some
// for a hero's stack. slot() stands for a stack already formed: it fills a StackTask, marks its
// armies as tasked and gives the leader the pace and level stated. collectHireCandidates fills a
// shared list and callInArmies uses it up, so they run in that order; hiringDepartment makes the
// whole decision for one slot, and fillSlotFromCity draws on a city's armies instead. Results are
// read from the slot, the army marks and the traced lines, which tables of cases clear between
// entries.
enum FixtureType : int { kFoot = 0, kWeak = 1, kFlyer = 2, kStrong = 3 };
constexpr int kMsgRequestStackMove = 331;

class Hiring : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        // The rows follow the order of FixtureType. Move kind 4 makes the third type fly, and the
        // second is weak enough to fall below the worth that the candidate search accepts.
        struct Row {
            int strength, hits, moveKind;
        } rows[] = {{3, 2, 0}, {1, 1, 0}, {2, 2, 4}, {6, 3, 0}};
        for (int k = 0; k < 4; ++k) {
            ArmyTypeRecord& t = g.ArmyType[kAi * kArmyTypesPerSide + k];
            t = ArmyTypeRecord{};
            t.strength = uint8_t(rows[k].strength);
            t.hits = uint8_t(rows[k].hits);
            t.moveKind = uint8_t(rows[k].moveKind);
            t.moves = 12;
            std::snprintf(t.shortName, sizeof t.shortName, "T%d", k);
        }
        g.nArmyType[kAi] = 4;
        g.AiSide[kAi] = AiSideRecord{};
        g.Side[kAi].control = 2;
    }
    static int army(int x, int y, int moves = 12, int type = kFoot) {
        const int a = ours(x, y, moves);
        g.Army[a].setType(type);
        return a;
    }
    // Heroes made here share hero record 3, which is why tests set g.Hero[3] to change the leader.
    // The record outlives clearArmies(), so a case must set its fields again where they matter.
    static int hero(int x, int y, int moves = 12) {
        const int h = addHero(kAi, x, y, 3);
        g.Army[h].setBaseMoves(moves);
        g.Army[h].setMovesLeft(moves);
        return h;
    }
    // Slot `n` in use around the listed armies (the first leads), each
    // marked as tasked.
    static StackTask& slot(int n, std::initializer_list<int> armies, int maxMove = 12, int level = 0) {
        StackTask& t = g.AiSide[kAi].stackTask[n];
        t = StackTask{};
        // A flag of 1 puts the slot in use, 8 is added when a hero leads it, and a 0 among the
        // armies is an empty place.
        t.flags = 1;
        int k = 0;
        for (int a : armies) {
            t.army[k++] = int16_t(a);
            g.Army[a].setAiStackMarks(1);
        }
        if (g.Army[t.army[0]].isHero()) t.flags |= 8;
        t.maxMove = int16_t(maxMove);
        t.heroLevel = int16_t(level);
        // The leader as the slot has it: hiring cleans the slot up first,
        // which reads its pace and level from the leader again.
        ArmyRecord& l = g.Army[t.army[0]];
        l.setBaseMoves(maxMove);
        if (l.isHero() && l.heroIndex() < kHeroes) g.Hero[l.heroIndex()].setLevel(level);
        return t;
    }
    static void clearArmies() {
        // Slot entries use 0 for nobody, so army 0 is skipped. The records are taken out of use
        // but not wiped.
        for (int a = 1; a < kArmySlots; ++a) g.Army[a].setInUse(false);
    }
    static std::vector<int> listed() {
        std::vector<int> out;
        for (int k = 0; k < hireCandidateCount(); ++k) out.push_back(hireCandidates()[k].army);
        return out;
    }
    static bool inSlot(const StackTask& t, int a) { return std::find(std::begin(t.army), std::end(t.army), a) != std::end(t.army); }
    static int size(const StackTask& t) {
        return int(std::count_if(std::begin(t.army), std::end(t.army), [](int16_t a) { return a != 0; }));
    }
};

TEST_F(Hiring, CandidatesFitThePaceReachWorthAndFreedomOfTheStack) {
    const int city = addCity(2, 2, kAi);
    rebuildMapOwnership();
    constexpr int X = 8, Y = 6;
    // The search below asks for 10 moves with 5 to spare, so armies of 10 to 15 pass while 9 and
    // 16 fail. Reach grows with an army's own moves: 12 / 2 + 12 / 6 = 8 squares, exactly the way
    // from x = 0 to x = 8.
    struct Case {
        const char* what;
        int x, y, moves, type, order, marks;
        bool plain, flyersOnly;
        int id = 0;
    } cases[] = {
        {"slowest of the band", 9, 6, 10, kFoot, 0, 0, true, false},
        {"fastest of the band", 10, 6, 15, kFoot, 0, 0, true, false},
        {"too slow", 9, 7, 9, kFoot, 0, 0, false, false},
        {"too fast", 9, 7, 16, kFoot, 0, 0, false, false},
        {"at the edge of its reach (12/2 + 12/6)", 0, 6, 12, kFoot, 0, 0, true, false},
        {"beyond its reach", 0, 0, 12, kFoot, 0, 0, false, false},
        {"worth too little", 9, 6, 12, kWeak, 0, 0, false, false},
        {"a flyer", 7, 6, 12, kFlyer, 0, 0, true, true},
        {"already in a stack task", 9, 6, 12, kFoot, 0, 1, false, false},
        {"with an order in the open", 9, 5, 12, kFoot, kOrderCityPoint, 0, false, false},
        {"with an order on its city's top-left square", 2, 2, 15, kStrong, kOrderCityPoint, 0, true, false},
        {"on another square of its city", 3, 3, 15, kStrong, 0, 0, false, false},
        {"on the square itself, listed first", X, Y, 12, kFoot, 0, 0, true, false},
    };
    for (Case& c : cases) {
        c.id = army(c.x, c.y, c.moves, c.type);
        g.Army[c.id].aiOrder = int8_t(c.order);
        g.Army[c.id].setAiStackMarks(c.marks);
    }
    const int leader = hero(X, Y);
    ASSERT_EQ(findCityAtSquare(2, 2, false), city);

    for (bool flyersOnly : {false, true}) {
        collectHireCandidates(X, Y, flyersOnly, 10, 5);
        const std::vector<int> got = listed();
        std::vector<int> want;
        for (const Case& c : cases)
            if (flyersOnly ? c.flyersOnly : c.plain) want.push_back(c.id);
        // Armies on the leader's square move to the front while both parts keep army order, which
        // is how the search lists them.
        std::stable_partition(want.begin(), want.end(), [&](int a) { return g.Army[a].x == X && g.Army[a].y == Y; });
        EXPECT_EQ(got, want) << "flyers only " << flyersOnly;
        EXPECT_EQ(std::count(got.begin(), got.end(), leader), 0) << "a hero is never hired";
    }
    // The last pass was for flyers only, so entry 0 is the flyer: 2 + 4 + 10 = 16.
    const HireCandidate* c = hireCandidates();
    EXPECT_EQ(c[0].value, 2 + 2 * 2 + 10) << "a flyer counts 10 more";
}

TEST_F(Hiring, NoMoreThan48AreWeighedThoseOnTheSquareFirst) {
    // The distant armies are made first, so finding them behind the others shows that the square
    // takes precedence over army order. Thirty from the square leave 48 - 30 = 18 places for the
    // rest.
    std::vector<int> away, here;
    for (int k = 0; k < 30; ++k) away.push_back(army(9, 6));
    for (int k = 0; k < 30; ++k) here.push_back(army(8, 6));
    EXPECT_EQ(collectHireCandidates(8, 6, false, 10, 5), kHireCandidates);
    const std::vector<int> got = listed();
    ASSERT_EQ(int(got.size()), kHireCandidates);
    EXPECT_TRUE(std::equal(here.begin(), here.end(), got.begin()));
    EXPECT_TRUE(std::equal(away.begin(), away.begin() + 18, got.begin() + 30));
    EXPECT_EQ(collectHireCandidates(8, 6, false, 20, 5), 0) << "the list is emptied first";
}

TEST_F(Hiring, AStackFormedInACityTakesItsArmiesOfTheLeadersPaceNeverAHero) {
    const int city = addCity(4, 4, kAi);
    // The leader's 12 moves give a band of 12 to 17. If nobody fits, the best army comes alone,
    // whatever its pace: among those with 8, 30 and 9 moves that is the flyer, whose bonus of 10
    // lifts it above the strong one.
    struct Case {
        const char* what;
        std::vector<int> moves;  // the city's armies; 0 a hero
        std::vector<int> types;
        std::vector<bool> joins;
    } cases[] = {
        {"the band maxMove .. maxMove + 5", {11, 12, 17, 18}, {kFoot, kFoot, kFoot, kFoot}, {false, true, true, false}},
        {"none fits: the best of them alone", {8, 30, 9}, {kFoot, kStrong, kFlyer}, {false, false, true}},
        {"heroes only: nobody", {0, 0}, {kFoot, kFoot}, {false, false}},
        {"a hero is not the best either", {0, 30}, {kFoot, kWeak}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearArmies();
        const int leader = hero(4, 4);
        StackTask& t = slot(0, {leader});
        std::vector<int> ids;
        // Heroes get records from 10 up to stay clear of the leader's record 3. The other armies
        // alternate between two squares of the city.
        for (size_t k = 0; k < c.moves.size(); ++k)
            ids.push_back(c.moves[k] == 0 ? addHero(kAi, 5, 5, 10 + int(k)) : army(4 + int(k % 2), 4, c.moves[k], c.types[k]));
        rebuildMapOwnership();
        const int added = fillSlotFromCity(0, city, 1);
        EXPECT_EQ(added, int(std::count(c.joins.begin(), c.joins.end(), true)));
        for (size_t k = 0; k < ids.size(); ++k) {
            EXPECT_EQ(inSlot(t, ids[k]), c.joins[k]) << "army " << k;
            EXPECT_EQ(g.Army[ids[k]].aiStackMarks(), c.joins[k] ? 1 : 0) << "army " << k;
        }
    }
    // Armies with an order, with a task or outside the city stay out; a
    // full slot takes nobody.
    clearArmies();
    const int leader = hero(4, 4);
    StackTask& t = slot(0, {leader});
    // Three armies with the right pace, each shut out for its own reason: an order, a task mark,
    // and a square outside the city.
    const int ordered = army(4, 4), tasked = army(5, 5), outside = army(7, 4);
    g.Army[ordered].aiOrder = kOrderPoint;
    g.Army[tasked].setAiStackMarks(2);
    EXPECT_EQ(fillSlotFromCity(0, city, 1), 0);
    EXPECT_FALSE(inSlot(t, outside));
    // Seven more armies fill the slot's eight places. The spare one made next fits in pace and
    // place, so the full slot is what keeps it out.
    for (int k = 1; k < 8; ++k) {
        t.army[k] = int16_t(army(4, 5));
        g.Army[t.army[k]].setAiStackMarks(1);
    }
    const int spare = army(4, 5);
    EXPECT_EQ(fillSlotFromCity(0, city, 1), 0);
    EXPECT_FALSE(inSlot(t, spare));
    EXPECT_EQ(fillSlotFromCity(3, city, 1), 0) << "a slot not in use";
}

TEST_F(Hiring, AFullStackCallsNobodyAndTheSlotsFlagsAreRefreshed) {
    const int leader = hero(8, 6);
    std::vector<int> ids{leader};
    for (int k = 0; k < 7; ++k) ids.push_back(army(8, 6, 12, kFlyer));
    StackTask& t = slot(1, {ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]});
    // The count bits are all set beforehand, so a correct 8 has to come from counting again.
    t.flags |= kSlotCountMask;  // stale
    const int free = army(9, 6);
    g.Hero[3].second |= 1;      // the hero flies
    EXPECT_EQ(hiringDepartment(1), 0);
    EXPECT_EQ(g.Army[free].aiStackMarks(), 0);
    EXPECT_EQ(count(kMsgRequestStackMove), 0);
    EXPECT_EQ((t.flags & kSlotCountMask) >> kSlotCountShift, 8);
    EXPECT_TRUE(t.flags & kSlotHeroCanFly);
    EXPECT_TRUE(t.flags & kSlotCouldFly);
    EXPECT_TRUE(traced("canFly 0 couldFly 1 heroCanFly 1"));
    EXPECT_FALSE(traced("Number Others in Grid")) << "it stopped before counting";

    g.Hero[3].second = 0;
    // Emptying one place must bring the count to 7. The flying flags go as well, although the
    // other six armies are flyers, because the hero now walks.
    t.army[7] = 0;
    hiringDepartment(1);
    EXPECT_EQ((t.flags & kSlotCountMask) >> kSlotCountShift, 7);
    EXPECT_FALSE(t.flags & kSlotHeroCanFly);
    EXPECT_FALSE(t.flags & kSlotCouldFly) << "a hero on foot";
    EXPECT_EQ(hiringDepartment(5), 0) << "a slot not in use";
}

TEST_F(Hiring, BitFiveOfTheSlotMakesAStackOnFootCallInFlyersOnly) {
    struct Case {
        uint16_t bits;
        bool heroFlies;
        const char* line;
        bool footTaken;
    } cases[] = {
        {1u << 5, false, "Flyers Only 1 Move 10 -> 15", false},
        {1u << 5, true, "Flyers Only 0 Move 10 -> 15", true},  // the hero flies: anyone may come
        {1u << 6, false, "Flyers Only 0 Move 10 -> 15", true},  // not the must-fly bit
        {0, false, "Flyers Only 0 Move 10 -> 15", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clearArmies();
        // Lines traced by the previous case could otherwise satisfy the check of the next one.
        lines.clear();
        const int leader = hero(8, 6);
        StackTask& t = slot(1, {leader});
        t.flags |= c.bits;
        // Written in both directions, because hero record 3 keeps its value from the case before.
        g.Hero[3].second = c.heroFlies ? 1 : 0;
        // Both stand on one square with the same moves, so the flyers-only choice is what
        // separates them.
        const int foot = army(9, 6), flyer = army(9, 6, 12, kFlyer);
        hiringDepartment(1);
        EXPECT_TRUE(traced(c.line));
        EXPECT_EQ(g.Army[foot].aiStackMarks(), c.footTaken ? 1 : 0);
        EXPECT_EQ(g.Army[flyer].aiStackMarks(), 1);
    }
    EXPECT_EQ(kSlotMustFly, 1u << 5);
}

TEST_F(Hiring, TheBandIsMoveToMovePlusExtraAndTheFirstHeroSlotReachesFurther) {
    // A leader of 12 moves starts the band at 10; level 0 adds 5 and level 2 adds 8, which lets 16
    // in. Slot 0 traces the same 15 but searches up to 10 + 50 = 60, so even an army of 30 moves
    // is taken.
    struct Case {
        int slot, level;
        const char* band;
        std::vector<bool> taken;  // armies of 9, 10, 15, 16, 30 moves
    } cases[] = {
        {1, 0, "Move 10 -> 15", {false, true, true, false, false}},
        {1, 2, "Move 10 -> 18", {false, true, true, true, false}},
        {0, 0, "Move 10 -> 15", {false, true, true, true, true}},  // extra 50 for the search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        clearArmies();
        lines.clear();
        const int leader = hero(8, 6);
        slot(c.slot, {leader}, 12, c.level);
        std::vector<int> ids;
        // At most four of these are taken, fewer than the call-in maximum in each case, so pace
        // alone decides.
        for (int m : {9, 10, 15, 16, 30}) ids.push_back(army(9, 6, m));
        hiringDepartment(c.slot);
        EXPECT_TRUE(traced(c.band));
        for (size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(g.Army[ids[k]].aiStackMarks(), c.taken[k] ? 1 : 0) << k;
    }
}

TEST_F(Hiring, TheCallInMaximumFollowsTheHerosLevelAndTheArmiesOnTheSquare) {
    // The maximum is the allowed size less the stack, or the room on the square if that is
    // smaller: 4 - 1 = 3, but with seven armies on the square 8 - 7 = 1. A negative result, 4 - 5
    // = -1, calls nobody.
    struct Case {
        int slot, level, inStack, othersHere;
        const char* line;
        int called;
    } cases[] = {
        {1, 0, 1, 0, "Number Others in Grid 1 Allowed 4 in Stack 1 Call In Max 3", 3},
        {1, 2, 1, 0, "Number Others in Grid 1 Allowed 6 in Stack 1 Call In Max 5", 5},
        {0, 0, 1, 0, "Number Others in Grid 1 Allowed 8 in Stack 1 Call In Max 7", 7},
        // Six others of the side crowd the square: room is S minus them.
        {0, 0, 1, 6, "Number Others in Grid 7 Allowed 8 in Stack 1 Call In Max 1", 1},
        {1, 0, 5, 0, "Number Others in Grid 5 Allowed 4 in Stack 5 Call In Max -1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clearArmies();
        lines.clear();
        const int leader = hero(8, 6);
        StackTask& t = slot(c.slot, {leader}, 12, c.level);
        for (int k = 1; k < c.inStack; ++k) {
            t.army[k] = int16_t(army(8, 6));
            g.Army[t.army[k]].setAiStackMarks(1);
        }
        // Mark 2 keeps these out of the candidates, yet they still take up room on the square.
        for (int k = 0; k < c.othersHere; ++k) g.Army[army(8, 6)].setAiStackMarks(2);
        // Eight candidates are more than the largest maximum, 7, so the limit and not the supply
        // sets the number called.
        for (int k = 0; k < 8; ++k) army(9 + k % 2, 6);
        const int called = hiringDepartment(c.slot);
        EXPECT_TRUE(traced(c.line));
        EXPECT_EQ(called, c.called);
        EXPECT_EQ(size(t), c.inStack + called);
    }
}

TEST_F(Hiring, CountZeroTakesOnlyTheArmiesOnTheLeadersSquare) {
    // Slot 1 with a level-0 hero allows 4; with 4 in the stack the maximum
    // is 0, so only the two free armies on the square join.
    const int leader = hero(8, 6);
    StackTask& t = slot(1, {leader, army(8, 6), army(8, 6), army(8, 6)});
    const int here1 = army(8, 6), here2 = army(8, 6);
    const int away = army(10, 6);
    EXPECT_EQ(hiringDepartment(1), 2);
    EXPECT_TRUE(traced("Call In Max 0"));
    EXPECT_TRUE(inSlot(t, here1) && inSlot(t, here2));
    EXPECT_FALSE(inSlot(t, away));
    EXPECT_EQ(g.Army[away].x, 10) << "nobody walks";
    EXPECT_EQ(count(kMsgRequestStackMove), 0);

    // Called directly: fromAnywhere 0 puts the leader's square nowhere, so
    // count 0 takes nothing; with a count every one taken uses it up.
    clearArmies();
    const int l2 = hero(8, 6);
    StackTask& u = slot(2, {l2});
    const int a = army(8, 6), b = army(8, 6), c = army(8, 6);
    collectHireCandidates(8, 6, false, 10, 5);
    EXPECT_EQ(callInArmies(0, 8, 6, 2, -1, 0, 0), 0);
    EXPECT_EQ(hireCandidateCount(), 0) << "dropped from the list";
    // The candidates have to be collected again before the next call, because the last one left
    // the list empty.
    collectHireCandidates(8, 6, false, 10, 5);
    EXPECT_EQ(callInArmies(2, 8, 6, 2, -1, 0, 0), 2);
    EXPECT_EQ(size(u), 3);
    collectHireCandidates(8, 6, false, 10, 5);
    // The sixth argument asks for the count without joining: one army is found, but the slot stays
    // at three.
    EXPECT_EQ(callInArmies(1, 8, 6, 2, -1, 1, 1), 1) << "noAdd";
    EXPECT_EQ(size(u), 3);
    EXPECT_EQ(int(inSlot(u, a)) + int(inSlot(u, b)) + int(inSlot(u, c)), 2);
}

// Which order each army had when a stack move was asked for.
std::vector<std::pair<int, int>>* gOrdersSeen = nullptr;

TEST_F(Hiring, CalledArmiesWalkWithOrder7AndThoseThatCannotArriveAreDropped) {
    addCity(2, 2, kAi);
    rebuildMapOwnership();
    const int leader = hero(8, 6);
    StackTask& t = slot(0, {leader});
    const int best = army(11, 6, 12, kStrong);
    const int good = army(8, 9, 12, kFoot);
    const int walled = army(13, 1, 12, kStrong);  // in reach by the line, shut in by peaks
    // The peaks form a closed ring round (13, 1), so the army there passes the distance test but
    // has no path out.
    paint(12, 0, 14, 0, testenv::kPeaks);
    paint(12, 2, 14, 2, testenv::kPeaks);
    paint(12, 1, 12, 1, testenv::kPeaks);
    paint(14, 1, 14, 1, testenv::kPeaks);
    const int sameCity = army(2, 2, 12, kFoot);
    g.Army[sameCity].aiOrder = kOrderCityPoint;
    order(best, kOrderNone, 0);
    std::vector<std::pair<int, int>> seen;
    gOrdersSeen = &seen;
    // The observer captures nothing and reaches the test's vector through the global. It has to
    // note the orders at the moment the move is asked for, since they are cleared once the army is
    // taken.
    gMachine.observer = [](int id, int, const uint8_t*, int) {
        if (id != kMsgRequestStackMove || !gOrdersSeen) return;
        const StackSelection& s = gStackSelection[kAi];
        for (int16_t a : s.army)
            if (a) gOrdersSeen->push_back({a, g.Army[a].aiOrder});
    };
    collectHireCandidates(8, 6, false, 10, 50);
    // Four are listed, the walled-in one included: the search does not test the path, so that
    // failure shows up only when the army is called.
    ASSERT_EQ(hireCandidateCount(), 4);
    EXPECT_EQ(callInArmies(2, 8, 6, 0, -1, 0, 1), 2) << "the walled-in one does not use up the count";
    // The vector goes out of scope with the test while the observer may still be installed; the
    // null pointer makes it return early.
    gOrdersSeen = nullptr;
    for (int a : {best, good}) {
        SCOPED_TRACE(a);
        EXPECT_TRUE(inSlot(t, a));
        EXPECT_EQ(g.Army[a].x, 8);
        EXPECT_EQ(g.Army[a].y, 6);
        EXPECT_EQ(g.Army[a].aiOrder, kOrderNone) << "cleared once taken";
        EXPECT_TRUE(std::count(seen.begin(), seen.end(), std::make_pair(a, int(kOrderPoint))));
    }
    EXPECT_EQ(t.army[1], best) << "best first";
    EXPECT_FALSE(inSlot(t, walled));
    EXPECT_EQ(g.Army[walled].x, 13);
    EXPECT_TRUE(traced(("Army " + std::to_string(best) + " T3 has been added top stack 0").c_str()));
}

// A stack formed in a city takes the city's armies by walking them onto the
// leader's square; one that cannot get there stays out, and none is ever
// listed standing on another square.
TEST_F(Hiring, AStackFormedInACityWalksItsArmiesOntoTheLeadersSquare) {
    const int city = addCity(4, 4, kAi);
    rebuildMapOwnership();
    const int leader = hero(5, 4);  // where a city's clean-up sets a stack down
    StackTask& t = slot(0, {leader});
    const int beside = army(5, 5), spent = army(4, 5);
    // Its base moves still fit the leader's band and just the moves left are gone, so it is the
    // walk that fails and not the choice.
    g.Army[spent].setMovesLeft(0);
    EXPECT_EQ(fillSlotFromCity(0, city, 1), 1);
    EXPECT_TRUE(inSlot(t, beside));
    EXPECT_EQ(g.Army[beside].x, 5);
    EXPECT_EQ(g.Army[beside].y, 4);
    EXPECT_EQ(g.Army[beside].aiOrder, kOrderNone);
    EXPECT_FALSE(inSlot(t, spent)) << "no moves left: it cannot walk over";
    EXPECT_EQ(g.Army[spent].y, 5);
    EXPECT_EQ(g.Army[spent].aiStackMarks(), 0);

    // Called in later: an army on the city's top-left square walks over to
    // the leader's square as one from the open does (order 7), and joins.
    const int later = army(4, 4);
    // An order on the city's top-left square does not bar an army from being hired. The walk
    // replaces it with order 7 until the army has joined.
    g.Army[later].aiOrder = kOrderCityPoint;
    std::vector<std::pair<int, int>> seen;
    gOrdersSeen = &seen;
    gMachine.observer = [](int id, int, const uint8_t*, int) {
        if (id != kMsgRequestStackMove || !gOrdersSeen) return;
        for (int16_t a : gStackSelection[kAi].army)
            if (a) gOrdersSeen->push_back({a, g.Army[a].aiOrder});
    };
    collectHireCandidates(5, 4, false, 10, 50);
    // The city is passed here in place of -1, and the last argument lets the army come from
    // another square.
    const int n = callInArmies(1, 5, 4, 0, city, 0, 1);
    gOrdersSeen = nullptr;
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(inSlot(t, later));
    EXPECT_EQ(g.Army[later].x, 5);
    EXPECT_EQ(g.Army[later].y, 4);
    EXPECT_LT(g.Army[later].movesLeft(), 12) << "the step is paid for";
    EXPECT_EQ(g.Army[later].aiOrder, kOrderNone);
    EXPECT_TRUE(std::count(seen.begin(), seen.end(), std::make_pair(later, int(kOrderPoint))));
}

}  // namespace
