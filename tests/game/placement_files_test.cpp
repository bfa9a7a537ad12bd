// HERO.INI, ARMY.INI and DIPLOM.INI: the writers' bytes, which records
// apply, the start-army modes and garrisons, and the starting relations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/state/city_files.h"
#include "game/rules/placement_files.h"
#include "game/state/side_sets.h"
#include "game/state/start_city_moves.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::bytesOf;

// The helpers build file records, the tests write them with the game's own writers, and the
// readers are then judged by what they leave in the game record g. Sides 0 and 1 and the neutral
// side are in play here, while sides 2 to 7 are present in no test unless it says so.
class PlacementFilesTest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        resetStartCityMoves();
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s < 2 || s == kNeutralSide ? 1 : 0;
            // The type names are the same for each side, so a name has to be looked up among its
            // owner's types. Build time runs 1 to 5 and strength 1 to 9, then both wrap: t3 has
            // build time 4 and strength 4, t9 has build time 5 and strength 1.
            for (int t = 0; t < 15; ++t) setType(s, t, ("t" + std::to_string(t)).c_str(), 1 + t % 5, 1 + t % 9);
        }
        // These adjustments are globals outside g, and the hero test changes those of side 0.
        // Resetting them here keeps one test's values out of the next.
        for (auto& a : gSideAdjust) a = SideAdjustments{};
    }
    // Types of all sides share one array, a block of kArmyTypesPerSide for each side. The record
    // is emptied before it is filled, so a test may redefine a slot, as the neutral garrison test
    // does with slot 0.
    static void setType(int side, int slot, const char* name, int buildTime, int strength) {
        ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
        t = ArmyTypeRecord{};
        rec::setName(t.shortName, name);
        t.buildTime = uint8_t(buildTime);
        t.strength = uint8_t(strength);
        t.moves = 12;
        t.hits = 2;
        t.view = 1;
        t.value158 = 1;
    }
    // The mode sits in the low three bits of option byte 5 and the upper five are kept: 0x1A with
    // mode 3 becomes 0x18 | 3 = 0x1B. The mode itself is not masked, so it must be 0 to 7.
    static void setStartArmyMode(int mode) { g.Options.byte[5] = uint8_t((g.Options.byte[5] & ~7) | mode); }
    // Counts by scanning the slots, so it sees armies whatever their position. The scan starts at
    // 1 because slot 0 stands for no army in these tests.
    static int armiesOf(int side) {
        int n = 0;
        for (int a = 1; a < kArmySlots; ++a) n += g.Army[a].inUse() && g.Army[a].owner() == side;
        return n;
    }
    // A city of `owner` producing the named types of its owner.
    static int cityProducing(int x, int y, int owner, std::vector<const char*> names, int status = 1) {
        int c = addCity(x, y, owner, status);
        // Names go into the production slots from 0 upwards in the order given. The caller keeps
        // the list no longer than the slots a city has, and the names must match types of the
        // owner, such as t0 to t14 from SetUp.
        for (size_t k = 0; k < names.size(); ++k) rec::setName(g.City[c].productionName[k], names[k]);
        markCity(g.City[c]);
        return c;
    }
    // Gives a record that should apply as it stands, so a test changes just the field it is about.
    // At 100 percent the record does not depend on luck.
    static HeroIniRecord heroRecord(int side, const char* name, int x, int y) {
        HeroIniRecord r{};
        r.percent = 100;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.side = int16_t(side);
        rec::setName(r.name, name);
        r.heroClass = 1;
        // Not a plain level: the hero test expects level 3 back from 0x13, so part of the number
        // carries something else.
        r.level = 0x13;
        r.experience = 40;
        r.flies = 1;
        r.effect[0].opcode = 5;
        r.strength = 4;
        r.moves = 20;
        r.hits = 2;
        r.view = 3;
        return r;
    }
    static ArmyIniRecord armyRecord(int side, const char* type, int x, int y, int number = 1) {
        // Zeroing the record first matters for the byte comparison of the files: snprintf stops at
        // the terminator, and the rest of the name field would otherwise hold whatever was in
        // memory.
        ArmyIniRecord r{};
        r.percent = 100;
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.number = int16_t(number);
        r.side = int16_t(side);
        // Cuts a name that is too long for the field and still ends it with a zero.
        std::snprintf(r.typeName, sizeof r.typeName, "%s", type);
        return r;
    }
    static DiplomIniRecord relation(int a, int b, int kind, int value, int percent = 100) {
        // The percent comes first in the record but last in the parameters, where it can be left
        // out. The casts are needed because braces refuse to narrow an int to int16_t.
        return DiplomIniRecord{int16_t(percent), int16_t(a), int16_t(b), int16_t(kind), int16_t(value)};
    }
    // Returns the first match in slot order, or null when no hero in play has the name. The
    // pointer leads into g.Hero itself, which lets the hero test find the hero's army by comparing
    // addresses.
    static const HeroRecord* heroNamed(const char* name) {
        for (const HeroRecord& h : g.Hero)
            if (h.inPlay() && std::string(h.name) == name) return &h;
        return nullptr;
    }
    static int heroesNamed(const char* name) {
        int n = 0;
        for (const HeroRecord& h : g.Hero) n += h.inPlay() && std::string(h.name) == name;
        return n;
    }
};

