// How a computer side grows: the ability words and values of a fixture
// type set, the searching type, when a purchase is allowed, what each city
// builds and buys, the groups sent to neutral cities, the raising of city
// levels, and the armies vectored to the cities that need them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/state/extra_options.h"
#include "game/ai/ai_utilities.h"
#include "game/ai/army_values.h"
#include "game/ai/production.h"
#include "game/ai/vectoring.h"
#include "game/rules/city_orders.h"
#include "game/rules/production.h"
#include "game/state/city_files.h"
#include "game/state/game_record.h"
#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "game/state/side.h"
#include "game/state/game_rules.h"
#include "game/state/turn_order_record.h"
#include "tests/game/planning_world.h"

namespace {

// The fixture's types of the computer side.
enum FixtureType : int { kScout, kWeakFlyer, kStrongFlyer, kSpecial, kVeryFast, kFive, kFixtureTypes };

// Gives side 1 six types with known values and helpers that write cities, tasks and links straight
// into the records. A test sets up just the state that one planning step reads, runs that step and
// looks at the records, the messages and the trace.
class Expansion : public testenv::PlanningWorld {
protected:
    void SetUp() override {
        PlanningWorld::SetUp();
        struct Row {
            int strength, moves, hits, buildTime, moveKind, opcode, price;
        } rows[kFixtureTypes] = {
            {1, 16, 1, 2, 0, 0, 100},  // a scout: quick and fast
            {2, 20, 1, 1, 4, 0, 200},  // a weak flyer, built in one turn
            {4, 18, 2, 3, 4, 0, 300},  // a strong flyer
            {3, 10, 2, 3, 3, 1, 150},  // the special move kind, with an ability
            {2, 30, 1, 3, 1, 0, 150},  // very fast
            {9, 12, 3, 4, 0, 5, 400},  // ability 5, the strongest
        };
        for (int k = 0; k < kFixtureTypes; ++k) {
            // The types of all sides share one table, each side owning a block of
            // kArmyTypesPerSide entries, so type k of this side lies at kAi * kArmyTypesPerSide +
            // k.
            ArmyTypeRecord& t = g.ArmyType[kAi * kArmyTypesPerSide + k];
            t = ArmyTypeRecord{};
            t.strength = uint8_t(rows[k].strength), t.moves = uint8_t(rows[k].moves);
            t.hits = uint8_t(rows[k].hits), t.buildTime = uint8_t(rows[k].buildTime);
            t.moveKind = uint8_t(rows[k].moveKind), t.price = int16_t(rows[k].price);
            t.ability.opcode = uint8_t(rows[k].opcode);
            t.view = 2;
            // The short name is what ties a city's slot to a type: slots and the purchase tests
            // pass it on, and a type without one is not for sale.
            std::snprintf(t.name, sizeof t.name, "Type%d", k);
            std::snprintf(t.shortName, sizeof t.shortName, "T%d", k);
        }
        g.nArmyType[kAi] = kFixtureTypes;
        g.AiSide[kAi] = AiSideRecord{};
        // After zeroing, 0 would mean the scout as searching type and the first city as quest
        // city, so "none" has to be written explicitly in both fields.
        g.AiSide[kAi].searchArmyType = kAiNoSearchType;
        g.AiSide[kAi].questCity = kAiNoCity;
        g.Side[kAi].gold = 0;
        // Replaces the 1 set by the base fixture. Tests that need the simpler behaviour of
        // controller 0 set it themselves.
        g.Side[kAi].control = 2;
        g.scenarioKind = 0;
    }
    // The city lists these types of the computer side.
    static void slots(int city, std::initializer_list<int> types) {
        CityRecord& c = g.City[city];
        std::memset(c.productionName, 0, sizeof c.productionName);
        int k = 0;
        for (int t : types) rec::setName(c.productionName[k++], g.ArmyType[kAi * kArmyTypesPerSide + t].shortName);
        resolveCityProduction(city, kAi);
        c.productionType = 0;
        c.countdown = 0;
    }
    static int producing(int city) {
        const CityRecord& c = g.City[city];
        // productionType is an index into the city's list, not a type; the type is in the low four
        // bits of the list entry. A countdown of 0 gives -1 whatever the slot says.
        return c.countdown ? c.list[c.productionType] & 15 : -1;
    }
    // Age 10 is old enough for the purchase rules, which refuse a city of age 4 that has a slot,
    // so tests that do not care about age can leave it out.
    static void task(int city, int value, int age = 10) {
        g.AiSide[kAi].cityTask[city] = uint8_t(value);
        g.AiSide[kAi].cityAge[city] = uint8_t(age);
    }
    // Entry k of a city's links: `target`, reached by land at (x, y).
    static void link(int from, int k, int target, int x, int y, int d) {
        // The entry is cleared first, so no other way of reaching the target remains from an
        // earlier link; just the land fields are filled.
        CityLinkEntry& e = computerTurnState().cityLinks[from][k];
        e = CityLinkEntry{};
        e.city = uint8_t(target);
        e.landX = uint8_t(x), e.landY = uint8_t(y), e.landDistance = uint8_t(d);
    }
};

// Each expected value is the strength, plus twice the hits, plus 1 or 2 more. Ability 5 has 9 + 2
// * 3 + 2 = 17, far above the 9 of the strong flyer and the special type; the choices below rest
// on these sums.
TEST_F(Expansion, AbilityWordsValuesAndTheSearchingType) {
    struct Case {
        int type;
        unsigned word;
        int value;
    } cases[] = {
        {kScout, kAbilityQuick | kAbilityFast, 1 + 2 + 1},
        {kWeakFlyer, kAbilityFlyingQuick | kAbilityQuick | kAbilityFast, 2 + 2 + 1},
        {kStrongFlyer, kAbilityFlyingStrong | kAbilityStrong | kAbilityFast, 4 + 4 + 1},
        {kSpecial, kAbilityStrong | kAbilitySpecial | kAbilityAny, 3 + 4 + 2},
        {kVeryFast, kAbilityFast | kAbilityVeryFast, 2 + 2 + 2},
        {kFive, kAbilityStrong | kAbilityFive | kAbilityAny, 9 + 6 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(sideArmyTypeAbilities(c.type), c.word);
        EXPECT_EQ(armyTypeValue(c.type, 0), c.value);
    }
    // Wanted bits pick the best buyable type: quick ones are the scout and
    // the weak flyer, the strong ones end with ability 5.
    EXPECT_EQ(chooseProductionType(kAbilityQuick), kWeakFlyer);
    // Three types are strong, worth 9, 9 and 17, so ability 5 wins. In the next check the two
    // types worth 9 tie, and the lower index is taken.
    EXPECT_EQ(chooseProductionType(kAbilityStrong), kFive);
    EXPECT_EQ(chooseProductionType(kAbilitySpecial | kAbilityFlyingStrong), kStrongFlyer) << "first of equal values";
    g.ArmyType[kAi * kArmyTypesPerSide + kFive].shortName[0] = 0;
    EXPECT_EQ(chooseProductionType(kAbilityFive), -1) << "a type without a name is not for sale";

    // The weak flyer explores best (1000 quick + 300 one turn + 200 flying).
    computerTurnState().cityRaised = 1;
    chooseSearchingArmyType();
    EXPECT_EQ(g.AiSide[kAi].searchArmyType, kWeakFlyer);
    EXPECT_EQ(computerTurnState().cityRaised, 0) << "the turn's raise flag is cleared each turn";
    EXPECT_TRUE(traced("Searching Army defined as 1"));
    // With five turns to build, the weak flyer would lose to the scout. The stored choice hides
    // that until the field is set back to "none" below.
    g.ArmyType[kAi * kArmyTypesPerSide + kWeakFlyer].buildTime = 5;
    chooseSearchingArmyType();
    EXPECT_EQ(g.AiSide[kAi].searchArmyType, kWeakFlyer) << "chosen once, kept";
    g.AiSide[kAi].searchArmyType = kAiNoSearchType;
    chooseSearchingArmyType();
    EXPECT_EQ(g.AiSide[kAi].searchArmyType, kScout) << "a record set up again chooses again";
}

// A result of 0 is permission, any other number the reason for refusing. With a hero the gold has
// only to exceed the price. Without one a reserve must remain: 1099 - 100 = 999 is refused and
// 1100 - 100 = 1000 is allowed, or 1500 when the city has no slot either.
TEST_F(Expansion, PurchasePermissionReasons) {
    const int city = addCity(6, 5, kAi);
    struct Case {
        const char* what;
        bool hero, slot;
        int gold, price, age, kind, turn, skipAge, reason;
    } cases[] = {
        {"the gold must exceed the price", true, true, 100, 100, 10, 0, 5, 0, 1},
        {"no hero: 1,000 must remain", false, true, 1099, 100, 10, 0, 5, 0, 1},
        {"no hero: 1,000 remain", false, true, 1100, 100, 10, 0, 5, 0, 0},
        {"no hero and no slot: 1,500 must remain", false, false, 1599, 100, 10, 0, 5, 0, 2},
        {"no hero and no slot: 1,500 remain", false, false, 1600, 100, 10, 0, 5, 0, 0},
        {"a young city with a slot", true, true, 500, 100, 4, 0, 5, 0, 3},
        {"a young city without a slot", true, false, 500, 100, 4, 0, 5, 0, 0},
        {"the build-up skips the age", true, true, 500, 100, 4, 0, 5, 1, 0},
        {"kind 2's first turns", true, true, 500, 100, 10, 2, 3, 0, 4},
        {"kind 2 later", true, true, 500, 100, 10, 2, 4, 0, 0},
        {"kind 3 with a slot", true, true, 500, 100, 10, 3, 9, 0, 5},
        {"kind 3 without a slot", true, false, 500, 100, 10, 3, 9, 0, 0},
    };
    int hero = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hero is carried from case to case and added or taken out of use only when the next
        // case needs a change, so there is at most one at a time.
        if (c.hero && hero < 0) hero = addHero(kAi, 0, 0, 0);
        if (!c.hero && hero >= 0) {
            g.Army[hero].setInUse(false);
            hero = -1;
        }
        // The slots are written anew for each case, because a city with no slot escapes the age
        // rule and the rule of kind 3.
        if (c.slot) slots(city, {kScout});
        else slots(city, {});
        g.Side[kAi].gold = c.gold;
        task(city, 5, c.age);
        g.scenarioKind = int16_t(c.kind);
        setCurrentTurn(c.turn);
        EXPECT_EQ(mayBuyProduction(c.price, city, c.skipAge), c.reason);
    }
}

// Types are listed in slot order, builds is the type expected in production (-1 for none), and
// buys tells whether it was bought in this step. For the need above the best + 4: the city offers
// at most the special type, worth 9, and ability 5 is worth 17, which exceeds 13, so with 600 gold
// it is bought.
TEST_F(Expansion, WhatEachCityBuilds) {
    struct Case {
        const char* what;
        int task, gold;
        std::vector<int> types;
        bool running;
        int builds;
        bool buys;
    } cases[] = {
        {"a running production is kept", 5, 0, {kScout, kSpecial}, true, kSpecial, false},
        {"NULL, NEW and NEUTRAL cities want quick armies", 3, 0, {kScout, kFive}, false, kScout, false},
        {"no quick type on offer: a strong one", 0, 0, {kVeryFast, kSpecial}, false, kSpecial, false},
        {"ACTIVE cities want strong armies", 5, 0, {kScout, kSpecial, kFive}, false, kFive, false},
        {"SEARCH cities want quick flyers", 2, 0, {kScout, kWeakFlyer, kStrongFlyer}, false, kWeakFlyer, false},
        {"a need above the best + 4 with 500 gold buys its type", 5, 600, {kScout, kSpecial}, false, kFive, true},
        {"less than 500 gold buys nothing", 5, 499, {kScout, kSpecial}, false, kSpecial, false},
        {"a SEARCH city without flyers buys the searching type", 2, 600, {kScout, kFive}, false, kWeakFlyer, true},
        {"nothing wanted (an attack): the last slot", 11, 600, {kScout, kSpecial}, false, kSpecial, false},
        {"a city without a slot buys a quick type with 100 gold", 5, 150, {}, false, kScout, true},
        {"a city without a slot and 99 gold builds nothing", 5, 99, {}, false, -1, false},
    };
    // With a hero alive the 1,000 gold reserve does not apply. Without one, none of the purchases
    // expected here could be paid for.
    addHero(kAi, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting the count again gives the new city index 0 and the name City0 in each case, as
        // the trace check at the end expects.
        g.nCity = 0;
        const int city = addCity(6, 5, kAi);
        CityRecord& rec = g.City[city];
        rec.productionName[0][0] = 0;
        std::memset(rec.productionName, 0, sizeof rec.productionName);
        resolveCityProduction(city, kAi);
        for (int t : c.types) addProductionName(city, kAi, g.ArmyType[kAi * kArmyTypesPerSide + t].shortName, 0);
        rec.countdown = 0;
        if (c.running) {
            int slot = 0;
            while (slot < rec.listLength && (rec.list[slot] & 15) != c.builds) ++slot;
            // The running production is found by its type but stored as a slot. In the first case
            // the special type sits in slot 1, and a countdown of 1 marks it as nearly done.
            rec.productionType = uint8_t(slot);
            rec.countdown = 1;
        }
        task(city, c.task);
        g.Side[kAi].gold = c.gold;
        // The searching type is kept once chosen, so it is cleared and chosen again before
        // prodCity, which may buy it for a SEARCH city. The logs are emptied after that, so they
        // hold the output of prodCity alone.
        g.AiSide[kAi].searchArmyType = kAiNoSearchType;
        chooseSearchingArmyType();
        sent.clear();
        lines.clear();
        prodCity();
        EXPECT_EQ(producing(city), c.builds);
        // Message 368 stands for one purchase; choosing among the slots the city already has sends
        // none.
        EXPECT_EQ(count(368), c.buys ? 1 : 0);
        if (c.buys) {
            EXPECT_EQ(g.Side[kAi].gold, c.gold - cityProductionPrice(kAi, c.builds));
        }
        if (c.running) {
            EXPECT_EQ(rec.countdown, 1);
        } else if (c.builds >= 0) {
            // A production just started has its type's full build time before it, whereas the
            // running one above must still show 1.
            EXPECT_EQ(rec.countdown, g.ArmyType[kAi * kArmyTypesPerSide + c.builds].buildTime);
            EXPECT_TRUE(traced("prodCity 0, 'City0'"));
        }
    }
}

TEST_F(Expansion, FourSlotsFullTheNewTypeGoesOverTheWeakest) {
    addHero(kAi, 0, 0, 0);
    const int city = addCity(6, 5, kAi);
    // The four types are worth 4, 5, 6 and 9. Ability 5, worth 17, has to displace one of them,
    // and the scout with 4 is the one to go.
    slots(city, {kScout, kWeakFlyer, kVeryFast, kSpecial});
    task(city, 5);
    g.Side[kAi].gold = 2000;
    ASSERT_TRUE(buyCityProduction(city, kFive));
    // The refused second purchase sends no message and adds no second entry, which the two counts
    // of 1 below confirm.
    EXPECT_FALSE(buyCityProduction(city, kFive)) << "the city lists the type already";
    std::vector<int> listed;
    for (int k = 0; k < g.City[city].listLength; ++k) listed.push_back(g.City[city].list[k] & 15);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), kFive), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), kScout), 0) << "the scout has the lowest value";
    EXPECT_EQ(count(368), 1);
}

