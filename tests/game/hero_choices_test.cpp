// The computer heroes' choices: which quest a hero takes and whether its
// stack may go for the target, the sage's reward, the points of a level,
// a quest's reward and the spells cast at the start of the side's turn.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/ai/hero_choices.h"
#include "game/rules/effects.h"
#include "game/rules/path.h"
#include "game/rules/sage.h"
#include "game/state/game_rules.h"
#include "game/state/spell.h"
#include "game/state/world_lookups.h"
#include "tests/game/planning_world.h"

namespace {

// The quest generator's offers in the order asked; an offer of kind 0 (or
// none left) is a failure.
std::deque<QuestRecord> gOffers;
// Noted even when the offer then fails, so a test can tell "no offer was drawn" from "offers were
// drawn and refused".
std::vector<int> gLevelsAsked;
bool stubQuest(int hero, int level, QuestRecord* out, const int16_t*, int) {
    gLevelsAsked.push_back(level);
    if (gOffers.empty()) return false;
    QuestRecord q = gOffers.front();
    // The offer is used up even when it is a failure, which keeps a test's list in step with the
    // calls. Hero and level are filled in from the request, so the lists below need to give just
    // kind and target.
    gOffers.pop_front();
    if (q.kind == 0) return false;
    q.heroArmy = int16_t(hero);
    q.level = int16_t(level);
    *out = q;
    return true;
}

// Ratings by opcode (operand2 of the record picks the value) and the odds.
int stubRate(int, const EffectRecord& e, int) { return e.operand2; }
int gOdds = 100;
int stubOdds(int, int) { return gOdds; }
std::vector<QuestReward> gRewards;
// Unlike stubQuest this leaves the list as it is and gives the first reward each time it is asked.
bool stubReward(int, int, QuestReward* out, const int16_t*, int) {
    if (gRewards.empty()) return false;
    *out = gRewards.front();
    return true;
}

QuestRecord offer(int kind, int target = 0, int side = 0) {
    QuestRecord q{};
    q.active = 1;
    q.kind = int16_t(kind);
    q.target = int16_t(target);
    q.targetSide = int16_t(side);
    return q;
}

// gHeroChoiceRules is a set of replaceable functions through which the choices reach the quest
// generator, the ratings, the odds and the rewards. The fixture puts the stubs above in their
// place, so each test fixes the outcome and checks just the decision.
class HeroChoices : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        // All hooks go back to their built-in functions before four are replaced, so a hook set by
        // an earlier test, such as readSpell, does not linger.
        gHeroChoiceRules = HeroChoiceRules{};
        gHeroChoiceRules.generateQuest = stubQuest;
        gHeroChoiceRules.rateEffect = stubRate;
        gHeroChoiceRules.combatOdds = stubOdds;
        gHeroChoiceRules.generateReward = stubReward;
        gOffers.clear();
        gLevelsAsked.clear();
        gRewards.clear();
        gOdds = 100;
        for (AiSideRecord& r : g.AiSide) {
            r = AiSideRecord{};
            r.setUp = 1;
            // City numbers start at 0, so a zeroed record would claim that the side has a quest
            // for city 0.
            r.questCity = kAiNoCity;
        }
        g.Options.byte[7] = 0x40;  // quests
        // Enough to pay for raising a city, so gold is no obstacle unless a test takes it away.
        g.Side[kAi].gold = 5000;
    }
    void TearDown() override {
        // The set is global, so the stubs have to be taken out again for tests in other files.
        gHeroChoiceRules = HeroChoiceRules{};
        PlanningWorld::TearDown();
    }
    // A hero of the computer side standing in a city of its own (level
    // `level`) at (2, 2), with the side's path search started from it.
    int heroInCity(int level) {
        // The city comes first because the hero must stand in it, and the search comes last
        // because it starts from the finished position.
        home = addCity(2, 2, kAi, level);
        const int hero = addHero(kAi, 2, 2, 0);
        searchPath(kAi, 2, 2, 200, 0, 0);
        return hero;
    }
    static int addSite(int x, int y) {
        const int i = g.nSite++;
        g.Site[i] = SiteRecord{};
        g.Site[i].x = int16_t(x);
        g.Site[i].y = int16_t(y);
        return i;
    }
    int home = -1;
};

// ---- quests ----------------------------------------------------------------

