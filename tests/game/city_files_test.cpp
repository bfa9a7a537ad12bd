// CITY.DAT, CITY.INI and AREA.DAT: round trips, which cities exist, how the
// capitals and start cities are handed out by the city mode, and the
// production names of a city resolved against its owner's army types.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/start_city_moves.h"
#include "tests/game/world_fixture.h"

namespace {

using testenv::bytesOf;

// Filled by the log hook set in SetUp; areaRebuildAsked searches it. It is global because the hook
// is a lambda without captures.
std::vector<std::string> gLog;

// A world with sides 0 to 2 in play, fifteen army types for every side and the log captured. The
// tests write CITY.DAT and CITY.INI, read them in that order and check the cities and sides in g.
class CityFilesTest : public testenv::World {
protected:
    void SetUp() override {
        World::SetUp();
        // The start city moves are global and would otherwise carry over from the test before.
        resetStartCityMoves();
        gLog.clear();
        xSetLogLevel(1);
        xSetLogOutput([](const char* text) { gLog.emplace_back(text); });
        std::filesystem::create_directories("RANDSCEN/Isles");
        xRollDice(1, 2, 0);  // the first roll of a run takes its seed from the clock
        // Sides 3 and up get army types too but do not play, so by default three sides need a
        // capital. Type t7, for example, gets build time 1 + 7 % 5 = 3 and strength 1 + 7 % 9 = 8.
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = s < 3 ? 1 : 0;
            for (int t = 0; t < 15; ++t) setType(s, t, ("t" + std::to_string(t)).c_str(), 1 + t % 5, 1 + t % 9);
        }
    }
    void TearDown() override {
        // The hook is removed before the base class tears the world down, so later log lines no
        // longer reach gLog.
        xSetLogOutput(nullptr);
        xSetLogLevel(0);
        World::TearDown();
    }
    // The record is cleared first, so a test that sets a slot again keeps nothing of the type
    // SetUp put there.
    static void setType(int side, int slot, const char* name, int buildTime, int strength) {
        ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
        t = ArmyTypeRecord{};
        rec::setName(t.shortName, name);
        t.buildTime = uint8_t(buildTime);
        t.strength = uint8_t(strength);
        t.moves = 12;
        t.hits = 2;
        t.view = 1;
    }
    // With percent 100 the city's existence roll passes. Status, income value, extra169 and kind
    // are not zero, so that a field lost between file and game record shows up in the round trip.
    static CityFileRecord cityRecord(const char* name, int x, int y, int percent = 100) {
        CityFileRecord r{};
        rec::setName(r.name, name);
        r.percent = int16_t(percent);
        r.x = int16_t(x);
        r.y = int16_t(y);
        r.status = 2;
        r.income = 20;
        r.incomeValue = 3;
        r.extra169 = 7;
        rec::setName(r.productionName[0], "t1");
        r.kind = 1;
        return r;
    }
    // Into the scenario's folder and into its random-scenario twin.
    static void writeCities(const std::vector<CityFileRecord>& cities) {
        rec::RecordWriter w;
        // A failed ASSERT here leaves this helper only; the calling test goes on, with the files
        // not written.
        ASSERT_TRUE(layCityFile(w, cities));
        writeScenarioFile("CITY.DAT", bytesOf(w));
        testenv::writeFile("RANDSCEN/Isles/CITY.DAT", bytesOf(w));
    }
    // The army names stay empty, so the city keeps the production names of its CITY.DAT record
    // unless a test fills them in.
    static CityIniRecord iniRecord(int side, const char* city, int percent = 100) {
        CityIniRecord r{};
        r.percent = int16_t(percent);
        r.side = int16_t(side);
        rec::setName(r.cityName, city);
        return r;
    }
    // CITY.INI holds two groups: the capitals, and the further cities that mode 0 hands to their
    // sides.
    static void writeIni(const std::vector<CityIniRecord>& capitals, const std::vector<CityIniRecord>& further = {}) {
        rec::RecordWriter w;
        ASSERT_TRUE(layCityIni(w, capitals, further));
        writeScenarioFile("CITY.INI", bytesOf(w));
        testenv::writeFile("RANDSCEN/Isles/CITY.INI", bytesOf(w));
    }
    // The mode takes bits 3 to 5 of option byte 5 and is passed already shifted, such as 16 or 24.
    // The other bits stay, among them the 0x40 that one test sets.
    static void setCityMode(int mode) { g.Options.byte[5] = uint8_t((g.Options.byte[5] & ~0x38) | mode); }
    // Six cities along the map, named A..F.
    static void writeSixCities() {
        std::vector<CityFileRecord> cities;
        const char* names[] = {"A", "B", "C", "D", "E", "F"};
        // This gives A (1, 1), B (3, 7), C (5, 1), D (7, 7), E (9, 1) and F (11, 7). All names
        // differ and all rolls pass, so the city numbers 0 to 5 follow the letters, which the
        // tests rely on.
        for (int i = 0; i < 6; ++i) cities.push_back(cityRecord(names[i], 2 * i + 1, 1 + (i % 2) * 6));
        writeCities(cities);
    }
    static int owned(int side) {
        int n = 0;
        for (int i = 0; i < g.nCity; ++i) n += g.City[i].owner == side;
        return n;
    }
    // Finds the request by its wording in the log, so changing that log text means changing this
    // search too.
    static bool areaRebuildAsked() {
        for (const std::string& line : gLog)
            if (line.find("AREA.DAT rebuild") != std::string::npos) return true;
        return false;
    }
};