// One home city with two neutral neighbours, linked with the nearer first, at distances 6 and 7.
// The indices are 0, 1 and 2, so the traces name the targets City1 and City2. The link squares (7,
// 5) and (7, 2) lie beside the cities and are the squares the armies are ordered to.
class NeutralPhase : public Expansion {
protected:
    void SetUp() override {
        Expansion::SetUp();
        home = addCity(2, 5, kAi);
        near = addCity(8, 5, kNeutralSide);
        far = addCity(8, 1, kNeutralSide);
        link(home, 0, near, 7, 5, 6);
        link(home, 1, far, 7, 2, 7);
        task(home, 5);
        g.Side[kAi].gold = 0;
        // Cities and armies are written into the records directly, so the ownership map has to be
        // rebuilt after each such change before the planner reads it.
        rebuildMapOwnership();
    }
    void TearDown() override {
        // The probe outlives the fixture. Left in place it would give later tests made-up odds.
        setNeutralOddsProbe(nullptr);
        Expansion::TearDown();
    }
    // Armies of two moves: on their way, not there, at the end of the phase.
    std::vector<int> armies(int n) {
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) ids.push_back(ours(2, 5, 2));
        rebuildMapOwnership();
        return ids;
    }
    // Counts from the orders themselves: armies in use of this side with order 3 and this city as
    // first value. It is a check independent of the planner's own armiesSentTo.
    int headingFor(int city) const {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a)
            n += armyInUse(a) && g.Army[a].owner() == kAi && g.Army[a].aiOrder == 3 && g.Army[a].aiValue1 == city;
        return n;
    }
    int home = -1, near = -1, far = -1;
};

