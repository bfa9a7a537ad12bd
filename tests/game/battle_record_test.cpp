// Building a battle record: what it gathers, the clamps of the final
// bonuses, terrain words, the fighting order and the hits bonus of heroes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/state/data_dir.h"
#include "game/state/terrain_bonus_file.h"
#include "tests/game/battle_fixture.h"

namespace {

using testenv::BattleWorld;
using testenv::effect;

// Builds battle records from small hand-laid worlds and checks what they hold. A test places
// units, heroes and cities, picks side 0's stack and calls build(), which refreshes map ownership
// and fills a zeroed record. The record keeps both sides in one unit array, attackers from slot 0
// and defenders from kBattleAttackers, and armiesOf() reads one side's army ids back. Tests with a
// table of cases that share squares run TearDown() and SetUp() for each case, so nothing placed
// earlier joins the next battle.
class BattleRecordBuild : public BattleWorld {
protected:
    // Ownership is rebuilt on every call because tests change units and cities directly between
    // two builds.
    BattleRecord build(int side, int x, int y) {
        rebuildMapOwnership();
        BattleRecord r{};
        buildBattleRecord(side, x, y, r);
        return r;
    }
    // The ids come in the record's own order, so a caller comparing them with the order of
    // placement has to sort them first.
    static std::vector<int> armiesOf(const BattleRecord& r, bool attackers) {
        std::vector<int> v;
        const int first = attackers ? 0 : kBattleAttackers;
        for (int i = 0; i < (attackers ? r.attackerCount : r.defenderCount); ++i) v.push_back(r.unit[first + i].army);
        return v;
    }
};

// Side 0 selects nothing here. build() would zero the record first, so buildBattleRecord is called
// directly on a prefilled one.
TEST_F(BattleRecordBuild, AnEmptySelectionLeavesTheRecordAsItWas) {
    unit(1, 3, 2, 5, 2);
    BattleRecord r;
    // With a nonzero pattern even a stray write of 0 shows up in the byte loop below.
    std::memset(&r, 0x5A, sizeof r);
    rebuildMapOwnership();
    buildBattleRecord(0, 3, 2, r);
    for (size_t i = 0; i < sizeof r; ++i) ASSERT_EQ(reinterpret_cast<const uint8_t*>(&r)[i], 0x5A) << i;
}

// The attack is aimed at (7, 7), the corner opposite the city's own (6, 6), and must still gather
// all four squares: 4 x 8 = 32 defenders.
TEST_F(BattleRecordBuild, ACityGathersItsFourSquaresUpToThirtyTwo) {
    const int city = addCity(6, 6, 1);
    std::vector<int> placed;
    // Bit 0 of q picks the column and bit 1 the row: q = 2 gives (6, 7) and q = 3 gives (7, 7).
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 8; ++i) placed.push_back(unit(1, 6 + (q & 1), 6 + (q >> 1), 4, 2));
    select(0, {unit(0, 5, 6, 5, 2)});
    const BattleRecord r = build(0, 7, 7);
    EXPECT_EQ(r.city, city);
    EXPECT_EQ(r.defenderSide, 1);
    EXPECT_EQ(r.attackerSide, 0);
    EXPECT_EQ(r.originX, 5);
    ASSERT_EQ(r.defenderCount, 32);
    std::vector<int> got = armiesOf(r, false);
    // Only the gathered ids are sorted, so the comparison also relies on unit() handing out rising
    // ids.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, placed);
    // A razed city (level 0) is no city for the battle.
    g.City[city].status = 0;
    EXPECT_EQ(build(0, 7, 7).city, -1);
}