TEST_F(CityFilesTest, CityFilesReadBackAndRewriteToTheSameBytes) {
    std::vector<CityFileRecord> cities{cityRecord("Tarn", 1, 1), cityRecord("Vel", 10, 8)};
    rec::setName(cities[1].productionName[2], "t3");
    cities[1].kind = 3;
    writeCities(cities);
    std::string cityBytes = testenv::readFile(std::string(testenv::kScenarioDir) + "CITY.DAT");
    CityIniRecord capital = iniRecord(1, "Vel");
    // Differs from the t1 that CITY.DAT puts in the same slot, which shows below whose name wins.
    rec::setName(capital.armyName[0], "t4");
    writeIni({capital});
    // Only side 1 is left in play, so no other side draws a capital and the CITY.INI written later
    // has a single filled record.
    g.Side[0].playing = g.Side[2].playing = 0;
    // CITY.DAT has to be read first, because CITY.INI refers to its cities by name.
    ASSERT_EQ(readCityFile(1), 1);
    ASSERT_EQ(g.nCity, 2);
    const CityRecord& vel = g.City[1];
    EXPECT_EQ(vel.x, 10);
    EXPECT_EQ(vel.y, 8);
    EXPECT_EQ(vel.owner, kNeutralSide);
    EXPECT_EQ(vel.destination, 255);
    EXPECT_EQ(vel.status, 2);
    EXPECT_EQ(vel.incomeValue, 3);
    EXPECT_EQ(vel.extra169, 7);
    EXPECT_EQ(vel.kind, 3);
    ASSERT_EQ(readCityIni(), 1);
    EXPECT_EQ(g.Side[1].capital, 1);
    EXPECT_EQ(g.Side[1].homeCity, 1);
    EXPECT_EQ(vel.owner, 1);
    EXPECT_STREQ(vel.productionName[0], "t4") << "CITY.INI's names come first";
    EXPECT_STREQ(vel.productionName[2], "t3");
    EXPECT_EQ(gStartCityMove[1].oldX, 10) << "the scenario's capital, for heroes moved with a chosen start city";
    EXPECT_EQ(gStartCityMove[1].oldY, 8);
    EXPECT_FALSE(gStartCityMove[1].on) << "no start city was chosen";

    // The generator's form: CITY.DAT as read, CITY.INI one capital per side.
    g.City[1].productionName[0][0] = 0;
    rec::setName(g.City[1].productionName[0], "t1");
    ASSERT_TRUE(writeCityFiles());
    EXPECT_EQ(testenv::readFile(std::string(testenv::kScenarioDir) + "CITY.DAT"), cityBytes);
    std::vector<CityIniRecord> expected;
    // One record for each of the sides 0 to 7, in order. A side without a capital gets its number
    // and zeros; side 1 gets its city and that city's production names in the same slots, here 0
    // and 2.
    for (int s = 0; s < kSides; ++s) {
        CityIniRecord r{};
        r.side = int16_t(s);
        if (s == 1) {
            r = iniRecord(1, "Vel");
            rec::setName(r.armyName[0], "t1");
            rec::setName(r.armyName[2], "t3");
        }
        expected.push_back(r);
    }
    rec::RecordWriter w;
    ASSERT_TRUE(layCityIni(w, expected, {}));
    EXPECT_EQ(testenv::readFile(std::string(testenv::kScenarioDir) + "CITY.INI"), bytesOf(w));

    std::vector<AreaRecord> areas(2);
    rec::setName(areas[0].name, "North");
    areas[0].value = 3;
    rec::setName(areas[1].name, "South");
    // A negative value checks that the sign survives the file.
    areas[1].value = -1;
    ASSERT_TRUE(writeAreaFile(areas));
    AreaRecord back;
    // Records are counted from 0, so 1 is the second area.
    readAreaRecord(1, back);
    EXPECT_STREQ(back.name, "South");
    EXPECT_EQ(back.value, -1);
    rec::RecordWriter again;
    layAreaFile(again, areas);
    EXPECT_EQ(testenv::readFile(std::string(testenv::kScenarioDir) + "AREA.DAT"), bytesOf(again));
}