// Five armies split into a group of three for the near city and the remaining two for the far one.
// The return value counts groups, not armies, hence 2. The number in brackets in the trace is the
// total on the way to that city after the sending.
TEST_F(NeutralPhase, ControllerZeroSendsCompleteGroupsWithoutOdds) {
    g.Side[kAi].control = 0;
    armies(5);
    // The counter runs on from earlier tests, so its value is kept beforehand and only the
    // difference matters.
    const uint64_t odds0 = combatOddsRuns();
    EXPECT_EQ(neutralPhase(0), 2);
    EXPECT_EQ(combatOddsRuns(), odds0) << "complete groups need no odds";
    EXPECT_TRUE(traced("Sending 3 army(s) to 1 'City1' (7, 5) [3]"));
    EXPECT_TRUE(traced("Sending 2 army(s) to 2 'City2' (7, 2) [2]"));
    EXPECT_EQ(armiesSentTo(near), 3);
    EXPECT_EQ(armiesSentTo(far), 2);
}

// Each army goes as a group of its own, since odds of 100 are enough for one. The near city takes
// the first three, its total in brackets growing from 1 to 3, and then the other two go to the far
// one: five groups in all.
TEST_F(NeutralPhase, GoodOddsSendArmiesOneByOneAndAtMostThreeACity) {
    g.Side[kAi].control = 2;
    armies(5);
    EXPECT_EQ(neutralPhase(0), 5) << "an empty city is worth odds of 100 to one army";
    EXPECT_TRUE(traced("Test # 1 Combat 100 Hero 0 (-> City1)"));
    EXPECT_TRUE(traced("Sending 1 army(s) to 1 'City1' (7, 5) [3]"));
    EXPECT_FALSE(traced("[4]")) << "a candidate takes a group only while at most 2 are on the way";
    EXPECT_TRUE(traced("Sending 1 army(s) to 2 'City2' (7, 2) [2]"));
    EXPECT_EQ(headingFor(near), 3);
    EXPECT_EQ(headingFor(far), 2);
    // Looks at the coordinates in each order and not just at the city, since an order with the
    // right city but the wrong square would send the army astray.
    for (int a = 1; a < g.nArmy; ++a)
        if (armyInUse(a) && g.Army[a].owner() == kAi) {
            EXPECT_TRUE(g.Army[a].aiValue1 == near ? g.Army[a].aiValue2 == 7 && g.Army[a].aiValue3 == 5
                                                   : g.Army[a].aiValue2 == 7 && g.Army[a].aiValue3 == 2)
                << "order 3 to the link's first step";
        }
}

