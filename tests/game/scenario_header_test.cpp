// The files read before a scenario loads: SIDES.DAT by its one reader and
// into the side records,
// SCENARIO.DAT names and summaries, world names and headers, the standard
// scenario list; the sides' shields; the combat options of DATA\COMBAT.DAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "game/state/combat_options.h"
#include "game/frontend/program_hooks.h"
#include "game/state/map_cell.h"
#include "game/state/scenario_header.h"
#include "game/state/side_picture.h"
#include "tests/game/scenario_test_env.h"
#include "tests/support/recording_pictures.h"
#include "tests/support/text_table_file.h"

namespace {

using testenv::bytesOf;

// Writes small binary files into the scenario folder, runs the game's readers on them and compares
// the results with global records or raw bytes. The set-up loads a text table and clears the
// network and campaign settings that steer the side reader. A test then builds its records with
// the helpers, reads them back and often writes them again to prove the bytes are unchanged. Cut,
// padded or refused input shows where a reader stops and what it leaves in place. Picture calls go
// to a recorder, so shield drawing is checked as a list of copies.
class ScenarioHeaderTest : public testenv::ScenarioFiles {
protected:
    void SetUp() override {
        ScenarioFiles::SetUp();
        gNetworkGame = 0;
        gCampaignDifficulty = 1;
        // The neutral side is expected to be called "Neutral" although its file record says "Side
        // 8", so this entry in the third group supplies the name.
        std::vector<std::vector<std::string>> texts(3);
        texts[2] = {"Neutral"};
        testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(texts));
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    }
    void TearDown() override {
        // The table, the network flag, the difficulty and the session index are globals that
        // outlive a test; left set, they would change how the next test's files are read.
        xTextTable.xFree();
        gNetworkGame = 0;
        gCampaignDifficulty = 1;
        xNetSession.ownIndex = 0;
        ScenarioFiles::TearDown();
    }
    // Fields get distinct values so that a mixed-up copy shows. Gold is 900 plus the side number,
    // giving 905 for side 5, and control is -1 for side 0 but 1 for the others.
    static SidesFileRecord sideRecord(int s, bool present) {
        SidesFileRecord r{};
        r.present = present;
        std::snprintf(r.name, sizeof r.name, "Side %d", s);
        rec::setName(r.text, "A long tale");
        rec::setName(r.shield[0], "BASE");
        // A layer of this name draws nothing, so a side built here yields two picture copies from
        // its three shield names.
        rec::setName(r.shield[1], "EMPTY");
        rec::setName(r.shield[2], "STAR");
        rec::setName(r.pictureName, "pic");
        r.setup206 = 7;
        r.manaValue = 2;
        r.manaMax = 40;
        r.mana = 12;
        r.control = int16_t(s == 0 ? -1 : 1);
        r.gold = 900 + s;
        r.setupBytes[0] = 1;
        r.setupBytes[1] = 2;
        r.setupBytes[2] = 3;
        rec::setName(r.armySet.setName, "Legion");
        rec::setName(r.armySet.regular[0], "pike");
        rec::setName(r.flagName, "FLAG1");
        return r;
    }
    // Bit s of the mask marks side s as present; bit 8 is the neutral side. All nine records are
    // written either way, because the file has a fixed length. The function returns void because
    // ASSERT_TRUE needs that.
    static void writeSides(int presentMask) {
        SidesFileRecord sides[kSidesWithNeutral];
        for (int s = 0; s < kSidesWithNeutral; ++s) sides[s] = sideRecord(s, (presentMask >> s) & 1);
        ASSERT_TRUE(writeSidesFile(sides));
    }
};