// The files are compared byte for byte with the records as they lie in memory, so a changed field
// size or order in either place shows up here. The negative value and the 50 percent check that
// the fields are written unaltered.
TEST_F(PlacementFilesTest, WritersLayTheCountThenTheRecords) {
    std::vector<HeroIniRecord> heroes{heroRecord(0, "Asha", 2, 2), heroRecord(1, "Bren", 9, 9)};
    std::vector<ArmyIniRecord> armies{armyRecord(0, "t1", 3, 3, 2)};
    std::vector<DiplomIniRecord> relations{relation(0, 1, 0, 2), relation(1, 0, 1, -7, 50)};
    ASSERT_TRUE(writeHeroIni(heroes));
    ASSERT_TRUE(writeArmyIni(armies));
    ASSERT_TRUE(writeDiplomIni(relations));
    auto expected = [](const auto& records) {
        // The braces make a string of two characters, the low and high byte of the count: two
        // heroes give 02 00. Parentheses would pick the constructor that takes a length and a fill
        // character. The high byte is fixed at 0, so this serves for fewer than 256 records.
        std::string bytes{char(records.size()), 0};
        for (const auto& r : records) bytes += bytesOf(r);
        return bytes;
    };
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/HERO.INI"), expected(heroes));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/ARMY.INI"), expected(armies));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/DIPLOM.INI"), expected(relations));
}

