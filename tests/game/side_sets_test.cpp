// The side-set stage: army types and hero sets read from their files with
// their movement kinds and strip pictures, the summonable types, a
// campaign's RULES%d.INI adjustments and the sides' bonus words; every
// reader of an army type file answers alike.
#include <algorithm>
#include <string>
#include <vector>

#include "game/frontend/army_sets.h"
#include "game/rules/city_actions.h"
#include "game/state/side_sets.h"
#include "game/state/spell.h"
#include "tests/game/scenario_test_env.h"
#include "tests/support/recording_pictures.h"

namespace {

using Copy = testenv::RecordingPictures::Copy;

// Makes a record that reads without error. The tests below count on these figures as their
// starting point, and terrain names go in by position because an empty name between two others is
// a case of its own.
ArmyTypeRecord armyType(const char* shortName, std::vector<const char*> terrain = {}) {
    ArmyTypeRecord t{};
    rec::setName(t.name, shortName);
    rec::setName(t.shortName, shortName);
    t.strength = 5;
    t.moves = 20;
    t.hits = 2;
    t.buildTime = 3;
    t.view = 3;
    t.price = 100;
    for (size_t i = 0; i < terrain.size(); ++i) rec::setName(t.terrainName[i], terrain[i]);
    // A value no rule gives, so a loader that forgets to work out the movement kind is caught by
    // the first check on it.
    t.moveKind = 0x77;  // derived at load
    return t;
}

// The two pictures are the given name with M and F added, so "MAGE" asks for MAGEM and MAGEF and a
// test can make just one of them fail.
HeroSetRecord heroSet(const char* picture, std::vector<const char*> terrain = {}) {
    HeroSetRecord h{};
    rec::setName(h.maleName, "Wizard");
    rec::setName(h.malePicture, (std::string(picture) + "M").c_str());
    rec::setName(h.femalePicture, (std::string(picture) + "F").c_str());
    h.strength = 4;
    h.moves = 16;
    h.hits = 2;
    h.view = 2;
    for (size_t i = 0; i < terrain.size(); ++i) rec::setName(h.terrainName[i], terrain[i]);
    return h;
}

// A spell whose summon effects name the given army types.
void writeSummonSpell(const char* name, std::vector<const char*> summons) {
    // Effects that are not filled stay zero and summon nothing.
    SpellRecord s{};
    rec::setName(s.name, name);
    for (size_t i = 0; i < summons.size(); ++i) {
        s.effect[i].opcode = kEffectSummon;
        rec::setName(s.effect[i].name, summons[i]);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(writeSpellFile(name, s));
}

class SideSetsTest : public testenv::ScenarioFiles {
protected:
    // Lays down what every load needs. readSideSets reads the five summonable types whatever the
    // sides hold, so without their files each load would stop with a missing file.
    void SetUp() override {
        ScenarioFiles::SetUp();
        // These two names are what a type's terrain names are compared with: the first stands for
        // movement bit 1, the second for bit 2.
        rec::setName(gTerrainTable.specialName[0], "HILLS");
        rec::setName(gTerrainTable.specialName[1], "MARSH");
        gTerrainTable.woodsA = 1;
        for (const char* name : {"skeleton", "wights", "wraiths", "undead_b", "unddragn"})
            ASSERT_TRUE(writeArmyType(name, armyType(name)));
        // Campaign rules are off unless a test turns them on, so loaded types keep the figures in
        // their files.
        setCampaignRulesSetting({});
    }
    // The summonables, the side adjustments and the campaign setting are globals that this fixture
    // resets itself, before the base class clears the game record and the terrain; otherwise they
    // would carry over into the next test.
    void TearDown() override {
        setCampaignRulesSetting({});
        gSummonables = SummonableTable{};
        for (SideAdjustments& a : gSideAdjust) a = SideAdjustments{};
        ScenarioFiles::TearDown();
    }
    // The two flags do different work: present decides whether a side's files are read, playing
    // whether campaign lines and bonus words may change it.
    static void playSide(int side) {
        g.Side[side].present = 1;
        g.Side[side].playing = 1;
    }
    // All sides share one flat array, so slot 4 of side 1 lies at kArmyTypesPerSide + 4. Within a
    // side the regular types start at slot 0, group 4 at slot 8, and the special type is slot 15.
    static ArmyTypeRecord& type(int side, int slot) { return g.ArmyType[side * kArmyTypesPerSide + slot]; }
    static HeroSetRecord& hero(int side, int t) { return g.HeroSet[side * kHeroSetsPerSide + t]; }
};

// The kind is built from bits, 1 for the first special name and 2 for the second, so a type with
// both gets 3. Flying replaces them with 4 instead of adding to them. Names match in either case
// and in any order.
TEST_F(SideSetsTest, MovementKinds) {
    struct Case {
        std::vector<const char*> names;
        int army, hero;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{"hills"}, 1, 1},
        {{"", "Marsh"}, 2, 2},
        {{"MARSH", "", "hills"}, 3, 3},
        {{"WOODS"}, 1, 0},          // the first woods flag; not for heroes
        {{"", "", "", "forest"}, 1, 0},
        {{"FLY"}, 4, 4},
        {{"hills", "", "fly"}, 4, 1},  // heroes fly only by their first name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(armyMoveKind(armyType("x", c.names)), c.army) << (c.names.empty() ? "" : c.names[0]);
        EXPECT_EQ(heroMoveKind(heroSet("x", c.names)), c.hero) << (c.names.empty() ? "" : c.names[0]);
    }
    // With the other woods flag set, the same word "woods" gives bit 2 in place of bit 1, so the
    // kind depends on the terrain table loaded and not on the type alone.
    gTerrainTable.woodsA = 0;
    gTerrainTable.woodsB = 1;
    EXPECT_EQ(armyMoveKind(armyType("x", {"woods"})), 2);
    // With the special name emptied, a plain string comparison would match every unused terrain
    // name of every type.
    gTerrainTable.specialName[0][0] = 0;
    EXPECT_EQ(armyMoveKind(armyType("x", {""})), 0) << "an empty name matches no empty special name";
}

// One load of a whole set, with gaps left between the slots on purpose: slots keep their places,
// while the counts tell only how many are filled.
TEST_F(SideSetsTest, TypesHeroSetsStripsAndSummonables) {
    testenv::RecordingPictures pics;
    playSide(0);
    SideArmySet& set = g.Side[0].armySet;
    rec::setName(set.regular[0], "knight");
    rec::setName(set.regular[2], "archer");
    rec::setName(set.group4[0], "scout");
    // Slot 15 goes to cell 15 of the strip. That is row 1, column 3 with twelve cells to a row, so
    // its copy lands at x = 144, y = 48.
    rec::setName(set.special, "dragon");
    // Hero set 1 takes cells 18 and 19, columns 6 and 7 of row 1, which puts its two pictures at x
    // = 288 and 336.
    rec::setName(set.heroType[1], "mage");
    // Side 8 is not marked present, yet its set is read all the same.
    rec::setName(g.Side[8].armySet.regular[0], "orc");
    rec::setName(g.Side[3].armySet.regular[0], "absent");  // side 3 is not present: not read
    type(0, 1).strength = 9;                                // an empty slot is cleared

    ASSERT_TRUE(writeArmyType("knight", armyType("knight", {"", "", "fly"})));
    ASSERT_TRUE(writeArmyType("archer", armyType("archer", {"hills"})));
    ASSERT_TRUE(writeArmyType("scout", armyType("scout")));
    ASSERT_TRUE(writeArmyType("dragon", armyType("dragon")));
    ASSERT_TRUE(writeArmyType("orc", armyType("orc")));
    ASSERT_TRUE(writeArmyType("ghoul", armyType("ghoul")));
    // The way from a hero to a summonable type has three steps: an ability names a spell, the
    // spell's file is read, and its summon effects name army types.
    HeroSetRecord mage = heroSet("MAGE", {"marsh"});
    mage.ability[3].opcode = kEffectSpell;
    rec::setName(mage.ability[3].name, "RAISE");
    mage.ability[5].opcode = kEffectSpell;
    rec::setName(mage.ability[5].name, "NOSPELL");  // no such spell file: nothing to add
    ASSERT_TRUE(writeHeroSet("mage", mage));
    // The same type in two spellings, and one of the five fixed types in capitals, test that names
    // are compared without regard to case before one is added.
    writeSummonSpell("RAISE", {"SKELETON", "ghoul", "Ghoul"});

    // With 0 the pictures are loaded as well; the strip copies checked below depend on it.
    ASSERT_EQ(readSideSets(0), 1) << loadErrorText();

    // Slots 0 and 2 are filled, so the count is 2. Code that walks a side's types must go by the
    // slots, not stop at this number.
    EXPECT_EQ(g.nArmyType[0], 2);
    EXPECT_EQ(g.nGroup4Type[0], 1);
    EXPECT_EQ(g.nGroup3Type[0], 0);
    EXPECT_EQ(g.nSpecialType[0], 1);
    EXPECT_EQ(g.nHeroSet[0], 1);
    EXPECT_EQ(g.nArmyType[8], 1);
    EXPECT_EQ(g.nArmyType[3], 0);
    EXPECT_EQ(rec::nameOf(type(0, 15).shortName), "dragon");
    EXPECT_EQ(type(0, 1).strength, 0);
    // The loader has put its own value over the 0x77 in the files: the knight flies by its third
    // name, the archer knows the hills, and the scout has no terrain at all.
    EXPECT_EQ(type(0, 0).moveKind, 4);
    EXPECT_EQ(type(0, 2).moveKind, 1);
    EXPECT_EQ(type(0, 8).moveKind, 0);
    EXPECT_EQ(hero(0, 1).moveKind, 2);
    EXPECT_EQ(rec::nameOf(type(8, 0).shortName), "orc");

    // Cells of 48 x 48, twelve a row: army slot n in cell n, hero set t in
    // cells 16 + 2t and 17 + 2t; each from (1, 161) of its picture.
    EXPECT_EQ(pics.copiesTo(kBitmapArmyStrips + 0), (std::vector<Copy>{
                                                        {"knight", kBitmapScratch, 1, 161, 48, 48, 47, 0, 0},
                                                        {"archer", kBitmapScratch, 1, 161, 48, 48, 47, 96, 0},
                                                        {"scout", kBitmapScratch, 1, 161, 48, 48, 47, 384, 0},
                                                        {"dragon", kBitmapScratch, 1, 161, 48, 48, 47, 144, 48},
                                                        {"MAGEM", kBitmapScratch, 1, 161, 48, 48, 47, 288, 48},
                                                        {"MAGEF", kBitmapScratch, 1, 161, 48, 48, 47, 336, 48},
                                                    }));
    // Side 8 has one filled slot and so one copy; empty slots draw nothing.
    EXPECT_EQ(pics.copiesTo(kBitmapArmyStrips + 8).size(), 1u);

    // The five every game has, then "ghoul" once; "SKELETON" is listed already.
    ASSERT_EQ(gSummonables.count, 6);
    // The spelling of the first entry stays when "SKELETON" comes up again.
    EXPECT_STREQ(gSummonables.name[0], "skeleton");
    EXPECT_STREQ(gSummonables.name[5], "ghoul");
    EXPECT_EQ(rec::nameOf(gSummonables.type[5].shortName), "ghoul");
    std::vector<Copy> summoned = pics.copiesTo(kBitmapSummonables);
    // The size is asserted first because the next line reads the sixth element.
    ASSERT_EQ(summoned.size(), 6u);
    EXPECT_EQ(summoned[5], (Copy{"ghoul", kBitmapScratch, 1, 161, 48, 48, 164, 240, 0}));
}

// Four spells of four types ask for 16 places, but the five fixed types leave only ten of the
// fifteen. The types past the end are dropped and the load still succeeds.
TEST_F(SideSetsTest, SummonableTableHoldsFifteen) {
    testenv::RecordingPictures pics;
    playSide(2);
    rec::setName(g.Side[2].armySet.heroType[0], "necro");
    HeroSetRecord necro = heroSet("NECRO");
    std::vector<std::string> names;
    for (int s = 0; s < 4; ++s) {
        std::string spell = "SUMMON" + std::to_string(s);
        necro.ability[s].opcode = kEffectSpell;
        rec::setName(necro.ability[s].name, spell.c_str());
        // The strings must live in this vector while the spell is written, because
        // writeSummonSpell is handed bare pointers into them.
        std::vector<std::string> own;
        for (int i = 0; i < 4; ++i) own.push_back("beast" + std::to_string(4 * s + i));
        writeSummonSpell(spell.c_str(), {own[0].c_str(), own[1].c_str(), own[2].c_str(), own[3].c_str()});
        for (const std::string& n : own) {
            names.push_back(n);
            ASSERT_TRUE(writeArmyType(n.c_str(), armyType(n.c_str())));
        }
    }
    ASSERT_TRUE(writeHeroSet("necro", necro));
    ASSERT_EQ(readSideSets(1), 1) << loadErrorText();
    ASSERT_EQ(gSummonables.count, kSummonables);
    // Entries 0 to 4 are the fixed types, so entry 14 is the tenth beast, counted from beast0.
    EXPECT_STREQ(gSummonables.name[14], "beast9");
    EXPECT_TRUE(pics.copies.empty()) << "flag 1 loads no pictures";
}

// The cases follow the order of the load: army type, its picture, hero set, its pictures,
// summonables. Each one lays down whatever the earlier steps need, so that the load gets as far as
// the file meant to fail. In the first case knight and mage are both missing, and the error names
// knight because the first failure ends the load.
TEST_F(SideSetsTest, FilesThatFailStopTheStageWithTheirCode) {
    struct Case {
        const char* what;
        std::function<void(testenv::RecordingPictures&)> lay;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {"army type missing", [](auto&) {}, kReadFileMissing, "knight.ARM"},
        {"army type short",
         [](auto&) { testenv::writeFile("ARMY/knight.ARM", std::string(251, '\0')); }, kReadFileShort, "knight.ARM"},
        {"short name without its terminator",
         [](auto&) {
             ArmyTypeRecord t = armyType("knight");
             // The file has its full length and fails only on its contents: nine letters leave no
             // room for the closing zero, and reading the name as a C string would run on into the
             // next field.
             std::memset(t.shortName, 'k', sizeof t.shortName);
             ASSERT_TRUE(writeArmyType("knight", t));
         },
         kReadShortRecord, "knight.ARM"},
        {"army picture missing",
         [](testenv::RecordingPictures& p) {
             ASSERT_TRUE(writeArmyType("knight", armyType("knight")));
             p.missing.insert("knight");
         },
         kReadPictureMissing, "knight"},
        {"hero set short",
         [](auto&) {
             // A good knight comes first, or the load would stop there and not reach the hero set.
             ASSERT_TRUE(writeArmyType("knight", armyType("knight")));
             testenv::writeFile("HERO/mage.HER", std::string(1379, '\0'));
         },
         kReadFileShort, "mage.HER"},
        {"hero picture missing",
         [](testenv::RecordingPictures& p) {
             ASSERT_TRUE(writeArmyType("knight", armyType("knight")));
             ASSERT_TRUE(writeHeroSet("mage", heroSet("MAGE")));
             // Only the second picture fails, so the error shows that both are asked for and that
             // the one at fault is named.
             p.missing.insert("MAGEF");
         },
         kReadPictureMissing, "MAGEF"},
        {"summonable type missing",
         [](auto&) {
             ASSERT_TRUE(writeArmyType("knight", armyType("knight")));
             ASSERT_TRUE(writeHeroSet("mage", heroSet("MAGE")));
             // No side names this type; the load needs it because it is one of the five fixed
             // summonables.
             std::filesystem::remove("ARMY/wraiths.ARM");
         },
         kReadFileMissing, "wraiths.ARM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::RecordingPictures pics;
        // The error text is global, so each case starts without the message of the one before.
        clearLoadErrorText();
        std::filesystem::remove("ARMY/knight.ARM");
        std::filesystem::remove("HERO/mage.HER");
        // Written anew for every case, so the one that removes it can stand anywhere in the list.
        ASSERT_TRUE(writeArmyType("wraiths", armyType("wraiths")));
        playSide(0);
        rec::setName(g.Side[0].armySet.regular[0], "knight");
        rec::setName(g.Side[0].armySet.heroType[0], "mage");
        c.lay(pics);
        EXPECT_EQ(readSideSets(0), 0);
        // The text is built from the code and the name together, so the right code with the wrong
        // file fails too.
        EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(c.code, c.name));
    }
}

// One army type reader answers the side sets, a city's sale price and the
// army-set designer's catalogue alike: a file shorter than the record, or
// whose short name has no end within its 9 bytes, is refused by all three;
// a longer one is read by all three.
TEST_F(SideSetsTest, EveryReaderOfAnArmyTypeFileGivesTheSameAnswer) {
    // The readers are compared on the same files, so a type that one screen offers cannot be one
    // that the game then refuses to load.
    const std::string whole = testenv::bytesOf(armyType("pike"));
    ArmyTypeRecord unended = armyType("noend");
    std::memset(unended.shortName, 'n', sizeof unended.shortName);
    const struct Case {
        const char* file;
        std::string bytes;
        bool read;
    } cases[] = {
        {"pike", whole, true},
        {"longer", whole + std::string(20, '\x05'), true},
        {"short", whole.substr(0, 251), false},
        {"noend", testenv::bytesOf(unended), false},
        {"nofile", "", false},
    };
    // Empty bytes mean that no file is written at all, which makes "nofile" a missing file and not
    // an empty one.
    for (const Case& c : cases)
        if (!c.bytes.empty()) testenv::writeFile(std::string("ARMY/") + c.file + ".ARM", c.bytes);
    ArmySetDesign design;
    // The catalogues are filled from the files present at this moment, so this has to follow the
    // writing of all five.
    buildArmySetCatalogues(design);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ArmyTypeRecord t{};
        // The record goes to a local one through the last argument, and the 1 keeps pictures out
        // of it.
        EXPECT_EQ(readArmyType(kNeutralSide, 0, c.file, 1, &t) != 0, c.read) << "the side sets";
        char name[9] = {};
        rec::setName(name, c.file);
        // 100 is the price armyType sets, so it comes back only when the record was really read.
        EXPECT_EQ(readArmyFile(name) == 100, c.read) << "a city's sale price";
        const auto& plain = design.catalogue[0];
        EXPECT_EQ(std::any_of(plain.begin(), plain.end(), [&](const auto& e) { return rec::nameOf(e.file) == c.file; }),
                  c.read)
            << "the army-set designer";
    }
}

