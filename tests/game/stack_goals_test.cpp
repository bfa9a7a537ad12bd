// What a computer hero's stack goes for: the chooser's weighing of the goal
// kinds by the stack's size, and the evaluation's candidates with the path
// distances, combat odds and die stood in for.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <string>
#include <utility>

#include "game/ai/goals.h"
#include "game/ai/stacks.h"
#include "game/rules/city_levels.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/item.h"
#include "game/state/record_io.h"
#include "tests/game/planning_world.h"

namespace {

// The stand-ins: a distance per square (absolute, 10 at the start; squares
// not listed are unreached), one odds value per square (else `gOdds`), a
// die of 3.
std::map<std::pair<int, int>, int> gDistance;
// Overrides `gOdds` for single squares, so one test can make one target hard and leave the rest
// easy. SetUp clears it along with `gDistance`, since both outlive a test.
std::map<std::pair<int, int>, int> gOddsAt;
int gOdds = 100;

// The start square counts as 10, so the cost the evaluation stores is this value less 10: a listed
// 20 becomes a cost of 10. An unlisted square gives 0, which means it can't be reached, so a
// target needs an entry here to become a goal.
int stubDistance(int x, int y) {
    auto it = gDistance.find({x, y});
    return it == gDistance.end() ? 0 : it->second;
}
int stubOdds(int x, int y) {
    auto it = gOddsAt.find({x, y});
    return it == gOddsAt.end() ? gOdds : it->second;
}
int stubRoll() { return 3; }

class StackGoals : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        makeMap(60, 40);
        gDistance.clear();
        gOddsAt.clear();
        gOdds = 100;
        // The probes are global and read the maps above at each call, so a test may change
        // distances or odds between two evaluations without installing them again.
        setGoalProbes({stubDistance, stubOdds, stubRoll});
        g.Side[kAi].control = 2;
        g.Side[kAi].gold = 5000;
        for (auto& r : g.AiSide) r = AiSideRecord{};
        addCity(56, 36, kAi);  // the side's one city, far from the rest and unreached
    }
    void TearDown() override {
        setGoalProbes({});
        PlanningWorld::TearDown();
    }
    // A slot led by a hero (or a plain army) at (x, y) with `others` more
    // armies.
    int stack(bool hero, int others, int x = 10, int y = 10) {
        // The leader goes first in the list and unused places stay 0. The list has eight places,
        // so `others` may be at most 7. The result is the slot number in the side's `stackTask`
        // table.
        const int leader = hero ? addHero(kAi, x, y, 0) : ours(x, y);
        int16_t list[8] = {int16_t(leader)};
        for (int k = 0; k < others; ++k) list[k + 1] = int16_t(ours(x, y));
        return createStackTask(leader, list);
    }
    // Evaluates before choosing, because the chooser reads the scratch that the evaluation fills.
    // Kind and index come back packed in one number, for example kind * 1000 + 12 for index 12, so
    // dividing by 1000 gives the kind back.
    static int choose(int slot) {
        evaluateStackGoals(slot);
        int kind = -1, index = -1;
        chooseStackGoal(&kind, &index);
        return kind * 1000 + index;
    }
};

