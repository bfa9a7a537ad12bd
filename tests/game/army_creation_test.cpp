/*
 * Checks how new armies and hired heroes enter the world: where they land, which values they carry
 * and what their side pays. A creation tries the square asked for and then the squares round it in
 * a fixed order, and takes its values from the army type, changed by the sites of a city and a
 * blessing and then held within limits. Hiring builds on this: a valid offer makes the hero and
 * its army, adds allies, takes the gold and writes the event that the history later finds by the
 * hero's identity. A refused offer returns 0 and must leave armies and gold as they were.
 */
#include <gtest/gtest.h>

#include "engine/core/le.h"

#include "game/state/army_creation.h"
#include "game/rules/hero_hire.h"
#include "game/rules/turn_order.h"
#include "game/screens/reports.h"
#include "game/state/army_table.h"
#include "game/state/best_events.h"
#include "game/state/history.h"
#include "game/state/side_sets.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::World;

class Creation : public World {
protected:
    void SetUp() override {
        World::SetUp();
        for (int s = 0; s < kSidesWithNeutral; ++s)
            for (int t = 0; t < kArmyTypesPerSide; ++t) {
                // The same figures for all sides, the neutral one included. The sums in the tests
                // below start from them: strength 3, moves 12, hits 2, build time 2, view 2.
                ArmyTypeRecord& r = g.ArmyType[s * kArmyTypesPerSide + t];
                r.strength = 3, r.moves = 12, r.hits = 2, r.buildTime = 2, r.value158 = 4, r.view = 2;
            }
    }
    // Where the next army of side 2 of type 0 lands round (x, y).
    static std::pair<int, int> next(int x, int y, int type = 0) {
        // Asks for one army, and a result of 0 means that no square would take it. The pair (-99,
        // -99) then stands for no place, as it can be no square of the map.
        int made = createArmy(2, x, y, type, 1, true, false);
        if (!made) return {-99, -99};
        // The newest army is in the last slot because these tests free no slot in between; a gap
        // lower down would be filled first and break this.
        const ArmyRecord& a = g.Army[g.nArmy - 1];
        return {a.x, a.y};
    }
};

TEST_F(Creation, ArmiesFillTheSquaresRoundInTheirOrder) {
    std::vector<std::pair<int, int>> got;
    // 25 squares with a full stack on each. The offsets are tried in order, and a square is filled
    // to the limit before the next one gets an army.
    for (int i = 0; i < 25 * kStackLimit; ++i) got.push_back(next(6, 6));
    for (int i = 0; i < 25; ++i)
        for (int k = 0; k < kStackLimit; ++k)
            EXPECT_EQ(got[i * kStackLimit + k], std::make_pair(6 + kPlacementOffsets[i][0], 6 + kPlacementOffsets[i][1]))
                << i;
    // One more finds all 25 full and is refused, not placed further out.
    EXPECT_EQ(next(6, 6), std::make_pair(-99, -99));
}

