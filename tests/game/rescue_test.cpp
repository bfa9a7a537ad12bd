// The computer side's armies left in the open: which armies are looked
// after, what they choose (an own city, a neutral city, an enemy city or
// waiting) and how the city links weigh; and when a side turns aggressive
// and a city is worth razing.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/aggression.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/planned_moves.h"
#include "game/ai/rescue.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "tests/game/planning_world.h"

namespace {

// Lays out small worlds of cities and armies, lets the computer side kAi act, and judges it by
// army orders, positions, city owners and trace lines. The first tests run a whole rescue through
// doInitialRescue, which both chooses and moves; the later ones call the single decisions directly
// with candidates, links and dice set by hand. Cities are numbered from 0 in the order they are
// added, and the trace texts rely on that. rebuildMapOwnership has to follow changes to the cities
// before a rescue runs.
class Rescue : public testenv::PlanningWorld {
protected:
    // Both values are stored in a byte, so a distance must stay within 255. kLinkNone as the
    // target empties the entry.
    void link(int city, int k, int target, int d) {
        CityLinkEntry& e = computerTurnState().cityLinks[city][k];
        e.city = uint8_t(target);
        e.landDistance = uint8_t(d);
    }
};

// Sets the local generator to a seed whose first 1d20 is `roll`.
void seedRoll(int roll) {
    // Tries seeds from 1 up to 4999. FAIL returns only from this helper, so a test calling it
    // would run on with the failure recorded.
    for (int s = 1; s < 5000; ++s) {
        setLocalSeed(uint16_t(s));
        if (localRoll(1, 20, 0) == roll) {
            // The trial roll has already moved the generator on, so the same seed is set again;
            // the caller's next 1d20 then gives the wanted roll.
            setLocalSeed(uint16_t(s));
            return;
        }
    }
    FAIL() << "no seed for " << roll;
}

TEST_F(Rescue, OnlyArmiesOutsideTheSidesLiveCitiesAreLookedAfter) {
    const int own = addCity(2, 2, kAi);
    const int razed = addCity(10, 8, kNeutralSide);
    // Status 0 marks the city razed. An army standing there counts as being in the open, although
    // the city's record remains.
    g.City[razed].status = 0;
    const int inside = ours(3, 3);
    const int ruined = ours(10, 8);
    rebuildMapOwnership();
    doInitialRescue();
    EXPECT_TRUE(traced("In doInitialRescue"));
    EXPECT_EQ(g.Army[inside].aiOrder, kOrderNone) << "never one in a live city of its own";
    // The trace names an army by number and place, so a missing line shows that this one was
    // passed over.
    EXPECT_FALSE(traced((std::to_string(inside) + " (3, 3)").c_str()));
    EXPECT_EQ(g.Army[ruined].aiOrder, kOrderCityMove) << "one in a razed city falls back";
    EXPECT_EQ(g.Army[ruined].aiValue1, own);
    EXPECT_LT(g.Army[ruined].x, 10) << "and moves at once";
    EXPECT_TRUE(traced("Move rescue to 0 'City0' -> 3, 3"));
}

TEST_F(Rescue, WithNothingInReachTheGroupWaitsUntilTheNextRescue) {
    // No city exists yet, so there is no candidate of any sort, and both armies on the square must
    // get the same order.
    const int a = ours(8, 6), b = ours(8, 6);
    doInitialRescue();
    EXPECT_EQ(g.Army[a].aiOrder, kOrderWait);
    EXPECT_EQ(g.Army[b].aiOrder, kOrderWait);
    EXPECT_TRUE(traced("Extend [1]")) << "it looked further before waiting";
    moveComputerArmies(0);
    EXPECT_EQ(g.Army[a].x, 8) << "a waiting army is not moved";
    // The next rescue begins by ending the wait, so a city now in reach
    // is found.
    const int city = addCity(2, 6, kAi);
    rebuildMapOwnership();
    doInitialRescue();
    // The trace text below spells out city 0, so the number is made certain first.
    ASSERT_EQ(city, 0);
    EXPECT_TRUE(traced("Move rescue to 0 'City0' -> 3, 7"));
    for (int id : {a, b}) {
        const ArmyRecord& r = g.Army[id];
        // A city covers two squares each way from its corner, here 2 to 3 by 6 to 7, and an army
        // may end on any of them.
        EXPECT_TRUE(r.x >= 2 && r.x <= 3 && r.y >= 6 && r.y <= 7) << "home in the city: " << r.x << "," << r.y;
        EXPECT_EQ(r.aiOrder, kOrderNone) << "arrived, tidied into the city";
    }
}

TEST_F(Rescue, AnEnemyCityInReachBeatsWaiting) {
    // The only city belongs to side 0, so an attack is the one alternative to waiting.
    const int enemy = addCity(9, 5, 0);
    const int a = ours(5, 5);
    g.Army[a].setStrength(9);
    rebuildMapOwnership();
    doInitialRescue();
    EXPECT_TRUE(traced("Move rescue to 0 'City0'"));
    EXPECT_EQ(g.City[enemy].owner, kAi) << "taken";
}

TEST_F(Rescue, TheChoiceWeighsNeutralEnemyAndOwnCities) {
    // Gives city 0 to no side, city 1 to side 0 and city 2 to the computer side, matching the
    // three numbers named below.
    for (int k = 0; k < 3; ++k) addCity(2 + 4 * k, 2, k == 2 ? kAi : (k == 0 ? kNeutralSide : 0));
    const int neutral = 0, enemy = 1, own = 2;
    struct Case {
        const char* what;
        int aggression;
        int neutralCost, enemyOdds, ownValue;  // -1: no such candidate
        int chosen;
    } cases[] = {
        {"nothing", 0, -1, -1, -1, -1},
        {"only an enemy city", 0, -1, 80, -1, enemy},
        {"a neutral city before an enemy one", 0, 20, 95, -1, neutral},
        {"an aggressive side, odds 85", 1, 20, 85, -1, enemy},
        {"an aggressive side, odds 80", 1, 20, 80, -1, neutral},
        {"an own city valued 20", 0, 20, -1, 20, neutral},
        {"an own city valued 5", 0, 20, -1, 5, own},
        {"an own city before an enemy city", 0, -1, 95, 60, own},
        {"an own city valued 100 is no refuge", 0, -1, -1, 100, -1},
    };
    // The rows pin where the choice tips. Against a neutral city at cost 20, an aggressive side
    // prefers the enemy city at odds 85 but not at 80, and an own city wins at value 5 but not at
    // 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.AiSide[kAi].aggression = uint8_t(c.aggression);
        RescueTargets t;
        // Only the cost, the odds and the own city's value change between rows; the other numbers
        // stay fixed so they cannot explain a different choice.
        if (c.neutralCost >= 0) t.neutral = {neutral, c.neutralCost, 90, 1, 1};
        if (c.enemyOdds >= 0) t.enemy = {enemy, 30, c.enemyOdds, 5, 1};
        if (c.ownValue >= 0) t.own = {own, c.ownValue, 0, 10, 2};
        // Drops the previous row's trace, which could otherwise satisfy this row's check.
        lines.clear();
        decideRescue(t);
        char want[32];
        // The space after the number keeps city 1 from matching a longer number such as 10.
        std::snprintf(want, sizeof want, "Check %d ", c.chosen);
        EXPECT_TRUE(traced(want)) << (lines.empty() ? "" : lines.front());
    }
}