// The chooser on a filled scratch: which kind wins for which stack.
TEST_F(StackGoals, TheChooserWeighsTheKindsByTheStacksSize) {
    // `fill` writes the scratch by hand in place of an evaluation. In each goal the first number
    // is the index that the chooser hands back, the second its cost and the third its value; the
    // kinds left alone keep their defaults and are no candidates.
    struct Case {
        const char* what;
        bool hero;
        int others;
        int scenarioKind;
        void (*fill)(StackGoalScratch&);
        int kind;
    };
    const Case cases[] = {
        {"a lone hero leaves a near ruin and city alone", true, 0, 0,
         [](StackGoalScratch& s) {
             // Both targets lie at cost 0, so distance can't be what rules them out; the missing
             // companions are.
             s.ruin = {3, 0, 5, 0};
             s.neutral = {4, 0, 0, 0};
         },
         kGoalNone},
        {"a lone hero forms when nothing else fits", true, 0, 0,
         [](StackGoalScratch& s) {
             s.ruin = {3, 0, 5, 0};
             s.form = {2, 0, 0, 0};
         },
         kGoalForm},
        {"a lone hero follows its quest", true, 0, 0,
         [](StackGoalScratch& s) {
             s.ruin = {3, 0, 5, 0};
             s.quest = {0, 30, 0, 0};
             s.questTurns = 3;
         },
         kGoalQuest},
        {"a lone hero takes no item outside kind 5", true, 0, 0, [](StackGoalScratch& s) { s.item = {1, 0, 0, 0}; },
         kGoalNone},
        {"in kind 5 a lone hero takes the item", true, 0, 5, [](StackGoalScratch& s) { s.item = {1, 0, 0, 0}; },
         kGoalItem},
        {"a plain leader alone counts as four: an enemy city", false, 0, 0,
         [](StackGoalScratch& s) {
             // The same kind of goal is refused to a hero with one army below. Here `others` is 0
             // as well, but without a hero the stack is weighed as if it were four strong.
             s.enemyCity = {5, 40, 0, 0};
             s.warBonus = 1;
         },
         kGoalEnemyCity},
        {"a hero with one army does not attack a city", true, 1, 0,
         [](StackGoalScratch& s) {
             // A war bonus of 50 is what the evaluation gives against an owner down to one city,
             // and even that doesn't make up for the small stack.
             s.enemyCity = {5, 40, 0, 0};
             s.warBonus = 50;
         },
         kGoalNone},
        {"certain victory over a near hero beats a near ruin", true, 1, 0,
         [](StackGoalScratch& s) {
             // Chosen to be one point apart: the hero scores 176 against the ruin's 175, so a
             // small shift in either formula turns the result.
             s.enemyHero = {7, 10, 0, 0};
             s.heroOdds = 100;
             s.ruin = {3, 10, 70, 0};  // 175
         },
         kGoalHero},
        {"a far hero weighs less than a far ruin", true, 1, 0,
         [](StackGoalScratch& s) {
             s.enemyHero = {7, 30, 0, 0};  // 4
             s.heroOdds = 100;
             s.ruin = {3, 40, 2, 0};       // 6
         },
         kGoalRuin},
        {"a near site beats a far ruin of the same value", true, 1, 0,
         [](StackGoalScratch& s) {
             s.ruin = {3, 30, 2, 0};   // 6
             s.site = {1, 10, 2, 0};   // 9
         },
         kGoalSite},
        {"equal values keep the kind weighed first", true, 1, 0,
         [](StackGoalScratch& s) {
             // Both score 6. A later kind must score strictly more to replace the leader, so the
             // site, weighed before the rebuild, stays.
             s.site = {1, 30, 5, 0};     // 6
             s.rebuild = {2, 30, 5, 0};  // 6
         },
         kGoalSite},
        {"the hill city outweighs everything", false, 3, 4,
         [](StackGoalScratch& s) {
             // The enemy city is four times as far as a near target, and a surely beaten hero at
             // cost 0 competes with it; the `hillCity` mark has to outweigh both.
             s.enemyCity = {5, 40, 0, 0};
             s.hillCity = true;
             s.warBonus = 1;
             s.enemyHero = {7, 0, 0, 0};
             s.heroOdds = 100;
         },
         kGoalEnemyCity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.scenarioKind = int16_t(c.scenarioKind);
        StackGoalScratch& s = stackGoalScratch();
        // The scratch is one shared record, so it is reset whole before each fill; otherwise a
        // candidate from the previous case would still compete.
        s = StackGoalScratch{};
        s.hero = c.hero;
        s.others = c.others;
        c.fill(s);
        // The chooser accepts null for both results and returns the kind as well.
        EXPECT_EQ(chooseStackGoal(nullptr, nullptr), c.kind);
    }
    g.scenarioKind = 0;
}

TEST_F(StackGoals, ANearHeroSurelyBeatenScores176) {
    StackGoalScratch& s = stackGoalScratch();
    s = StackGoalScratch{};
    s.hero = true;
    s.others = 1;
    s.enemyHero = {7, 10, 0, 0};
    s.heroOdds = 100;
    s.ruin = {3, 10, 70, 0};
    int kind = 0, index = 0;
    EXPECT_EQ(chooseStackGoal(&kind, &index), kGoalHero);
    EXPECT_EQ(index, 7);
    // A line is traced when a kind takes the lead. The ruin's 175 stays below the hero's 176, so
    // it leaves no line, which the next check relies on.
    EXPECT_TRUE(traced("Evaluate hero 7 Value 176++++++++"));
    EXPECT_FALSE(traced("Evaluate ruin")) << "the ruin's 175 does not replace it";
}

// Each kind's threshold of odds, with and without a hero leading.
TEST_F(StackGoals, OddsThresholdsOfHeroesAndCities) {
    // Most cases come in pairs one point apart, which shows that the threshold itself is enough.
    // Hero-led and plain stacks need 95 and 50 against a hero, 95 and 55 for a neutral city, 90
    // and 60 for an enemy city. A neutral city that is already the target needs 15 less: 80 and
    // 40.
    struct Case {
        const char* what;
        bool hero;
        int target;  // 0 enemy hero, 1 neutral city, 2 enemy city, 3 neutral city already the target
        int odds;
        bool taken;
    };
    const Case cases[] = {
        {"enemy hero, hero-led, 95", true, 0, 95, true},   {"enemy hero, hero-led, 94", true, 0, 94, false},
        {"enemy hero, plain, 50", false, 0, 50, true},     {"enemy hero, plain, 49", false, 0, 49, false},
        {"neutral, hero-led, 95", true, 1, 95, true},      {"neutral, hero-led, 94", true, 1, 94, false},
        {"neutral, plain, 55", false, 1, 55, true},        {"neutral, plain, 54", false, 1, 54, false},
        {"neutral target, hero-led, 80", true, 3, 80, true}, {"neutral target, hero-led, 79", true, 3, 79, false},
        {"neutral target, plain, 40", false, 3, 40, true},  {"enemy city, hero-led, 90", true, 2, 90, true},
        {"enemy city, hero-led, 89", true, 2, 89, false},  {"enemy city, plain, 60", false, 2, 60, true},
        {"enemy city, plain, 59", false, 2, 59, false},
    };
    const int hero = addHero(0, 20, 10, 5);
    const int neutral = addCity(20, 20, kNeutralSide);
    const int enemy = addCity(30, 20, 0);
    // The city squares' costs come from the square itself under the stand-in.
    gDistance[{20, 10}] = 25;
    gDistance[{20, 20}] = 25;
    gDistance[{30, 20}] = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the slot table so that each case starts with a new task and no remembered
        // target. The armies of earlier cases stay on the map.
        for (auto& r : g.AiSide) r = AiSideRecord{};
        // All three targets exist throughout, and just one is switched on per case: the hero by
        // its in-use flag, the cities by their status, where 0 is razed.
        g.Army[hero].setInUse(c.target == 0);
        g.City[neutral].status = c.target == 1 || c.target == 3;
        g.City[enemy].status = c.target == 2;
        gOdds = c.odds;
        const int slot = stack(c.hero, 1);
        if (c.target == 3) {
            // A task remembers its goal as a kind in `state` and a record number in `targetIndex`;
            // both must match for the city to count as the current target. They are set after
            // `stack`, which creates the slot, and before the evaluation reads them.
            g.AiSide[kAi].stackTask[slot].state = kGoalNeutralCity;
            g.AiSide[kAi].stackTask[slot].targetIndex = int16_t(neutral);
        }
        evaluateStackGoals(slot);
        const StackGoalScratch& s = stackGoalScratch();
        const int found = c.target == 0 ? s.enemyHero.index : c.target == 2 ? s.enemyCity.index : s.neutral.index;
        EXPECT_EQ(found >= 0, c.taken);
        if (c.target == 3 && c.taken) {
            // Distance 25 less the 10 at the start is 15, and the 15 taken off for the current
            // target leaves 0.
            EXPECT_EQ(s.neutral.cost, 0) << "the current target is 15 nearer";
        }
    }
}

