// The scenario's data files besides the map: the terrain set, MISC.DAT and
// the city, ruin and site kinds, RUIN.DAT and SITE.DAT, and spell files.
// Written files read back to the same records and rewrite to the same bytes;
// hostile files fail with their code and file name and change nothing
// beyond the tables they fill.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "game/state/game_rules.h"
#include "game/state/misc_file.h"
#include "game/state/pictures.h"
#include "game/state/ruin_site_files.h"
#include "game/state/spell.h"
#include "tests/game/scenario_test_env.h"
#include "tests/support/recording_pictures.h"

namespace {

using testenv::bytesOf;

// Values grow from the seed, so records made with different seeds differ in mode, move value and
// bytes, and one that lands in the wrong slot shows up. Seed 1 gives mode 1, move value 3 and
// graphics 7 to 22.
TerrainRecord terrainRecord(int seed, const char* blend2 = "", const char* blend3 = "") {
    TerrainRecord r{};
    for (int i = 0; i < 16; ++i) r.graphic[i] = uint8_t(seed * 7 + i);
    rec::setName(r.blend[1], blend2);
    rec::setName(r.blend[2], blend3);
    r.graphicMode = int16_t(seed);
    r.moveValue = int16_t(seed + 2);
    r.animation = 1;
    for (int i = 0; i < 26; ++i) r.values62[i] = uint8_t(seed + i);
    return r;
}

// Three types are counted though slot 1 has no name, to show that a gap is passed over. HILLS has
// class 4, which changes its drawing mode on loading.
TerrainDatHeader terrainHeader() {
    TerrainDatHeader h{};
    h.typeCount = 3;
    h.secondCount = 2;
    h.thirdCount = 1;
    rec::setName(h.typeName[0], "GRASS");
    rec::setName(h.typeName[2], "HILLS");  // slot 1 has no type
    h.moveClass[0] = 0;
    h.moveClass[2] = 4;
    rec::setName(h.secondName[0], "ROAD");
    rec::setName(h.secondName[1], "DIAG");
    rec::setName(h.thirdName[0], "WOOD");
    rec::setName(h.specialName[0], "HILLS");
    rec::setName(h.specialName[1], "MARSH");
    rec::setName(h.specialName[2], "SNOW");
    rec::setName(h.moveKindName[0], "Hill walkers");
    rec::setName(h.pictureName[0], "BONUS1");
    rec::setName(h.pictureName[1], "BONUS2");
    rec::setName(h.pictureName[2], "BONUS3");
    h.woodsA = 1;
    return h;
}

// Lays TERRAIN.DAT and one .TER file for each type, road and overlay name in it. The seeds run
// from 1 in list order, so GRASS is 1, HILLS 2, ROAD 3, DIAG 4 and WOOD 5. A failed ASSERT here
// ends this helper, not the test that called it.
void writeTerrainSet() {
    TerrainDatHeader h = terrainHeader();
    ASSERT_TRUE(writeTerrainHeader(h));
    int seed = 1;
    for (const char* name : {"GRASS", "HILLS", "ROAD", "DIAG", "WOOD"}) {
        TerrainRecord r = terrainRecord(seed++);
        rec::setName(r.name, name);
        ASSERT_TRUE(writeTerrainRecord(name, r));
    }
}

class ScenarioFilesTest : public testenv::ScenarioFiles {};

TEST_F(ScenarioFilesTest, TerrainSetReadsBackAndRewritesToTheSameBytes) {
    writeTerrainSet();
    const std::string header = testenv::readFile("SCENARIO/Isles/TERRAIN.DAT");
    ASSERT_EQ(header.size(), 508u);
    ASSERT_EQ(readTerrainData(0), 1) << loadErrorText();

    const TerrainTable& t = gTerrainTable;
    EXPECT_EQ(t.typeCount, 3);
    EXPECT_EQ(t.secondCount, 2);
    EXPECT_EQ(t.thirdCount, 1);
    EXPECT_EQ(rec::nameOf(t.type[0].name), "GRASS");
    EXPECT_EQ(rec::nameOf(t.type[1].name), "") << "an unnamed slot stays as it was";
    EXPECT_EQ(rec::nameOf(t.type[2].name), "HILLS");
    EXPECT_EQ(t.type[2].moveClass, 4);
    // HILLS was written with mode 2, so the 0 comes from its class and not from the file.
    EXPECT_EQ(t.type[2].graphicMode, 0) << "class 4 draws in mode 0";
    EXPECT_EQ(t.type[0].graphicMode, 1) << "class 0 keeps the file's mode";
    EXPECT_EQ(t.type[0].moveValue, 3);
    EXPECT_EQ(t.type[0].animation, 1);
    EXPECT_EQ(rec::nameOf(t.second[1].name), "DIAG");
    EXPECT_EQ(rec::nameOf(t.third[0].name), "WOOD");
    EXPECT_EQ(rec::nameOf(t.specialName[1]), "MARSH");
    EXPECT_EQ(rec::nameOf(t.moveKindName[0]), "Hill walkers");
    EXPECT_EQ(rec::nameOf(t.pictureName[2]), "BONUS3");
    EXPECT_EQ(t.woodsA, 1);
    EXPECT_EQ(t.woodsB, 0);

    // The header read back lays out the same bytes; so does each record.
    TerrainDatHeader back;
    ASSERT_EQ(readTerrainHeader(back), 1);
    rec::RecordWriter w;
    ASSERT_TRUE(layTerrainHeader(w, back));
    EXPECT_EQ(bytesOf(w), header);
    const std::string road = testenv::readFile("TERRAIN/DATA/ROAD.TER");
    // ROAD can be compared because its record is kept as read. HILLS would not match, since its
    // mode was changed from 2 to 0 on loading.
    ASSERT_TRUE(writeTerrainRecord("ROAD", t.second[0]));
    EXPECT_EQ(testenv::readFile("TERRAIN/DATA/ROAD.TER"), road);
}

TEST_F(ScenarioFilesTest, TerrainWriterKeepsTheSecondGroupToTwoNames) {
    TerrainDatHeader h = terrainHeader();
    rec::RecordWriter w;
    h.secondCount = 3;
    EXPECT_FALSE(layTerrainHeader(w, h)) << "a third road name would overlap the first overlay name";
    h.secondCount = 2;
    h.typeCount = 23;
    EXPECT_FALSE(layTerrainHeader(w, h));
    // A refusal comes before the first byte, so no half-laid header is left in the writer.
    EXPECT_TRUE(w.bytes().empty());
}

TEST_F(ScenarioFilesTest, TerrainPicturesGoToTheirBitmaps) {
    writeTerrainSet();
    // The recorder has to be in place before the read, since it takes down the picture calls the
    // reader makes.
    testenv::RecordingPictures pics;
    ASSERT_EQ(readTerrainData(1), 1);
    using Copy = testenv::RecordingPictures::Copy;
    // Each entry gives the name, the source bitmap with x and y, the width and height, then the
    // target bitmap with x and y. The comparison covers the order too: the special pictures first,
    // then the bonus pictures from the third back to the first.
    const std::vector<Copy> sheet = {
        {"HILLS", kBitmapScratch, 0, 0, 32, 10, kBitmapSmallPictures, 32, 0},
        {"MARSH", kBitmapScratch, 0, 0, 32, 10, kBitmapSmallPictures, 32, 10},
        {"SNOW", kBitmapScratch, 0, 0, 32, 10, kBitmapSmallPictures, 64, 0},
        {"BONUS3", kBitmapScratch, 0, 0, 32, 10, kBitmapSmallPictures, 0, 0},
        {"BONUS2", kBitmapScratch, 0, 0, 32, 10, kBitmapSmallPictures, 0, 10},
        {"BONUS1", kBitmapScratch, 0, 0, 48, 24, kBitmapSmallPictures, 96, 0},
    };
    EXPECT_EQ(pics.copiesTo(kBitmapSmallPictures), sheet);
    auto loaded = [&](int id) {
        // Gives the name of the first load into a bitmap. The "(none)" keeps a bitmap that was not
        // loaded apart from one loaded with an empty name, as the small-picture sheet is.
        for (const auto& l : pics.loads)
            if (l.id == id) return l.name;
        return std::string("(none)");
    };
    EXPECT_EQ(loaded(kBitmapSmallPictures), "");
    EXPECT_EQ(loaded(kBitmapTerrainTypes + 0), "GRASS");
    EXPECT_EQ(loaded(kBitmapTerrainTypes + 2), "HILLS");
    EXPECT_EQ(loaded(kBitmapRoadSets + 1), "DIAG");
    EXPECT_EQ(loaded(kBitmapBridges), "(none)") << "no third road set";
    EXPECT_EQ(loaded(kBitmapOverlays + 0), "WOOD");
    EXPECT_EQ(loaded(kBitmapOverlays + 1), "(none)");
}

// Strength is 10 * i + 3, so guardian 5 has 53 and guardian 2 has 23. City kind 2 is left without
// a name and kind 1 is "None", the two ways a kind can go without a type file.
MiscFileRecord miscRecord() {
    MiscFileRecord m{};
    rec::setName(m.goldPrefix, "$");
    rec::setName(m.goldSuffix, "crowns");
    for (int i = 0; i < kRuinKinds; ++i) rec::setName(m.ruinKind[i], ("Ruin" + std::to_string(i)).c_str());
    for (int i = 0; i < kSiteKinds; ++i) rec::setName(m.siteKind[i], ("Site" + std::to_string(i)).c_str());
    for (int i = 0; i < kRuinKinds; ++i) {
        rec::setName(m.guardian[i].name, ("Guard" + std::to_string(i)).c_str());
        m.guardian[i].strength = int16_t(10 * i + 3);
    }
    rec::setName(m.cityKind[0], "Keep");
    rec::setName(m.cityKind[1], "None");
    rec::setName(m.cityKind[3], "Port");
    return m;
}

// MISC.DAT as the game keeps it in g.
MiscFileRecord miscFromGame() {
    // Fields are copied one by one from where the reader put them, and the bytes the game does not
    // keep stay zero, as the writer leaves them. That lets the result be compared with the file
    // byte for byte.
    MiscFileRecord m{};
    rec::copyName(m.goldPrefix, g.goldPrefix);
    rec::copyName(m.goldSuffix, g.goldSuffix);
    for (int i = 0; i < kRuinKinds; ++i) rec::copyName(m.ruinKind[i], g.ruinType[i].name);
    for (int i = 0; i < kSiteKinds; ++i) rec::copyName(m.siteKind[i], g.siteType[i].name);
    for (int i = 0; i < kRuinKinds; ++i) m.guardian[i] = g.guardian[i];
    for (int i = 0; i < kCityKinds; ++i) rec::copyName(m.cityKind[i], g.cityKindName[i]);
    return m;
}

TEST_F(ScenarioFilesTest, MiscFileReadsBackWithItsSideEffects) {
    ASSERT_TRUE(writeMiscFile(miscRecord()));
    const std::string file = testenv::readFile("SCENARIO/Isles/MISC.DAT");
    // Marks set before the read show what it changes besides the file's own fields: the bonus
    // limit is taken from the rules, miscFlags[2] goes from 9 to 0, and no active spell stays in
    // use.
    gGameRules.FinalBonusLimit.high = 77;
    g.miscFlags[2] = 9;
    for (ActiveSpellRecord& s : g.ActiveSpell) s.inUse = 1;
    ASSERT_EQ(readMiscFile(), 1) << loadErrorText();
    EXPECT_EQ(rec::nameOf(g.goldPrefix), "$");
    EXPECT_EQ(rec::nameOf(g.goldSuffix), "crowns");
    EXPECT_EQ(rec::nameOf(g.ruinType[7].name), "Ruin7");
    EXPECT_EQ(rec::nameOf(g.siteType[4].name), "Site4");
    EXPECT_EQ(g.guardian[5].strength, 53);
    EXPECT_EQ(rec::nameOf(g.cityKindName[3]), "Port");
    EXPECT_EQ(g.bonusLimit, 77);
    EXPECT_EQ(g.miscFlags[2], 0);
    EXPECT_EQ(g.miscValue, -1);
    for (const ActiveSpellRecord& s : g.ActiveSpell) EXPECT_EQ(s.inUse, 0);
    // gGameRules outlives the test body, so the 77 is taken out again.
    gGameRules = GameRules{};

    ASSERT_TRUE(writeMiscFile(miscFromGame()));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/MISC.DAT"), file);
}

TEST_F(ScenarioFilesTest, GoldTextsAreCutToTheirFields) {
    MiscFileRecord m = miscRecord();
    std::memset(m.goldPrefix, 'P', sizeof m.goldPrefix);  // no terminator
    std::memset(m.goldSuffix, 0, sizeof m.goldSuffix);   // empty replaces "gp" too
    // Raw bytes are laid, not passed through writeMiscFile, so the reader meets the unended prefix
    // as it stands.
    writeScenarioFile("MISC.DAT", bytesOf(m));
    ASSERT_EQ(readMiscFile(), 1);
    EXPECT_EQ(rec::nameOf(g.goldPrefix), "PPPPP");
    EXPECT_EQ(rec::nameOf(g.goldSuffix), "");

    // Without a file the defaults stand.
    std::filesystem::remove("SCENARIO/Isles/MISC.DAT");
    // The first read left "PPPPP" and an empty suffix, so a failing read has to set the defaults
    // again, not just leave the fields alone.
    EXPECT_EQ(readMiscFile(), 0);
    EXPECT_EQ(rec::nameOf(g.goldSuffix), "gp");
    EXPECT_EQ(rec::nameOf(g.goldPrefix), "");
}

// The record as the editor's pages take it: every name ended within its
// field, the bytes no reader takes as they stand (a page writes them back),
// nothing after the record read; a short file leaves the record untouched.
TEST_F(ScenarioFilesTest, MiscRecordIsTakenWithEveryNameEnded) {
    // The fields below are filled to the last byte, leaving no terminator. The reader ends each
    // one, so the suffix comes back as 7 characters and the ruin kind as 8. The strength that goes
    // with the filled guardian name must still be 23, so ending the name may not spill over.
    MiscFileRecord m = miscRecord();
    std::memset(m.goldSuffix, 'S', sizeof m.goldSuffix);
    std::memset(m.ruinKind[7], 'R', sizeof m.ruinKind[7]);
    std::memset(m.guardian[2].name, 'G', sizeof m.guardian[2].name);
    std::memset(m.cityKind[3], 'C', sizeof m.cityKind[3]);
    std::memset(m.unused302, 0xEE, sizeof m.unused302);
    writeScenarioFile("MISC.DAT", bytesOf(m) + "tail");
    MiscFileRecord out{};
    ASSERT_EQ(readMiscFile("MISC.DAT", kFolderScenario, out), 1) << loadErrorText();
    EXPECT_EQ(rec::nameOf(out.goldSuffix), "SSSSSSS");
    EXPECT_EQ(rec::nameOf(out.ruinKind[7]), "RRRRRRRR");
    EXPECT_EQ(rec::nameOf(out.guardian[2].name), std::string(15, 'G'));
    EXPECT_EQ(out.guardian[2].strength, 23);
    EXPECT_EQ(rec::nameOf(out.cityKind[3]), "CCCCCCCC");
    EXPECT_EQ(rec::nameOf(out.cityKind[0]), "Keep");
    EXPECT_EQ(out.unused302[8], 0xEE);

    // The full record is 348 bytes, so 347 is one short. out still holds the earlier read, which
    // makes a partial write visible.
    writeScenarioFile("MISC.DAT", bytesOf(m).substr(0, 347));
    const std::string before = bytesOf(out);
    EXPECT_EQ(readMiscFile("MISC.DAT", kFolderScenario, out), 0);
    EXPECT_NE(std::string(loadErrorText()).find("MISC.DAT"), std::string::npos);
    EXPECT_EQ(bytesOf(out), before);
}

TEST_F(ScenarioFilesTest, KindTypeFilesAndPictures) {
    testenv::RecordingPictures pics;
    CityType keep{};
    rec::setName(keep.levelName[3], "Citadel");
    ASSERT_TRUE(writeCityType("Keep", keep));
    ASSERT_TRUE(writeCityType("Port", CityType{}));
    // "None" marks a kind with no type, so the writer refuses to make a file by that name.
    EXPECT_FALSE(writeCityType("None", keep));
    RuinType crypt{};
    rec::setName(crypt.name, "Crypt");
    crypt.mapFlag = 1;
    ASSERT_TRUE(writeRuinType("Crypt", crypt));
    SiteType mine{};
    rec::setName(mine.name, "Mine");
    mine.effect.opcode = 10;
    mine.value = -3;
    ASSERT_TRUE(writeSiteType("Mine", mine));

    // Kind 2 has no name and kind 1 is "none" with no .CIT file laid, yet the read must succeed:
    // neither may be looked up as a file.
    rec::setName(g.cityKindName[0], "Keep");
    rec::setName(g.cityKindName[1], "none");  // no such kind, in any case
    rec::setName(g.cityKindName[3], "Port");
    ASSERT_EQ(readCityTypes(), 1) << loadErrorText();
    EXPECT_EQ(rec::nameOf(g.cityType[0].levelName[3]), "Citadel");
    // The bitmaps of all four kinds, 41 to 44, are emptied, also that of the unnamed kind 2, which
    // gets no load afterwards. The id is 41 plus the kind, so "none" in slot 1 loads into 42.
    EXPECT_EQ(pics.emptied, (std::vector<int>{41, 42, 43, 44}));
    ASSERT_EQ(pics.loads.size(), 3u) << "every named kind, \"none\" too, gets its picture";
    EXPECT_EQ(pics.loads[1], (testenv::RecordingPictures::Load{42, "none", kFolderCity}));

    pics.copies.clear();
    rec::setName(g.ruinType[2].name, "Crypt");
    ASSERT_EQ(readRuinTypes(), 1) << loadErrorText();
    EXPECT_EQ(bytesOf(g.ruinType[2]), bytesOf(crypt));
    using Copy = testenv::RecordingPictures::Copy;
    // Three pictures of 86 by 88, side by side in the source and one pixel apart, are stacked in
    // one column of the sheet. For kind 2 the column is 1 + 2 * 87 = 175, and the rows step by 89:
    // 1, 90, 179.
    EXPECT_EQ(pics.copiesTo(kBitmapRuinKinds), (std::vector<Copy>{
                                                   {"Crypt", kBitmapScratch, 1, 1, 86, 88, 79, 175, 1},
                                                   {"Crypt", kBitmapScratch, 88, 1, 86, 88, 79, 175, 90},
                                                   {"Crypt", kBitmapScratch, 175, 1, 86, 88, 79, 175, 179},
                                               }));

    rec::setName(g.siteType[5].name, "Mine");
    ASSERT_EQ(readSiteTypes(), 1) << loadErrorText();
    EXPECT_EQ(bytesOf(g.siteType[5]), bytesOf(mine));
    // Site pictures have no gap between them: kind 5 lands at 5 * 48 = 240, and its second
    // picture, taken from x 48, goes 192 lower.
    EXPECT_EQ(pics.copiesTo(kBitmapSiteKinds), (std::vector<Copy>{
                                                   {"Mine", kBitmapScratch, 0, 0, 48, 192, 80, 240, 0},
                                                   {"Mine", kBitmapScratch, 48, 0, 48, 192, 80, 240, 192},
                                               }));
    EXPECT_EQ(pics.emptied.back(), kBitmapSiteKinds);

    // The records read rewrite to the same bytes.
    const std::string stored = testenv::readFile("SITES/Mine.SIT");
    ASSERT_TRUE(writeSiteType("Mine", g.siteType[5]));
    EXPECT_EQ(testenv::readFile("SITES/Mine.SIT"), stored);
}

// A ruin the reader accepts on a map that holds (x, y): a kind in range, 100 percent so that it
// surely exists, and a name with an end. Tests change one field to get a refusal. The reward value
// 123456 needs more than 16 bits, so a narrowed field would show.
RuinFileRecord ruinRecord(const char* name, int x, int y, int percent = 100) {
    RuinFileRecord r{};
    rec::setName(r.name, name);
    rec::setName(r.text, "A dark place.");
    r.kind = 3;
    r.percent = int16_t(percent);
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.guardianChoice = -2;
    r.allowGold = 1;
    r.valuable = 1;
    r.rewardValue[2] = 123456;
    rec::setName(r.rewardName, "Crown");
    return r;
}

SiteFileRecord siteRecord(const char* name, int x, int y, int percent = 100) {
    SiteFileRecord s{};
    rec::setName(s.name, name);
    rec::setName(s.text, "Ore.");
    s.kind = 6;
    s.percent = int16_t(percent);
    s.x = int16_t(x);
    s.y = int16_t(y);
    s.state = 1;
    return s;
}

// The records of a counted file as they stand.
template <class Record>
std::vector<Record> recordsOf(const char* file) {
    // Reads the 16-bit count and then the raw records, past the game's own reader, so fields that
    // the game does not keep can be compared. A file that fails to open or ends early gives fewer
    // records and no error, so the caller should check the size.
    rec::RecordReader f;
    std::vector<Record> out;
    int16_t n = 0;
    if (!f.open(file, kFolderScenario) || !f.count(n, 1000)) return out;
    for (int i = 0; i < n; ++i) {
        Record r;
        if (!f.record(r)) break;
        out.push_back(r);
    }
    return out;
}

TEST_F(ScenarioFilesTest, RuinsAndSitesReadBackAndRewriteToTheSameBytes) {
    setMap(10, 10, 4);
    const std::vector<RuinFileRecord> ruins = {ruinRecord("Tomb", 1, 2), ruinRecord("Vault", 9, 9)};
    ASSERT_TRUE(writeRuinFile(ruins));
    const std::vector<SiteFileRecord> sites = {siteRecord("Mine", 0, 0), siteRecord("Well", 4, 7)};
    ASSERT_TRUE(writeSiteFile(sites));

    ASSERT_EQ(readRuinFile(), 1) << loadErrorText();
    ASSERT_EQ(g.nRuin, 2);
    const RuinRecord& vault = g.Ruin[1];
    EXPECT_EQ(rec::nameOf(vault.name), "Vault");
    EXPECT_EQ(rec::nameOf(vault.text), "A dark place.");
    EXPECT_EQ(vault.x, 9);
    EXPECT_EQ(vault.y, 9);
    EXPECT_EQ(vault.kind, 3);
    // A ruin fresh from the file starts unsearched and with guardian -1, even though its record
    // holds guardianChoice -2.
    EXPECT_EQ(vault.searched, 0);
    EXPECT_EQ(vault.guardian, -1);
    EXPECT_EQ(vault.knownBy, 0xFF);
    EXPECT_EQ(vault.fileIndex, 1);

    ASSERT_EQ(readSiteFile(), 1) << loadErrorText();
    ASSERT_EQ(g.nSite, 2);
    EXPECT_EQ(rec::nameOf(g.Site[1].name), "Well");
    EXPECT_EQ(g.Site[1].x, 4);
    EXPECT_EQ(g.Site[1].y, 7);
    EXPECT_EQ(g.Site[1].kind, 6);
    EXPECT_EQ(g.Site[1].state, 1);

    const std::string ruinFile = testenv::readFile("SCENARIO/Isles/RUIN.DAT");
    const std::string siteFile = testenv::readFile("SCENARIO/Isles/SITE.DAT");
    std::vector<RuinFileRecord> ruinsBack = recordsOf<RuinFileRecord>("RUIN.DAT");
    std::vector<SiteFileRecord> sitesBack = recordsOf<SiteFileRecord>("SITE.DAT");
    ASSERT_EQ(ruinsBack.size(), 2u);
    // The three flags no reader takes are written as 1, as every writer has them.
    RuinFileRecord expected = ruins[0];
    // ruinRecord left these at 0, so the expected copy has to be changed before the bytes can
    // match.
    expected.flags[0] = expected.flags[1] = expected.flags[2] = 1;
    EXPECT_EQ(bytesOf(ruinsBack[0]), bytesOf(expected));
    ASSERT_TRUE(writeRuinFile(ruinsBack));
    ASSERT_TRUE(writeSiteFile(sitesBack));
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/RUIN.DAT"), ruinFile);
    EXPECT_EQ(testenv::readFile("SCENARIO/Isles/SITE.DAT"), siteFile);

    rec::RecordWriter w;
    EXPECT_FALSE(layRuinFile(w, std::vector<RuinFileRecord>(51, ruins[0]))) << "51 ruins do not fit";
}

TEST_F(ScenarioFilesTest, WritersZeroTheBytesNoReaderTakes) {
    TerrainDatHeader h = terrainHeader();
    std::memset(h.unused452, 0xEE, sizeof h.unused452);
    MiscFileRecord m = miscRecord();
    std::memset(m.unused302, 0xEE, sizeof m.unused302);
    m.unused347 = 0xEE;
    RuinFileRecord r = ruinRecord("Tomb", 1, 1);
    r.spare145 = r.spare165 = 0xEE;
    SiteFileRecord st = siteRecord("Mine", 1, 1);
    st.spare145 = st.spare153 = 0xEE;
    ASSERT_TRUE(writeTerrainHeader(h));
    ASSERT_TRUE(writeMiscFile(m));
    ASSERT_TRUE(writeRuinFile({r}));
    ASSERT_TRUE(writeSiteFile({st}));
    struct Case {
        const char* file;
        std::vector<std::pair<size_t, size_t>> unused;  // offset, size
    };
    // RUIN.DAT and SITE.DAT begin with a 2-byte count, so a place in the first record lies 2 past
    // its offset there: 145 becomes 147. The other two files are a single record from byte 0.
    const Case cases[] = {
        {"TERRAIN.DAT", {{452, 54}}},
        {"MISC.DAT", {{302, 9}, {347, 1}}},
        {"RUIN.DAT", {{2 + 145, 1}, {2 + 165, 1}}},
        {"SITE.DAT", {{2 + 145, 1}, {2 + 153, 1}}},
    };
    for (const Case& c : cases) {
        std::string bytes = testenv::readFile(std::string("SCENARIO/Isles/") + c.file);
        // An unreadable file ends the test here; substr would throw for an offset past the end.
        ASSERT_FALSE(bytes.empty()) << c.file;
        for (auto [at, size] : c.unused)
            EXPECT_EQ(bytes.substr(at, size), std::string(size, '\0')) << c.file << " +" << at;
    }
}

TEST_F(ScenarioFilesTest, PercentRollsAndRepeatedNamesDecideWhichRuinsExist) {
    setMap(10, 10, 4);
    // A fixed seed keeps the percent rolls the same in each run, though 0 and 100 percent do not
    // depend on the roll.
    xSetSeed(12345);
    // Percent 0 never exists, 100 always; the second "tomb" is a repeat in
    // another case; the last ruin keeps its place in the file as its index.
    ASSERT_TRUE(writeRuinFile({ruinRecord("Lost", 0, 0, 0), ruinRecord("Tomb", 1, 1), ruinRecord("tomb", 2, 2),
                               ruinRecord("Keep", 3, 3, 100)}));
    ASSERT_EQ(readRuinFile(), 1);
    // Of the four records, "Lost" has percent 0 and "tomb" repeats a name, which leaves two.
    // "Keep" is g.Ruin[1] but stays record 3 of the file, so the two indexes must not be mixed.
    ASSERT_EQ(g.nRuin, 2);
    EXPECT_EQ(rec::nameOf(g.Ruin[0].name), "Tomb");
    EXPECT_EQ(g.Ruin[0].x, 1);
    EXPECT_EQ(rec::nameOf(g.Ruin[1].name), "Keep");
    EXPECT_EQ(g.Ruin[1].fileIndex, 3) << "the set-up reads the ruin's own RUIN.DAT record";

    ASSERT_TRUE(writeSiteFile({siteRecord("Mine", 1, 1, 0), siteRecord("Well", 1, 1), siteRecord("WELL", 2, 2)}));
    ASSERT_EQ(readSiteFile(), 1);
    ASSERT_EQ(g.nSite, 1);
    EXPECT_EQ(rec::nameOf(g.Site[0].name), "Well");

    // No files: no ruins and no sites, and no error.
    std::filesystem::remove("SCENARIO/Isles/RUIN.DAT");
    std::filesystem::remove("SCENARIO/Isles/SITE.DAT");
    // Here a missing file is a success, unlike MISC.DAT or TERRAIN.DAT, and the counts of 2 and 1
    // from the earlier reads go back to 0.
    EXPECT_EQ(readRuinFile(), 1);
    EXPECT_EQ(readSiteFile(), 1);
    EXPECT_EQ(g.nRuin, 0);
    EXPECT_EQ(g.nSite, 0);
    EXPECT_STREQ(loadErrorText(), "");
}

TEST_F(ScenarioFilesTest, SpellFileReadsWholeOrNotAtAll) {
    SpellRecord s{};
    rec::setName(s.name, "Raise Dead");
    s.manaCost = 12;
    s.effect[1].opcode = kEffectSummon;
    s.effect[1].operand2 = 3;
    rec::setName(s.effect[1].name, "skeleton");
    rec::setName(s.description, "Calls the dead to fight.");
    ASSERT_TRUE(writeSpellFile("RAISE", s));
    const std::string stored = testenv::readFile("SPELL/RAISE.SPL");
    ASSERT_EQ(stored.size(), 210u);

    SpellRecord back;
    // Filled with 0x5A so that a byte the reader leaves unset differs from s, which began as all
    // zeros.
    std::memset(&back, 0x5A, sizeof back);
    ASSERT_EQ(readSpellFile("RAISE", &back), 1);
    EXPECT_EQ(bytesOf(back), bytesOf(s));
    EXPECT_EQ(readSpellFile("RAISE", nullptr), 1);
    ASSERT_TRUE(writeSpellFile("RAISE", back));
    EXPECT_EQ(testenv::readFile("SPELL/RAISE.SPL"), stored);

    // A file one byte short is no spell: the record keeps what it held.
    testenv::writeFile("SPELL/SHORT.SPL", stored.substr(0, 209));
    SpellRecord kept;
    std::memset(&kept, 0x5A, sizeof kept);
    const std::string before = bytesOf(kept);
    EXPECT_EQ(readSpellFile("SHORT", &kept), 0);
    EXPECT_EQ(readSpellFile("NOSUCH", &kept), 0);
    EXPECT_EQ(readSpellFile("", &kept), 0);
    EXPECT_EQ(bytesOf(kept), before);
    EXPECT_STREQ(loadErrorText(), "") << "a missing spell is no load error";
}

// Hostile files: each fails with its code and file name, and leaves the
// tables beyond those it fills as they were.
TEST_F(ScenarioFilesTest, HostileFilesFailWithTheirCodeAndFileName) {
    // lay writes the bad file, read runs the reader, and code and file are what the error text
    // must be built from. std::function is needed because many lay steps come from the helpers
    // below and carry captured values, which a plain function pointer cannot.
    struct Case {
        const char* what;
        std::function<void()> lay;
        std::function<int()> read;
        int code;
        const char* file;
    };
    // Lays a complete good set and then replaces TERRAIN.DAT with a changed copy, so the change is
    // the one thing that can fail. The header goes out as raw bytes because the terrain writer
    // itself refuses bad counts. change is captured by value, since the inner function runs after
    // this call has returned.
    auto terrain = [](std::function<void(TerrainDatHeader&)> change) {
        return [change] {
            writeTerrainSet();
            TerrainDatHeader h = terrainHeader();
            change(h);
            writeScenarioFile("TERRAIN.DAT", bytesOf(h));
        };
    };
    auto ruins = [](std::function<void(RuinFileRecord&)> change, int count = 1) {
        return [change, count] {
            // The length is given because a literal that starts with a zero byte would otherwise
            // make an empty string. The count goes into the low byte alone, so it must stay below
            // 256.
            std::string bytes = std::string("\0\0", 2);
            bytes[0] = char(count);
            RuinFileRecord r = ruinRecord("Tomb", 1, 1);
            change(r);
            for (int i = 0; i < count; ++i) bytes += bytesOf(r);
            writeScenarioFile("RUIN.DAT", bytes);
        };
    };
    auto sites = [](std::function<void(SiteFileRecord&)> change, int count = 1) {
        return [change, count] {
            std::string bytes = std::string("\0\0", 2);
            bytes[0] = char(count);
            SiteFileRecord s = siteRecord("Mine", 1, 1);
            change(s);
            for (int i = 0; i < count; ++i) bytes += bytesOf(s);
            writeScenarioFile("SITE.DAT", bytes);
        };
    };
    // Changes nothing, for the cases where the count alone is wrong; the auto& parameter lets it
    // serve ruins and sites alike.
    auto keep = [](auto&) {};
    // Takes the header's cell count apart from the number of cells laid, so the two can disagree.
    // Shift 4 gives rows of 16, 10 rows make 160 cells, and laying 159 leaves the last one out. A
    // cell takes 10 bytes.
    auto map = [](int width, int height, int shift, int count, size_t cells) {
        return [=] {
            MapHeader h{};
            h.width = int16_t(width);
            h.height = int16_t(height);
            h.rowShift = int16_t(shift);
            h.rowLength = int16_t(1 << shift);
            h.cellCount = int16_t(count);
            writeScenarioFile("MAP.DAT", bytesOf(h) + std::string(10 * cells, '\x02'));
        };
    };
    // Some sizes are just one byte under the need: 507 for the 508-byte TERRAIN.DAT, 347 for the
    // 348-byte MISC.DAT. A case for a missing file counts on that file not being there, so it
    // stands before the cases that write it: TERRAIN.DAT, MISC.DAT and Keep.CIT are first missing,
    // then short.
    const Case cases[] = {
        {"MAP.DAT short", [] { writeScenarioFile("MAP.DAT", std::string(17, '\0')); }, [] { return readMapFile(); },
         kReadFileShort, "MAP.DAT"},
        {"MAP.DAT row shift past the cell area", map(10, 160, 8, 1000, 1000), [] { return readMapFile(); },
         kReadBadCount, "MAP.DAT"},
        {"MAP.DAT cells cut", map(10, 10, 4, 160, 159), [] { return readMapFile(); }, kReadShortRecord, "MAP.DAT"},
        {"TERRAIN.DAT missing", [] {}, [] { return readTerrainData(0); }, kReadFileMissing, "TERRAIN.DAT"},
        {"TERRAIN.DAT short", [] { writeScenarioFile("TERRAIN.DAT", std::string(507, '\0')); },
         [] { return readTerrainData(0); }, kReadFileShort, "TERRAIN.DAT"},
        {"23 terrain types", terrain([](TerrainDatHeader& h) { h.typeCount = 23; }), [] { return readTerrainData(0); },
         kReadBadCount, "TERRAIN.DAT"},
        {"negative type count", terrain([](TerrainDatHeader& h) { h.typeCount = -1; }),
         [] { return readTerrainData(0); }, kReadBadCount, "TERRAIN.DAT"},
        {"4 road sets", terrain([](TerrainDatHeader& h) { h.secondCount = 4; }), [] { return readTerrainData(0); },
         kReadBadCount, "TERRAIN.DAT"},
        {"5 overlays", terrain([](TerrainDatHeader& h) { h.thirdCount = 5; }), [] { return readTerrainData(0); },
         kReadBadCount, "TERRAIN.DAT"},
        {"terrain file missing", terrain([](TerrainDatHeader& h) { rec::setName(h.typeName[1], "SWAMP"); }),
         [] { return readTerrainData(0); }, kReadFileMissing, "SWAMP.TER"},
        {"terrain file short",
         [] {
             // The good set comes first, or writeTerrainSet would put a whole HILLS.TER back over
             // the short one.
             writeTerrainSet();
             testenv::writeFile("TERRAIN/DATA/HILLS.TER", std::string(87, '\0'));
         },
         [] { return readTerrainData(0); }, kReadFileShort, "HILLS.TER"},
        {"road set without a name", terrain([](TerrainDatHeader& h) { rec::setName(h.secondName[1], ""); }),
         [] { return readTerrainData(0); }, kReadFileMissing, ".TER"},
        {"MISC.DAT missing", [] {}, [] { return readMiscFile(); }, kReadFileMissing, "MISC.DAT"},
        {"MISC.DAT of 347 bytes", [] { writeScenarioFile("MISC.DAT", std::string(347, '\0')); },
         [] { return readMiscFile(); }, kReadFileShort, "MISC.DAT"},
        {"city type missing", [] { rec::setName(g.cityKindName[2], "Keep"); }, [] { return readCityTypes(); },
         kReadFileMissing, "Keep.CIT"},
        {"city type short",
         [] {
             // The reader finds its files by the names in g, and the loop clears g before it calls
             // lay, so the kind has to be named here.
             rec::setName(g.cityKindName[2], "Keep");
             testenv::writeFile("CITY/Keep.CIT", std::string(79, '\0'));
         },
         [] { return readCityTypes(); }, kReadFileShort, "Keep.CIT"},
        {"ruin type short",
         [] {
             rec::setName(g.ruinType[1].name, "Crypt");
             testenv::writeFile("RUINS/Crypt.RUI", std::string(9, '\0'));
         },
         [] { return readRuinTypes(); }, kReadFileShort, "Crypt.RUI"},
        {"site type missing", [] { rec::setName(g.siteType[1].name, "Mine"); }, [] { return readSiteTypes(); },
         kReadFileMissing, "Mine.SIT"},
        {"RUIN.DAT count cut", [] { writeScenarioFile("RUIN.DAT", std::string(1, '\x01')); },
         [] { return readRuinFile(); }, kReadFileShort, "RUIN.DAT"},
        {"51 ruins", ruins(keep, 51), [] { return readRuinFile(); }, kReadBadCount, "RUIN.DAT"},
        {"negative ruin count", [] { writeScenarioFile("RUIN.DAT", "\xff\xff"); }, [] { return readRuinFile(); },
         kReadBadCount, "RUIN.DAT"},
        {"ruin record cut", [] { writeScenarioFile("RUIN.DAT", std::string("\x01\x00", 2) + std::string(191, 'a')); },
         [] { return readRuinFile(); }, kReadShortRecord, "RUIN.DAT"},
        {"ruin kind 8", ruins([](RuinFileRecord& r) { r.kind = 8; }), [] { return readRuinFile(); },
         kReadShortRecord, "RUIN.DAT"},
        {"ruin off the map", ruins([](RuinFileRecord& r) { r.x = 10; }), [] { return readRuinFile(); },
         kReadShortRecord, "RUIN.DAT"},
        {"ruin above the map", ruins([](RuinFileRecord& r) { r.y = -1; }), [] { return readRuinFile(); },
         kReadShortRecord, "RUIN.DAT"},
        {"ruin name unterminated", ruins([](RuinFileRecord& r) { std::memset(r.name, 'N', sizeof r.name); }),
         [] { return readRuinFile(); }, kReadShortRecord, "RUIN.DAT"},
        {"51 sites", sites(keep, 51), [] { return readSiteFile(); }, kReadBadCount, "SITE.DAT"},
        {"site kind 200", sites([](SiteFileRecord& s) { s.kind = 200; }), [] { return readSiteFile(); },
         kReadShortRecord, "SITE.DAT"},
        {"site below the map", sites([](SiteFileRecord& s) { s.y = 10; }), [] { return readSiteFile(); },
         kReadShortRecord, "SITE.DAT"},
        {"site name unterminated", sites([](SiteFileRecord& s) { std::memset(s.name, 'N', sizeof s.name); }),
         [] { return readSiteFile(); }, kReadShortRecord, "SITE.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // g, the world and the error text are shared by the cases and still hold what the last one
        // left; an old error text could let a silent failure pass.
        clearGameRecord();
        clearWorld();
        clearLoadErrorText();
        // A 10 by 10 map makes 10 the first x or y that is off it, which the ruin and site cases
        // use.
        setMap(10, 10, 4);
        // Marks in the tables just beyond those the readers fill.
        rec::setName(g.ruinType[7].name, "");
        // A failed read must leave these values alone. The guardian's strength also covers
        // MISC.DAT, as a refused file may not reach the guardians.
        g.nItem = 7;
        g.guardian[0].strength = 99;
        gTerrainTable.specialName[0][0] = 'S';
        gTerrainTable.typeCount = 5;
        c.lay();
        EXPECT_EQ(c.read(), 0);
        EXPECT_EQ(std::string(loadErrorText()), testenv::readErrorText(c.code, c.file));
        // A failed read may leave some records counted, but no more than the table holds.
        EXPECT_LE(g.nRuin, kRuins);
        EXPECT_LE(g.nSite, kSites);
        EXPECT_EQ(g.nItem, 7);
        EXPECT_EQ(g.guardian[0].strength, 99);
        // This is asked just of a refused count. A failure that comes later, such as a missing
        // .TER file, is not held to leaving the terrain table as it was.
        if (c.code == kReadBadCount && std::string(c.file) == "TERRAIN.DAT") {
            EXPECT_EQ(gTerrainTable.typeCount, 5) << "a refused header changes nothing";
            EXPECT_EQ(gTerrainTable.specialName[0][0], 'S');
        }
    }
}

}  // namespace
