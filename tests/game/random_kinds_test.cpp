// The special kinds of a random world on cities laid out by hand: who gets
// which capital and realm, the records of CITY.INI, DIPLOM.INI, ARMY.INI,
// HERO.INI, ITEM.DAT and ITEM.INI each kind writes, and what a short or
// missing source leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "game/randscen/placement.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/placement_files.h"
#include "game/state/city_files.h"
#include "game/state/hero_set.h"
#include "game/state/item_files.h"
#include "game/state/scenario_header.h"
#include "game/state/side_sets.h"
#include "tests/game/scenario_test_env.h"

namespace {

namespace fs = std::filesystem;

// Lays out cities, side files and hero sets by hand, runs the writer of one special kind on this
// folder, then reads the written files back and compares them with the capitals now held in g.
// Cities and side files must be in place before a writer runs, since capitals and army names come
// from them. The game's file calls take the folder with backslashes, while the std::filesystem
// calls below spell the same folder with forward slashes. Files stay between rows of a test, so a
// row that checks for absence has to remove them first.
const std::string kFolder = "RANDSCEN\\K";

// Reads a count and that many records, then on request a second count and list, the layout of
// CITY.INI. A missing file gives an empty list just like a count of 0, so tests that care about
// the difference ask exists(). The second count is left untouched when it can't be read, which is
// why callers start it at -1.
template <class T>
std::vector<T> readTable(const char* name, int16_t* second = nullptr, std::vector<T>* more = nullptr) {
    rec::RecordReader f;
    std::vector<T> out;
    if (!f.openIfPresent((kFolder + "\\" + name).c_str(), kFolderCurrent)) return out;
    int16_t n = 0;
    if (!f.count(n, INT16_MAX)) return out;
    out.resize(size_t(n));
    for (T& r : out) EXPECT_TRUE(f.record(r));
    // The second count stands behind the last record of the first list, so it can only be read
    // after that list. With no list to fill, the count alone is read.
    if (second && f.count(*second, INT16_MAX) && more) {
        more->resize(size_t(*second));
        for (T& r : *more) EXPECT_TRUE(f.record(r));
    }
    return out;
}

// Gives each test an empty folder for its kind, a map of 80 x 100 and a fixed seed, along with
// helpers that write the sources a kind reads.
class RandomKinds : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        fs::create_directories("RANDSCEN/K");
        layOutRandomMap(3);  // 80 x 100
        xRollDice(1, 1, 0);
        // Seeded last, after the map is laid and the dice are rolled, so that the draws of a kind
        // start from the same point in each test.
        xSetSeed(99);
    }
    void TearDown() override {
        g.randomScenario = 0;
        ScenarioFiles::TearDown();
    }

    // SIDES.DAT: side s's types "t<s>k", its start army count 3, its hero
    // set "hs<s>"; the neutral side's types "n0".."n7".
    static void writeSides(int typesPerSide = 8) {
        SidesFileRecord sides[kSidesWithNeutral] = {};
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            SidesFileRecord& r = sides[s];
            r.present = 1;
            rec::setName(r.name, ("Side " + std::to_string(s)).c_str());
            for (int k = 0; k < typesPerSide; ++k)
                rec::setName(r.armySet.regular[k], ((s == 8 ? "n" : "t" + std::to_string(s)) + std::to_string(k)).c_str());
            for (int k = 0; k < 4; ++k) rec::setName(r.armySet.group4[k], ("g4_" + std::to_string(k)).c_str());
            for (int k = 0; k < 3; ++k) rec::setName(r.armySet.group3[k], ("g3_" + std::to_string(k)).c_str());
            rec::setName(r.armySet.heroType[0], ("hs" + std::to_string(s)).c_str());
            r.setup206 = 3;
            // Set to 1 for all sides so that the heroes kind can be seen to put it to 0 for those
            // it gives a hero.
            r.setupBytes[2] = 1;
        }
        rec::RecordWriter w;
        laySidesFile(w, sides);
        ASSERT_TRUE(w.save((kFolder + "\\SIDES.DAT").c_str(), kFolderCurrent));
    }
    // The hero set of side s: strength 4, moves 16, hits 2, view 3, and the
    // abilities given.
    static void writeHeroSetOf(int s, std::vector<EffectRecord> abilities = {}) {
        HeroSetRecord h{};
        h.strength = 4;
        h.moves = 19;
        h.hits = 2;
        h.view = 3;
        for (size_t i = 0; i < abilities.size() && i < 10; ++i) h.ability[i] = abilities[i];
        ASSERT_TRUE(writeHeroSet(("hs" + std::to_string(s)).c_str(), h));
    }
    // n cities in rows of six, 12 squares apart, the rows `rowStep` apart,
    // from (6, 6).
    static void layCities(int n, int rowStep = 8) {
        g.nCity = int16_t(n);
        for (int i = 0; i < n; ++i) {
            CityRecord& c = g.City[i];
            // Wipes what an earlier layout or kind wrote, such as production and income.
            c = CityRecord{};
            c.x = int16_t(6 + 12 * (i % 6));
            c.y = int16_t(6 + rowStep * (i / 6));
            rec::setName(c.name, ("C" + std::to_string(i)).c_str());
            c.status = 1;
            c.owner = 8;
        }
        // Side s starts with city s as capital; with fewer cities than sides the rest get -1.
        for (int s = 0; s < kSides; ++s) g.Side[s].capital = int16_t(s < n ? s : -1);
    }
    // The presets fill all four slots and the given values replace the first of them. A given -1
    // is passed on as an unset slot, unlike a value left out, which keeps its preset.
    static void setSlots(int kind, std::vector<int16_t> given = {}) {
        int16_t slots[4];
        presetRandomSlots(kind, slots);
        for (size_t i = 0; i < given.size() && i < 4; ++i) slots[i] = given[i];
        setRandomKindSlots(kind, slots);
    }
    static bool exists(const char* name) { return fs::exists("RANDSCEN/K/" + std::string(name)); }
    // Counts the relations by value and checks on the way that each is certain, at 100 percent,
    // and joins two different sides. Asking the result for a value that did not occur gives 0.
    static std::map<int, int> relationCounts(const std::vector<DiplomIniRecord>& list) {
        std::map<int, int> counts;
        for (const DiplomIniRecord& d : list) {
            EXPECT_EQ(d.percent, 100);
            EXPECT_NE(d.sideA, d.sideB);
            ++counts[d.value];
        }
        return counts;
    }
};