// The odds a group of 1, 2, 3... armies has, whatever the city.
int gGroupOdds[9] = {};

TEST_F(NeutralPhase, AGroupWithAHeroWaitsForBetterOddsThanOneWithout) {
    // Three armies in the city, the first to join leading the group: it
    // goes at odds above 74 without a hero, above 90 with one; else the
    // next army joins, and three make a complete group.
    struct Case {
        const char* what;
        bool hero;
        int odds1, odds2;  // of the first one, of the first two
        const char* sent;  // the first group sent
    } const cases[] = {
        {"no hero, 75", false, 75, 75, "Sending 1 army(s) to 1 'City1'"},
        {"no hero, 74", false, 74, 80, "Sending 2 army(s) to 1 'City1'"},
        {"a hero, 80, then 91", true, 80, 91, "Sending 2 army(s) to 1 'City1'"},
        {"a hero, 90, then 80", true, 90, 80, "Sending 3 army(s) to 1 'City1'"},
        {"a hero, 91", true, 91, 91, "Sending 1 army(s) to 1 'City1'"},
    };
    // Ignores which armies and which city are asked about and looks only at the size of the group
    // selected so far. The clamp keeps the index inside the nine entries.
    setNeutralOddsProbe([](int, int) { return gGroupOdds[std::clamp<int>(gStackSelection[kAi].count, 0, 8)]; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Armies of the previous case would still be on their way and count towards the three a
        // city takes, so all of them are wiped.
        std::memset(g.Army, 0, sizeof g.Army);
        g.nArmy = 0;
        lines.clear();
        if (c.hero) {
            const int hero = addHero(kAi, 2, 5, 0);
            // Three moves against the two of the others bring the hero to the front, so the first
            // odds asked for are those of the hero alone.
            g.Army[hero].setBaseMoves(3);  // the quickest joins first
            g.Army[hero].setMovesLeft(3);
        }
        // The hero is one of the three, so each case has the same number of armies to draw on.
        armies(c.hero ? 2 : 3);
        gGroupOdds[1] = c.odds1;
        gGroupOdds[2] = c.odds2;
        runNeutralPhase();
        const std::string leads = "Test # 1 Combat " + std::to_string(c.odds1) + " Hero " + (c.hero ? "1" : "0");
        EXPECT_TRUE(traced(leads.c_str())) << "the hero leads";
        // Only the first group matters, because later ones depend on what is left. In the case 90,
        // then 80, neither exceeds 90, so the third army joins and the complete group goes without
        // further waiting.
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.find("Sending") != std::string::npos; });
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(first->find(c.sent), 0u) << *first;
    }
}

