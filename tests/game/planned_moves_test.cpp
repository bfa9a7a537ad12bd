// The computer side's planned moves: the verdicts of the order checks, the
// grouping that lets an over-full destination wait, what a taken city
// becomes (kept, pillaged or razed), war declared before an attack on a side
// at peace, and the rules' transit squares in a mirrored army record.
#include <gtest/gtest.h>

#include "game/ai/ai_utilities.h"
#include "game/ai/planned_moves.h"
#include "game/state/carried_records.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/world_lookups.h"
#include "tests/game/planning_world.h"

namespace {

// Armies of the side under test, kAi, are made with ours and given their orders with order. The
// tests then read the outcome from the game record, from the messages sent and from the trace
// texts.
class PlannedMoves : public testenv::PlanningWorld {};

// Sets the local generator to a seed whose first 1d20 satisfies `wanted`.
template <class F>
void seedFirstRoll(F wanted) {
    // Tries seeds 1 to 4999 in turn. The code under test must make a 1d20 its first draw from the
    // local generator, or the seed found here says nothing about its roll.
    for (int s = 1; s < 5000; ++s) {
        setLocalSeed(uint16_t(s));
        if (wanted(localRoll(1, 20, 0))) {
            // The trial roll has already moved the generator on, so the seed is set again and the
            // next 1d20 repeats the number just accepted.
            setLocalSeed(uint16_t(s));
            return;
        }
    }
    // FAIL returns from this function, which must be void for that. The calling test is marked as
    // failed but runs on.
    FAIL() << "no seed";
}

TEST_F(PlannedMoves, OrderChecksGiveTheirVerdicts) {
    // A city covers four squares from its corner, so this one holds (10, 2) to (11, 3). That makes
    // (9, 3) a square beside it and (11, 3) one inside.
    const int enemy = addCity(10, 2, 0);
    const int neutral = addCity(10, 8, kNeutralSide);
    const int own = addCity(2, 2, kAi);
    const int razed = addCity(6, 8, 0);
    g.City[razed].status = 0;
    const int peace = addCity(13, 5, 2);
    // The order 3 carries its own square in ox and oy, which comes back as the destination. The
    // direct order 4 names just the city, so its cases leave that square at 0, 0.
    struct Case {
        const char* what;
        int order, city, x, y, ox, oy;
        int peaceState, peaceProposal;  // side 2's state toward us, its proposal
        int verdict;
        int dx, dy;  // -1: not checked
    } cases[] = {
        {"on the way to an enemy city", 3, enemy, 5, 5, 9, 3, 0, 0, kVerdictMoveOn, 9, 3},
        {"on the order's square", 3, enemy, 9, 3, 9, 3, 0, 0, kVerdictAttackNow, 9, 3},
        {"beside the city, direct", 4, enemy, 9, 3, 0, 0, 0, 0, kVerdictAttackNow, -1, -1},
        {"far from the city, direct", 4, enemy, 5, 2, 0, 0, 0, 0, kVerdictMoveOn, -1, -1},
        {"standing in the city", 3, enemy, 11, 3, 9, 3, 0, 0, kVerdictInCity, -1, -1},
        {"a neutral city", 3, neutral, 5, 5, 9, 8, 0, 0, kVerdictMoveOn, 9, 8},
        {"a razed city", 3, razed, 5, 5, 5, 8, 0, 0, kVerdictVoid, -1, -1},
        {"its own city", 3, own, 5, 5, 4, 3, 0, 0, kVerdictVoid, -1, -1},
        {"no city (-1)", 3, -1, 5, 5, 4, 3, 0, 0, kVerdictVoid, -1, -1},
        {"no city (80)", 4, 80, 5, 5, 0, 0, 0, 0, kVerdictVoid, -1, -1},
        {"a city past the cities", 3, 5, 5, 5, 4, 3, 0, 0, kVerdictVoid, -1, -1},
        {"a side at peace without contact", 3, peace, 5, 5, 12, 5, 0, 0, kVerdictVoid, -1, -1},
        {"in contact, not at war", 3, peace, 5, 5, 12, 5, 0, 1, kVerdictVoid, -1, -1},
        {"in contact and at war", 3, peace, 5, 5, 12, 5, 2, 1, kVerdictMoveOn, 12, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for each case, so that none inherits the relations of the one before. The three
        // cases of side 2's city differ in these two values alone: an attack is allowed with
        // contact and war together.
        g.Diplomacy[kAi].state[2] = uint8_t(c.peaceState);
        g.Diplomacy[2].proposal[kAi] = uint8_t(c.peaceProposal);
        const int a = ours(c.x, c.y);
        order(a, c.order, c.city, c.ox, c.oy);
        int x = -1, y = -1;
        EXPECT_EQ(checkCityOrder(a, c.order, x, y), c.verdict);
        if (c.dx >= 0) {
            EXPECT_EQ(x, c.dx);
            EXPECT_EQ(y, c.dy);
        } else if (c.order == kOrderCityDirect && c.verdict == kVerdictMoveOn) {
            // A direct order leaves the choice of square to the check, so one of several is
            // accepted. The block from (9, 1) to (12, 4) has 16 squares and the city takes 4,
            // which leaves the 12 around it: (9, 3) passes and (10, 3) does not.
            EXPECT_TRUE(x >= 9 && x <= 12 && y >= 1 && y <= 4 && !(x >= 10 && x <= 11 && y >= 2 && y <= 3))
                << "beside the city: " << x << "," << y;
        }
        // Removed at once, so that no army of an earlier case stands about in the next.
        deleteArmy(a, false);
    }

    // These cases are about moving to a city of the side's own. When another side has taken it the
    // order turns into a direct attack, while a razed or missing city voids it.
    struct OwnCase {
        const char* what;
        int city, x, y, verdict;
    } own5[] = {{"towards its city", own, 8, 6, kVerdictMoveOn},
                {"in its city", own, 3, 2, kVerdictInCity},
                {"a city another side took", enemy, 5, 5, kVerdictAttackDirect},
                {"a razed city", razed, 5, 5, kVerdictVoid},
                {"no city", -1, 5, 5, kVerdictVoid}};
    for (const OwnCase& c : own5) {
        SCOPED_TRACE(c.what);
        const int a = ours(c.x, c.y);
        order(a, kOrderCityMove, c.city);
        int x = -1, y = -1;
        EXPECT_EQ(checkOwnCityOrder(a, x, y), c.verdict);
        if (c.verdict == kVerdictMoveOn) {
            // The city covers (2, 2) to (3, 3), and (3, 3) is the corner nearest to the army at
            // (8, 6).
            EXPECT_EQ(x, 3);
            EXPECT_EQ(y, 3);
        }
        deleteArmy(a, false);
    }
}

TEST_F(PlannedMoves, AGroupThatWouldOverfillItsDestinationWaits) {
    // Six of the side's armies hold (12, 5); stack limit 8.
    for (int k = 0; k < 6; ++k) ours(12, 5);
    int far[3], near[3];
    // The assignment inside the call keeps the new army's index in the array while its order is
    // given.
    for (int& a : far) order(a = ours(1, 5), kOrderPoint, 0, 12, 5);
    for (int& a : near) order(a = ours(9, 5), kOrderPoint, 0, 12, 5);
    int16_t list[8];
    // The three armies at (9, 5) have the same destination but are not counted, since a group is
    // made of armies standing on one square. That gives 6 + 3 = 9, one above the limit.
    EXPECT_EQ(groupOrderedArmies(far[0], 12, 5, list), 9) << "6 there and 3 coming";
    EXPECT_EQ(list[0], far[0]);
    EXPECT_EQ(list[1], far[1]);
    EXPECT_EQ(list[2], far[2]);
    // A 0 ends the list, as no army has that index.
    EXPECT_EQ(list[3], 0);

    moveComputerArmies(0);
    EXPECT_EQ(g.Army[far[0]].x, 1) << "pass 0: everyone waits";
    EXPECT_EQ(g.Army[near[0]].x, 9);
    // The distance is that of the far group, from x 1 to x 12.
    EXPECT_TRUE(traced("Overstacked 9, and delayed Dist 11 Phase 0"));
    moveComputerArmies(1);
    EXPECT_GT(g.Army[far[0]].x, 1) << "pass 1: more than 4 squares away, it goes";
    EXPECT_EQ(g.Army[far[2]].x, g.Army[far[0]].x) << "as one group";
    EXPECT_EQ(g.Army[near[0]].x, 9) << "3 squares away it still waits";
    EXPECT_EQ(g.Army[far[0]].aiOrder, kOrderPoint);

    // A group with room at its destination goes in pass 0 too.
    for (int a : near) order(a, kOrderPoint, 0, 9, 9);
    // Nobody stands at (9, 9), so three armies fit and the group need not wait for the later pass.
    moveComputerArmies(0);
    EXPECT_EQ(g.Army[near[1]].y, 9);
    EXPECT_EQ(g.Army[near[1]].x, 9);
    // Its order is met: the next pass (a new turn's moves) clears it.
    for (int a : near) g.Army[a].setMovesLeft(12);
    moveComputerArmies(0);
    EXPECT_EQ(g.Army[near[1]].aiOrder, kOrderNone);
}

TEST_F(PlannedMoves, AnOrderForARazedCityIsVoidedAndAMoveOffTheMapRefused) {
    const int city = addCity(10, 2, 0);
    const int a = ours(3, 3);
    order(a, kOrderCityDirect, city);
    // The city is razed after the order was given, so the order was good at first and has to be
    // checked again when the armies move.
    g.City[city].status = 0;
    moveComputerArmies(0);
    EXPECT_EQ(g.Army[a].aiOrder, kOrderNone);
    EXPECT_EQ(g.Army[a].x, 3);

    // executePlannedMove takes just a square and moves the selected stack, so the army must be
    // selected first.
    selectArmyAlone(a);
    // One square beyond each edge of the 16 x 12 map. The refusal must come before anything is
    // sent, which the count of message 330 confirms.
    for (auto [x, y] : {std::pair{-1, 3}, {3, -1}, {16, 3}, {3, 12}}) EXPECT_EQ(executePlannedMove(x, y), 0) << x << "," << y;
    EXPECT_EQ(count(330), 0);
    EXPECT_EQ(executePlannedMove(5, 3), 1);
    EXPECT_EQ(g.Army[a].x, 5);
    EXPECT_EQ(count(330), 1);
    EXPECT_GE(count(326), 1) << "the stack is deselected afterwards";
}

TEST_F(PlannedMoves, ATakenCityIsKeptPillagedOrRazed) {
    const int city = addCity(10, 2, kAi);
    g.AiSide[kAi].questCity = 80;  // no quest's city
    // What a city must be worth rises with its level. The cases fix the limit at level 1 between
    // 19 and 20 and at level 3 between 160 and 161, and place it between 80 and 90 at level 2.
    struct Case {
        const char* what;
        int level, worth, control;
        bool pillage;
    } worths[] = {
        {"19 is not worth it", 1, 19, 1, false},   {"20 at level 1", 1, 20, 1, true},
        {"80 at level 2", 2, 80, 1, false},        {"90 at level 2", 2, 90, 1, true},
        {"160 at level 3", 3, 160, 1, false},      {"161 at level 3", 3, 161, 1, true},
        {"controller 0 never pillages", 1, 500, 0, false},
    };
    g.Options.byte[7] = 0;  // no razing
    for (const Case& c : worths) {
        SCOPED_TRACE(c.what);
        g.City[city].status = uint8_t(c.level);
        g.Side[kAi].control = int16_t(c.control);
        // The call returns a decision and leaves the city standing, so the whole test can go on
        // asking about the same one.
        const TakenCityAction act = takenCityAction(city, c.worth, 0);
        EXPECT_FALSE(act.raze);
        EXPECT_EQ(act.pillage, c.pillage);
    }
    g.Side[kAi].control = 1;
    g.City[city].status = 1;
    // A worth of 500 is far above the limit, so it is the quest that holds the pillage back.
    g.AiSide[kAi].questCity = uint8_t(city);
    EXPECT_FALSE(takenCityAction(city, 500, 0).pillage) << "the side's quest city";
    g.AiSide[kAi].questCity = 80;

    // Razing allowed, a side at its most aggressive: taken cities are razed
    // unless the roll is 19 or 20 ...
    g.Options.byte[7] = 0x06 | 0x40;
    g.AiSide[kAi].aggression = 4;
    seedFirstRoll([](int r) { return r < 19; });
    EXPECT_TRUE(takenCityAction(city, 500, 1).raze);
    // ... but never the goal city of a hill game,
    g.scenarioKind = 4;
    g.goalCity = int16_t(city);
    // The call before has used up its roll, so the generator is set again. With a 19 or 20 the
    // city would be spared anyway, and the check would say nothing about the goal city.
    seedFirstRoll([](int r) { return r < 19; });
    TakenCityAction hill = takenCityAction(city, 500, 1);
    EXPECT_FALSE(hill.raze);
    EXPECT_TRUE(hill.pillage);
    // Taken back so that the quest cases below are not decided by the goal city rule.
    g.scenarioKind = 0;
    g.goalCity = -1;
    // ... and an occupy quest's city is kept whole.
    QuestRecord& q = g.Quest[kAi];
    q = QuestRecord{};
    q.active = 1;
    q.kind = 7;
    q.target = int16_t(city);
    const TakenCityAction occupy = takenCityAction(city, 500, 1);
    EXPECT_FALSE(occupy.raze);
    EXPECT_FALSE(occupy.pillage);
    // A raze quest's city is razed when the quest hero stands in it.
    g.AiSide[kAi].aggression = 0;
    // With aggression 0 and a worth of 0 nothing else speaks for razing, so the answer depends on
    // where the quest's hero stands.
    q.kind = 8;
    q.heroArmy = int16_t(addHero(kAi, 5, 5, 0));
    EXPECT_FALSE(takenCityAction(city, 0, 0).raze);
    // (11, 3) is the far corner of the city, so any of its squares should do. The hero's army is
    // put there directly, without a move.
    g.Army[q.heroArmy].x = 11, g.Army[q.heroArmy].y = 3;
    const TakenCityAction quest = takenCityAction(city, 0, 0);
    EXPECT_TRUE(quest.raze);
    EXPECT_TRUE(quest.questRaze);
}

TEST_F(PlannedMoves, ACityOfASideAtPeaceGetsWarDeclaredBeforeTheAttack) {
    const int city = addCity(10, 2, 2);
    // Both directions are set, since the attack has to change both to war.
    g.Diplomacy[kAi].state[2] = g.Diplomacy[2].state[kAi] = 0;
    g.Diplomacy[kAi].proposal[2] = g.Diplomacy[2].proposal[kAi] = 0;
    const int a = ours(9, 3);
    g.Army[a].setStrength(9);
    selectArmyAlone(a);
    // Drops what the preparations sent, so that the messages below come from the attack.
    sent.clear();
    attackCity(city, 9, 3);
    std::vector<int> order;
    // Other messages may come in between; what counts is the order of these three kinds. The first
    // four must be 442, 406 twice and then 335, and more may follow.
    for (const testenv::SentMessage& m : sent)
        if (m.id == 442 || m.id == 406 || m.id == 335) order.push_back(m.id);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], 442);
    EXPECT_EQ(order[1], 406);
    EXPECT_EQ(order[2], 406);
    EXPECT_EQ(order[3], 335);
    EXPECT_EQ(g.Diplomacy[kAi].state[2], 2);
    EXPECT_EQ(g.Diplomacy[2].state[kAi], 2);