TEST_F(RandomKinds, ASlotThatIsUnsetOrRepeatedTakesThePresetOrTheLowestFreeSide) {
    int16_t preset[4];
    presetRandomSlots(5, preset);
    struct Case {
        int kind;
        // The rows mix unset slots, repeats and a 9, which lies outside the sides 0 to 7 and so
        // counts as unset.
        std::vector<int16_t> given;
    } cases[] = {{2, {-1}}, {8, {3, 3}}, {9, {9, -1}}, {5, {1, 1, 1, 1}}, {5, {-1, -1, -1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setSlots(c.kind, c.given);
        // Kind 2 uses one slot, kind 5 four and the others here two; the slots beyond that are not
        // checked.
        const int used = c.kind == 2 ? 1 : c.kind == 5 ? 4 : 2;
        std::vector<int> seen;
        for (int j = 0; j < used; ++j) {
            const int s = randomKindSlots()[j];
            EXPECT_TRUE(s >= 0 && s < 8);
            // Replacements must differ from the sides already taken as well as lie in range: {1,
            // 1, 1, 1} keeps only its first 1.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), s), 0);
            seen.push_back(s);
        }
        // A good first slot is kept.
        if (c.given[0] >= 0 && c.given[0] < 8) {
            EXPECT_EQ(randomKindSlots()[0], c.given[0]);
        }
    }
}

TEST_F(RandomKinds, UtopiaStandsAtTheCentreGuardedByTheDeadAndNoSideHoldsIt) {
    writeSides();
    layCities(18);
    setSlots(1);
    writeKindUtopia(kFolder);
    int utopia = -1;
    for (int i = 0; i < g.nCity; ++i)
        if (rec::nameOf(g.City[i].name) == "Utopia") utopia = i;
    ASSERT_GE(utopia, 0);
    // (18, 22), (30, 22) and (42, 22) lie 28 from the centre (40, 50): the
    // first wins.
    EXPECT_EQ(utopia, 13);
    EXPECT_EQ(g.City[utopia].x, 18);
    EXPECT_EQ(g.City[utopia].income, 100);
    EXPECT_EQ(g.City[utopia].status, 3);
    for (int s = 0; s < kSides; ++s) {
        // Utopia is chosen from the same cities as the capitals, so no side may end up with it,
        // and all eight still need a capital of their own.
        EXPECT_NE(g.Side[s].capital, utopia);
        ASSERT_GE(g.Side[s].capital, 0);
        const CityRecord& c = g.City[g.Side[s].capital];
        EXPECT_EQ(c.status, 3);
        // The first product comes from the side's own types, which the name's first two letters
        // prove.
        EXPECT_EQ(rec::nameOf(c.productionName[0]).substr(0, 2), "t" + std::to_string(s));
    }
    const std::vector<ArmyIniRecord> armies = readTable<ArmyIniRecord>("ARMY.INI");
    ASSERT_EQ(armies.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The four armies fill the city's block of two by two: i % 2 steps across and i / 2 down.
        EXPECT_EQ(armies[size_t(i)].x, g.City[utopia].x + i % 2);
        EXPECT_EQ(armies[size_t(i)].y, g.City[utopia].y + i / 2);
        EXPECT_EQ(armies[size_t(i)].side, 8);
        EXPECT_TRUE(armies[size_t(i)].number >= 2 && armies[size_t(i)].number <= 8);
        EXPECT_EQ(rec::nameOf(armies[size_t(i)].typeName), "skeleton");
    }
}

TEST_F(RandomKinds, TheNorthernRealmsHoldTheirShareOfCities) {
    struct Case {
        // The realm's size counts its capital. It has to leave a city for each of the other seven
        // sides: 10 cities leave 3 for the realm, 9 leave 2. With 30 cities that limit no longer
        // binds, and kind 2 takes 18 while kind 6 stays at 4. With 6 cities the capital is all
        // there is.
        int kind, cities, realm, relation;
    } cases[] = {{2, 10, 3, 3}, {2, 30, 18, 3}, {2, 6, 1, 3}, {6, 9, 2, 2}, {6, 11, 4, 2}, {6, 30, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.cities));
        writeSides();
        layCities(c.cities);
        setSlots(c.kind, {2});
        // Kind 6 writes this file and kind 2 must not, so an old one would spoil the check for
        // absence.
        fs::remove("RANDSCEN/K/ARMY.INI");
        c.kind == 2 ? writeKindNorthernRealm(kFolder) : writeKindSmallRealm(kFolder);
        int16_t second = -1;
        std::vector<CityIniRecord> further;
        const std::vector<CityIniRecord> capitals = readTable<CityIniRecord>("CITY.INI", &second, &further);
        ASSERT_EQ(capitals.size(), 8u);
        // The capital stands in the first list, so the second holds one city fewer than the realm.
        EXPECT_EQ(second, c.realm - 1);
        for (const CityIniRecord& r : further) EXPECT_EQ(r.side, 2);
        // The realm's capital is the northernmost city.
        EXPECT_EQ(g.City[g.Side[2].capital].y, 6);
        const std::vector<DiplomIniRecord> relations = readTable<DiplomIniRecord>("DIPLOM.INI");
        // Eight sides make 8 * 7 / 2 = 28 pairs, each written once.
        ASSERT_EQ(relations.size(), 28u);
        int towardS = 0;
        // Side 2 is expected in second place of its seven pairs; the other 21 pairs keep relation
        // 0.
        for (const DiplomIniRecord& d : relations) towardS += d.sideB == 2 && d.value == c.relation;
        EXPECT_EQ(towardS, 7);
        EXPECT_EQ(relationCounts(relations)[0], 21);
        if (c.kind == 6) {
            // Three armies of the realm's side on three squares of each realm city.
            const std::vector<ArmyIniRecord> armies = readTable<ArmyIniRecord>("ARMY.INI");
            EXPECT_EQ(int(armies.size()), 3 * c.realm);
            for (const ArmyIniRecord& a : armies) {
                EXPECT_EQ(a.side, 2);
                EXPECT_EQ(a.number, 3);
            }
        } else {
            EXPECT_FALSE(exists("ARMY.INI"));
        }
        // Fewer cities than sides: the sides left over have no capital.
        int none = 0;
        for (int s = 0; s < kSides; ++s) none += g.Side[s].capital < 0;
        // The realm's extra cities are not free to be capitals: 9 cities less 1 extra still serve
        // all eight sides, while 6 cities leave two sides without.
        EXPECT_EQ(none, std::max(0, 8 - (c.cities - (c.realm - 1))));
    }
}

TEST_F(RandomKinds, TwoAlliancesFaceEachOtherAcrossTheMap) {
    writeSides();
    layCities(24, 28);  // rows at y 6, 34, 62 and 90
    // The even sides form one alliance and the odd ones the other, so parity tells below who
    // belongs together.
    setSlots(5, {0, 2, 4, 6});
    writeKindAlliances(kFolder);
    const std::vector<DiplomIniRecord> relations = readTable<DiplomIniRecord>("DIPLOM.INI");
    ASSERT_EQ(relations.size(), 28u);
    std::map<int, int> counts = relationCounts(relations);
    // Four sides against four give 16 hostile pairs; the six pairs inside each alliance make the
    // 12 at relation 0.
    EXPECT_EQ(counts[3], 16);
    EXPECT_EQ(counts[0], 12);
    for (const DiplomIniRecord& d : relations) EXPECT_EQ(d.value == 3, d.sideA % 2 != d.sideB % 2);
    // The slots' sides hold the north, the others the south.
    for (int s = 0; s < kSides; ++s) EXPECT_EQ(g.City[g.Side[s].capital].y < 50, s % 2 == 0) << s;
    EXPECT_EQ(readTable<ArmyIniRecord>("ARMY.INI").size(), 16u);

    // Too few cities for the eight positions: nothing of the kind's own.
    fs::remove("RANDSCEN/K/DIPLOM.INI");
    layCities(7);
    writeKindAlliances(kFolder);
    EXPECT_FALSE(exists("DIPLOM.INI"));
}

TEST_F(RandomKinds, TheCentralPairHoldsItsGroupByTheNumberOfCities) {
    struct Case {
        // Eight cities go to the capitals first. What is left fills the first side's group up to
        // two, then the second's: 11 cities leave 3, so 2 and 1. The thirteenth city goes to
        // neither.
        int cities, groupA, groupB;
    } cases[] = {{12, 2, 2}, {13, 2, 2}, {11, 2, 1}, {10, 2, 0}, {9, 1, 0}, {8, 0, 0}, {5, 0, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cities);
        writeSides();
        layCities(c.cities);
        setSlots(8, {1, 5});
        writeKindCentralPair(kFolder);
        int16_t second = -1;
        std::vector<CityIniRecord> further;
        const std::vector<CityIniRecord> capitals = readTable<CityIniRecord>("CITY.INI", &second, &further);
        ASSERT_EQ(capitals.size(), 8u);
        EXPECT_EQ(second, c.groupA + c.groupB);
        int a = 0, b = 0;
        // The conditional picks the counter itself, so the sum lands in a or b. Whatever is not
        // side 1's is counted for side 5, the second slot.
        for (const CityIniRecord& r : further) (r.side == 1 ? a : b) += 1;
        EXPECT_EQ(a, c.groupA);
        EXPECT_EQ(b, c.groupB);
        // With two cities the second slot's side goes without a capital; three are enough.
        EXPECT_EQ(g.Side[5].capital >= 0, c.cities >= 3);
        const std::vector<DiplomIniRecord> relations = readTable<DiplomIniRecord>("DIPLOM.INI");
        ASSERT_EQ(relations.size(), 28u);
        EXPECT_EQ(relations[0].sideA, 1);
        EXPECT_EQ(relations[0].sideB, 5);
        std::map<int, int> counts = relationCounts(relations);
        // Two central sides against six others give 12 pairs. The remaining 16 are the central
        // pair itself and the 15 pairs among the six.
        EXPECT_EQ(counts[2], 12);
        EXPECT_EQ(counts[0], 16);
        // Two armies at each capital whose side has one.
        int withCapital = 0;
        for (int s = 0; s < kSides; ++s) withCapital += g.Side[s].capital >= 0;
        EXPECT_EQ(int(readTable<ArmyIniRecord>("ARMY.INI").size()), 2 * withCapital);
    }
}

TEST_F(RandomKinds, NorthAgainstSouthTakesTheEndsOfTheMap) {
    writeSides();
    layCities(12);
    setSlots(9, {3, 4});
    writeKindNorthSouth(kFolder);
    EXPECT_EQ(g.City[g.Side[3].capital].y, 6);
    // Twelve cities make two rows, so y = 14 is the southern end of this layout.
    EXPECT_EQ(g.City[g.Side[4].capital].y, 6 + 8);
    int16_t second = -1;
    std::vector<CityIniRecord> further;
    readTable<CityIniRecord>("CITY.INI", &second, &further);
    EXPECT_EQ(second, 4);  // two more for each
    const std::vector<DiplomIniRecord> relations = readTable<DiplomIniRecord>("DIPLOM.INI");
    ASSERT_EQ(relations.size(), 28u);
    // Twelve pairs again, as two sides stand against the six others.
    EXPECT_EQ(relationCounts(relations)[2], 12);
    EXPECT_EQ(readTable<ArmyIniRecord>("ARMY.INI").size(), 24u);
}

TEST_F(RandomKinds, HeroesOfRenownStartWithTheirSetsAbilities) {
    writeSides();
    layCities(6);  // sides 6 and 7 without a capital
    // The order of the abilities matters. Opcodes 3 and 5 are the first two in the range 2 to 6; 7
    // lies between them but outside the range and is passed over, and 4 comes third and is
    // dropped.
    for (int s = 0; s < kSides; ++s)
        writeHeroSetOf(s, {{3, 1, 0, ""}, {7, 1, 0, ""}, {5, 1, 0, ""}, {4, 1, 0, ""}, {15, 0, 0, ""},
                           {20, 0, 0, "Ember"}, {11, 2, 0, ""}});
    writeKindHeroes(kFolder);
    const std::vector<HeroIniRecord> heroes = readTable<HeroIniRecord>("HERO.INI");
    // One hero for each side with a capital; the hero sets of sides 6 and 7 exist but go unused.
    ASSERT_EQ(heroes.size(), 6u);
    for (const HeroIniRecord& h : heroes) {
        SCOPED_TRACE(h.side);
        EXPECT_EQ(h.x, g.City[g.Side[h.side].capital].x);
        EXPECT_EQ(rec::nameOf(h.name), kTitledHeroNames[h.side]);
        EXPECT_EQ(h.level, 9);
        EXPECT_TRUE(h.experience >= 901 && h.experience <= 1000);
        // The set's strength of 4 gains 2 to 5, while its 19 moves are the least a hero can have
        // here.
        EXPECT_TRUE(h.strength >= 6 && h.strength <= 9);
        EXPECT_TRUE(h.moves >= 19 && h.moves <= 30);
        EXPECT_EQ(h.effect[0].opcode, 1);
        EXPECT_EQ(h.effect[0].operand1, 5);
        // The first two of opcodes 2-6, raised to 5.
        EXPECT_EQ(h.effect[1].opcode, 3);
        EXPECT_EQ(h.effect[2].opcode, 5);
        // The set gave this ability an operand of 1.
        EXPECT_EQ(h.effect[2].operand1, 5);
        int filled = 0;
        for (const EffectRecord& e : h.effect) filled += e.opcode != 0;
        // The mark and the two raised abilities take three slots, which leaves room for at most
        // two more.
        EXPECT_LE(filled, 5);
        EXPECT_GE(filled, 4);  // at least the mark of opcode 15
    }
    SidesFileRecord r;
    rec::RecordReader f;
    ASSERT_TRUE(f.open((kFolder + "\\SIDES.DAT").c_str(), kFolderCurrent));
    for (int s = 0; s < kSides; ++s) {
        ASSERT_TRUE(f.record(r));
        // The byte is cleared only for the six sides that received a hero. The records follow each
        // other by side, so all eight are read in turn.
        EXPECT_EQ(r.setupBytes[2], s < 6 ? 0 : 1) << s;
    }
}

TEST_F(RandomKinds, AShortSidesFileWritesNoHeroes) {
    // 4000 bytes are too few for the side records. The writer must give up before it writes
    // anything, leaving this file byte for byte as it was.
    testenv::writeFile("RANDSCEN/K/SIDES.DAT", std::string(4000, 'x'));
    layCities(8);
    writeKindHeroes(kFolder);
    EXPECT_FALSE(exists("HERO.INI"));
    EXPECT_EQ(testenv::readFile("RANDSCEN/K/SIDES.DAT"), std::string(4000, 'x'));
}

TEST_F(RandomKinds, TheArtefactsGoToTheHeroesOfTheSides) {
    writeSides();
    layCities(8);
    for (int s = 0; s < kSides; ++s)
        if (s != 3) writeHeroSetOf(s);
    ItemListFile items{};
    // Ten names are filled, more than there are artefacts, so that the last ones show what the
    // kind leaves alone.
    for (int i = 0; i < 10; ++i) rec::setName(items.always[i], ("it" + std::to_string(i)).c_str());
    ASSERT_TRUE(rec::saveRecordFile(kFolder + "\\ITEM.DAT", kFolderCurrent, items));
    writeKindArtefacts(kFolder);
    rec::RecordReader f;
    ASSERT_TRUE(f.open((kFolder + "\\ITEM.DAT").c_str(), kFolderCurrent));
    ASSERT_TRUE(f.header(items));
    EXPECT_EQ(rec::nameOf(items.always[0]), "artwhite");
    EXPECT_EQ(rec::nameOf(items.always[7]), "artblack");
    // The eight artefacts replace entries 0 to 7, and the first name after them is still the old
    // one.
    EXPECT_EQ(rec::nameOf(items.always[8]), "it8");
    const std::vector<ItemPlacement> places = readTable<ItemPlacement>("ITEM.INI");
    ASSERT_EQ(places.size(), 8u);
    // An artefact is tied to its hero by name, not by index or square. All eight placements are
    // written even though one side gets no hero below.
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(places[size_t(c)].toHero, 1);
        EXPECT_EQ(places[size_t(c)].percent, 100);
        EXPECT_EQ(rec::nameOf(places[size_t(c)].target), kPlainHeroNames[c]);
    }
    // Side 3's hero set is missing: seven heroes.
    const std::vector<HeroIniRecord> heroes = readTable<HeroIniRecord>("HERO.INI");
    ASSERT_EQ(heroes.size(), 7u);
    for (const HeroIniRecord& h : heroes) {
        EXPECT_NE(h.side, 3);
        // Strength, moves and hits are one above the set's 4, 19 and 2, while view stays at the
        // set's 3.
        EXPECT_EQ(h.strength, 5);
        EXPECT_EQ(h.moves, 20);
        EXPECT_EQ(h.hits, 3);
        EXPECT_EQ(h.view, 3);
        EXPECT_EQ(h.level, 0);
        EXPECT_EQ(h.effect[0].opcode, 1);
        EXPECT_EQ(h.effect[0].operand1, 2);
    }
}