TEST_F(ScenarioHeaderTest, SidesFileFillsTheSideRecordsOnOneMachine) {
    // Nine bits set less bit 3 gives 0x1F7: every side but number 3 is present.
    writeSides(0x1FF & ~(1 << 3));
    std::string bytes = testenv::readFile("SCENARIO/Isles/SIDES.DAT");
    ASSERT_EQ(bytes.size(), 9u * 452u);
    // Old values are planted in the army set name, side 3's playing mark and side 0's flags, to
    // show that the read clears them and does not merely skip them.
    rec::setName(g.armySetName[0], "old");
    g.Side[3].playing = 1;
    g.Side[0].flags = 0xFF;
    // Must exist before the read, which also builds the shield pictures; the recorded copies are
    // counted further down.
    testenv::RecordingPictures pics;
    ASSERT_TRUE(readScenarioSides());
    const SideRecord& s = g.Side[5];
    EXPECT_EQ(s.present, 1);
    EXPECT_EQ(s.playing, 1);
    EXPECT_EQ(s.viewFlag, 1);
    EXPECT_STREQ(s.name, "Side 5");
    EXPECT_STREQ(s.text, "A long tale");
    EXPECT_STREQ(s.shield[2], "STAR");
    EXPECT_STREQ(s.pictureName, "pic");
    // The file's setup206 lands in the side record as setup216. The two records have different
    // layouts, so the reader moves values field by field.
    EXPECT_EQ(s.setup216, 7);
    EXPECT_EQ(s.setup218, -1);
    EXPECT_EQ(s.manaValue, 2);
    EXPECT_EQ(s.manaMax, 40);
    EXPECT_EQ(s.mana, 12);
    EXPECT_EQ(s.control, 1);
    EXPECT_EQ(s.gold, 905);
    EXPECT_EQ(s.goldFlag, 1);
    EXPECT_EQ(s.setupByte, 2);
    EXPECT_EQ(s.bytes234[0], 3);
    EXPECT_EQ(s.const238, kSideTextColour[5]);
    EXPECT_EQ(s.const240, 10);
    EXPECT_EQ(s.homeCity, -1);
    EXPECT_EQ(s.capital, -1);
    EXPECT_STREQ(s.armySet.regular[0], "pike");
    EXPECT_STREQ(s.flagName, "FLAG1");
    EXPECT_EQ(g.Side[0].flags, 0u) << "no properties yet";
    EXPECT_EQ(g.Side[0].control, -1);
    EXPECT_STREQ(g.armySetName[0], "") << "no army set chosen yet";
    EXPECT_EQ(g.Side[3].playing, 0) << "absent";
    EXPECT_STREQ(g.Side[kNeutralSide].name, "Neutral");
    EXPECT_EQ(g.Side[kNeutralSide].const238, 23);
    // Eight sides are present, the neutral one included. Each has BASE and STAR to draw and skips
    // EMPTY, which makes 16 copies.
    EXPECT_EQ(pics.copiesTo(kBitmapSidePictures).size(), 8u * 2u) << "two layers of each present side";

    // Writing the bytes just read must give the same file again, so the writer neither reorders
    // nor adjusts a record.
    SidesFileRecord again[kSidesWithNeutral];
    std::memcpy(again, bytes.data(), sizeof again);
    ASSERT_TRUE(writeSidesFile(again));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/SIDES.DAT"), bytes);
}

TEST_F(ScenarioHeaderTest, SidesFileInANetworkGameAndACampaign) {
    // The file holds control -1 for side 0 and 1 for side 4. A network game turns both into 2; a
    // campaign leaves the -1 and gives side 4 the difficulty, where 0 tells the override from the
    // file's own 1.
    struct Case {
        const char* what;
        bool network;
        bool campaign;
        int difficulty;
        int16_t human, computer;
    };
    const Case cases[] = {
        {"network game", true, false, 1, 2, 2},
        {"campaign at difficulty 0", false, true, 0, -1, 0},
        {"campaign at difficulty 1", false, true, 1, -1, 1},
    };
    testenv::RecordingPictures pics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSides(0x1FF);
        gNetworkGame = c.network;
        g.campaignFlag = c.campaign;
        gCampaignDifficulty = uint8_t(c.difficulty);
        ASSERT_TRUE(readScenarioSides());
        EXPECT_EQ(g.Side[0].control, c.human);
        EXPECT_EQ(g.Side[4].control, c.computer);
    }
}