TEST_F(Creation, SquaresThatRefuseAnArmy) {
    // The wanted squares show the order of trial: (5, 5), then (6, 5), then (5, 6). A foreign city
    // also covers those next two, so the army ends on (4, 6), outside the block. Peaks stop even a
    // flyer, which goes on to (5, 6).
    struct Case {
        const char* what;
        void (*prepare)();
        int type;
        std::pair<int, int> want;
    } cases[] = {
        {"free land", [] {}, 0, {5, 5}},
        {"another side's army", [] { addArmy(4, 5, 5); rebuildMapOwnership(); }, 0, {6, 5}},
        {"another side's city", [] { addCity(5, 5, 4); rebuildMapOwnership(); }, 0, {4, 6}},
        {"a neutral city", [] { addCity(5, 5, 8); rebuildMapOwnership(); }, 0, {4, 6}},
        {"own city on water", [] { paint(5, 5, 5, 5, testenv::kWater); addCity(5, 5, 2); rebuildMapOwnership(); }, 0, {5, 5}},
        {"water", [] { paint(5, 5, 5, 5, testenv::kWater); }, 0, {6, 5}},
        {"water of class 4", [] { paint(5, 5, 5, 5, testenv::kDeepWater); }, 0, {6, 5}},
        {"water for a flyer", [] { paint(5, 5, 5, 5, testenv::kWater); }, 3, {5, 5}},
        {"peaks for a flyer", [] { paint(5, 5, 6, 5, testenv::kPeaks); }, 3, {5, 6}},
        {"off the map", [] {}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        // Armies, cities and map start afresh for each case, since a leftover from the case before
        // would push the new army to another square.
        SCOPED_TRACE(c.what);
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        g.nCity = 0;
        makeMap(16, 12);
        g.ArmyType[2 * kArmyTypesPerSide + 3].moveKind = kMoveFlies;
        c.prepare();
        // From (-1, -1) the nearby offsets still reach the map, and its corner (0, 0) is the first
        // square on it.
        int x = std::string(c.what) == "off the map" ? -1 : 5, y = x < 0 ? -1 : 5;
        EXPECT_EQ(next(x, y, c.type), c.want);
    }
}

TEST_F(Creation, ANeutralSideMayUseANeutralCity) {
    addCity(5, 5, 8);
    rebuildMapOwnership();
    int x = -1, y = -1;
    // The same city turned side 2 away in the table above; here its own side lands on the very
    // square.
    EXPECT_TRUE(placeArmyNearSquare(8, 5, 5, &x, &y, false));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(5, 5));
}

TEST_F(Creation, NewArmyValuesWithSitesAndBlessing) {
    int city = addCity(2, 2, 2);
    g.siteType[1].effect = EffectRecord{8, 3, 0, {}};   // strength
    g.siteType[2].effect = EffectRecord{21, 4, 0, {}};  // build time
    g.siteType[3].effect = EffectRecord{7, 60, 0, {}};  // moves
    g.siteType[4].effect = EffectRecord{23, 9, 0, {}};  // view
    g.nSite = 4;
    for (int i = 0; i < 4; ++i) {
        g.Site[i] = SiteRecord{};
        // The city covers (2, 2) to (3, 3), so (3, 4) touches it from below and the sites count as
        // the city's. The kind picks the entry of siteType, which is why it starts at 1.
        g.Site[i].x = 3, g.Site[i].y = 4, g.Site[i].kind = uint8_t(i + 1);
    }
    g.Site[3].state = 1;  // spent
    NewArmyValues v{};
    ASSERT_TRUE(getNewArmyValues(city, 2, 0, v));
    // Strength is 3 + 3. Build time falls by the amount, so 2 - 4 is held at 1, and moves of 12 +
    // 60 are held at 50. View stays 2 because its site is spent.
    EXPECT_EQ(v.strength, 6);
    EXPECT_EQ(v.buildTime, 1);
    EXPECT_EQ(v.moves, 50);
    EXPECT_EQ(v.view, 2);
    EXPECT_FALSE(v.blessed);
    g.Side[2].flags = 0x20;
    // Without a city no site is counted, so the 4 is the type's 3 and one more from the blessing.
    ASSERT_TRUE(getNewArmyValues(-1, 2, 0, v));
    EXPECT_TRUE(v.blessed);
    EXPECT_EQ(v.strength, 4);
    // Type 16 is past the side's types and 9 is no side. Negative types ask for summonable ones.
    EXPECT_FALSE(getNewArmyValues(-1, 2, 16, v));
    EXPECT_FALSE(getNewArmyValues(-1, 9, 0, v));
    EXPECT_FALSE(getNewArmyValues(-1, 2, -1, v));  // no summonable types
}