TEST_F(NeutralPhase, ACityTakenOnTheWayTakesNoMoreGroups) {
    g.Side[kAi].control = 2;
    // Twelve moves let an army reach its city within the phase, unlike the two moves of the other
    // tests, so the capture happens between one group and the next.
    for (int k = 0; k < 5; ++k) ours(2, 5, 12);
    rebuildMapOwnership();
    // Five armies could make five groups. Each capture changes the owner at once, and the planner
    // must look at the owner again before it picks a target for the next group.
    EXPECT_EQ(neutralPhase(0), 2) << "each city falls to the first army sent";
    EXPECT_EQ(g.City[near].owner, kAi);
    EXPECT_EQ(g.City[far].owner, kAi);
    EXPECT_FALSE(traced("Combat 0")) << "no odds against a city already the side's";
}

TEST_F(NeutralPhase, StrongNeutralsAreNoCandidateAndACityWithoutOneTurnsActive) {
    // Two armies of strength 4 add up to 8 for the near city, which rules it out. The far one
    // would be weak enough with 3, but it changes owner below.
    for (int k = 0; k < 2; ++k) {
        const int n = addArmy(kNeutralSide, 8, 5);
        g.Army[n].setStrength(4);
    }
    const int weak = addArmy(kNeutralSide, 8, 1);
    g.Army[weak].setStrength(3);
    g.City[far].owner = 0;  // another side's city is never a candidate
    // Task 3 is a NEUTRAL city. With no candidate left, the phase must turn it to 5, ACTIVE, and
    // leave both armies without an order to either city.
    task(home, 3);
    armies(2);
    EXPECT_EQ(runNeutralPhase(), 1) << "nothing sent: one run";
    EXPECT_EQ(neutralStrengthOf(near), 8);
    EXPECT_TRUE(ArmyRecord::AiAssigned::get(g.Army[weak].marks)) << "a neutral army gets its home city once";
    // The neutral army is tied to the city it stands in, and the mark tells a later phase that
    // this has been done.
    EXPECT_EQ(g.Army[weak].aiCity, far);
    EXPECT_EQ(g.AiSide[kAi].cityTask[home], 5);
    EXPECT_EQ(headingFor(near) + headingFor(far), 0);
}