// In a game of colour artifacts a hero carrying one is everyone's enemy,
// 20 easier to beat and worth 20000 more; without one a hero of a side at
// peace is no goal.
TEST_F(StackGoals, AHeroCarryingAColourArtifactIsEveryonesEnemy) {
    g.scenarioKind = 5;
    g.Side[0].present = 1;
    g.Diplomacy[kAi].state[0] = g.Diplomacy[0].state[kAi] = 0;  // at peace
    const int carrier = addHero(0, 20, 10, 5);
    gDistance[{20, 10}] = 20;
    // 80 fails the 95 on its own; the 20 added for the artifact makes it 100, the figure checked
    // in `heroOdds` below.
    gOdds = 80;  // a hero-led stack wants 95
    g.nItem = 1;
    ItemRecord& item = g.Item[0];
    item = ItemRecord{};
    rec::setName(item.shortName, "artwhite");
    item.setState(kItemCarried);
    // The holder of a carried item is a hero index, not an army id, hence the conversion.
    item.holder = int16_t(g.Army[carrier].heroIndex());
    for (bool carries : {true, false}) {
        SCOPED_TRACE(carries ? "carrying" : "empty-handed");
        for (auto& r : g.AiSide) r = AiSideRecord{};
        // One index further on belongs to another hero, so the army on the map is the same in both
        // rounds but carries nothing in the second.
        item.holder = int16_t(carries ? g.Army[carrier].heroIndex() : g.Army[carrier].heroIndex() + 1);
        const int slot = stack(true, 1);
        const int chosen = choose(slot);
        const StackGoalScratch& s = stackGoalScratch();
        EXPECT_EQ(s.enemyHero.index >= 0, carries);
        EXPECT_EQ(s.heroArtifact, carries);
        if (carries) {
            EXPECT_EQ(s.heroOdds, 100);
            // The goal's index is the army id of the enemy hero, not its hero index.
            EXPECT_EQ(chosen, kGoalHero * 1000 + carrier);
        }
        g.AiSide[kAi].stackTask[slot] = StackTask{};
    }
    // A hidden hero is no goal, artifact or not.
    item.holder = int16_t(g.Army[carrier].heroIndex());
    // The artifact is back with the carrier, so the hidden flag is all that differs from the round
    // in which it was chosen.
    g.Army[carrier].setFlag(kArmyHiddenBit, true);
    for (auto& r : g.AiSide) r = AiSideRecord{};
    evaluateStackGoals(stack(true, 1));
    EXPECT_LT(stackGoalScratch().enemyHero.index, 0);
}