TEST_F(ScenarioHeaderTest, AShortOrMissingSidesFileKeepsTheSidesReadSoFar) {
    testenv::RecordingPictures pics;
    EXPECT_FALSE(readScenarioSides());
    writeSides(0x1FF);
    std::string bytes = testenv::readFile("SCENARIO/Isles/SIDES.DAT");
    // 1004 bytes hold two whole records of 452 and 100 bytes of a third. Sides 0 and 1 are taken,
    // while side 2 keeps the name set below because its record is incomplete.
    writeScenarioFile("SIDES.DAT", bytes.substr(0, 452 * 2 + 100));
    rec::setName(g.Side[2].name, "Kept");
    EXPECT_FALSE(readScenarioSides());
    EXPECT_STREQ(g.Side[1].name, "Side 1");
    EXPECT_STREQ(g.Side[2].name, "Kept");
}

// The one reader of SIDES.DAT: whole records in order, each name ended
// within its field, every record after them cleared, the count read; and
// of the SCENARIO.DAT header: whole, its names ended.
TEST_F(ScenarioHeaderTest, TheSidesReaderTakesWholeRecordsAndClearsTheRest) {
    SidesFileRecord whole[kSidesWithNeutral] = {};
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        whole[s].present = 1;
        rec::setName(whole[s].name, ("Side " + std::to_string(s)).c_str());
    }
    // Fills the whole field and leaves no closing zero. The reader has to end it, which gives up
    // the last byte and leaves eight characters.
    std::memset(whole[1].armySet.regular[0], 'x', sizeof whole[1].armySet.regular[0]);
    const std::string bytes(reinterpret_cast<const char*>(whole), sizeof whole);
    struct Case {
        size_t length;
        int read;
    };
    // 2000 bytes hold four whole records (1808) and a rest that is dropped; 100 bytes hold none;
    // seven bytes past the ninth record are ignored.
    for (const Case c : {Case{sizeof whole, 9}, Case{2000, 4}, Case{100, 0}, Case{sizeof whole + 7, 9}}) {
        SCOPED_TRACE(c.length);
        std::string file = bytes.substr(0, std::min(c.length, bytes.size()));
        // Cuts nothing further, but in the longest case adds seven 'y' bytes after the last
        // record.
        file.resize(c.length, 'y');
        SidesFileRecord out[kSidesWithNeutral];
        // A non-zero fill, so that a record the reader clears can be told from one it did not
        // touch.
        for (SidesFileRecord& r : out) std::memset(&r, 0x55, sizeof r);
        rec::RecordReader f;
        f.attach("SIDES.DAT", std::vector<uint8_t>(file.begin(), file.end()));
        ASSERT_EQ(readSidesRecords(f, out), c.read);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            EXPECT_EQ(out[s].present, s < c.read ? 1 : 0) << s;
            EXPECT_EQ(rec::nameOf(out[s].name), s < c.read ? "Side " + std::to_string(s) : "") << s;
        }
        // Record 1 carries the unended name, so it can be checked when at least two records were
        // read.
        if (c.read > 1) {
            EXPECT_EQ(rec::nameOf(out[1].armySet.regular[0]), "xxxxxxxx") << "ended in its field";
        }
    }

    ScenarioHeader h{};
    // No zero anywhere in the header. The reader must end both texts in their last byte, so they
    // come back as 31 and 255 characters.
    std::memset(&h, 'n', sizeof h);
    const std::string header(reinterpret_cast<const char*>(&h), sizeof h);
    testenv::writeFile("SCENARIO/Isles/SCENARIO.DAT", header);
    ScenarioHeader out{};
    ASSERT_TRUE(readScenarioHeaderFile("SCENARIO\\Isles\\SCENARIO.DAT", out));
    EXPECT_EQ(rec::nameOf(out.name), std::string(31, 'n'));
    EXPECT_EQ(rec::nameOf(out.description), std::string(255, 'n'));
    // One cut short of a whole header is refused outright; nothing is made of the part that is
    // there.
    testenv::writeFile("SCENARIO/Isles/SCENARIO.DAT", header.substr(0, 375));
    EXPECT_FALSE(readScenarioHeaderFile("SCENARIO\\Isles\\SCENARIO.DAT", out));
}