// Names are compared without regard to case. The first Tarn fails its roll and does not use up the
// name, so the TARN at x 4 becomes city 0, the tarn at x 7 is dropped as a repeat, and Vel becomes
// city 1.
TEST_F(CityFilesTest, RepeatedNamesAndFailedRollsDecideWhichCitiesExist) {
    std::vector<CityFileRecord> cities{cityRecord("Tarn", 1, 1, 0), cityRecord("TARN", 4, 1), cityRecord("tarn", 7, 1),
                                       cityRecord("Vel", 10, 1)};
    // Both repeat the t1 that cityRecord puts in slot 0, once in another case.
    rec::setName(cities[3].productionName[1], "T1");
    rec::setName(cities[3].productionName[2], "t1");
    writeCities(cities);
    ASSERT_EQ(readCityFile(1), 1);
    ASSERT_EQ(g.nCity, 2) << "percent 0 never passes; of the rest only the first Tarn counts";
    EXPECT_EQ(g.City[0].x, 4);
    EXPECT_STREQ(g.City[1].productionName[0], "t1");
    EXPECT_STREQ(g.City[1].productionName[1], "") << "a name already present is not copied again";
}

// CITY.INI names sides 0-7 only: a record of the neutral side 8, or of a
// number past or before the sides, is left out of both groups by the one
// reader the game and the editor share, so neither makes a neutral city a
// capital nor hands a city to a side that is not there.
TEST_F(CityFilesTest, CityIniRecordsNamingNoSideOfZeroToSevenAreLeftOut) {
    // Values on both sides of each limit: -1 and 0 at the lower end, 7 and 8 at the upper, and two
    // further out.
    const int sides[] = {-1, 0, 7, 8, 9, 300};
    std::vector<CityIniRecord> records;
    for (int side : sides) records.push_back(iniRecord(side, "A"));
    writeIni(records, records);
    rec::RecordReader f;
    ASSERT_TRUE(f.open("CITY.INI", kFolderScenario));
    CityIniGroups groups;
    ASSERT_EQ(readCityIniGroups(f, groups, true), 1);
    for (const auto* group : {&groups.capitals, &groups.further}) {
        std::vector<int> kept;
        for (const CityIniRecord& r : *group) kept.push_back(r.side);
        EXPECT_EQ(kept, (std::vector<int>{0, 7}));
    }
}

