// Heroes offering themselves at a side's turn start: the offers a seeded
// local generator gives under the rules, the ally tables, who the new hero
// is (HEROID files, the class dice, the hero set's names), and that every
// offer made passes the host's checks and hires alike on one machine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/hero_hire.h"
#include "game/rules/heroes.h"
#include "game/rules/turn_calls.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/rule_lists.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

// Fixes a seed for the local dice, asks for a hero offer and checks it against the same dice
// replayed by hand, so the expected price or city comes from the draws and not from recorded
// numbers. HeroOffers builds a small two-sided world, which a test bends through rules, gold, turn
// or owners before offerWith seeds the generator and calls checkHeroOffer; the result is read from
// pendingHeroOffer. The replays rely on the order of draws: identity word, price, a roll of 100,
// then the city. The two helpers here build HEROID files in memory, well-formed or not, for the
// identity tests.
HeroIdRecord idRecord(const char* name, int sex, int heroClass) {
    HeroIdRecord r{};
    std::strncpy(r.name, name, sizeof r.name);
    r.sex = int16_t(sex);
    r.heroClass = int16_t(heroClass);
    return r;
}

// The layout is a two-byte count followed directly by the raw records. The count is a separate
// argument and is not taken from the records, so a test can write a header that disagrees with the
// body: heroIdFile(3, good) announces three records and holds two.
std::string heroIdFile(int16_t count, const std::vector<HeroIdRecord>& records) {
    std::string bytes(reinterpret_cast<const char*>(&count), 2);
    for (const HeroIdRecord& r : records) bytes += std::string(reinterpret_cast<const char*>(&r), sizeof r);
    return bytes;
}

class HeroOffers : public World {
protected:
    void SetUp() override {
        World::SetUp();
        build();
    }
    // Sides 0 (the computer's, 3,000 gold, two cities, its capital first)
    // and 1 (two cities), the default rules, turn 5.
    void build() {
        clearGameRecord();
        resetBeside();
        makeMap(16, 12);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s < 2;
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        // The order of these four calls fixes the indices that the tests use as plain numbers:
        // side 0 has cities 0 and 1, side 1 has 2 and 3, and a city added later is 4.
        capital = addCity(2, 2, 0);
        second = addCity(8, 2, 0);
        addCity(8, 8, 1);
        addCity(12, 8, 1);
        g.Side[0].capital = g.Side[0].homeCity = int16_t(capital);
        rebuildMapOwnership();
        g.Side[0].gold = 3000;
        setDefaultRules(nullptr);
        setCurrentTurn(5);
    }

    // The offer that local seed `seed` gives side 0, or false.
    bool offerWith(uint16_t seed) {
        setLocalSeed(seed);
        return checkHeroOffer(0);
    }
    // The price the first two local draws give after the identity word.
    static int rawPrice(uint16_t seed, const RuleDice& d) {
        // This reseeds the generator, so it has to run after the offer was made. The identity word
        // is drawn and thrown away to put the next roll where the offer took its price; with dice
        // of 1, 400, 300 that roll lies between 301 and 700.
        setLocalSeed(seed);
        localRoll(1, 30000, 0);
        return localRoll(d.count, d.sides, d.base);
    }

    int capital = 0, second = 0;
};