TEST_F(ScenarioHeaderTest, SidePictureLaysItsLayersIntoItsCell) {
    testenv::RecordingPictures pics;
    pics.missing.insert("GONE");
    // Lower case on purpose: the name that means no layer is matched without regard to case. CREST
    // is then copied and GONE, which cannot be loaded, is passed over.
    rec::setName(g.Side[4].shield[0], "empty");
    rec::setName(g.Side[4].shield[1], "CREST");
    rec::setName(g.Side[4].shield[2], "GONE");
    buildSidePicture(4);
    // Sides run from 0 to 8, so 9 has no record and must add no copy.
    buildSidePicture(9);
    using Copy = testenv::RecordingPictures::Copy;
    // Positions fit cells of 53 by 37, three to a row, with a margin of 1: side 4 is column 1, row
    // 1, so x is 1 + 53 = 54 and y is 1 + 37 = 38. Side 7 is one row lower, at 75. The last field
    // is true for this second layer and false for BASE, a first layer.
    const std::vector<Copy> expected{{"CREST", kBitmapShieldScratch, 1, 1, 52, 36, kBitmapSidePictures, 54, 38, true}};
    EXPECT_EQ(pics.copiesTo(kBitmapSidePictures), expected) << "an EMPTY first layer keeps the cell under the others";
    rec::setName(g.Side[7].shield[0], "BASE");
    pics.copies.clear();
    buildSidePicture(7);
    const std::vector<Copy> base{{"BASE", kBitmapShieldScratch, 1, 1, 52, 36, kBitmapSidePictures, 54, 75, false}};
    EXPECT_EQ(pics.copiesTo(kBitmapSidePictures), base);
    EXPECT_EQ(pics.loads.back().folderKind, kFolderShield);
}