TEST_F(NeutralPhase, ANewCityIsCleanedAndMadeNeutralAndArmiesOnTheWayCount) {
    const int elsewhere = addCity(12, 8, kAi);
    // Task 1 is a NEW city, the one to be cleaned up. The second city, already ACTIVE, is there to
    // show that the phase leaves the tasks of others alone.
    task(home, 1);
    task(elsewhere, 5);
    g.Side[kAi].control = 0;
    const std::vector<int> ids = armies(4);
    const int onTheWay = ours(4, 5);
    // This army is already outside the city with an order of its own, so the near city starts at
    // one on the way and has room for only two more, although four wait at home.
    order(onTheWay, 3, near, 7, 5);
    g.Army[onTheWay].aiCity = int8_t(home);
    const int runs = runNeutralPhase();
    EXPECT_GE(runs, 2);
    EXPECT_LE(runs, 10);
    EXPECT_TRUE(traced("cleanUpCity 0, 'City0'"));
    EXPECT_NE(g.AiSide[kAi].cityTask[home], 1);
    EXPECT_EQ(g.AiSide[kAi].cityTask[elsewhere], 5);
    // The army already heading for the near city counts: with the group of
    // the garrison's leavings it reaches 3 at most, the rest go far.
    EXPECT_FALSE(traced("to 1 'City1' (7, 5) [4]"));
    EXPECT_TRUE(traced("Sending"));
    (void)ids;
}

class BuildUp : public Expansion {
protected:
    void SetUp() override {
        Expansion::SetUp();
        gGameRules.BuildLevel2 = 400;  // a computer side pays half: 200
        gGameRules.BuildLevel3 = 600;  // 300, so 1 -> 3 costs 500
    }
};

TEST_F(BuildUp, TheCityMostWorthItIsRaisedOnceATurn) {
    const int a = addCity(2, 2, kAi, 1);
    const int b = addCity(8, 2, kAi, 2);
    const int young = addCity(2, 8, kAi, 1);
    // Each city gets an army of its own before the map is rebuilt, so the three differ only in
    // level, task and age.
    for (int c : {a, b, young}) ours(g.City[c].x, g.City[c].y);
    task(a, 5, 6);
    task(b, 11, 12);  // an attack and old: +5 +2 +2
    task(young, 5, 5);
    rebuildMapOwnership();

    // 200 is the cheapest raise, from level 1 to 2, so 199 gold must leave all cities as they are.
    g.Side[kAi].gold = 199;
    buildUpCities();
    EXPECT_EQ(count(456), 0) << "under 200 gold";

    g.Side[kAi].gold = 1000;
    buildUpCities();
    ASSERT_EQ(count(456), 1);
    EXPECT_EQ(g.City[b].status, 3) << "level 2 goes to 3";
    EXPECT_EQ(g.Side[kAi].gold, 1000 - 300);
    // There are 700 gold left, enough for another raise, so it is the turn's flag that stops this
    // one.
    buildUpCities();
    EXPECT_EQ(count(456), 1) << "one raise a turn";
    EXPECT_EQ(buyQuestInCity(a, 2, 0), 0) << "the quest purchase shares the turn's raise";
    EXPECT_TRUE(traced("Improve City City1 from level 2 to level 3"));

    // Choosing the searching type clears the raise flag, which is how these tests begin a new turn
    // without running one.
    chooseSearchingArmyType();  // a new turn
    // Going from level 1 to 3 costs 200 + 300 = 500, and the price must lie below the gold, so 501
    // is the least that allows it. City b is at level 3 already and no longer competes.
    g.Side[kAi].gold = 501;
    buildUpCities();
    EXPECT_EQ(g.City[a].status, 3) << "level 1 straight to 3 when its price is below the gold";
    EXPECT_EQ(g.City[young].status, 1) << "age 5 is too young";

    chooseSearchingArmyType();
    g.Side[kAi].gold = 1000;
    // Puts city a back to level 1, so that the same choice is made again with less gold.
    g.City[a].status = 1;
    task(a, 5, 6);
    g.Side[kAi].gold = 450;
    buildUpCities();
    EXPECT_EQ(g.City[a].status, 2) << "500 is not below 450: only level 2";
}