TEST_F(HeroOffers, SeededOffersFollowTheRules) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool offered;
        std::function<int(uint16_t)> price;  // the price the seed gives, when offered
    };
    auto heroes = [](int side, int n) {
        for (int i = 0; i < n; ++i) addHero(side, 14, 10, i);
    };
    // The dice are read when the price is asked for, after prepare has run, and so follow the
    // rules as the case left them.
    auto first = [](uint16_t s) { return rawPrice(s, gGameRules.FirstHeroCost); };
    auto next = [](uint16_t s) { return rawPrice(s, gGameRules.NextHeroCost); };
    const Case cases[] = {
        {"turn 1: the free hero at the capital",
         [] {
             setCurrentTurn(1);
             g.Side[0].initialHero = 1;
         },
         true, [](uint16_t) { return 0; }},
        {"turn 1: no free hero due", [] { setCurrentTurn(1); }, false, nullptr},
        {"turn 1: free heroes off",
         [] {
             setCurrentTurn(1);
             g.Side[0].initialHero = 1;
             gGameRules.InitialHeroes = 0;
         },
         false, nullptr},
        {"later heroes off",
         [] {
             gGameRules.SubsequentHeroes = 0;
             gGameRules.FirstHeroChance = 100;
         },
         false, nullptr},
        {"forty heroes in play",
         [&] {
             // The forty belong to side 1 while side 0 has none, which shows that this limit
             // counts the heroes in play and not just those of the asking side.
             heroes(1, 40);
             gGameRules.FirstHeroChance = 100;
         },
         false, nullptr},
        {"the side at its limit, under half the cities",
         [&] {
             heroes(0, 5);
             // Side 0 already has five heroes. The extra city leaves it with 2 of 5, less than
             // half, so a sixth hero is refused even at a chance of 100.
             addCity(12, 2, 1);
             gGameRules.NextHeroChance = 100;
         },
         false, nullptr},
        {"the limit + 1 with half the cities",
         [&] {
             // The same five heroes, but 2 of 4 cities is exactly half, which is enough for one
             // more than the limit.
             heroes(0, 5);
             gGameRules.NextHeroChance = 100;
         },
         true, [&](uint16_t s) { return next(s); }},
        {"turn 5, no hero, 3,000 gold: halved", [] { gGameRules.FirstHeroChance = 100; }, true,
         [&](uint16_t s) { return first(s) / 2; }},
        {"after turn 10 the bonus is gone",
         [] {
             setCurrentTurn(11);
             gGameRules.FirstHeroChance = 100;
         },
         true, [&](uint16_t s) { return first(s); }},
        {"a side that disbanded a hero pays in full",
         [] {
             g.Side[0].heroDisbanded = 1;
             gGameRules.FirstHeroChance = 100;
         },
         true, [&](uint16_t s) { return first(s); }},
        {"quartered as well with several humans",
         [] {
             // Two human sides switch the chance to the multiplayer rule and cut the price twice:
             // a roll of 700 becomes 350 for the early bonus and then 87.
             g.Side[0].control = g.Side[1].control = kControlHuman;
             gGameRules.FirstHeroChance = 0;  // the multiplayer chance decides
             gGameRules.FirstHeroMultiplayerChance = 100;
         },
         true, [&](uint16_t s) { return first(s) / 2 / 4; }},
        {"flag bit 8: three fifths",
         [&] {
             // Having a hero puts the side on the next-hero dice and chance, without the early
             // halving. The multiplication comes first: a roll of 304 gives 912 / 5 = 182, where
             // dividing first would give 180.
             heroes(0, 1);
             g.Side[0].flags = 1u << 8;
             gGameRules.NextHeroChance = 100;
         },
         true, [&](uint16_t s) { return next(s) * 3 / 5; }},
        {"flag bit 9: a fifth, before bit 8",
         [&] {
             heroes(0, 1);
             // 3u << 8 sets bits 8 and 9 together. The expected price is a plain fifth, so the two
             // cuts do not add up and bit 9 wins.
             g.Side[0].flags = 3u << 8;
             gGameRules.NextHeroChance = 100;
         },
         true, [&](uint16_t s) { return next(s) / 5; }},
        {"too poor",
         [] {
             // The cheapest first hero, 301 halved to 150, still costs more than 100 gold, so no
             // seed can give one that the side can pay for.
             g.Side[0].gold = 100;
             gGameRules.FirstHeroChance = 100;
         },
         false, nullptr},
        {"no chance", [] { gGameRules.FirstHeroChance = 0; }, false, nullptr},
        {"no chance in a game of several humans",
         [] {
             g.Side[0].control = g.Side[1].control = kControlHuman;
             gGameRules.FirstHeroChance = 100;
             gGameRules.FirstHeroMultiplayerChance = 0;
         },
         false, nullptr},
        {"no city",
         [] {
             // Both of side 0's cities change hands while its capital field still points at city
             // 0: the offer depends on who owns the cities, not on that field.
             g.City[0].owner = g.City[1].owner = 1;
             gGameRules.FirstHeroChance = 100;
         },
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t seed : {1, 777, 40000}) {
            // The world is rebuilt for each seed, and prepare has to follow, since build() puts
            // the default rules and turn 5 back.
            build();
            c.prepare();
            ASSERT_EQ(offerWith(seed), c.offered) << seed;
            if (!c.offered) continue;
            const HeroOffer& o = pendingHeroOffer();
            EXPECT_EQ(o.price, c.price(seed)) << seed;
            EXPECT_EQ(o.side, 0);
            EXPECT_TRUE(o.city == capital || o.city == second);
            EXPECT_GE(o.identity, 1);
            EXPECT_TRUE(heroOfferFits(o)) << seed;
            EXPECT_TRUE(hireRequestAcceptable(o, 0)) << seed;
            if (currentTurn() == 1) {
                EXPECT_EQ(o.city, capital);
            }
        }
    }
}