// The editor can save a side two capitals and another none. The game
// gives the side the first its CITY.INI lists; in city mode 0 the second
// stays the side's as one of its start cities (the second group lists it),
// and the side without one draws a neutral city.
TEST_F(CityFilesTest, ASecondCapitalStaysACityOfItsSideAndTheSideWithoutOneDrawsANeutralCity) {
    writeSixCities();
    setCityMode(kCityModeIni);
    // Leaves sides 0 and 1 in play, and no record names side 0, so it is the one that has to draw.
    g.Side[2].playing = 0;
    writeIni({iniRecord(1, "B"), iniRecord(1, "D")}, {iniRecord(1, "B"), iniRecord(1, "D")});
    ASSERT_EQ(readCityFile(1), 1);
    ASSERT_EQ(readCityIni(), 1);
    EXPECT_EQ(g.Side[1].capital, 1);
    EXPECT_EQ(g.City[3].owner, 1) << "the second capital is a city of its side";
    const int cap = g.Side[0].capital;
    ASSERT_GE(cap, 0) << "the side without a capital draws one";
    // Cities 1 and 3 are B and D, which belong to side 1 and must not be drawn.
    EXPECT_NE(cap, 1);
    EXPECT_NE(cap, 3);
    EXPECT_EQ(g.City[cap].owner, 0);
}

// A side goes through its records in turn until one names a city it can have; when none does, it
// draws a neutral one. In the third case B fails its roll at percent 0 and the next record gives
// C, which is city 2. In the last, D already belongs to side 1 when side 0 asks for it.
TEST_F(CityFilesTest, CapitalsFallBackToARandomNeutralCity) {
    writeSixCities();
    ASSERT_EQ(readCityFile(1), 1);
    struct Case {
        const char* what;
        std::vector<CityIniRecord> records;
        int namedCapital;  // -1: the fallback choice
    };
    const Case cases[] = {
        {"named city does not exist", {iniRecord(0, "Nowhere")}, -1},
        {"own roll fails", {iniRecord(0, "B", 0)}, -1},
        {"a later record names it", {iniRecord(0, "B", 0), iniRecord(0, "C")}, 2},
        {"another side's capital", {iniRecord(1, "D"), iniRecord(0, "D")}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cities are read once for all cases, so the owners given out by the case before must
        // be taken back here.
        for (int i = 0; i < g.nCity; ++i) g.City[i].owner = kNeutralSide;
        writeIni(c.records);
        ASSERT_EQ(readCityIni(), 1);
        int cap = g.Side[0].capital;
        ASSERT_GE(cap, 0);
        if (c.namedCapital >= 0) {
            EXPECT_EQ(cap, c.namedCapital);
        }
        EXPECT_EQ(g.City[cap].owner, 0);
        // Sides that no record names must end up with a capital as well.
        for (int s = 0; s < 3; ++s) EXPECT_GE(g.Side[s].capital, 0);
    }
}

TEST_F(CityFilesTest, FallbackCapitalsFollowTheSeedAndLeaveASideWithoutOneWhenNoneIsLeft) {
    writeSixCities();
    auto capitals = [] {
        // Seeded right before the draw, so both runs roll the same dice. The owners are reset too,
        // since the choice is made among neutral cities.
        xSetSeed(99);
        for (int i = 0; i < g.nCity; ++i) g.City[i].owner = kNeutralSide;
        // A missing CITY.INI is not an error: the reader still returns 1 and every capital is
        // drawn.
        std::remove("SCENARIO/Isles/CITY.INI");
        EXPECT_EQ(readCityIni(), 1);
        return std::vector<int>{g.Side[0].capital, g.Side[1].capital, g.Side[2].capital};
    };
    ASSERT_EQ(readCityFile(1), 1);
    std::vector<int> first = capitals();
    EXPECT_EQ(capitals(), first) << "the same seed chooses the same capitals on every machine";
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 3u);
    EXPECT_EQ(cityMode(), kCityModeCapitals) << "mode 0 without CITY.INI becomes 16";

    // Two cities for three sides.
    writeCities({cityRecord("A", 1, 1), cityRecord("B", 5, 5)});
    ASSERT_EQ(readCityFile(1), 1);
    // The capitals of the first part are still set and would hide that a side now gets none.
    for (int s = 0; s < 3; ++s) g.Side[s].capital = g.Side[s].homeCity = -1;
    std::remove("SCENARIO/Isles/CITY.INI");
    ASSERT_EQ(readCityIni(), 1);
    int without = 0;
    for (int s = 0; s < 3; ++s) without += g.Side[s].capital < 0;
    // Two cities serve two of the three sides; the third keeps -1, and reading still succeeds.
    EXPECT_EQ(without, 1);
}