TEST_F(Rescue, CityLinkThreatWeighsOtherSidesCitiesByDistance) {
    const int city = addCity(6, 5, kAi);
    const int others[] = {addCity(0, 0, 0), addCity(12, 0, kNeutralSide), addCity(0, 9, 0)};
    const int mine = addCity(12, 9, kAi);
    // The distances sit on both sides of each step: 11 weighs 4 and 12 weighs 3, 19 weighs 3 and
    // 20 weighs 2, 29 weighs 2 and 30 weighs 1. A distance of 0 or a city of the same side weighs
    // nothing, while a neutral city counts like an enemy's.
    struct Case {
        int target, d, weight;
    } cases[] = {{others[0], 5, 4},  {others[0], 11, 4}, {others[1], 12, 3}, {others[1], 19, 3}, {others[2], 20, 2},
                 {others[2], 29, 2}, {others[0], 30, 1}, {others[0], 200, 1}, {others[0], 0, 0},  {mine, 5, 0}};
    for (const Case& c : cases) {
        for (int k = 0; k < kLinksPerCity; ++k) link(city, k, kLinkNone, 0);
        link(city, 3, c.target, c.d);
        EXPECT_EQ(cityLinkThreat(city), c.weight) << c.target << " at " << c.d;
    }
    // Distance 5 adds 4 and distance 25 adds 2, while link 3 still holds the last row's own city
    // and adds 0.
    link(city, 0, others[0], 5);
    link(city, 1, others[2], 25);
    EXPECT_EQ(cityLinkThreat(city), 4 + 2) << "summed (link 3 names its own city)";
    g.City[others[0]].status = 0;
    EXPECT_EQ(cityLinkThreat(city), 2) << "a razed city threatens nothing";
}