// The one reader of HERO.INI and ARMY.INI that the game's start and the
// editor both take: the count and the records checked, and the records
// whose side, class, number or square is out of range left out.
TEST_F(PlacementFilesTest, HeroAndArmyTablesAreReadWithTheirRecordsChecked) {
    // The count is given apart from the records, so a table can announce more than it holds or
    // carry a negative count. Its two bytes are copied in the machine's own order.
    auto table = [](int16_t count, const std::string& records) {
        return std::string(reinterpret_cast<const char*>(&count), 2) + records;
    };
    // Each record of a table gets its own x, and the list of x values kept then tells which
    // records were dropped.
    auto hero = [](int side, int heroClass, int x, int y) {
        HeroIniRecord r = heroRecord(side, "H", x, y);
        r.heroClass = int16_t(heroClass);
        return bytesOf(r);
    };
    auto army = [](int side, int number, int x, int y) { return bytesOf(armyRecord(side, "t1", x, y, number)); };
    struct Case {
        const char* what;
        bool heroes;
        std::string bytes;
        int code;                // 0: read
        std::vector<int> keptX;  // the x of each record kept
    };
    // The map is 16 x 12, so x 16 and y 12 are the first values off it. Heroes may belong to sides
    // 0 to 7, armies also to the neutral side 8. A record out of range is dropped and the read
    // goes on, as with the six heroes of which x 6 alone remains. A bad count or a record cut
    // short ends the read with an error, but a count of 0 is valid.
    const Case cases[] = {
        {"heroes of sides 0 and 7, classes 0 and 3", true, table(2, hero(0, 0, 1, 1) + hero(7, 3, 2, 1)), 0, {1, 2}},
        {"heroes of sides 8 and -1, classes 4 and -1, off the map", true,
         table(6, hero(8, 0, 1, 1) + hero(-1, 0, 2, 1) + hero(0, 4, 3, 1) + hero(0, -1, 4, 1) + hero(0, 0, 16, 1) +
                      hero(0, 0, 6, 1)),
         0, {6}},
        {"no heroes", true, table(0, ""), 0, {}},
        {"a hero count cut short", true, "\x01", kReadBadCount, {}},
        {"-1 heroes", true, table(-1, ""), kReadBadCount, {}},
        {"a hero record cut short", true, table(2, hero(0, 0, 1, 1) + hero(0, 0, 2, 1).substr(0, 201)),
         kReadShortRecord, {1}},
        {"armies of sides 0 and 8", false, table(2, army(0, 1, 1, 1) + army(8, 5, 2, 1)), 0, {1, 2}},
        {"armies of sides 9 and -1, numbers 0 and -2, off the map", false,
         table(7, army(9, 1, 1, 1) + army(-1, 1, 2, 1) + army(0, 0, 3, 1) + army(0, -2, 4, 1) + army(0, 1, -1, 1) +
                      army(0, 1, 6, 12) + army(0, 1, 7, 1)),
         0, {7}},
        {"an army count cut short", false, "\x05", kReadBadCount, {}},
        {"an army record cut short", false, table(1, army(0, 1, 1, 1).substr(0, 19)), kReadShortRecord, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* name = c.heroes ? "HERO.INI" : "ARMY.INI";
        // The error text outlives a read. Cases that succeed expect it empty, so it must not still
        // hold the message of a failed case before.
        clearLoadErrorText();
        rec::RecordReader f;
        // The reader works on bytes in memory here, so no file is written. The name is passed
        // along because the expected error text is built from it.
        f.attach(name, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        std::vector<int> kept;
        bool read = false;
        if (c.heroes) {
            std::vector<HeroIniRecord> out;
            read = readHeroIniRecords(f, out);
            for (const HeroIniRecord& r : out) kept.push_back(r.x);
        } else {
            std::vector<ArmyIniRecord> out;
            read = readArmyIniRecords(f, out);
            for (const ArmyIniRecord& r : out) kept.push_back(r.x);
        }
        EXPECT_EQ(read, c.code == 0);
        EXPECT_EQ(std::string(loadErrorText()), c.code ? testenv::readErrorText(c.code, name) : "");
        // Checked after failed reads too: records read before the failure stay in the list. With
        // the second of two heroes cut at 201 bytes, the read fails and the list holds x 1.
        EXPECT_EQ(kept, c.keptX);
    }
}

TEST_F(PlacementFilesTest, HeroesAreHiredAtTheirSquaresWithTheSidesAdjustments) {
    // The adjustments are chosen to pass the limits checked below: strength 4 + 7 = 11 is held to
    // 9, hits 2 + 5 = 7 to 4, and moves 20 - 15 = 5 are raised to 8.
    gSideAdjust[0].strength = 7;
    gSideAdjust[0].movement = -15;
    gSideAdjust[0].hits = 5;
    // The old city's corner (3, 3) goes to (10, 8), a shift of 7 and 5. Asha at (4, 4) stands on
    // the old city's far corner and so lands on (11, 9).
    gStartCityMove[0] = StartCityMove{1, 3, 3, 10, 8};
    HeroIniRecord moved = heroRecord(0, "Asha", 4, 4);
    ASSERT_TRUE(writeHeroIni({moved, heroRecord(0, "Asha", 6, 6), heroRecord(1, "Asha", 6, 6),
                              heroRecord(2, "Cato", 6, 6), heroRecord(0, "Dara", 1, 1)}));
    ASSERT_EQ(readHeroIni(), 1);
    EXPECT_EQ(heroesNamed("Asha"), 2) << "once per side";
    EXPECT_EQ(heroNamed("Cato"), nullptr) << "side 2 is not in play";
    const HeroRecord* asha = heroNamed("Asha");
    ASSERT_NE(asha, nullptr);
    EXPECT_EQ(asha->level(), 3);
    EXPECT_EQ(asha->experience, 40);
    EXPECT_EQ(asha->heroSet(), 1);
    EXPECT_EQ(asha->second & 1, 1);
    EXPECT_EQ(asha->effect[0].opcode, 5);
    // A hero's square and fighting values are kept in its army, so the army is found through its
    // hero index. The index is read after isHero has said that the army has one, and 0 is left
    // when nothing matches.
    int army = 0;
    for (int a = 1; a < kArmySlots; ++a)
        if (g.Army[a].inUse() && g.Army[a].isHero() && &g.Hero[g.Army[a].heroIndex()] == asha) army = a;
    ASSERT_NE(army, 0);
    EXPECT_EQ(g.Army[army].x, 11) << "moved with the start city";
    EXPECT_EQ(g.Army[army].y, 9);
    EXPECT_EQ(g.Army[army].strength(), 9) << "4 + 7, held to 9";
    EXPECT_EQ(g.Army[army].hits(), 4) << "2 + 5, held to 4";
    EXPECT_EQ(g.Army[army].baseMoves(), 8) << "20 - 15, held to 8";
}

TEST_F(PlacementFilesTest, StartCityMovesTakeTheFourSquaresOfTheOldCity) {
    struct Case {
        StartCityMove entry;
        int x, y;
        int toX, toY;
    };
    // The entry (3, 3) to (10, 8) moves the squares (3, 3) to (4, 4) by 7 and 5, so (4, 4) becomes
    // (11, 9). Columns 2 and 5 lie just outside and stay. An entry that is off, has no new place
    // or has no old place changes nothing, even when the square asked for is itself (-1, 3).
    const Case cases[] = {
        {{1, 3, 3, 10, 8}, 3, 3, 10, 8}, {{1, 3, 3, 10, 8}, 4, 3, 11, 8}, {{1, 3, 3, 10, 8}, 3, 4, 10, 9},
        {{1, 3, 3, 10, 8}, 4, 4, 11, 9}, {{1, 3, 3, 10, 8}, 5, 3, 5, 3},  {{1, 3, 3, 10, 8}, 2, 3, 2, 3},
        {{0, 3, 3, 10, 8}, 3, 3, 3, 3},  {{1, 3, 3, -1, 8}, 3, 3, 3, 3},  {{1, -1, 3, 10, 8}, -1, 3, -1, 3},
    };
    for (const Case& c : cases) {
        resetStartCityMoves();
        // Slot 5 shows that the entry is found by its square: the call below is given no side.
        gStartCityMove[5] = c.entry;
        // The call changes both coordinates in place, so the case's own values are copied first.
        int x = c.x, y = c.y;
        applyStartCityMove(x, y);
        EXPECT_EQ(x, c.toX) << c.x << "," << c.y << " entry on " << int(c.entry.on);
        EXPECT_EQ(y, c.toY) << c.x << "," << c.y;
    }
}

TEST_F(PlacementFilesTest, WithoutHeroIniEverySideInPlayIsOfferedItsInitialHero) {
    struct Case {
        const char* what;
        int mode;
        bool file;
        bool campaign;
        uint8_t expected;
    };
    // The hero is offered when the file is not used, either because the mode is 1 or because there
    // is no file. A campaign suppresses the offer even in mode 1.
    const Case cases[] = {
        {"mode 1", 1, true, false, 1},
        {"no file", 0, false, false, 1},
        {"in a campaign", 1, true, true, 0},
        {"the file is read", 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag of an earlier case would remain and make a case that expects 0 fail.
        for (SideRecord& s : g.Side) s.initialHero = 0;
        setStartArmyMode(c.mode);
        g.campaignFlag = c.campaign;
        // The case before may have written the file, and the one without a file needs it gone.
        // When there is none to remove the call just returns an error, which does not matter here.
        std::remove("SCENARIO/Isles/HERO.INI");
        if (c.file) {
            // An empty list still makes a file with a count of 0, and such a file counts as read:
            // no initial hero is offered although it names nobody.
            ASSERT_TRUE(writeHeroIni({}));
        }
        ASSERT_EQ(readHeroIni(), 1);
        EXPECT_EQ(g.Side[0].initialHero, c.expected);
        EXPECT_EQ(g.Side[2].initialHero, 0) << "not in play";
    }
}

TEST_F(PlacementFilesTest, ArmyIniRecordsApplyOnlyWhereTheyMay) {
    // The city covers (10, 8) to (11, 9). The two city cases put their army on the far corner (11,
    // 9), so the check has to look at all four squares. Without production the city adds no
    // garrison to the counts.
    cityProducing(10, 8, 1, {});
    struct Case {
        const char* what;
        ArmyIniRecord record;
        int side;
        int created;
    };
    // Each case writes a single record, and the number of armies created tells whether it was
    // applied. For side -1 the armies of side 0 are counted, to catch one given to the wrong side.
    const Case cases[] = {
        {"side 0, two armies", armyRecord(0, "t1", 2, 2, 2), 0, 2},
        {"type name case ignored", armyRecord(0, "T3", 2, 2), 0, 1},
        {"neutral side", armyRecord(8, "t14", 2, 2, 3), 8, 3},
        {"side not playing", armyRecord(2, "t1", 2, 2), 2, 0},
        {"side 9", armyRecord(9, "t1", 2, 2), 9, 0},
        {"side -1", armyRecord(-1, "t1", 2, 2), 0, 0},
        {"number 0", armyRecord(0, "t1", 2, 2, 0), 0, 0},
        {"number -3", armyRecord(0, "t1", 2, 2, -3), 0, 0},
        {"off the map", armyRecord(0, "t1", 16, 2), 0, 0},
        {"unknown type", armyRecord(0, "nosuch", 2, 2), 0, 0},
        {"in another side's city", armyRecord(0, "t1", 11, 9), 0, 0},
        {"in its own city", armyRecord(1, "t1", 11, 9), 1, 1},
        {"percent 0", ArmyIniRecord{0, 2, 2, 1, 0, "t1"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStartArmyMode(0);
        ASSERT_TRUE(writeArmyIni({c.record}));
        ASSERT_EQ(readArmyIni(), 1);
        // The mark is set even when the one record was refused: it tells that the placing was
        // done, not that an army came of it.
        EXPECT_EQ(g.startArmiesPlaced, 1);
        int want = c.created;
        if (c.side == 1 && c.created == 0) want = 1;  // the city's garrison
        // Side 9 owns no armies that could be counted, so its case checks just that the read
        // succeeds.
        if (c.side >= 0 && c.side <= 8) {
            EXPECT_EQ(armiesOf(c.side), want);
        }
        // Frees the slots so that the next case counts its own armies alone.
        for (int a = 1; a < kArmySlots; ++a) g.Army[a].setInUse(false);
    }
}

TEST_F(PlacementFilesTest, StartArmyModesAndGarrisons) {
    // Side 0: its capital producing t0 (build 1) and t3 (build 4), a second
    // city producing t1; a neutral city producing t2; a city of side 1
    // without production.
    int capital = cityProducing(2, 2, 0, {"t3", "t0"});
    g.Side[0].capital = int16_t(capital);
    cityProducing(8, 2, 0, {"t1"});
    cityProducing(2, 8, kNeutralSide, {"t2"});
    cityProducing(8, 8, 1, {});
    struct Case {
        int mode;
        int sideArmiesLow, sideArmiesHigh;
        uint8_t placed;
    };
    // Mode 1 gives side 0 one army for each of its two cities. Mode 2 is held to a range, 2 to 8.
    // Mode 3 gives it none and must bring the mark back to 0 after mode 2 left it at 1, yet the
    // neutral city still gets its garrison.
    const Case cases[] = {{1, 2, 2, 1}, {2, 2, 8, 1}, {3, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setStartArmyMode(c.mode);
        ASSERT_EQ(readArmyIni(), 1);
        EXPECT_EQ(g.startArmiesPlaced, c.placed);
        EXPECT_GE(armiesOf(0), c.sideArmiesLow);
        EXPECT_LE(armiesOf(0), c.sideArmiesHigh);
        EXPECT_EQ(armiesOf(1), 0) << "a city without production gets nothing";
        EXPECT_EQ(armiesOf(kNeutralSide), 1) << "the neutral city's garrison of its first type";
        if (c.mode != 3) {
            EXPECT_EQ(g.Army[1].owner(), 0);
            EXPECT_EQ(g.Army[1].type(), 3) << "the capital's first army: the last of its list";
        }
        for (int a = 1; a < kArmySlots; ++a) g.Army[a].setInUse(false);
    }
}

TEST_F(PlacementFilesTest, NeutralGarrisonsGrowToTheirCitysThreshold) {
    g.Options.byte[6] = 0x02;
    setStartArmyMode(3);
    struct Case {
        int status;
        int strength;
        int armies;
    };
    // At status 3, six armies of strength 1 and two of strength 4 both fit a garrison that grows
    // until its strength reaches 6. Armies of strength 0 never add to the sum, so there the count
    // has to stop by itself, at 8.
    const Case cases[] = {{0, 1, 1}, {3, 1, 6}, {3, 4, 2}, {2, 3, 2}, {3, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", strength " << c.strength);
        // Starts the city list again, so the city of the case before does not add its garrison to
        // the count.
        g.nCity = 0;
        setType(kNeutralSide, 0, "gob", 1, c.strength);
        cityProducing(6, 5, kNeutralSide, {"gob"}, c.status);
        ASSERT_EQ(readArmyIni(), 1);
        EXPECT_EQ(armiesOf(kNeutralSide), c.armies);
        for (int a = 1; a < kArmySlots; ++a) g.Army[a].setInUse(false);
    }
}

TEST_F(PlacementFilesTest, ACityHoldingAnArmyOfArmyIniGetsNoGarrison) {
    cityProducing(6, 5, 0, {"t1"});
    setStartArmyMode(0);
    // The square (7, 6) is the far corner of the city at (6, 5), which shows that an army on any
    // of the four squares keeps the garrison away. Type 4 below proves that the army is the
    // file's, since the city produces t1.
    ASSERT_TRUE(writeArmyIni({armyRecord(0, "t4", 7, 6)}));
    ASSERT_EQ(readArmyIni(), 1);
    EXPECT_EQ(armiesOf(0), 1);
    EXPECT_EQ(g.Army[1].type(), 4);
}

TEST_F(PlacementFilesTest, RelationsWithoutTheDiplomacyOption) {
    // Two sides of control 2 and two of control -1 start at peace with one another, while pairs of
    // different control start at war.
    g.Side[0].control = 2;
    g.Side[1].control = 2;
    g.Side[2].control = -1;
    g.Side[3].control = -1;
    g.Side[4].control = 0;
    // If this record were read, sides 0 and 4 would be at peace. Their expected state 2 shows that
    // the file is left alone without the option.
    ASSERT_TRUE(writeDiplomIni({relation(0, 4, 0, 0)}));
    ASSERT_EQ(readDiplomIni(), 1);
    auto expect = [](int a, int b, int state, int first, int second) {
        SCOPED_TRACE(testing::Message() << a << " toward " << b);
        EXPECT_EQ(g.Diplomacy[a].state[b], state);
        EXPECT_EQ(g.Diplomacy[a].proposal[b], state);
        EXPECT_EQ(g.Diplomacy[a].firstValue[b], first);
        EXPECT_EQ(g.Diplomacy[a].secondValue[b], second);
    };
    expect(0, 1, 0, 0, -25);
    expect(2, 3, 0, 0, -25);
    // A side toward itself gets the values of war as well; it is not treated as a friend.
    expect(0, 0, 2, 50, 40);
    expect(0, 2, 2, 50, 40);
    expect(0, 4, 2, 50, 40);  // the file is not read
    expect(4, 5, 2, 50, 40);
    expect(3, kNeutralSide, 2, 0, 40);
}

TEST_F(PlacementFilesTest, RelationsWithTheDiplomacyOptionAndDiplomIni) {
    g.Options.byte[7] = 0x08;
    // For kind 0 the value chooses the state: 1 gives state 1, 3 gives state 2 and 4 leaves the
    // pair alone. Kind 1 sets the second value. The last three records must have no effect: one
    // has 0 percent, the others name side 9 and side -1.
    ASSERT_TRUE(writeDiplomIni({relation(0, 1, 0, 3), relation(2, 3, 0, 1), relation(4, 5, 0, 4), relation(4, 5, 1, -9),
                                relation(6, 7, 0, 0, 0), relation(9, 1, 0, 0), relation(1, -1, 0, 0)}));
    ASSERT_EQ(readDiplomIni(), 1);
    // The file names the pair once, as 0 and 1, but both directions must be set.
    for (int pair : {0, 1}) {
        int a = pair == 0 ? 0 : 1, b = pair == 0 ? 1 : 0;
        EXPECT_EQ(g.Diplomacy[a].state[b], 2);
        EXPECT_EQ(g.Diplomacy[a].firstValue[b], 50);
        EXPECT_EQ(g.Diplomacy[a].secondValue[b], 40);
    }
    EXPECT_EQ(g.Diplomacy[3].state[2], 1);
    // Untouched pairs are in state 1 too, so the state alone proves little. Their first value is
    // merely held to 0 to 50, while the record gives exactly 5.
    EXPECT_EQ(g.Diplomacy[3].firstValue[2], 5);
    EXPECT_EQ(g.Diplomacy[4].state[5], 1) << "value 4 changes nothing";
    EXPECT_EQ(g.Diplomacy[5].secondValue[4], -9);
    EXPECT_EQ(g.Diplomacy[4].secondValue[5], -9);
    EXPECT_EQ(g.Diplomacy[6].state[7], 1) << "its roll failed";
    for (int s = 0; s < kSides; ++s)
        for (int n = 0; n < kSides; ++n) {
            EXPECT_GE(g.Diplomacy[s].firstValue[n], 0);
            EXPECT_LE(g.Diplomacy[s].firstValue[n], 50);
        }
    EXPECT_EQ(g.Diplomacy[2].state[kNeutralSide], 2);
    EXPECT_EQ(g.Diplomacy[2].firstValue[kNeutralSide], 0);
}

TEST_F(PlacementFilesTest, PeaceAmongAllSidesInPlayBecomesUnease) {
    g.Options.byte[7] = 0x08;
    // The sides' relations to themselves count too, so they are named here to make peace complete.
    // Sides 2 to 7 are not in play and do not stand in the way.
    ASSERT_TRUE(writeDiplomIni({relation(0, 0, 0, 0), relation(1, 1, 0, 0), relation(0, 1, 0, 0)}));
    ASSERT_EQ(readDiplomIni(), 1);
    for (int a : {0, 1})
        for (int b : {0, 1}) EXPECT_EQ(g.Diplomacy[a].state[b], 1) << a << " toward " << b;

    // The same file without side 1's relation to itself: peace is no longer complete, so the peace
    // between 0 and 1 stands.
    ASSERT_TRUE(writeDiplomIni({relation(0, 0, 0, 0), relation(0, 1, 0, 0)}));
    ASSERT_EQ(readDiplomIni(), 1);
    EXPECT_EQ(g.Diplomacy[0].state[1], 0) << "side 1 toward itself is not at peace";
}

}  // namespace