TEST_F(StackGoals, EnemyCityWarBonusGrowsAsItsOwnerFalls) {
    const int target = addCity(30, 20, 0);
    gDistance[{30, 20}] = 30;
    // The owner holds the target and `more` other cities: with three in all the bonus is 1, with
    // two it is 20, and with the target as its last it is 50.
    for (auto [more, bonus] : {std::pair{2, 1}, std::pair{1, 20}, std::pair{0, 50}}) {
        SCOPED_TRACE(bonus);
        const int before = g.nCity;
        // These cities have no distance and so are out of reach; they count towards the owner's
        // total without competing as targets.
        for (int k = 0; k < more; ++k) addCity(40 + 3 * k, 5, 0);
        for (auto& r : g.AiSide) r = AiSideRecord{};
        const int slot = stack(false, 3);
        evaluateStackGoals(slot);
        EXPECT_EQ(stackGoalScratch().enemyCity.index, target);
        EXPECT_EQ(stackGoalScratch().warBonus, bonus);
        // Cutting the count back drops the extra cities, so the next round counts from the target
        // again.
        g.nCity = int16_t(before);
    }
}

TEST_F(StackGoals, ARebuildWantsTheEnemyFarAndTheGoldAtHand) {
    const int razed = addCity(20, 20, kNeutralSide, 0);
    // The rules are global and not part of the game record, so the whole set is kept and put back
    // at the end.
    const GameRules rules = gGameRules;
    gGameRules.BuildCity = 400;
    gDistance[{20, 20}] = 20;
    const int enemy = addArmy(0, 20, 38);  // 18 squares away
    struct Case {
        int aggression;
        int gold;
        bool taken;
    };
    // The first case passes on both counts. The second changes the aggression alone, the third the
    // gold alone: 0 doesn't cover the price of 400. The enemy stays 18 squares away in all three.
    for (const Case c : {Case{0, 5000, true}, Case{1, 5000, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.aggression * 10 + (c.gold > 0));
        for (auto& r : g.AiSide) r = AiSideRecord{};
        g.AiSide[kAi].aggression = uint8_t(c.aggression);
        g.Side[kAi].gold = c.gold;
        const int slot = stack(true, 1);
        evaluateStackGoals(slot);
        EXPECT_EQ(stackGoalScratch().rebuild.index == razed, c.taken);
    }
    (void)enemy;
    gGameRules = rules;
}

TEST_F(StackGoals, ASiteWantsFourUnblessedArmies) {
    const int site = g.nSite++;
    g.Site[site] = SiteRecord{};
    g.Site[site].x = 14, g.Site[site].y = 10;
    g.Site[site].kind = 1;
    // The site's `kind` of 1 selects this type record, and its opcode makes the site one that
    // blesses; the last check sets it to 0 and the goal disappears.
    g.siteType[1].effect.opcode = 25;
    gDistance[{14, 10}] = 18;
    // The leader counts too: 3 others make four unblessed armies and the site is taken, 2 others
    // make three, and 4 others with 2 blessed make five but again just three unblessed.
    for (auto [others, blessed, taken] : {std::tuple{3, 0, true}, std::tuple{2, 0, false}, std::tuple{4, 2, false}}) {
        SCOPED_TRACE(others * 10 + blessed);
        for (auto& r : g.AiSide) r = AiSideRecord{};
        const int slot = stack(true, others);
        const StackTask& t = g.AiSide[kAi].stackTask[slot];
        // Starts at 1 because place 0 holds the leader, which stays unblessed. Flag 13 marks the
        // blessing.
        for (int k = 1; k <= blessed; ++k) g.Army[t.army[k]].setFlag(13, true);
        evaluateStackGoals(slot);
        EXPECT_EQ(stackGoalScratch().site.index == site, taken);
    }
    g.siteType[1].effect.opcode = 0;
    g.Site[site].kind = 1;
    for (auto& r : g.AiSide) r = AiSideRecord{};
    // Five unblessed armies would be enough, so the refusal comes from the site's type alone.
    evaluateStackGoals(stack(true, 4));
    EXPECT_EQ(stackGoalScratch().site.index, -1) << "only a site that blesses";
}

TEST_F(StackGoals, OfEqualRuinsTheFirstStaysAndTheCurrentTargetIsNearer) {
    const int a = addRuin(14, 10, "First");
    const int b = addRuin(10, 14, "Second");
    gDistance[{14, 10}] = 20;
    gDistance[{10, 14}] = 20;
    const int slot = stack(true, 1);
    evaluateStackGoals(slot);
    // Both ruins cost 20 - 10 = 10. The second would have to be nearer to replace the first.
    EXPECT_EQ(stackGoalScratch().ruin.index, a);
    EXPECT_EQ(stackGoalScratch().ruin.cost, 10);
    // Making the second ruin the current target takes 15 off its cost: 10 - 15 = -5, now below the
    // first one's 10. A cost may therefore be negative.
    g.AiSide[kAi].stackTask[slot].state = kGoalRuin;
    g.AiSide[kAi].stackTask[slot].targetIndex = int16_t(b);
    evaluateStackGoals(slot);
    EXPECT_EQ(stackGoalScratch().ruin.index, b);
    EXPECT_EQ(stackGoalScratch().ruin.cost, -5);
    // A lone hero leaves them both.
    for (auto& r : g.AiSide) r = AiSideRecord{};
    // Dividing drops the index and leaves the kind for the comparison.
    EXPECT_EQ(choose(stack(true, 0)) / 1000, kGoalNone);
}

TEST_F(StackGoals, AHerosStackPassesOverSearchedRuins) {
    // A ruin within ten (cost 2) and one far off (cost 35), each searched
    // or not: the stack goes for the nearest unsearched one, or for none.
    enum { kNone, kNear, kFar };
    struct Case {
        const char* what;
        bool nearSearched, farSearched;
        int chosen;
    } const cases[] = {
        {"both unsearched", false, false, kNear},
        {"the near one searched", true, false, kFar},
        {"both searched", true, true, kNone},
    };
    // The slot is shared by all cases. No target is ever stored in it, so the 15 for a current
    // target doesn't disturb the comparison.
    const int slot = stack(true, 1);
    gDistance[{12, 10}] = 12;
    gDistance[{40, 10}] = 45;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the count lets `addRuin` build the pair afresh, with no ruin left over from
        // the previous case.
        g.nRuin = 0;
        const int near = addRuin(12, 10, "Near"), far = addRuin(40, 10, "Far");
        g.Ruin[near].searched = c.nearSearched;
        g.Ruin[far].searched = c.farSearched;
        const int expected = c.chosen == kNear ? near : c.chosen == kFar ? far : -1;
        evaluateStackGoals(slot);
        EXPECT_EQ(stackGoalScratch().ruin.index, expected);
        int kind = -1, index = -1;
        chooseStackGoal(&kind, &index);
        if (expected >= 0) {
            EXPECT_EQ(kind, kGoalRuin);
            EXPECT_EQ(index, expected);
        } else {
            // Asks just that no ruin is chosen; another kind may still win.
            EXPECT_NE(kind, kGoalRuin);
        }
    }
}