// Two cities alike but for their index: the 1d4 decides, and where the
// values tie the one of the higher index, looked at first, is raised.
TEST_F(BuildUp, EqualValuesRaiseTheCityOfTheHigherIndex) {
    const int low = addCity(2, 2, kAi, 2);
    const int high = addCity(8, 2, kAi, 2);
    for (int c : {low, high}) {
        ours(g.City[c].x, g.City[c].y);
        task(c, 5, 6);
    }
    rebuildMapOwnership();
    // The value a city was given, read back from its trace line.
    auto valueOf = [this](int city) {
        // The name is matched at the end of the line, so a longer line about the same city that
        // ends otherwise is not mistaken for the value line. The number begins six characters
        // after the start of "Value ". Without such a line the result is -1, which the assertions
        // below reject.
        const std::string tail = "City " + std::string(g.City[city].name);
        for (const std::string& l : lines) {
            const size_t v = l.find("Value ");
            if (v != std::string::npos && l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
                return std::atoi(l.c_str() + v + 6);
        }
        return -1;
    };
    int ties = 0, wins = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // The round before raised one of the two, so both go back to level 2 and the gold is
        // refilled; only the die then differs between rounds.
        g.City[low].status = g.City[high].status = 2;
        g.Side[kAi].gold = 1000;
        chooseSearchingArmyType();  // a new turn
        // A fixed seed makes each round repeatable. It is set right before the call, so the rolls
        // do not depend on earlier rounds.
        setLocalSeed(uint16_t(seed));
        lines.clear();
        buildUpCities();
        const int vLow = valueOf(low), vHigh = valueOf(high);
        ASSERT_GT(vLow, 0);
        ASSERT_GT(vHigh, 0);
        const int raised = g.City[high].status == 3 ? high : low;
        // Both start at 2, so a sum of 5 means that exactly one went to 3; 4 would be none and 6
        // both.
        EXPECT_EQ(g.City[low].status + g.City[high].status, 5) << "one raise";
        if (vLow == vHigh) {
            ++ties;
            EXPECT_EQ(raised, high);
        } else {
            ++wins;
            EXPECT_EQ(raised, vHigh > vLow ? high : low);
        }
    }
    // Without these two counts the test would pass even if one of the branches above had not been
    // reached by any seed.
    EXPECT_GT(ties, 0) << "the seeds give a tie";
    EXPECT_GT(wins, 0) << "and a plain win";
}

TEST_F(BuildUp, AQuestPurchaseAsksThePermission) {
    // With a hero no reserve has to remain, so 300 gold is enough for the 200 of level 2.
    addHero(kAi, 0, 0, 0);
    const int a = addCity(2, 2, kAi, 1);
    task(a, 5, 2);
    g.Side[kAi].gold = 300;
    // A level already reached counts as success and costs nothing. It does not use up the turn's
    // raise either, as the purchase two lines on still goes through.
    EXPECT_EQ(buyQuestInCity(a, 1, 0), 1) << "the level is there already";
    EXPECT_EQ(buyQuestInCity(a, 3, 0), 0) << "500 is more than the gold";
    EXPECT_EQ(buyQuestInCity(a, 2, 0), 1);
    EXPECT_EQ(g.City[a].status, 2);
    EXPECT_TRUE(traced("**** level 2 cost 200 gold 300 spendOk 1 [Error 0]"));
    g.Side[kAi].gold = 2000;
    EXPECT_EQ(buyQuestInCity(a, 3, 0), 0) << "the turn's raise is spent";
    // The last argument forces the purchase past the spent raise. It does not make up for a
    // missing city: -1 and 255 are refused even when forced.
    EXPECT_EQ(buyQuestInCity(a, 3, 1), 1) << "forced";
    EXPECT_EQ(buyQuestInCity(-1, 2, 1), 0);
    EXPECT_EQ(buyQuestInCity(255, 2, 1), 0);
}

class Vectoring : public Expansion {
protected:
    void SetUp() override {
        Expansion::SetUp();
        // The far city lies at x = 60, so the map has to be wider than usual, and it must be made
        // before the cities are placed on it.
        makeMap(80, 12);
        setVectoringOn(gExtraOptions, true);
        target = addCity(2, 5, kAi);
        nearCity = addCity(10, 5, kAi);   // 8 squares: two turns
        farCity = addCity(60, 5, kAi);    // 58 squares: three turns
        // Task 11 is an attack and makes this the city to feed. The other two have tasks that let
        // them give armies away.
        task(target, 11);
        task(nearCity, 5);
        task(farCity, 6);
    }
    // Besides standing in the city the army is given it as its home through aiCity, which is set
    // by hand because no planning phase has run.
    int at(int city, int type = kScout) {
        const int a = addArmy(kAi, g.City[city].x, g.City[city].y, type);
        g.Army[a].aiCity = int8_t(city);
        return a;
    }
    // An army under way by vectoring is off the map, with a negative x, and carries its
    // destination in transitCity. Armies walking to the city are not counted.
    int vectoredTo(int city) const {
        int n = 0;
        for (int a = 1; a < g.nArmy; ++a) n += armyInUse(a) && g.Army[a].x < 0 && g.Army[a].transitCity == city;
        return n;
    }
    int target = -1, nearCity = -1, farCity = -1;
};

TEST_F(Vectoring, NothingWithoutACityToFeed) {
    // An ACTIVE city asks for nothing, so no city is left to feed. The same three armies then all
    // leave once the city is NEUTRAL.
    task(target, 5);
    for (int k = 0; k < 3; ++k) at(nearCity);
    vectorProduction();
    EXPECT_EQ(vectoredTo(target), 0);
    task(target, 3);  // NEUTRAL: fed when there is no attack
    vectorProduction();
    EXPECT_EQ(vectoredTo(target), 3);
}