TEST_F(RandomKinds, ClusteredCapitalsNeedEightCities) {
    writeSides();
    for (int s = 0; s < kSides; ++s) writeHeroSetOf(s);
    layCities(7);
    writeKindClusteredCapitals(kFolder);
    // With seven cities the kind must stop before its first file, so none of the four may exist.
    // This has to be checked before the second run, which does write.
    for (const char* f : {"CITY.DAT", "CITY.INI", "HERO.INI", "ARMY.INI"}) EXPECT_FALSE(exists(f)) << f;

    layCities(20);
    writeKindClusteredCapitals(kFolder);
    std::vector<int> capitals;
    for (int s = 0; s < kSides; ++s) capitals.push_back(g.Side[s].capital);
    // Sorting brings equal capitals together for std::unique and the lowest to the front, so one
    // look there shows that no side was left at -1.
    std::sort(capitals.begin(), capitals.end());
    EXPECT_EQ(std::unique(capitals.begin(), capitals.end()), capitals.end());
    EXPECT_EQ(capitals.front() >= 0, true);
    const std::vector<HeroIniRecord> heroes = readTable<HeroIniRecord>("HERO.INI");
    ASSERT_EQ(heroes.size(), 8u);
    EXPECT_EQ(heroes[0].effect[0].opcode, 1);
    EXPECT_EQ(heroes[0].effect[1].opcode, 2);
    EXPECT_EQ(heroes[0].effect[1].operand1, 1);
    // Thirty-two records are four for each of the eight sides.
    EXPECT_EQ(readTable<ArmyIniRecord>("ARMY.INI").size(), 32u);
}

}  // namespace