TEST_F(Creation, NewArmyValuesAreKeptWithinTheirLimits) {
    // The type gives strength 3, moves 12, hits 2, build time 2, view 2; a
    // site of the city adds the amount. Each limit below, at and above.
    const struct {
        // Amounts are added, except for build time, where they are taken off: -3 makes 2 into 5,
        // and 1 makes it 1. The values next to each limit show that the last allowed one is
        // reached and not passed.
        int opcode, amount, expected;
    } rows[] = {
        {8, 5, 8},   {8, 6, 9},    {8, 7, 9},     // strength 1..9
        {8, -1, 2},  {8, -2, 1},   {8, -3, 1},
        {14, 1, 3},  {14, 2, 4},   {14, 3, 4},    // hits 1..4
        {14, -1, 1}, {14, -2, 1},
        {7, 37, 49}, {7, 38, 50},  {7, 39, 50},   // moves 8..50
        {7, -3, 9},  {7, -4, 8},   {7, -5, 8},
        {21, -2, 4}, {21, -3, 5},  {21, -4, 5},   // build time 1..5
        {21, 0, 2},  {21, 1, 1},   {21, 2, 1},
        {23, 4, 6},  {23, 5, 7},   {23, 6, 7},    // view 1..7
        {23, -1, 1}, {23, -2, 1},
    };
    const int city = addCity(2, 2, 2);
    g.nSite = 1;
    g.Site[0] = SiteRecord{};
    g.Site[0].x = 3, g.Site[0].y = 4, g.Site[0].kind = 1;
    for (const auto& row : rows) {
        g.siteType[1].effect = EffectRecord{int16_t(row.opcode), int16_t(row.amount), 0, {}};
        NewArmyValues v{};
        ASSERT_TRUE(getNewArmyValues(city, 2, 0, v));
        // The opcode decides which value the site changed, so just that one is compared.
        const int got = row.opcode == 8 ? v.strength : row.opcode == 14 ? v.hits : row.opcode == 7 ? v.moves
                        : row.opcode == 21 ? v.buildTime : v.view;
        EXPECT_EQ(got, row.expected) << "opcode " << row.opcode << " amount " << row.amount;
    }
}

TEST_F(Creation, CreatedArmiesCarryTheirValues) {
    int city = addCity(4, 4, 2);
    rebuildMapOwnership();
    gSummonables.count = 2;
    gSummonables.type[1].strength = 8;
    gSummonables.type[1].moves = 20;
    gSummonables.type[1].hits = 3;
    gSummonables.type[1].view = 3;
    // A negative type counts from -1 into the summonable table, so -2 is entry 1, and that is the
    // type the army then carries. Two are asked for and the result is the number made.
    EXPECT_EQ(createArmy(2, 5, 5, -2, 2, false, true), 2);
    const ArmyRecord& a = g.Army[1];
    EXPECT_EQ(a.type(), 1);
    EXPECT_EQ(a.special, 3);
    EXPECT_EQ(a.strength(), 8);
    EXPECT_EQ(a.hits(), 3);
    EXPECT_EQ(a.movesLeft(), 20);
    EXPECT_EQ(a.baseMoves(), 20);
    EXPECT_EQ(a.view(), 3);
    EXPECT_EQ(a.upkeep(), 0);
    // (5, 5) is the lower right square of the city at (4, 4), so the army takes that city as its
    // origin.
    EXPECT_EQ(a.originCity, city);
    EXPECT_EQ(a.owner(), 2);
    EXPECT_TRUE(cell(5, 5).occupied());
    EXPECT_EQ(cell(5, 5).owner(), 2);
    // The table is global and outlives the test, so it is emptied again for those that expect no
    // summonable types.
    gSummonables = SummonableTable{};
}

class HireHero : public World {
protected:
    HeroOffer offer() {
        // Fields not set here stay zero. An offer without a strength of its own, without effects
        // and without allies is therefore the starting point, and each test adds what it needs.
        HeroOffer o{};
        o.side = 1;
        o.city = int16_t(city_);
        std::strcpy(o.name, "Alva");
        o.sex = 1;
        o.heroClass = 2;
        o.price = 300;
        o.level = 3;
        o.identity = 41;
        return o;
    }
    void SetUp() override {
        World::SetUp();
        city_ = addCity(4, 4, 1);
        rebuildMapOwnership();
        g.Side[1].gold = 1000;
        // Set 2 of side 1, matching the offer's class. It supplies what the offer leaves at zero:
        // in the first test the moves, hits and view come from here, while the offer's strength of
        // 6 stands in place of the 4.
        HeroSetRecord& set = g.HeroSet[1 * kHeroSetsPerSide + 2];
        set.strength = 4, set.moves = 16, set.hits = 2, set.view = 3;
    }
    int city_ = 0;
};