TEST_F(HeroChoices, TheQuestChoiceTakesTheBestOfferAcceptedLevelByLevel) {
    // Offers are drawn level 2, 1, 0, three each; a later level replaces the
    // choice only with a strictly greater score.
    struct Case {
        const char* what;
        std::vector<QuestRecord> offers;  // nine, or fewer with a failure
        int chosen;                        // index of the offer taken, -1 none
        int score;
    };
    // Built before the table because its rows use their numbers as quest targets.
    const int ruin = addRuin(10, 8, "Crypt");
    const int site = addSite(12, 3);
    const int far = addCity(12, 8, 0);
    // A row lists offers in the order they are drawn, so entries 0 to 2 are level 2, 3 to 5 level
    // 1 and 6 to 8 level 0. In the first row, entry 6 beats the gold of entry 3 with 1333 against
    // 100, and entry 7 has the same 1333 but comes too late. In the failure row each level ends at
    // its first kind 0, so the gold quest drawn before it is dropped as well.
    const std::vector<Case> cases = {
        {"level 2 refused, level 1 gold (100), level 0 ruin (1333) replaces it, a second 1333 does not",
         {offer(5), offer(9, 0), offer(11), offer(3), offer(12), offer(5), offer(4, ruin), offer(6, site), offer(3)},
         6, kQuestScorePlace},
        {"slaying, items, heroes and army types are never taken",
         {offer(5), offer(9), offer(11), offer(12), offer(5), offer(9), offer(11), offer(12), offer(5)}, -1, 0},
        {"razing waits for an aggressive side",
         {offer(8, far, 0), offer(10, site), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5)}, -1,
         0},
        {"a failed offer ends its level, whatever came before it",
         {offer(3), offer(0), offer(4, ruin), offer(0), offer(0)}, -1, 0},
        {"the first 1333 of level 2 stays",
         {offer(7, far, 0), offer(4, ruin), offer(5), offer(6, site), offer(5), offer(5), offer(3), offer(5), offer(5)}, 0,
         kQuestScorePlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        // A side with a quest draws no offers, so the quest taken in the last row has to go.
        g.Quest[kAi] = QuestRecord{};
        gOffers.assign(c.offers.begin(), c.offers.end());
        // A level 3 city is high enough for the quests here, so no purchase gets in the way of the
        // scores.
        const int hero = heroInCity(3);
        QuestGoal goal{};
        const int got = chooseQuestForHero(hero, &goal);
        EXPECT_EQ(got, c.chosen >= 0 ? 1 : 0);
        // 479 is the message that asks for the quest; a hero who refuses every offer must not send
        // it.
        EXPECT_EQ(count(479), c.chosen >= 0 ? 1 : 0);
        if (c.chosen >= 0) {
            EXPECT_EQ(int(goal.score), c.score);
            EXPECT_EQ(int(goal.hero), -1);
            EXPECT_EQ(int(g.Quest[kAi].kind), int(c.offers[c.chosen].kind));
            EXPECT_EQ(int(g.Quest[kAi].target), int(c.offers[c.chosen].target));
        }
        // Drops the home city that heroInCity added and empties the hero's slot, while the three
        // targets the rows refer to stay where they are.
        g.nCity = int16_t(far + 1);
        g.Army[hero] = ArmyRecord{};
    }
    // The aggressive side razes.
    g.AiSide[kAi].aggression = 2;
    g.Quest[kAi] = QuestRecord{};
    // The same kind of razing offer that was refused above is taken now that aggression is 2. The
    // other eight offers are of a kind that is never accepted.
    gOffers.assign({offer(8, far, 0), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5)});
    QuestGoal goal{};
    EXPECT_EQ(chooseQuestForHero(heroInCity(3), &goal), 1);
    EXPECT_EQ(int(g.Quest[kAi].kind), 8);
    EXPECT_EQ(int(goal.noPlace), 0);
    EXPECT_NE(int(goal.x), -1);
}