TEST_F(HeroOffers, TheCityIsTheSidesCityOfTheDrawnRank) {
    addCity(12, 2, 0);  // side 0: cities 0, 1, 4
    gGameRules.FirstHeroChance = 100;
    const int ranked[] = {0, 1, 4};
    for (uint16_t seed = 1; seed < 40; ++seed) {
        ASSERT_TRUE(offerWith(seed));
        // Replays the offer's draws up to the city, ending with a rank from 1 to the number of
        // cities the side owns. A rank of 3 picks the third city of side 0, index 4, passing over
        // the two of side 1 in between.
        setLocalSeed(seed);
        localRoll(1, 30000, 0);
        localRoll(1, 400, 300);
        localRoll(1, 100, 0);
        EXPECT_EQ(pendingHeroOffer().city, ranked[localRoll(1, 3, 0) - 1]) << seed;
    }
}

// The roll a decides how many allies come, b and c decide their type, and the levels move the
// thresholds. At numbers level 0 a needs 95 for two allies and 99 for three; at level 4, 10 and 40
// are enough. A type beyond the number available drops back to 8 and not to the nearest one left:
// rolls of 99 and 99 give 11 with four types but 8 with three.
TEST_F(HeroOffers, TheAllyTablesByTheirLevels) {
    struct Case {
        int a, b, c, numbers, quality, types;
        int count, type;
    } cases[] = {
        {94, 0, 0, 0, 2, 4, 1, 8},   {95, 0, 0, 0, 2, 4, 2, 8},   {98, 0, 0, 0, 2, 4, 2, 8},
        {99, 0, 0, 0, 2, 4, 3, 8},   {9, 0, 0, 4, 2, 4, 1, 8},    {10, 0, 0, 4, 2, 4, 2, 8},
        {40, 0, 0, 4, 2, 4, 3, 8},   {1, 99, 99, 2, 0, 4, 1, 11}, {1, 99, 99, 2, 0, 3, 1, 8},
        {1, 99, 98, 2, 0, 3, 1, 10}, {1, 99, 98, 2, 0, 2, 1, 8},  {1, 98, 94, 2, 0, 4, 1, 8},
        {1, 98, 95, 2, 0, 4, 1, 9},  {1, 98, 95, 2, 0, 1, 1, 8},  {1, 25, 50, 2, 4, 4, 1, 11},
        {1, 24, 19, 2, 4, 4, 1, 8},  {1, 24, 20, 2, 4, 4, 1, 9},  {66, 75, 66, 2, 2, 4, 2, 10},
    };
    for (const Case& c : cases) {
        HeroAllies got = pickHeroAllies(c.a, c.b, c.c, c.numbers, c.quality, c.types);
        EXPECT_EQ(got.count, c.count) << c.a << " " << c.b << " " << c.c << " levels " << c.numbers << c.quality;
        EXPECT_EQ(got.type, c.type) << c.a << " " << c.b << " " << c.c << " levels " << c.numbers << c.quality;
    }
}

TEST_F(HeroOffers, AlliesComeOnlyBeforeAQuarterOfTheTurnsInHires) {
    g.nGroup4Type[0] = 4;
    addHero(0, 14, 10, 0);
    gGameRules.NextHeroChance = 100;
    // Turn 20 puts the limit at 20 / 4 = 5 hires, so a side with 4 behind it still gets allies and
    // one with 5 gets none.
    setCurrentTurn(20);
    for (int hired : {4, 5}) {
        g.Side[0].heroesHired = int16_t(hired);
        for (uint16_t seed = 1; seed < 30; ++seed) {
            ASSERT_TRUE(offerWith(seed));
            const HeroOffer& o = pendingHeroOffer();
            if (hired < 5) {
                EXPECT_GE(o.allyCount, 1) << seed;
                EXPECT_GE(o.allyType, 8) << seed;
            } else {
                EXPECT_EQ(o.allyCount, 0) << seed;
            }
        }
    }
    // A side without a hero early on gets one ally of at most type 9; none
    // when first heroes bring no allies.
    g.nArmy = 0;
    std::memset(g.Army, 0, sizeof g.Army);
    g.Side[0].heroesHired = 0;
    setCurrentTurn(8);
    gGameRules.FirstHeroChance = 100;
    for (uint16_t seed = 1; seed < 30; ++seed) {
        ASSERT_TRUE(offerWith(seed));
        EXPECT_EQ(pendingHeroOffer().allyCount, 1) << seed;
        EXPECT_LE(pendingHeroOffer().allyType, 9) << seed;
    }
    gGameRules.FirstHeroAllies = 0;
    ASSERT_TRUE(offerWith(3));
    EXPECT_EQ(pendingHeroOffer().allyCount, 0);
}