TEST_F(HireHero, AHiredHeroJoinsAtItsCityAndThePriceIsPaid) {
    HeroOffer o = offer();
    o.strength = 6;
    o.blessed = 1;
    o.effect[3] = EffectRecord{13, 1, 0, {}};
    // The result is the slot of the hero's army. Slot 0 holds no army, so 0 can mean a refusal.
    int army = msgHireHero(o);
    ASSERT_GT(army, 0);
    const ArmyRecord& a = g.Army[army];
    EXPECT_EQ(std::make_pair(int(a.x), int(a.y)), std::make_pair(4, 4));
    EXPECT_TRUE(a.isHero());
    EXPECT_EQ(a.strength(), 6);
    EXPECT_EQ(a.movesLeft(), 16);
    EXPECT_EQ(a.hits(), 2);
    EXPECT_EQ(a.view(), 3);
    EXPECT_TRUE(a.flag(13));
    EXPECT_FALSE(a.flag(11));
    const HeroRecord& h = g.Hero[a.heroIndex()];
    EXPECT_TRUE(h.inPlay());
    EXPECT_STREQ(h.name, "Alva");
    EXPECT_TRUE(h.female());
    EXPECT_EQ(h.heroSet(), 2);
    EXPECT_EQ(h.level(), 3);
    EXPECT_EQ(h.identity, 41);
    EXPECT_EQ(h.effect[3].opcode, 13);
    // The offer brought an effect in place 3, so place 0 stays empty; the default effect is for
    // heroes who bring none.
    EXPECT_EQ(h.effect[0].opcode, 0);
    EXPECT_EQ(g.Side[1].gold, 700);
    // Hires in the first turn do not count towards the total. The test with turn 4 shows the count
    // going up.
    EXPECT_EQ(g.Side[1].heroesHired, 0);  // turn 1
    EXPECT_TRUE(cell(4, 4).occupied());
}