TEST_F(HeroChoices, NoQuestForASideWithOneAHeroOutsideACityOrWithQuestsOff) {
    struct Case {
        const char* what;
        // Each row blocks the choice in its own way.
        bool hasQuest, inCity, option;
    } cases[] = {
        {"a quest already", true, true, true},
        {"outside a city", false, false, true},
        {"quests off", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.nArmy = 1;
        g.nCity = 0;
        sent.clear();
        gLevelsAsked.clear();
        g.Options.byte[7] = c.option ? 0x40 : 0;
        const int hero = heroInCity(3);
        // The home city covers x 2 and 3, so x 8 puts the hero outside it.
        if (!c.inCity) g.Army[hero].x = 8;
        g.Quest[kAi] = QuestRecord{};
        g.Quest[kAi].active = c.hasQuest;
        // Nine gold quests, each acceptable by itself. A refusal can therefore only come from the
        // check made before the draw.
        gOffers.assign(9, offer(3));
        QuestGoal goal{};
        EXPECT_EQ(chooseQuestForHero(hero, &goal), 0);
        EXPECT_TRUE(gLevelsAsked.empty()) << "no offer is even drawn";
        EXPECT_EQ(count(479), 0);
    }
}

TEST_F(HeroChoices, ACityBelowTheQuestsLevelIsRaisedFirstAndAFailedPurchaseAsksForNothing) {
    // A gold quest of level 1 needs a city of level 2.
    gGameRules.BuildLevel2 = 400;
    gGameRules.BuildLevel3 = 800;
    // The gold quest is the first offer of level 1 and the single one that can be accepted.
    const std::vector<QuestRecord> offers = {offer(5), offer(5), offer(5), offer(3), offer(5), offer(5),
                                             offer(5), offer(5), offer(5)};
    gOffers.assign(offers.begin(), offers.end());
    int hero = heroInCity(1);
    QuestGoal goal{};
    ASSERT_EQ(chooseQuestForHero(hero, &goal), 1);
    // 456 raises the city and 479 asks for the quest. Both are needed, and their order is checked
    // next.
    ASSERT_EQ(count(456), 1);
    ASSERT_EQ(count(479), 1);
    const std::vector<int> order = ids();
    EXPECT_LT(std::find(order.begin(), order.end(), 456), std::find(order.begin(), order.end(), 479))
        << "the city is raised before the quest is asked for";
    // A gold quest has no square to walk to, so the goal is marked as having no place and x stays
    // at -1.
    EXPECT_EQ(int(goal.noPlace), 1);
    EXPECT_EQ(int(goal.x), -1);

    // Without the gold for the raise: nothing at all.
    g.nArmy = 1;
    g.nCity = 0;
    g.Quest[kAi] = QuestRecord{};
    // The first half left the mark that a city was raised this turn. Cleared here, it cannot be
    // the cause of the refusal, which leaves the empty treasury.
    computerTurnState().cityRaised = 0;
    g.Side[kAi].gold = 0;
    sent.clear();
    gOffers.assign(offers.begin(), offers.end());
    hero = heroInCity(1);
    EXPECT_EQ(chooseQuestForHero(hero, &goal), 0);
    EXPECT_EQ(count(456), 0);
    // Had the quest been asked for before the purchase was certain, the hero would hold a quest
    // his city is too low for.
    EXPECT_EQ(count(479), 0);
    EXPECT_FALSE(g.Quest[kAi].active);
}

TEST_F(HeroChoices, TheQuestGoalIsPursuedAtOddsOf90AndATravelQuestEndsInItsCity) {
    const int target = addCity(10, 6, 0);
    const int leader = ours(4, 4);
    // The goal is checked for a stack, here number 0. Its first army is also the quest's hero, so
    // this is the stack that carries the quest.
    g.AiSide[kAi].stackTask[0].army[0] = int16_t(leader);
    g.Quest[kAi] = offer(7, target, 0);
    g.Quest[kAi].heroArmy = int16_t(leader);
    // One step on either side of the limit: 89 is refused and 90 accepted. The odds are reported
    // in both cases, so a caller can see how close it was.
    for (int odds : {89, 90}) {
        SCOPED_TRACE(odds);
        gOdds = odds;
        int got = -1;
        EXPECT_EQ(checkQuestGoal(0, &got), odds >= kQuestFightOdds ? 1 : 0);
        EXPECT_EQ(got, odds);
    }
    // A city of a side at peace is no goal; a razed one neither.
    g.Diplomacy[kAi].state[0] = 0;
    EXPECT_EQ(checkQuestGoal(0, nullptr), 0);
    // State 2 ends the peace, so the next refusal is due to the city's status alone.
    g.Diplomacy[kAi].state[0] = 2;
    g.City[target].status = 0;
    EXPECT_EQ(checkQuestGoal(0, nullptr), 0);
    g.City[target].status = 1;

    // Travel: standing in the city gives the quest up (371, value 0).
    g.Quest[kAi].kind = 2;
    // The city at (10, 6) covers four squares and (11, 7) is its far corner, so arriving on any of
    // its squares is meant to count, not just on the one in its record.
    g.Army[leader].x = 11;
    g.Army[leader].y = 7;
    sent.clear();
    EXPECT_EQ(checkQuestGoal(0, nullptr), 0);
    ASSERT_EQ(count(480), 1);
    // The request may be followed by other messages, so it is looked for at the end of the list
    // and otherwise taken as the first.
    EXPECT_EQ(sent.back().id == 480 ? sent.back().word(1) : sent[0].word(1), 0);
    EXPECT_FALSE(g.Quest[kAi].active);
}

TEST_F(HeroChoices, ASquareGoalIsFreeUnlessAStrangerStandsOnIt) {
    const int ruin = addRuin(9, 9, "Crypt");
    const int leader = ours(4, 4);
    g.AiSide[kAi].stackTask[0].army[0] = int16_t(leader);
    g.Quest[kAi] = offer(4, ruin);
    int odds = 0;
    // 40 is far below the limit of 90. The goal is accepted all the same while the square is
    // empty, because no fight is expected and the odds are given as 100.
    gOdds = 40;
    EXPECT_EQ(checkQuestGoal(0, &odds), 1);
    EXPECT_EQ(odds, 100);
    // With an army of side 0 on the square the combat odds count again, and 40 is too low.
    addArmy(0, 9, 9);
    EXPECT_EQ(checkQuestGoal(0, &odds), 0);
    EXPECT_EQ(odds, 40);
    int x = 0, y = 0, index = 0;
    EXPECT_NE(getQuestTargetSquare(&x, &y, &index), 0);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(index, ruin);
}

TEST_F(HeroChoices, AQuestTargetOutsideItsTableIsNoTarget) {
    // A record as a peer could send it: the ruin index past the table.
    addRuin(9, 9, "Crypt");
    const int leader = ours(4, 4);
    g.AiSide[kAi].stackTask[0].army[0] = int16_t(leader);
    struct Case {
        // One ruin exists, so ruin 7 and ruin -1 are both outside the table, and there is no site
        // at all for kind 6. Kind 3 is the gold quest, which never has a square.
        int kind, target;
    } cases[] = {{4, 7}, {4, -1}, {1, 40}, {6, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.target);
        g.Quest[kAi] = offer(c.kind, c.target);
        int x = 0, y = 0, index = 0, odds = 0;
        EXPECT_EQ(getQuestTargetSquare(&x, &y, &index), 0);
        // On failure the outputs are set to -1 and not left at the caller's 0, which would be a
        // real square and a real index.
        EXPECT_EQ(x, -1);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(checkQuestGoal(0, &odds), 0);
    }
    // And an offer with such a target is never taken.
    g.nArmy = 1;
    // The bad ruin would have been the best offer of the row, since a place scores above gold.
    gOffers.assign({offer(4, 30), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5), offer(5)});
    g.Quest[kAi] = QuestRecord{};
    QuestGoal goal{};
    EXPECT_EQ(chooseQuestForHero(heroInCity(3), &goal), 0);
}