TEST_F(BattleRecordBuild, FinalBonusesKeepEveryUnitWithinItsLimits) {
    // The defenders frighten (fear 5), sow chaos (5) and reduce enemy hits
    // by 3; the attacker brings 4 medals and a medal bonus of 4.
    const int h = hero(3, 2, 1, 1, 5, 1);
    // Each effect is given 9, more than the 5, 5 and 3 named above, so the limits decide and not
    // the raw values.
    g.Hero[1].effect[0] = effect(4, 9);
    g.Hero[1].effect[1] = effect(2, 9);
    g.Hero[1].effect[2] = effect(54, 9);
    const int a = unit(0, 2, 2, 1, 1);
    g.Army[a].setBonus(4);
    const int lead = hero(2, 2, 0);
    const int medal = addItem("medal");
    g.Item[medal].effect[0] = effect(31, 9);
    giveItem(medal, 0);
    select(0, {a, lead});
    const BattleRecord r = build(0, 3, 2);
    ASSERT_EQ(r.attackerCount, 2);
    ASSERT_EQ(r.defenderCount, 1);
    EXPECT_EQ(r.unit[kBattleAttackers].army, h);
    for (int i = 0; i < r.attackerCount; ++i) {
        const BattleUnit& u = r.unit[i];
        EXPECT_GE(u.strength, 1);
        EXPECT_EQ(u.hits, 1);  // 1 or 0 hits less 3 stays 1
        // 4 holds for both units: the army's own 4 medals with the item's bonus on top do not pass
        // it, and the hero, given no medals by this test, reaches it too.
        EXPECT_EQ(u.medals, 4);
        EXPECT_EQ(u.shownStrength, u.strength);
        EXPECT_EQ(u.curseProof, 0);
    }
    EXPECT_EQ(r.unit[kBattleAttackers].curseProof, 0);
    // Strength never passes the ceiling: die 20 + 17 or the bonus limit + 10.
    const int b = unit(0, 4, 4, 15, 4);
    g.Hero[0].effect[1] = effect(3, 9);  // morale
    select(0, {b, lead});
    const BattleRecord strong = build(0, 3, 2);
    // The bound is read from the rules in force, so the check follows a change of the bonus limit.
    for (int i = 0; i < strong.attackerCount; ++i)
        EXPECT_LE(strong.unit[i].strength, gGameRules.FinalBonusLimit.high + 10);
}

