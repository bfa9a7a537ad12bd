// The computer side's hero stacks: which slot is continued first, how long
// a quest is followed, how many goals a turn takes, what the slots' armies
// are left to, the war on a human who stands on a ruin, and the ruin, site
// and rebuild routines on arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ai/ai_utilities.h"
#include "game/ai/goals.h"
#include "game/ai/planned_moves.h"
#include "game/ai/stacks.h"
#include "game/rules/city_levels.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/stack_selection_record.h"
#include "tests/game/planning_world.h"

namespace {

int rollOfThree() { return 3; }

class StackProcedures : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        makeMap(40, 24);
        g.Side[kAi].control = 2;
        for (auto& r : g.AiSide) r = AiSideRecord{};
        g.AiSide[kAi].questCity = kAiNoCity;
        GoalProbes p;
        p.roll = rollOfThree;
        setGoalProbes(p);
    }
    void TearDown() override {
        setGoalProbes({});
        g.Options.byte[7] = 0;
        g.scenarioKind = 0;
        PlanningWorld::TearDown();
    }
    static StackTask& slot(int s) { return g.AiSide[kAi].stackTask[s]; }
    // A slot led by a hero (or a plain army) at (x, y) with `others` more.
    static int stack(bool hero, int others, int x, int y, int moves = 12) {
        static int heroIndex = 0;
        const int leader = hero ? addHero(kAi, x, y, heroIndex++ % 8) : ours(x, y, moves);
        g.Army[leader].setBaseMoves(moves);
        g.Army[leader].setMovesLeft(moves);
        int16_t list[8] = {int16_t(leader)};
        for (int k = 0; k < others; ++k) list[k + 1] = int16_t(ours(x, y, moves));
        return createStackTask(leader, list);
    }
    int firstLine(const std::string& prefix) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return int(i);
        return -1;
    }
    int linesStarting(const std::string& prefix) const {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(StackProcedures, AQuestSlotGoesFirstAndSixMovesWithoutItGiveTheQuestUp) {
    const int plain = stack(true, 1, 5, 5);
    const int quest = stack(true, 1, 30, 15);
    slot(plain).priority = 500;
    slot(quest).priority = 1;
    slot(quest).flags |= kSlotQuest;
    slot(quest).questX = 35, slot(quest).questY = 20;
    QuestRecord& q = g.Quest[kAi];
    q = QuestRecord{};
    q.active = 1;
    q.heroArmy = slot(quest).army[0];
    q.kind = 4;
    q.target = int16_t(addRuin(35, 20, "Goal"));
    g.Ruin[q.target].searched = 1;  // nothing there to go for meanwhile
    for (int turn = 1; turn <= 6; ++turn) {
        SCOPED_TRACE(turn);
        lines.clear();
        continueStackProcedures();
        const int q = firstLine("stk " + std::to_string(quest) + " active");
        const int p = firstLine("stk " + std::to_string(plain) + " active");
        if (turn < 6) {
            EXPECT_GE(q, 0);
            EXPECT_LT(q, p) << "the quest's slot is continued first whatever its priority";
            EXPECT_EQ(count(480), 0);
        }
    }
    EXPECT_EQ(count(480), 1) << "the sixth continued move gives the quest up";
    EXPECT_FALSE(g.Quest[kAi].active);
    EXPECT_FALSE(slot(quest).flags & kSlotQuest);
    EXPECT_EQ(slot(quest).questTurns, 0);
    lines.clear();
    continueStackProcedures();
    EXPECT_LT(firstLine("stk " + std::to_string(plain) + " active"), firstLine("stk " + std::to_string(quest) + " active"))
        << "then priorities alone order them";
}

// Two hero stacks that each went on a quest: the first hero's quest has
// ended and the side's quest is now the second hero's. The first stack
// stops following a quest; the second goes on with its own, which nobody
// else gives up.
TEST_F(StackProcedures, AStackWhoseHerosQuestEndedFollowsNoOtherHerosQuest) {
    const int done = stack(true, 1, 5, 5);
    const int questing = stack(true, 1, 30, 15);
    for (int s : {done, questing}) {
        slot(s).flags |= kSlotQuest;
        slot(s).questX = 35, slot(s).questY = 20;
    }
    QuestRecord& q = g.Quest[kAi];
    q = QuestRecord{};
    q.active = 1;
    q.heroArmy = slot(questing).army[0];
    q.kind = 4;
    q.target = int16_t(addRuin(35, 20, "Goal"));
    g.Ruin[q.target].searched = 1;
    lines.clear();
    continueStackProcedures();
    EXPECT_FALSE(slot(done).flags & kSlotQuest) << "its own hero's quest is over";
    EXPECT_TRUE(slot(questing).flags & kSlotQuest);
    EXPECT_EQ(slot(done).questTurns, 0);
    EXPECT_TRUE(g.Quest[kAi].active);
    EXPECT_EQ(count(480), 0);
}

// A stack that goes for its quest's place every turn and gets no nearer (it
// has no moves: as one beside a square it cannot enter) runs out of
// patience like one that never goes for it.
TEST_F(StackProcedures, AQuestStackThatGetsNowhereGivesTheQuestUpAfterSixMoves) {
    g.Options.byte[7] = uint8_t(g.Options.byte[7] | 0x40);
    const int site = g.nSite++;
    g.Site[site] = SiteRecord{};
    g.Site[site].x = 14, g.Site[site].y = 10;
    std::snprintf(g.Site[site].name, sizeof g.Site[site].name, "Shrine");
    cell(14, 10).setFeature(kFeatureSite);
    const int s = stack(true, 1, 10, 10);
    slot(s).flags |= kSlotQuest;
    slot(s).questX = 14, slot(s).questY = 10;
    QuestRecord& q = g.Quest[kAi];
    q = QuestRecord{};
    q.active = 1;
    q.heroArmy = slot(s).army[0];
    q.kind = 6;
    q.target = int16_t(site);
    for (int turn = 1; turn <= 6; ++turn) {
        SCOPED_TRACE(turn);
        for (int16_t a : slot(s).army)
            if (a) g.Army[a].setMovesLeft(0);
        lines.clear();
        continueStackProcedures();
        EXPECT_TRUE(traced("*******Goto Site Shrine *******")) << "the quest is gone for every turn";
        EXPECT_EQ(g.Army[slot(s).army[0]].x, 10);
        EXPECT_EQ(count(480), turn < 6 ? 0 : 1);
    }
    EXPECT_FALSE(g.Quest[kAi].active) << "the sixth turn gave it up";
    EXPECT_FALSE(slot(s).flags & kSlotQuest);
}

// Items in a row east of a hero in a game of kind 5 (where a lone hero
// goes for items): one a goal pass, at most four passes, none begun with
// fewer than 8 moves left.
TEST_F(StackProcedures, AtMostFourGoalsATurnAndNoneBelowEightMoves) {
    g.scenarioKind = 5;
    for (auto [moves, passes] : {std::pair{40, 4}, std::pair{12, 3}}) {
        SCOPED_TRACE(moves);
        for (auto& r : g.AiSide) r = AiSideRecord{};
        g.nItem = 0;
        for (int k = 1; k <= 6; ++k) {
            const int item = addItem(("i" + std::to_string(k)).c_str());
            g.Item[item].setState(kItemOnMap);
            g.Item[item].x = int16_t(10 + k);
            g.Item[item].y = 10;
        }
        const int s = stack(true, 0, 10, 10, moves);
        const int hero = slot(s).army[0];
        lines.clear();
        continueStack(s, 0);
        EXPECT_EQ(linesStarting("Ctd - Item"), passes);
        int carried = 0;
        for (int i = 0; i < g.nItem; ++i) carried += g.Item[i].state() == kItemCarried;
        EXPECT_EQ(carried, passes) << "each pass picked its item up";
        EXPECT_EQ(g.Army[hero].x, 10 + passes);
        g.Army[hero].setInUse(false);
    }
}

TEST_F(StackProcedures, TheQuestCityIsSetOnlyForACityQuestOfAFitRecord) {
    const int city = addCity(20, 5, 0);
    const int other = addCity(26, 5, 0);
    g.Options.byte[7] |= 0x40;
    const int s = stack(true, 1, 5, 15);
    struct Case {
        const char* what;
        int kind;
        int target;
        int expected;
    };
    const Case cases[] = {
        {"an occupy quest", 7, city, city},
        {"a raze quest", 8, city, city},
        {"a ruin quest", 4, 0, kAiNoCity},
        {"a city quest naming no city", 7, 60, kAiNoCity},
    };
    addRuin(30, 5, "Ruin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestRecord& q = g.Quest[kAi];
        q = QuestRecord{};
        q.active = 1;
        q.heroArmy = slot(s).army[0];
        q.kind = int16_t(c.kind);
        q.target = int16_t(c.target);
        q.targetSide = 0;
        g.AiSide[kAi].questCity = 5;
        continueStackProcedures();
        EXPECT_EQ(g.AiSide[kAi].questCity, c.expected);
    }
    // Its side's last city is not spared: the side's attacks may end it.
    g.City[other].owner = kAi;
    g.AiSide[kAi].questCity = 5;
    continueStackProcedures();
    EXPECT_EQ(g.AiSide[kAi].questCity, kAiNoCity) << "the last city of side 0";
    g.Quest[kAi] = QuestRecord{};
    continueStackProcedures();
    EXPECT_EQ(g.AiSide[kAi].questCity, kAiNoCity) << "no quest";
}

TEST_F(StackProcedures, OnlyTheFullComputerPlayerLeadsStacks) {
    const int city = addCity(10, 10, kAi);
    for (int k = 0; k < 8; ++k) ours(10, 10);  // a garrison that lets the hero go
    const int hero = addHero(kAi, 11, 11, 3);
    for (int control : {-1, 0, 1, 2}) {
        SCOPED_TRACE(control);
        for (auto& r : g.AiSide) r = AiSideRecord{};
        g.Side[kAi].control = int16_t(control);
        doNewStackProcedures();
        const bool made = slot(0).flags & kSlotInUse;
        EXPECT_EQ(made, control == 2);
        if (made) {
            EXPECT_EQ(slot(0).army[0], hero);
        }
    }
    (void)city;
}

TEST_F(StackProcedures, AHeroNeededInItsCityStaysOut) {
    addCity(10, 10, kAi);
    addArmy(0, 14, 10);  // an enemy near: the city wants one army at home
    const int hero = addHero(kAi, 11, 11, 3);
    EXPECT_FALSE(canLeaveCity(hero, 0, 1)) << "nobody else holds the city";
    startStackProcedures();
    EXPECT_FALSE(slot(0).flags & kSlotInUse);
    EXPECT_TRUE(canLeaveCity(addHero(kAi, 20, 20, 4), 0, 1)) << "outside the city";
}

TEST_F(StackProcedures, AHumanOnARuinBesideTheStackMeansWar) {
    const int ruin = addRuin(12, 10, "Held");
    const int human = 0;
    addArmy(human, 12, 10);
    const int s = stack(true, 1, 11, 10);
    selectAiStack(slot(s).army);
    struct Case {
        int control;
        int fromX;
        int result;
        bool war;
    };
    for (const Case c : {Case{0, 11, 0, false}, Case{-1, 8, 1, false}, Case{-1, 11, 1, true}}) {
        SCOPED_TRACE(c.control * 100 + c.fromX);
        g.Side[human].control = int16_t(c.control);
        sent.clear();
        EXPECT_EQ(checkOccupationWar(c.fromX, 10, 12, 10), c.result);
        if (!c.war) {
            EXPECT_EQ(count(442) + count(406) + count(335), 0);
            continue;
        }
        std::vector<int> seen;
        for (int id : ids())
            if (id == 442 || id == 406 || id == 335) seen.push_back(id);
        EXPECT_EQ(seen, (std::vector<int>{442, 406, 406, 335}));
        EXPECT_TRUE(traced("Player 0 occupies ruin - cause for war combat"));
    }
    (void)ruin;
}

TEST_F(StackProcedures, TheSlotsArmiesStayMarkedAndAKilledHeroEndsTheSlot) {
    const int heroSlot = stack(true, 2, 5, 5);
    const int plainSlot = stack(false, 2, 20, 5);
    const int16_t* h = slot(heroSlot).army;
    const int16_t* p = slot(plainSlot).army;
    const int heroArmies[3] = {h[0], h[1], h[2]};
    const int plainArmies[3] = {p[0], p[1], p[2]};
    cleanUpStackTasks();
    for (int a : heroArmies) EXPECT_EQ(g.Army[a].aiStackMarks(), 1) << "kept armies are marked again";
    for (int a : plainArmies) EXPECT_EQ(g.Army[a].aiStackMarks(), 1);

    g.Army[heroArmies[0]].setInUse(false);
    g.Army[plainArmies[0]].setInUse(false);
    cleanUpStackTasks();
    EXPECT_FALSE(slot(heroSlot).flags & kSlotInUse) << "a hero's stack ends with its hero";
    EXPECT_EQ(g.Army[heroArmies[1]].aiStackMarks(), 0);
    EXPECT_EQ(g.Army[heroArmies[2]].aiStackMarks(), 0);
    ASSERT_TRUE(slot(plainSlot).flags & kSlotInUse) << "another leads a plain stack";
    EXPECT_EQ(slot(plainSlot).army[0], plainArmies[1]);
    EXPECT_EQ(slot(plainSlot).army[1], plainArmies[2]);
    EXPECT_EQ(slot(plainSlot).army[2], 0);
}

// A dead army leaves every stack task: the side's next new army, given the
// freed number far away, joins no stack and is not carried by the stack's
// next move.
TEST_F(StackProcedures, ADeadArmyLeavesItsSlotAndItsNumberDoesNotJoinTheStack) {
    const int s = stack(true, 2, 5, 5);
    const int dead = slot(s).army[1];
    const int kept = slot(s).army[2];
    slot(s).army[5] = int16_t(dead);  // named twice: both entries go
    g.AiSide[kAi].explore.explorer[3] = int16_t(dead);
    g.AiSide[0].stackTask[4].army[2] = int16_t(dead);
    deleteArmy(dead, false);
    for (const AiSideRecord& r : g.AiSide) {
        for (const StackTask& t : r.stackTask)
            for (int16_t a : t.army) EXPECT_NE(a, dead);
        for (int16_t a : r.explore.explorer) EXPECT_NE(a, dead);
    }
    EXPECT_EQ(slot(s).army[2], kept) << "the others stay where they are";

    const int fresh = ours(30, 20);
    ASSERT_EQ(fresh, dead) << "the lowest free number is given again";
    moveStackTo(s, 8, 5);
    EXPECT_EQ(g.Army[slot(s).army[0]].x, 8);
    EXPECT_EQ(g.Army[fresh].x, 30);
    EXPECT_EQ(g.Army[fresh].y, 20);
    EXPECT_EQ(g.Army[fresh].movesLeft(), 12);
    for (int16_t a : slot(s).army) EXPECT_NE(a, fresh);
}

// A stack is the armies of its leader's square: a member set down elsewhere
// (a city's garrison, a battle) leaves the task at the clean-up, free and
// without an order, and the next move goes without it.
TEST_F(StackProcedures, AMemberOffItsLeadersSquareLeavesTheSlot) {
    const int s = stack(true, 2, 5, 5);
    const int leader = slot(s).army[0], moved = slot(s).army[1], kept = slot(s).army[2];
    for (int a : {leader, moved, kept}) order(a, kOrderCityDirect, 0, 9, 9);
    g.Army[moved].x = 6;
    cleanUpStackTasks();
    EXPECT_EQ(slot(s).army[0], leader);
    EXPECT_EQ(slot(s).army[1], kept);
    EXPECT_EQ(slot(s).army[2], 0);
    EXPECT_EQ(g.Army[moved].aiStackMarks(), 0);
    EXPECT_EQ(g.Army[moved].aiOrder, kOrderNone);
    moveStackTo(s, 9, 5);
    EXPECT_EQ(g.Army[leader].x, 9);
    EXPECT_EQ(g.Army[kept].x, 9);
    EXPECT_EQ(g.Army[moved].x, 6);
}

// A stack re-formed round a searched place is made of armies that stand on
// its square: those within reach walk there; one that cannot (shut in by
// peaks) stays free where it is.
TEST_F(StackProcedures, AReFormedStacksArmiesWalkOntoTheSquare) {
    ArmyTypeRecord& strong = g.ArmyType[kAi * kArmyTypesPerSide];
    strong.strength = 6;
    strong.hits = 3;
    constexpr int X = 20, Y = 10;
    const int here = ours(X, Y), near = ours(X + 2, Y + 1), walled = ours(X - 2, Y);
    paint(X - 3, Y - 1, X - 1, Y - 1, testenv::kPeaks);
    paint(X - 3, Y + 1, X - 1, Y + 1, testenv::kPeaks);
    paint(X - 3, Y, X - 3, Y, testenv::kPeaks);
    paint(X - 1, Y, X - 1, Y, testenv::kPeaks);
    const int s = reformStack(X, Y);
    ASSERT_GE(s, 0);
    const StackTask& t = slot(s);
    for (int a : {here, near}) {
        EXPECT_TRUE(std::count(std::begin(t.army), std::end(t.army), a)) << a;
        EXPECT_EQ(g.Army[a].x, X) << a;
        EXPECT_EQ(g.Army[a].y, Y) << a;
        EXPECT_EQ(g.Army[a].aiOrder, kOrderNone) << a;
    }
    EXPECT_FALSE(std::count(std::begin(t.army), std::end(t.army), walled));
    EXPECT_EQ(g.Army[walled].x, X - 2);
    EXPECT_EQ(g.Army[walled].aiStackMarks(), 0);

    // With only one army able to come, no stack is formed.
    dismissStackTask(s);
    g.Army[near].x = X + 2;
    g.Army[near].setMovesLeft(0);
    g.Army[here].x = X + 1;
    g.Army[here].setMovesLeft(0);
    EXPECT_EQ(reformStack(X, Y), -1);
}

TEST_F(StackProcedures, ArmiesOfASlotAreLeftAloneByThePlannedMoves) {
    const int s = stack(false, 1, 5, 5);
    const int free = ours(5, 5);
    for (int a : {int(slot(s).army[0]), int(slot(s).army[1]), free}) order(a, kOrderPoint, 0, 15, 5);
    cleanUpStackTasks();
    moveComputerArmies(0);
    EXPECT_EQ(g.Army[slot(s).army[0]].x, 5);
    EXPECT_EQ(g.Army[slot(s).army[1]].x, 5);
    EXPECT_GT(g.Army[free].x, 5) << "a free army with the same order moves";
}

TEST_F(StackProcedures, AHeroSearchesARuinAndFreesItsArmies) {
    const int ruin = addRuin(12, 10, "Tomb");
    g.Ruin[ruin].guardian = -1;
    const int s = stack(true, 2, 10, 10, 20);
    const int hero = slot(s).army[0];
    const int a1 = slot(s).army[1];
    continueStack(s, kGoalRuin * 1000 + ruin);
    EXPECT_TRUE(traced("Hero at ruin Tomb - now explore"));
    EXPECT_EQ(count(433), 1) << "the search's result";
    EXPECT_TRUE(g.Ruin[ruin].searched);
    EXPECT_EQ(g.Army[hero].x, 12);
    ASSERT_TRUE(slot(s).flags & kSlotInUse);
    EXPECT_EQ(slot(s).army[0], hero) << "the hero keeps its slot";
    EXPECT_EQ(slot(s).state, 0);
    EXPECT_NE(slot(s).army[1], a1) << "its armies were released";
}

// A hero in a city takes what lies on any of its four squares, and the
// host hands it over: nothing asked for stays on the ground.
TEST_F(StackProcedures, AHeroInACityTakesTheItemsOfItsFourSquares) {
    const int city = addCity(10, 10, kAi);
    rebuildMapOwnership();
    const int s = stack(true, 1, 11, 11);
    const int hero = slot(s).army[0];
    const int where[][2] = {{10, 10}, {11, 10}, {11, 11}, {12, 11}};
    int ids[4];
    for (int k = 0; k < 4; ++k) {
        ids[k] = addItem(("it" + std::to_string(k)).c_str());
        g.Item[ids[k]].setState(kItemOnMap);
        g.Item[ids[k]].x = int16_t(where[k][0]);
        g.Item[ids[k]].y = int16_t(where[k][1]);
    }
    continueStack(s, kGoalForm * 1000 + city);
    ASSERT_EQ(g.Army[hero].x, 11);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(g.Item[ids[k]].state(), kItemCarried) << k;
        EXPECT_EQ(g.Item[ids[k]].holder, g.Army[hero].heroIndex()) << k;
    }
    EXPECT_EQ(g.Item[ids[3]].state(), kItemOnMap) << "beside the city";
    EXPECT_EQ(count(459), 3) << "every item within reach asked for and granted";
}