// The one reader of hero set files, as the loader, the editor, the random
// worlds and the set screens take it: the record whole or nothing, with the
// code and the file's name.
TEST_F(SideSetsTest, HeroSetFilesAreReadWholeOrNotAtAll) {
    const std::string whole = testenv::bytesOf(heroSet("MAGE", {"marsh"}));
    struct Case {
        const char* what;
        const char* name;
        const char* file;  // laid out under HERO/ as mage.HER; null: none
        std::string bytes;
        int code;  // 0: read
    };
    // In the last two cases a good file lies exactly where the name would lead, so only a check of
    // the name itself can refuse them. For both the answer is the same as for a missing file.
    const Case cases[] = {
        {"whole", "mage", "HERO/mage.HER", whole, 0},
        {"longer than the record", "mage", "HERO/mage.HER", whole + "tail", 0},
        {"one byte short", "mage", "HERO/mage.HER", whole.substr(0, 1379), kReadFileShort},
        {"empty", "mage", "HERO/mage.HER", "", kReadFileShort},
        {"missing", "mage", nullptr, "", kReadFileMissing},
        {"a name out of its folder", "..\\mage", "mage.HER", whole, kReadFileMissing},
        {"no name", "", "HERO/.HER", whole, kReadFileMissing},
    };
    // Filled with a name of its own so that a failed read which clears or half fills the record
    // can be told from one that leaves it alone.
    HeroSetRecord untouched{};
    rec::setName(untouched.maleName, "untouched");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three places are cleared, since a file from an earlier case could let a wrong path
        // succeed.
        for (const char* f : {"HERO/mage.HER", "mage.HER", "HERO/.HER"}) std::filesystem::remove(f);
        if (c.file) testenv::writeFile(c.file, c.bytes);
        const std::string error = c.code ? testenv::readErrorText(c.code, (std::string(c.name) + ".HER").c_str()) : "";
        clearLoadErrorText();
        HeroSetRecord out = untouched;
        EXPECT_EQ(readHeroSetFile(c.name, out), c.code == 0);
        EXPECT_EQ(std::string(loadErrorText()), error);
        // On success the record equals the file byte for byte, so this reader derives nothing; the
        // movement kind is added by readHeroSet.
        EXPECT_EQ(testenv::bytesOf(out), c.code ? testenv::bytesOf(untouched) : whole);
        // The loader of a side's sets answers alike.
        clearLoadErrorText();
        hero(0, 0) = untouched;
        EXPECT_EQ(readHeroSet(0, 0, c.name, 1), c.code == 0 ? 1 : 0);
        EXPECT_EQ(std::string(loadErrorText()), error);
        if (c.code == 0) {
            EXPECT_EQ(hero(0, 0).moveKind, 2) << "derived by the loader";
        } else {
            // A failed load keeps the old hero set, unlike an empty army slot, which the load
            // clears.
            EXPECT_EQ(testenv::bytesOf(hero(0, 0)), testenv::bytesOf(untouched));
        }
    }
}