// ---- the sage --------------------------------------------------------------

TEST_F(HeroChoices, TheSagesRewardByOptionsOffersAndHiddenCities) {
    const int sage = addRuin(8, 6, "Sage");
    const int hero = addHero(kAi, 8, 6, 0);
    struct Case {
        const char* what;
        uint8_t byte2, byte7;
        // The kinds offered, in list order. Kinds 1, 2 and 7 are passed over, so in {1, 4} and {2,
        // 3} the second entry is taken, which is the index of 1 expected below.
        std::vector<int> kinds;
        int choice;
    } cases[] = {
        {"neither option: the gold", 0, 0, {3, 4, 5}, kSageGold},
        {"treasure and mana are never chosen", 0, kOptionRuinKnowledge, {1, 2, 1, 2, 7}, kSageGold},
        {"an item, allies or something unusual is", 0, kOptionRuinKnowledge, {1, 4}, kSageKnowledge},
        {"an item is rated too", 0, kOptionRuinKnowledge, {2, 3}, kSageKnowledge},
        {"hidden map without hidden cities: the gold", kOptionHiddenMap, 0, {}, kSageGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.Options.byte[2] = c.byte2;
        // Each row sets both option bytes, because the two options open separate parts of the
        // choice and one left on would change the result.
        g.Options.byte[7] = c.byte7;
        SageOffer offers;
        for (int k : c.kinds) offers.kind[offers.count++] = int16_t(k);
        int choice = -1, index = -1;
        chooseSageReward(hero, sage, 100, offers, choice, index);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(index, c.choice == kSageKnowledge ? 1 : 0);
    }
    // The item's line is the trace's fixed text: no item is looked up by an
    // index the list does not hold.
    EXPECT_TRUE(traced("g.Item[l_psl->nItem[k]].szName ["));
    // A count past the list's room reads no further than its 16 places.
    g.Options.byte[7] = kOptionRuinKnowledge;
    g.Options.byte[2] = 0;
    SageOffer spoiled;
    // The kinds themselves are all 0 here, so the gold is the expected answer once the count is
    // cut to 16.
    spoiled.count = 3000;
    int choice = -1, index = -1;
    chooseSageReward(hero, sage, 100, spoiled, choice, index);
    EXPECT_EQ(choice, kSageGold);
    EXPECT_TRUE(traced("Item Choices 16"));
}

// Hidden cities on one square at a section's centre are counted by that
// section whatever the jitter, and by no other (60 x 60: a = 4, b = 5).
class HiddenSections : public HeroChoices {
protected:
    void SetUp() override {
        HeroChoices::SetUp();
        makeMap(60, 60);
        sage = addRuin(30, 45, "Sage");
        hero = addHero(kAi, 30, 45, 0);
        g.Options.byte[2] = kOptionHiddenMap;
        g.Options.byte[7] = 0;
        g.nCity = 0;
    }
    static void hidden(int x, int y, int n) {
        // Several cities may share the square, because here just their number and position matter.
        // The hidden mark belongs to the computer side: it is what that side does not know.
        for (int i = 0; i < n; ++i) g.AiSide[kAi].cityHidden[addCity(x, y, 0)] = 1;
    }
    // The roll's verdict the trace gave for the best section.
    bool traceSaysOk() const {
        // Stops at the first such line, so the caller has to clear the lines before each choice or
        // it would read an older verdict.
        for (const std::string& l : lines)
            if (l.rfind("Best Hidden Section", 0) == 0) return l.find("Ok 1") != std::string::npos;
        return false;
    }
    int sage = -1, hero = -1;
};

TEST_F(HiddenSections, ASectionIsTakenOnlyWhenTheRollIsBelowItsCount) {
    // Nine cities: a roll of 5..14 is below 9 some of the time.
    hidden(45, 15, 9);
    int taken = 0;
    // Nine is above the rolls 5, 6, 7 and 8 and not above the other six, so over forty rounds both
    // outcomes should turn up. Each round is compared with the verdict in the trace, so the test
    // needs no fixed seed.
    for (int round = 0; round < 40; ++round) {
        lines.clear();
        int choice = -1, index = -1;
        chooseSageReward(hero, sage, 100, SageOffer{}, choice, index);
        ASSERT_TRUE(traced("Best Hidden Section 2, number 9"));
        EXPECT_EQ(choice, traceSaysOk() ? kSageSection : kSageGold);
        if (choice == kSageSection) {
            ++taken;
            // Sections are numbered along the rows from the top left, so the top right one is 2.
            EXPECT_EQ(index, 2);
        }
    }
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 40);
    // Five cities never: the least roll (5) is not below five.
    g.nCity = 0;
    // The marks are kept by city number. Without the wipe, the numbers reused for the next five
    // cities would not be the only ones marked.
    std::memset(g.AiSide[kAi].cityHidden, 0, sizeof g.AiSide[kAi].cityHidden);
    hidden(45, 15, 5);
    for (int round = 0; round < 40; ++round) {
        int choice = -1, index = -1;
        chooseSageReward(hero, sage, 100, SageOffer{}, choice, index);
        EXPECT_EQ(choice, kSageGold);
    }
}