// Six cities, sides 0 and 1 in play, A and F their capitals. In mode 0 side 0 also gets C. D stays
// neutral because side 7 does not play, and side 1's claim to A fails because A is side 0's
// capital, so B, D and E make the three neutral cities.
TEST_F(CityFilesTest, CityModesHandOutTheirCities) {
    struct Case {
        int mode;
        int counts;  // g.Options bytes 9.. for mode 24
        // A value of -1 leaves the number open: when all cities are handed out, the test does not
        // fix how many fall to side 0.
        int expectSide0;
        int expectNeutral;
    };
    const Case cases[] = {
        {kCityModeIni, 0, 2, 3},       // capital + the second group's city
        {kCityModeAll, 0, -1, 0},      // every city handed out
        {kCityModeCapitals, 0, 1, 4},  // capitals only
        {kCityModeCounts, 1, 1, 4},    // a count of 1 is the capital alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g.Side[2].playing = 0;
        setCityMode(c.mode);
        for (int s = 0; s < kSides; ++s) g.Options.byte[9 + s] = uint8_t(c.counts);
        writeSixCities();
        ASSERT_EQ(readCityFile(1), 1);
        writeIni({iniRecord(0, "A"), iniRecord(1, "F")}, {iniRecord(0, "C"), iniRecord(7, "D"), iniRecord(1, "A")});
        ASSERT_EQ(readCityIni(), 1);
        if (c.expectSide0 >= 0) {
            EXPECT_EQ(owned(0), c.expectSide0);
        }
        EXPECT_EQ(owned(kNeutralSide), c.expectNeutral);
        EXPECT_EQ(g.City[0].owner, 0);
        EXPECT_EQ(g.City[5].owner, 1);
    }

    // Mode 24 with bit 6: the cities already set up stay unless forced.
    setCityMode(kCityModeCounts);
    g.Options.byte[5] |= 0x40;
    int before = g.nCity;
    writeCities({cityRecord("Other", 1, 1)});
    // The argument decides whether the file is read again: 0 keeps the six cities already set up,
    // 1 reads the new file and leaves a single city.
    ASSERT_EQ(readCityFile(0), 1);
    EXPECT_EQ(g.nCity, before);
    ASSERT_EQ(readCityFile(1), 1);
    EXPECT_EQ(g.nCity, 1);
}

// The count includes the capital, so 3 means C0 and two more. C1 lies 2 squares from the capital,
// and C2 lies 2 from C1 and 4 from the capital, while C3 is farther from both C0 and C1.
TEST_F(CityFilesTest, CountsGiveEachSideItsNearestNeutralCities) {
    setCityMode(kCityModeCounts);
    for (int s = 0; s < kSides; ++s) g.Options.byte[9 + s] = 3;
    g.Side[1].playing = g.Side[2].playing = 0;
    // A row of cities left to right; the capital at the left end.
    std::vector<CityFileRecord> cities;
    for (int i = 0; i < 6; ++i) cities.push_back(cityRecord(("C" + std::to_string(i)).c_str(), 1 + 2 * i, 1));
    writeCities(cities);
    ASSERT_EQ(readCityFile(1), 1);
    writeIni({iniRecord(0, "C0")});
    ASSERT_EQ(readCityIni(), 1);
    EXPECT_EQ(owned(0), 3);
    EXPECT_EQ(g.City[1].owner, 0) << "nearest to the capital";
    EXPECT_EQ(g.City[2].owner, 0) << "nearest to the capital or to the city received last";
    for (int i = 3; i < 6; ++i) EXPECT_EQ(g.City[i].owner, kNeutralSide);
}