TEST_F(StackGoals, ARuinWhereTheSidesStackWouldOverfillIsSkipped) {
    const int ruin = addRuin(14, 10, "Held");
    gDistance[{14, 10}] = 20;
    g.Side[kAi].armySet = SideArmySet{};
    // The limit is asked for rather than written out, so the test holds whatever its value. With a
    // limit of 8, seven armies stand on the ruin and the two arriving make 9; with one taken away
    // they make exactly 8, which is allowed.
    const int limit = stackLimitOf(kAi);
    int last = 0;
    for (int k = 0; k < limit - 1; ++k) last = ours(14, 10);
    const int slot = stack(true, 1);  // limit - 1 there + 2 = over
    evaluateStackGoals(slot);
    EXPECT_EQ(stackGoalScratch().ruin.index, -1);
    g.Army[last].setInUse(false);  // one fewer there: limit - 2 + 2 fits
    evaluateStackGoals(slot);
    EXPECT_EQ(stackGoalScratch().ruin.index, ruin);
}

TEST_F(StackGoals, TheHillCityOfKindFourIsWorthAThousandAndEasierOdds) {
    const int hill = addCity(30, 20, 0);
    const int other = addCity(20, 30, 0);
    // The hill costs 40 and the other city 2, so distance speaks clearly against the hill and its
    // extra worth has to decide.
    gDistance[{30, 20}] = 50;
    gDistance[{20, 30}] = 12;
    g.scenarioKind = 4;
    g.goalCity = int16_t(hill);
    g.goalTurns = 0;
    gOddsAt[{30, 20}] = 85;  // 85 + 5 reaches 90
    const int slot = stack(true, 3);
    evaluateStackGoals(slot);
    EXPECT_EQ(stackGoalScratch().enemyCity.index, hill);
    EXPECT_TRUE(stackGoalScratch().hillCity);
    // 84 + 5 = 89 misses the 90 that a hero-led stack needs. The hill drops out as a candidate,
    // whatever its worth, and the other city, at the general odds of 100, takes its place.
    gOddsAt[{30, 20}] = 84;
    evaluateStackGoals(slot);
    EXPECT_EQ(stackGoalScratch().enemyCity.index, other);
    g.scenarioKind = 0;
    g.goalCity = -1;
}