TEST_F(HiddenSections, EqualCountsGoToTheHigherSectionAndReplaceAPlaceChosen) {
    // Sections 1 (top middle) and 2 (top right) count 20 each.
    hidden(30, 15, 20);
    hidden(45, 15, 20);
    // The count is called directly here, without chooseSageReward before it, so the side it counts
    // for has to be set by hand.
    computerTurnState().aiSide = kAi;
    int16_t counts[9] = {};
    countHiddenCitiesBySection(counts);
    EXPECT_EQ(counts[1], 20);
    EXPECT_EQ(counts[2], 20);
    EXPECT_EQ(counts[0] + counts[3] + counts[4] + counts[5] + counts[6] + counts[7] + counts[8], 0);
    g.Options.byte[7] = kOptionRuinKnowledge;
    SageOffer offers;
    offers.kind[offers.count++] = 4;  // allies, rated 6..15: chosen first
    int choice = -1, index = -1;
    chooseSageReward(hero, sage, 100, offers, choice, index);
    EXPECT_EQ(choice, kSageSection);
    // The allies were in the running first, with index 0. The section replaces both the choice and
    // the index, and of two equal counts the later section wins.
    EXPECT_EQ(index, 2);
}

// ---- advances, rewards, spells -------------------------------------------

class HeroAdvances : public HeroChoices {
protected:
    // The hero set of the computer side's type 0: ability i of opcode 10
    // (gold: always allowed), cost `costs[i]`, rated `ratings[i]` (0 cost:
    // no ability).
    int heroWith(int points, std::vector<int> costs, std::vector<int> ratings) {
        HeroSetRecord& set = g.HeroSet[kAi * kHeroSetsPerSide];
        set = HeroSetRecord{};
        for (size_t i = 0; i < costs.size(); ++i) {
            // A cost of 0 leaves the slot empty. A test that wants an ability free of charge has
            // to fill the slot in itself, as the hundred-pass test does.
            if (costs[i] <= 0) continue;
            set.ability[i].opcode = 10;
            set.ability[i].operand1 = 1;
            set.ability[i].operand2 = int16_t(ratings[i]);
            set.abilityCost[i] = int16_t(costs[i]);
        }
        const int hero = addHero(kAi, 4, 4, 0);
        // levelValue holds the points the hero may still spend, and spendHeroPoints lowers it by
        // the cost of each ability taken.
        g.Hero[0].levelValue = int16_t(points);
        return hero;
    }
    // Reads the choice from the messages sent, 462 for each ability taken, so the order of the
    // passes is checked as well as the outcome.
    std::vector<int> abilitiesTaken() const {
        std::vector<int> out;
        for (const auto& m : sent)
            if (m.id == 462) out.push_back(m.word(1));
        return out;
    }
};