TEST_F(ScenarioHeaderTest, ScenarioNamesSummariesWorldsAndTheStandardList) {
    ScenarioHeader h{};
    rec::setName(h.folder, "Isles");
    rec::setName(h.name, "The Isles");
    rec::setName(h.secondName, "Second");
    rec::setName(h.description, "Islands everywhere");
    ASSERT_TRUE(writeScenarioHeader(h));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/SCENARIO.DAT"), bytesOf(h));
    EXPECT_EQ(readScenarioName(), "The Isles");

    ScenarioSummary sum;
    ASSERT_TRUE(readScenarioSummary("Isles", false, sum));
    EXPECT_EQ(sum.name, "The Isles");
    EXPECT_EQ(sum.description, "Islands everywhere");
    EXPECT_EQ(sum.sides, 0) << "no SIDES.DAT: nothing after it is read";
    // The mask is 0x1F3: sides 0, 1, 4 to 7 and the neutral side. The summary gives 6, since the
    // neutral side is not counted.
    writeSides(0x1F0 | 0x3);
    // Counts are two bytes, low byte first, so 0C 00 is 12. The length is passed because the zero
    // byte would otherwise end the string.
    writeScenarioFile("CITY.DAT", std::string("\x0C\x00", 2));
    const MapHeader map = mapHeaderFor(40, 30, 6);
    writeScenarioFile("MAP.DAT", bytesOf(map));
    writeScenarioFile("RUIN.DAT", std::string("\x05\x00", 2));
    ASSERT_TRUE(readScenarioSummary("Isles", false, sum));
    EXPECT_EQ(sum.sides, 6);
    EXPECT_EQ(sum.cities, 12);
    EXPECT_EQ(sum.width, 40);
    EXPECT_EQ(sum.height, 30);
    EXPECT_EQ(sum.ruins, 5);
    EXPECT_FALSE(readScenarioSummary("", false, sum));
    EXPECT_FALSE(readScenarioSummary("..", false, sum));
    EXPECT_FALSE(readScenarioSummary("Isles", true, sum)) << "random scenarios lie in RANDSCEN";

    std::filesystem::create_directories("RANDSCEN/Isles");
    testenv::writeFile("RANDSCEN/Isles/SCENARIO.DAT", bytesOf(h));
    g.randomScenario = 1;
    // A copy now lies in RANDSCEN and the scenario is marked random, yet removing the SCENARIO
    // copy empties the name.
    std::filesystem::remove("SCENARIO/Isles/SCENARIO.DAT");
    EXPECT_EQ(readScenarioName(), "") << "always looked for under SCENARIO";

    EXPECT_EQ(readScenarioWorld("Isles", true), "");
    // The write follows g.randomScenario, set above, and so goes to RANDSCEN; reading with false
    // looks in SCENARIO and finds none. The file is the eight letters and a closing zero.
    ASSERT_TRUE(writeScenarioWorld("Westmark"));
    EXPECT_EQ(readScenarioWorld("Isles", true), "Westmark");
    EXPECT_EQ(readScenarioWorld("Isles", false), "") << "the default world";
    EXPECT_EQ(testenv::readFile("RANDSCEN/Isles/WORLD.DAT").size(), 9u) << "written where the scenario lies";

    std::filesystem::create_directories("WORLD");
    WorldHeader w{};
    rec::setName(w.id, "WESTMARK");
    rec::setName(w.displayName, "The West Mark");
    ASSERT_TRUE(writeWorldHeader("WEST.DAT", w));
    EXPECT_EQ(testenv::readFile("WORLD/WEST.DAT"), bytesOf(w));
    WorldHeader back{};
    ASSERT_TRUE(readWorldHeader("WEST.DAT", back));
    EXPECT_EQ(bytesOf(back), bytesOf(w));
    testenv::writeFile("WORLD/SHORT.DAT", std::string(43, 'x'));
    EXPECT_FALSE(readWorldHeader("SHORT.DAT", back));

    EXPECT_FALSE(isStandardScenario("Tutorial")) << "no list";
    std::filesystem::create_directories("EdData");
    // A name must match a whole line, in any case: "tutorial" is found, the beginning "Tutor" is
    // not.
    testenv::writeFile("EdData/Scenario.Lst", "Isles\r\nTUTORIAL\r\n");
    EXPECT_TRUE(isStandardScenario("tutorial"));
    EXPECT_TRUE(isStandardScenario("Tutorial"));
    EXPECT_FALSE(isStandardScenario("Tutor"));
}