TEST_F(HeroOffers, AHeroIdFileNamesTheHeroAndAHostileOneCountsAsAbsent) {
    std::vector<HeroIdRecord> good = {idRecord("Morwen", 1, 2), idRecord("Tarn", 0, 3)};
    writeScenarioFile("HEROID0.DAT", heroIdFile(2, good));
    for (uint16_t seed : {1, 2, 3, 99}) {
        HeroOffer o{};
        setLocalSeed(seed);
        makeNewHeroIdentity(o);
        bool morwen = std::strcmp(o.name, "Morwen") == 0;
        EXPECT_TRUE(morwen || std::strcmp(o.name, "Tarn") == 0) << o.name;
        // Sex and class are checked against the name to prove that the three come from one record
        // and are not drawn separately.
        EXPECT_EQ(o.sex, morwen ? 1 : 0);
        EXPECT_EQ(o.heroClass, morwen ? 2 : 3);
    }
    HeroIdRecord unended = idRecord("x", 0, 0);
    std::memset(unended.name, 'A', sizeof unended.name);
    // Each entry breaks one rule of the format. Sex and class use the first value out of range, 2
    // and 4, and the last file is too short even for the count.
    struct Case {
        const char* what;
        std::string bytes;
    } hostile[] = {
        {"a count of 0", heroIdFile(0, good)},
        {"a count past the file", heroIdFile(3, good)},
        {"a negative count", heroIdFile(-1, good)},
        {"a name not ended", heroIdFile(1, {unended})},
        {"a sex of 2", heroIdFile(1, {idRecord("Ula", 2, 0)})},
        {"a class of 4", heroIdFile(1, {idRecord("Ula", 0, 4)})},
        {"a file of one byte", std::string(1, '\1')},
    };
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.what);
        writeScenarioFile("HEROID0.DAT", c.bytes);
        std::vector<HeroIdRecord> out;
        EXPECT_FALSE(readHeroIdFile(0, out));
        EXPECT_TRUE(out.empty());
        HeroOffer o{};
        makeNewHeroIdentity(o);
        EXPECT_STREQ(o.name, kDefaultHeroName);
    }
}

TEST_F(HeroOffers, WithoutAFileTheClassDiceTheNameListsAndTheSetsNames) {
    // The class dice favour class 0; the first turn's heroes are all of
    // class 0 when the rules say so.
    int classes[4] = {};
    for (uint16_t seed = 1; seed <= 400; ++seed) {
        HeroOffer o{};
        setLocalSeed(seed);
        makeNewHeroIdentity(o);
        ASSERT_GE(o.heroClass, 0);
        ASSERT_LE(o.heroClass, 3);
        ++classes[o.heroClass];
    }
    for (int n : classes) EXPECT_GT(n, 0);
    EXPECT_GT(classes[0], classes[1]);
    EXPECT_GT(classes[1], classes[2]);
    EXPECT_GT(classes[2], classes[3]);
    setCurrentTurn(1);
    gGameRules.InitialType1Heroes = 1;
    for (uint16_t seed = 1; seed <= 50; ++seed) {
        HeroOffer o{};
        setLocalSeed(seed);
        makeNewHeroIdentity(o);
        EXPECT_EQ(o.heroClass, 0);
    }

    // The hero set's names, with their sex, when no name list answers.
    for (int c = 0; c < kHeroSetsPerSide; ++c)
        for (HeroSetName& n : g.HeroSet[c].names) {
            rec::setName(n.name, "Isolde");
            n.female = 1;
        }
    HeroOffer o{};
    makeNewHeroIdentity(o);
    EXPECT_STREQ(o.name, "Isolde");
    EXPECT_EQ(o.sex, 1);

    // A name list of the scenario names the hero first.
    RuleList list;
    // One rule of 100 leads to the one section, so Corin is the only name the list can give. Both
    // files get the same list, so it does not matter which of them is consulted.
    list.rules.push_back({100, {"[A]"}});
    list.sections.push_back({"[A]", {"Corin"}});
    ASSERT_TRUE(writeRuleList("HeroNmM.DAT", kFolderScenario, list));
    ASSERT_TRUE(writeRuleList("HeroNmF.DAT", kFolderScenario, list));
    DiceState dice = xGetDiceState();
    makeNewHeroIdentity(o);
    EXPECT_STREQ(o.name, "Corin");
    EXPECT_EQ(xGetDiceState().seed, dice.seed) << "the shared dice are untouched";
}