TEST_F(HeroAdvances, PointsGoToTheBestRatedAllowedAbilityPassAfterPass) {
    // In the third row ability 1 is rated best and costs 3 of the 5 points. The remaining 2 then
    // pay for ability 0, and nothing is left for ability 2. In the first row the cheapest ability
    // costs 4, so 3 points stay unspent.
    struct Case {
        const char* what;
        int points;
        std::vector<int> costs, ratings, taken;
        int left;
    } cases[] = {
        {"nothing allowed spends nothing", 3, {5, 0, 4}, {9, 0, 9}, {}, 3},
        {"ratings 0, -3, 0 take the first", 2, {2, 2, 2}, {0, -3, 0}, {0}, 0},
        {"the best, then what the points still cover", 5, {2, 3, 1}, {1, 7, 0}, {1, 0}, 0},
        {"equal best ratings take the first of them", 1, {1, 1, 1}, {0, 4, 4}, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Winds the army count back so that each row's hero takes the same place as the last one.
        g.nArmy = 1;
        sent.clear();
        const int hero = heroWith(c.points, c.costs, c.ratings);
        spendHeroPoints(hero);
        EXPECT_EQ(abilitiesTaken(), c.taken);
        EXPECT_EQ(int(g.Hero[0].levelValue), c.left);
    }
}

TEST_F(HeroAdvances, AnAbilityThatCostsNothingStopsAfterAHundredPasses) {
    const int hero = heroWith(3, {0, 0}, {0, 0});
    HeroSetRecord& set = g.HeroSet[kAi * kHeroSetsPerSide];
    // Filled in by hand because heroWith leaves slots of cost 0 empty.
    set.ability[0].opcode = 10;
    set.abilityCost[0] = 0;  // taken again and again, the points never fall
    spendHeroPoints(hero);
    EXPECT_EQ(count(462), kHeroPointPasses);
}

TEST_F(HeroAdvances, OnlyTheHostSpendsPoints) {
    const int hero = heroWith(2, {2}, {1});
    // Makes this machine a client for one call. It is put back before the checks so that the rest
    // of the test and the teardown run as the host again.
    xNetSession.ownIndex = 1;
    spendHeroPoints(hero);
    xNetSession.ownIndex = 0;
    EXPECT_EQ(count(462), 0);
    EXPECT_EQ(int(g.Hero[0].levelValue), 2);
}

TEST_F(HeroAdvances, TheRewardIsTheFirstOfferAndNoneWithoutOne) {
    const int hero = addHero(kAi, 4, 4, 0);
    g.Quest[kAi] = offer(3);
    g.Quest[kAi].heroArmy = int16_t(hero);
    g.Quest[kAi].level = 1;
    // The list of rewards is still empty, so the generator fails, and no grant (436) may be sent.
    grantQuestReward(kAi);
    EXPECT_EQ(count(436), 0);
    // The hero's advance is in second place and must be ignored. The grant carries the side, the
    // kind and the amount of the gold reward.
    gRewards = {QuestReward{kRewardGold, 0, 300, 1}, QuestReward{kRewardHeroAdvance, 0, 2, 1}};
    grantQuestReward(kAi);
    ASSERT_EQ(count(436), 1);
    for (const auto& m : sent)
        if (m.id == 436) {
            EXPECT_EQ(m.word(0), kAi);
            EXPECT_EQ(m.word(1), kRewardGold);
            EXPECT_EQ(m.word(3), 300);
        }
}

// The base fixture has quests switched on; here the option byte is replaced by bit 7, which allows
// spells. The side is of kind 2, because a side of kind 0 casts nothing.
class HeroSpells : public HeroAdvances {
protected:
    void SetUp() override {
        HeroAdvances::SetUp();
        g.Options.byte[7] = 0x80;
        g.Side[kAi].control = 2;
        g.Side[kAi].mana = 12;
        g.Side[kAi].manaMax = 99;
    }
    // A spell file whose four effects are rated `rating` in all.
    static void spellFile(const char* name, int cost, int rating) {
        SpellRecord s{};
        std::snprintf(s.name, sizeof s.name, "%s", name);
        s.manaCost = int16_t(cost);
        // The whole rating sits in the first effect and the other three are zero, so the spell's
        // total is the number given.
        s.effect[0].opcode = 13;
        s.effect[0].operand2 = int16_t(rating);
        ASSERT_TRUE(writeSpellFile(name, s));
    }
    // An effect of opcode 20 means that the hero knows a spell. It holds only the name, and the
    // spell itself is read from the file of that name.
    static void teach(int slot, const char* name) {
        EffectRecord& e = g.Hero[0].effect[slot];
        e = EffectRecord{};
        e.opcode = 20;
        std::snprintf(e.name, sizeof e.name, "%s", name);
    }
    std::vector<std::string> cast() const {
        std::vector<std::string> out;
        // The payload of 437 starts with two bytes for the casting army, followed by the name as
        // zero-ended text.
        for (const auto& m : sent)
            if (m.id == 437) out.push_back(std::string(reinterpret_cast<const char*>(m.payload.data() + 2)));
        return out;
    }
};

TEST_F(HeroSpells, TheBudgetFollowsTheIncomeOverUpkeepOrHalfTheMana) {
    // Income over costs: 1 with 12 mana gives 6, with 5 mana nothing; 3
    // gives 3 whatever the mana.
    struct Case {
        int income, mana;
        const char* cast;  // the dearest spell the budget covers
    } cases[] = {{1, 12, "Six"}, {1, 5, ""}, {3, 40, "Three"}, {3, 4, "Three"}, {-1, 30, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.income * 100 + c.mana);
        g.nArmy = 1;
        sent.clear();
        // A spell in force is not cast again, so the casts of the last row would block this one.
        std::memset(g.ActiveSpell, 0, sizeof g.ActiveSpell);
        const int hero = addHero(kAi, 4, 4, 0);
        // Seven has the best rating but never fits a budget of 6 or less, and the hero learns
        // Three before Six. The cast therefore follows neither the rating alone nor the order of
        // learning.
        spellFile("Seven", 7, 30);
        spellFile("Six", 6, 20);
        spellFile("Three", 3, 10);
        teach(0, "Seven");
        teach(1, "Three");
        teach(2, "Six");
        g.Side[kAi].manaBase = int16_t(c.income);
        g.Side[kAi].mana = int16_t(c.mana);
        // With an income of 1 and 5 mana, half the mana is 2 and not even Three fits, so the
        // expected name is empty and the call returns false.
        EXPECT_EQ(chooseHeroSpell(hero), *c.cast != 0);
        EXPECT_EQ(cast(), *c.cast ? std::vector<std::string>{c.cast} : std::vector<std::string>{});
    }
}

TEST_F(HeroSpells, ASpellInForceOnTheHeroIsNotCastAgainButAnotherIs) {
    const int hero = addHero(kAi, 4, 4, 0);
    g.Side[kAi].manaBase = 10;
    // Bolt is rated far above Ward and would win if it were free to be cast, so casting Ward shows
    // that Bolt was skipped.
    spellFile("Bolt", 2, 50);
    spellFile("Ward", 2, 5);
    teach(0, "Bolt");
    teach(1, "Ward");
    ActiveSpellRecord& a = g.ActiveSpell[0];
    a.inUse = 1;
    a.caster = int16_t(hero);
    std::snprintf(a.name, sizeof a.name, "bOLT");  // any case
    EXPECT_TRUE(chooseHeroSpell(hero));
    EXPECT_EQ(cast(), std::vector<std::string>{"Ward"});
    // Both in force: nothing more.
    sent.clear();
    // Nothing was entered by hand for Ward: the first cast itself put it in force.
    EXPECT_FALSE(chooseHeroSpell(hero));
    EXPECT_TRUE(cast().empty());
}

TEST_F(HeroSpells, NoSpellWithoutTheOptionForKindZeroOrWithoutAPositiveRating) {
    struct Case {
        const char* what;
        uint8_t option;
        int control, rating;
    } cases[] = {
        {"option bit 7 off", 0x40, 2, 30},
        {"a computer side of kind 0", 0x80, 0, 30},
        {"no rating above 0", 0x80, 2, 0},
        {"the same, kind 1 casts", 0x80, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.nArmy = 1;
        sent.clear();
        std::memset(g.ActiveSpell, 0, sizeof g.ActiveSpell);
        g.Options.byte[7] = c.option;
        g.Side[kAi].control = int16_t(c.control);
        g.Side[kAi].manaBase = 10;
        const int hero = addHero(kAi, 4, 4, 0);
        spellFile("Bolt", 2, c.rating);
        teach(0, "Bolt");
        // Only the last row casts, and it is the one row with kind 1. Income, cost and the spell
        // known are the same in all four.
        const bool casts = c.control == 1;
        EXPECT_EQ(chooseHeroSpell(hero), casts);
        EXPECT_EQ(count(437), casts ? 1 : 0);
    }
}

int gSpellReads = 0;
// Counts the reads and passes them on to the real reader, so the files are still opened and a
// missing one still fails.
bool countingRead(const EffectRecord& e, SpellRecord* out) {
    ++gSpellReads;
    return readNamedSpell(e, out);
}

TEST_F(HeroSpells, EveryHeroOfTheSideMayCastAndEachFileIsReadOnceATurn) {
    gHeroChoiceRules.readSpell = countingRead;
    gSpellReads = 0;
    g.Side[kAi].manaBase = 10;
    // Three casts at 2 mana each take 6, so neither the store nor the budget stops a later hero.
    g.Side[kAi].mana = 30;
    spellFile("Bolt", 2, 50);
    // Three heroes who know Bolt, one of another side; a missing file is
    // skipped.
    int heroes[3];
    for (int h = 0; h < 3; ++h) {
        heroes[h] = addHero(kAi, 4 + h, 4, h);
        EffectRecord& e = g.Hero[h].effect[0];
        e.opcode = 20;
        std::snprintf(e.name, sizeof e.name, "Bolt");
        EffectRecord& missing = g.Hero[h].effect[1];
        missing.opcode = 20;
        std::snprintf(missing.name, sizeof missing.name, "Gone");
    }
    const int stranger = addHero(0, 9, 9, 3);
    // The stranger knows Bolt too, so the reason it does not cast can only be its side.
    g.Hero[3].effect[0] = g.Hero[0].effect[0];
    EXPECT_TRUE(castComputerHeroSpells(kAi));
    std::vector<int> casters;
    for (const auto& m : sent)
        if (m.id == 437) casters.push_back(m.word(0));
    EXPECT_EQ(casters, (std::vector<int>{heroes[0], heroes[1], heroes[2]}));
    // Three heroes with two names each make six lookups. The failed read of Gone is remembered
    // like the good one and is not tried again for the next hero.
    EXPECT_EQ(gSpellReads, 2) << "Bolt and the missing Gone, once each";
    (void)stranger;
    // The spell records cast are the file's: the cost and effects travel.
    for (const auto& m : sent)
        if (m.id == 437) {
            // Word 0 is the caster and words 1 to 8 are the 16 bytes of the name, so the cost is
            // word 9.
            EXPECT_EQ(m.word(1 + 8), 2) << "the mana cost after the 16-byte name";
        }
    sent.clear();
    EXPECT_FALSE(castComputerHeroSpells(kAi)) << "all in force now";
}

}  // namespace