TEST_F(Rescue, AggressionTurnsAtMostOneSideAndWeighsTheTarget) {
    g.Options.byte[7] = 0x02;
    seedRoll(1);
    rollAggression();
    EXPECT_EQ(g.AiSide[kAi].aggression, 1);
    // Side kAi keeps its level of 1 while side 2 rolls the same 1, so only the other side's
    // aggression can hold it back.
    computerTurnState().aiSide = 2;
    seedRoll(1);
    rollAggression();
    EXPECT_EQ(g.AiSide[2].aggression, 0) << "one aggressive side is enough";
    computerTurnState().aiSide = kAi;
    // The level goes back to 0, so that the cleared option alone can stop the roll of 1 from
    // raising it.
    g.AiSide[kAi].aggression = 0;
    g.Options.byte[7] = 0;
    seedRoll(1);
    rollAggression();
    EXPECT_EQ(g.AiSide[kAi].aggression, 0) << "only with razing allowed";

    const int target = addCity(6, 5, 0), neutral = addCity(6, 0, kNeutralSide);
    const int near1 = addCity(0, 0, 0), near2 = addCity(12, 0, 0), far = addCity(0, 9, 0), mine = addCity(12, 9, kAi);
    // Empties every link of both target cities, then gives them the same list, so a row that
    // switches to the neutral city differs only in the target's owner.
    auto links = [&](std::initializer_list<std::pair<int, int>> l) {
        for (int c : {target, neutral})
            for (int k = 0; k < kLinksPerCity; ++k) link(c, k, kLinkNone, 0);
        int k = 0;
        for (auto [t, d] : l) {
            link(target, k, t, d);
            link(neutral, k, t, d);
            ++k;
        }
    };
    struct Case {
        const char* what;
        int option, aggression, strict, roll, city;
        std::initializer_list<std::pair<int, int>> l;
        bool result;
        int aggressionAfter;
    } cases[] = {
        {"no razing", 0, 4, 1, 5, target, {{near1, 5}, {near2, 5}}, false, 4},
        {"not aggressive, not strict", 6, 0, 0, 5, target, {{near1, 5}, {near2, 5}, {far, 5}}, false, 0},
        {"level 2 with two close enemies", 6, 2, 0, 5, target, {{near1, 5}, {near2, 5}}, true, 2},
        {"a roll of 19", 6, 2, 0, 19, target, {{near1, 5}, {near2, 5}}, false, 2},
        {"a roll of 20", 6, 2, 0, 20, target, {{near1, 5}, {near2, 5}}, false, 2},
        {"own cities close by weigh against", 6, 2, 0, 5, target, {{near1, 20}, {mine, 5}}, false, 2},
        {"a link beyond 30 weighs nothing", 6, 2, 0, 5, target, {{near1, 5}, {mine, 31}}, true, 2},
        {"strict, not aggressive, a side's city", 6, 0, 1, 5, target, {{near1, 5}, {near2, 5}, {far, 20}}, true, 0},
        {"strict, not aggressive, a neutral city", 6, 0, 1, 5, neutral, {{near1, 5}, {near2, 5}, {far, 20}}, false, 0},
        {"a roll of 1 raises the level", 6, 2, 0, 1, target, {}, false, 3},
        {"but not above 4", 6, 4, 0, 1, target, {}, true, 4},
    };
    // Level 2 accepts two enemy cities at distance 5 on a roll of 5 but refuses them on 19 or 20.
    // A roll of 1 raises level 2 to 3, which is still not enough without links, whereas level 4
    // accepts even then and stays at 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Options.byte[7] = uint8_t(c.option);
        g.AiSide[kAi].aggression = uint8_t(c.aggression);
        links(c.l);
        // The seed is set last, right before the call, because a roll made in between would use up
        // the one intended for the decision.
        seedRoll(c.roll);
        EXPECT_EQ(isAggressiveTarget(c.city, c.strict), c.result);
        EXPECT_EQ(g.AiSide[kAi].aggression, c.aggressionAfter);
    }
}

}  // namespace