// Repeats are found without regard to case, so SLOW goes and the names after it move up. A name
// without a type, such as ghost, keeps its slot but is marked unavailable. The list holds type
// numbers of the side, here 1 for quick and 0 for slow.
TEST_F(CityFilesTest, ProductionKeepsOneOfARepeatedNameAndSortsByBuildTimeThenStrength) {
    setType(1, 0, "slow", 4, 2);
    setType(1, 1, "quick", 1, 5);
    setType(1, 2, "Quick", 1, 3);
    setType(1, 3, "weak", 1, 1);
    int c = addCity(2, 2, 1);
    CityRecord& city = g.City[c];
    rec::setName(city.productionName[0], "slow");
    rec::setName(city.productionName[1], "SLOW");
    rec::setName(city.productionName[2], "ghost");
    rec::setName(city.productionName[3], "quick");
    resolveCityProduction(c, 1);
    EXPECT_STREQ(city.productionName[0], "slow");
    EXPECT_STREQ(city.productionName[1], "ghost");
    EXPECT_STREQ(city.productionName[2], "quick");
    EXPECT_STREQ(city.productionName[3], "");
    EXPECT_EQ(std::vector<int>(city.available, city.available + 4), (std::vector<int>{1, 0, 1, 0}));
    ASSERT_EQ(city.listLength, 2);
    EXPECT_EQ(city.list[0], 1) << "build time 1 before 4";
    EXPECT_EQ(city.list[1], 0);

    // Type 2 is Quick and type 1 is quick, and the list must take 2. Weak and Quick both need
    // build time 1, so strength 1 goes before 3, and slow with build time 4 comes last.
    rec::setName(city.productionName[1], "Quick");
    rec::setName(city.productionName[2], "weak");
    resolveCityProduction(c, 1);
    ASSERT_EQ(city.listLength, 3);
    EXPECT_EQ((std::vector<int>(city.list, city.list + 3)), (std::vector<int>{3, 2, 0}))
        << "names match their types exactly; equal build times by strength";
}

// The last argument is a position in the sorted list and not a production slot.
TEST_F(CityFilesTest, BuyingAProductionReplacesTheListedTypeAndStopsItsProduction) {
    for (int t = 0; t < 5; ++t) setType(1, t, ("u" + std::to_string(t)).c_str(), 1 + t, 1);
    int c = addCity(2, 2, 1);
    CityRecord& city = g.City[c];
    // Puts u3, u2, u1, u0 in slots 0 to 3. Build times rise with the type number, so the list
    // reads 0, 1, 2, 3 and runs against the slots: list position 1 is type 1, which sits in slot
    // 2.
    for (int k = 0; k < 4; ++k) rec::setName(city.productionName[k], ("u" + std::to_string(3 - k)).c_str());
    resolveCityProduction(c, 1);
    ASSERT_EQ(city.list[1], 1);
    city.productionType = 1;
    city.countdown = 2;
    addProductionName(c, 1, "u4", 1);
    EXPECT_STREQ(city.productionName[2], "u4") << "the slot holding the type at list position 1";
    EXPECT_EQ(city.countdown, 0) << "its running production stops";

    // Type 3 stays in slot 0 through both calls that follow, so its countdown must remain
    // untouched.
    city.productionType = 3;
    city.countdown = 3;
    addProductionName(c, 1, "U4", 0);
    EXPECT_EQ(city.countdown, 3) << "a name already held changes nothing";
    // Empties the slot of u0 and resolves again, so the list no longer holds type 0. The next name
    // must go into the gap and not replace the type at list position 0.
    rec::setName(city.productionName[3], "");
    resolveCityProduction(c, 1);
    addProductionName(c, 1, "u0", 0);
    EXPECT_STREQ(city.productionName[3], "u0") << "the first empty slot";
    EXPECT_EQ(city.countdown, 3) << "a production still listed goes on";
}