TEST_F(StackProcedures, AStackEntersABlessingSiteAndSearchesIt) {
    const int site = g.nSite++;
    g.Site[site] = SiteRecord{};
    g.Site[site].x = 12, g.Site[site].y = 10;
    g.Site[site].kind = 2;
    std::snprintf(g.Site[site].name, sizeof g.Site[site].name, "Shrine");
    g.siteType[2].effect.opcode = 25;
    cell(12, 10).setFeature(kFeatureSite);
    cell(12, 10).setSiteKind(2);
    const int s = stack(true, 4, 10, 10, 20);
    const int a1 = slot(s).army[1];
    continueStack(s, kGoalSite * 1000 + site);
    EXPECT_TRUE(traced("Hero at site Shrine - now explore"));
    EXPECT_EQ(count(463), 1) << "the host's answer to the search";
    EXPECT_EQ(g.Site[site].state, 1);
    EXPECT_TRUE(g.Army[a1].flag(13)) << "entering blessed the stack";
    g.siteType[2].effect.opcode = 0;
}

TEST_F(StackProcedures, ARebuildIsAskedOnlyWhileTheGoldCoversIt) {
    const int city = addCity(10, 10, kAi, 0);
    const GameRules rules = gGameRules;
    gGameRules.BuildCity = 400;
    const int price = getCityBuildCost(city, 1);
    ASSERT_GT(price, 0);
    for (int gold : {price - 1, price}) {
        SCOPED_TRACE(gold);
        for (auto& r : g.AiSide) r = AiSideRecord{};
        g.City[city].status = 0;
        g.Side[kAi].gold = gold;
        sent.clear();
        const int s = stack(true, 1, 10, 10);
        EXPECT_EQ(goToRebuild(s, city), 0);
        EXPECT_EQ(count(456), gold >= price ? 1 : 0) << "the host's answer to the rebuild";
    }
    gGameRules = rules;
}

TEST_F(StackProcedures, SlotsRunOutAtTen) {
    for (int k = 0; k < kStackTasks; ++k) ASSERT_EQ(stack(false, 0, k, 1), k);
    const int extra = ours(20, 20);
    EXPECT_EQ(createStackTask(extra, nullptr), -1);
    EXPECT_EQ(g.Army[extra].aiStackMarks(), 0);
}

}  // namespace