// Each case starts from the same type, hero set and side, applies one line, and checks all that
// the line can touch.
TEST_F(SideSetsTest, CampaignLinesAdjustAPlayingSide) {
    struct Case {
        // After the "=" come eleven digits and one closing character, and a line of any other
        // shape changes nothing. What stands before the "=" is not looked at, since the side is
        // passed in separately.
        const char* line;
        // At 1 the steps are halved and truncated: strength +2 becomes +1, moves +3 becomes +1,
        // build time +1 becomes 0. A price digit of 5 becomes 2, so 20 percent comes off. Gold,
        // control and the map are not halved.
        uint8_t adjust;
        bool applied;
        // For strength, hits, moves and build time a digit of 5 means no change: a first digit of
        // 7 lifts strength 5 to 7, and a fifth digit of 6 lifts build time 3 to 4. Results are
        // held to limits, so hits stay within 1 to 4 and moves go no higher than 50. The seventh
        // digit takes tenths off the price and then adds 1: 5 turns 100 into 51, while 0 leaves it
        // at 100.
        int strength, hits, moves, build, price, heroStrength, heroHits, heroMoves;
        // The eighth to eleventh digits are added as one number: 0150 makes 1,150 of 1,000, and
        // 9999 makes 10,999.
        int32_t gold;
        // The closing character picks it: L gives 1, W gives 2, * gives 0 and H gives -1. Others,
        // such as ? or a digit, give 3.
        int16_t control;
        // Taken from the sixth digit.
        uint8_t reveal;
    };
    // The type starts at strength 5, hits 2, moves 20, build time 3, price
    // 100; the hero set at 4, 2, 16; the side with 1,000 gold and control 0.
    const Case cases[] = {
        {"null", 2, false, 5, 2, 20, 3, 100, 4, 2, 16, 1000, 0, 0},
        {"NULL", 2, false, 5, 2, 20, 3, 100, 4, 2, 16, 1000, 0, 0},
        {"Side1=73086150150", 2, false, 5, 2, 20, 3, 100, 4, 2, 16, 1000, 0, 0},  // eleven positions
        {"Side1 73086150150L", 2, false, 5, 2, 20, 3, 100, 4, 2, 16, 1000, 0, 0}, // no "="
        {"Side1=730x6150150L", 2, false, 5, 2, 20, 3, 100, 4, 2, 16, 1000, 0, 0},
        {"Side1=73086150150L", 2, true, 7, 1, 23, 4, 51, 6, 1, 19, 1150, 1, 1},
        {"Side1=73086150150L", 1, true, 6, 1, 21, 3, 81, 5, 1, 17, 1150, 1, 1},    // halved
        {"Side1=730861501500", 2, true, 7, 1, 23, 4, 51, 6, 1, 19, 1150, 3, 1},    // a digit is another letter
        {"=99999099999W", 2, true, 9, 4, 50, 5, 11, 8, 4, 50, 10999, 2, 0},
        {"=00000000000*", 2, true, 1, 1, 15, 1, 100, 1, 1, 11, 1000, 0, 0},
        {"=55055000000?", 2, true, 5, 2, 20, 3, 100, 4, 2, 16, 1000, 3, 0},
        {"=55055099999H", 2, true, 5, 2, 20, 3, 11, 4, 2, 16, 10999, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " adjust " + std::to_string(c.adjust));
        // Lines change the records in place, so without a fresh start the cases would add up.
        clearGameRecord();
        playSide(1);
        rec::setName(g.Side[1].armySet.heroType[0], "mage");
        g.Side[1].gold = 1000;
        g.Side[1].control = 0;
        // The filled record is enough for the line to reach this slot; no name for it stands in
        // the side's army set.
        type(1, 4) = armyType("pike");
        hero(1, 0) = heroSet("MAGE");
        gSideAdjust[1] = SideAdjustments{};
        EXPECT_EQ(applyCampaignLine(1, c.line, c.adjust), c.applied);
        const ArmyTypeRecord& t = type(1, 4);
        EXPECT_EQ(t.strength, c.strength);
        EXPECT_EQ(t.hits, c.hits);
        EXPECT_EQ(t.moves, c.moves);
        EXPECT_EQ(t.buildTime, c.build);
        EXPECT_EQ(t.price, c.price);
        EXPECT_EQ(hero(1, 0).strength, c.heroStrength);
        EXPECT_EQ(hero(1, 0).hits, c.heroHits);
        EXPECT_EQ(hero(1, 0).moves, c.heroMoves);
        EXPECT_EQ(g.Side[1].gold, c.gold);
        EXPECT_EQ(g.Side[1].control, c.control);
        EXPECT_EQ(gSideAdjust[1].revealMap, c.reveal);
        // Were empty slots adjusted too, the lower limit would lift this strength to at least 1
        // and the slot would look filled.
        EXPECT_EQ(type(1, 5).strength, 0) << "an empty slot is left out";
    }
}