TEST_F(CityFilesTest, AssigningACityMarksItsFourSquares) {
    // Level 0, so the squares must show a razed city although it now has an owner.
    int c = addCity(4, 5, kNeutralSide, 0);
    g.City[c].kind = 2;
    assignCityToSide(3, c);
    // The corners are numbered row by row: 0 and 1 on top, 2 and 3 below.
    const int corners[4][2] = {{4, 5}, {5, 5}, {4, 6}, {5, 6}};
    for (int k = 0; k < 4; ++k) {
        const MapCell& m = cell(corners[k][0], corners[k][1]);
        EXPECT_EQ(m.feature(), kFeatureCity);
        EXPECT_EQ(m.cityCorner(), k);
        EXPECT_EQ(m.cityOwner(), 3);
        EXPECT_TRUE(m.cityRazed());
        EXPECT_EQ(m.cityKind(), 2);
        EXPECT_EQ(m.owner(), 3);
    }
}

// The request depends on the share of squares without an area. Of 16 * 12 = 192 squares, 8 rows
// leave 64 without one, exactly a third, which is still accepted; 7 rows leave 80 and the rebuild
// is asked for. A random scenario is not held to this, but it does need the file.
TEST_F(CityFilesTest, AreaFileIsAskedForWhenMissingOrTooSparseInAHandMadeScenario) {
    writeSixCities();
    struct Case {
        const char* what;
        bool haveFile;
        bool random;
        int areaRows;  // rows of the 12 with an area
        bool asked;
    };
    const Case cases[] = {
        {"no AREA.DAT", false, true, 12, true},
        {"hand-made, two thirds in areas", true, false, 8, false},
        {"hand-made, more than a third without", true, false, 7, true},
        {"random scenario, sparse", true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLog.clear();
        // Both folders are cleared, since a file left by the case before would count as present.
        std::remove("SCENARIO/Isles/AREA.DAT");
        std::remove("RANDSCEN/Isles/AREA.DAT");
        if (c.haveFile) {
            writeScenarioFile("AREA.DAT", std::string(34, '\0'));
            testenv::writeFile("RANDSCEN/Isles/AREA.DAT", std::string(34, '\0'));
        }
        g.randomScenario = c.random;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) cell(x, y).setArea(y < c.areaRows ? 1 : 0);
        ASSERT_EQ(readCityFile(1), 1);
        EXPECT_EQ(areaRebuildAsked(), c.asked);
    }
}

// The drawn types replace the t1 of CITY.DAT. Each slot of a capital draws from its own pair, slot
// 0 from t0 and t1 up to slot 3 from t6 and t7, while the first slot of another owned city draws
// from t0 to t3.
TEST_F(CityFilesTest, RandomScenarioDrawsProductionFromTheSidesTypes) {
    g.randomScenario = 1;
    // The world's own areas: the reader builds none (which would draw dice).
    testenv::writeFile("RANDSCEN/Isles/AREA.DAT", std::string(34, '\0'));
    rec::setName(g.armySetName[0], "Set");
    rec::setName(g.armySetName[1], "Set");
    writeSixCities();
    ASSERT_EQ(readCityFile(1), 1);
    writeIni({iniRecord(0, "A"), iniRecord(1, "B")}, {iniRecord(0, "C")});
    ASSERT_EQ(readCityIni(), 1);
    const CityRecord& capital = g.City[0];
    // The file says level 2; a capital is raised to 3 here.
    EXPECT_EQ(capital.status, 3);
    const std::set<std::string> allowed[4] = {{"t0", "t1"}, {"t2", "t3"}, {"t4", "t5"}, {"t6", "t7"}};
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(allowed[k].count(capital.productionName[k])) << k;
    const CityRecord& other = g.City[2];
    EXPECT_EQ(other.owner, 0);
    EXPECT_TRUE(std::set<std::string>({"t0", "t1", "t2", "t3"}).count(other.productionName[0]));
    // A list that is not empty shows that the drawn names were also resolved against the types of
    // the owner.
    EXPECT_GT(other.listLength, 0);
    EXPECT_GT(g.City[1].listLength, 0);
}

}  // namespace