// The summary takes a file's count or header only as its reader takes it:
// a count the reader refuses, or a header that describes no map, ends the
// summary there as a missing file does.
TEST_F(ScenarioHeaderTest, TheSummaryTakesOnlyWhatTheReadersTake) {
    ScenarioHeader h{};
    rec::setName(h.folder, "Isles");
    rec::setName(h.name, "The Isles");
    ASSERT_TRUE(writeScenarioHeader(h));
    writeSides(0x3);
    const std::string cities = std::string("\x0C\x00", 2), ruins = std::string("\x05\x00", 2);
    const std::string map = bytesOf(mapHeaderFor(40, 30, 6));
    MapHeader wide = mapHeaderFor(40, 30, 6);
    wide.rowShift = 4;  // rows of 16 cannot hold 40
    // The files are taken in the order cities, map, ruins, and the first one refused leaves its
    // own value and the later ones at 0 while the call still succeeds. FF FF is -1 as a signed
    // count, 0x51 is 81 cities, 0x33 is 51 ruins and 00 80 is -32768.
    const struct {
        const char* what;
        std::string city, mapFile, ruin;
        int cities, width, ruins;
    } cases[] = {
        {"all taken", cities, map, ruins, 12, 40, 5},
        {"a negative city count", std::string("\xFF\xFF", 2), map, ruins, 0, 0, 0},
        {"more cities than the table", std::string("\x51\x00", 2), map, ruins, 0, 0, 0},
        {"a city count cut short", std::string("\x0C", 1), map, ruins, 0, 0, 0},
        {"a map header of no map", cities, bytesOf(wide), ruins, 12, 0, 0},
        {"a map header cut short", cities, map.substr(0, 6), ruins, 12, 0, 0},
        {"more ruins than the table", cities, map, std::string("\x33\x00", 2), 12, 40, 0},
        {"a negative ruin count", cities, map, std::string("\x00\x80", 2), 12, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeScenarioFile("CITY.DAT", c.city);
        writeScenarioFile("MAP.DAT", c.mapFile);
        writeScenarioFile("RUIN.DAT", c.ruin);
        ScenarioSummary sum;
        ASSERT_TRUE(readScenarioSummary("Isles", false, sum));
        EXPECT_EQ(sum.cities, c.cities);
        EXPECT_EQ(sum.width, c.width);
        EXPECT_EQ(sum.ruins, c.ruins);
    }
}

TEST_F(ScenarioHeaderTest, CombatOptionsDefaultsFileAndHost) {
    std::filesystem::create_directories("DATA");
    std::filesystem::remove("DATA/COMBAT.DAT");
    const CombatOptions defaults = defaultCombatOptions();
    // Thirteen bytes: seven one-byte switches, then three two-byte numbers, low byte first: 2, 1
    // and 6.
    EXPECT_EQ(bytesOf(defaults), std::string("\1\1\1\1\1\1\0\2\0\1\0\6\0", 13));
    CombatOptions o = defaults;
    EXPECT_FALSE(loadCombatOptions(o)) << "no file";
    EXPECT_EQ(bytesOf(o), bytesOf(defaults));

    CombatOptions saved{{0, 1, 0, 1, 0, 1, 1}, 3, 0, 10};
    ASSERT_TRUE(saveCombatOptions(saved));
    EXPECT_EQ(testenv::readFile("DATA/COMBAT.DAT"), bytesOf(saved));
    ASSERT_TRUE(loadCombatOptions(o));
    EXPECT_EQ(bytesOf(o), bytesOf(saved));

    struct Case {
        const char* what;
        std::string file;
        CombatOptions expected;
    };
    // Nine bytes cover the switches and the first number, so the others keep their defaults 1 and
    // 6. In the full file 9 is held to 3, -1 to 0 and 64 to 10.
    const Case cases[] = {
        {"short: the rest unchanged", std::string("\0\0\0\0\0\0\0\3\0", 9), {{0, 0, 0, 0, 0, 0, 0}, 3, 1, 6}},
        {"modes and delay held",
         std::string("\1\1\1\1\1\1\1\x09\0\xFF\xFF\x40\0", 13),
         {{1, 1, 1, 1, 1, 1, 1}, 3, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::writeFile("DATA/COMBAT.DAT", c.file);
        CombatOptions read = defaults;
        ASSERT_TRUE(loadCombatOptions(read));
        EXPECT_EQ(bytesOf(read), bytesOf(c.expected));
    }

    // Any machine but number 0 is a client. Both calls report success there but leave the options
    // and the file alone, so a caller sees no error.
    xNetSession.ownIndex = 1;
    testenv::writeFile("DATA/COMBAT.DAT", bytesOf(saved));
    CombatOptions client = defaults;
    EXPECT_TRUE(loadCombatOptions(client));
    EXPECT_EQ(bytesOf(client), bytesOf(defaults)) << "only the host reads the file";
    EXPECT_TRUE(saveCombatOptions(defaults));
    EXPECT_EQ(testenv::readFile("DATA/COMBAT.DAT"), bytesOf(saved)) << "nor writes it";
}

}  // namespace