// A tenth off 32000 is 28800, and the added 1 makes 28801. A price of 1 truncates to 0 and is
// brought back to 1 the same way; -100 is still negative after the sum and is raised to the lowest
// price, 1.
TEST_F(SideSetsTest, PricesStayInsideTheirRange) {
    playSide(0);
    const int16_t prices[] = {0, -100, 1, 32000};
    const int16_t expected[] = {1, 1, 1, 28801};
    for (int i = 0; i < 4; ++i) {
        type(0, i) = armyType("pike");
        type(0, i).price = prices[i];
    }
    ASSERT_TRUE(applyCampaignLine(0, "=55055010000K", 2));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(type(0, i).price, expected[i]) << prices[i];
}

// Runs the campaign file through the full load, where the types are read first and the lines then
// change them.
TEST_F(SideSetsTest, RulesFileOfTheCampaignScenario) {
    ASSERT_TRUE(setCampaignName("Crown"));
    for (int s = 0; s < 4; ++s) {
        playSide(s);
        type(s, 0) = armyType("pike");
        ASSERT_TRUE(writeArmyType("pike", armyType("pike")));
        rec::setName(g.Side[s].armySet.regular[0], "pike");
    }
    // Its line in the file is valid and would make the strength 7, so a strength of 5 can only
    // come from the side being skipped.
    g.Side[2].playing = 0;  // present but out of the game: keeps its types
    testenv::writeFile("CAMPAIGN/Crown/RULES3.INI",
                       "null\r\n"
                       "Side2=75055000000K\r\n"
                       "Side3=75055000000K\r\n"
                       "\r\n"
                       "Side5=75055000000K\r\n");
    // The middle number picks the file, here RULES3.INI, and the last one is the strength of the
    // adjustment, with 0 for off.
    setCampaignRulesSetting({true, 3, 2});
    ASSERT_EQ(readSideSets(1), 1) << loadErrorText();
    EXPECT_EQ(type(0, 0).strength, 5);
    // The second line acts on side 1 because sides are counted from 0 in the record and from 1 in
    // the file.
    EXPECT_EQ(type(1, 0).strength, 7);
    EXPECT_EQ(type(2, 0).strength, 5);
    EXPECT_EQ(type(3, 0).strength, 5) << "an empty line ends the file";

    // Without a running campaign, or with its switch off, nothing is read.
    for (CampaignRulesSetting off : {CampaignRulesSetting{false, 3, 2}, CampaignRulesSetting{true, 3, 0}}) {
        setCampaignRulesSetting(off);
        // The load reads the types from their files again, which undoes the earlier 7; a 5 here
        // shows that no line was applied this time.
        ASSERT_EQ(readSideSets(1), 1);
        EXPECT_EQ(type(1, 0).strength, 5);
    }
    // The fixture resets the scenario's name but not the campaign's, so the test does it.
    setCampaignName("");
}