// The hero's arrival, death and leaving are told in the history by its
// identity in the record's last field, where the chronicle looks for it.
TEST_F(HireHero, TheHistoryKnowsAHeroByItsIdentityFromArrivalToEnd) {
    clearBestEvents();
    const int army = msgHireHero(offer());
    ASSERT_GT(army, 0);
    // A copy, because the table is cleared further down. Side 1's first entry is the arrival.
    const BestEventRecord joined = gBestEvents[1][0];
    EXPECT_EQ(joined.value, 14);
    EXPECT_EQ(joined.extra, 41);
    std::vector<uint8_t> block;
    tavr::ByteWriter w(block);
    // Builds a history block by hand: three words of two bytes and one record of 28. The first
    // word is the length of the whole, its own header included, so 34.
    w.u16(uint16_t(6 + 28));
    w.u16(1);
    w.u16(0);
    w.record(joined);
    const std::vector<ChronicleEntry> entries = chronicleEntries(1, block);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Alva");
    EXPECT_EQ(entries[0].key, 41);

    struct Case {
        bool disbanded;
        int kind, second;
    } const cases[] = {{false, 15, 1}, {true, 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        clearBestEvents();
        // The death uses the hero already hired. That hero is gone by the second round, so the
        // disbanding needs a new one.
        const int again = c.disbanded ? msgHireHero(offer()) : army;
        ASSERT_GT(again, 0);
        // The second hire writes an arrival of its own. Without this clearing that would be the
        // first entry and be taken for the end.
        clearBestEvents();
        deleteArmy(again, c.disbanded);
        const BestEventRecord& end = gBestEvents[1][0];
        EXPECT_EQ(end.value, c.kind);
        EXPECT_EQ(end.extra, 41) << "the identity";
        EXPECT_EQ(end.second, c.second) << "a death's wording by the hero's sex";
        EXPECT_EQ(std::string(end.text), "Alva");
    }
}

TEST_F(HireHero, AHeroWithoutEffectsGetsOne) {
    int army = msgHireHero(offer());
    ASSERT_GT(army, 0);
    const HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    // A hero who comes with no effect is given opcode 1 with operand 1 in the first place.
    EXPECT_EQ(h.effect[0].opcode, 1);
    EXPECT_EQ(h.effect[0].operand1, 1);
}

TEST_F(HireHero, LaterHiresAreCountedAndBringTheirAllies) {
    setCurrentTurn(4);
    HeroOffer o = offer();
    o.allyCount = 2;
    o.allyType = 9;
    int army = msgHireHero(o);
    ASSERT_GT(army, 0);
    EXPECT_EQ(g.Side[1].heroesHired, 1);
    int16_t list[8];
    // The hero and two allies on one square, with the hero first in the list, so entries 1 and 2
    // are the allies.
    EXPECT_EQ(findArmiesAt(4, 4, list), 3);
    EXPECT_EQ(g.Army[list[1]].type(), 9);
    EXPECT_EQ(g.Army[list[2]].special & 1, 1);

    for (int16_t badType : {-3, 7, 12}) {  // not an ally type: the hero comes alone
        SCOPED_TRACE(badType);
        // Each round hires again for 300, so armies, heroes and gold are put back; otherwise the
        // count of armies below would include earlier ones.
        g.nArmy = 0;
        std::memset(g.Army, 0, sizeof g.Army);
        for (auto& h : g.Hero) h = HeroRecord{};
        g.Side[1].gold = 1000;
        o.allyType = badType;
        ASSERT_GT(msgHireHero(o), 0);
        // nArmy is one past the last slot in use, and slot 0 is left empty, so 2 means one army:
        // the hero alone.
        EXPECT_EQ(g.nArmy, 2);
    }
}

TEST_F(HireHero, RefusedOffers) {
    struct Case {
        const char* what;
        void (*prepare)(HeroOffer&);
    } cases[] = {
        {"city lost", [](HeroOffer&) { g.City[0].owner = 3; }},
        {"too poor", [](HeroOffer& o) { o.price = 1001; }},
        {"negative price", [](HeroOffer& o) { o.price = -500; }},
        {"forty heroes", [](HeroOffer&) { for (auto& h : g.Hero) h.setInPlay(true); }},
        {"bad side", [](HeroOffer& o) { o.side = 8; }},
        {"bad class", [](HeroOffer& o) { o.heroClass = 4; }},
        {"bad city", [](HeroOffer& o) { o.city = 80; }},
        {"no square", [](HeroOffer& o) { o.city = -1; o.x = -30; o.y = -30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case with forty heroes leaves the table full and the lost city keeps its new owner.
        // Both are undone here, or later cases would be refused for the wrong reason.
        for (auto& h : g.Hero) h = HeroRecord{};
        g.City[0].owner = 1;
        HeroOffer o = offer();
        c.prepare(o);
        int16_t armies = g.nArmy;
        EXPECT_EQ(msgHireHero(o), 0);
        // Neither table nor gold may change, so the whole offer has to be judged before anything
        // is made or paid.
        EXPECT_EQ(g.nArmy, armies);
        EXPECT_EQ(g.Side[1].gold, 1000);
    }
}

TEST_F(HireHero, WithoutACityTheHeroStandsOnItsSquare) {
    HeroOffer o = offer();
    // With no city named, the offer's own x and y say where the hero appears.
    o.city = -1;
    o.x = 10, o.y = 9;
    o.price = 0;
    int army = msgHireHero(o);
    ASSERT_GT(army, 0);
    EXPECT_EQ(g.Army[army].x, 10);
    EXPECT_EQ(g.Army[army].y, 9);
    EXPECT_EQ(g.Side[1].gold, 1000);
}

}  // namespace