// Controller 0 stops at two of the four near armies. The next call, with controller 2, takes the
// two left behind and then the far one, so the total is 2 + 2 + 1 = 5.
TEST_F(Vectoring, ControllerZeroSendsTwoAndTheFirstCallOnlyNearArmies) {
    for (int k = 0; k < 4; ++k) at(nearCity);
    const int strong = at(farCity, kFive);
    g.Side[kAi].control = 0;
    vectorProduction();
    EXPECT_EQ(vectoredTo(target), 2);
    EXPECT_GT(g.Army[strong].x, 0) << "three turns away: not in the first call";
    g.Side[kAi].control = 2;
    vectorProduction();
    EXPECT_EQ(vectoredTo(target), 2 + 2 + 1) << "the second half takes the far army too";
    EXPECT_LT(g.Army[strong].x, 0);
}

TEST_F(Vectoring, OneHeroACallAndNoneWhenOneIsOnTheWay) {
    const int h1 = addHero(kAi, 10, 5, 0);
    const int h2 = addHero(kAi, 10, 5, 1);
    g.Army[h1].aiCity = g.Army[h2].aiCity = int8_t(nearCity);
    for (int k = 0; k < 3; ++k) at(nearCity);
    // Of the five armies in the city, four are asked for and four go: the three plain ones and one
    // hero. Were both heroes allowed, one plain army would stay instead.
    EXPECT_EQ(vectorArmies(4, target, 0), 4);
    // Compares the two conditions for inequality, so it holds for either hero but fails if both or
    // neither have left.
    EXPECT_NE(g.Army[h1].x < 0, g.Army[h2].x < 0) << "one hero";
    EXPECT_TRUE(sideHeroHeadingFor(target));
    EXPECT_EQ(vectorArmies(4, target, 1), 0) << "a hero is on its way: the other stays";
}

// A side's turn start waits for its production (RequestSideProduction's
// answer) on the machine whose turn it is; the answer ends the wait there,
// also for the host playing a computer side in a network game, which fills
// no report (the wait otherwise ran to its bound of pumps each such turn).
TEST_F(Expansion, TheProductionEndsTheWaitOfTheMachineWhoseTurnItIs) {
    struct Case {
        const char* what;
        bool network;
        int control;
        bool current;
        bool ends;
    } cases[] = {
        {"a computer side on one machine", false, 2, true, true},
        {"a computer side in a network game", true, 2, true, true},
        {"this machine's human side in a network game", true, kControlHuman, true, true},
        {"a side whose turn it is not", true, 2, false, false},
    };
    for (const Case& c : cases) {
        gNetworkGame = c.network ? 1 : 0;
        g.Side[kAi].control = int16_t(c.control);
        g.Side[kAi].netPlayer = 0;
        // For the last case the turn goes to the next side, wrapping around at kSides, so the
        // production is for a side that is not current.
        g.currentSide = int16_t(c.current ? kAi : (kAi + 1) % kSides);
        // The wait is started anew for each case and cleared at the end of it, because the last
        // case leaves it pending on purpose.
        setProductionWait();
        msgSideProduction(kAi);
        EXPECT_EQ(!productionWaitPending(), c.ends) << c.what;
        clearProductionWait(false);
    }
    gNetworkGame = 0;
}

TEST_F(Vectoring, TheNearerOfTwoEqualArmiesGoesAndArrives) {
    // Same type and same strength, so only the distance tells them apart: 8 squares against 58.
    const int nearArmy = at(nearCity), farArmy = at(farCity);
    setLocalSeed(5);
    EXPECT_EQ(vectorArmies(1, target, 1), 1);
    EXPECT_LT(g.Army[nearArmy].x, 0);
    EXPECT_GT(g.Army[farArmy].x, 0);
    // No city, the byte value 255 and an index one past the last city are all refused. The far
    // army must still stand on the map afterwards.
    EXPECT_EQ(vectorArmies(1, -1, 1), 0);
    EXPECT_EQ(vectorArmies(1, 255, 1), 0);
    EXPECT_EQ(vectorArmies(1, g.nCity, 1), 0);
    EXPECT_GT(g.Army[farArmy].x, 0) << "no city: nothing";
    // Each call is one turn of production. The trip takes two, and the limit of three keeps the
    // loop from hanging if the army does not arrive; it ends as soon as x is no longer negative.
    for (int k = 0; k < 3 && g.Army[nearArmy].x < 0; ++k) msgSideProduction(kAi);
    const ArmyRecord& r = g.Army[nearArmy];
    // The army may be set down on a square near the city and not in it, so up to two squares from
    // (2, 5) are accepted in each direction. An army still under way could have a negative x
    // within that range, for example -1 only at a distance of 3, which fails.
    EXPECT_LE(std::abs(r.x - 2), 2);
    EXPECT_LE(std::abs(r.y - 5), 2) << "it arrives at the city by the production rules";
}

}  // namespace