TEST_F(SideSetsTest, BonusWordsRaiseTypesWithinTheirLimits) {
    struct Case {
        // The word is made of groups of bits: 0 to 2 for strength, 3 to 5 for moves, 6 and 7 for
        // view, 13 for build time, 14 and 15 for hits. Bit 4 alone adds 6 moves, and bits 3 to 5
        // together add 18, which takes 20 to 38.
        uint32_t word;
        int strength, moves, hits, view, build;
    };
    // From strength 5, moves 20, hits 2, view 3, build time 3.
    const Case cases[] = {
        {0x1, 6, 20, 2, 3, 3},
        {0x7, 9, 20, 2, 3, 3},                     // 5 + 6 cut to 9
        {(2u << 3), 5, 26, 2, 3, 3},
        {(3u << 3) | (1u << 5), 5, 38, 2, 3, 3},
        {(3u << 6), 5, 20, 2, 7, 3},               // 3 + 6 cut to 7
        {(1u << 13), 5, 20, 2, 3, 2},
        {(3u << 14), 5, 20, 4, 3, 3},              // 2 + 3 cut to 4
        {0x1u << 8, 5, 20, 2, 3, 3},               // bits no group uses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        clearGameRecord();
        // Clearing the game record is not relied on for these, and the checks at the end of the
        // loop read them.
        for (SideAdjustments& a : gSideAdjust) a = SideAdjustments{};
        playSide(4);
        g.Side[4].flags = c.word;
        rec::setName(g.Side[4].armySet.heroType[2], "mage");
        type(4, 7) = armyType("pike");
        hero(4, 2) = heroSet("MAGE");
        // The hero set is brought to the type's figures, so one row of expected values serves for
        // both; its hits are 2 already.
        hero(4, 2).strength = 5;
        hero(4, 2).moves = 20;
        hero(4, 2).view = 3;
        applySideBonuses();
        // The first pass looks at the army type, the second at the hero set.
        for (int pass = 0; pass < 2; ++pass) {
            int strength = pass ? hero(4, 2).strength : type(4, 7).strength;
            int moves = pass ? hero(4, 2).moves : type(4, 7).moves;
            int hits = pass ? hero(4, 2).hits : type(4, 7).hits;
            int view = pass ? hero(4, 2).view : type(4, 7).view;
            EXPECT_EQ(strength, c.strength) << pass;
            EXPECT_EQ(moves, c.moves) << pass;
            EXPECT_EQ(hits, c.hits) << pass;
            EXPECT_EQ(view, c.view) << pass;
        }
        EXPECT_EQ(type(4, 7).buildTime, c.build);
        // The side keeps the full bonus, not what was left after the cut: word 0x7 stores 6
        // although the type rose only from 5 to 9.
        EXPECT_EQ(gSideAdjust[4].strength, c.strength == 9 ? 6 : c.strength - 5);
        EXPECT_EQ(gSideAdjust[4].movement, c.moves - 20);
        // Likewise 3 is kept for the hits, where the limit of 4 let the type gain just 2.
        EXPECT_EQ(gSideAdjust[4].hits, c.word == (3u << 14) ? 3 : 0);
        // Stored as a negative number, since the bonus shortens the building.
        EXPECT_EQ(gSideAdjust[4].buildTime, c.build - 3);
    }

    // Build time 1 stays 1; a side out of play takes no bonus.
    clearGameRecord();
    playSide(4);
    g.Side[4].flags = 1u << 13;
    type(4, 0) = armyType("pike");
    type(4, 0).buildTime = 1;
    // Present but not playing, with a word that would add 6 to its strength if it counted.
    g.Side[5].present = 1;
    g.Side[5].flags = 0x7;
    type(5, 0) = armyType("pike");
    applySideBonuses();
    EXPECT_EQ(type(4, 0).buildTime, 1);
    EXPECT_EQ(type(5, 0).strength, 5);
}

}  // namespace
