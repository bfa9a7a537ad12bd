/*
 * Checks the money and mana rules of the game on a small world built afresh for each test. Most
 * tests write side, city, army, item or spell records straight into the global game record, call
 * one rule, and read the result back from that record or from the global tally. The tally is
 * filled by separate passes for power, upkeep, income and mana, so a test has to run the pass
 * before reading its figure. Many tests loop over a table of cases in one world, and therefore
 * reset whatever the previous case changed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/rules/spells.h"
#include "game/rules/treasury_messages.h"
#include "game/state/effects.h"
#include "game/state/treasury.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;
using Treasury = World;

// Gold is kept between 0 and 32000. The two extreme amounts also show that the sum does not wrap:
// 500 + INT32_MAX must end at 32000 and 500 + INT32_MIN at 0. A side out of play ends with 0, not
// with its old 700 or the 750 of the sum.
TEST_F(Treasury, GoldStaysWithinItsBounds) {
    struct Case {
        int32_t start, amount, want;
        bool inPlay;
    } cases[] = {{31950, 100, 32000, true}, {300, -500, 0, true},       {100, 250, 350, true},
                 {500, INT32_MAX, 32000, true}, {500, INT32_MIN, 0, true}, {700, 50, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
        g.Side[2].playing = c.inPlay;
        g.Side[2].gold = c.start;
        msgAddGold(2, c.amount);
        EXPECT_EQ(g.Side[2].gold, c.want);
    }
}

TEST_F(Treasury, GoldAndManaForASideOutsideTheTableAreDropped) {
    // The whole game record is copied and compared byte by byte, so a stray write anywhere in it
    // fails the test, not only one to a side's gold or mana.
    GameRecord before = g;
    for (int side : {-1, 9, 300}) {
        msgAddGold(side, 100);
        msgAddMana(side, 100, true);
    }
    EXPECT_EQ(std::memcmp(&before, &g, sizeof g), 0);
}

// Without raise, mana stops at the maximum: 10 + 15 is cut to 20. With raise, the maximum and the
// base grow by the same amount, 20 to 35 and 3 to 18, so all 25 fit. Values that would pass the
// 16-bit limit stop at 32767, as 30000 + 10000 does for both mana and maximum, while the base of 0
// reaches 10000.
TEST_F(Treasury, ManaStaysWithinItsMaximum) {
    struct Case {
        int16_t mana, max, base;
        int32_t amount;
        bool raise;
        int16_t wantMana, wantMax, wantBase;
    } cases[] = {{10, 20, 3, 15, false, 20, 20, 3},  {10, 20, 3, 15, true, 25, 35, 18},
                 {10, 20, 3, -30, false, 0, 20, 3},  {30000, 30000, 0, 10000, true, 32767, 32767, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mana << " + " << c.amount);
        SideRecord& s = g.Side[4];
        s.mana = c.mana, s.manaMax = c.max, s.manaBase = c.base;
        msgAddMana(4, c.amount, c.raise);
        EXPECT_EQ(s.mana, c.wantMana);
        EXPECT_EQ(s.manaMax, c.wantMax);
        EXPECT_EQ(s.manaBase, c.wantBase);
    }
}

TEST_F(Treasury, GoldIsFormattedWithTheScenariosWords) {
    EXPECT_STREQ(formatGold(125), "125");
    std::strcpy(g.goldPrefix, "$");
    std::strcpy(g.goldSuffix, " gp");
    // The prefix goes before the minus sign, not between it and the digits.
    EXPECT_STREQ(formatGold(-40), "$-40 gp");
}

TEST_F(Treasury, TheStandingValue) {
    struct Case {
        int32_t gold;
        int cities, heroes;
        int16_t want;
    } cases[] = {{1500, 0, 0, 6}, {800, 1, 0, 7}, {599, 0, 1, 6}, {32000, 90, 0, 100}, {0, 0, 0, 0}, {1000, 2, 1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        // Heroes are armies too, so those of the previous case must go or they would add to this
        // one's value.
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        g.Side[1].gold = c.gold;
        for (int h = 0; h < c.heroes; ++h) addHero(1, 1, 1, h);
        // The city count is written straight into the tally that the power pass reads, so no
        // cities have to be placed, not even for the case of ninety.
        gTally.cities[1] = int16_t(c.cities);
        computeSidePower();
        EXPECT_EQ(gTally.power[1], c.want);
    }
    // Its 5000 gold counts for nothing once the side is out of play.
    g.Side[3].playing = 0;
    g.Side[3].gold = 5000;
    computeSidePower();
    EXPECT_EQ(gTally.power[3], 0);
}

// A third is paid only on a square whose garrison bit is set: 3 becomes 1 and 9 becomes 3, but an
// upkeep of 1 stays 1 and does not fall to 0. A special army pays its full 9 even there, an army
// on the unmarked square (2, 3) pays in full, and flag 3 doubles the 2 to 4.
TEST_F(Treasury, UpkeepIsAThirdInAGarrisonedCity) {
    addCity(2, 2, 0);
    cell(2, 2).data = uint16_t(1 << 8);   // byte 9 bit 0
    cell(3, 2).data = uint16_t(2 << 8);   // bit 1
    struct Case {
        int x, y, upkeep;
        bool special, typeFifteen;
        int want;
    } cases[] = {{2, 2, 3, false, false, 1}, {3, 2, 9, false, false, 3}, {2, 2, 9, true, false, 9},
                 {2, 3, 9, false, false, 9}, {6, 6, 2, false, true, 4},  {2, 2, 1, false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " upkeep " << c.upkeep);
        int a = addArmy(0, c.x, c.y);
        g.Army[a].setUpkeep(c.upkeep);
        if (c.special) g.Army[a].special = 1;
        g.Army[a].setFlag(3, c.typeFifteen);
        EXPECT_EQ(armyUpkeep(a), c.want);
        deleteArmy(a, false);
    }
}

TEST_F(Treasury, UpkeepCountsArmiesOnTheMapOfSidesInTheGame) {
    g.Army[addArmy(0, 1, 1)].setUpkeep(3);
    // Off the map, so its 5 is left out and side 0 pays 3, not 8.
    g.Army[addArmy(0, -2, -2)].setUpkeep(5);  // travelling
    g.Army[addArmy(8, 1, 2)].setUpkeep(4);    // neutral
    g.Army[addArmy(5, 1, 3)].setUpkeep(2);
    computeSideUpkeep();
    EXPECT_EQ(gTally.upkeep[0], 3);
    EXPECT_EQ(gTally.upkeep[5], 2);
}

TEST_F(Treasury, IncomeFromCitiesItemsSitesHeroesAndFlags) {
    // One area for the whole map, so that no site is cut off from a city by lying in another area.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) cell(x, y).setArea(1);
    int c0 = addCity(1, 1, 0), c1 = addCity(6, 1, 0), c2 = addCity(12, 8, 1);
    addCity(12, 1, 8);  // neutral
    g.City[c0].income = 20;
    g.City[c1].income = 15;
    g.City[c2].income = 30;
    // The neutral city is the fourth added, hence index 3; its 99 must turn up in no side's
    // income.
    g.City[3].income = 99;

    int hero = addHero(0, 4, 4, 2);
    int flat = addItem("purse"), perCity = addItem("crown");
    // Effect 10 is a flat sum and effect 11 is paid per city of the side: the purse gives 7 and
    // the crown 3 for each of two cities, 13 together. The hero's own effects follow the same
    // rule, 2 x 2 + 4 = 8.
    g.Item[flat].effect[0] = EffectRecord{10, 7, 0, {}};
    g.Item[perCity].effect[1] = EffectRecord{11, 3, 0, {}};
    giveItem(flat, 2);
    giveItem(perCity, 2);
    g.Hero[2].effect[4] = EffectRecord{11, 2, 0, {}};
    g.Hero[2].effect[5] = EffectRecord{10, 4, 0, {}};
    (void)hero;

    g.siteType[1].effect = EffectRecord{10, 12, 0, {}};
    g.siteType[2].effect = EffectRecord{11, 6, 0, {}};
    g.siteType[3].effect = EffectRecord{19, 50, 0, {}};
    g.nSite = 4;
    g.Site[0] = SiteRecord{};
    g.Site[0].x = 11, g.Site[0].y = 9, g.Site[0].kind = 1;  // by city 2
    g.Site[1] = SiteRecord{};
    g.Site[1].x = 2, g.Site[1].y = 3, g.Site[1].kind = 2;   // by city 0
    g.Site[2] = SiteRecord{};
    g.Site[2].x = 7, g.Site[2].y = 3, g.Site[2].kind = 3;   // nearest city 1: 2
    // A copy of site 1 that differs only in being spent; if it counted, side 0 would have 6 more.
    g.Site[3] = g.Site[1];
    g.Site[3].state = 1;                                      // spent

    // This flag is worth 5 a city and the other one 15 a city, so side 1 gets 5 for its one city
    // and side 0 gets 30 for its two.
    g.Side[1].flags = 0x10000;
    g.Side[0].flags = 0x20000;
    computeSideIncome();
    EXPECT_EQ(gTally.cities[0], 2);
    EXPECT_EQ(gTally.cities[1], 1);
    // cities 35, items 7 + 3 x 2, site 6 and 2, hero 2 x 2 + 4, flag 15 x 2
    EXPECT_EQ(gTally.income[0], 35 + 13 + 8 + 8 + 30);
    // city 30, site 12, flag 5 x 1
    EXPECT_EQ(gTally.income[1], 30 + 12 + 5);
}

TEST_F(Treasury, ManaIncomeAndADrainBetweenTwoSides) {
    int c0 = addCity(1, 1, 0), c1 = addCity(6, 1, 1), c2 = addCity(10, 1, 1);
    // A city pays its mana when its value lies close to the side's own: 3 against 2 pays 5 here, 5
    // against 4 pays 4 below, and 7 against 4 pays nothing. With the bases 1 and 2, each side has
    // 6 before the drain.
    g.City[c0].incomeValue = 3, g.City[c0].extra169 = 5;
    g.City[c1].incomeValue = 5, g.City[c1].extra169 = 4;  // kind 5 against value 4
    g.City[c2].incomeValue = 7, g.City[c2].extra169 = 9;  // too far from 4
    g.Side[0].manaValue = 2;
    g.Side[1].manaValue = 4;
    g.Side[0].manaBase = 1;
    g.Side[1].manaBase = 2;
    int drainer = addHero(0, 3, 3, 0);
    g.ActiveSpell[2].inUse = 1;
    g.ActiveSpell[2].caster = int16_t(drainer);
    g.ActiveSpell[2].upkeep = 2;
    // Both spells of the same hero drain, one by 4 and one by 3. The larger counts and they are
    // not added up, so 4 moves from side 1 to side 0, leaving 2 and 10.
    g.ActiveSpell[2].effect[1] = EffectRecord{56, 4, 0, {}};
    g.ActiveSpell[5].inUse = 1;
    g.ActiveSpell[5].caster = int16_t(drainer);
    g.ActiveSpell[5].upkeep = 3;
    g.ActiveSpell[5].effect[0] = EffectRecord{56, 3, 0, {}};
    g.ActiveSpell[7].inUse = 1;
    g.ActiveSpell[7].caster = 600;  // its caster is gone
    g.ActiveSpell[7].upkeep = 8;
    computeSideMana();
    EXPECT_EQ(gTally.drainValue[0], 4);
    EXPECT_EQ(gTally.manaIncome[1], 6 - 4);
    EXPECT_EQ(gTally.manaIncome[0], 6 + 4);
    EXPECT_TRUE(gTally.drained[1]);
    EXPECT_FALSE(gTally.drained[0]);
    // Both live spells are paid for, 2 + 3, even though only one sets the drain. The spell whose
    // caster is gone is freed by the same pass and its 8 is not charged.
    EXPECT_EQ(gTally.spellUpkeep[0], 5);
    EXPECT_EQ(g.ActiveSpell[7].inUse, 0);
}

// Side 3 has three spells of upkeep 2, freed one at a time until the amount is covered: 5 needs
// all three (2, 4, 6), 4 needs two, 1 needs one and 0 none. Slot 1 belongs to side 4 and must
// survive each time.
TEST_F(Treasury, CancellingSpellsStopsWhenTheUpkeepIsCovered) {
    int h = addHero(3, 1, 1, 0), other = addHero(4, 2, 2, 1);
    auto slot = [](int i, int caster, int upkeep) {
        g.ActiveSpell[i].inUse = 1;
        g.ActiveSpell[i].caster = int16_t(caster);
        g.ActiveSpell[i].upkeep = int16_t(upkeep);
    };
    struct Case {
        int amount;
        int freed;
    } cases[] = {{5, 3}, {4, 2}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The slots are filled again for each case because the one before has freed some of them.
        slot(0, h, 2);
        slot(1, other, 2);
        slot(2, h, 2);
        slot(3, h, 2);
        // The caster marks are rebuilt from the filled slots, since the first case leaves the hero
        // without a mark.
        markSpellCasters();
        msgCancelSpellsForUpkeep(3, c.amount);
        int freed = 0;
        for (int i : {0, 2, 3}) freed += g.ActiveSpell[i].inUse == 0;
        EXPECT_EQ(freed, c.freed);
        EXPECT_EQ(g.ActiveSpell[1].inUse, 1);
        // The hero stays a caster as long as one of the three spells is left.
        EXPECT_EQ(g.Army[h].caster(), c.freed < 3);
    }
}

// Effect 18 reaches the whole stack: the soldier gets the best held by heroes of its own side on
// its square, 5 and not the far hero's 9 or the foe's 8. Effects 45 and 57 work only for the hero
// holding the item. The best 45 is raised to at least 2 and the best 57 to at least 1, but an
// effect that is absent stays 0.
TEST_F(Treasury, EffectLookups) {
    int hero = addHero(2, 5, 5, 0);
    int friendHero = addHero(2, 5, 5, 1);
    int farHero = addHero(2, 9, 9, 2);
    int foeHero = addHero(3, 5, 5, 3);
    int soldier = addArmy(2, 5, 5);
    auto item = [&](const char* name, int holder, EffectRecord e0, EffectRecord e1 = {}) {
        int i = addItem(name);
        g.Item[i].effect[0] = e0;
        g.Item[i].effect[1] = e1;
        // The holder is the hero's number, the last argument of addHero, and not the army index
        // that addHero returns.
        giveItem(i, holder);
    };
    item("a", 0, {18, 2, 0, {}}, {45, 1, 0, {}});
    item("b", 1, {18, 5, 0, {}});
    item("c", 2, {18, 9, 0, {}});
    item("d", 3, {18, 8, 0, {}});
    item("e", 0, {57, 0, 0, {}}, {45, 1, 0, {}});
    item("f", 1, {45, 6, 0, {}});
    // The same effect stands in slots 2 and 6 with different operands, so the 7 found below shows
    // that the first slot wins, not the larger value.
    g.Hero[0].effect[2] = EffectRecord{30, 7, 0, {}};
    g.Hero[0].effect[6] = EffectRecord{30, 9, 0, {}};

    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"stack-wide item, same square", bestItemEffect(soldier, 5, 5, 18), 5},
        {"stack-wide item, the army itself", bestItemEffect(farHero, 0, 0, 18), 9},
        {"own items, raised to 2", bestItemEffect(hero, 5, 5, 45), 2},
        {"own items, 57 raised to 1", bestItemEffect(hero, 5, 5, 57), 1},
        {"own items, absent", bestItemEffect(hero, 5, 5, 46), 0},
        {"own items of a soldier", bestItemEffect(soldier, 5, 5, 45), 0},
        {"sum of own items", sumItemEffect(hero, 45), 2},
        {"sum for a soldier", sumItemEffect(soldier, 45), 0},
        {"foe's stack items", bestItemEffect(foeHero, 5, 5, 18), 8},
        {"own item above the floor", bestItemEffect(friendHero, 5, 5, 45), 6},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EffectRecord e{};
    EXPECT_TRUE(findHeroEffect(hero, 30, &e));
    EXPECT_EQ(e.operand1, 7);
    EXPECT_FALSE(findHeroEffect(hero, 31, &e));
    EXPECT_FALSE(findHeroEffect(soldier, 30, &e));
    EXPECT_FALSE(findHeroEffect(0, 30, &e));
}

// Effect 24 reaches the stack on the caster's square, so the soldier gets 4 from its own side's
// hero and not 9 from the foe's. Effect 33 stays with its caster: the hero has 3 although a friend
// beside it has 8.
TEST_F(Treasury, SpellEffectLookups) {
    int hero = addHero(2, 5, 5, 0);
    int friendHero = addHero(2, 5, 5, 1);
    int soldier = addArmy(2, 5, 5);
    int foe = addHero(3, 5, 5, 2);
    auto slot = [](int i, int caster, EffectRecord e) {
        g.ActiveSpell[i].inUse = 1;
        g.ActiveSpell[i].caster = int16_t(caster);
        g.ActiveSpell[i].effect[3] = e;
    };
    slot(0, friendHero, {24, 4, 0, {}});
    slot(1, foe, {24, 9, 0, {}});
    slot(2, hero, {33, 3, 0, {}});
    slot(3, friendHero, {33, 8, 0, {}});
    EXPECT_EQ(bestActiveEffect(soldier, 5, 5, 24), 4);
    EXPECT_EQ(bestActiveEffect(soldier, 1, 1, 24), 0);
    EXPECT_EQ(bestActiveEffect(hero, 5, 5, 33), 3);
    EXPECT_EQ(bestArmySpellEffect(hero, 33), 3);
    EXPECT_TRUE(hasArmySpellEffect(friendHero, 24));
    EXPECT_FALSE(hasArmySpellEffect(hero, 24));
    EXPECT_EQ(bestArmySpellEffect(soldier, 24), 0);
    // Frees both of this hero's slots and takes its caster mark away, while the foe's slot and the
    // other hero's mark stay.
    freeArmySpellSlots(friendHero);
    EXPECT_EQ(g.ActiveSpell[0].inUse + g.ActiveSpell[3].inUse, 0);
    EXPECT_EQ(g.ActiveSpell[1].inUse, 1);
    EXPECT_FALSE(g.Army[friendHero].caster());
    EXPECT_TRUE(g.Army[hero].caster());
}

TEST_F(Treasury, CastingCostsTheHerosSideItsMana) {
    int hero = addHero(5, 1, 1, 0);
    int soldier = addArmy(5, 1, 1);
    g.Side[5].mana = 20;
    g.Side[5].manaMax = 30;
    SpellRecord spell{};
    spell.manaCost = 8;
    // A soldier is no hero, so its cast must cost the side nothing; the same spell cast by the
    // hero then takes 8 of the 20.
    msgCastSpell(soldier, spell);
    EXPECT_EQ(g.Side[5].mana, 20);
    msgCastSpell(hero, spell);
    EXPECT_EQ(g.Side[5].mana, 12);
}

// A capital still held becomes the home city, and if it is lost a home still held stays. In "home
// lost" the home and the capital are the same lost city and the far one has gone as well, so the
// near one is all that is left to choose.
TEST_F(Treasury, TheHomeCityFollowsTheCapital) {
    int far = addCity(12, 8, 1), capital = addCity(1, 1, 1), near = addCity(4, 1, 1);
    SideRecord& s = g.Side[1];
    struct Case {
        const char* what;
        int home, capital, capitalOwner, homeOwner;
        int want;
    } cases[] = {
        {"capital held", far, capital, 1, 1, capital},
        {"capital lost, home held", far, capital, 2, 1, far},
        {"home lost", capital, capital, 2, 2, near},
        {"no home", -1, -1, 1, 1, capital},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Owners are set anew for each case, because the earlier ones have handed the capital or
        // the far city to side 2.
        g.City[capital].owner = uint8_t(c.capitalOwner);
        g.City[far].owner = uint8_t(c.homeOwner);
        s.homeCity = int16_t(c.home);
        s.capital = int16_t(c.capital);
        updateHomeCity(1);
        EXPECT_EQ(s.homeCity, c.want);
    }
    // With every city in other hands there is nothing to choose, and the old value 7 is kept
    // instead of being cleared.
    for (int i = 0; i < 3; ++i) g.City[i].owner = 4;
    s.homeCity = 7;
    updateHomeCity(1);
    EXPECT_EQ(s.homeCity, 7);
    // A city that does not exist and a side outside the table are both ignored, so the home city
    // is still 7.
    msgFocusCity(1, 80);
    msgFocusCity(12, 0);
    EXPECT_EQ(s.homeCity, 7);
}

}  // namespace