// A leader that cannot move gets no quest goal (the turns would divide by
// its movement).
TEST_F(StackGoals, ALeaderThatCannotMoveGetsNoQuestGoal) {
    // Bit 0x40 of option byte 7 switches quests on; without it the goal would be missing for
    // another reason.
    g.Options.byte[7] |= 0x40;
    const int slot = stack(true, 1);
    StackTask& t = g.AiSide[kAi].stackTask[slot];
    t.flags |= kSlotQuest;
    t.questX = 20, t.questY = 10;
    // The rest of the quest is in order: active, belonging to this leader, and its square
    // reachable at cost 30. The zero movement is thus the one thing in the way.
    t.maxMove = 0;
    QuestRecord& q = g.Quest[kAi];
    q = QuestRecord{};
    q.active = 1;
    q.heroArmy = t.army[0];
    q.kind = 4;
    gDistance[{20, 10}] = 40;
    evaluateStackGoals(slot);
    EXPECT_EQ(stackGoalScratch().quest.index, -1);
    g.Options.byte[7] = 0;
}

TEST_F(StackGoals, OpportunitiesAndTheQuestDetour) {
    // Under the stand-in every neutral city with a distance is reachable.
    addRuin(12, 10, "Near");              // 2 from (10, 10)
    addRuin(30, 10, "Mid");               // 20: 1
    addRuin(50, 10, "Far");               // 40: 0
    const int searched = addRuin(11, 10, "Done");
    g.Ruin[searched].searched = 1;
    const int city = addCity(10, 22, kNeutralSide);  // 12: 2 when reached
    // Slot -1 names no stack; the call serves to clear what earlier counts have kept.
    evaluateStackGoals(-1);  // a fresh evaluation forgets the places counted before
    // The near ruin gives 2 and the middle one 1. The far ruin, the searched one and the city,
    // still without a distance, give nothing.
    EXPECT_EQ(countOpportunities(10, 10), 3);
    gDistance[{10, 22}] = 30;
    evaluateStackGoals(stack(true, 1));  // a fresh evaluation reads the reach again
    EXPECT_EQ(countOpportunities(10, 10), 5);
    // From here the near ruin drops out as the square itself, the middle one, 18 away, gives 1 and
    // the city, about 12 away, gives 2.
    EXPECT_EQ(countOpportunities(12, 10), 3) << "the ruin on the square itself is not counted";
    (void)city;

    // The quest detour: leader (10, 10), quest square (30, 10).
    g.Options.byte[7] |= 0x40;
    g.Quest[kAi] = QuestRecord{};
    g.Quest[kAi].active = 1;
    StackGoalScratch& s = stackGoalScratch();
    // The scratch is filled by hand from here on, so no evaluation may follow before the checks;
    // it would write over these fields.
    s.questTarget = true;
    s.leaderX = 10, s.leaderY = 10, s.questX = 30, s.questY = 10;
    // The bonus goes by how much longer the way to the quest becomes through the given square,
    // each leg rounded down. Here 10 + 10 equals the direct 20, so there is no detour; the next
    // squares add 2, 4 and 8 and get 20, 10 and 0.
    EXPECT_EQ(questDetourBonus(20, 10), 20);
    EXPECT_EQ(questDetourBonus(20, 16), 20);  // 11 + 11 against 20
    EXPECT_EQ(questDetourBonus(20, 17), 10);  // 12 + 12
    EXPECT_EQ(questDetourBonus(20, 20), 0);   // 14 + 14
    g.Options.byte[7] = 0;
    EXPECT_EQ(questDetourBonus(20, 10), 0) << "without the quests option";
}

}  // namespace