    // No square of the city beside the attacker: nothing at all.
    sent.clear();
    // From (3, 3) no square of the city is within reach, so not even war may be declared.
    attackCity(city, 3, 3);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PlannedMoves, ABlockedMoveWhoseAttacksAlwaysWinStopsAtTheCap) {
    // A winding corridor of land in impassable peaks, a weak enemy army on
    // every square of it but the first: each step is a battle won.
    paint(0, 0, 15, 11, testenv::kPeaks);
    // The way runs east along row 5, through the single gap at (15, 6) and back west along row 7.
    // It holds 15 + 1 + 15 = 31 enemy armies, and the destination (0, 7) is empty.
    paint(0, 5, 15, 5, testenv::kLand);
    paint(15, 6, 15, 6, testenv::kLand);
    paint(0, 7, 15, 7, testenv::kLand);
    for (int x = 1; x < 16; ++x) addArmy(0, x, 5);
    addArmy(0, 15, 6);
    for (int x = 15; x >= 1; --x) addArmy(0, x, 7);
    // Done before the side's own army is made, so just the enemies are weakened. It also means
    // that their slots lie below a, which the count at the end relies on.
    for (int a = 1; a < g.nArmy; ++a) g.Army[a].setStrength(1), g.Army[a].setHits(1);
    // With 100 moves the army does not run out on the way, so it is the cap on repeats that stops
    // it.
    const int a = ours(0, 5, 100);
    g.Army[a].setStrength(9);
    g.Army[a].setHits(7);
    rebuildMapOwnership();
    selectArmyAlone(a);
    sent.clear();
    EXPECT_EQ(executePlannedMove(0, 7), 1);
    ASSERT_TRUE(armyInUse(a));
    EXPECT_EQ(count(330), kPlannedMoveRepeats) << "one destination a move, sixteen moves";
    EXPECT_TRUE(traced("Stopped at enemy square"));
    int left = 0;
    for (int e = 1; e < a; ++e) left += armyInUse(e);
    // Of the 31 enemies at least one must be left and at least one beaten, so the army did fight
    // but was stopped on its way.
    EXPECT_GT(left, 0) << "the corridor was not cleared";
    EXPECT_LT(left, 31);
}

TEST_F(PlannedMoves, AnArmyInTransitIsARecordThatFits) {
    ArmyRecord r{};
    // The codes -5 to -1 fit when both coordinates hold the same one.
    for (int code = -5; code <= -1; ++code) {
        r.x = r.y = int16_t(code);
        EXPECT_TRUE(armyRecordFits(r)) << code;
    }
    // Refused are a code below -5, two different codes, and -3 in one coordinate beside an
    // ordinary square in the other.
    for (auto [x, y] : {std::pair{-6, -6}, {-3, -4}, {-3, 5}, {5, -3}}) {
        r.x = int16_t(x), r.y = int16_t(y);
        EXPECT_FALSE(armyRecordFits(r)) << x << "," << y;
    }
    r.x = -1, r.y = 7;
    EXPECT_TRUE(armyRecordFits(r)) << "off the map as before";
}

}  // namespace