TEST_F(HeroOffers, ChangingTheSexDrawsANameOfThatSexOrKeepsTheName) {
    HeroOffer o{};
    // The class selects the set to draw from, here HeroSet[2], whose names are then all made
    // men's.
    o.heroClass = 2;
    rec::setName(o.name, "Kept");
    for (HeroSetName& n : g.HeroSet[2].names) {
        rec::setName(n.name, "Brand");
        n.female = 0;
    }
    DiceState dice = xGetDiceState();
    renameHeroForSex(o, 1);  // no woman's name in 102 draws
    EXPECT_EQ(o.sex, 1);
    EXPECT_STREQ(o.name, "Kept");
    renameHeroForSex(o, 0);
    EXPECT_EQ(o.sex, 0);
    EXPECT_STREQ(o.name, "Brand");
    EXPECT_EQ(xGetDiceState().seed, dice.seed) << "the dialog draws on this machine only";
}

TEST_F(HeroOffers, EveryOfferMadePassesTheHostAndAComputerSideHiresAtOnce) {
    gGameRules.FirstHeroChance = 100;
    g.nGroup4Type[0] = 4;
    setCurrentTurn(9);
    gTurnOrder.currentSide = 0;
    int hired = 0;
    for (uint16_t seed = 1; seed <= 20; ++seed) {
        // Gold, armies and hero records are reset by hand and not with build(), which would also
        // put back the turn and the rules set above.
        g.Side[0].gold = 3000;
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        for (HeroRecord& h : g.Hero) h = HeroRecord{};
        ASSERT_TRUE(offerWith(seed));
        // Copied before the screen opens, since the computer's side hires inside that call and the
        // checks afterwards need the offer as it was.
        HeroOffer o = pendingHeroOffer();
        openHireHeroScreen();  // side 0 is the computer's: it asks at once
        int16_t list[8];
        int n = findArmiesAt(g.City[o.city].x, g.City[o.city].y, list);
        ASSERT_GE(n, 1) << seed;
        EXPECT_TRUE(g.Army[list[0]].isHero());
        EXPECT_EQ(n, 1 + o.allyCount) << seed;
        EXPECT_EQ(g.Side[0].gold, 3000 - o.price);
        EXPECT_STREQ(g.Hero[g.Army[list[0]].heroIndex()].name, o.name);
        ++hired;
    }
    EXPECT_EQ(hired, 20);
}

TEST_F(HeroOffers, TheHostRefusesRequestsTheRulesCouldNotHaveMade) {
    gGameRules.FirstHeroChance = 100;
    ASSERT_TRUE(offerWith(5));
    const HeroOffer fair = pendingHeroOffer();
    ASSERT_TRUE(hireRequestAcceptable(fair, 0));
    // The host judges a price by the range the dice can give after reductions. Side 0 still has
    // its early halving, so 301 to 700 becomes 150 to 350, and the first two cases step one gold
    // outside it.
    int lo = 0, hi = 0;
    ASSERT_TRUE(heroPriceRange(0, &lo, &hi));
    EXPECT_EQ(lo, 301 / 2);
    EXPECT_EQ(hi, 700 / 2);
    struct Case {
        const char* what;
        std::function<void(HeroOffer&)> change;
    } cases[] = {
        {"below the dice", [&](HeroOffer& o) { o.price = int16_t(lo - 1); }},
        {"above the dice", [&](HeroOffer& o) { o.price = int16_t(hi + 1); }},
        {"free after the first turn", [](HeroOffer& o) { o.price = 0; }},
        {"no city", [](HeroOffer& o) { o.city = -1; }},
        {"another side's city", [](HeroOffer& o) { o.city = 2; }},
        {"a side the player does not play", [](HeroOffer& o) { o.side = 1; }},
    };
    g.Side[1].control = kControlHuman;
    g.Side[1].netPlayer = 1;
    for (const Case& c : cases) {
        HeroOffer o = fair;
        c.change(o);
        EXPECT_FALSE(hireRequestAcceptable(o, 0)) << c.what;
    }
    // Player 1 plays side 1, not the computer's side 0.
    EXPECT_FALSE(hireRequestAcceptable(fair, 1));
}

}  // namespace