TEST_F(BattleRecordBuild, TerrainWordsAreComparedWithoutCaseAndWoodsIsForest) {
    struct Case {
        const char* word;
        bool wooded;
        int feature;
        int expected;  // strength gained
    };
    // A word must fit the square as well as match: FOREST needs the wooded bit, open and FIELD
    // need it clear, and CITY goes by feature 3 although no city is added here.
    const Case cases[] = {
        {"FOREST", true, 0, 2},  {"forest", true, 0, 2}, {"Woods", true, 0, 2}, {"WOODS", false, 0, 0},
        {"open", false, 0, 2},   {"FIELD", true, 0, 0},  {"CITY", false, 3, 2}, {"city", false, 0, 0},
        {"", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        ArmyTypeRecord& t = g.ArmyType[0];
        rec::setName(t.bonusName, c.word);
        t.bonusValue = 2;
        // Bit 14 marks woods and the feature number starts at bit 8, so feature 3 is stored as
        // 0x300.
        cell(3, 2).marks = uint16_t((c.wooded ? 1u << 14 : 0u) | unsigned(c.feature) << 8);
        select(0, {unit(0, 2, 2, 3, 2)});
        unit(1, 3, 2, 3, 2);
        // The attacker starts at strength 3, so a matching word reads 5 and any other reads 3.
        EXPECT_EQ(build(0, 3, 2).unit[0].strength, 3 + c.expected);
    }
    // A word that does not end within its field gives nothing.
    TearDown();
    SetUp();
    // Every byte of the field is a letter and no zero ends it, so a reader has to stop at the
    // field's size.
    std::memset(g.ArmyType[0].bonusName, 'W', sizeof g.ArmyType[0].bonusName);
    g.ArmyType[0].bonusValue = 2;
    cell(3, 2).marks = uint16_t(1u << 14);
    select(0, {unit(0, 2, 2, 3, 2)});
    unit(1, 3, 2, 3, 2);
    EXPECT_EQ(build(0, 3, 2).unit[0].strength, 3);
}

TEST_F(BattleRecordBuild, AFlyerTakesTheGroundedHerosPlaceOverWaterBothWays) {
    struct Case {
        int orderFlyer, orderPlain, orderHero;
        int terrain;
        const char* expected;  // P plain, F flyer, H hero
    };
    // A lower order number fights earlier, as the land case shows. Over water the flyer moves to
    // the hero's index and the others close up; it is no swap. In the second case F P H becomes P
    // H F, where a swap would give H P F.
    const Case cases[] = {
        {9, 0, 5, testenv::kWater, "PFH"},  // the flyer stood behind the hero
        {0, 1, 5, testenv::kWater, "PHF"},  // it stood before
        {0, 1, 5, testenv::kLand, "FPH"},   // on land nothing moves
        {0, 1, 5, testenv::kDeepWater, "PHF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        g.ArmyType[1].moveKind = 4;
        paint(3, 2, 3, 2, c.terrain);
        g.Side[0].armyTypeOrder[1] = int16_t(c.orderFlyer);
        g.Side[0].armyTypeOrder[0] = int16_t(c.orderPlain);
        g.Side[0].armyTypeOrder[kHeroArmyType] = int16_t(c.orderHero);
        const int p = unit(0, 2, 2, 3, 2, 0), f = unit(0, 2, 2, 3, 2, 1), h = hero(2, 2, 0);
        // None of the expected orders equals this starting order, so a list left untouched fails
        // every case.
        int16_t list[3] = {int16_t(h), int16_t(f), int16_t(p)};
        orderBattleUnits(3, list, 3, 2);
        std::string got;
        for (int16_t id : list) got += id == p ? 'P' : id == f ? 'F' : 'H';
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(BattleRecordBuild, EveryHeroOfTheStackAddsTheRunningHitsBonus) {
    const int item = addItem("amulet");
    g.Item[item].effect[0] = effect(18, 1);
    const int a = unit(0, 2, 2, 3, 1);
    const int first = hero(2, 2, 0), second = hero(2, 2, 1);
    giveItem(item, 0);
    unit(1, 3, 2, 3, 1);
    struct Case {
        std::vector<int> stack;
        int hits;
    };
    // The running best (1) is added after each hero, so two heroes add 2.
    const Case cases[] = {{{a}, 1}, {{a, first}, 2}, {{a, first, second}, 3}, {{a, second}, 1}};
    // Only the first hero carries the amulet. With both heroes the best is 1 after the first and
    // still 1 after the second, so 1 + 1 + 1 = 3; the second hero alone has a best of 0 and the
    // army keeps 1.
    for (const Case& c : cases) {
        // The selection is written directly so that the army stays leader in every case, and it is
        // cleared first so that heroes of the previous case drop out.
        StackSelection& s = gStackSelection[0];
        s = StackSelection{};
        for (size_t i = 0; i < c.stack.size(); ++i) s.army[i] = int16_t(c.stack[i]);
        s.leader = int16_t(a);
        const BattleRecord r = build(0, 3, 2);
        for (int i = 0; i < r.attackerCount; ++i) {
            // The army is looked up by id because the fighting order may put it behind or before
            // the heroes.
            if (r.unit[i].army == a) {
                EXPECT_EQ(r.unit[i].hits, c.hits) << c.stack.size();
            }
        }
    }
}

// The record keeps immunities with and without the blessing apart: the blessed army may have only
// the first kind, while the weak one, at strength 1, 1 hit and 8 moves, has the second without any
// blessing.
TEST_F(BattleRecordBuild, ImmunitiesFollowTheBlessingAndTheValues) {
    const int blessed = unit(0, 2, 2, 5, 3);
    g.Army[blessed].setFlag(13, true);
    const int weak = unit(0, 2, 2, 1, 1);
    g.Army[weak].setBaseMoves(8);
    select(0, {blessed, weak});
    unit(1, 3, 2, 3, 2);
    const BattleRecord r = build(0, 3, 2);
    for (int i = 0; i < r.attackerCount; ++i) {
        const BattleUnit& u = r.unit[i];
        if (u.army == blessed) {
            EXPECT_TRUE(u.poisonProof && u.diseaseProof && u.paralysisProof);
            EXPECT_FALSE(u.poisonProofUnblessed || u.diseaseProofUnblessed || u.paralysisProofUnblessed);
        } else {
            EXPECT_TRUE(u.poisonProofUnblessed && u.diseaseProofUnblessed && u.paralysisProofUnblessed);
        }
    }
}

TEST_F(BattleRecordBuild, BonusSourceTextsNameTheirSource) {
    // Texts go in pairs, gain then loss: no source, city, field, then a named terrain whose %s
    // takes the file's text. The loss texts carry no sign of their own; the minus comes from the
    // number.
    std::vector<std::vector<std::string>> t(261);
    t[253] = {"none+"};
    t[254] = {"none-"};
    t[255] = {"city +%d"};
    t[256] = {"city %d"};
    t[257] = {"field +%d"};
    t[258] = {"field %d"};
    t[259] = {"+%d %s"};
    t[260] = {"%d %s"};
    // The table already loaded is released before the test's own takes its place.
    xTextTable.xFree();
    testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(t));
    ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    TerrainBonusFile f{};
    rec::setName(f.name, "FEN");
    rec::setName(f.negative, "stuck in a fen");
    // All 16 bytes are letters with no ending zero; the expected text loses the exclamation mark.
    std::memcpy(f.positive, "at home in fens!", 16);  // fills its field: cut at the end
    std::filesystem::create_directories("TERRAIN/SUBTYPE");
    ASSERT_TRUE(writeTerrainBonusFile("FEN", f, kFolderTerrainSubtype));
    // The scenario's own file comes first; a short one is no file.
    TerrainBonusFile own = f;
    rec::setName(own.negative, "mired");
    ASSERT_TRUE(writeTerrainBonusFile("MIRE", own, kFolderScenario));
    testenv::writeFile(std::string(testenv::kScenarioDir) + "SHORT.STT", "SHORT");
    struct Case {
        int amount;
        bool positive;
        const char* word;
        const char* expected;
    };
    // An amount of 0 gives the no-source text even for a known word, as do an empty or null word,
    // a word without a file and one with a path in it, although FEN itself exists.
    const Case cases[] = {
        {0, true, "CITY", "none+"},       {2, true, "", "none+"},          {-1, false, nullptr, "none-"},
        {2, true, "city", "city +2"},     {-2, false, "CITY", "city -2"},  {1, true, "Field", "field +1"},
        {1, true, "FEN", "+1 at home in fens"}, {-1, false, "FEN", "-1 stuck in a fen"},
        {1, true, "MARSH", "none+"},      {1, true, "..\\FEN", "none+"}, {-3, false, "mire", "-3 mired"},
        {1, true, "SHORT", "none+"},
    };
    for (const Case& c : cases) {
        char text[64];
        getBonusSourceText(c.amount, c.positive, c.word, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << (c.word ? c.word : "(null)");
    }
    // Six bytes hold five letters and the ending zero, so "city +2" is cut after the space.
    char small[6];
    getBonusSourceText(2, true, "CITY", small, sizeof small);
    EXPECT_STREQ(small, "city ");
}

TEST_F(BattleRecordBuild, StrengthInfoAddsTheStackBonusUpToTheCeiling) {
    struct Case {
        int strength, cityLevel, morale, bonusLimit;
        int expected;
    };
    // In the third case the bonus is 3 + 5 = 8, within its limit of 9, and 14 + 8 = 22 is cut to
    // 15. That ceiling does not follow g.bonusLimit, which would make it 19.
    const Case cases[] = {
        {5, 2, 3, 5, 10},   // fortification 2 + morale 3
        {5, 2, 3, 3, 8},    // held to the bonus ceiling
        {14, 3, 5, 9, 15},  // held to the strength ceiling (bonus limit 5 + 10)
        {5, 0, 0, 5, 5},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        g.bonusLimit = int16_t(c.bonusLimit);
        if (c.cityLevel) addCity(6, 6, 0, c.cityLevel);
        const int a = unit(0, 6, 6, c.strength, 2);
        g.Army[a].setUpkeep(3);
        g.Army[a].setView(0);
        // The hero stands on another square of the city than the army at (6, 6), and his morale
        // still counts for it.
        const int h = hero(7, 7, 0);
        g.Hero[0].effect[0] = effect(3, c.morale);
        if (!c.cityLevel) g.Army[h].x = 12;  // out of the stack
        ArmyStrengthInfo info{};
        fillArmyStrengthInfo(a, false, info);
        EXPECT_EQ(info.strength, c.expected) << c.strength << " " << c.cityLevel << " " << c.morale;
        EXPECT_EQ(info.hits, 2);
        EXPECT_EQ(info.value16, 4);
        EXPECT_EQ(info.value7, 1);
        EXPECT_EQ(info.army, a);
    }
    ArmyStrengthInfo none{};
    // Army id 0 is accepted and leaves the id in the info at 0.
    fillArmyStrengthInfo(0, false, none);
    EXPECT_EQ(none.army, 0);
}

}  // namespace
